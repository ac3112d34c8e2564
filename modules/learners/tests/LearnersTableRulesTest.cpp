// The rules of the learners' tables, registered by the module's entry
// point, against the in-process data service and PostgreSQL.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using LearnersRules = ModuleRulesTest<&registerLearnersModule>;

TEST_F(LearnersRules, AStatusThatAMovementHoldsCannotBeDeleted)
{
    const UsageCase cases[] = {
        {"xp_status", "insert into xp_status(name) values ('Отчислен') returning xp_key",
         "insert into groupuser_transfer(xp_status) values (%1)",
         "Нельзя удалить учебный статус Отчислен. Учебный статус уже используется."},
    };
    checkUsageCases(cases);
}

TEST(LearnersRulesRegistry, TheStatusesHaveTheirKeyAndTitle)
{
    LearnersRules::RegisterOnce();
    const RegistryEntry entries[] = {{"xp_status", "xp_key", "name"}};
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
