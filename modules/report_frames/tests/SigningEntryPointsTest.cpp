// The entry points of the signing dialogs: the report found by its exact
// name, the dialog made by the factory its unit installs (named to the user
// when none is), the attestation titles and the missing-report message.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"

#include "ModuleContract.h"
#include "TcpSocket.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpSignaturesForms.h"

namespace {

// Replaces the dialogs with scripted factories, so the tests see what an entry point hands over
// and what it does with the answer, with no window shown.
class SigningEntryPoints : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The doubled apostrophe is SQL quoting: the stored name has one, beside a pair of double
        // quotes. Tests look this report up by its fixed id 96602.
        const QString error = db().errorOf(QStringLiteral(
            "INSERT INTO xp_report (xp_rpt_id, name) VALUES (96602, 'Отчет \"д''Артаньяна\"');"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void TearDown() override
    {
        // The installed functions capture the fixture, so they must not outlive it. A factory left
        // behind would also break the tests that expect a dialog to be unavailable.
        for (const char *c : {"TUniversalSignaturesForm", "TxpSignaturesJournalCertForm", "TReportCertSignaturesForm",
                              "TExtendedSignaturesForm", "TThirdExtendedSignaturesForm"})
            SetSigningDialogFactory(QString::fromLatin1(c), nullptr);
        ModuleTest::TearDown();
    }
    // Copies of the runs in call order. The Params and Commands pointers inside still refer to the
    // calling test's objects and are good only while those live.
    QList<TSigningDialogRun> m_runs;
    // A scripted dialog: records the run, adds an option variable, answers.
    void install(const char *DialogClass, bool Confirm, bool TitleE = false, bool TitleZ = false)
    {
        SetSigningDialogFactory(QString::fromLatin1(DialogClass), [this, Confirm, TitleE, TitleZ](TSigningDialogRun &r) {
            // Recorded before the titles are filled in, so the copy holds what the entry point
            // passed and not the script's own answer.
            m_runs.append(r);
            // Set whether or not the dialog confirms, so a cancelled run leaves this variable with
            // the caller too.
            r.Params->SetParam(QStringLiteral("UCheked_UniversalOneIsChecked"), QStringLiteral("1"));
            r.TitleE = TitleE;
            r.TitleZ = TitleZ;
            return Confirm;
        });
    }
};

TEST_F(SigningEntryPoints, TheUniversalDialogGetsTheReportAndTheCommands)
{
    install("TUniversalSignaturesForm", true);
    const TActiveCommands commands{TActiveCommand(101), TActiveCommand(201, QStringLiteral("Подсчет процентов"))};
    TxpMemParamManager params;
    EXPECT_TRUE(UniversalSign().ShowUniversalSignatures(QStringLiteral("Тематические планы"), params, &commands));
    ASSERT_EQ(m_runs.size(), 1);
    // The stored template of the plan print.
    EXPECT_EQ(m_runs[0].ReportId, db().scalar(QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE name = 'Тематические планы'")).toInt());
    // Both sides of the comparison above would be 0 if the report were not stored, so the id is
    // checked to be a real one.
    EXPECT_GT(m_runs[0].ReportId, 0);
    // The caller's own list, not a copy.
    EXPECT_EQ(m_runs[0].Commands, &commands);
    EXPECT_EQ(m_runs[0].Commands->at(1).Text, QStringLiteral("Подсчет процентов"));
    EXPECT_EQ(params.GetParam(QStringLiteral("UCheked_UniversalOneIsChecked")).toString(), QStringLiteral("1"));
    // A quote in the name is found; a name not stored fails.
    EXPECT_TRUE(UniversalSign().ShowUniversalSignatures(QStringLiteral("Отчет \"д'Артаньяна\""), params));
    EXPECT_EQ(m_runs[1].ReportId, 96602);
    EXPECT_EQ(m_runs[1].Commands, nullptr);
    // Differs from the stored name only in the case of its first letter, so the lookup is
    // case-sensitive.
    EXPECT_ANY_THROW(UniversalSign().ShowUniversalSignatures(QStringLiteral("тематические планы"), params));
}

// No factory is installed here. The user gets one message naming the dialog class, the call
// returns false and the parameters stay empty.
TEST_F(SigningEntryPoints, ADialogNotInTheBuildIsNamedAndNothingGoesOn)
{
    xp::testing::TestModuleShell shell;
    TxpMemParamManager params;
    EXPECT_FALSE(UniversalSign().ShowUniversalSignatures(QStringLiteral("Тематические планы"), params));
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().first().texts.value(0), xp::moduleNotAvailableText(QStringLiteral("TUniversalSignaturesForm")));
    EXPECT_EQ(params.Count(), 0);
}

// The title is put together from the two flags the dialog returns: both give the combined heading,
// one gives its own, and neither gives an empty title that is still set. A cancelled dialog sets
// no title even with both flags on; the null title marks that case and the variable must be
// absent.
TEST_F(SigningEntryPoints, TheSheetDialogSetsTheTitleOnlyWhenConfirmed)
{
    struct Case
    {
        bool confirm, e, z;
        const char *title;
    };
    for (const Case c : {Case{true, true, true, "ЭКЗАМЕНАЦИОННАЯ (ЗАЧЕТНАЯ) ВЕДОМОСТЬ"}, Case{true, true, false, "ЭКЗАМЕНАЦИОННАЯ ВЕДОМОСТЬ"},
                         Case{true, false, true, "ЗАЧЕТНАЯ ВЕДОМОСТЬ"}, Case{true, false, false, ""},
                         Case{false, true, true, nullptr}}) {
        SCOPED_TRACE(c.title ? c.title : "cancelled");
        // Installing again under the same class name replaces the script of the previous case.
        install("TxpSignaturesJournalCertForm", c.confirm, c.e, c.z);
        TxpMemParamManager params;
        EXPECT_EQ(UniversalSign().ShowJournalCertSignatures(QStringLiteral("Тематические планы"), params, 4711), c.confirm);
        EXPECT_EQ(m_runs.last().SheetId, 4711);
        if (c.title)
            EXPECT_EQ(params.GetParam(QStringLiteral("ReportTitle")).toString(), QString::fromUtf8(c.title));
        else
            EXPECT_EQ(params.IndexOf(QStringLiteral("ReportTitle")), -1);
    }
}

// Runs all four pairs of numbering flag and answer: the flag must reach the dialog unchanged and
// the answer must come back unchanged.
TEST_F(SigningEntryPoints, TheExtendedDialogGetsTheReportAndTheNumberingFlag)
{
    for (const bool numbering : {true, false}) {
        for (const bool confirm : {true, false}) {
            SCOPED_TRACE(numbering ? "numbering shown" : "numbering hidden");
            install("TExtendedSignaturesForm", confirm);
            TxpMemParamManager params;
            EXPECT_EQ(UniversalSign().ShowExtendedSignatures(QStringLiteral("План методической работы вуза новый"), params,
                                                             numbering),
                      confirm);
            ASSERT_FALSE(m_runs.isEmpty());
            EXPECT_EQ(m_runs.last().ShowNumbering, numbering);
            EXPECT_EQ(m_runs.last().ReportId,
                      db().scalar(QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE name = 'План методической работы вуза новый'"))
                          .toInt());
            EXPECT_EQ(params.GetParam(QStringLiteral("UCheked_UniversalOneIsChecked")).toString(), QStringLiteral("1"));
        }
    }
    // A name not stored fails before any dialog.
    const int runs = int(m_runs.size());
    TxpMemParamManager params;
    // This is the beginning of a stored report name, so a match on the first words is not enough.
    EXPECT_ANY_THROW(UniversalSign().ShowExtendedSignatures(QStringLiteral("План методической работы"), params, true));
    // The run count has not moved, so the lookup failed before the factory was called.
    EXPECT_EQ(m_runs.size(), runs);
}

// Covers the dialog first without a factory, then with one that confirms and one that cancels, and
// last with an unknown report name. The name with the apostrophe is used so the lookup's quoting
// is tested here as well.
TEST_F(SigningEntryPoints, TheThirdExtendedDialogGetsTheReportAndAnswers)
{
    const QString name = QStringLiteral("Отчет \"д'Артаньяна\"");
    {
        // Not in the build yet: named to the user, refused.
        xp::testing::TestModuleShell shell;
        TxpMemParamManager params;
        EXPECT_FALSE(UniversalSign().ShowThirdExtendedSignatures(name, params));
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.calls().first().texts.value(0), xp::moduleNotAvailableText(QStringLiteral("TThirdExtendedSignaturesForm")));
    }
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        install("TThirdExtendedSignaturesForm", confirm);
        TxpMemParamManager params;
        EXPECT_EQ(UniversalSign().ShowThirdExtendedSignatures(name, params), confirm);
        ASSERT_FALSE(m_runs.isEmpty());
        EXPECT_EQ(m_runs.last().ReportId, 96602);
        // Expected after a cancel as well: what the dialog wrote is not taken back.
        EXPECT_EQ(params.GetParam(QStringLiteral("UCheked_UniversalOneIsChecked")).toString(), QStringLiteral("1"));
    }
    const int runs = int(m_runs.size());
    TxpMemParamManager params;
    EXPECT_ANY_THROW(UniversalSign().ShowThirdExtendedSignatures(QStringLiteral("Нет такого отчета"), params));
    EXPECT_EQ(m_runs.size(), runs);
}

// For this entry point an unknown report is a message and a false result, where the universal and
// extended ones throw. The installed dialog would have confirmed, so false can come only from the
// missing report.
TEST_F(SigningEntryPoints, AMissingCertificateReportIsToldAndRefused)
{
    install("TReportCertSignaturesForm", true);
    TxpMemParamManager params;
    xp::testing::ModalDriver boxes;
    // The answer is queued before the call, because the message box blocks until its button is
    // pressed.
    boxes.press(QStringLiteral("Ок"));
    EXPECT_FALSE(UniversalSign().ShowReportCertSignatures(QStringLiteral("Сводная ведомость прошлых лет"), params));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Отчет \"Сводная ведомость прошлых лет\" не найден в системе."));
    EXPECT_TRUE(m_runs.isEmpty());
}

