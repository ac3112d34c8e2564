#include "DataModuleFixture.h"

#include "xpAppUnit.h"
#include "xpReadOnlyLookFormUnit.h"

namespace xp::ds::testing {
namespace {

TEST(UserCathedraCoursesFilter, TextIsExactWithItsCommentLines)
{
    TxpUserInfo &user = *xpApp().GetUserInfo();
    const qint32 before = user.Mid;
    user.Mid = 4711;
    const QString text = GetUserCathedraCoursesFilter();
    user.Mid = before;
    const QString expected = QStringLiteral(
        "-- Дисциплины РПД кафедры, в составе которой находится текущий пользователь \r\n"
        "SELECT DISTINCT c2c.cid \r\n"
        "FROM cathedra_personnel cp \r\n"
        "JOIN course2cathedra c2c ON c2c.cathedraid = cp.cid \r\n"
        "WHERE mid = 4711 \r\n"
        "-- \r\n"
        "UNION \r\n"
        "-- Дисциплины РПД кафедр, указанных в ролях пользователя \r\n"
        "SELECT c2c.cid \r\n"
        "FROM permission2mid p2m \r\n"
        "JOIN permission_groups pg ON pg.pmid = p2m.pmid \r\n"
        "JOIN cathedras ca ON ca.idcathedra | 536870912 = ANY(pg.sdid) \r\n"
        "JOIN course2cathedra c2c ON c2c.cathedraid = ca.idcathedra \r\n"
        "WHERE p2m.mid = 4711 \r\n"
        "-- \r\n"
        "UNION \r\n"
        "-- Дисциплины РПД из личного дела текущего пользователя \r\n"
        "SELECT cid \r\n"
        "FROM teachers \r\n"
        "WHERE cid > 0 \r\n"
        "  AND mid = 4711 \r\n"
        "-- \r\n"
        "UNION \r\n"
        "-- Дисциплины РПД из расписания занятий \r\n"
        "SELECT s.cid \r\n"
        "FROM vw_schedule s \r\n"
        "JOIN school_year sy ON sy.xp_key = s.school_year \r\n"
        "WHERE NOW() BETWEEN sy.begdate AND sy.enddate \r\n"
        "  AND 4711 = ANY(s.teacher_mid) ");
    EXPECT_EQ(text, expected);
}

// The filter against the database: each of the four sources, and nothing
// for a user who has none of them.
class UserCourses : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        // Tables of other subsystems that may not be in the schema yet.
        if (tableAbsent(QStringLiteral("cathedra_personnel")))
            sql(QStringLiteral("create table cathedra_personnel (cpid serial primary key, cid int not null, mid int)"));
        if (tableAbsent(QStringLiteral("course2cathedra")))
            sql(QStringLiteral("create table course2cathedra (cid int not null, cathedraid int not null, is_main int)"));
        if (tableAbsent(QStringLiteral("vw_schedule")))
            sql(QStringLiteral("create view vw_schedule as select 0 as cid, 0 as school_year, array[0] as teacher_mid "
                               "where false"));
        sql(QStringLiteral("insert into cathedras (idcathedra, cathedra) values (501, 'Первая'), (502, 'Вторая')"));
        sql(QStringLiteral("insert into course2cathedra (cid, cathedraid) values (11, 501), (12, 502)"));
        sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values "
                           "(91, 'Текущий', now() - interval '10 days', now() + interval '10 days')"));
    }

    QString coursesOf(qint32 mid)
    {
        xpApp().GetUserInfo()->Mid = mid;
        return value(QStringLiteral("select coalesce(string_agg(cid::text, ',' order by cid), '') from (")
                     + GetUserCathedraCoursesFilter() + QStringLiteral(") x"));
    }
};

TEST_F(UserCourses, EachSourceAddsItsDisciplinesAndANewUserHasNone)
{
    EXPECT_EQ(coursesOf(7001), QString());

    sql(QStringLiteral("insert into cathedra_personnel (cid, mid) values (501, 7001)"));
    EXPECT_EQ(coursesOf(7001), QStringLiteral("11"));

    // A role listing the second cathedra with bit 29 set.
    sql(QStringLiteral("insert into permission_groups (pmid, name, sdid) values (801, 'Роль', array[502 | 536870912])"));
    sql(QStringLiteral("insert into permission2mid (pmid, mid) values (801, 7001)"));
    EXPECT_EQ(coursesOf(7001), QStringLiteral("11,12"));

    sql(QStringLiteral("insert into teachers (mid, cid) values (7001, 13), (7001, 0)"));
    EXPECT_EQ(coursesOf(7001), QStringLiteral("11,12,13"));
    EXPECT_EQ(coursesOf(7002), QString());
}

} // namespace
} // namespace xp::ds::testing
