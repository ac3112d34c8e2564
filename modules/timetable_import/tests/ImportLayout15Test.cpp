// Layout 15, the month sheets with week sections and group columns, through
// the window and the real data service.
#include "fixtures/ImportMonthWorkbooks.h"
#include "fixtures/ImportWeeklyTest.h"

#include "ModalDriver.h"
#include "ModuleSql.h"
#include "Workbook.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QPlainTextEdit>

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// Checks the reading of month sheets at three levels: the script of a whole workbook, the handling
// of a single cell through AddLayout15Lessons, and the rows a full import writes. SetUp opens the
// form on layout 15 once per test, so cases in a loop share m_form, and the test that feeds single
// cells has to empty FScript between them. The last test runs the import over a graded lesson and
// follows what each answer does to it.
class ImportLayout15 : public ImportWeeklyTest
{
protected:
    void SetUp() override
    {
        // The base comes first so that the demand row is there to be deleted; openCounted follows
        // the SQL, so the form opens on the changed data.
        ImportWeeklyTest::SetUp();
        // Тактика outside the demand of group 101.
        dm().ExecuteSQL(QStringLiteral("delete from q_demand_disciplines where q_demand_id = 9711 and cid = 9902"));
        openCounted(15, 0);
    }
};

// The double blanks in the column list are part of the compared text. Rooms and teachers are
// arrays or a bare null, and day, theme and number are unquoted integers, so the callers have to
// quote only the text values.
QString monthSheetInsert(const char *Values)
{
    return QStringLiteral("insert into tmp_schedule(  lesson_date,day_of_week,lesson_pair,groupnames,  lesson_room,lesson_teacher,"
                          "lesson_course,lesson_type,lesson_theme,lesson_num) values (")
           + QString::fromUtf8(Values) + QStringLiteral("); ");
}

TEST_F(ImportLayout15, EveryMonthSheetAfterTheFirstIsReadInEveryFormat)
{
    // A sheet leaves a comment with its name even when it holds no lessons, as "-- Итоги" shows,
    // while the first sheet leaves no trace. A lesson shared by both groups gives one insert per
    // group with the same values. A missing theme or number is staged as 0, not as null.
    const QStringList script{
        QStringLiteral("-- сентябрь"),
        QStringLiteral("-- Неделя"),
        monthSheetInsert("'2026-09-07',1, '1', '101', array['101','102']::character varying[], array['Иванов И.И.']::character varying[], "
                    "'ОВП','Лекция', 12,3"),
        monthSheetInsert("'2026-09-07',1, '1', '102', array['101','102']::character varying[], array['Иванов И.И.']::character varying[], "
                    "'ОВП','Лекция', 12,3"),
        monthSheetInsert("'2026-09-07',1, '2', '101', null, null, 'Тактика','', 0,0"),
        monthSheetInsert("'2026-09-07',1, '2', '102', null, null, 'Тактика','', 0,0"),
        monthSheetInsert("'2026-09-08',2, '1', '101', null, null, 'ОВП','', 0,0"),
        monthSheetInsert("'2026-09-08',2, '1', '102', null, null, 'ОВП','', 0,0"),
        monthSheetInsert("'2026-09-14',1, '1', '101', array['205']::character varying[], array['Петров П.П.','Сидоров "
                    "С.С.']::character varying[], 'ОВП','ПЗ', 12,4"),
        monthSheetInsert("'2026-09-15',2, '2', '101', null, null, 'Огневая подготовка','Лекция', 0,0"),
        QStringLiteral("-- Январь"),
        QStringLiteral("-- Неделя"),
        monthSheetInsert("'2027-01-11',1, '1', '102', array['101']::character varying[], array['Петров П.П.']::character varying[], "
                    "'Тактика','Лекция', 1,1"),
        monthSheetInsert("'2027-01-31',1, '1', '101', null, null, 'ОВП','', 0,0"),
        QStringLiteral("-- Итоги")};
    // The lambda fixes the one-argument call of the writer, as the helper hands over only a path.
    expectEveryFormat(QStringLiteral("months"), [](const QString &P) { writeMonthSheets(P); }, &TScheduleImportForm::ParseLayout15, script,
                      QStringList{QStringLiteral("Не найдены типы занятий: Лекция")});
}

