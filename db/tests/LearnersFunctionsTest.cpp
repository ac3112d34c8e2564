// The learners' server functions over movements, with the seeded statuses.
#include "PgTestDatabase.h"

#include <gtest/gtest.h>

using xp::testing::PgTestDatabase;

namespace {

// 9101 is admitted (11) on 01.08.2024, enrolled into 9201 (7), moves to the
// next course in 9201 (1), to group 9202 (2), is expelled from it (5) and
// admitted again; 9102 graduates from 9201 (4); 9103 has no movements;
// 9104 has only a subgroup move (cid 77).
const char *const MovementsFixture =
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
    " (9101, -1, 11, '2024-08-01', 0, 0), (9101, -1, 7, '2024-09-01', 0, 9201),"
    " (9101, -1, 1, '2025-09-01', 9201, 9201), (9101, -1, 2, '2026-02-01', 9201, 9202),"
    " (9101, -1, 5, '2026-05-15', 9202, 0), (9101, -1, 11, '2026-08-20', 0, 0),"
    " (9102, -1, 7, '2021-09-01', 0, 9201), (9102, -1, 4, '2026-06-30', 9201, 0),"
    " (9104, 77, 0, '2025-10-01', 0, 9301);";

class LearnersFunctions : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        db = new PgTestDatabase;
        db->scalar(QString::fromUtf8(MovementsFixture));
    }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    static QString q(const QString &Sql) { return db->scalar(Sql); }
    static PgTestDatabase *db;
};
PgTestDatabase *LearnersFunctions::db = nullptr;

struct WalkCase
{
    int mid;
    const char *date;
    const char *group; // "" for null
    const char *type;
};

class LearnersWalk : public LearnersFunctions, public ::testing::WithParamInterface<WalkCase>
{
};

TEST_P(LearnersWalk, GroupAndStatusTypeOnADate)
{
    const WalkCase c = GetParam();
    EXPECT_EQ(q(QStringLiteral("select coalesce(xp_fget_student_group_to_date(%1, '%2')::text, '')")
                    .arg(c.mid)
                    .arg(QString::fromLatin1(c.date))),
              QString::fromUtf8(c.group));
    EXPECT_EQ(q(QStringLiteral("select xp_fget_student_statustype_to_date(%1, '%2')")
                    .arg(c.mid)
                    .arg(QString::fromLatin1(c.date))),
              QString::fromUtf8(c.type));
}

INSTANTIATE_TEST_SUITE_P(
    Dates, LearnersWalk,
    ::testing::Values(WalkCase{9101, "2024-07-31", "", ""}, WalkCase{9101, "2024-08-01", "", "Поступление"},
                      WalkCase{9101, "2024-12-01", "9201", "Зачисление"},
                      WalkCase{9101, "2025-09-01", "9201", "Перевод на следующий курс"},
                      WalkCase{9101, "2026-03-01", "9202", "Перевод в другой класс"},
                      WalkCase{9101, "2026-06-01", "", "Отчисление"}, WalkCase{9101, "2099-12-31", "", "Поступление"},
                      WalkCase{9102, "2026-06-29", "9201", "Зачисление"}, WalkCase{9102, "2026-07-01", "", "Выпуск"},
                      WalkCase{9103, "2026-07-01", "", ""}, WalkCase{9104, "2026-07-01", "", ""}));

TEST_F(LearnersFunctions, TheSeedHoldsTheFixedStatusKeysAndTheSequenceGoesOn)
{
    EXPECT_EQ(q(QStringLiteral("select string_agg(xp_key || ':' || type_id, ',' order by xp_key) from xp_status "
                               "where xp_key <= 15")),
              QStringLiteral("1:1,2:4,3:3,4:2,5:2,6:2,7:3,8:2,9:3,10:0,11:-1,12:1,13:3,14:-2,15:3"));
    EXPECT_EQ(q(QStringLiteral("select string_agg(xp_key::text, ',' order by xp_key) from xp_status "
                               "where \"Type\" = 'Поступление'")),
              QStringLiteral("11"));
    EXPECT_EQ(q(QStringLiteral("select name from xp_status where xp_key = 14")), QStringLiteral("Архивная запись"));
    EXPECT_EQ(q(QStringLiteral("select name from xp_status where xp_key = 15")), QStringLiteral("Включен в состав группы"));
    EXPECT_EQ(q(QStringLiteral("insert into xp_status (name) values ('Иной') returning xp_key")), QStringLiteral("16"));
}

// The memberships of a learner as "gid:cid" pairs, in order.
QString memberships(PgTestDatabase *Db, int Mid)
{
    return Db->scalar(QStringLiteral("select coalesce(string_agg(gid || ':' || cid, ',' order by cid, gid), '') "
                                     "from groupuser where mid = %1")
                          .arg(Mid));
}

