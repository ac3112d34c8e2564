// The staff number of the list that reports 30 and 52 print: the digits of
// the option "statperson" as stored (bytea), '0' without a row or a digit.
#include "ModuleTest.h"

#include "Clock.h"
#include "ReportRun.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <memory>

namespace {

// Calls the preparations of reports 30 and 52 directly, without a print run, and reads the
// variable PPSOnList they set. Each check rewrites the option "statperson" in the database, builds
// empty variable sets, runs the registered preparation on the fixture's window and returns the
// variable as text. The window is created after the clock is fixed and destroyed before it is
// released.
class StaffPreparations : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
        m_form = std::make_unique<TxpLumeraMainForm>();
    }
    void TearDown() override
    {
        m_form.reset();
        // The row is removed after each test, so later tests that use the same database do not
        // find a staff number left here.
        db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'statperson';"));
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // The variable the report's own preparation sets with the option as given
    // (null: no row).
    QString staffNumber(int Report, const char *Option)
    {
        // Deleting comes first in every case: a null Option then means no row at all, and a given
        // one is the only row.
        QString sql = QStringLiteral("DELETE FROM options WHERE name = 'statperson';");
        if (Option)
            sql += QStringLiteral(" INSERT INTO options (name, value) VALUES ('statperson', convert_to('%1', 'UTF8'));")
                       .arg(QString::fromUtf8(Option));
        const QString failed = db().errorOf(sql);
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
        TxpMemParamManager variables, parameters;
        TReportRun run{variables, parameters, {}};
        const TReportPreparation *prepare = ReportPreparations().Find(Report);
        EXPECT_NE(prepare, nullptr);
        // EXPECT lets the function go on, so the null pointer has to be stopped here; ASSERT
        // cannot be used in a function that returns a value.
        if (!prepare)
            return {};
        EXPECT_TRUE((*prepare)(*m_form, run));
        return variables.GetParam(QStringLiteral("PPSOnList")).toString();
    }
    std::unique_ptr<TxpLumeraMainForm> m_form;
};

TEST_F(StaffPreparations, TheStaffNumberIsTheDigitsOfTheOption)
{
    const struct
    {
        const char *Option;
        const char *Expected;
    } cases[] = {
        {nullptr, "0"},
        {"25 чел.", "25"},
        {"штат: 1 200 человек", "1200"},
        {"не утверждён", "0"},
        {"", "0"},
    };
    for (int report : {30, 52})
        for (const auto &c : cases)
            EXPECT_EQ(staffNumber(report, c.Option), QString::fromLatin1(c.Expected))
                << "report " << report << ", option " << (c.Option ? c.Option : "<no row>");
}

} // namespace
