// Layout 0, the week-column workbook with its discipline legend, on the
// import institution through the window and the real data service.
#include "fixtures/ImportInstitutionTest.h"
#include "fixtures/ImportModuleWorkbooks.h"

#include "ModalDriver.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleImportFormUnit.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;
using xp::testing::ModalDriver;

// Opens the import window on layout 0 for one group before each test. Tests either call the parser
// directly, setting FFiles themselves, or go through choose() and the import button, which also
// runs the staging table and the server function. Lessons are then read back as text lines to
// compare.
class ImportLayout0 : public ImportInstitutionTest
{
protected:
    void SetUp() override
    {
        ImportInstitutionTest::SetUp();
        openWindow(0, kGroup);
    }
    void choose(const QString &Path)
    {
        // The path is queued before the click, because the file question is asked and answered
        // during it.
        m_answers << Path;
        m_form->btnFileClick();
        ASSERT_TRUE(m_form->btnImport->isEnabled());
        // Empties the log, so that later comparisons see only the lines of the import itself.
        m_form->Memo1->clear();
    }
    // The autumn weeks of the institution: the 7th and 14th of September
    // are Mondays.
    void importAutumn(const QList<TWeekColumn> &Weeks = {{7, 8}, {14, 15}})
    {
        const QString path = file(QStringLiteral("weeks.xlsx"));
        // The year cell is left empty, so the dates take their year from the chosen school year
        // and fall in 2026.
        writeWeekColumns(path, QString(), Weeks);
        choose(path);
        m_form->btnImportClick();
    }
    QStringList lessons()
    {
        // concat_ws leaves out nulls, so a missing room or teacher is written as "-" to keep the
        // fields in place. A null title simply ends the line earlier, as in
        // "9201|4|9401|9901|9001|-|-".
        return column(QStringLiteral("select concat_ws('|', sh_var_id, day_of_week, period, cid, pair_type_id, coalesce(rid::text, '-'), "
                                     "coalesce(teacher_mid::text, '-'), title) from qdm_schedule where gid = 9501 order by sh_var_id, "
                                     "day_of_week, period"));
    }
    int addLesson(int Variant, int Weekday, int Period)
    {
        // Places a lesson with discipline 9901 and kind 9001 but no room, teacher or title, so it
        // is easily told from an imported one. The returned key lets a test follow this very row.
        return xp::sqlInt(xp::format(QStringLiteral("insert into qdm_schedule (sh_var_id, day_of_week, period, gid, cid, pair_type_id) "
                                                    "values (%d, %d, %d, 9501, 9901, 9001) returning sheid"),
                                     {Variant, Weekday, Period}));
    }
    int count(const QString &Sql) { return xp::sqlInt(Sql); }
};

// Spells the parser's statement letter by letter, so a change of wording or spacing there must be
// repeated here. An unknown teacher is written as ARRAY[0], not as null.
QString insert(const char *Date, int Pair, const char *Kind, const char *Title, const char *Room, int Teacher)
{
    return QStringLiteral("insert into HTML_Schedule(sh_cell_date, pair_num, pair_type, title, course, room, teacherMid) values "
                          "(to_date('%1', 'DD.MM.YYYY'), %2, '%3', '%4', 'ОВП', '%5', ARRAY[%6])")
        .arg(QString::fromUtf8(Date))
        .arg(Pair)
        .arg(QString::fromUtf8(Kind), QString::fromUtf8(Title), QString::fromUtf8(Room))
        .arg(Teacher);
}