TEST_F(LearnersFunctions, MembershipsFollowTheMovements)
{
    const auto move = [](const char *Values) {
        q(QStringLiteral("insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values ")
          + QString::fromUtf8(Values));
    };
    // Enrolment, then the next course in the same group.
    move("(9111, -1, 7, '2024-09-01', 0, 9201)");
    EXPECT_EQ(memberships(db, 9111), QStringLiteral("9201:-1"));
    move("(9111, -1, 1, '2025-09-01', 9201, 9201)");
    EXPECT_EQ(memberships(db, 9111), QStringLiteral("9201:-1"));
    // Two subgroups of two disciplines, then a move within the first and a
    // move out of the second without a new subgroup ("<нет>").
    move("(9111, 77, 0, '2025-10-01', 0, 9301), (9111, 78, 0, '2025-10-01', 0, 9311)");
    EXPECT_EQ(memberships(db, 9111), QStringLiteral("9201:-1,9301:77,9311:78"));
    move("(9111, 77, 0, '2025-11-01', 9301, 9302), (9111, 78, 0, '2025-11-01', 9311, 0)");
    EXPECT_EQ(memberships(db, 9111), QStringLiteral("9201:-1,9302:77"));
    // Another group; the closing row of the subgroup of the group left.
    move("(9111, -1, 2, '2026-02-01', 9201, 9202), (9111, 77, 0, '2026-02-01', 9302, 0)");
    EXPECT_EQ(memberships(db, 9111), QStringLiteral("9202:-1"));
    // An expulsion ends the group; deleting it brings the group back.
    move("(9111, -1, 5, '2026-05-15', 9202, 0)");
    EXPECT_EQ(memberships(db, 9111), QStringLiteral(""));
    q(QStringLiteral("delete from groupuser_transfer where mid = 9111 and xp_status = 5"));
    EXPECT_EQ(memberships(db, 9111), QStringLiteral("9202:-1"));
    // Changing a row recomputes: the transfer now leads elsewhere.
    q(QStringLiteral("update groupuser_transfer set group_to = 9203 where mid = 9111 and xp_status = 2"));
    EXPECT_EQ(memberships(db, 9111), QStringLiteral("9203:-1"));
    // A graduation and an archive record end it too; rows without a person are left alone.
    move("(9111, -1, 4, '2026-06-30', 0, 0)");
    EXPECT_EQ(memberships(db, 9111), QStringLiteral(""));
    move("(9112, -1, 7, '2024-09-01', 0, 9201), (9112, -1, 14, '2025-01-10', 0, 0), (null, -1, 7, '2024-09-01', 0, 9201)");
    EXPECT_EQ(memberships(db, 9112), QStringLiteral(""));
    // The walk of the function agrees with the membership between two movements.
    EXPECT_EQ(q(QStringLiteral("select xp_fget_student_group_to_date(9111, '2026-03-01')")), QStringLiteral("9203"));
    EXPECT_EQ(q(QStringLiteral("select xp_fget_student_statustype_to_date(9111, '2026-03-01')")),
              QStringLiteral("Перевод в другой класс"));
}

TEST_F(LearnersFunctions, TheMembershipsOfAPeriodAndTheCurrentGroupName)
{
    // 9121: group 9201, subgroup 9301 of discipline 77 until 2025-03-01, then
    // 9302; moved to group 9202 on 2025-06-01; expelled on 2025-09-10.
    // 9122: no movements, a stored membership.
    q(QStringLiteral("insert into groupname (gid, cid, name, year, owner_gid) values (9201, -1, '201', 1, 0), "
                     "(9202, -1, '202', 2, 0);"
                     "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
                     " (9121, -1, 7, '2024-09-01', 0, 9201), (9121, 77, 0, '2024-09-05', 0, 9301),"
                     " (9121, 77, 0, '2025-03-01', 9301, 9302), (9121, -1, 2, '2025-06-01', 9201, 9202),"
                     " (9121, -1, 5, '2025-09-10', 9202, 0);"
                     "insert into groupuser (mid, gid, cid) values (9122, 9201, -1);"));
    struct Case
    {
        const char *from, *to, *memberships;
    };
    const Case cases[] = {
        {"2024-10-01", "2024-12-31", "9121:9201:-1,9121:9301:77,9122:9201:-1"},
        {"2025-02-01", "2025-06-30", "9121:9201:-1,9121:9202:-1,9121:9301:77,9121:9302:77,9122:9201:-1"},
        {"2025-10-01", "2025-12-31", "9121:9302:77,9122:9201:-1"},
        {"2024-01-01", "2024-08-31", "9122:9201:-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(q(QStringLiteral("select xp_fill_groupuser_period_all('%1', '%2'); "
                                   "select string_agg(mid || ':' || gid || ':' || cid, ',' order by mid, cid, gid) "
                                   "from groupuser_period where mid in (9121, 9122)")
                        .arg(QString::fromLatin1(c.from), QString::fromLatin1(c.to))),
                  QString::fromLatin1(c.memberships));
    }
    // The learner's group now, by its name of the current year.
    q(QStringLiteral("insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
                     " (9123, -1, 7, '2024-09-01', 0, 9202)"));
    EXPECT_EQ(q(QStringLiteral("select coalesce(xp_fget_student_groupname(9123), '-')")), QStringLiteral("202"));
    EXPECT_EQ(q(QStringLiteral("select coalesce(xp_fget_student_groupname(9121), '-')")), QStringLiteral("-"));
    // The seeded semester is the default term type.
    EXPECT_EQ(q(QStringLiteral("select xp_fget_default_term_type()")), QStringLiteral("1"));
}

} // namespace

namespace {

// The newest study-group movement decides; a subgroup row never does.
TEST_F(LearnersFunctions, TheLastStatusOfALearner)
{
    const std::pair<int, const char *> cases[] = {{9101, "11"}, {9102, "4"}, {9103, ""}, {9104, ""}};
    for (const auto &[mid, status] : cases)
        EXPECT_EQ(q(QStringLiteral("select coalesce(xp_last_status(%1)::text, '')").arg(mid)), QString::fromLatin1(status))
            << mid;
    // two rows of one day: the newer row
    db->scalar(QStringLiteral("insert into groupuser_transfer (mid, cid, xp_status, xp_date) values (9105, -1, 7, '2025-09-01'),"
                              " (9105, -1, 10, '2025-09-01'), (9105, 77, 0, '2025-10-01')"));
    EXPECT_EQ(q(QStringLiteral("select xp_last_status(9105)")), QStringLiteral("10"));
}

} // namespace
