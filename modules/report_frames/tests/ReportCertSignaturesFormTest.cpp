// The report-certificate signing dialog against the real data service: the
// protocol number, date and decision stored per report and user and
// reported as quoted texts, the signer list hidden by the caller's variable,
// and a failed save that is no confirmation.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "PgTestDatabase.h"
#include "SqlText.h"

#include "AdvGlowButton.h"
#include "cxTreeList.h"
#include "xpAppUnit.h"
#include "xpDateEdit.h"
#include "xpMemParamManagerUnit.h"
#include "xpReportCertSignaturesForm.h"
#include "xpReportCertSignaturesFrame.h"
#include "xpSignaturesForms.h"

#include <QLineEdit>

namespace {

const QString kCertReport = QStringLiteral("Экзаменационый лист");

class ReportCertSignatures : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_report = scalar(QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE name = 'Экзаменационый лист'")).toInt();
        ASSERT_GT(m_report, 0) << "the exam certificate has no stored report";
        scalar(QStringLiteral("DELETE FROM xp_report_signatures_new"));
        SetSigningDialogFactory(QStringLiteral("TReportCertSignaturesForm"), RunReportCertSignaturesForm);
    }
    void TearDown() override
    {
        SetSigningDialogFactory(QStringLiteral("TReportCertSignaturesForm"), nullptr);
        ModuleTest::TearDown();
    }
    QString stored(const QString &Title)
    {
        return scalar(QStringLiteral("SELECT sign_value FROM xp_report_signatures_new WHERE report_id = %1 AND user_mid = %2 "
                                     "AND sign_name = 'AddFooter' AND sign_title = %3")
                          .arg(QString::number(m_report),
                               QString::number(xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0),
                               qdmDataSet::SqlStringLiteral(Title)));
    }
    // One run through the entry point; Fill edits the opened frame, Save
    // presses the save button (else the cancel button).
    bool run(TxpMemParamManager &Params, const std::function<void(TReportCertSignaturesFrame *)> &Fill, bool Save = true)
    {
        xp::testing::ModalDriver driver;
        driver.then([&Fill, Save](QWidget *w) {
            auto *form = qobject_cast<TReportCertSignaturesForm *>(w);
            ASSERT_TRUE(form);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Подписание"));
            Fill(form->ReportCertSignaturesFrame);
            xp::testing::clickButton(w, Save ? QStringLiteral("Сохранить и составить") : QStringLiteral("Отменить и выйти"));
        });
        const bool result = UniversalSign().ShowReportCertSignatures(kCertReport, Params);
        EXPECT_EQ(driver.seen().size(), 1);
        return result;
    }
    qint32 m_report = 0;
};

// Number with an apostrophe, a decision and a date: stored, quoted in the
// variables, ticked; the next run shows them again.
TEST_F(ReportCertSignatures, TheProtocolIsStoredQuotedAndBroughtBack)
{
    TxpMemParamManager params;
    EXPECT_TRUE(run(params, [](TReportCertSignaturesFrame *f) {
        EXPECT_TRUE(f->edtProtNum->text().isEmpty());
        // Nothing stored yet: the signature date rule offers today.
        EXPECT_EQ(f->edtProtDate->Date(), QDate(2026, 11, 11));
        f->edtProtNum->setText(QStringLiteral("O'Brien-1"));
        f->edtCommision->setText(QStringLiteral("Присвоить квалификацию 'оператор'"));
        f->edtProtDate->setDate(QDate(2026, 11, 5));
    }));
    EXPECT_EQ(stored(QStringLiteral("ProtNum")), QStringLiteral("O'Brien-1"));
    EXPECT_EQ(stored(QStringLiteral("Commision")), QStringLiteral("Присвоить квалификацию 'оператор'"));
    EXPECT_EQ(params.GetParam(QStringLiteral("AddFooter_ProtNum")).toString(), QStringLiteral("'O''Brien-1'"));
    EXPECT_EQ(params.GetParam(QStringLiteral("AddFooter_Commision")).toString(),
              QStringLiteral("'Присвоить квалификацию ''оператор'''"));
    EXPECT_EQ(params.GetParam(QStringLiteral("AddFooter_Check")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("AddFooter_Date")).toString(), QStringLiteral("'05.11.2026'"));
    EXPECT_EQ(params.GetParam(QStringLiteral("AddFooter_Date_Day")).toString(), QStringLiteral("5"));
    // The standard blocks went the same way.
    EXPECT_GE(params.IndexOf(QStringLiteral("Hider_Check")), 0);

    TxpMemParamManager again;
    EXPECT_FALSE(run(
        again,
        [](TReportCertSignaturesFrame *f) {
            EXPECT_EQ(f->edtProtNum->text(), QStringLiteral("O'Brien-1"));
            EXPECT_EQ(f->edtCommision->text(), QStringLiteral("Присвоить квалификацию 'оператор'"));
            EXPECT_EQ(f->edtProtDate->Date(), QDate(2026, 11, 5));
            f->edtProtNum->setText(QStringLiteral("7"));
        },
        false));
    EXPECT_EQ(again.Count(), 0);
    EXPECT_EQ(stored(QStringLiteral("ProtNum")), QStringLiteral("O'Brien-1"));
}

