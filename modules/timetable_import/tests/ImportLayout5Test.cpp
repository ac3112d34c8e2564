// Layout 5, groups side by side with a designation table, through the
// window and the real data service.
#include "fixtures/ImportInstitutionTest.h"
#include "fixtures/ImportLayoutWorkbooks.h"

#include "ImportFixtures.h"
#include "ModuleSql.h"
#include "Workbook.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleImportFormUnit.h"

#include <QPlainTextEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

class ImportLayout5 : public ImportInstitutionTest
{
protected:
    void SetUp() override
    {
        ImportInstitutionTest::SetUp();
        dm().ExecuteSQL(QStringLiteral("delete from rooms where name like '%(импорт)'"));
        openWindow(5, 0);
        m_form->spGroupCount->setValue(2);
    }
    QStringList lessons()
    {
        return column(QStringLiteral(
            "select concat_ws('|', q.gid, q.sh_var_id, q.day_of_week, q.period, q.cid, q.pair_type_id, (select string_agg(r.short_name, "
            "',' order by r.short_name) from rooms r where r.rid = any(q.rid)), coalesce(q.teacher_mid::text, '-'), "
            "coalesce(o.title_index, '-'), coalesce(q.lesson_num::text, '-'), coalesce(q.idcathedra::text, '-'), q.title) from "
            "qdm_schedule q left join organizations o on o.oid = q.f_organizations where q.gid in (9501, 9502) order by q.gid, "
            "q.sh_var_id, q.day_of_week, q.period"));
    }
};

QString stagedRow(const char *Values)
{
    return QStringLiteral("insert into tmp_schedule values (") + QString::fromUtf8(Values) + QStringLiteral(");");
}

TEST_F(ImportLayout5, TheWeeksOfTheGroupsBecomeInserts)
{
    const QString path = file(QStringLiteral("groups.xls"));
    writeGroupsSideBySide(path);
    m_form->FFiles = {path};
    ASSERT_TRUE(m_form->ParseLayout5(nullptr));
    // The first week from Wednesday, then whole weeks of 7 rows; lectures
    // go to the code's first teacher, other kinds to its second row's (none
    // for ТП); the unknown group and the fourth pair are left out.
    EXPECT_EQ(m_form->FScript, (QStringList{stagedRow("9501, '2026-09-09', 9951, 'ОВП', 'Л', '101, 102', 'Тема 1/2', 1, 3"),
                                            stagedRow("9501, '2026-09-09', 9952, 'ОВП', 'ПЗ', 'Новая', '', 2, 3"),
                                            stagedRow("9501, '2026-09-09', 0, 'ТП', 'ПЗ', '101', '', 3, 3"),
                                            stagedRow("9501, '2026-09-10', 0, 'Тактика', 'ПЗ', '101', '', 1, 4"),
                                            stagedRow("9501, '2026-09-11', 9951, 'ОВП', 'Л', '101', '', 1, 5"),
                                            stagedRow("9501, '2026-09-14', 9951, 'ОВП', 'Л', '101', 'Тема 1/3', 1, 1"),
                                            stagedRow("9502, '2026-09-14', 0, 'Тактика', 'ПЗ', '102', '', 2, 1")}));
    EXPECT_EQ(m_form->FFirstDay, 1);
    EXPECT_EQ(m_form->FCurrentCol, 13);
    EXPECT_EQ(m_form->FCurrentRow, 19);
    EXPECT_TRUE(m_form->FDiscTeachers.empty());
}

TEST_F(ImportLayout5, WithoutAWeekdayBeforeTheLessonsOrTheTableNothingIsRead)
{
    const QString path = file(QStringLiteral("groups.xls"));
    // The weekdays begin right of the first lessons.
    writeGroupsSideBySide(path, 14);
    m_form->FFiles = {path};
    EXPECT_FALSE(m_form->ParseLayout5(nullptr));
    EXPECT_TRUE(m_form->FScript.isEmpty());
    writeSheet(path, [](xp::Worksheet &S) { S.setValue(2, 0, QStringLiteral("час")); });
    EXPECT_FALSE(m_form->ParseLayout5(nullptr));
    EXPECT_TRUE(m_form->FScript.isEmpty());
}

TEST_F(ImportLayout5, TheLessonsOfEveryGroupAreWritten)
{
    const QString path = file(QStringLiteral("groups.xls"));
    writeGroupsSideBySide(path);
    importFile(path);
    const QStringList log = m_form->LogLines();
    EXPECT_EQ(lastOf(log), QStringLiteral("Импорт завершен.")) << log.join(u'\n').toStdString();
    // Pair 3 is the third period in use; «101, 102» two rooms; a course by
    // title without an alias keeps the key of the group's demand (none for
    // 101's demand, Тактика for 102 without one); ТП by its alias.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("9501|9201|3|9401|9901|9001|101,102|{9951}|Тема 1|2|9991|Л Огневая подготовка"),
                                      QStringLiteral("9501|9201|3|9402|9901|9002|Новая|{9952}|-|-|9991|ПЗ Огневая подготовка"),
                                      QStringLiteral("9501|9201|3|9403|9902|9002|101|-|-|-|-|ПЗ Тактика"),
                                      QStringLiteral("9501|9201|4|9401|0|9002|101|-|-|-|-|ПЗ"),
                                      QStringLiteral("9501|9201|5|9401|9901|9001|101|{9951}|-|-|9991|Л Огневая подготовка"),
                                      QStringLiteral("9501|9202|1|9401|9901|9001|101|{9951}|Тема 1|3|9991|Л Огневая подготовка"),
                                      QStringLiteral("9502|9202|1|9402|9902|9002|102|-|-|-|-|ПЗ Тактика")}));
    // Only the genuinely new room is made, once; the theme once per course.
    EXPECT_EQ(column(QStringLiteral("select name || '|' || short_name from rooms where name like '%(импорт)' order by rid")),
              QStringList{QStringLiteral("Новая (импорт)|Новая")});
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', cid, title, title_index) from organizations where cid in (9901, 9902)")),
              QStringList{QStringLiteral("9901|Тема 1|Тема 1")});
}

} // namespace