TEST_F(ImportLayout0, TheGridBecomesOneInsertPerLessonInEveryFormat)
{
    // Lectures go to the legend's lecturer, the rest to the other teacher
    // (the first of two namesakes); an empty code uses up its pair.
    const QStringList expected{insert("02.09.2024", 1, "Л", "Введение", "101", 9951), insert("02.09.2024", 3, "С", "Разбор", "101", 9953),
                               insert("03.09.2024", 1, "", "", "102", 9953),           insert("09.09.2024", 1, "Л", "Введение", "101", 9951),
                               insert("09.09.2024", 3, "С", "Разбор", "101", 9953),   insert("10.09.2024", 1, "", "", "102", 9953)};
    // The same grid goes through three file formats, which must give identical statements.
    for (const char *format : {"xlsx", "xls", "xlsm"}) {
        const QString path = file(QStringLiteral("grid.") + QString::fromLatin1(format));
        writeWeekColumns(path, QStringLiteral("2024 учебный год"), {{2, 3}, {9, 10}});
        // Sets the file directly, without the window's file question, so only the parser is
        // tested.
        m_form->FFiles = {path};
        // The parser appends to the script. Without clearing it the second format would find the
        // statements of the first.
        m_form->FScript.clear();
        m_form->Memo1->clear();
        ASSERT_TRUE(m_form->ParseLayout0(nullptr)) << format;
        EXPECT_EQ(m_form->FScript, expected) << format;
        EXPECT_EQ(m_form->LogLines(), QStringList{QStringLiteral("Считывание таблиц.")}) << format;
        // One start row for each weekday. The value 9999 fills the places of the weekdays without
        // one.
        EXPECT_EQ(m_form->FDayStartRows, (std::array<int, 7>{7, 17, 9999, 9999, 9999, 20, 9999})) << format;
    }
}

TEST_F(ImportLayout0, WithoutTheLegendTheLessonsHaveNoTeacher)
{
    const QString path = file(QStringLiteral("nolegend.xlsx"));
    // The false leaves the legend out of the sheet.
    writeWeekColumns(path, QStringLiteral("2024"), {{2, 3}}, false);
    m_form->FFiles = {path};
    ASSERT_TRUE(m_form->ParseLayout0(nullptr));
    // A missing legend is no failure: the parse succeeds, writes teacher 0 and says so in the log.
    EXPECT_EQ(firstOf(m_form->FScript), insert("02.09.2024", 1, "Л", "Введение", "101", 0));
    EXPECT_EQ(m_form->LogLines(), (QStringList{QStringLiteral("Считывание таблиц."), QStringLiteral("Не удалось найти таблицу преподавателей.")}));
}

TEST_F(ImportLayout0, DaysAndMonthsOfTheGrid)
{
    // The year in the cell is the one in which the school year begins. February under "2023" is
    // therefore February 2024, which has a 29th, and under "2024" it is February 2025, where the
    // 29th is passed over. December 30 followed by 2 leads into January 2025.
    const struct
    {
        const char *year;
        const char *month;
        TWeekColumn days;
        const char *first;
    } cases[] = {
        // February of a leap year holds the 29th; of another year it does not.
        {"2023", "фев", {26, 29}, "29.02.2024"},
        {"2024", "фев", {26, 29}, "26.02.2025"},
        // A day below the current one is in the next month.
        {"2024", "дек", {30, 2}, "02.01.2025"},
        // Without a year in the cell the school year's own.
        {"", "окт", {5, 6}, "06.10.2026"},
    };
    for (const auto &c : cases) {
        const QString path = file(QStringLiteral("days.xlsx"));
        writeWeekColumns(path, QString::fromUtf8(c.year), {c.days}, true, QString::fromUtf8(c.month));
        m_form->FFiles = {path};
        m_form->FScript.clear();
        ASSERT_TRUE(m_form->ParseLayout0(nullptr)) << c.year << c.month;
        // The last statement belongs to the column's second day. When that day does not exist, as
        // with 29 February 2025, it is still the one of the first day, the 26th.
        EXPECT_TRUE(lastOf(m_form->FScript).contains(QStringLiteral("to_date('%1'").arg(QString::fromUtf8(c.first))))
            << c.year << c.month << "\n" << m_form->FScript.join(u'\n').toStdString();
    }
    // An unknown month stops the parse.
    const QString path = file(QStringLiteral("month.xlsx"));
    // The month text is no known abbreviation. The parse throws here instead of returning false,
    // so a caller has to be ready for an exception.
    writeWeekColumns(path, QStringLiteral("2024"), {{2, 3}}, true, QStringLiteral("xyz"));
    m_form->FFiles = {path};
    EXPECT_ANY_THROW(m_form->ParseLayout0(nullptr));
}

