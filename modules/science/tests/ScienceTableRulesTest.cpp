// The rules of the orders table, of the yearly science report and of the plans of patent-licensing work, registered by the module's entry point,
// against the in-process data service and PostgreSQL.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

// Inserts rows by SQL, runs a table's registered rule on their keys and reads the outcome back
// from the database or from the message box. Plain usage, delete and copy cases are rows of data
// handed to shared check functions; in their statements %1 stands for the key that the case's
// insert returns. Rules that depend on a status, a question or a list parameter are called
// directly through rules(). The function declared here is the fixture's template argument, which
// ties the fixture to this module's rules.
void registerScienceModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using ScienceRules = ModuleRulesTest<&registerScienceModule>;

// A row in either personnel table blocks the delete, while phase rows do not: they are removed
// along with the order.
TEST_F(ScienceRules, AnOrderOfAStaffSlotIsKeptAndItsPhasesGoWithIt)
{
    // The refusal quotes the order's number, so the number in the insert and the one in the
    // expected text must be changed together.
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
    // The case holds no expected name, just the insert and the query that reads the name; what a
    // copy must be called is decided in checkCopyNameCases.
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

TEST_F(ScienceRules, AScienceReportTakesItsFourRowTablesWithIt)
{
    // The adjacent literals join into one string, so the four child inserts run as one script. The
    // four counts are added up, so a row left in any of the tables makes the sum greater than
    // zero. Note that science_report_oper links by science_report, the others by sr_id.
    const DeleteStatementCase deletes[] = {
        {"science_report", "insert into science_report(title) values ('S') returning id",
         "insert into science_report_forums(sr_id) values (%1); insert into science_report_oper(science_report) values (%1);"
         "insert into science_report_results(sr_id) values (%1); insert into science_report_trainings(sr_id) values (%1)",
         "select (select count(*) from science_report_forums where sr_id = %1) + (select count(*) from science_report_oper "
         "where science_report = %1) + (select count(*) from science_report_results where sr_id = %1) + (select count(*) "
         "from science_report_trainings where sr_id = %1)"},
    };
    checkDeleteStatementCases(deletes);
}

TEST_F(ScienceRules, AScienceReportCopyStartsAsDraftWithItsFourChildTables)
{
    // Status 3 is the one the refusal below calls "Утверждён"; with it the report cannot be
    // deleted but can still be copied.
    const int report = key(QStringLiteral("insert into science_report(title, status) values ('НИР', 3) returning id"));
    // One arg() call fills all four %1 markers. Each child gets a one-letter text so that the
    // copied rows can be checked together as a single word.
    sql(QStringLiteral("insert into science_report_forums(sr_id, title) values (%1, 'Ф');"
                       "insert into science_report_oper(science_report, tema) values (%1, 'О');"
                       "insert into science_report_results(sr_id, title) values (%1, 'Р');"
                       "insert into science_report_trainings(sr_id, title) values (%1, 'Т');")
            .arg(report));
    ModalDriver boxes;
    // The answer is queued before the call, because the box is modal and CanDelete returns after
    // it has been closed.
    boxes.press(Ok);
    EXPECT_FALSE(rules(QStringLiteral("science_report"))->CanDelete(report));
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Отчёт со статусом \"Утверждён\" удалять нельзя")});
    // CopyRecord asks for confirmation first; the returned value is the key of the new report,
    // used in both queries below.
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("science_report"))->CopyRecord(report, false);
    EXPECT_EQ(scalar(QStringLiteral("select title || '|' || status from science_report where id = %1").arg(copy)),
              QStringLiteral("НИР|1"));
    // The letters come out in table order: Ф, О, Р, Т. In SQL a NULL operand makes the whole ||
    // result NULL, so one child table that was not copied is enough to fail the comparison.
    EXPECT_EQ(scalar(QStringLiteral("select (select title from science_report_forums where sr_id = %1) || (select tema from "
                                    "science_report_oper where science_report = %1) || (select title from science_report_results "
                                    "where sr_id = %1) || (select title from science_report_trainings where sr_id = %1)")
                         .arg(copy)),
              QStringLiteral("ФОРТ"));
}

