// The rules of the exchange descriptions, registered by the module's entry
// point, against the in-process data service and PostgreSQL.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

void registerDataExchangeModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using DataExchangeRules = ModuleRulesTest<&registerDataExchangeModule>;

// A field an organisation loads is refused with the message (and its empty
// title) it always gave; a free one passes silently.
TEST_F(DataExchangeRules, AFieldAnOrganisationLoadsIsKept)
{
    const UsageCase cases[] = {
        {"xp_export_fields", "insert into xp_export_fields(expfieldname) values ('inn') returning idexpfield",
         "insert into xp_org_exp_fields(idexpfield) values (%1)",
         "Нельзя удалить поле  из описания загрузки, поскольку оно используется."},
    };
    checkUsageCases(cases);
}

TEST_F(DataExchangeRules, TheFieldTableHasItsKeyAndNoTitle)
{
    const RegistryEntry entries[] = {{"xp_export_fields", "idexpfield", ""}};
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
