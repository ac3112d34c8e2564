// Layouts 13 and 14, the month grid with a column pair per group and the
// lesson list of one group, through the window and the real data service.
#include "fixtures/ImportMonthWorkbooks.h"
#include "fixtures/ImportWeeklyTest.h"

#include "ImportFixtures.h"
#include "ModalDriver.h"
#include "ModuleSql.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "Workbook.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// Checks two stages of the import for layouts 13 and 14: the insert statements the parsers leave
// in FScript, and the rows a whole import leaves in the database. The script tests write a
// workbook, call the parser directly and compare text. The import tests run importFile and compare
// lessons(), places() and the log. The form m_form and the recorded dialogs m_dialogs come from
// the base fixture, and a test has to call openCounted before it touches m_form. Small tables of
// cases cover the static text splitters and the refusals.
class ImportMonthLayouts : public ImportWeeklyTest
{
protected:
    // The changes show up again in the expected rows: the cathedras return for independent work,
    // 9993 for group 102 in the grid and 9992 for group 101 in the list. Room 301 is removed so
    // that the grid import has to create it.
    void SetUp() override
    {
        // Has to come before the SQL: an update or delete that matches no row succeeds silently,
        // so the groups and demand rows must be there already for the changes to take effect.
        ImportWeeklyTest::SetUp();
        // The groups' cathedras for independent work; Тактика outside the
        // demand of group 101 until a list adds it.
        dm().ExecuteSQL(QStringLiteral("update groupname set idcathedra = 9992 where gid = 9501; update groupname set idcathedra = 9993 "
                                       "where gid = 9502; delete from q_demand_disciplines where q_demand_id = 9711 and cid = 9902; "
                                       "delete from rooms where short_name = '301'"));
    }
    // "group|date|period|extra periods|hours" of the groups' lessons.
    QStringList places()
    {
        // concat_ws skips null arguments, so without the coalesce a lesson with no extra periods
        // would lose a field and shift the hours into its place. The order by keeps the list
        // comparable element by element.
        return column(QStringLiteral(
            "select concat_ws('|', g.name, vs.lesson_date, q.period, coalesce(q.extra_periods::text, '-'), q.hours) from qdm_schedule q join "
            "vw_schedule vs on vs.sheid = q.sheid join groupname g on g.gid = q.gid where q.gid in (9501, 9502) order by g.name, "
            "vs.lesson_date, q.period"));
    }
};

// Wraps ten column values in the statement ParseLayout13 is expected to emit for one lesson. The
// comparison is on text, so the column order, the blanks and the trailing "; " all count.
QString gridInsert13(const char *Values)
{
    return QStringLiteral("insert into tmp_schedule(lesson_date,lesson_pair,lesson_group,lesson_room,lesson_teacher,lesson_course,"
                          "lesson_type,lesson_theme,lesson_num,extra_period) values (")
           + QString::fromUtf8(Values) + QStringLiteral("); ");
}

// The list layout has no lesson_group and no extra_period column: the group comes from the choice
// in the window, so eight values are enough.
QString listInsert14(const char *Values)
{
    return QStringLiteral("insert into tmp_schedule(lesson_date,lesson_pair,lesson_room,lesson_teacher,lesson_course,lesson_type,"
                          "lesson_theme,lesson_num) values (")
           + QString::fromUtf8(Values) + QStringLiteral("); ");
}

