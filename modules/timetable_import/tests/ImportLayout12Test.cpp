// Layout 12, the lesson list found by its header, through the window and
// the real data service.
#include "fixtures/ImportWeeklyTest.h"
#include "fixtures/ImportWeeklyWorkbooks.h"

#include "Exception.h"
#include "ImportFixtures.h"
#include "ModalDriver.h"
#include "ModuleSql.h"
#include "Workbook.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// Imports a list whose table is located by its header words, and checks each stage: parsing into
// raw rows, merging and resolving them, and asking before existing lessons are replaced.
// ParseLayout12 writes one statement per list row into FScript and logs unknown names without
// dropping their rows; importFile carries on to the database, where rows are joined, replaced or
// rejected with a log line. The dialogs met on the way are checked through m_dialogs or, where the
// answers matter, through a ModalDriver that must be primed before the import starts.
class ImportLayout12 : public ImportWeeklyTest
{
protected:
    void SetUp() override
    {
        ImportWeeklyTest::SetUp();
        // The group's demand holds both courses.
        dm().ExecuteSQL(QStringLiteral("insert into q_demand_disciplines (q_discipline_id, q_demand_id, cid) select 9782, 9711, 9902 where "
                                       "not exists (select 1 from q_demand_disciplines where q_discipline_id = 9782)"));
        // No group is chosen, because in this layout each row names its own.
        openCounted(12, 0);
    }
    // Stores a lesson that exists before the import and returns its key. Period is the key of a
    // period, such as 9401, not its ordinal number; variant, group, course and kind are fixed so
    // that the lesson can collide with rows of the list.
    int addLesson(int Weekday, int Period)
    {
        return xp::sqlInt(xp::format(QStringLiteral("insert into qdm_schedule (sh_var_id, day_of_week, period, gid, cid, pair_type_id) "
                                                    "values (9201, %d, %d, 9501, 9901, 9001) returning sheid"),
                                     {Weekday, Period}));
    }
};

// The blank after the semicolon is part of the compared text. The number arrives as nullif(n,0),
// so a row without one stores null and not 0.
QString rawInsert(const char *Values)
{
    return QStringLiteral("insert into tmp_schedule_raw(row_no,lesson_date,lesson_pair,lesson_group,lesson_alias,lesson_course,lesson_type,"
                          "lesson_theme,lesson_num,lesson_room,lesson_teacher) values (")
           + QString::fromUtf8(Values) + QStringLiteral("); ");
}

TEST_F(ImportLayout12, TheTableIsFoundOnItsSheetInEveryFormat)
{
    // Rows are kept as read, even those the import later rejects: 5 has an unknown group, 6 a date
    // outside the period, 7 an unknown room and teacher, 8 a week without a variant. Rows 1 and 2
    // differ only in room and teacher, and rows 3 and 4 claim the same date, pair and group.
    const QStringList script{
        QStringLiteral("-- Лист Расписание"),
        rawInsert("1,'2026-09-07','1','101','ОВП','Огневая подготовка','Л','Т1',nullif(3,0),'101','Иванов И.И.'"),
        rawInsert("2,'2026-09-07','1','101','ОВП','Огневая подготовка','Л','Т1',nullif(3,0),'102','Петров П.П.'"),
        rawInsert("3,'2026-09-08','2','101','ОВП','Огневая подготовка','ПЗ','Т2',nullif(1,0),'101','Иванов И.И.'"),
        rawInsert("4,'2026-09-08','2','101','ТП','Тактика','Л',null,nullif(0,0),'101','Петров П.П.'"),
        rawInsert("5,'2026-09-08','1','999','ОВП','Огневая подготовка','Л','Т1',nullif(3,0),'101','Иванов И.И.'"),
        rawInsert("6,'2027-03-01','1','101','ОВП','Огневая подготовка','Л','Т1',nullif(3,0),'101','Иванов И.И.'"),
        rawInsert("7,'2026-09-09','3','101','ОВП','Огневая подготовка','Л',null,nullif(0,0),'999','Неизвестный Н.Н.'"),
        rawInsert("8,'2026-09-21','1','101','ОВП','Огневая подготовка','Л','Т1',nullif(3,0),'101','Иванов И.И.'")};
    for (const char *name : {"list.xls", "list.xlsx", "list.ods"}) {
        const QString path = file(QString::fromLatin1(name));
        writeHeaderFoundList(path);
        m_form->FFiles = {path};
        m_form->FScript.clear();
        m_form->Memo1->clear();
        ASSERT_TRUE(m_form->ParseLayout12(nullptr)) << name;
        EXPECT_EQ(m_form->FScript, script) << name;
        EXPECT_EQ(m_form->LogLines(), (QStringList{QStringLiteral("Не найдены учебные группы: 999"),
                                                   QStringLiteral("Не найдены преподаватели: Неизвестный Н.Н."),
                                                   QStringLiteral("Не найдены аудитории: 999")}))
            << name;
    }
}

