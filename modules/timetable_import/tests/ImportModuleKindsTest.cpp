// The three import modules on their workbooks, read in every format and run
// through the import window on their own institution (real data service).
#include "fixtures/ImportInstitutionTest.h"
#include "fixtures/ImportModuleWorkbooks.h"

#include "ModalDriver.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "kvoru_import.h"
#include "messagesGUIunit.h"
#include "pirsk_moscow_import.h"
#include "tlemo_import.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleImportFormUnit.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;
using xp::testing::ModalDriver;

// The reading cases write the same content in each of these formats and expect the same script and
// messages from all three.
const QStringList kModuleFormats{QStringLiteral("ods"), QStringLiteral("xlsx"), QStringLiteral("xls")};

// Line by line, so that a difference shows where it is.
void expectScript(const QStringList &Actual, const QStringList &Expected, const QString &Format)
{
    // Not fatal, so that the lines are still compared when the counts differ.
    EXPECT_EQ(Actual.size(), Expected.size()) << Format.toStdString();
    // Runs to the longer of the two lists. value() gives an empty string past the end, so a
    // missing or an extra line shows up as a difference and does not read out of range.
    for (qsizetype i = 0; i < std::max(Actual.size(), Expected.size()); ++i)
        EXPECT_EQ(Actual.value(i), Expected.value(i)) << Format.toStdString() << " line " << i;
}

// Tests each module twice: on its own, where ReadFile fills a script that is compared line by
// line, and through the import window, where the same workbook ends up as rows in qdm_schedule.
// params() serves the first way and open() the second. Both work on the institution of the base
// class and its term, so one workbook can be followed from the staged text to the stored ids.
class ImportModuleKinds : public ImportInstitutionTest
{
protected:
    // Carries the log of the fixture, so that messages written while reading can be compared
    // without a window. Group 0 means that none is chosen.
    TScheduleImportParams params(const QString &File, int Group = 0) { return {kYear, kTerm, 0, 0, Group, &m_log, {File}}; }
    // The window at the module's entry after the built-in layouts.
    TScheduleImportForm &open(const QString &Caption, int Group)
    {
        // Has to come before the window is opened, because the window takes the modules into its
        // list of formats when it is created.
        RegisterScheduleImportModules();
        TScheduleImportForm &f = openWindow(0, Group);
        f.cbFileTypeFormat->setCurrentIndex(f.cbFileTypeFormat->findText(Caption));
        // findText gives -1 for a caption that is missing, which fails here too, as does a match
        // among the built-in layouts.
        EXPECT_GE(f.cbFileTypeFormat->currentIndex(), TScheduleImportForm::BuiltinLayoutCount);
        return f;
    }
    // The group's lessons as the cases compare them.
    QStringList lessons()
    {
        // The nullable fields are wrapped in coalesce because concat_ws leaves nulls out, which
        // would shift the fields after them. The theme is shown by its title, since its id is
        // given when the import creates it.
        return column(QStringLiteral(
            "select concat_ws('|', sh_var_id, gid, day_of_week, period, coalesce(extra_periods::text, '-'), cid, pair_type_id, "
            "coalesce(rid::text, '-'), coalesce(teacher_mid::text, '-'), title, xp_part, hours, coalesce(lesson_num, 0), "
            "coalesce(idcathedra, 0), coalesce((select o.title from organizations o where o.oid = s.f_organizations), '-'), "
            "coalesce(course_tema_detail_id, 0)) from qdm_schedule s where gid in (9501, 9502) order by sh_var_id, day_of_week, "
            "period, gid"));
    }
};

// --- day sheets -------------------------------------------------------------------------

