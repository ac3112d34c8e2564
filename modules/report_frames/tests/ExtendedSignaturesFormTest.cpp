// The extended signing dialog against the real data service: both chiefs,
// the signers, the attachment and the ticks stored per report and user and
// reported; cancelling stores nothing; the control plan's short form; a
// failed save is no confirmation.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "PgTestDatabase.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDateEdit.h"
#include "xpExtendedSignaturesFormUnit.h"
#include "xpExtendedSignaturesFrameUnit.h"
#include "xpExtendedSignaturesUnit.h"
#include "xpMainSignaturesUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpSignaturesForms.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The numbers 41 and 42 serve as ids of both a post and a person, so a test can use one number for
// both fields of a chief. Both persons share the rank 41.
const char *const kChiefsSql = R"SQL(
INSERT INTO positions (pid, name) VALUES (41, 'Начальник академии'), (42, 'Начальник учебного отдела');
INSERT INTO military_rank (id_mil_rank, name, title) VALUES (41, 'Генерал-майор', 'генерал-майор');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (41, 'Громов', 'Олег', 'Викторович'),
  (42, 'Лебедев', 'Сергей', 'Павлович');
INSERT INTO xp_personal_file (mid, workstatus, "Position", "MilitaryRank") VALUES (41, 'Работает', 41, 41),
  (42, 'Работает', 42, 41);
)SQL";

// The dialog is opened by this name, and SetUp finds the report id by the same text in its query.
// The two must be changed together.
const QString kReport = QStringLiteral("План методической работы вуза новый");

// Each test starts as at the first opening of the dialog: no stored signatures for any report, no
// numbering option, and the dialog registered under its name.
class ExtendedSignatures : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // A static function hides the one of the base class and does not override it, so the suite
        // setup of the base runs only through this call.
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kChiefsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_report = scalar(QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE name = 'План методической работы вуза новый'")).toInt();
        // All further checks depend on the report id, so a report that is not found stops the test
        // here and does not show up later as empty results.
        ASSERT_GT(m_report, 0);
        scalar(QStringLiteral("DELETE FROM xp_report_signatures_new"));
        scalar(QStringLiteral("DELETE FROM options WHERE name = 'hide_num_pp'"));
        // UniversalSign reaches the dialog through this registration. It belongs to no fixture
        // object, so TearDown takes it back with nullptr before the base class cleans up.
        SetSigningDialogFactory(QStringLiteral("TExtendedSignaturesForm"), RunExtendedSignaturesForm);
    }
    void TearDown() override
    {
        SetSigningDialogFactory(QStringLiteral("TExtendedSignaturesForm"), nullptr);
        ModuleTest::TearDown();
    }
    // Writes the stored values as "block.title=value" in a fixed order, so that two calls can be
    // compared as plain texts. An empty table gives an empty text and not null.
    QString stored()
    {
        return scalar(QStringLiteral("SELECT coalesce(string_agg(sign_name || '.' || sign_title || '=' || sign_value, ';' "
                                     "ORDER BY sign_name, sign_title), '') FROM xp_report_signatures_new"));
    }
    // Lists the parameter names in their order, which shows both a missing parameter and one too
    // many.
    static QStringList names(const TxpMemParamManager &P)
    {
        QStringList out;
        for (int i = 0; i < P.Count(); ++i)
            out << P.Name(i);
        return out;
    }
    // Both chiefs ticked with their posts and persons, one signer.
    static void fill(TExtendedSignaturesFrame *F)
    {
        F->cbReportAccept->setChecked(true);
        F->edtReportAcceptPost->setKeyValue(41);
        F->edtReportAcceptFIO->setKeyValue(41);
        // Only the first chief gets a date here; the date of the second stays as the form has it.
        F->edtReportBossDate->setDate(QDate(2026, 11, 2));
        F->cbReportAgree->setChecked(true);
        F->edtReportAgreePost->setKeyValue(42);
        F->edtReportAgreeFIO->setKeyValue(42);
        // The keys were set in code, so the texts that belong to them are brought up to date by
        // hand.
        F->BossFirst->UpdateTexts();
        F->BossSecond->UpdateTexts();
        // Item 0 is the new row only while the list is empty, so fill() is meant for a form
        // without signers. On a filled list the added row would stay blank and the first one would
        // be overwritten.
        F->Body->AddRow();
        F->Body->SetRow(F->SignTree->getItem(0), 42, 42, QStringLiteral("Начальник учебного отдела"),
                        QStringLiteral("Лебедев С.П."), false);
        F->cbcAttachment->setChecked(true);
        F->edtAssText->setText(QStringLiteral("к приказу № 12"));
    }
    qint32 m_report = 0;
};

