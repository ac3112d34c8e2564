// The report centre's attendance functions on the throwaway cluster.
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"

#include <gtest/gtest.h>

using xp::testing::PgTestDatabase;

namespace {

// Two staff members of the personnel department (sdid 7101) and their logins
// around a period of 01.10.2026-30.11.2026.
const char *const kVisitsSql = R"SQL(
INSERT INTO struct_divisions (sdid, divisionname, shortname, code, status) VALUES (7101, 'Отдел кадров', 'ОК', '7101', 0);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (7101, 'Белова', 'Анна', 'Сергеевна'), (7102, 'Громов', 'Пётр', 'Ильич');
INSERT INTO division_personnel (sdid, mid, positionid) VALUES (7101, 7101, 1), (7101, 7102, 1);
INSERT INTO xp_login_register (mid, login, dateenter) VALUES
  (7101, 'belova', '2026-09-30 23:59'), (7101, 'belova', '2026-10-01 00:00'), (7101, 'belova', '2026-11-30 00:00'),
  (7101, 'belova', '2026-11-30 18:45'), (7101, 'belova', '2026-12-01 00:00'),
  (7102, 'gromov', '2026-11-30 23:59:59'), (7102, 'gromov', '2026-12-01 08:00');
)SQL";

// One database serves the whole suite: the static hooks create and drop it, so rows a test adds
// would stay visible to the tests after it.
class ReportCentreAttendanceFunctions : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        db = new PgTestDatabase;
        // The fixture goes through errorOf, where an empty text means success, so a failing insert
        // stops the setup with the server's message instead of surfacing later as wrong counts.
        const QString error = db->errorOf(QString::fromUtf8(kVisitsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    static PgTestDatabase *db;
};
PgTestDatabase *ReportCentreAttendanceFunctions::db = nullptr;

// Logins sit on both sides of each limit. For 01.10-30.11 Белова's 30.09 23:59 and 01.12 00:00
// drop out, leaving 3 of 5; comparing timestamps with a bare end date would also lose her 18:45
// login on the last day.
TEST_F(ReportCentreAttendanceFunctions, Report120CountsTheVisitsOfEveryDayOfThePeriodBothEndsIncluded)
{
    const struct
    {
        const char *From, *To;
        // Someone without logins in the period still gets a row, as Громов on 30.09 with 0. His
        // null last visit is coalesced to '' because concat_ws skips nulls and would drop the
        // closing colon.
        const char *Visits; // fio: visits, last visit
    } cases[] = {
        {"2026-10-01", "2026-11-30",
         "Белова Анна Сергеевна:3:30.11.2026 18:45;Громов Пётр Ильич:1:30.11.2026 23:59"},
        // One day: its first and its last minute.
        {"2026-11-30", "2026-11-30",
         "Белова Анна Сергеевна:2:30.11.2026 18:45;Громов Пётр Ильич:1:30.11.2026 23:59"},
        {"2026-09-30", "2026-09-30", "Белова Анна Сергеевна:1:30.09.2026 23:59;Громов Пётр Ильич:0:"},
    };
    for (const auto &c : cases) {
        // The start date differs in each case, so it is enough to tell which one failed.
        SCOPED_TRACE(c.From);
        // The table is temporary: filled and read in one statement text.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT xp_fill_report_120_3(7101 | 268435456, '%1', '%2'); "
                                            "SELECT string_agg(concat_ws(':', fio, visits, coalesce(last_visit, '')), ';' ORDER BY fio) "
                                            "FROM tmp_report_120")
                                 .arg(QLatin1String(c.From), QLatin1String(c.To))),
                  QString::fromUtf8(c.Visits));
    }
}

} // namespace