TEST_F(ImportModuleKinds, DaySheetsStageOneRowPerGroupAndLesson)
{
    const QString first = QStringLiteral("insert into tmp_schedule(lesson_date,day_of_week,lesson_pair,lesson_group,lesson_type,"
                                         "lesson_course,lesson_theme,lesson_num,lesson_rooms,lesson_teachers) \r\nvalues ");
    // Follows the sheet from top to bottom: a comment line for the sheet and for each day header,
    // then the inserts. A lesson shared by groups 101 and 102 gives two rows, one over three
    // periods a single row with three labels. NULLIF(0,0) is how a missing number becomes null.
    // The day "32 сентября" keeps its comment line but gets no rows.
    const QStringList expected{
        QStringLiteral("-- Лист Неделя"), QStringLiteral("-- 8 сентября вторник"),
        first + QStringLiteral("('2026-09-08',2,array['1']::character varying[],'101','Л','ОВП',NULLIF(3,0),NULLIF(2,0),array['101']::"
                               "character varying[],array['Иванов И.И']::character varying[]); "),
        first + QStringLiteral("('2026-09-08',2,array['1']::character varying[],'102','Л','ОВП',NULLIF(3,0),NULLIF(2,0),array['101']::"
                               "character varying[],array['Иванов И.И']::character varying[]); "),
        QStringLiteral("-- 15 января"),
        first + QStringLiteral("('2027-01-15',5,array['1','2','3']::character varying[],'101','ПЗ','ОВП',NULLIF(0,0),NULLIF(0,0),"
                               "array['102','103']::character varying[],array['Сидоров С.С','Петров П.П']::character varying[]); "),
        first + QStringLiteral("('2027-01-15',5,array['1']::character varying[],'102','','Огневая подготовка',NULLIF(0,0),"
                               "NULLIF(0,0),null,null); "),
        QStringLiteral("-- 32 сентября")};
    for (const QString &format : kModuleFormats) {
        const QString path = file(QStringLiteral("days.") + format);
        writeDaySheets(path);
        // The log belongs to the fixture and outlives the module of one format, so it is emptied
        // for the next.
        m_log.lines.clear();
        TKVORUImport m(params(path));
        ASSERT_TRUE(m.ReadFile(nullptr)) << format.toStdString();
        expectScript(m.Script(), expected, format);
        // Every name is known; the day without a date is left out aloud.
        EXPECT_EQ(m_log.lines, QStringList{QStringLiteral("Не удалось определить дату дня \"32 сентября\", его занятия пропущены.")})
            << format.toStdString();
    }
}

TEST_F(ImportModuleKinds, DayHeadersTakeTheYearOfTheirHalfOfTheSchoolYear)
{
    TKVORUImport m(params(QString()));
    // The headers carry no year. The bounds of the school year have to be loaded first, so that
    // September falls in 2026 and January in 2027.
    m.LoadYearBounds();
    const struct
    {
        const char *text;
        bool ok;
        QDate date;
        // A weekday written in the header wins over the calendar: 3 May 2027 is a Monday, yet "3
        // Мая пятница" gives 5. Without the word it follows from the date, as with 1 September, a
        // Tuesday, which gives 2.
        int weekday;
    } cases[] = {{"1 сентября", true, {2026, 9, 1}, 2},     {"15 января", true, {2027, 1, 15}, 5},
                 {"3 Мая пятница", true, {2027, 5, 3}, 5}, {"31 ноября", false, {}, 0},
                 {"сентября 1", false, {}, 0},           {"1", false, {}, 0},
                 {"0 мая", false, {}, 0}};
    for (const auto &c : cases) {
        int weekday = 0;
        QDate date;
        EXPECT_EQ(m.ParseDayHeader(QString::fromUtf8(c.text), weekday, date), c.ok) << c.text;
        // The outputs are compared for accepted headers only; for a refused one the result alone
        // counts. Refused are days that the month does not have, a wrong word order and a missing
        // month.
        if (c.ok) {
            EXPECT_EQ(date, c.date) << c.text;
            EXPECT_EQ(weekday, c.weekday) << c.text;
        }
    }
}