// With the connection down every entry point fails at once: no report is
// looked up, no dialog made.
TEST_F(SigningEntryPoints, ADroppedConnectionFailsBeforeAnyDialog)
{
    for (const char *c : {"TUniversalSignaturesForm", "TxpSignaturesJournalCertForm", "TReportCertSignaturesForm",
                          "TExtendedSignaturesForm"})
        install(c, true);
    // Cuts the data module's own connection after the set-up has used the database. The report
    // name below is a stored one, so the failures come from the lost connection and not from an
    // unknown name.
    dm().qdmConnection()->GetSocket()->Disconnect();
    TxpMemParamManager params;
    const QString name = QStringLiteral("Тематические планы");
    EXPECT_ANY_THROW(UniversalSign().ShowUniversalSignatures(name, params));
    EXPECT_ANY_THROW(UniversalSign().ShowJournalCertSignatures(name, params, 1));
    // With the connection down this one throws too, and does not tell the user that the report is
    // missing.
    EXPECT_ANY_THROW(UniversalSign().ShowReportCertSignatures(name, params));
    EXPECT_ANY_THROW(UniversalSign().ShowExtendedSignatures(name, params, true));
    EXPECT_ANY_THROW(UniversalSign().ShowControlPlanSignatures(name, params));
    EXPECT_ANY_THROW(UniversalSign().ShowThirdExtendedSignatures(name, params));
    // The four scripted dialogs would have recorded a run and set a variable, so an empty list and
    // no parameters show that none was reached.
    EXPECT_TRUE(m_runs.isEmpty());
    EXPECT_EQ(params.Count(), 0);
}

} // namespace