TEST_F(ImportMonthLayouts, TheMonthGridGivesOneInsertPerLessonInEveryFormat)
{
    openCounted(13, 0);
    // Group 101 is complete up to 2026-10-02 before group 102 starts again at 2026-09-07, so the
    // order follows the groups and not the dates. Cell text is staged raw: ' 301 , ' keeps its
    // blanks and comma, and ' 5' its leading blank. The last value '2' of the first insert folds
    // the second pair into the same lesson instead of giving a second insert.
    const QStringList script{
        gridInsert13("'2026-09-07','1','101',' 301 , ','Иванов И.И.,Петров П.П.','Огневая подготовка','Лекция','3','2','2'"),
        gridInsert13("'2026-09-08','1','101','102','','Неизвестная','Л','','',''"),
        gridInsert13("'2026-09-08','2','101','','','','ср','','',''"),
        gridInsert13("'2026-10-02','1','101','','','Огневая подготовка','Л','','',''"),
        gridInsert13("'2026-09-07','1','102','','Петров П.П.','Тактика','ПЗ',' 5','1',''"),
        gridInsert13("'2026-09-07','2','102','','','','СР','','',''"),
        gridInsert13("'2026-09-08','1','102','101','Сидоров С.С.','Тактика','Лекция','','',''")};
    expectEveryFormat(QStringLiteral("grid"), [](const QString &P) { writeMonthPairGrid(P); }, &TScheduleImportForm::ParseLayout13, script,
                      QStringList{QStringLiteral("Не найдены типы занятий: Лекция"), QStringLiteral("Не найдены аудитории: 301 ,")});
}

TEST_F(ImportMonthLayouts, TheMonthAndTheTableAreFoundOrTheGridRefused)
{
    openCounted(13, 0);
    // Blanks inside or around the month and its case don't matter, but an abbreviation such as
    // "Сент." is refused. January gives 2027 while September and October give 2026, because the
    // school year runs over the turn of the year. The last case has a good month but no weekdays,
    // which are what the table is found by.
    const struct
    {
        const char *Month;
        bool Weekdays;
        const char *Result; // the first lesson's date, or the box
    } cases[] = {
        {"Сен тябрь", true, "'2026-09-07'"},
        {"  январь ", true, "'2027-01-07'"},
        {"Октябрь", true, "'2026-10-07'"},
        {"Сент.", true, "Не удалось определить первый месяц."},
        {"Сентябрь", false, "Не удалось определить расположение таблицы с расписанием."},
    };
    for (const auto &c : cases) {
        const QString path = file(QStringLiteral("grid.xlsx"));
        writeMonthPairGrid(path, QString::fromUtf8(c.Month), c.Weekdays);
        m_form->FFiles = {path};
        // Emptied by hand for each case, so that inserts of the previous case can neither satisfy
        // the date check nor spoil the check that a refusal leaves no script.
        m_form->FScript.clear();
        const bool parsed = m_form->ParseLayout13(nullptr);
        // The leading apostrophe tells the two kinds of result apart: a quoted date means the
        // parse must succeed, anything else is the text of the expected box.
        if (*c.Result == '\'') {
            ASSERT_TRUE(parsed) << c.Month;
            // value(0) gives an empty string when the list has no entry, so a missing insert fails
            // the expectation instead of indexing out of range.
            EXPECT_TRUE(m_form->FScript.value(0).contains(QString::fromUtf8(c.Result))) << m_form->FScript.value(0).toStdString();
        } else {
            EXPECT_FALSE(parsed) << c.Month;
            EXPECT_TRUE(m_form->FScript.isEmpty()) << c.Month;
            // Stops the test here if no box was shown, since lastOf below needs at least one
            // recorded call.
            ASSERT_FALSE(m_dialogs.calls().isEmpty());
            EXPECT_EQ(lastOf(m_dialogs.calls()).texts.value(0), QString::fromUtf8(c.Result));
        }
    }
    // The month a row above, when the first cell names none.
    const QString path = file(QStringLiteral("lower.xlsx"));
    writeMonthPairGrid(path, QString());
    {
        // The month is put into the other cell by reading the finished workbook back, changing it
        // and saving it under the same path. The block ends the life of the workbook object before
        // the parser opens the file.
        xp::Workbook book = xp::readWorkbook(path);
        book.sheet(0).setValue(2, 2, QStringLiteral("Ноябрь"));
        xp::writeWorkbook(book, path);
    }
    m_form->FFiles = {path};
    m_form->FScript.clear();
    ASSERT_TRUE(m_form->ParseLayout13(nullptr));
    EXPECT_TRUE(m_form->FScript.value(0).contains(QStringLiteral("'2026-11-07'")));
}