TEST_F(ImportModuleKinds, DaySheetsImportThroughTheWindow)
{
    TScheduleImportForm &f = open(QStringLiteral("КВОРУ ods"), 0);
    // The base file choice: the base title and filter.
    const QString path = file(QStringLiteral("days.ods"));
    writeDaySheets(path);
    importFile(path);
    EXPECT_EQ(lastOf(m_titles), QStringLiteral("Выберите файл для загрузки расписания"));
    // A lesson of one period is two hours; one over three periods six.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("9201|9501|2|9401|-|9901|9001|{9801}|{9951}|Л Огневая подготовка ОВП|1|2|2|9991|3|0"),
                                      QStringLiteral("9203|9501|5|9401|{9402,9403}|9901|9002|{9802}|{9952,9953}|ПЗ Огневая подготовка "
                                                     "ОВП|1|6|0|9991|-|0")}));
    EXPECT_EQ(column(QStringLiteral("select description from organizations where cid = 9901")), QStringList{QStringLiteral("Создано импортом")});
    const QStringList log = f.LogLines();
    // Both rows of group 102 are explained here: one has an empty lesson type, the other a
    // discipline that this group does not have. The week lines count staged lessons, so the first
    // week reports 2.
    for (const char *line : {"Не найден вид занятия ", "Группа 102 не найдена дисциплина ОВП", "Обновлено расписание 1 неделя - 2 записей",
                             "Обновлено расписание 20 неделя - 1 записей"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.join(u'\n').toStdString();
    EXPECT_EQ(lastOf(log), QStringLiteral("Импорт завершен."));
}

TEST_F(ImportModuleKinds, AFailingLoadLeavesTheClearedLessonsInPlace)
{
    // An existing lesson at a staged place with a grade: "Да" clears it at
    // once, then the load fails.
    const int lesson = xp::sqlInt(QStringLiteral("insert into qdm_schedule (sh_var_id, day_of_week, period, gid, cid) values (9201, 2, "
                                                 "9401, 9501, 9901) returning sheid"));
    dm().ExecuteSQL(xp::format(QStringLiteral("insert into qdm_sh_grades (sheid, week_id, student_mid, grade) values (%d, 9301, 9951, '5')"),
                               {lesson}));
    // Refuses just the titles that the import would write, such as "Л Огневая подготовка". The
    // failure therefore comes while the new lessons are inserted, after the question has been
    // answered.
    dm().ExecuteSQL(QStringLiteral("create or replace function tt_refuse_import() returns trigger language plpgsql as $$ begin "
                                   "raise exception 'запись запрещена'; end $$; create trigger tt_refuse_import before insert on "
                                   "qdm_schedule for each row when (new.title like 'Л %') execute function tt_refuse_import()"));
    TScheduleImportForm &f = open(QStringLiteral("КВОРУ ods"), 0);
    const QString path = file(QStringLiteral("days.xlsx"));
    writeDaySheets(path);
    // The file dialog takes its answer from this list, so the path has to be there before the
    // button is clicked.
    m_answers << path;
    f.btnFileClick();
    ModalDriver driver;
    driver.passBusyWindows();
    driver.press(QStringLiteral("Да"));
    // The database error comes out of the click handler and is not turned into a log line.
    EXPECT_ANY_THROW(f.btnImportClick());
    // Dropped before the checks, so that the trigger cannot get in the way of later cases that
    // insert lessons.
    dm().ExecuteSQL(QStringLiteral("drop trigger tt_refuse_import on qdm_schedule; drop function tt_refuse_import()"));
    // The lesson and its grade are back although Да had been answered, and the theme that the
    // import makes along the way is not there either. A failed load leaves neither half.
    EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {lesson})), 1);
    EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_sh_grades where sheid = %d"), {lesson})), 1);
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from organizations where cid = 9901")), 0);
}

// --- lesson lists -----------------------------------------------------------------------