// Fills the whole form before leaving it, so that something would be stored if one of the two ways
// out counted as a confirmation.
TEST_F(ExtendedSignatures, CancellingByButtonOrCloseBoxStoresNothing)
{
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        TxpMemParamManager params;
        // The caller's own parameter must be the only one in the list afterwards, which shows that
        // a cancelled dialog neither adds to the list nor empties it.
        params.SetParam(QStringLiteral("Caller"), QStringLiteral("1"));
        xp::testing::ModalDriver driver;
        // The step is queued first, because ShowExtendedSignatures blocks while the dialog is
        // open. An ASSERT inside leaves just the lambda, not the test.
        driver.then([closeBox](QWidget *w) {
            auto *form = qobject_cast<TExtendedSignaturesForm *>(w);
            ASSERT_TRUE(form);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Подписание"));
            fill(form->ExtendedSignaturesFrame);
            if (closeBox)
                form->close();
            else
                xp::testing::clickButton(w, QStringLiteral("Отменить и выйти"));
        });
        EXPECT_FALSE(UniversalSign().ShowExtendedSignatures(kReport, params, true));
        EXPECT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(stored(), QString());
        EXPECT_EQ(names(params), QStringList{QStringLiteral("Caller")});
        // SetUp has deleted the option, so a count of 0 means that the cancelled dialog did not
        // write it either.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM options WHERE name = 'hide_num_pp'")), QStringLiteral("0"));
    }
}

TEST_F(ExtendedSignatures, AConfirmationStoresTheSixBlocksAndReportsThem)
{
    TxpMemParamManager params;
    {
        xp::testing::ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *form = qobject_cast<TExtendedSignaturesForm *>(w);
            ASSERT_TRUE(form);
            TExtendedSignaturesFrame *f = form->ExtendedSignaturesFrame;
            // The `true` passed to ShowExtendedSignatures below shows this tick;
            // WithoutNumberingTheTickIsHiddenAndStillWritten passes false.
            EXPECT_FALSE(f->chbHideNumPP->isHidden());
            fill(f);
            f->chbHideNumPP->setChecked(true);
            xp::testing::clickButton(w, QStringLiteral("Сохранить и составить"));
        });
        EXPECT_TRUE(UniversalSign().ShowExtendedSignatures(kReport, params, true));
    }
    const QString all = stored();
    for (const char *block : {"BossFirst.", "BossSecond.", "Footer.", "Body.", "Attachment.", "Hider."})
        EXPECT_TRUE(all.contains(QString::fromLatin1(block))) << block << " in " << all.toStdString();
    // The `_int` titles hold the chosen keys. The parameters further down carry the readable name
    // and post made from them.
    EXPECT_TRUE(all.contains(QStringLiteral("BossFirst.FIO_int=41"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("BossSecond.Position_int=42"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Attachment.Text=к приказу № 12"))) << all.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT user_mid) FROM xp_report_signatures_new WHERE report_id = %1")
                         .arg(m_report)),
              QStringLiteral("1"));

    // The expected name comes from the database function, so the test does not fix the format of a
    // name itself.
    EXPECT_EQ(params.GetParam(QStringLiteral("BossFirst_FIO")).toString(),
              scalar(QStringLiteral("SELECT xp_f_get_mid_fio(41, 21)")));
    EXPECT_EQ(params.GetParam(QStringLiteral("BossSecond_FIO")).toString(),
              scalar(QStringLiteral("SELECT xp_f_get_mid_fio(42, 21)")));
    EXPECT_EQ(params.GetParam(QStringLiteral("BossFirst_Position")).toString(), QStringLiteral("Начальник академии"));
    // The date was 2 November 2026; the day is passed without a leading zero.
    EXPECT_EQ(params.GetParam(QStringLiteral("BossFirst_Date_Day")).toString(), QStringLiteral("2"));
    EXPECT_EQ(params.GetParam(QStringLiteral("Attachment_Attach")).toString(), QStringLiteral("к приказу № 12"));
    EXPECT_EQ(params.GetParam(QStringLiteral("SignaturesDone")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("Hider_Check")).toString(), QStringLiteral("0"));
    EXPECT_EQ(params.GetParam(QStringLiteral("Footer_Check")).toString(), QStringLiteral("1"));
    QString signers;
    // Read through dm(), because a temporary table is visible only in the session that created it.
    dm().GetStringFromSQL(signers, QStringLiteral("SELECT string_agg(mid::text, ',') FROM tmpSignatures"));
    EXPECT_EQ(signers, QStringLiteral("42"));
    // The "?" is returned when the option is missing, which keeps that case apart from a stored
    // "0" or "1".
    EXPECT_EQ(GetOption(QStringLiteral("hide_num_pp"), QStringLiteral("?")), QStringLiteral("1"));

    // The next opening shows what was stored.
    TExtendedSignaturesForm again;
    // The id must be set before FormShow, which loads the stored values for it. This form has no
    // connection with the one that saved, so what it shows comes from the database.
    again.ReportID = m_report;
    again.FormShow();
    TExtendedSignaturesFrame *f = again.ExtendedSignaturesFrame;
    EXPECT_TRUE(f->cbReportAgree->isChecked());
    EXPECT_EQ(f->edtReportAgreeFIO->KeyValue(), 42);
    EXPECT_EQ(f->edtReportBossDate->Date(), QDate(2026, 11, 2));
    EXPECT_EQ(f->SignTree->GetRowsCount(), 1);
    EXPECT_EQ(f->edtAssText->text(), QStringLiteral("к приказу № 12"));
    EXPECT_TRUE(f->cbcAttachment->isChecked());
}

