// The registered rules of the report templates against the
// in-process data service and PostgreSQL: the checks see real rows, the
// delete batches and copies run on the database, the boxes are real modal
// windows. The module's entry point registers them.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

void registerReportsModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

using Catalogue = ModuleRulesTest<&registerReportsModule>;

TEST_F(Catalogue, ReportCopyRelinksTheCopiedQueries)
{
    const int report = key(QStringLiteral("insert into xp_report(name) values ('Отчёт') returning xp_rpt_id"));
    const int master = key(QStringLiteral("insert into xp_report_query(xp_rpt_id, name) values (%1, 'master') returning xp_rpt_q_id")
                               .arg(report));
    sql(QStringLiteral("insert into xp_report_query(xp_rpt_id, name, parent_q_id) values (%1, 'detail', %2)").arg(report).arg(master));
    ModalDriver boxes;
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("xp_report"))->CopyRecord(report, false);
    ASSERT_GT(copy, 0);
    const int copiedMaster =
        scalar(QStringLiteral("select xp_rpt_q_id from xp_report_query where xp_rpt_id = %1 and name = 'master'").arg(copy)).toInt();
    EXPECT_EQ(scalar(QStringLiteral("select parent_q_id from xp_report_query where xp_rpt_id = %1 and name = 'detail'").arg(copy))
                  .toInt(),
              copiedMaster);
    // A query without a parent keeps the negated key of its source.
    EXPECT_EQ(scalar(QStringLiteral("select parent_q_id from xp_report_query where xp_rpt_q_id = %1").arg(copiedMaster)).toInt(),
              -master);
}

TEST_F(Catalogue, DeleteStatementsRemoveTheDependentRowsInTheBatch)
{
    const DeleteStatementCase cases[] = {
        {"xp_report", "insert into xp_report(name) values ('R') returning xp_rpt_id",
         "insert into xp_access(role, rasdel, report_id) values (1, 21, %1)", "select count(*) from xp_access where report_id = %1"},
    };
    checkDeleteStatementCases(cases);
}

} // namespace
} // namespace xp::ds::testing

namespace xp::ds::testing {
namespace {

// Every table of the module with its key column and registered title.
TEST(CatalogueRegistry, EveryTableHasItsKeyAndTitle)
{
    Catalogue::RegisterOnce();
    const RegistryEntry entries[] = {
        {"xp_report", "xp_rpt_id", "name"},
    };
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
