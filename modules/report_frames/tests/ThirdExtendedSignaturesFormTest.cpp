// The approval-and-agreement signing dialog against the real data service:
// the four chiefs, the signers, the attachment and the hide tick stored per
// report and user in their order, the chiefs' names in their two forms,
// the show variables, a chief without post and person, and a failed save
// that is no confirmation.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "PgTestDatabase.h"
#include "SqlText.h"

#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "xpDateEdit.h"
#include "xpExtendedSignaturesUnit.h"
#include "xpMainSignaturesUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpSignaturesForms.h"
#include "xpThirdExtendedSignaturesFormUnit.h"
#include "xpThirdExtendedSignaturesFrameUnit.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Post, person and personal file share one id (61, 62 or 63), so a stored number shows at once
// whose it is. The trigger appends the block name of each inserted signature row to a log with a
// serial number, which lets a test read back the order of writing. It fires on INSERT alone; an
// update would leave no entry.
const char *const kApprovalChiefsSql = R"SQL(
INSERT INTO positions (pid, name) VALUES (61, 'Начальник института'), (62, 'Заместитель начальника по учебной работе'),
  (63, 'Начальник кафедры');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (61, 'Соколов', 'Андрей', 'Игоревич'),
  (62, 'Морозова', 'Елена', 'Петровна'), (63, 'Фёдоров', 'Илья', 'Сергеевич');
INSERT INTO xp_personal_file (mid, workstatus, "Position") VALUES (61, 'Работает', 61), (62, 'Работает', 62),
  (63, 'Работает', 63);
CREATE TABLE approval_write_order (n serial, name text);
CREATE FUNCTION approval_write_order_log() RETURNS trigger LANGUAGE plpgsql AS
  $$ BEGIN INSERT INTO approval_write_order (name) VALUES (NEW.sign_name); RETURN NEW; END $$;
CREATE TRIGGER approval_write_order_log AFTER INSERT ON xp_report_signatures_new
  FOR EACH ROW EXECUTE FUNCTION approval_write_order_log();
)SQL";

// The SQL in SetUp spells the same name out. Both must stay equal, because the entry point gets
// this string while stored() filters by the id found through the literal.
const QString kPlan = QStringLiteral("План мероприятий на месяц");

