// Layout 9, the month-block grid, through the window and the real data
// service.
#include "fixtures/ImportWeeklyTest.h"
#include "fixtures/ImportWeeklyWorkbooks.h"

#include "ModalDriver.h"
#include "ModuleSql.h"
#include "xpDataModuleUnit.h"

#include <QDate>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// Adds to the weekly institution a group 103 whose term ends on 8 September, and opens the window
// at layout 9. The cases follow a lesson from the single cell (ParseLayout9Cell) and the term
// check (CheckGroupTermDate) through the staged script to the written table, and last to the
// question about lessons that already stand at the file's places.
class ImportLayout9 : public ImportWeeklyTest
{
protected:
    void SetUp() override
    {
        ImportWeeklyTest::SetUp();
        // A third group whose own term ends on 8.09 and lies outside the
        // chosen one.
        dm().ExecuteSQL(QStringLiteral(
            "insert into terms (trmid, title, year, term_begin, term_end, term_type_id) select 9102, 'Сборы', 9001, '01.09.2026', "
            "'08.09.2026', 2 where not exists (select 1 from terms where trmid = 9102); insert into groupname (gid, name) select 9503, "
            "'103' where not exists (select 1 from groupname where gid = 9503); insert into group_history (gid, school_year, name, "
            "term_type_id) select 9503, 9001, '103', 2 where not exists (select 1 from group_history where gid = 9503); delete from "
            "qdm_schedule where gid = 9503"));
        // Comes after the inserts above, so that group 9503 is already there when the groups are
        // placed.
        placeGroupsInStudyYear(dm());
        // The window is opened last, over the completed data.
        openCounted(9, 0);
    }
    // Puts a lesson of group 9501 on day 1 of variant 9201 and returns its id. 7 September 2026 is
    // a Monday, so with period 9401 or 9402 it stands where the file has a lesson of that group.
    int addLesson(int Period)
    {
        return xp::sqlInt(xp::format(QStringLiteral("insert into qdm_schedule (sh_var_id, day_of_week, period, gid, cid, pair_type_id) "
                                                    "values (9201, 1, %d, 9501, 9901, 9001) returning sheid"),
                                     {Period}));
    }
};

// Builds one expected statement of the layout. The text is compared exactly, which is why the
// value lists of the cases keep the space between the group and the room.
QString gridInsert9(const char *Values)
{
    return QStringLiteral("insert into tmp_schedule(lesson_date,day_of_week,lesson_pair,lesson_group,lesson_room,lesson_teacher,"
                          "lesson_course,lesson_type,lesson_theme,lesson_num) values (")
           + QString::fromUtf8(Values) + QStringLiteral("); ");
}

TEST_F(ImportLayout9, EveryLessonOfAGroupInTermBecomesOneInsert)
{
    const QString path = file(QStringLiteral("months.xlsx"));
    writeMonthBlockGrid(path);
    m_form->FFiles = {path};
    ASSERT_TRUE(m_form->ParseLayout9(nullptr));
    // One cell of the first pair serves three groups and so gives three inserts that differ in the
    // group alone. Group 103 has its insert for 7 September but none for the 9th, the day after
    // its term ends. Names that are not found, such as the room 'Ауд.', are still staged as text.
    EXPECT_EQ(m_form->FScript,
              (QStringList{gridInsert9("'2026-09-07',1,'1','101', '101','Иванов И.И.','Огневая подготовка','Л','Т1','3'"),
                           gridInsert9("'2026-09-07',1,'1','102', '101','Иванов И.И.','Огневая подготовка','Л','Т1','3'"),
                           gridInsert9("'2026-09-07',1,'1','103', '101','Иванов И.И.','Огневая подготовка','Л','Т1','3'"),
                           gridInsert9("'2026-09-07',1,'2','101', '205','','','СР','',''"),
                           gridInsert9("'2026-09-07',1,'2','102', 'Ауд.','Петров П.П. 102','Огневая подготовка','ПЗ','Т2','1'"),
                           gridInsert9("'2026-09-09',0,'1','101', '101','Иванов И.И.','Огневая подготовка','Л','Т3','2'")}));
    // The messages come in a fixed order: teachers, rooms, then the groups and dates that were
    // left out. None of them makes the parser return false.
    EXPECT_EQ(m_form->LogLines(), (QStringList{QStringLiteral("Не найдены преподаватели: Петров П.П. 102"),
                                               QStringLiteral("Не найдены аудитории: Ауд."),
                                               QStringLiteral("Не найдена группа или дата занятий не входят в учебный период: 09.09.2026 "
                                                              "(гр. 103)")}));
    // The themes are stored while the file is read (those of a course of
    // the group's demand).
    EXPECT_EQ(column(QStringLiteral("select title_index from organizations where cid = 9901 order by title_index")),
              (QStringList{QStringLiteral("Т1"), QStringLiteral("Т3")}));
}