TEST_F(ImportMonthLayouts, TheDetailTextIsSplitIntoThemeNumberAndKind)
{
    // The part before the slash is the theme, the digits after it the number, and the kind starts
    // at the first letter that follows: "12/3 (2) ГЗ" gives 12, 3 and ГЗ, with "(2)" dropped. The
    // prefix "т." goes but the blank behind it stays, hence the theme " 5". "3/2" with no kind
    // after it gives the theme alone.
    const struct
    {
        const char *Text;
        const char *Fields; // kind|theme|number
    } cases[] = {
        {"т.3/2 Лекция", "Лекция|3|2"}, {"т. 5/1 ПЗ", "ПЗ| 5|1"}, {"Т.4/12Семинар", "Семинар|4|12"}, {"Лекция", "Лекция||"},
        {"3/2", "|3|"}, {"", "||"},     {"12/3 (2) ГЗ", "ГЗ|12|3"},
    };
    for (const auto &c : cases) {
        // All three start as "x", so a field the splitter leaves untouched is seen; the empty text
        // has to clear them all.
        QString kind = QStringLiteral("x"), theme = kind, number = kind;
        TScheduleImportForm::SplitLayout13Detail(QString::fromUtf8(c.Text), kind, theme, number);
        EXPECT_EQ(QStringList({kind, theme, number}).join(u'|'), QString::fromUtf8(c.Fields)) << c.Text;
    }
    // Everything before the first letter is dropped, and a text without letters becomes empty.
    EXPECT_EQ(TScheduleImportForm::TrimToFirstLetter(QStringLiteral(" 2) Лекция")), QStringLiteral("Лекция"));
    EXPECT_EQ(TScheduleImportForm::TrimToFirstLetter(QStringLiteral("12 ()")), QString());
}

TEST_F(ImportMonthLayouts, TheMonthGridIsResolvedAndWritten)
{
    openCounted(13, 0);
    const QString path = file(QStringLiteral("grid.xlsx"));
    writeMonthPairGrid(path);
    // Taken before the import, as the check further down is on the growth of the table and not on
    // its size.
    const int rooms = xp::sqlInt(QStringLiteral("select count(*) from rooms"));
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // Takes the heading and the one line after it, the unknown discipline of group 101.
    EXPECT_EQ(logFrom(QStringLiteral("Не найдены дисциплины РПД:"), 2),
              (QStringList{QStringLiteral("Не найдены дисциплины РПД:"), QStringLiteral("  Группа: 101. Дисциплина: Неизвестная")}));
    // Seven inserts become four rows; of group 101 only the lesson of 2026-09-07 arrives.
    // "Лекция", reported as not found by the parse test, ends here as kind 9001 with the title
    // prefix Л. Independent work without a discipline is written with discipline 0.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("101|Вариант 1|1|9401|9901|9001|301|{9951,9952}|3|2|9991|Л Огневая подготовка"),
                                      QStringLiteral("102|Вариант 1|1|9401|9902|9002|-|{9952}| 5|1|-|ПЗ Тактика"),
                                      QStringLiteral("102|Вариант 1|1|9402|0|9003|-|-|-|-|9993|СР"),
                                      QStringLiteral("102|Вариант 1|2|9401|9902|9001|101|{9953}|-|-|-|Л Тактика")}));
    // The double lesson of group 101 is one row: period 9401, the second period 9402 in
    // extra_periods, and four hours instead of two.
    EXPECT_EQ(places(), (QStringList{QStringLiteral("101|2026-09-07|9401|{9402}|4"), QStringLiteral("102|2026-09-07|9401|-|2"),
                                     QStringLiteral("102|2026-09-07|9402|-|2"), QStringLiteral("102|2026-09-08|9401|-|2")}));
    // One new room, named as imported; no room without a short name.
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from rooms")), rooms + 1);
    // The cell held ' 301 , ', so the blanks are trimmed before the short name is stored, and the
    // empty piece after the comma makes no room.
    EXPECT_EQ(xp::sqlText(QStringLiteral("select name from rooms where short_name = '301'")), QStringLiteral("301 (импорт)"));
    // The themes are stored as titles with the school year, ' 5' still with its leading blank.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', title, __s_year_id) from organizations where cid in (9901, 9902) order by cid")),
              (QStringList{QStringLiteral("3|9001"), QStringLiteral(" 5|9001")}));
}