TEST_F(ImportLayout0, TeacherInitialsAndTheLegend)
{
    // The academic title before the name is dropped, and only the first of the two people
    // separated by a comma is returned.
    const QList<TfullFIO> one = m_form->ParseTeacherInitials(QStringLiteral("проф. Иванов И.И., Петров П.П."));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].LastName, QStringLiteral("Иванов"));
    EXPECT_EQ(one[0].FirstInitial, QStringLiteral("И"));
    EXPECT_EQ(one[0].PatronymicInitial, QStringLiteral("И"));
    EXPECT_EQ(one[0].Mid, 9951);
    // A word without initials is not a person and gives an empty list. A well-formed name that
    // nobody bears, as in the next line, goes on with Mid 0.
    EXPECT_TRUE(m_form->ParseTeacherInitials(QStringLiteral("Лектор")).isEmpty());
    EXPECT_EQ(m_form->ParseTeacherInitials(QStringLiteral("Неизвестный Н.Н.")).value(0).Mid, 0);
    // Empty names must find nobody, not whichever teacher comes first.
    EXPECT_EQ(m_form->FindTeacherMid(QString(), QString(), QString(), QString()), 0);
    EXPECT_EQ(m_form->FindTeacherMid(QStringLiteral("с"), QStringLiteral("сидоров"), QStringLiteral("с"), QString()), 9953);
}

TEST_F(ImportLayout0, TheParametersAreCheckedInTheirOrder)
{
    TScheduleImportForm &f = *m_form;
    f.FFiles = {file(QStringLiteral("any.xlsx"))};
    // Runs the check and returns an empty string when it passes, otherwise the dialog's text and
    // title. It also proves that a refusal opens exactly one dialog and a pass none.
    const auto refusal = [&] {
        const qsizetype before = m_dialogs.calls().size();
        const bool ok = f.CheckImportParameters();
        EXPECT_EQ(m_dialogs.calls().size(), before + (ok ? 0 : 1));
        return ok ? QString() : lastOf(m_dialogs.calls()).texts.value(0) + u'|' + lastOf(m_dialogs.calls()).texts.value(1);
    };
    EXPECT_EQ(refusal(), QString());
    // From here on each fault is added and left in place, beginning with the one checked last.
    // Every new message then shows that its check comes before those of the faults already there:
    // year, term, group, file.
    f.FFiles.clear();
    EXPECT_EQ(refusal(), QStringLiteral("Не указан файл html.|Ошибка"));
    f.ClassNameEdit->setCurrentIndex(0);
    EXPECT_EQ(refusal(), QStringLiteral("Не указана группа.|Ошибка"));
    f.TrimestrEdit->setCurrentIndex(-1);
    EXPECT_EQ(refusal(), QStringLiteral("Не задан семестр.|Ошибка"));
    f.cxcbxSchoolYears->setCurrentIndex(-1);
    EXPECT_EQ(refusal(), QStringLiteral("Не задан учебный год.|Ошибка"));
}

TEST_F(ImportLayout0, AFailingCheckCreatesNoStagingTable)
{
    const QString path = file(QStringLiteral("weeks.xlsx"));
    writeWeekColumns(path, QString(), {{7, 8}});
    choose(path);
    // The group is taken away only after the file was accepted, so the refusal has to come from
    // the import button.
    m_form->ClassNameEdit->setCurrentIndex(0);
    m_form->btnImportClick();
    EXPECT_EQ(lastOf(m_dialogs.calls()).texts.value(0), QStringLiteral("Не указана группа."));
    // The reading line is there and nothing after it: the refusal comes once the reading is
    // announced, but before any table is made.
    EXPECT_EQ(m_form->LogLines(), QStringList{QStringLiteral("Считывание таблиц.")});
    // to_regclass gives null for an unknown table instead of raising an error, and the coalesce
    // turns that into a word to compare. pg_temp limits the question to this session.
    EXPECT_EQ(xp::sqlText(QStringLiteral("select coalesce(to_regclass('pg_temp.html_schedule')::text, 'нет')")), QStringLiteral("нет"));
    EXPECT_TRUE(lessons().isEmpty());
}

