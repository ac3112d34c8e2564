// Layout 8, the fixed-column lesson list, through the window and the real
// data service.
#include "fixtures/ImportWeeklyTest.h"
#include "fixtures/ImportWeeklyWorkbooks.h"

#include "ModuleSql.h"
#include "xpDataModuleUnit.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// The fixture opens the import window at layout 8 over the data that the base class prepares. The
// cases then work at two depths: the script case calls ParseLayout8 on m_form and compares
// FScript, so no import has to run, while the writing cases go through importFile and read the
// lessons, the rooms and the log back.
class ImportLayout8 : public ImportWeeklyTest
{
protected:
    void SetUp() override
    {
        // gtest calls just this override, so the base set-up has to be called by hand, and before
        // the window is opened on its data.
        ImportWeeklyTest::SetUp();
        openCounted(8, 0);
    }
};

// Wraps a value list into the statement that the parser is expected to emit. There is no column
// list, so the values count by position, and the space after the closing semicolon is part of the
// exact comparison.
QString listInsert(const char *Values)
{
    return QStringLiteral("INSERT INTO tmp_schedule VALUES(") + QString::fromUtf8(Values) + QStringLiteral("); ");
}

TEST_F(ImportLayout8, EveryDatedRowBecomesOneInsert)
{
    const QString path = file(QStringLiteral("list.xlsx"));
    writeFixedColumnList(path);
    m_form->FFiles = {path};
    ASSERT_TRUE(m_form->ParseLayout8(nullptr));
    // An unresolved teacher is staged as array[0], and two resolved ones share one array. The last
    // value is the weekday counted from Monday as 1: 13 September 2026 is a Sunday and gives 7,
    // the 14th gives 1. Unknown rooms and disciplines are staged as written.
    EXPECT_EQ(m_form->FScript, (QStringList{listInsert("'101','2026-09-07',array[9951]::integer[],'ОВП','Л','101','Тема1-3','1',1"),
                                            listInsert("'101','2026-09-08',array[9952,9951]::integer[],'ОВП','ПЗ','102','','2',2"),
                                            listInsert("'102','2026-09-13',array[0]::integer[],'Тактика','Л','Новая','Т2-1','3',7"),
                                            listInsert("'101','2026-09-14',array[9951]::integer[],'ОВП','Л','Новая,101','','1',1"),
                                            listInsert("'101','2026-09-15',array[0]::integer[],'ХХХ','Л','','','2',2")}));
    // Three texts with initials, each asked once; «Сидоров» has none.
    EXPECT_EQ(m_lookups, 3);
    // The teacher is listed together with the discipline after "#". The fifth row has array[0] as
    // well, yet adds no teacher line.
    EXPECT_EQ(m_form->LogLines(), (QStringList{QStringLiteral("Не найдены следующие преподаватели:"), QStringLiteral("Сидоров#Тактика"),
                                               QStringLiteral("Не найдены аудитории: Новая"),
                                               QStringLiteral("Не найдены дисциплины: ХХХ")}));
}

TEST_F(ImportLayout8, TheTeacherIsTheLastInitialsOfTheText)
{
    const struct
    {
        const char *Text;
        // 0 means that no teacher was found: the text has no initials, has a space between them,
        // or names somebody who is not in the data.
        int Mid;
    } cases[] = {
        {"доцент Иванов И.И.", 9951},
        {"Иванов И.И., Петров П.П.", 9952},
        {"Петров П.П.", 9952},
        {"Иванов И. И.", 0},
        {"Иванов", 0},
        {"Сидоров С.Д.", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m_form->FindTeacherInText(QString::fromUtf8(c.Text), QStringLiteral("ОВП")), c.Mid) << c.Text;
}

TEST_F(ImportLayout8, TheLessonsAreWrittenAndANewRoomCreatedOnce)
{
    const QString path = file(QStringLiteral("list.xlsx"));
    writeFixedColumnList(path);
    // On the way to the table the theme is split at its hyphen: 'Тема1-3' is stored as Тема1 with
    // number 3, 'Т2-1' as Т2 with number 1. The unknown discipline of the fifth row is stored as
    // course 0.
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // Every row with a week and a period, resolved or not.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("101|Вариант 1|1|9401|9901|9001|101|{9951}|Тема1|3|9991|Л Огневая подготовка"),
                                      QStringLiteral("101|Вариант 1|2|9402|9901|9002|102|{9952,9951}|-|-|9991|ПЗ Огневая подготовка"),
                                      QStringLiteral("101|Вариант 2|1|9401|9901|9001|101,Новая|{9951}|-|-|9991|Л Огневая подготовка"),
                                      QStringLiteral("101|Вариант 2|2|9402|0|9001|-|{0}|-|-|-|Л"),
                                      QStringLiteral("102|Вариант 1|7|9403|9902|9001|Новая|{0}|Т2|1|-|Л Тактика")}));
    // Two rows name this room, on 13 and 14 September. Comparing the whole column with a one-item
    // list proves that it was inserted once.
    EXPECT_EQ(column(QStringLiteral("select name from rooms where short_name = 'Новая'")), QStringList{QStringLiteral("Новая (импорт)")});
    // A row without rooms names no room.
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from rooms where trim(coalesce(short_name, '')) = ''")), 0);
    EXPECT_EQ(logFrom(QStringLiteral("Не найдены дисциплины: "), 2),
              (QStringList{QStringLiteral("Не найдены дисциплины: "), QStringLiteral("Группа: 101. Дата: 15.09.2026. Дисциплина: ХХХ.")}));
}

TEST_F(ImportLayout8, APairLabelOfTwoPeriodsFailsItsBatchAndTheRestGoesOn)
{
    // The second and fifth rows of the list carry the label '2', which period 9402 already answers
    // to. Another period of that name in the same school year makes the label ambiguous.
    dm().ExecuteSQL(QStringLiteral("insert into periods (lid, name, short_name, s_year_id, starttime, stoptime, status) values (9413, "
                                   "'2', '2а', 9001, 1000, 1090, 0)"));
    const QString path = file(QStringLiteral("list.xlsx"));
    writeFixedColumnList(path);
    importFile(path);
    EXPECT_EQ(lastOf(m_form->LogLines()), QStringLiteral("Импорт завершен.")) << m_form->LogLines().join(u'\n').toStdString();
    // The failed batch held the group and week look-ups and the new room:
    // nothing of it stays and no row is written; the later batches still
    // ran (the disciplines, now of rows without group, are listed).
    EXPECT_TRUE(lessons().isEmpty());
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from rooms where short_name = 'Новая'")), 0);
    EXPECT_EQ(xp::sqlInt(QStringLiteral("select count(*) from tmp_schedule where gid is not null or week_id is not null")), 0);
    // With no group resolved, even the known ОВП of the first row is reported, where the previous
    // case starts its list with ХХХ of 15 September.
    EXPECT_EQ(logFrom(QStringLiteral("Не найдены дисциплины: "), 2),
              (QStringList{QStringLiteral("Не найдены дисциплины: "), QStringLiteral("Группа: 101. Дата: 07.09.2026. Дисциплина: ОВП.")}));
}

} // namespace