TEST_F(ImportLayout12, AFileWithoutTableOrRowsIsRefused)
{
    // The first workbook has header words, but one of them stands 31 rows below the others, so
    // they form no header. The second has the header and no lesson rows.
    const QString headerless = file(QStringLiteral("notes.xlsx")), empty = file(QStringLiteral("empty.xlsx"));
    writeSheet(headerless, [](xp::Worksheet &S) {
        S.setValue(0, 0, QStringLiteral("Дата"));
        S.setValue(0, 1, QStringLiteral("Группа"));
        S.setValue(31, 2, QStringLiteral("Пара"));
    });
    writeHeaderFoundList(empty, QString(), false);
    const struct
    {
        QString Path;
        const char *Box;
    } cases[] = {{headerless, "Не удалось определить расположение таблицы с расписанием."},
                 {empty, "В файле не найдено ни одной строки расписания."}};
    for (const auto &c : cases) {
        m_form->FFiles = {c.Path};
        m_form->FScript.clear();
        // A refused file gives false and a message box, while an unreadable date further down
        // throws; callers meet both ways of failing.
        EXPECT_FALSE(m_form->ParseLayout12(nullptr)) << c.Box;
        ASSERT_FALSE(m_dialogs.calls().isEmpty());
        EXPECT_EQ(lastOf(m_dialogs.calls()).texts.value(0), QString::fromUtf8(c.Box));
    }
    // A day the month lacks ends the reading.
    const QString late = file(QStringLiteral("late.xlsx"));
    writeHeaderFoundList(late, QStringLiteral("ср, 31.09.2026"));
    m_form->FFiles = {late};
    EXPECT_THROW(m_form->ParseLayout12(nullptr), EConvertError);
}

TEST_F(ImportLayout12, HeaderWordsAndThemesAreMatched)
{
    int column = -1;
    TScheduleImportForm::MatchHeaderColumn(QStringLiteral("номер занятия"), QStringLiteral("вид занятия"), 4, column);
    EXPECT_EQ(column, -1);
    // Extra words after the sought title do not prevent a match.
    TScheduleImportForm::MatchHeaderColumn(QStringLiteral("вид занятия (лк, пз)"), QStringLiteral("вид занятия"), 5, column);
    EXPECT_EQ(column, 5);
    TScheduleImportForm::MatchHeaderColumn(QStringLiteral("вид занятия"), QStringLiteral("вид занятия"), 6, column);
    // The first matching column wins: a later one, even with the exact title, does not move it
    // from 5 to 6. The value -1 stands for not found yet.
    EXPECT_EQ(column, 5);
    const struct
    {
        const char *Text;
        const char *Theme;
        int Number;
    } cases[] = {{" Т1 / 3 ", "Т1", 3}, {"Т2-1", "Т2", 1}, {"Т3/x", "Т3", 0}, {"Тема", "Тема", 0}, {"1-2/4", "1-2", 4}};
    // The number follows the slash or, where there is no slash, the dash. In «1-2/4» the dash
    // therefore stays in the theme, giving «1-2» and 4. Text without a readable number gives 0.
    for (const auto &c : cases) {
        QString theme;
        int number = -1;
        TScheduleImportForm::SplitThemeNumber(QString::fromUtf8(c.Text), theme, number);
        EXPECT_EQ(theme, QString::fromUtf8(c.Theme)) << c.Text;
        EXPECT_EQ(number, c.Number) << c.Text;
    }
    EXPECT_EQ(TScheduleImportForm::QuotedOrNull(QStringLiteral("  ")), QStringLiteral("null"));
    // The expected value comes from the same quoting function, so what is checked is that outer
    // blanks go and the apostrophe passes through that function.
    EXPECT_EQ(TScheduleImportForm::QuotedOrNull(QStringLiteral(" О'Нил ")), SqlStringLiteral(QStringLiteral("О'Нил")));
}