TEST_F(ImportLayout0, TheGroupsLessonsAreReplacedThroughTheServerFunction)
{
    // A lesson without work at an imported place goes; one elsewhere stays.
    const int replaced = addLesson(9201, 1, 9401), kept = addLesson(9201, 4, 9401);
    // The file holds lessons on 7 September, a Monday, in the first pair. That is the place of the
    // replaced lesson, while weekday 4 does not occur in the file.
    importAutumn();
    // The post's own statements follow the parser's lines.
    const QStringList &script = m_form->FScript;
    ASSERT_GE(script.size(), 5);
    // The first two of the last five statements. A row without a kind gets its discipline code as
    // the kind and loses the discipline. That is why the lesson of 8 September is later logged as
    // just "ОВП".
    EXPECT_EQ(script.mid(script.size() - 5, 2), (QStringList{QStringLiteral("DELETE FROM HTML_Schedule WHERE course = ''; "),
                                                             QStringLiteral("UPDATE HTML_Schedule SET pair_type = course, course = null "
                                                                            "WHERE pair_type = ''; ")}));
    // The last statement ties each staged row to the lesson already standing at its date and
    // period. The later deletes and the question to the user depend on that key.
    EXPECT_TRUE(lastOf(script).startsWith(QStringLiteral("UPDATE HTML_Schedule h SET sheid = vs.sheid FROM vw_schedule vs WHERE "
                                                        "vs.main_gid = 9501 AND vs.lesson_date = h.sh_cell_date AND vs.period = h.period")));
    // One of the two keys is left, and the next line shows that it is the kept one.
    EXPECT_EQ(count(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid in (%d, %d)"), {replaced, kept})), 1);
    EXPECT_EQ(count(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {kept})), 1);
    // A lesson of an unknown kind is not written but named in the log; the
    // code of a lesson without a kind is its kind: no kind of that name.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("9201|1|9401|9901|9001|{9801}|{9951}|Л Введение"),
                                      QStringLiteral("9201|4|9401|9901|9001|-|-"),
                                      QStringLiteral("9202|1|9401|9901|9001|{9801}|{9951}|Л Введение")}));
    const QStringList log = m_form->LogLines();
    ASSERT_GE(log.size(), 5);
    // The unwritten lessons are listed by date, and the closing line still reports a finished
    // import: an unknown kind costs only its own lesson.
    EXPECT_EQ(log.mid(log.size() - 5),
              (QStringList{QStringLiteral("07.09.2026, группа 101, не найден вид занятия: С / Разбор / ОВП"),
                           QStringLiteral("08.09.2026, группа 101, не найден вид занятия: ОВП"),
                           QStringLiteral("14.09.2026, группа 101, не найден вид занятия: С / Разбор / ОВП"),
                           QStringLiteral("15.09.2026, группа 101, не найден вид занятия: ОВП"),
                           QStringLiteral("Импорт завершен.")}));
}

// The second week's study period on a variant of its own: that week's
// lessons are written there, where the timetable shows them, and replace
// the lesson standing there; the week's own variant keeps its lesson.
TEST_F(ImportLayout0, AWeekOfAStudyPeriodOnAnotherVariantIsImportedIntoThatVariant)
{
    // The returned 1 proves that a row was really changed. An update that met nothing would leave
    // the usual variant in force and test nothing new.
    ASSERT_EQ(xp::sqlInt(QStringLiteral("update term_weeks set sh_var_id = 9203 where week_id = 9302 returning 1")), 1);
    const int replaced = addLesson(9203, 1, 9401);
    // Stands at the same weekday and period, but on the week's own variant 9202, so it has to
    // survive. It shows below as the line without room and teacher.
    addLesson(9202, 1, 9401);
    importAutumn();
    EXPECT_EQ(count(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {replaced})), 0);
    // The first week still goes to 9201. Only the second one moves, from 9202 to 9203.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("9201|1|9401|9901|9001|{9801}|{9951}|Л Введение"),
                                      QStringLiteral("9202|1|9401|9901|9001|-|-"),
                                      QStringLiteral("9203|1|9401|9901|9001|{9801}|{9951}|Л Введение")}));
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен."));
}

