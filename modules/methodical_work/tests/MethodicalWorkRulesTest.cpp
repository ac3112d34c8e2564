// The registered rules of the kinds of work against the in-process data
// service and PostgreSQL: the usage check sees real rows, the delete batch
// runs on the database. The module's entry point registers them.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using Catalogue = ModuleRulesTest<&registerMethodicalWorkModule>;

const UsageCase UsageCases[] = {
    {"methodical_work_kinds", "insert into methodical_work_kinds(kind_name) values ('Лекция') returning kid",
     "insert into methodical_work_accounting(kind) values (%1)",
     "Нельзя удалить вид методической работы Лекция. Он указывается в методической работе."},
};

TEST_F(Catalogue, AKindInTheAccountingIsKept)
{
    checkUsageCases(UsageCases);
}

TEST_F(Catalogue, TheAccountingRowsGoWithTheKind)
{
    const DeleteStatementCase cases[] = {
        {"methodical_work_kinds", "insert into methodical_work_kinds(kind_name) values ('K') returning kid",
         "insert into methodical_work_accounting(kind) values (%1)",
         "select count(*) from methodical_work_accounting where kind = %1"},
    };
    checkDeleteStatementCases(cases);
}

TEST_F(Catalogue, TheDependentsListTheAccountingRows)
{
    seedDependentRows();
    const DependentsCase cases[] = {
        {"methodical_work_kinds", 9511, "methodical_work_accounting=aid:2027 Курс"},
    };
    checkDependentCases(cases);
}

TEST_F(Catalogue, TheKindsTableHasItsKeyAndTitle)
{
    const RegistryEntry entries[] = {{"methodical_work_kinds", "kid", "kind_name"}};
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