TEST_F(ImportModuleKinds, LessonListsFindTheirColumnsByHeader)
{
    const QString insert = QStringLiteral("INSERT INTO tmp_schedule(lesson_unit,lesson_group,lesson_date,lesson_pair,lesson_course,"
                                          "lesson_theme,lesson_type,lesson_rooms,lesson_teachers, is_lesson_pair_correct) VALUES ");
    // The values are found by the column headings. An empty theme is staged as an empty text,
    // missing rooms or teachers as NULL. The time "9-10" is not a clock range: it is staged as
    // written, with false in the last column, and sorted out later. The row of group 102 is staged
    // although the module was given group 101.
    const QStringList expected{
        QStringLiteral("-- Лист Занятия"),
        insert + QStringLiteral("('ОО','101','2026-09-08'::date,'09:00 - 10:30','ОВП','Стрельба'::varchar(255),'Л',ARRAY['101'],"
                                "ARRAY['Иванов И.И.'],true);"),
        insert + QStringLiteral("('ОТ','101','2026-09-09'::date,'09:00 - 10:30','огневая подготовка',''::varchar(255),'ПЗ',"
                                "ARRAY['102'],ARRAY['Сидоров С.С.'],true);"),
        insert + QStringLiteral("('','102','2026-09-10'::date,'9-10','Тактика',''::varchar(255),'Л',NULL,NULL,false);"),
        insert + QStringLiteral("('ОО','101','2026-09-08'::date,'10:40 - 12:10','ОВП',''::varchar(255),'Л',NULL,ARRAY['Сидоров С.С.'],"
                                "true);"),
        insert + QStringLiteral("('ХХ','101','2026-09-15'::date,'09:00 - 12:10','ОВП',''::varchar(255),'Л',NULL,"
                                "ARRAY['Неизвестный Н.Н.'],true);"),
        QStringLiteral("-- Лист Без даты")};
    for (const QString &format : kModuleFormats) {
        const QString path = file(QStringLiteral("list.") + format);
        writeLessonList(path);
        m_log.lines.clear();
        TPirskMoscowImport m(params(path, kGroup));
        // A sheet without the required headings and an unknown teacher are both reported, but
        // neither makes the read fail.
        ASSERT_TRUE(m.ReadFile(nullptr)) << format.toStdString();
        expectScript(m.Script(), expected, format);
        // The message about the sheet comes while it is read; the unknown teacher is reported
        // after it.
        EXPECT_EQ(m_log.lines, (QStringList{QStringLiteral("Лист \"Без даты\": не найдены обязательные колонки (Дата, Номер группы, "
                                                           "Дисциплина)."),
                                            QStringLiteral("Не найдены преподаватели: Неизвестный Н.Н.")}))
            << format.toStdString();
    }
}

TEST_F(ImportModuleKinds, LessonTimesPassTheClockTest)
{
    const struct
    {
        const char *text;
        bool valid;
        // The form that is staged: two-digit hours, a hyphen with a space on either side, nothing
        // around it.
        const char *staged;
    } cases[] = {{"09:00 - 10:30", true, "09:00 - 10:30"}, {" 09:00—10:30", true, "09:00 - 10:30"},
                 {"9:00-10:30", false, ""},               {"9-10", false, ""},
                 {"09:00", false, ""},                     {"ab:cd - 10:30", false, ""}};
    for (const auto &c : cases) {
        // Hours need two digits, so "9:00-10:30" is refused, while a long dash, missing spaces and
        // a leading space are accepted.
        EXPECT_EQ(TPirskMoscowImport::IsTimeRangeValid(QString::fromUtf8(c.text)), c.valid) << c.text;
        // Normalizing is tried on valid ranges only; the refused ones have no expected form.
        if (c.valid)
            EXPECT_EQ(TPirskMoscowImport::NormalizedTimeRange(QString::fromUtf8(c.text)), QString::fromUtf8(c.staged)) << c.text;
    }
}