TEST_F(ImportLayout15, TheSecondLineGivesKindThemeNumberAndRooms)
{
    // The kind has to come first: "12 (101)" starts with digits, so neither its number nor its
    // room is taken. In "ГЗ 2, x (7)" the theme 2 is read, but "x" is no number, so the number
    // becomes 0 and the room behind it is lost as well.
    const struct
    {
        const char *Line;
        const char *Fields; // rooms, kind, theme, number as staged
    } cases[] = {
        {"Лекция 12, 3 (101,102)", "array['101','102']::character varying[], null, '','Лекция', 12,3"},
        {"  Семинар 4 ", "null, null, '','Семинар', 4,0"},
        {"ГЗ 2, x (7)", "null, null, '','ГЗ', 2,0"},
        {"12 (101)", "null, null, '','', 0,0"},
        {"Лекция", "null, null, '','Лекция', 0,0"},
    };
    // One insert is made per group in this list, so with a single group each call must yield
    // exactly one line.
    m_form->FLayout15Groups = {QStringLiteral("101")};
    for (const auto &c : cases) {
        m_form->FScript.clear();
        // The strings are the lines of one cell: discipline, then kind with theme, number and
        // rooms, then teachers. Here the first is left empty and the third is absent.
        m_form->AddLayout15Lessons(QDate(2026, 9, 7), 1, QStringLiteral("1"), {QString(), QString::fromUtf8(c.Line)});
        // Asserted and not just expected, because the next check indexes the first element.
        ASSERT_EQ(m_form->FScript.size(), 1) << c.Line;
        // The temporary std::string lives until the end of the full expression, so its c_str()
        // stays valid while the statement is built.
        EXPECT_EQ(m_form->FScript[0], monthSheetInsert((std::string("'2026-09-07',1, '1', '101', ") + c.Fields).c_str())) << c.Line;
    }
    // Teachers are cut at the first " (".
    m_form->FScript.clear();
    // Сидоров stands after the bracket and is therefore dropped too, although he is listed as a
    // further teacher. The empty second line leaves the kind empty and both numbers 0.
    m_form->AddLayout15Lessons(QDate(2026, 9, 7), 1, QStringLiteral("1"),
                               {QStringLiteral("ОВП"), QString(), QStringLiteral(" Иванов И.И., Петров П.П. (доцент), Сидоров С.С.")});
    EXPECT_EQ(m_form->FScript.value(0),
              monthSheetInsert("'2026-09-07',1, '1', '101', null, array['Иванов И.И.','Петров П.П.']::character varying[], 'ОВП','', 0,0"));
}

TEST_F(ImportLayout15, TheSheetsAreResolvedAndWrittenWithoutAThemeZero)
{
    const QString path = file(QStringLiteral("months.xlsx"));
    writeMonthSheets(path);
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // A staged theme 0 ends as no theme, while a number 0 is stored as 0. Group 102 has no match
    // for ОВП, so its first lesson keeps number 3 but gets discipline 0 and no theme; its lesson
    // on day 2 has neither discipline nor kind and is still written, with an empty title. The two
    // teacher names of "Вариант 2" resolve to three ids.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("101|Вариант 1|1|9401|9901|9001|101,102|{9951}|12|3|9991|Л Огневая подготовка"),
                                      QStringLiteral("101|Вариант 1|1|9402|9902|0|-|-|-|0|-|Тактика"),
                                      QStringLiteral("101|Вариант 1|2|9401|9901|0|-|-|-|0|9991|Огневая подготовка"),
                                      QStringLiteral("101|Вариант 2|1|9401|9901|9002|205|{9952,9953,9954}|12|4|9991|ПЗ Огневая подготовка"),
                                      QStringLiteral("101|Вариант 2|2|9402|9901|9001|-|-|-|0|9991|Л Огневая подготовка"),
                                      QStringLiteral("102|Вариант 1|1|9401|0|9001|101,102|{9951}|-|3|-|Л"),
                                      QStringLiteral("102|Вариант 1|1|9402|9902|0|-|-|-|0|-|Тактика"),
                                      QStringLiteral("102|Вариант 1|2|9401|0|0|-|-|-|0|-|"),
                                      QStringLiteral("102|Вариант 20|1|9401|9902|9001|101|{9952}|1|1|-|Л Тактика")}));
    // Only the themes 12 and 1 exist afterwards; a title "0" here would mean that the placeholder
    // had been stored.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', cid, title) from organizations where cid in (9901, 9902) order by cid")),
              (QStringList{QStringLiteral("9901|12"), QStringLiteral("9902|1")}));
}

TEST_F(ImportLayout15, ProtectedLessonsAreClearedWithTheFinalScript)
{
    const struct
    {
        const char *Answer;
        // Expected count of the graded lesson, and of its grade rows too.
        int Kept;
        const char *Last;
    } cases[] = {{"Да", 0, "Импорт завершен."}, {"Нет", 1, "Импорт завершен."}, {"Отмена", 1, "Импорт прерван."}};
    const QString path = file(QStringLiteral("months.xlsx"));
    writeMonthSheets(path);
    for (const auto &c : cases) {
        int graded = 0;
        // Runs on the one form that SetUp opened and hands back the id of the graded lesson
        // through the last argument.
        const QString question = importOverGradedLesson(path, c.Answer, graded);
        EXPECT_EQ(lastOf(m_form->LogLines()), QString::fromUtf8(c.Last)) << c.Answer;
        EXPECT_EQ(question, QStringLiteral("В существующем расписании имеются занятия с оценками или планом проведения занятия.\n"
                                           "Произвести очистку в расписании?\n"
                                           "Дата: 07.09.2026 Группа: 101 Дисциплина: Огневая подготовка\n"))
            << c.Answer;
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {graded})), c.Kept) << c.Answer;
        // The grades share the fate of their lesson: both go after "Да", both stay after the other
        // two answers.
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_sh_grades where sheid = %d"), {graded})), c.Kept) << c.Answer;
        // The file's lesson at that place is written only after Да.
        EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from qdm_schedule where gid = 9501 and day_of_week = 1 and period = 9401 and "
                                            "sh_var_id = 9201 and title = 'Л Огневая подготовка'")),
                  std::string(c.Answer) == "Да" ? 1 : 0)
            << c.Answer;
    }
}

} // namespace