// Without a parameter list and with the numbering tick hidden the blocks and
// the option are still written; no variable, no signer table.
TEST_F(ExtendedSignatures, WithoutParametersTheOptionIsWrittenAndNothingReported)
{
    // This table has a column of its own kind and one known row. If the save rebuilt the table of
    // signers, the row would be gone.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmpSignatures; CREATE TEMPORARY TABLE tmpSignatures (fio text); "
                                   "INSERT INTO tmpSignatures VALUES ('прежний');"));
    // The option starts at 1, so the 0 found after the save must have been written by it. A hidden
    // tick is stored as "0".
    SetOption(QStringLiteral("hide_num_pp"), QStringLiteral("1"));
    TExtendedSignaturesForm form;
    form.ReportID = m_report;
    form.ExtendedSignaturesFrame->chbHideNumPP->setVisible(false);
    form.show();
    fill(form.ExtendedSignaturesFrame);
    // The form was never given a parameter list, and the save must cope with that.
    form.SaveButtonClick();
    EXPECT_TRUE(form.Confirmed);
    EXPECT_TRUE(form.Saved);
    EXPECT_EQ(GetOption(QStringLiteral("hide_num_pp"), QStringLiteral("?")), QStringLiteral("0"));
    EXPECT_TRUE(stored().contains(QStringLiteral("BossSecond.FIO_int=42")));
    QString kept;
    dm().GetStringFromSQL(kept, QStringLiteral("SELECT string_agg(fio, ',') FROM tmpSignatures"));
    EXPECT_EQ(kept, QStringLiteral("прежний"));
}

TEST_F(ExtendedSignatures, EachChiefsFieldsFollowTheirTick)
{
    TExtendedSignaturesFrame frame;
    struct Case
    {
        QCheckBox *box;
        QList<QWidget *> fields, others;
    };
    // The two cases mirror each other: the fields of one chief are the `others` of the second, so
    // a tick that acts on the wrong side fails.
    const Case cases[] = {
        {frame.cbReportAccept,
         {frame.edtReportAcceptPost, frame.edtReportAcceptFIO, frame.edtReportBossDate},
         {frame.edtReportAgreePost, frame.edtReportAgreeFIO, frame.edtReportAgreeDate}},
        {frame.cbReportAgree,
         {frame.edtReportAgreePost, frame.edtReportAgreeFIO, frame.edtReportAgreeDate},
         {frame.edtReportAcceptPost, frame.edtReportAcceptFIO, frame.edtReportBossDate}},
    };
    frame.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box->text().toStdString());
        // The box starts ticked, so the first click unticks it and closes its fields, and the
        // second opens them again. The fields of the other chief must stay open meanwhile.
        c.box->setChecked(true);
        c.box->click();
        for (QWidget *w : c.fields)
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        for (QWidget *w : c.others)
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        c.box->click();
        for (QWidget *w : c.fields)
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }
    // Another tag changes nothing.
    QCheckBox stranger;
    // UpdateEnabled recognises the two boxes by their Tag, and 5 belongs to neither. The stranger
    // is unticked, so taking it for one of them would close fields.
    stranger.setProperty("Tag", 5);
    frame.UpdateEnabled(&stranger);
    EXPECT_TRUE(frame.edtReportAcceptPost->isEnabled());
    EXPECT_EQ(frame.cbReportAccept->text(), QStringLiteral("УТВЕРЖДЕНО"));
    EXPECT_EQ(frame.cbReportAgree->text(), QStringLiteral("СОГЛАСОВАНО"));
}