TEST_F(ImportModuleKinds, LessonListsImportWithTeachersOfTheRowsDivision)
{
    TScheduleImportForm &f = open(QStringLiteral("Список занятий по заголовкам столбцов (ods, xlsx, xls)"), 0);
    // A group first.
    f.ClassNameEdit->setCurrentIndex(0);
    // With no group chosen the click ends in a message. The empty list of titles below shows that
    // the file dialog was not opened at all.
    f.btnFileClick();
    EXPECT_EQ(lastOf(m_dialogs.calls()).texts.value(0), QStringLiteral("Выберите группу"));
    EXPECT_TRUE(m_titles.isEmpty());
    // Fatal, because without the group the import below could not start.
    ASSERT_TRUE(SelectComboByKey(f.ClassNameEdit, kGroup));
    const QString path = file(QStringLiteral("list.xls"));
    writeLessonList(path);
    importFile(path);
    EXPECT_EQ(lastOf(m_titles), QStringLiteral("Выберите файл расписания списком занятий"));
    EXPECT_EQ(lastOf(m_filters), QStringLiteral("Таблицы (*.ods, *.xlsx, *.xls) (*.ods *.xlsx *.xls)|Эл. таблица (*.ods) (*.ods)|Excel "
                                               "(*.xlsx) (*.xlsx)|Excel 97-2003 (*.xls) (*.xls)"));
    // The same teacher name gives 9953 in division ОО and 9954 in ОТ, so the division of the row
    // decides between namesakes. The range "09:00 - 12:10" covers two periods: 9401 with 9402 as
    // the extra one. The discipline is found by its short name and by its full name in lower case.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("9201|9501|2|9401|-|9901|9001|{9801}|{9951}|Л Огневая подготовка|0|2|0|9991|Стрельба|0"),
                                      QStringLiteral("9201|9501|2|9402|-|9901|9001|-|{9953}|Л Огневая подготовка|0|2|0|9991|-|0"),
                                      QStringLiteral("9201|9501|3|9401|-|9901|9002|{9802}|{9954}|ПЗ Огневая подготовка|0|2|0|9991|-|0"),
                                      QStringLiteral("9202|9501|2|9401|{9402}|9901|9001|-|-|Л Огневая подготовка|0|2|0|9991|-|0")}));
    const QStringList log = f.LogLines();
    // The row with the time "9-10" is reported and not written. The one with the unknown teacher
    // is reported too, but is written without a teacher.
    for (const char *line : {"Не найден интервал по времени 9-10", "Подразделение ХХ — не найден преподаватель Неизвестный Н.Н.",
                             "Обновлено расписание 1 неделя - 3 записей", "Обновлено расписание 2 неделя - 1 записей"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.join(u'\n').toStdString();
}

TEST_F(ImportModuleKinds, LessonListsAskBeforeReplacingALessonWithASheet)
{
    const int lesson = xp::sqlInt(QStringLiteral("insert into qdm_schedule (sh_var_id, day_of_week, period, gid, cid) values (9201, 2, "
                                                 "9401, 9501, 9901) returning sheid"));
    // A sheet without a grade is enough here for the question that can merely skip or stop.
    dm().ExecuteSQL(xp::format(QStringLiteral("insert into journalcertification (f_qdm_schedule, f_qdm_weeks) values (%d, 9301)"), {lesson}));
    TScheduleImportForm &f = open(QStringLiteral("Список занятий по заголовкам столбцов (ods, xlsx, xls)"), kGroup);
    QString text;
    ModalDriver driver;
    driver.passBusyWindows();
    // Arranged before the import, as the question opens inside it; the busy windows are let
    // through so that they do not take the answer.
    answerWith(driver, QStringLiteral("Отмена"), &text);
    const QString path = file(QStringLiteral("list.ods"));
    writeLessonList(path);
    importFile(path);
    EXPECT_TRUE(text.startsWith(QStringLiteral("В существующем расписании имеются занятия со сформированной ведомостью.\nПропустить "
                                               "указанные занятия?\nДа - пропустить. Отмена - прервать импорт.\nДата: 08.09.2026")))
        << text.toStdString();
    EXPECT_EQ(lastOf(f.LogLines()), QStringLiteral("Импорт прерван."));
    // The one lesson left is the one inserted above: Отмена wrote nothing.
    EXPECT_EQ(lessons().size(), 1);
}

// --- month grids ------------------------------------------------------------------------

TEST_F(ImportModuleKinds, MonthGridsStageTheCellsOfTheirDateColumns)
{
    const QString insert = QStringLiteral("insert into tmp_schedule(lesson_date,day_of_week,lesson_pair,lesson_course,lesson_type,"
                                          "lesson_num,lesson_rooms,room_missing,lesson_teachers) \r\nvalues ");
    // A cell yields the periods, the discipline, the type with its number, the rooms and the
    // teacher. The self-study cell has no discipline and no room, and room_missing is true to mark
    // it for the room of the group. Cells that cannot be read do not stop the sheet: they put an
    // insert into the error table, at their place in the script.
    const QStringList expected{
        QStringLiteral("-- Лист Осень"),
        insert + QStringLiteral("('2026-09-08',2,array['1']::character varying[],'ОВП','Л',NULLIF(3,0),array['101','102']::character "
                                "varying[],false,array['И.Иванов']::character varying[]); "),
        insert + QStringLiteral("('2026-09-08',2,array['2','3']::character varying[],'','СР',NULLIF(0,0),null,true,null); "),
        insert + QStringLiteral("('2026-09-15',2,array['1']::character varying[],'Тактика','ПЗ',NULLIF(0,0),array['К']::character "
                                "varying[],false,array['П.Петров']::character varying[]); "),
        QStringLiteral("insert into tmp_import_errors(error) values ('Не распознан формат ячейки: Огневая подготовка'); "),
        QStringLiteral("insert into tmp_import_errors(error) values ('Не удалось разобрать преподавателя/аудиторию: ОВП ПЗ4'); "),
        insert + QStringLiteral("('2027-01-12',2,array['1']::character varying[],'ОВП','Л',NULLIF(3,0),array['101']::character "
                                "varying[],false,array['И.Иванов']::character varying[]); ")};
    for (const QString &format : kModuleFormats) {
        const QString path = file(QStringLiteral("grid.") + format);
        writeMonthGrid(path);
        m_log.lines.clear();
        TTLEMOImport m(params(path, kGroup));
        // Set before the read, which takes this sheet alone. The sheet is called "Осень", so the
        // name is matched without regard to case.
        m.SheetName = QStringLiteral("осень");
        ASSERT_TRUE(m.ReadFile(nullptr)) << format.toStdString();
        expectScript(m.Script(), expected, format);
        // Just the unknown room is logged while reading. The unreadable cells wait in the script
        // and reach the log when the import runs.
        EXPECT_EQ(m_log.lines, QStringList{QStringLiteral("Не найдены аудитории: К")}) << format.toStdString();
    }
}

TEST_F(ImportModuleKinds, AMonthGridWithoutItsTableStopsTheRead)
{
    const QString path = file(QStringLiteral("grid.xlsx"));
    writeMonthGrid(path);
    const struct
    {
        const char *sheet;
        // The three sheets fail at successive stages: the sheet is not found, its table has no
        // beginning, or the table has no month with date columns.
        const char *line;
    } cases[] = {{"Лето", "Лист \"Лето\" не найден в файле."},
                 {"Черновик", "Не найдено начало таблицы (слово \"месяц\" в столбце A)."},
                 {"Весна", "Не удалось определить месяц и диапазон столбцов с датами."}};
    for (const auto &c : cases) {
        m_log.lines.clear();
        TTLEMOImport m(params(path, kGroup));
        m.SheetName = QString::fromUtf8(c.sheet);
        // Such a sheet returns false with exactly one line, unlike single bad cells, with which
        // the read still succeeds.
        EXPECT_FALSE(m.ReadFile(nullptr)) << c.sheet;
        EXPECT_EQ(m_log.lines, QStringList{QString::fromUtf8(c.line)}) << c.sheet;
    }
}

TEST_F(ImportModuleKinds, AMonthGridImportsTheChosenSheetForTheGroup)
{
    TScheduleImportForm &f = open(QStringLiteral("Месячная сетка одной группы (ods, xlsx, xls)"), kGroup);
    EXPECT_TRUE(f.cbSheet->isVisible());
    const QString path = file(QStringLiteral("grid.ods"));
    writeMonthGrid(path);
    // The steps are done by hand and not through importFile, because the sheet has to be picked
    // between choosing the file and importing.
    m_answers << path;
    f.btnFileClick();
    EXPECT_EQ(lastOf(m_titles), QStringLiteral("Выберите файл расписания месячной сетки группы"));
    // The list of sheets is filled when the file is chosen.
    ASSERT_EQ(f.cbSheet->count(), 3);
    f.cbSheet->setCurrentIndex(0);
    // Emptied, so that the lines read below come from this import.
    f.Memo1->clear();
    f.btnImportClick();
    // The plan item of number 3 and kind "Л"; self-study in the group's room.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("9201|9501|2|9401|-|9901|9001|{9801,9802}|{9951}|Л Огневая подготовка ОВП|0|2|3|9991|-|9761"),
                                      QStringLiteral("9201|9501|2|9402|{9403}|0|9003|{9802}|-|СР|0|4|0|0|-|0"),
                                      QStringLiteral("9203|9501|2|9401|-|9901|9001|{9801}|{9951}|Л Огневая подготовка ОВП|0|2|3|9991|-|9761")}));
    const QStringList log = f.LogLines();
    for (const char *line : {"Не распознан формат ячейки: Огневая подготовка", "Не удалось разобрать преподавателя/аудиторию: ОВП ПЗ4",
                             "Не найдена дисциплина в учебном плане группы: Тактика"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.join(u'\n').toStdString();
    EXPECT_EQ(lastOf(log), QStringLiteral("Импорт завершен."));

    // A group without a curriculum imports nothing.
    ASSERT_TRUE(SelectComboByKey(f.ClassNameEdit, kOtherGroup));
    f.Memo1->clear();
    f.btnImportClick();
    // The last two lines are enough: the reason first, then the end of the import.
    EXPECT_EQ(f.LogLines().mid(f.LogLines().size() - 2),
              (QStringList{QStringLiteral("Не найден учебный план для группы."), QStringLiteral("Импорт прерван.")}));
    // The three lessons of the first group are untouched by the refused import.
    EXPECT_EQ(lessons().size(), 3);
}

TEST_F(ImportModuleKinds, TheModulesFollowTheLayoutsOnce)
{
    RegisterScheduleImportModules();
    // Registering again must not add the modules a second time; the count below would show it.
    RegisterScheduleImportModules();
    TScheduleImportForm f;
    // Fills the list of formats, so it has to come after the registration. The form is used
    // directly here, without openWindow.
    f.FormCreate();
    ASSERT_EQ(f.cbFileTypeFormat->count(), TScheduleImportForm::BuiltinLayoutCount + 3);
    // The positions are fixed as well as the captions: the modules follow the built-in layouts in
    // the order of their registration.
    EXPECT_EQ(f.cbFileTypeFormat->itemText(18), QStringLiteral("КВОРУ ods"));
    EXPECT_EQ(f.cbFileTypeFormat->itemText(19), QStringLiteral("Список занятий по заголовкам столбцов (ods, xlsx, xls)"));
    EXPECT_EQ(f.cbFileTypeFormat->itemText(20), QStringLiteral("Месячная сетка одной группы (ods, xlsx, xls)"));
}

} // namespace