TEST_F(ImportLayout0, LessonsWithWorkAreClearedOnlyWhenTheUserSaysSo)
{
    for (const char *press : {"Отмена", "Нет", "Да"}) {
        // Every answer starts from fresh data, because the round before may have written or
        // deleted lessons.
        seedModuleData(dm());
        // A grade, a planned topic and a recorded topic on three lessons.
        const int graded = addLesson(9201, 1, 9401), planned = addLesson(9201, 1, 9403), recorded = addLesson(9202, 2, 9401);
        // One kind of work for each lesson, so each of the three tables has to be searched for the
        // question to list them all.
        dm().ExecuteSQL(xp::format(QStringLiteral("insert into qdm_sh_grades (sheid, week_id, student_mid, grade) values (%d, 9301, 9951, "
                                                  "'5'); insert into qdm_schedule_modules (sheid, week_id, module_id) values (%d, 9301, 1); "
                                                  "insert into qdm_sh_module_fact (sheid, week_id, module_id) values (%d, 9302, 1)"),
                                   {graded, planned, recorded}));
        ModalDriver driver;
        driver.passBusyWindows();
        QString text;
        answerWith(driver, QString::fromUtf8(press), &text);
        QStringList deletes;
        // Only statements beginning with DELETE FROM are kept, which leaves out the parser's
        // inserts and the updates.
        SetStatementObserver([&deletes](const QString &Sql) {
            if (Sql.startsWith(QStringLiteral("DELETE FROM ")))
                deletes << Sql;
        });
        importAutumn();
        // The observer refers to the local list, so it has to be removed before the round ends and
        // the list goes away.
        SetStatementObserver({});
        if (QString::fromUtf8(press) == u"Да")
            EXPECT_EQ(deletes, (QStringList{QStringLiteral("DELETE FROM qdm_sh_grades g USING HTML_Schedule h WHERE g.sheid = h.sheid AND "
                                                           "g.week_id = h.week_id;"),
                                            QStringLiteral("DELETE FROM qdm_schedule_modules g USING HTML_Schedule h WHERE g.sheid = "
                                                           "h.sheid AND g.week_id = h.week_id;"),
                                            QStringLiteral("DELETE FROM qdm_sh_module_fact g USING HTML_Schedule h WHERE g.sheid = "
                                                           "h.sheid AND g.week_id = h.week_id;"),
                                            QStringLiteral("DELETE FROM qdm_schedule sh USING HTML_Schedule h WHERE sh.sheid = h.sheid;"),
                                            QStringLiteral("DELETE FROM qdm_schedule s USING vw_schedule vs JOIN HTML_Schedule h ON "
                                                           "vs.lesson_date = h.sh_cell_date AND vs.period = h.period WHERE s.sheid = "
                                                           "vs.sheid AND vs.main_gid = 9501;")}));
        // The question is the same whatever is pressed. It has one line per lesson, so the two
        // lessons of 7 September appear as two equal lines.
        EXPECT_EQ(text, QStringLiteral("В существующем расписании имеются занятия с оценками или планом проведения занятия.\nПроизвести "
                                       "очистку в расписании?\nДата: 07.09.2026 Дисциплина: Огневая подготовка\nДата: 07.09.2026 "
                                       "Дисциплина: Огневая подготовка\nДата: 15.09.2026 Дисциплина: Огневая подготовка\n"))
            << press;
        const int left = count(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid in (%d, %d, %d)"),
                                          {graded, planned, recorded}));
        const int all = count(QStringLiteral("select count(*) from qdm_schedule where gid = 9501"));
        if (QString::fromUtf8(press) == u"Отмена") {
            // Cancelling leaves the timetable as it was: the three lessons stay and nothing is
            // added.
            EXPECT_EQ(left, 3);
            EXPECT_EQ(all, 3);
            EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт прерван."));
        } else if (QString::fromUtf8(press) == u"Нет") {
            // The file's lessons at their places are dropped.
            EXPECT_EQ(left, 3);
            // The lecture of 7 September is dropped because the graded lesson holds its place. The
            // one of 14 September finds a free place and is the added lesson.
            EXPECT_EQ(all, 3 + 1);
            EXPECT_EQ(count(QStringLiteral("select count(*) from qdm_sh_grades where week_id = 9301 and student_mid = 9951")), 1);
        } else {
            EXPECT_EQ(left, 0);
            // Both lectures of the file are written once the old lessons are gone. Its other
            // lessons have unknown kinds.
            EXPECT_EQ(all, 2);
            // The work has to go together with its lesson, otherwise rows would be left pointing
            // to a key that no longer exists.
            EXPECT_EQ(count(xp::format(QStringLiteral("select count(*) from qdm_sh_grades where sheid = %d"), {graded})), 0);
            EXPECT_EQ(count(xp::format(QStringLiteral("select count(*) from qdm_schedule_modules where sheid = %d"), {planned})), 0);
            EXPECT_EQ(count(xp::format(QStringLiteral("select count(*) from qdm_sh_module_fact where sheid = %d"), {recorded})), 0);
        }
    }
}