// The people, posts and logging trigger are made once for the suite; the report row, the emptied
// tables and the registered dialog are renewed for each test.
class ThirdExtendedSignatures : public xp::testing::ModuleTest
{
protected:
    // Static members are hidden, not overridden: googletest calls this one, so the base set-up
    // runs only because it is called here, and it has to come before the script that uses db().
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kApprovalChiefsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        // The trigger goes before its function, since PostgreSQL refuses to drop a function that a
        // trigger still uses. It hangs on a table this suite did not create, so leaving it there
        // would make later inserts call a function that logs for this suite alone.
        db().errorOf(QStringLiteral("DROP TRIGGER approval_write_order_log ON xp_report_signatures_new; "
                                    "DROP FUNCTION approval_write_order_log(); DROP TABLE approval_write_order;"));
        ModuleTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The NOT EXISTS guard lets this run before each test without adding a second report of
        // the same name, which would make the id lookup below ambiguous.
        ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO xp_report (name) SELECT 'План мероприятий на месяц' WHERE NOT "
                                                "EXISTS (SELECT 1 FROM xp_report WHERE name = 'План мероприятий на месяц')"))
                        .isEmpty());
        // toInt gives 0 for an empty or non-numeric answer, so the check that follows also catches
        // a report that was not found.
        m_report = scalar(QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE name = 'План мероприятий на месяц'")).toInt();
        ASSERT_GT(m_report, 0);
        // Rows of an earlier test would be loaded as the dialog's starting state. The log is
        // emptied too, or its lower numbers would decide the order; the serial itself runs on,
        // which does no harm as only relative order is compared.
        scalar(QStringLiteral("DELETE FROM xp_report_signatures_new"));
        scalar(QStringLiteral("DELETE FROM approval_write_order"));
        SetSigningDialogFactory(QStringLiteral("TThirdExtendedSignaturesForm"), RunThirdExtendedSignaturesForm);
    }
    void TearDown() override
    {
        SetSigningDialogFactory(QStringLiteral("TThirdExtendedSignaturesForm"), nullptr);
        ModuleTest::TearDown();
    }
    // Values come back as text, so numbers are compared as strings such as "63". The user is not
    // part of the filter: the query relies on SetUp having emptied the table. The three-argument
    // arg fills all markers in one pass, so a percent sign inside a literal is not expanded again.
    QString stored(const QString &Block, const QString &Title)
    {
        return scalar(QStringLiteral("SELECT sign_value FROM xp_report_signatures_new WHERE report_id = %1 AND sign_name = %2 "
                                     "AND sign_title = %3")
                          .arg(QString::number(m_report), qdmDataSet::SqlStringLiteral(Block),
                               qdmDataSet::SqlStringLiteral(Title)));
    }
    // The approver, the first and third agreeing chiefs (the same person as
    // the approver: two forms of one name), one signer, the attachment.
    static void fill(TThirdExtendedSignaturesFrame *F)
    {
        // The ticks map to the stored blocks in this order: Accept is BossFirst, Agree is
        // BossSecond, Agree1 is BossThird and Agree2 is BossFourth. Agree2 with post and person 63
        // is therefore read back from BossFourth.
        F->cbReportAccept->setChecked(true);
        F->edtReportAcceptPost->setKeyValue(61);
        F->edtReportAcceptFIO->setKeyValue(61);
        F->cbReportAgree->setChecked(true);
        F->edtReportAgreePost->setKeyValue(62);
        F->edtReportAgreeFIO->setKeyValue(61);
        F->cbReportAgree2->setChecked(true);
        F->edtReportAgreePost2->setKeyValue(63);
        F->edtReportAgreeFIO2->setKeyValue(63);
        F->cbReportAgree1->setChecked(false);
        // setChecked emits no clicked signal, so the enabled states are refreshed here explicitly,
        // whatever signal the frame listens to.
        F->UpdateEnabled();
        // The row must exist before it is filled. Item 0 is the new row only while the signer list
        // was empty, which holds because SetUp cleared the store.
        F->Body->AddRow();
        F->Body->SetRow(F->SignTree->getItem(0), 63, 63, QStringLiteral("Начальник кафедры"), QStringLiteral("Фёдоров И.С."),
                        false);
        F->cbcAttachment->setChecked(true);
        F->edtAssText->setText(QStringLiteral("к плану № 4"));
    }
    qint32 m_report = 0;
};