TEST_F(ImportMonthLayouts, ProtectedLessonsAreAskedAbout)
{
    const struct
    {
        const char *Answer;
        int Kept; // lessons of group 101 besides the import's
        const char *Last;
    } cases[] = {{"Да", 0, "Импорт завершен."}, {"Нет", 1, "Импорт завершен."}, {"Отмена", 1, "Импорт прерван."}};
    const QString path = file(QStringLiteral("grid.xlsx"));
    writeMonthPairGrid(path);
    for (const auto &c : cases) {
        // The form is opened anew for each answer, while the workbook written once above serves
        // all three.
        openCounted(13, 0);
        int graded = 0;
        // Returns the text of the question and fills graded with the id of the protected lesson,
        // which the counts below look for.
        const QString question = importOverGradedLesson(path, c.Answer, graded);
        EXPECT_EQ(lastOf(m_form->LogLines()), QString::fromUtf8(c.Last)) << c.Answer;
        EXPECT_EQ(question, QStringLiteral("В существующем расписании имеются занятия с оценками или планом проведения занятия.\n"
                                           "Произвести очистку в расписании?\n"
                                           "Дата: 07.09.2026 Группа: 101 Дисциплина: Огневая подготовка\n"))
            << c.Answer;
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {graded})), c.Kept) << c.Answer;
        // With "Да" the old lesson goes and the imported one comes, 0 + 1. With "Нет" the old one
        // stays and the import adds none for this group, 1 + 0, the same count as after "Отмена".
        // The std::string is needed because comparing two const char pointers would compare
        // addresses.
        EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from qdm_schedule where gid = 9501")),
                  c.Kept + (std::string(c.Answer) == "Да" ? 1 : 0))
            << c.Answer;
    }
}

TEST_F(ImportMonthLayouts, TheGroupListGivesOneInsertPerDatedRowInEveryFormat)
{
    openCounted(14, 9501);
    // The year moves on after December: 2026-12-15 is followed by 2027-01-12. The room '2 05' is
    // staged with its blank and becomes 205 only when the import resolves it.
    const QStringList script{
        listInsert14("'2026-09-05','1','101','И.Иванов','Огневая подготовка','Л','1','1'"),
        listInsert14("'2026-09-07','1','101,102','И.Иванов, П.Петров','Огневая подготовка','Л','3','2'"),
        listInsert14("'2026-09-08','2','','','Тактика','СР','',''"),
        listInsert14("'2026-09-08','3','2 05','С.Сидоров','Огневая подготовка','ПЗ','4',''"),
        listInsert14("'2026-12-15','1','101','И.Иванов','Огневая подготовка','Л','5','1'"),
        listInsert14("'2027-01-12','1','101','И.Иванов','Огневая подготовка','Л','5','2'")};
    expectEveryFormat(QStringLiteral("list"), [](const QString &P) { writeGroupLessonList(P); }, &TScheduleImportForm::ParseLayout14, script,
                      QStringList{},
                      [this] {
                          // As the driver sets it for the chosen group.
                          m_form->FQDemandId = 9711;
                      });
    // The check has put the list's discipline into the group's demand.
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from q_demand_disciplines where q_demand_id = 9711 and cid = 9902")), 1);
    // The first slash separates the two, so "1/2/3" gives 1 and "2/3". A comma ends the number,
    // and text without a slash is all theme.
    const struct
    {
        const char *Text;
        const char *Fields; // theme|number
    } cases[] = {{"3/2, доп", "3|2"}, {"4", "4|"}, {"", "|"}, {"/7", "|7"}, {"1/2/3", "1|2/3"}};
    for (const auto &c : cases) {
        QString theme, number;
        TScheduleImportForm::SplitThemeAndNumber(QString::fromUtf8(c.Text), theme, number);
        EXPECT_EQ(theme + u'|' + number, QString::fromUtf8(c.Fields)) << c.Text;
    }
    int day = 0, month = 0;
    EXPECT_TRUE(TScheduleImportForm::ParseDayMonth(QStringLiteral("05.09.2024"), day, month));
    // Packs both results into one comparison: 5 * 100 + 9 = 509, while a swapped day and month
    // would give 905.
    EXPECT_EQ(day * 100 + month, 509);
    EXPECT_FALSE(TScheduleImportForm::ParseDayMonth(QStringLiteral("05"), day, month));
    EXPECT_FALSE(TScheduleImportForm::ParseDayMonth(QStringLiteral("ab.09"), day, month));
}