TEST_F(ImportLayout0, EveryLessonNotWrittenIsNamedInTheSameRun)
{
    // Each case changes the data by Setup, imports and undoes the change by Restore. One lesson
    // may be named several times, once for each thing not found: with the period switched off, the
    // third pair of 7 September lacks both its kind and its pair.
    const struct
    {
        const char *Name;
        const char *Setup, *Restore;
        QList<TWeekColumn> Weeks;
        QStringList Tail;
        // The number of lessons in the timetable after the import. The cases share one timetable,
        // so the 0 of the last one also means that the lecture left by the case before was removed
        // although no new one took its place.
        int Written;
    } cases[] = {
        // A week without a variant stops the run: the lessons named in it still show.
        {"week", "", "", {{7, 8}, {21, 22}},
         {QStringLiteral("Импорт расписания невозможен:"), QStringLiteral("3 неделя нет варианта расписания недели"),
          QStringLiteral("Импорт не завершен. Ошибки. Нет недель."),
          QStringLiteral("07.09.2026, группа 101, не найден вид занятия: С / Разбор / ОВП"),
          QStringLiteral("08.09.2026, группа 101, не найден вид занятия: ОВП"),
          QStringLiteral("21.09.2026, группа 101, не найден вид занятия: С / Разбор / ОВП"),
          QStringLiteral("22.09.2026, группа 101, не найден вид занятия: ОВП"), QStringLiteral("Импорт прерван.")},
         1},
        // The third pair is no period of the year.
        {"pair", "update periods set status = 0 where lid = 9403", "update periods set status = 1 where lid = 9403", {{7, 8}},
         {QStringLiteral("07.09.2026, группа 101, не найден вид занятия: С / Разбор / ОВП"),
          QStringLiteral("07.09.2026, группа 101, не найдена пара: С / Разбор / ОВП"),
          QStringLiteral("08.09.2026, группа 101, не найден вид занятия: ОВП"), QStringLiteral("Импорт завершен.")},
         1},
        // The code names no discipline.
        {"discipline", "update courses set alias = 'ОП', title = 'Огневая' where cid = 9901",
         "update courses set alias = 'ОВП', title = 'Огневая подготовка' where cid = 9901", {{7, 8}},
         {QStringLiteral("07.09.2026, группа 101, не найдена дисциплина: Л / Введение / ОВП"),
          QStringLiteral("07.09.2026, группа 101, не найден вид занятия: С / Разбор / ОВП"),
          QStringLiteral("07.09.2026, группа 101, не найдена дисциплина: С / Разбор / ОВП"),
          QStringLiteral("08.09.2026, группа 101, не найден вид занятия: ОВП"), QStringLiteral("Импорт завершен.")},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (*c.Setup)
            dm().ExecuteSQL(QString::fromUtf8(c.Setup));
        importAutumn(c.Weeks);
        // Undone before the expectations, so the next case starts from the usual data whatever
        // this one finds.
        if (*c.Restore)
            dm().ExecuteSQL(QString::fromUtf8(c.Restore));
        const QStringList log = m_form->LogLines();
        // Only the end of the log is compared. The lower bound of 0 covers a log shorter than the
        // expected tail, which then fails the comparison and is printed.
        EXPECT_EQ(log.mid(std::max<qsizetype>(0, log.size() - c.Tail.size())), c.Tail) << log.join(u'\n').toStdString();
        // Only the lessons found whole are written.
        EXPECT_EQ(lessons().size(), c.Written) << lessons().join(u'\n').toStdString();
    }
}

TEST_F(ImportLayout0, ALessonOutsideEveryWeekIsNamedAndNotWritten)
{
    // The week of 28 September is not in the timetable's weeks.
    importAutumn({{7, 8}, {28, 29}});
    // The week of 7 September is imported as usual, so a date outside the timetable does not hold
    // up the rest of the file.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("9201|1|9401|9901|9001|{9801}|{9951}|Л Введение")}));
    const QStringList log = m_form->LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("28.09.2026, группа 101, нет недели расписания на эту дату: Л / Введение / ОВП")))
        << log.join(u'\n').toStdString();
    // The column of the 28th holds three lessons, two on Monday and one on Tuesday, and each is
    // named by itself.
    EXPECT_EQ(log.filter(QStringLiteral("нет недели расписания")).size(), 3) << log.join(u'\n').toStdString();
    // Unlike a week that has no variant, a date without any week does not interrupt the import.
    EXPECT_EQ(lastOf(log), QStringLiteral("Импорт завершен."));
}

