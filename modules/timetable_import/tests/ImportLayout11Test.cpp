// Layout 11, the week-column sheets of one group, through the window and
// the real data service.
#include "fixtures/ImportWeeklyTest.h"
#include "fixtures/ImportWeeklyWorkbooks.h"

#include "ModuleSql.h"
#include "xpDataModuleUnit.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// Checks how week-column sheets turn into statements and then into stored lessons, and how the
// cells' parts are resolved on the way. ParseLayout11 fills FScript with the room and teacher
// texts next to arrays of their keys; the helpers that build those arrays and split the lesson
// text are also called on their own. Import tests run the whole path through importFile and read
// the result with lessons(). m_lookups, shared with the fixture, counts teacher lookups and has to
// be reset before the calls being measured.
class ImportLayout11 : public ImportWeeklyTest
{
protected:
    void SetUp() override
    {
        ImportWeeklyTest::SetUp();
        // The kinds belong to a process (a kind without one is not found);
        // a stored theme «2» of the course.
        dm().ExecuteSQL(QStringLiteral(
            "insert into processes (pid, name, shortname) select 9931, 'Обучение импорта', 'ОИ' where not exists (select 1 from processes "
            "where pid = 9931); update eventtools set processtypeid = 9931 where typeid in (9001, 9002); insert into organizations (cid, "
            "level, prev_ref, module, \"position\", __s_year_id, title, title_index) values (9901, 0, -1, 0, 0, 9001, 'Тема два', '2')"));
        // The rows above are written before the window opens, so whatever the form loads on
        // opening already includes them.
        openCounted(11, kGroup);
    }
};

// The line break and the blanks around it belong to the compared text. Values also carries its own
// spacing and the array expressions, which stand unquoted because they are SQL and not strings.
QString sheetInsert(const char *Values)
{
    return QStringLiteral("insert into tmp_schedule(gid,lesson_date,day_of_week,room,lesson_room,teacher,teacher_mid,lesson_course,"
                          "lesson_pair,pair_type,lesson_tema,lesson_num) \r\n values (")
           + QString::fromUtf8(Values) + QStringLiteral(");");
}

TEST_F(ImportLayout11, EverySheetInEveryFormatIsRead)
{
    // A lesson text such as «Л-2.3» ends up as type Л, theme 2 and number 3. An unknown teacher
    // stays in the text column but adds no key to the array, and a room list without any key
    // becomes null.
    const QStringList script{
        sheetInsert("9501,'2026-09-07',1, 'Корпус 1/101, 102',array[9801,9802]::integer[],'Иванов И.И., Неизвестный Н.Н.',"
                    "array[9951]::integer[], 'ОВП','1', 'Л', '2', 3"),
        sheetInsert("9501,'2026-09-08',2, 'Полигон',null,'',null, '','2', 'Войсковая (стажировка)', '', 0"),
        sheetInsert("9501,'2026-09-14',1, '101',array[9801]::integer[],'Петров П.П.',array[9952]::integer[], 'ОВП','1', 'ПЗ', '', 0"),
        sheetInsert("9501,'2026-09-16',3, '205',array[9806]::integer[],'Неизвестный Н.Н.',null, 'ТП','3', 'Л', '1', 0")};
    // The unknown name is asked again, and reported, on the second sheet.
    const QStringList log{QStringLiteral("Не найдены типы занятий: Войсковая (стажировка)"),
                          QStringLiteral("Не найдены следующие преподаватели: "), QStringLiteral("Неизвестный Н.Н."),
                          QStringLiteral("Не найдены дисциплины: ТП"), QStringLiteral("Не найдены следующие преподаватели: "),
                          QStringLiteral("Неизвестный Н.Н.")};
    for (const char *name : {"weeks.xlsx", "weeks.xls", "weeks.ods"}) {
        const QString path = file(QString::fromLatin1(name));
        writeWeekColumnSheets(path);
        m_form->FFiles = {path};
        // One form reads all three formats, so the script, the log and the counter are emptied
        // first; otherwise results of the previous format could mix into the comparison.
        m_form->FScript.clear();
        m_form->Memo1->clear();
        m_lookups = 0;
        ASSERT_TRUE(m_form->ParseLayout11(nullptr)) << name;
        EXPECT_EQ(m_form->FScript, script) << name;
        EXPECT_EQ(m_form->LogLines(), log) << name;
        // Three names are looked up, the unknown one once per sheet, which makes four. The count
        // is the same for each format, so a new parse does not reuse the answers of the one
        // before.
        EXPECT_EQ(m_lookups, 4) << name;
    }
}