TEST_F(ThirdExtendedSignatures, AConfirmationStoresTheEightBlocksAndReportsThem)
{
    TxpMemParamManager params;
    {
        xp::testing::ModalDriver driver;
        // The step is queued before the entry point is called, because that call blocks in the
        // modal dialog until this lambda has pressed the button.
        driver.then([](QWidget *w) {
            auto *form = qobject_cast<TThirdExtendedSignaturesForm *>(w);
            ASSERT_TRUE(form);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Подписание"));
            fill(form->ThirdExtendedSignaturesFrame1);
            xp::testing::clickButton(w, QStringLiteral("Сохранить и составить"));
        });
        EXPECT_TRUE(UniversalSign().ShowThirdExtendedSignatures(kPlan, params));
        // Exactly one modal window appeared, so no message box came up beside the dialog.
        EXPECT_EQ(driver.seen().size(), 1);
    }
    // A block may write several rows, so each name is ranked by its lowest number: rows 1
    // BossFirst, 2 BossFirst, 3 BossSecond give "BossFirst,BossSecond". Footer is expected before
    // Body.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(name, ',' ORDER BY first) FROM (SELECT name, min(n) AS first FROM "
                                    "approval_write_order GROUP BY name) x")),
              QStringLiteral("BossFirst,BossSecond,BossThird,BossFourth,Footer,Body,Attachment,Hider"));
    EXPECT_EQ(stored(QStringLiteral("BossFourth"), QStringLiteral("FIO_int")), QStringLiteral("63"));
    EXPECT_EQ(stored(QStringLiteral("BossSecond"), QStringLiteral("Position_int")), QStringLiteral("62"));

    // Person 61 is both approver and first agreeing chief, so the two names can differ only by
    // form: 21 for BossFirst, 1 for the agreeing chiefs. If both forms gave the same text, the
    // comparisons below would prove nothing, hence the check that they differ.
    const QString form21 = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(61, 21)"));
    const QString form1 = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(61, 1)"));
    ASSERT_NE(form21, form1) << "the fixture person must differ in the two forms";
    EXPECT_EQ(params.GetParam(QStringLiteral("BossFirst_FIO")).toString(), form21);
    EXPECT_EQ(params.GetParam(QStringLiteral("BossSecond_FIO")).toString(), form1);
    EXPECT_EQ(params.GetParam(QStringLiteral("BossFourth_FIO")).toString(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(63, 1)")));
    EXPECT_EQ(params.GetParam(QStringLiteral("BossFirst_Position")).toString(), QStringLiteral("Начальник института"));
    EXPECT_EQ(params.GetParam(QStringLiteral("BossThird_Check")).toString(), QStringLiteral("0"));
    EXPECT_EQ(params.GetParam(QStringLiteral("ShowAccept")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("ShowAgree")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("ShowAgree1")).toString(), QStringLiteral("0"));
    EXPECT_EQ(params.GetParam(QStringLiteral("ShowAgree2")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("Footer_Check")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("Attachment_Attach")).toString(), QStringLiteral("к плану № 4"));
    // Only the presence of the variable matters here, as fill() does not touch the hide tick.
    EXPECT_GE(params.IndexOf(QStringLiteral("Hider_Check")), 0);
    QString signers;
    dm().GetStringFromSQL(signers, QStringLiteral("SELECT string_agg(mid::text, ',') FROM tmpSignatures"));
    // The signers reach the report through a table rather than through the parameters; "63" means
    // one row, the one fill() added.
    EXPECT_EQ(signers, QStringLiteral("63"));

    // The next opening shows what was stored, each chief's fields by its tick.
    TThirdExtendedSignaturesForm again;
    // FormShow is called directly, without a modal loop, so no driver is needed. ReportID has to
    // be set first because the load looks the rows up by it.
    again.ReportID = m_report;
    again.FormShow();
    TThirdExtendedSignaturesFrame *f = again.ThirdExtendedSignaturesFrame1;
    EXPECT_TRUE(f->cbReportAgree2->isChecked());
    EXPECT_EQ(f->edtReportAgreeFIO2->KeyValue(), 63);
    EXPECT_TRUE(f->edtReportAgreeDate2->isEnabled());
    EXPECT_FALSE(f->cbReportAgree1->isChecked());
    EXPECT_FALSE(f->edtReportAgreePost1->isEnabled());
    EXPECT_EQ(f->edtAssText->text(), QStringLiteral("к плану № 4"));
    EXPECT_EQ(f->SignTree->GetRowsCount(), 1);
}

// Unticking keeps the values, writes them again and reports the chief as not
// shown; a chief stored ticked without post and person opens unticked.
TEST_F(ThirdExtendedSignatures, AnUntickedChiefKeepsItsValues)
{
    {
        TxpMemParamManager params;
        TThirdExtendedSignaturesForm form;
        form.ReportID = m_report;
        form.Params = &params;
        form.FormShow();
        fill(form.ThirdExtendedSignaturesFrame1);
        // fill() gives this chief neither post nor person, so ticking it now stores a tick with
        // nothing behind it.
        form.ThirdExtendedSignaturesFrame1->cbReportAgree1->setChecked(true);
        form.SaveButtonClick();
    }
    // The bare tick is stored as 1 all the same; it is the next opening that shows it unticked,
    // not the save that corrects it.
    EXPECT_EQ(stored(QStringLiteral("BossThird"), QStringLiteral("Check")), QStringLiteral("1"));
    TxpMemParamManager params;
    TThirdExtendedSignaturesForm form;
    form.ReportID = m_report;
    form.Params = &params;
    form.FormShow();
    TThirdExtendedSignaturesFrame *f = form.ThirdExtendedSignaturesFrame1;
    // Ticked, stored, but no post nor person.
    EXPECT_FALSE(f->cbReportAgree1->isChecked());
    // The element type is written out because widgets of different classes would not deduce a
    // common one.
    for (QWidget *w : std::initializer_list<QWidget *>{f->edtReportAgreePost1, f->edtReportAgreeFIO1, f->edtReportAgreeDate1})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    ASSERT_TRUE(f->cbReportAgree->isChecked());
    // click() goes the way of a user's click and emits clicked, which setChecked would not.
    f->cbReportAgree->click();
    for (QWidget *w : std::initializer_list<QWidget *>{f->edtReportAgreePost, f->edtReportAgreeFIO, f->edtReportAgreeDate})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->edtReportAcceptPost->isEnabled());
    form.SaveButtonClick();
    EXPECT_TRUE(form.Saved);
    // Disabled fields are still written: only the tick turns to 0, while person 61 and post 62
    // survive for the next time the chief is ticked.
    EXPECT_EQ(stored(QStringLiteral("BossSecond"), QStringLiteral("Check")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("BossSecond"), QStringLiteral("FIO_int")), QStringLiteral("61"));
    EXPECT_EQ(stored(QStringLiteral("BossSecond"), QStringLiteral("Position_int")), QStringLiteral("62"));
    EXPECT_EQ(params.GetParam(QStringLiteral("ShowAgree")).toString(), QStringLiteral("0"));
    // This chief opened unticked, so the variable is 0 although the store held 1 until this save.
    EXPECT_EQ(params.GetParam(QStringLiteral("ShowAgree1")).toString(), QStringLiteral("0"));
}

