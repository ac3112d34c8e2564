// The registered rules of the event types and the months' goals against the
// in-process data service and PostgreSQL. The module's entry point registers
// them.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

void registerEventsModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using Catalogue = ModuleRulesTest<&registerEventsModule>;

const UsageCase UsageCases[] = {
    {"xp_evenntypes", "insert into xp_evenntypes(ev_type) values ('Собрание') returning ev_type_id",
     "insert into posts3(ev_type_id) values (%1)", "Нельзя удалить тип события . Присутствуют записи в объявлениях."},
};

TEST_F(Catalogue, AnEventTypeOfAPublicationIsKept)
{
    checkUsageCases(UsageCases);
}

TEST_F(Catalogue, TheTypesAndGoalsHaveTheirKeys)
{
    const RegistryEntry entries[] = {{"xp_evenntypes", "ev_type_id", ""}, {"event_goal", "id", ""}};
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