TEST_F(ImportLayout11, TypeThemeAndNumberAreSplit)
{
    const struct
    {
        const char *Text;
        const char *Type;
        const char *Theme;
        int Number;
    } cases[] = {{"Л-2.3", "Л", "2", 3}, {"ПЗ", "ПЗ", "", 0}, {"ГЗ-4", "ГЗ", "4", 0}, {"С-5.x", "С", "5", 0}};
    for (const auto &c : cases) {
        QString type, theme;
        // Starting from -1 shows that the number is really set to 0 when the text has none, as in
        // «ПЗ», or has one that cannot be read, as in «С-5.x».
        int number = -1;
        TScheduleImportForm::SplitTypeThemeNumber(QString::fromUtf8(c.Text), type, theme, number);
        EXPECT_EQ(type, QString::fromUtf8(c.Type)) << c.Text;
        EXPECT_EQ(theme, QString::fromUtf8(c.Theme)) << c.Text;
        EXPECT_EQ(number, c.Number) << c.Text;
    }
    // A room is found with its building in front of the slash as well as by its bare number: both
    // spellings of 101 give 9801.
    EXPECT_EQ(m_form->Layout11RoomIds(QStringLiteral("Корпус 1/101, 102")), QStringLiteral("array[9801,9802]::integer[]"));
    EXPECT_EQ(m_form->Layout11RoomIds(QStringLiteral("101")), QStringLiteral("array[9801]::integer[]"));
    // An inactive room and an unknown one give no key.
    EXPECT_EQ(m_form->Layout11RoomIds(QStringLiteral("104, 999")), QStringLiteral("null"));
    EXPECT_EQ(m_form->Layout11TeacherIds(QString(), QStringLiteral("ОВП")), QStringLiteral("null"));
}

TEST_F(ImportLayout11, ASheetWithoutItsMondayStopsTheReading)
{
    const QString path = file(QStringLiteral("weeks.xlsx"));
    // The flag makes the workbook lack a Monday date, without which the lesson dates cannot be
    // worked out.
    writeWeekColumnSheets(path, true);
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Не определена дата"));
    // The closing message must not appear anywhere in the log, not only at its end.
    EXPECT_FALSE(m_form->LogLines().contains(QStringLiteral("Импорт завершен.")));
    EXPECT_TRUE(lessons().isEmpty());
}

TEST_F(ImportLayout11, EveryLessonOfAKnownKindIsWritten)
{
    const QString path = file(QStringLiteral("weeks.xlsx"));
    writeWeekColumnSheets(path);
    // Four statements are read but three lessons are stored. The date decides the variant: 07.09
    // falls into «Вариант 1», while 14.09 and 16.09 fall into «Вариант 2». The unknown teacher is
    // left out, so the first lesson keeps only {9951}.
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // The internship's kind is unknown and dropped; the course outside the
    // group's demand is written as 0 with its text as the title.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("101|Вариант 1|1|9401|9901|9001|101,102|{9951}|2|3|9991|Огневая подготовка"),
                                      QStringLiteral("101|Вариант 2|1|9401|9901|9002|101|{9952}|-|-|9991|Огневая подготовка"),
                                      QStringLiteral("101|Вариант 2|3|9403|0|9001|205|-|-|-|-|ТП")}));
}

TEST_F(ImportLayout11, TeachersAreFoundByNameOrByPersonalCode)
{
    const struct
    {
        const char *Text;
        const char *Keys;
    } cases[] = {{"Иванов И.И.", "array[9951]::integer[]"},
                 {"ПТ", "array[9952]::integer[]"},
                 {"пт", "array[9952]::integer[]"},
                 {"ИВ, СС2", "array[9951,9954]::integer[]"},
                 {"Петров П.П., ХХ", "array[9952]::integer[]"},
                 {"ХХ", "null"}};
    // Codes match in either case and may share a list with names. Entries that match nobody are
    // skipped, so «Петров П.П., ХХ» still gives 9952, and null remains only when no entry matches.
    for (const auto &c : cases)
        EXPECT_EQ(m_form->Layout11TeacherIds(QString::fromUtf8(c.Text), QStringLiteral("ОВП")), QString::fromUtf8(c.Keys)) << c.Text;
}

TEST_F(ImportLayout11, NamesakesOfAnotherDisciplineAreLookedUpAgain)
{
    // Two teachers «Сидоров С.С.»: 9954 teaches the group's discipline ОВП,
    // so he comes first for it; without a discipline the first by key does.
    dm().ExecuteSQL(QStringLiteral("insert into teachers (mid, cid) values (9954, 9901)"));
    m_lookups = 0;
    EXPECT_EQ(m_form->Layout11TeacherIds(QStringLiteral("Сидоров С.С."), QStringLiteral("ОВП")), QStringLiteral("array[9954]::integer[]"));
    EXPECT_EQ(m_form->Layout11TeacherIds(QStringLiteral("Сидоров С.С."), QString()), QStringLiteral("array[9953]::integer[]"));
    // This repeats the first call and must be answered from memory, hence two lookups for three
    // calls. The remembered answer depends on name and discipline together; by name alone the
    // second call would have returned 9954.
    EXPECT_EQ(m_form->Layout11TeacherIds(QStringLiteral("Сидоров С.С."), QStringLiteral("ОВП")), QStringLiteral("array[9954]::integer[]"));
    EXPECT_EQ(m_lookups, 2);
}

TEST_F(ImportLayout11, ATeacherWrittenByPersonalCodeIsWrittenWithTheLesson)
{
    const QString path = file(QStringLiteral("codes.xlsx"));
    // The teacher of the first lesson by his personal code instead of his name.
    writeWeekColumnSheets(path, false, QStringLiteral("ИВ, Неизвестный Н.Н."));
    importFile(path);
    ASSERT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // value(0) yields an empty string for an empty list, so a lost lesson fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(lessons().value(0), QStringLiteral("101|Вариант 1|1|9401|9901|9001|101,102|{9951}|2|3|9991|Огневая подготовка"));
}

} // namespace