// No date: stored as 01.01.1900, opened as an empty field, the date
// variables blank; the block is ticked although nothing was entered.
TEST_F(ReportCertSignatures, AnEmptyDateIsNoDate)
{
    TxpMemParamManager params;
    EXPECT_TRUE(run(params, [](TReportCertSignaturesFrame *f) { f->edtProtDate->setDate(QDate()); }));
    EXPECT_EQ(stored(QStringLiteral("Date")), QStringLiteral("01.01.1900"));
    TReportCertSignaturesFrame probe;
    probe.ReportID = m_report;
    probe.LoadSignatures();
    EXPECT_EQ(probe.AddFooter->SignDate, TSignature::NoDate());
    EXPECT_TRUE(probe.edtProtDate->IsEmpty());
    EXPECT_TRUE(probe.AddFooter->Check);
    EXPECT_EQ(params.GetParam(QStringLiteral("AddFooter_Check")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("AddFooter_Date")).toString(), QStringLiteral("«____» ______________ 20___"));
    EXPECT_EQ(params.GetParam(QStringLiteral("AddFooter_Date_Year")).toString(), QStringLiteral("__"));
    EXPECT_EQ(params.GetParam(QStringLiteral("AddFooter_ProtNum")).toString(), QStringLiteral("''"));
}

// "HideSignTree": one rule for holding true, the signer list and its two
// buttons hidden only then.
TEST_F(ReportCertSignatures, HideSignTreeHidesTheSignerList)
{
    struct Case
    {
        const char *what;
        std::optional<QVariant> value;
        bool hidden;
    } cases[] = {
        {"absent", std::nullopt, false},
        {"boolean true", QVariant(true), true},
        {"boolean false", QVariant(false), false},
        {"number 1", QVariant(1), true},
        {"number 0", QVariant(0), false},
        {"text True", QVariant(QStringLiteral("True")), true},
        {"text true", QVariant(QStringLiteral("true")), true},
        {"text 1", QVariant(QStringLiteral("1")), true},
        {"text false", QVariant(QStringLiteral("false")), false},
        {"text yes", QVariant(QStringLiteral("да")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TxpMemParamManager params;
        if (c.value)
            params.SetParam(QStringLiteral("HideSignTree"), *c.value);
        TReportCertSignaturesForm form;
        form.ReportID = m_report;
        form.Params = &params;
        form.FormShow();
        TReportCertSignaturesFrame *f = form.ReportCertSignaturesFrame;
        EXPECT_EQ(f->SignTree->isHidden(), c.hidden);
        EXPECT_EQ(f->AddSignature->isHidden(), c.hidden);
        EXPECT_EQ(f->RemoveSignature->isHidden(), c.hidden);
        EXPECT_FALSE(f->edtProtNum->isHidden());
    }
}

// A save that fails leaves the dialog open and unconfirmed: closing it then
// is a cancellation for the entry point.
TEST_F(ReportCertSignatures, AFailedSaveIsNoConfirmation)
{
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("xp_report_signatures_new"), QStringLiteral("INSERT"),
                                        QStringLiteral("запись подписей запрещена"));
    TxpMemParamManager params;
    xp::testing::ModalDriver driver;
    bool raised = false;
    driver.then([&raised](QWidget *w) {
        auto *form = qobject_cast<TReportCertSignaturesForm *>(w);
        ASSERT_TRUE(form);
        form->ReportCertSignaturesFrame->edtProtNum->setText(QStringLiteral("12"));
        try {
            form->SaveButtonClick();
        } catch (const std::exception &) {
            raised = true;
        }
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->Saved);
        form->close();
    });
    EXPECT_FALSE(UniversalSign().ShowReportCertSignatures(kCertReport, params));
    EXPECT_TRUE(raised);
}

} // namespace