TEST_F(ExtendedSignatures, TheControlPlanFormShowsTheChiefsOnlyAndSavesTheHiddenBlocksToo)
{
    {
        // Saves a complete set first, signer and attachment included, so that the short form below
        // has something to lose in the blocks it hides.
        TExtendedSignaturesForm first;
        first.ReportID = m_report;
        first.show();
        fill(first.ExtendedSignaturesFrame);
        first.SaveButtonClick();
    }
    TExtendedSignaturesForm form;
    form.ReportID = m_report;
    // The mode is set before show(), because the form arranges itself and loads its values when it
    // is shown.
    form.ControlPlanMode = true;
    form.show();
    TExtendedSignaturesFrame *f = form.ExtendedSignaturesFrame;
    for (QWidget *w : std::initializer_list<QWidget *>{f->SignTree, f->cbcAttachment, f->AddSignature, f->RemoveSignature,
                                                       f->edtAssText, f->ReportSignDate, f->cxLabel3, f->cbHideBuilder})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_FALSE(f->edtReportAgreeFIO->isHidden());
    EXPECT_EQ(f->cbReportAccept->text(), QStringLiteral("Утверждает"));
    EXPECT_EQ(f->cbReportAgree->text(), QStringLiteral("Исполнитель"));
    // The mode alone does not bring up the plan ticks; they are visible when the dialog is opened
    // through ShowControlPlanSignatures.
    EXPECT_TRUE(form.cbPlanZEZ->isHidden());
    // Taken while the short form is open and compared after its save. If hidden blocks were
    // written empty, the signer and the attachment would be missing from the second text.
    const QString before = stored();
    form.SaveButtonClick();
    // The hidden list and attachment went back as loaded.
    EXPECT_EQ(stored(), before);
}

// A save that fails leaves the dialog open and unconfirmed: closing it then
// is a cancellation for the entry point.
TEST_F(ExtendedSignatures, AFailedSaveIsNoConfirmation)
{
    // The refusal sits in the database, so the real save runs up to its INSERT and fails there.
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("xp_report_signatures_new"), QStringLiteral("INSERT"),
                                        QStringLiteral("запись подписей запрещена"));
    TxpMemParamManager params;
    xp::testing::ModalDriver driver;
    bool raised = false;
    driver.then([&raised](QWidget *w) {
        auto *form = qobject_cast<TExtendedSignaturesForm *>(w);
        ASSERT_TRUE(form);
        fill(form->ExtendedSignaturesFrame);
        try {
            // Called directly and not by a click, so that the exception is caught here and does
            // not pass through Qt's event handling.
            form->SaveButtonClick();
        } catch (const std::exception &) {
            raised = true;
        }
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->Confirmed);
        // The failed save leaves the dialog open, so it has to be closed here; otherwise
        // ShowExtendedSignatures would not return.
        form->close();
    });
    EXPECT_FALSE(UniversalSign().ShowExtendedSignatures(kReport, params, true));
    // Set inside the lambda, this flag proves that the save was tried and failed, and that the
    // false above does not come from a dialog that never ran.
    EXPECT_TRUE(raised);
    EXPECT_EQ(params.Count(), 0);
}

