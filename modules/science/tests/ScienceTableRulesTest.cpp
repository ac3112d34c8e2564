// The rules of the orders table, registered by the module's entry point,
// against the in-process data service and PostgreSQL.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

void registerScienceModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using ScienceRules = ModuleRulesTest<&registerScienceModule>;

TEST_F(ScienceRules, AnOrderOfAStaffSlotIsKeptAndItsPhasesGoWithIt)
{
    const UsageCase usage[] = {
        {"orders", "insert into orders(ordernum) values ('12-к') returning idorder",
         "insert into division_personnel(sdid, orderid) values (1, %1)", "Нельзя удалить приказ 12-к. Приказ уже используется."},
        {"orders", "insert into orders(ordernum) values ('13-к') returning idorder",
         "insert into cathedra_personnel(cid, orderid) values (1, %1)", "Нельзя удалить приказ 13-к. Приказ уже используется."},
    };
    checkUsageCases(usage);
    const DeleteStatementCase deletes[] = {
        {"orders", "insert into orders(ordernum) values ('1') returning idorder",
         "insert into order_okr_phases(id_order) values (%1)", "select count(*) from order_okr_phases where id_order = %1"},
    };
    checkDeleteStatementCases(deletes);
    const CopyNameCase copies[] = {
        {"orders", "insert into orders(ordernum) values ('77') returning idorder", "select ordernum from orders where idorder = %1"},
    };
    checkCopyNameCases(copies);
}

TEST_F(ScienceRules, AFinalQualificationWorkTakesItsLearnersWithIt)
{
    const DeleteStatementCase deletes[] = {
        {"theses", "insert into theses default values returning id", "insert into thesis_student(theses_id) values (%1)",
         "select count(*) from thesis_student where theses_id = %1"},
    };
    checkDeleteStatementCases(deletes);
}

TEST_F(ScienceRules, OrdersTakeTheirSectionFromTheListParameter)
{
    QString group, section;
    EXPECT_TRUE(rules(QStringLiteral("Orders"), QStringLiteral("S"))->GetAccessSection(group, section));
    EXPECT_EQ(group, QStringLiteral("Режимы"));
    EXPECT_EQ(section, QStringLiteral("Научные работы"));
    EXPECT_TRUE(rules(QStringLiteral("orders"), QStringLiteral("O"))->GetAccessSection(group, section));
    EXPECT_EQ(section, QStringLiteral("Приказы"));
    EXPECT_FALSE(rules(QStringLiteral("orders"), QStringLiteral("s"))->GetAccessSection(group, section));
    EXPECT_FALSE(rules(QStringLiteral("orders"))->GetAccessSection(group, section));
}

TEST(ScienceRulesRegistry, OrdersHaveTheirKeyAndTitle)
{
    ScienceRules::RegisterOnce();
    const RegistryEntry entries[] = {{"orders", "idorder", "ordernum"}, {"theses", "id", ""}};
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