TEST_F(ImportLayout9, TheCellIsReadByItsWords)
{
    const struct
    {
        const char *Text;
        bool Lesson;
        const char *Fields; // discipline|theme|type|number|teacher|room
    } cases[] = {
        {"1 Огневая подготовка Т1 Л-3 Иванов И.И. 101", true, "Огневая подготовка|Т1|Л|3|Иванов И.И.|101"},
        {"1 Огневая подготовка Т1 Л-3 Иванов И.И. Ауд. 101", true, "Огневая подготовка|Т1|Л|3|Иванов И.И. 101|Ауд."},
        {"1 Огневая подготовка Т1 4 Иванов", true, "Огневая подготовка|Т1||4|Иванов|305"},
        {"Самоподготовка\r\nкафедра", false, "|||||305"},
        {"Самоподготовка\rкафедра", true, "||Самоподготовка|||305"},
        {"Обед", false, "|||||305"},
    };
    for (const auto &c : cases) {
        // The text outputs start as "x", so a field that the parser leaves untouched shows up in
        // the comparison. The room starts as 305 because it is an input as well: a cell without a
        // room of its own keeps it.
        QString discipline = QStringLiteral("x"), theme = discipline, type = discipline, number = discipline, teacher = discipline,
                room = QStringLiteral("305");
        // The last word is taken as the room if it is one: "101" is, while "Ауд. 101" gives the
        // room "Ауд." and leaves 101 with the teacher. "Л-3" splits into type and number, and a
        // bare "4" is a number without a type. The line break matters too: the same two words are
        // no lesson with "\r\n" but a lesson of type Самоподготовка with a lone "\r".
        EXPECT_EQ(TScheduleImportForm::ParseLayout9Cell(QString::fromUtf8(c.Text), discipline, theme, type, number, teacher, room), c.Lesson)
            << c.Text;
        // Compared for a false result too: a cell that is no lesson still clears the fields and
        // leaves the room as it was.
        EXPECT_EQ(QStringList({discipline, theme, type, number, teacher, room}).join(u'|'), QString::fromUtf8(c.Fields)) << c.Text;
    }
}

TEST_F(ImportLayout9, TheTermCheckTakesTheDateAsItsFirstArgument)
{
    // The last day of the term counts as inside it.
    EXPECT_TRUE(m_form->CheckGroupTermDate(QDate(2026, 9, 8), QStringLiteral("103")));
    EXPECT_FALSE(m_form->CheckGroupTermDate(QDate(2026, 9, 9), QStringLiteral("103")));
    // An unknown group is refused just like a date outside the term, and ends up in the same
    // message.
    EXPECT_FALSE(m_form->CheckGroupTermDate(QDate(2026, 9, 9), QStringLiteral("999")));
    EXPECT_TRUE(m_form->CheckGroupTermDate(QDate(2026, 9, 9), QStringLiteral("101")));
    // Failed checks gather in one text, with the introduction written once and the entries joined
    // by commas. The two checks that passed leave no trace in it.
    EXPECT_EQ(m_form->FGroupTermErrors,
              QStringLiteral("Не найдена группа или дата занятий не входят в учебный период: 09.09.2026 (гр. 103), 09.09.2026 (гр. 999)"));
    // Reporting returns false when there was something to report.
    EXPECT_FALSE(m_form->ReportGroupTermErrors());
    EXPECT_EQ(m_form->LogLines(), QStringList{m_form->FGroupTermErrors});
}