TEST_F(ImportMonthLayouts, TheGroupListIsRefusedWithoutHeaderOrFirstDate)
{
    openCounted(14, 9501);
    const QString headerless = file(QStringLiteral("headerless.xlsx")), undated = file(QStringLiteral("undated.xlsx"));
    // A single heading cell is not enough for the table to be found.
    writeSheet(headerless, [](xp::Worksheet &S) { S.setValue(1, 0, QStringLiteral("Дата занятия")); });
    // Here the table is in order, but a month name stands where a day and month are expected.
    writeGroupLessonList(undated, QStringLiteral("сентябрь"));
    const struct
    {
        QString Path;
        const char *Box;
    } cases[] = {{headerless, "Не удалось определить расположение таблицы с расписанием."},
                 {undated, "Не удалось определить первый месяц."}};
    for (const auto &c : cases) {
        m_form->FFiles = {c.Path};
        m_form->FScript.clear();
        EXPECT_FALSE(m_form->ParseLayout14(nullptr)) << c.Box;
        EXPECT_TRUE(m_form->FScript.isEmpty()) << c.Box;
        ASSERT_FALSE(m_dialogs.calls().isEmpty());
        EXPECT_EQ(lastOf(m_dialogs.calls()).texts.value(0), QString::fromUtf8(c.Box));
    }
}

TEST_F(ImportMonthLayouts, TheGroupListIsWrittenForTheChosenGroup)
{
    openCounted(14, 9501);
    const QString path = file(QStringLiteral("list.xlsx"));
    writeGroupLessonList(path);
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // Four of the six staged rows are written. The cathedra 9992 on the independent work is the
    // one SetUp gave to group 101.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("101|Вариант 1|1|9401|9901|9001|101,102|{9951,9952}|3|2|9991|Л Огневая подготовка"),
                                      QStringLiteral("101|Вариант 1|2|9402|9902|9003|-|-|-|-|9992|СР Тактика"),
                                      QStringLiteral("101|Вариант 1|2|9403|9901|9002|205|{9953}|4|-|9991|ПЗ Огневая подготовка"),
                                      QStringLiteral("101|Вариант 20|2|9401|9901|9001|101|{9951}|5|2|9991|Л Огневая подготовка")}));
    EXPECT_EQ(places(), (QStringList{QStringLiteral("101|2026-09-07|9401|-|2"), QStringLiteral("101|2026-09-08|9402|-|2"),
                                     QStringLiteral("101|2026-09-08|9403|-|2"), QStringLiteral("101|2027-01-12|9401|-|2")}));
    // With "Все" chosen the driver stops before reading.
    m_form->FScript.clear();
    // Asserted, because with group 101 still chosen the click would start a real import.
    ASSERT_TRUE(SelectComboByKey(m_form->ClassNameEdit, 0));
    m_form->btnImportClick();
    EXPECT_EQ(lastOf(m_dialogs.calls()).texts.value(0), QStringLiteral("Выберите группу"));
    // Still the four lessons of the first import, so the refused click neither cleared nor added
    // anything.
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from qdm_schedule where gid = 9501")), 4);
}

} // namespace