// The control plan: the two plan ticks reach the parameter list whatever the
// user chose, are kept per report and user only when the dialog saved, and
// come back at the next run; the border is fixed only for the plan's own
// name.
TEST_F(ExtendedSignatures, TheControlPlanEntryPointKeepsItsTwoTicksWhenSaved)
{
    // Adds just the reports that are not there yet, so running it on a database that already has
    // them creates no duplicates.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO xp_report (name) SELECT v FROM (VALUES ('План контроля учебных "
                                            "занятий'), ('План контроля занятий кафедры')) x(v) WHERE NOT EXISTS (SELECT 1 "
                                            "FROM xp_report WHERE name = v)"))
                    .isEmpty());
    const QString plan = QStringLiteral("План контроля учебных занятий");
    struct Case
    {
        QString name;
        // tickZEZ and tickPP are what the user leaves in the boxes, and shownZEZ and shownPP what
        // the dialog shows on opening. zez and pp are the parameters afterwards, and `fixed` tells
        // whether the size is locked.
        bool tickZEZ, tickPP, save;
        bool shownZEZ, shownPP;
        const char *zez, *pp;
        bool fixed;
    };
    // The order matters, as each case sees what the earlier ones stored. The first is cancelled,
    // so the second opens with both boxes empty and saves 1 and 1. The third opens with both
    // ticked and saves 0 and 1. The fourth is another report and opens empty, so the ticks do not
    // pass from one report to another.
    const Case cases[] = {
        // Cancelled: the ticks as left go to the list, nothing is kept.
        {plan, true, false, false, false, false, "1", "0", true},
        {plan, true, true, true, false, false, "1", "1", true},
        // The saved ticks come back; unticking one and saving keeps that.
        {plan, false, true, true, true, true, "0", "1", true},
        {QStringLiteral("План контроля занятий кафедры"), true, false, false, false, false, "1", "0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + (c.save ? " saved" : " cancelled"));
        TxpMemParamManager params;
        xp::testing::ModalDriver driver;
        driver.then([&c](QWidget *w) {
            auto *form = qobject_cast<TExtendedSignaturesForm *>(w);
            ASSERT_TRUE(form);
            EXPECT_TRUE(form->ControlPlanMode);
            EXPECT_EQ(form->height(), 226);
            EXPECT_EQ(form->minimumHeight(), 226);
            // A window whose smallest and largest size are equal cannot be resized, which is how
            // the fixed border shows here.
            EXPECT_EQ(form->minimumSize() == form->maximumSize(), c.fixed);
            EXPECT_FALSE(form->cbPlanZEZ->isHidden());
            EXPECT_FALSE(form->cbPlanHidePP->isHidden());
            EXPECT_TRUE(form->ExtendedSignaturesFrame->chbHideNumPP->isHidden());
            EXPECT_EQ(form->cbPlanZEZ->isChecked(), c.shownZEZ);
            EXPECT_EQ(form->cbPlanHidePP->isChecked(), c.shownPP);
            form->cbPlanZEZ->setChecked(c.tickZEZ);
            form->cbPlanHidePP->setChecked(c.tickPP);
            if (c.save)
                xp::testing::clickButton(w, QStringLiteral("Сохранить и составить"));
            else
                xp::testing::clickButton(w, QStringLiteral("Отменить и выйти"));
        });
        // The return value tells whether the dialog saved. The two parameters below are checked
        // for the cancelled cases as well, because they are passed on either way.
        EXPECT_EQ(UniversalSign().ShowControlPlanSignatures(c.name, params), c.save);
        EXPECT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(params.GetParam(QStringLiteral("ZEZ")).toString().toStdString(), c.zez);
        EXPECT_EQ(params.GetParam(QStringLiteral("HidePP")).toString().toStdString(), c.pp);
    }
    // Without a user the rows are expected under the number 0.
    const qint32 user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    // What remains is the state of the third case: one row per tick with the last saved value, so
    // saving twice has not doubled them. Sorted by name, PP comes before ZEZ, and arg() puts the
    // user into both places marked %1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(sign_name || '.' || sign_title || '=' || sign_value || '@' || "
                                    "user_mid, ';' ORDER BY sign_name) FROM xp_report_signatures_new s JOIN xp_report r ON "
                                    "r.xp_rpt_id = s.report_id WHERE r.name = 'План контроля учебных занятий' AND "
                                    "s.sign_name IN ('ZEZ', 'PP')")),
              QStringLiteral("PP.PP=1@%1;ZEZ.ZEZ=0@%1").arg(user));
    // The one run for this report was cancelled, so it must not have a single row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_signatures_new s JOIN xp_report r ON r.xp_rpt_id = "
                                    "s.report_id WHERE r.name = 'План контроля занятий кафедры'")),
              QStringLiteral("0"));
}

TEST_F(ExtendedSignatures, WithoutNumberingTheTickIsHiddenAndStillWritten)
{
    // Starts at 1, so that the "0" at the end can only come from the save and not from an option
    // left alone.
    SetOption(QStringLiteral("hide_num_pp"), QStringLiteral("1"));
    TxpMemParamManager params;
    xp::testing::ModalDriver driver;
    driver.then([](QWidget *w) {
        auto *form = qobject_cast<TExtendedSignaturesForm *>(w);
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->ExtendedSignaturesFrame->chbHideNumPP->isHidden());
        xp::testing::clickButton(w, QStringLiteral("Сохранить и составить"));
    });
    EXPECT_TRUE(UniversalSign().ShowExtendedSignatures(kReport, params, false));
    EXPECT_EQ(GetOption(QStringLiteral("hide_num_pp"), QStringLiteral("?")), QStringLiteral("0"));
}

} // namespace