TEST_F(ImportLayout12, RowsAreMergedResolvedAndTheRestRecorded)
{
    const QString path = file(QStringLiteral("list.xlsx"));
    writeHeaderFoundList(path);
    // Eight rows become three lessons. Rows 1 and 2 merge into one with rooms 101,102 and teachers
    // {9951,9952}; row 4 replaces row 3; row 7 is stored without the room and teacher that were
    // not found. Rows 5, 6 and 8 leave only log lines.
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("101|Вариант 1|1|9401|9901|9001|101,102|{9951,9952}|Т1|3|9991|Огневая подготовка"),
                                      QStringLiteral("101|Вариант 1|2|9402|9902|9001|101|{9952}|-|-|-|Тактика"),
                                      QStringLiteral("101|Вариант 1|3|9403|9901|9001|-|-|-|-|9991|Огневая подготовка")}));
    // The message names the course of the row that gave way, not of the one that took its place.
    // The other five lines must follow it in exactly this order.
    const QString replaced = QStringLiteral("Занятие 08.09.2026 пара 2 группа 101 (Огневая подготовка) заменено более поздней строкой файла");
    EXPECT_EQ(logFrom(replaced, 6),
              (QStringList{replaced, QStringLiteral("Не найдена учебная группа 999"),
                           QStringLiteral("Дата занятия не входит в учебный период: 01.03.2027"), QStringLiteral("Не найдена аудитория 999"),
                           QStringLiteral("Не найден преподаватель Неизвестный Н.Н."),
                           QStringLiteral("Не найден вариант расписания: неделя 3 неделя, группа 101")}));
    // The course had no theme «Т1», so the import adds it and marks it by its description.
    EXPECT_EQ(xp::sqlText(QStringLiteral("select description from organizations where cid = 9901 and title_index = 'Т1'")),
              QStringLiteral("Создано импортом"));
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from qdm_schedule where gid = 9501 and hours = 2")), 3);
}

TEST_F(ImportLayout12, SheetsAreAskedAboutBeforeTheProtectedLessons)
{
    // With «Да» twice, the lesson with a sheet stays and the imports of 08.09 and 09.09 join it:
    // three. With «Нет», the homework lesson stays in place of the import of 08.09: three again,
    // so HomeworkKept tells the cases apart. With «Отмена» just the two earlier lessons remain.
    const struct
    {
        const char *Sheets;
        const char *Protected; // null: not asked
        bool HomeworkKept;
        int Lessons;
        const char *Last;
    } cases[] = {
        {"Да", "Да", false, 3, "Импорт завершен."},
        {"Да", "Нет", true, 3, "Импорт завершен."},
        {"Отмена", nullptr, true, 2, "Импорт прерван."},
    };
    const QString path = file(QStringLiteral("list.xlsx"));
    writeHeaderFoundList(path);
    for (const auto &c : cases) {
        // Each pass needs fresh data, or lessons of the previous pass would spoil the counts. The
        // group's homework is cleared too, so that the second question lists only the lesson
        // prepared below.
        seedModuleData(dm());
        dm().ExecuteSQL(QStringLiteral("delete from qdm_homework where gid = 9501"));
        // These take the places of the list's lessons on 07.09, pair 1, and 08.09, pair 2, so both
        // collide with the import.
        const int sheet = addLesson(1, 9401), homework = addLesson(2, 9402);
        dm().ExecuteSQL(xp::format(QStringLiteral("insert into journalcertification (f_qdm_schedule, f_qdm_weeks, gid) values (%d, 9301, 9501); "
                                                  "insert into qdm_homework (gid, sheid, week_id, text) values (9501, %d, 9301, 'Задание')"),
                                   {sheet, homework}));
        // Modal dialogs hold up importFile until they are answered, so the answers are registered
        // beforehand, in the order in which the questions come.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        QString first, second;
        answerWith(driver, QString::fromUtf8(c.Sheets), &first);
        // Cancelling the first question ends the import, so no answer is prepared for a second
        // one.
        if (c.Protected)
            answerWith(driver, QString::fromUtf8(c.Protected), &second);
        importFile(path);
        EXPECT_EQ(lastOf(m_form->LogLines()), QString::fromUtf8(c.Last)) << c.Sheets;
        EXPECT_EQ(first, QStringLiteral("Следующие занятия имеют сформированные ведомости и не могут быть перезаписаны:\n"
                                        "Дата: 07.09.2026  Группа: 101  Дисциплина: Огневая подготовка\n\n"
                                        "Пропустить такие занятия (не импортировать их)?"))
            << c.Sheets;
        if (c.Protected)
            EXPECT_EQ(second, QStringLiteral("В существующем расписании имеются занятия с оценками, заданиями или планом проведения занятия.\n"
                                             "Произвести очистку в расписании?\n"
                                             "Дата: 08.09.2026  Группа: 101  Дисциплина: Огневая подготовка\n"))
                << c.Sheets;
        // The lesson with its sheet stays whatever the answers.
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {sheet})), 1) << c.Sheets;
        // The homework and its lesson are checked separately, since clearing must remove both and
        // refusing must keep both.
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_homework where sheid = %d"), {homework})),
                  c.HomeworkKept ? 1 : 0)
            << c.Sheets;
        EXPECT_EQ(xp::sqlInt(xp::format(QStringLiteral("select count(*) from qdm_schedule where sheid = %d"), {homework})),
                  c.HomeworkKept ? 1 : 0)
            << c.Sheets;
        EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from qdm_schedule where gid = 9501")), c.Lessons) << c.Sheets;
    }
}

} // namespace