TEST_F(ImportLayout0, AFailingImportCallChangesNothing)
{
    // Stands at the place of the file's first lecture, so a working import would delete it.
    const int lesson = addLesson(9201, 1, 9401);
    // The trigger refuses every new lesson. The failure therefore comes on the server while the
    // lessons are being written, not in the parser or the parameter check.
    dm().ExecuteSQL(QStringLiteral("create or replace function tt_refuse_html() returns trigger language plpgsql as $$ begin raise "
                                   "exception 'запись запрещена'; end $$; create trigger tt_refuse_html before insert on qdm_schedule "
                                   "for each row execute function tt_refuse_html()"));
    importAutumn();
    // Removed before the first assertion, since a fatal one leaves the test at once and would skip
    // the removal.
    dm().ExecuteSQL(QStringLiteral("drop trigger tt_refuse_html on qdm_schedule; drop function tt_refuse_html()"));
    const QStringList log = m_form->LogLines();
    // The pattern has to fit a whole log line. Without such a line the position is -1, which the
    // assertion catches before it is compared with the closing line.
    const qsizetype call = log.indexOf(QRegularExpression(QStringLiteral("^Ошибка при вызове процедуры импорта. .*запись запрещена")));
    ASSERT_GE(call, 0) << log.join(u'\n').toStdString();
    // The error may run over several lines.
    EXPECT_GT(log.indexOf(QStringLiteral("Импорт закончен.")), call);
    // The delete of the present lessons went with the failed transaction.
    EXPECT_EQ(count(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {lesson})), 1);
    // The old lesson is the only one of the group, so no part of the file was written either.
    EXPECT_EQ(count(QStringLiteral("select count(*) from qdm_schedule where gid = 9501")), 1);
}

} // namespace