TEST_F(ScienceRules, PlansTakeTheirEventsAndWorksWithThem)
{
    const DeleteStatementCase deletes[] = {
        {"plrirr", "insert into plrirr(title) values ('P') returning plrirr_id", "insert into plrirr_events(plrirr_id) values (%1)",
         "select count(*) from plrirr_events where plrirr_id = %1"},
        {"plrirr_tema", "insert into plrirr_tema(title) values ('P') returning plrirrt_id",
         "insert into plrirr_tema_works(plrirrt_id) values (%1)", "select count(*) from plrirr_tema_works where plrirrt_id = %1"},
    };
    checkDeleteStatementCases(deletes);
}

// The sources start with statuses 2 and 3 and with finished children, so a copy that merely
// repeated its source would differ from the expected text in both the status and the done flag.
TEST_F(ScienceRules, PlanCopiesStartAsProjectsWithTheirChildrenNotDone)
{
    const int plan = key(QStringLiteral("insert into plrirr(title, status) values ('План', 2) returning plrirr_id"));
    sql(QStringLiteral("insert into plrirr_events(plrirr_id, \"section\", title, is_done) values (%1, 1, 'С1', true), (%1, 2, 'С2', "
                       "true)")
            .arg(plan));
    const int tema = key(QStringLiteral("insert into plrirr_tema(title, status) values ('Темы', 3) returning plrirrt_id"));
    // is_done is an integer here, while in plrirr_events it is a boolean; hence 1 here and true
    // there, and 0 and false in the expected texts.
    sql(QStringLiteral("insert into plrirr_tema_works(plrirrt_id, \"position\", is_done) values (%1, 'инженер', 1)").arg(tema));
    ModalDriver boxes;
    // One answer for each of the two CopyRecord calls, used up in the order of the calls.
    boxes.press(Yes);
    boxes.press(Yes);
    const int planCopy = rules(QStringLiteral("plrirr"))->CopyRecord(plan, false);
    const int temaCopy = rules(QStringLiteral("plrirr_tema"))->CopyRecord(tema, false);
    // The status 1 and a colon come first, then each event as section, title and flag: 1, С1 and
    // false give "1С1false". The order by inside string_agg keeps the result independent of the
    // order in which rows are read.
    EXPECT_EQ(scalar(QStringLiteral("select status || ':' || (select string_agg(\"section\" || title || is_done::text, ',' order by "
                                    "\"section\") from plrirr_events where plrirr_id = %1) from plrirr where plrirr_id = %1")
                         .arg(planCopy)),
              QStringLiteral("1:1С1false,2С2false"));
    EXPECT_EQ(scalar(QStringLiteral("select status || ':' || (select \"position\" || is_done from plrirr_tema_works where "
                                    "plrirrt_id = %1) from plrirr_tema where plrirrt_id = %1")
                         .arg(temaCopy)),
              QStringLiteral("1:инженер0"));
}

// The letter passed as the second argument picks the section: S gives the science section, O the
// orders one. The table name is accepted in either case, but the letter is not: "s" finds no
// section, and neither does a call without a letter.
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

// The suite has a name of its own because GoogleTest does not let TEST and TEST_F share a suite.
// With no fixture object to prepare the rules, the test calls RegisterOnce itself.
TEST(ScienceRulesRegistry, OrdersHaveTheirKeyAndTitle)
{
    ScienceRules::RegisterOnce();
    const RegistryEntry entries[] = {{"orders", "idorder", "ordernum"}, {"theses", "id", ""}, {"science_report", "id", ""},
                                     {"plrirr", "plrirr_id", ""}, {"plrirr_tema", "plrirrt_id", ""}};
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