// Without Params the blocks are saved and no variable set; a save before any
// load writes nothing.
TEST_F(ThirdExtendedSignatures, WithoutParametersOrBeforeALoad)
{
    // The frame has its report but was never loaded; a write here would store the blank fields of
    // a frame nobody filled.
    TThirdExtendedSignaturesFrame early;
    early.ReportID = m_report;
    early.SaveSignatures();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_signatures_new")), QStringLiteral("0"));

    TThirdExtendedSignaturesForm form;
    form.ReportID = m_report;
    form.FormShow();
    fill(form.ThirdExtendedSignaturesFrame1);
    form.SaveButtonClick();
    EXPECT_TRUE(form.Saved);
    EXPECT_EQ(stored(QStringLiteral("BossFirst"), QStringLiteral("FIO_int")), QStringLiteral("61"));
    // An unticked box is stored as a row with 0, not left out.
    EXPECT_EQ(stored(QStringLiteral("Hider"), QStringLiteral("Check")), QStringLiteral("0"));
}

// A save that fails leaves the dialog open and unconfirmed: closing it then
// is a cancellation for the entry point.
TEST_F(ThirdExtendedSignatures, AFailedSaveIsNoConfirmation)
{
    // The refusal must cover the whole dialog run, so the object lives until the end of the test.
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("xp_report_signatures_new"), QStringLiteral("INSERT"),
                                        QStringLiteral("запись подписей запрещена"));
    TxpMemParamManager params;
    xp::testing::ModalDriver driver;
    bool raised = false;
    driver.then([&raised](QWidget *w) {
        auto *form = qobject_cast<TThirdExtendedSignaturesForm *>(w);
        ASSERT_TRUE(form);
        fill(form->ThirdExtendedSignaturesFrame1);
        try {
            // The handler is called directly so that the exception arrives in this try and does
            // not have to pass through Qt's signal delivery.
            form->SaveButtonClick();
        } catch (const std::exception &) {
            raised = true;
        }
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->Saved);
        // The failed save did not end the modal loop; without this close the entry point would not
        // return.
        form->close();
    });
    EXPECT_FALSE(UniversalSign().ShowThirdExtendedSignatures(kPlan, params));
    EXPECT_TRUE(raised);
    // No report variable may be left behind by a save that failed.
    EXPECT_EQ(params.Count(), 0);
}

} // namespace
