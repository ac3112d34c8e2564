// Layout 10, the lesson-column sheet of one group, through the window and
// the real data service.
#include "fixtures/ImportWeeklyTest.h"
#include "fixtures/ImportWeeklyWorkbooks.h"

#include "Exception.h"
#include "ModuleSql.h"
#include "xpDataModuleUnit.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// Runs a lesson-column workbook through the import form and compares the SQL script, the log and
// the stored lessons with literal expectations. Parsing tests put a path into FFiles and call
// ParseLayout10, which leaves its statements in FScript; the import tests go through importFile or
// the button handlers and read the outcome back with lessons(). The base set-up has to run before
// the groups are placed and the form is opened on layout 10, since the tests work on that one
// m_form.
class ImportLayout10 : public ImportWeeklyTest
{
protected:
    void SetUp() override
    {
        ImportWeeklyTest::SetUp();
        placeGroupsInStudyYear(dm());
        openCounted(10, kGroup);
    }
};

// The script is compared as text, so column order and spacing here must equal what the parser
// emits. Values is pasted unescaped and brings its own quotes.
QString columnInsert(const char *Values)
{
    return QStringLiteral("insert into tmp_schedule (gid,lesson_date,day_of_week,lesson_room,lesson_teacher, "
                          "lesson_course,lesson_type,lesson_theme,lesson_num,begPer,endPer) values (")
           + QString::fromUtf8(Values) + QStringLiteral(");");
}

TEST_F(ImportLayout10, BothBlocksAreRead)
{
    const QString path = file(QStringLiteral("columns.xlsx"));
    writeLessonColumns(path);
    m_form->FFiles = {path};
    // Times come out as minutes since midnight: 540,630 is 9:00 to 10:30. Names that match
    // nothing, such as ТП, are logged but keep their row in the script.
    ASSERT_TRUE(m_form->ParseLayout10(nullptr));
    // "Время" in row 0 is no label; the second block's last column lacks
    // its teacher cell and is left out.
    EXPECT_EQ(m_form->FScript,
              (QStringList{columnInsert("9501,'2026-09-07',1,'101','Иванов И. И.','ОВП','Л','Т1','2',540,630"),
                           columnInsert("9501,'2026-09-07',1,'102','Петров П. П.','ОВП','Войсковая стажировка,','Т2','1',640,730"),
                           columnInsert("9501,'2026-09-08',2,'','Петров П. П.','ТП','ПЗ','Т1','1',740,830")}));
    EXPECT_EQ(m_form->LogLines(), (QStringList{QStringLiteral("Не найдены дисциплины: ТП"),
                                               QStringLiteral("Не найдены типы занятий: Войсковая стажировка,")}));
}

TEST_F(ImportLayout10, TimesAreReadWithoutTheLocale)
{
    const struct
    {
        const char *Text;
        int Minutes;
    } cases[] = {{"9.00", 540}, {"10:30", 630}, {" 12.20 ", 740}, {"8.05", 485}};
    // Dot and colon both separate, and outer blanks are ignored: " 12.20 " gives 12 * 60 + 20 =
    // 740.
    for (const auto &c : cases)
        EXPECT_EQ(TScheduleImportForm::MinutesOfTime(QString::fromUtf8(c.Text)), c.Minutes) << c.Text;
    // Hour 25 and minute 75 are refused like unreadable text, instead of rolling over into a later
    // time.
    for (const char *bad : {"", "9ч00", "25.00", "9:75"})
        EXPECT_THROW(TScheduleImportForm::MinutesOfTime(QString::fromUtf8(bad)), EConvertError) << bad;
}

TEST_F(ImportLayout10, ATimeWithoutDashStopsTheReading)
{
    const QString path = file(QStringLiteral("columns.xlsx"));
    writeLessonColumns(path, QStringLiteral("9.00"));
    m_form->FFiles = {path};
    EXPECT_THROW(m_form->ParseLayout10(nullptr), EConvertError);
    EXPECT_TRUE(m_form->FScript.isEmpty());
}

TEST_F(ImportLayout10, TheLessonsAreWrittenByTimeAndShortName)
{
    const QString path = file(QStringLiteral("columns.xlsx"));
    writeLessonColumns(path);
    importFile(path);
    // The times pick the period: the lesson from 540 lands in 9401, the one from 640 in 9402 and
    // the one from 740 in 9403.
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // The course found by alias when the group's demand lacks it; a kind
    // unknown is written as 0.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("101|Вариант 1|1|9401|9901|9001|101|{9951}|Т1|2|9991|Л Огневая подготовка"),
                                      QStringLiteral("101|Вариант 1|1|9402|9901|0|102|{9952}|Т2|1|9991|Огневая подготовка"),
                                      QStringLiteral("101|Вариант 1|2|9403|9902|9002|-|{9952}|Т1|1|-|ПЗ Тактика")}));
}

TEST_F(ImportLayout10, TheImportNeedsAGroup)
{
    const QString path = file(QStringLiteral("columns.xlsx"));
    writeLessonColumns(path);
    m_answers << path;
    m_form->btnFileClick();
    // The handler is called directly below, which a disabled button would not prevent, so the
    // button's state is checked first.
    ASSERT_TRUE(m_form->btnImport->isEnabled());
    ASSERT_TRUE(SelectComboByKey(m_form->ClassNameEdit, 0));
    m_form->btnImportClick();
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(lastOf(m_dialogs.calls()).texts.value(0), QStringLiteral("Выберите группу"));
    EXPECT_TRUE(lessons().isEmpty());
}

} // namespace
