// The registered rules of the timetable set-up's tables against the
// in-process data service and PostgreSQL: the checks see real rows, the
// delete batches and copies run on the database, the boxes are real modal
// windows. The module's entry point registers them.

#include "CatalogueRulesFixture.h"

#include "ModuleContract.h"

// The fixture below takes this function's address as a template argument, so the declaration must
// stay outside the unnamed namespace. Inside it, the name would mean a separate function without a
// definition.
void registerTimetableSetupModule(xp::TModuleRegistry &Registry);

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

using Catalogue = ModuleRulesTest<&registerTimetableSetupModule>;

// Each row gives the table, an insert that returns the new key, an insert that ties a qdm_weeks
// row to that key through %1, and the expected refusal. The name in the first insert must recur in
// the refusal, as with Осень. The two tables are tied through different columns, sh_var_id and
// do_sh_var_id.
const UsageCase UsageCases[] = {
    {"qdm_schedule_variants", "insert into qdm_schedule_variants(sh_var_name) values ('Осень') returning sh_var_id",
     "insert into qdm_weeks(sh_var_id) values (%1)",
     "Нельзя удалить вариант расписания Осень, поскольку существует привязка к неделям."},
    {"qdm_do_schedule_variants", "insert into qdm_do_schedule_variants(sh_var_name) values ('Кружки') returning sh_var_id",
     "insert into qdm_weeks(do_sh_var_id) values (%1)",
     "Нельзя удалить вариант доп. расписания Кружки, поскольку существует привязка к неделям."},
};

TEST_F(Catalogue, UsageChecksPassFreeRecordsAndNameTheUsedOnes)
{
    checkUsageCases(UsageCases);
}

TEST_F(Catalogue, DeleteStatementsRemoveTheDependentRowsInTheBatch)
{
    const DeleteStatementCase cases[] = {
        {"schedule_calendar", "insert into schedule_calendar(title) values ('C') returning id_si",
         "insert into calendar_group_dates(id_si) values (%1)", "select count(*) from calendar_group_dates where id_si = %1"},
    };
    checkDeleteStatementCases(cases);
}

TEST_F(Catalogue, ScheduleCalendarCopiesTakeTheirDates)
{
    const int calendar = key(QStringLiteral("insert into schedule_calendar(title) values ('График') returning id_si"));
    // One arg() call fills all three %1 marks, since QString::arg replaces every occurrence of the
    // lowest-numbered mark.
    sql(QStringLiteral("insert into schedule_calendar_dates(id_si, gid, date_from, process_id) values (%1, 3, '2026-09-01', 2);"
                       "insert into calendar_group_dates(id_si, cg_assign, transfer_term) values (%1, 6, 1), (%1, 7, 0);")
            .arg(calendar));
    // The answer is queued before CopyRecord runs, because the modal box it answers opens inside
    // that call.
    ModalDriver boxes;
    boxes.press(Yes);
    const int copy = rules(QStringLiteral("schedule_calendar"))->CopyRecord(calendar, false);
    EXPECT_EQ(scalar(QStringLiteral("select title from schedule_calendar where id_si = %1").arg(copy)), QStringLiteral("Копия График"));
    // concat_ws skips nulls, so a column lost in the copy shortens the text: without the date it
    // would read 3|2.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', gid, date_from, process_id) from schedule_calendar_dates where id_si = %1")
                         .arg(copy)),
              QStringLiteral("3|2026-09-01|2"));
    // The order by makes the text independent of row order. The differing terms 1 and 0 show that
    // each value stays with its own cg_assign.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cg_assign || ':' || transfer_term, ',' order by cg_assign) from "
                                    "calendar_group_dates where id_si = %1")
                         .arg(copy)),
              QStringLiteral("6:1,7:0"));
}

} // namespace
} // namespace xp::ds::testing

namespace xp::ds::testing {
namespace {

// Every table of the module with its key column and registered title.
TEST(CatalogueRegistry, EveryTableHasItsKeyAndTitle)
{
    // A plain TEST runs no fixture set-up, so registration is requested here before the entries
    // are looked up.
    Catalogue::RegisterOnce();
    const RegistryEntry entries[] = {
        {"qdm_schedule_variants", "sh_var_id", "sh_var_name"},
        {"qdm_do_schedule_variants", "sh_var_id", "sh_var_name"}, {"schedule_calendar", "id_si", "title"},
    };
    expectRegisteredRules(entries);
}

} // namespace
} // namespace xp::ds::testing