TEST_F(ImportLayout9, TheLessonsOfGroupsInTheTermAreWritten)
{
    const QString path = file(QStringLiteral("months.xlsx"));
    writeMonthBlockGrid(path);
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // Six staged rows give five lessons. The teacher and the room that were not found are stored
    // as empty, and the lesson is written all the same. The self-study cell has no discipline and
    // gets course 0.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("101|Вариант 1|0|9401|9901|9001|101|{9951}|Т3|2|9991|Л Огневая подготовка"),
                                      QStringLiteral("101|Вариант 1|1|9401|9901|9001|101|{9951}|Т1|3|9991|Л Огневая подготовка"),
                                      QStringLiteral("101|Вариант 1|1|9402|0|9003|205|-|-|-|-|СР"),
                                      QStringLiteral("102|Вариант 1|1|9401|9901|9001|101|{9951}|Т1|3|9991|Л Огневая подготовка"),
                                      QStringLiteral("102|Вариант 1|1|9402|9901|9002|-|-|Т2|1|9991|ПЗ Огневая подготовка")}));
    // The lesson of group 103 on 7 September was staged, as the script case shows, since the
    // group's own term covers that day. It is not written because that term is not the chosen one.
    EXPECT_TRUE(column(QStringLiteral("select sheid::text from qdm_schedule where gid = 9503")).isEmpty());
}

TEST_F(ImportLayout9, TheAnswerDecidesAboutTheLessonsAtTheFilesPlaces)
{
    const struct
    {
        const char *Button;
        bool Kept;
        // The file holds three lessons of group 101 and two of them meet existing ones, so Да
        // gives 3 (two replaced, one new), Нет gives 3 (two kept, one new) and Отмена leaves the 2
        // that were there.
        int Lessons; // of the group afterwards
        const char *Last;
    } cases[] = {{"Да", false, 3, "Импорт завершен."}, {"Нет", true, 3, "Импорт завершен."}, {"Отмена", true, 2, "Импорт прерван."}};
    const QString path = file(QStringLiteral("months.xlsx"));
    writeMonthBlockGrid(path);
    for (const auto &c : cases) {
        // Each answer needs the same starting state, because the round before it may have replaced
        // or added lessons.
        seedModuleData(dm());
        dm().ExecuteSQL(QStringLiteral("delete from qdm_homework where gid = 9501"));
        // Both lessons stand at places of the file. One stays bare, the other gets homework and a
        // sheet, so that the question has to tell them apart.
        const int bare = addLesson(9401), worked = addLesson(9402);
        // The placeholder %0:d takes its argument by index, so that the single id serves both
        // statements.
        dm().ExecuteSQL(xp::format(QStringLiteral("insert into qdm_homework (gid, sheid, week_id, text) values (9501, %0:d, 9301, 'Задание'); "
                                                  "insert into journalcertification (f_qdm_schedule, f_qdm_weeks, gid) values (%0:d, 9301, "
                                                  "9501)"),
                                   {worked}));
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        QString question;
        // The answer has to be arranged before the import starts, since the question comes up in
        // the middle of importFile.
        answerWith(driver, QString::fromUtf8(c.Button), &question);
        importFile(path);
        EXPECT_EQ(lastOf(m_form->LogLines()), QString::fromUtf8(c.Last)) << c.Button;
        // Both places are listed, the bare lesson too, and the brackets name what hangs on it. The
        // file's lesson of 9 September meets nothing and is not mentioned.
        EXPECT_EQ(question, QStringLiteral("В существующем расписании имеются импортируемые занятия. Произвести очистку в расписании?\n"
                                           "Дата занятия: 07.09.2026 Номер занятия: 1 пара Группа: 101 Дисциплина: Огневая подготовка "
                                           "[имеется занятие в расписании]\n"
                                           "Дата занятия: 07.09.2026 Номер занятия: 2 пара Группа: 101 Дисциплина: Огневая подготовка "
                                           "[имеется занятие в расписании,экз./зач. ведомость,выдано задание]\n"))
            << c.Button;
        // 1 or 0, used as a factor: the two lessons count 2 or 0, the homework and the sheet 1 or
        // 0.
        const int kept = c.Kept ? 1 : 0;
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid in (%d, %d)"), {bare, worked})), 2 * kept)
            << c.Button;
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_homework where sheid = %d"), {worked})), kept) << c.Button;
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from journalcertification where f_qdm_schedule = %d"), {worked})), kept)
            << c.Button;
        // Да replaces both, Нет keeps them and adds the file's third lesson,
        // Отмена writes nothing.
        EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from qdm_schedule where gid = 9501")), c.Lessons) << c.Button;
    }
}

} // namespace
