// The rules of the learners' tables, registered by the module's entry
// point, against the in-process data service and PostgreSQL.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

// Runs the rules of three learners' tables through the shared ModuleRulesTest fixture, which takes
// the registration function as its template argument. The deletion and server checks are tables of
// cases handed to the fixture's checkers. The copy of a group is played by hand, because the rows
// it leaves behind have to be read. The last test looks at the registry entries alone and needs no
// fixture object.
void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using LearnersRules = ModuleRulesTest<&registerLearnersModule>;
using xp::testing::ModalDriver;

TEST_F(LearnersRules, AStatusThatAMovementHoldsCannotBeDeleted)
{
    // %1 takes the key that the first insert returns, so the movement points at the status just
    // made.
    const UsageCase cases[] = {
        {"xp_status", "insert into xp_status(name) values ('Отчислен') returning xp_key",
         "insert into groupuser_transfer(xp_status) values (%1)",
         "Нельзя удалить учебный статус Отчислен. Учебный статус уже используется."},
    };
    checkUsageCases(cases);
}

TEST_F(LearnersRules, AGroupWithLessonsIsKeptAndItsHistoryGoesWithItOrWithItsCopy)
{
    const ServerCheckCase checks[] = {
        {"groupname", "insert into groupname(name) values ('Г-1') returning gid", "xp_checkgroups", "Есть занятия"},
    };
    checkServerCases(checks);
    const DeleteStatementCase deletes[] = {
        {"groupname", "insert into groupname(name) values ('G') returning gid", "insert into group_history(gid) values (%1)",
         "select count(*) from group_history where gid = %1"},
    };
    checkDeleteStatementCases(deletes);
    const int group = key(QStringLiteral("insert into groupname(name) values ('Г-9') returning gid"));
    sql(QStringLiteral("insert into group_history(gid, school_year, name, year) values (%1, 3, 'Г-9', 1)").arg(group));
    ModalDriver boxes;
    // The answer is queued before CopyRecord, because a modal question would hold the call until
    // someone pressed a button.
    boxes.press(Yes);
    const int groupCopy = rules(QStringLiteral("groupname"))->CopyRecord(group, false);
    // concat_ws skips nulls, so a column lost in the copy would shorten the string and fail the
    // comparison.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', school_year, name, year) from group_history where gid = %1").arg(groupCopy)),
              QStringLiteral("3|Г-9|1"));
}

TEST(LearnersRulesRegistry, TheStatusesAndGroupsHaveTheirKeyAndTitle)
{
    // A plain TEST has no fixture SetUp, so the registration is asked for here, before the entries
    // are looked up.
    LearnersRules::RegisterOnce();
    const RegistryEntry entries[] = {{"xp_status", "xp_key", "name"}, {"groupname", "gid", "name"}};
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
