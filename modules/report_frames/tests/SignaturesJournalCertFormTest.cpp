// The signing dialog of an attestation sheet against the real data
// service: the examiners of the sheet as signer rows, the lines of
// tmp_add_report_signatures, the values kept only for the sheet last
// signed, the short layout and the credit kinds that list no examiners.
#include "SignerRowSteps.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "TreeListCells.h"

#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDateEdit.h"
#include "xpMemParamManagerUnit.h"
#include "xpSignaturesForms.h"
#include "xpSignaturesJournalCertFormUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QTest>
#include <QToolButton>
#include <QLineEdit>

namespace {

// Sheet 9711: the lesson's teachers Соколов and Лебедев; the commission
// chairman Лебедев again and the member Котов (no rank). Sheet 9712: no
// teachers, no typed members, the short layout.
const char *const kSheetSql = R"SQL(
INSERT INTO positions (pid, name) VALUES (9731, 'Преподаватель кафедры');
INSERT INTO military_rank (id_mil_rank, name, title) VALUES (9741, 'Майор', 'майор'), (9742, 'Без звания', 'без звания');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9721, 'Соколов', 'Павел', 'Ильич'),
  (9722, 'Лебедев', 'Олег', 'Петрович'), (9723, 'Котов', 'Юрий', 'Андреевич');
INSERT INTO xp_personal_file (mid, "Position", "MilitaryRank") VALUES (9721, 9731, 9741), (9722, NULL, 9741),
  (9723, NULL, 9742);
INSERT INTO qdm_weeks (week_id, sh_var_id) VALUES (9751, 9761);
INSERT INTO qdm_schedule (sheid, sh_var_id, teacher_mid) VALUES (9771, 9761, ARRAY[9721, 9722]);
INSERT INTO journalcertification (jcid, jnumber, f_qdm_schedule, f_qdm_weeks, template_ZEZ) VALUES
  (9711, '7', 9771, 9751, 0), (9712, '8', NULL, NULL, 1);
INSERT INTO journalcertificationmembers (jcid, mid, "teacherType") VALUES (9711, 9722, 'Председатель'),
  (9711, 9723, 'Член комиссии'), (9711, 9721, '  ');
)SQL";

// Opens the dialog for sheets that are loaded once for the whole suite. The tests share these
// rows, so one that adds a sheet of its own has to remove it again. Stored signature values are
// emptied before each test.
class JournalCertSignatures : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The text holds Cyrillic names in a plain char literal, so it is decoded as UTF-8
        // explicitly.
        const QString error = db().errorOf(QString::fromUtf8(kSheetSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_report = db().scalar(QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE name = 'Экзаменационная ведомость'")).toInt();
        // The report is not created here but expected in the database. A missing one would read as
        // id 0 and make the later checks misleading, so setup stops at once.
        ASSERT_GT(m_report, 0);
        // Used for its effect, the result being ignored. Values left by an earlier test would
        // decide which sheet counts as the last signed and make the tests depend on their order.
        scalar(QStringLiteral("DELETE FROM xp_report_signatures_new"));
    }
    void TearDown() override
    {
        // The registration is shared by the whole process. It is removed after each test, also
        // after those that open the form directly and never set it.
        SetSigningDialogFactory(QStringLiteral("TxpSignaturesJournalCertForm"), nullptr);
        ModuleTest::TearDown();
    }
    // The dialog shown for a sheet and kind, without the modal run.
    std::unique_ptr<TxpSignaturesJournalCertForm> open(qint32 Sheet, const QString &Kind, TxpMemParamManager &Params)
    {
        // The kind of sheet reaches the form through the parameter list, so it has to be there
        // before FormShow reads it. The form keeps only a pointer to the list, which is why the
        // tests declare the list before the form.
        Params.SetParam(QStringLiteral("Тип_ведомости"), Kind);
        auto f = std::make_unique<TxpSignaturesJournalCertForm>();
        f->ReportID = m_report;
        f->Params = &Params;
        f->SheetID = Sheet;
        // Report, parameters and sheet are set before this call because it loads the dialog from
        // them.
        f->FormShow();
        return f;
    }
    // Gives one string for each grid row, the person id and the post text, for example
    // 9721|Преподаватель кафедры. An examiner without a post ends in the bar.
    static QStringList rows(TxpSignaturesJournalCertFrame *F)
    {
        QStringList out;
        for (int i = 0; i < F->SignTree->GetRowsCount(); ++i) {
            TcxTreeListNode *n = F->SignTree->getItem(i);
            out << n->getValue(F->SignFIOIDCol->GetItemIndex()).toString() + u'|'
                       + n->getValue(F->SignPostColumn->GetItemIndex()).toString();
        }
        return out;
    }
    qint32 m_report = 0;
};

// Follows the examiners of sheet 9711 from the tables through the grid into the signature lines,
// with a tick switched off and on, a blank row and a retyped post on the way.
TEST_F(JournalCertSignatures, TheExaminersAreSignerRowsOnceEachAndGiveTheirLines)
{
    TxpMemParamManager params;
    auto f = open(9711, QStringLiteral("9"), params);
    TxpSignaturesJournalCertFrame *frame = f->xpSignaturesJournalCertFrame;
    // Teachers first by name, then the typed members; Лебедев once, as a
    // teacher; a blank kind is no member.
    ASSERT_EQ(frame->ExamTeachers.size(), 3u);
    // Лебедев (9722) precedes Соколов (9721), so the order is by name and not by id. Котов would
    // come first by name but stands last, because typed members follow the teachers as a group.
    EXPECT_EQ(frame->ExamTeachers[0].Mid, 9722);
    // His personal file has no position, which gives an empty post name and not an error.
    EXPECT_EQ(frame->ExamTeachers[0].PostName, QString());
    EXPECT_EQ(frame->ExamTeachers[1].Mid, 9721);
    EXPECT_EQ(frame->ExamTeachers[1].PostId, 9731);
    EXPECT_EQ(frame->ExamTeachers[1].PostName, QStringLiteral("Преподаватель кафедры"));
    EXPECT_EQ(frame->ExamTeachers[2].Mid, 9723);
    // The expected name comes from the database function itself, so the test does not fix how a
    // name is shortened.
    EXPECT_EQ(frame->ExamTeachers[1].Name, scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9721, 0)")));
    // Kind 9 opens with the examiners ticked; the credit kinds tested further down do not.
    EXPECT_TRUE(frame->cxCheckBox1->isChecked());
    EXPECT_EQ(rows(frame).size(), 3);
    EXPECT_TRUE(frame->FindSignerRow(9722));
    // No examiner has this id, and the search then gives null.
    EXPECT_FALSE(frame->FindSignerRow(9799));

    // Unticked: the examiners leave the grid; ticked: they come back once.
    frame->cxCheckBox1->setChecked(false);
    // In Qt setChecked emits no clicked signal, so the handler is called by hand after the tick is
    // changed.
    frame->cxCheckBox1Click();
    EXPECT_TRUE(rows(frame).isEmpty());
    frame->cxCheckBox1->setChecked(true);
    frame->cxCheckBox1Click();
    // The second call finds the examiners already in the grid and must not add them again: three
    // rows, not six.
    frame->cxCheckBox1Click();
    EXPECT_EQ(rows(frame).size(), 3);

    // A row added by hand is a blank line; a typed post of an examiner is kept.
    frame->AddSignatureClick();
    ASSERT_TRUE(frame->FindSignerRow(9721));
    // The apostrophe checks that the text is quoted properly on its way into the table. Only the
    // post text is replaced; the row keeps post id 9731, as the line below shows.
    frame->FindSignerRow(9721)->setValue(frame->SignPostColumn->GetItemIndex(), QStringLiteral("Доцент д'Арк"));
    frame->chbHideTeachersFullName->setChecked(true);
    frame->cxCheckBox2->setChecked(true);
    f->SaveButtonClick();
    EXPECT_TRUE(f->Saved);
    QString lines;
    dm().GetStringFromSQL(lines, QStringLiteral("SELECT string_agg(concat_ws('|', mid, trim(fio), postid, trim(post), "
                                                "coalesce(rank, '-')), '; ' ORDER BY mid, fio) FROM tmp_add_report_signatures"));
    // The blank row comes first, as person 0. Соколов has his post id with the typed text, Лебедев
    // post 0 and no text. Котов's rank Без звания is stored as NULL and shows as a dash, which
    // keeps its place because concat_ws would skip a NULL.
    EXPECT_EQ(lines, QStringLiteral("0||0||; 9721|%1|9731|Доцент д'Арк|майор; 9722|%2|0||майор; 9723|%3|0||-")
                         .arg(scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9721, 0)")),
                              scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9722, 0)")),
                              scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9723, 0)"))));
    // The examiners are not stored with the signer list; the options are.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_signatures_new WHERE sign_name = 'Body' AND sign_title LIKE 'FIO_int%'")),
              QStringLiteral("1"));
    // Ticks are passed to the report as the texts 1 and 0. ShowComission and ShowLector are both 1
    // here, where the examiners are ticked.
    EXPECT_EQ(params.GetParam(QStringLiteral("ShowComission")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("ShowLector")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("HideTeachers")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("Cheked_HideGerbIsChecked")).toString(), QStringLiteral("1"));
    EXPECT_EQ(params.GetParam(QStringLiteral("Cheked_HideNumberIsChecked")).toString(), QStringLiteral("0"));
    EXPECT_EQ(params.GetParam(QStringLiteral("ExtendedBoss_Check")).toString(), QStringLiteral("1"));
}

// The weeks editor leaves the sheet's week on its own variant and puts its
// term week on the variant of the sheet's lesson: that lesson's teacher signs.
TEST_F(JournalCertSignatures, TheLessonsTeachersAreThoseOfTheTermWeeksVariant)
{
    // The same text clears leftovers before the inserts and removes the rows afterwards. The sheet
    // goes first because it refers to the lesson and the week.
    const QString cleanup = QStringLiteral(
        "DELETE FROM journalcertification WHERE jcid = 9713; DELETE FROM qdm_schedule WHERE sheid = 9772; "
        "DELETE FROM term_weeks WHERE week_id = 9752; DELETE FROM qdm_weeks WHERE week_id = 9752;");
    // Week 9752 belongs to variant 9761 in qdm_weeks but to 9762 in term_weeks. The first leads to
    // the lesson of Соколов and Лебедев, the second to the lesson of Котов, so the result tells
    // which table was followed.
    ASSERT_EQ(db().errorOf(cleanup + QStringLiteral(
                                         "INSERT INTO qdm_weeks (week_id, sh_var_id) VALUES (9752, 9761); "
                                         "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9752, 9799, 9762); "
                                         "INSERT INTO qdm_schedule (sheid, sh_var_id, teacher_mid) VALUES (9772, 9762, ARRAY[9723]); "
                                         "INSERT INTO journalcertification (jcid, jnumber, f_qdm_schedule, f_qdm_weeks, "
                                         "template_ZEZ) VALUES (9713, '9', 9772, 9752, 0);")),
              QString());
    // Cleans up when the scope ends, also when an assertion leaves the test early. The form is
    // declared later and so is destroyed before the rows are deleted.
    const xp::testing::SqlOnExit drop{db(), cleanup};
    TxpMemParamManager params;
    auto f = open(9713, QStringLiteral("9"), params);
    TxpSignaturesJournalCertFrame *frame = f->xpSignaturesJournalCertFrame;
    // The sheet has no typed members, so the one examiner can only be the lesson's teacher. The
    // assertion also protects the access by index that follows.
    ASSERT_EQ(frame->ExamTeachers.size(), 1u);
    EXPECT_EQ(frame->ExamTeachers[0].Mid, 9723);
    EXPECT_TRUE(frame->FindSignerRow(9723));
}

// Saved for one sheet, the values come back for it and are all dropped
// (every user's) when the dialog opens for another.
TEST_F(JournalCertSignatures, StoredValuesLiveOnlyForTheSheetLastSigned)
{
    // A value of another user, stored with no sheet named. It has to vanish at the first opening,
    // which shows that the clearing is not limited to the current user.
    scalar(QStringLiteral("INSERT INTO xp_report_signatures_new (report_id, user_mid, sign_name, sign_title, sign_value) "
                          "VALUES (%1, 9799, 'Cheked', 'HideGerbIsChecked', '1')").arg(m_report));
    {
        TxpMemParamManager params;
        auto f = open(9711, QStringLiteral("9"), params);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_signatures_new")), QStringLiteral("0"));
        f->xpSignaturesJournalCertFrame->cxCheckBox3->setChecked(true);
        // Saving ties the stored values to sheet 9711, which the next opening relies on.
        f->SaveButtonClick();
    }
    {
        TxpMemParamManager params;
        // The first form and its parameter list are gone by now, so the tick can come back only
        // from the table.
        auto f = open(9711, QStringLiteral("9"), params);
        EXPECT_TRUE(f->xpSignaturesJournalCertFrame->cxCheckBox3->isChecked());
    }
    TxpMemParamManager params;
    auto f = open(9712, QStringLiteral("9"), params);
    // Opening sheet 9712 is enough to drop the values of 9711; nothing has been saved for the new
    // sheet.
    EXPECT_FALSE(f->xpSignaturesJournalCertFrame->cxCheckBox3->isChecked());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_signatures_new")), QStringLiteral("0"));
}

// Covers sheet 9712 with its reduced set of controls, then kinds 7 and 8 on the full sheet, and
// last two ticks that depend on each other.
TEST_F(JournalCertSignatures, TheShortLayoutAndTheCreditKinds)
{
    {
        TxpMemParamManager params;
        auto f = open(9712, QStringLiteral("9"), params);
        TxpSignaturesJournalCertFrame *frame = f->xpSignaturesJournalCertFrame;
        EXPECT_TRUE(f->Panel2->isHidden());
        // The approval tick is on although it is hidden, so in this layout the user cannot switch
        // it off.
        EXPECT_TRUE(frame->cbReportAccept->isChecked());
        EXPECT_TRUE(frame->cbReportAccept->isHidden());
        // isHidden tells about the widget itself. A widget can be not hidden and still not visible
        // while its parent is off the screen, so isVisible would be the wrong question here.
        for (QWidget *w : std::initializer_list<QWidget *>{frame->cxCheckBox4, frame->cxButtonEdit2, frame->cbHideBuilder,
                                                           frame->cxShowStatStrings, frame->cxHideCalculate, frame->ReportSignDate})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        for (QWidget *w : std::initializer_list<QWidget *>{frame->cxCheckBox1, frame->cxCheckBox3, frame->chbHideTeachersFullName,
                                                           frame->chbHideCalculationResults, frame->SignTree})
            EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        // No teachers and no typed members: nothing to add; an empty grid makes an empty table.
        EXPECT_TRUE(frame->ExamTeachers.empty());
        // Saving with an empty grid has to work as well. The count below starts as an empty
        // string, so the 0 can only come from a table that exists and has no rows.
        f->SaveButtonClick();
        QString count;
        dm().GetStringFromSQL(count, QStringLiteral("SELECT count(*) FROM tmp_add_report_signatures"));
        EXPECT_EQ(count, QStringLiteral("0"));
    }
    // The spaces around the 8 check that the kind is trimmed before it is compared.
    for (const char *kind : {"7", " 8 "}) {
        SCOPED_TRACE(kind);
        TxpMemParamManager params;
        auto f = open(9711, QString::fromLatin1(kind), params);
        TxpSignaturesJournalCertFrame *frame = f->xpSignaturesJournalCertFrame;
        // Here the tick is off from the start and the rows stay, whereas switching it off by a
        // click empties the grid. The opening state therefore does not run through the click
        // handler.
        EXPECT_FALSE(frame->cxCheckBox1->isChecked());
        EXPECT_EQ(rows(frame).size(), 3) << "the examiners stay in the grid";
        f->SaveButtonClick();
        // Though the examiners are still in the grid, both flags tell the report not to show them.
        EXPECT_EQ(params.GetParam(QStringLiteral("ShowLector")).toString(), QStringLiteral("0"));
        EXPECT_EQ(params.GetParam(QStringLiteral("ShowComission")).toString(), QStringLiteral("0"));
    }
    // Ticking the lines in words hides the percentages' tick and unticks it.
    TxpMemParamManager params;
    auto f = open(9711, QStringLiteral("9"), params);
    TxpSignaturesJournalCertFrame *frame = f->xpSignaturesJournalCertFrame;
    // This tick is set first so that the next one has something to switch off. Both react to
    // setChecked alone, with no handler called by hand.
    frame->cxHideCalculate->setChecked(true);
    frame->cxShowStatStrings->setChecked(true);
    EXPECT_FALSE(frame->cxHideCalculate->isChecked());
    EXPECT_TRUE(frame->cxHideCalculate->isHidden());
    frame->cxShowStatStrings->setChecked(false);
    // Taking the tick off brings the other control back into view; whether it is ticked again is
    // not checked.
    EXPECT_FALSE(frame->cxHideCalculate->isHidden());
}

// Through the entry point: the title ticks and the examiners' tick come back.
TEST_F(JournalCertSignatures, TheEntryPointReadsTheTitlesAndTheExaminersTick)
{
    // ShowJournalCertSignatures reaches the dialog through the function registered under this
    // class name, so the registration has to come before the call.
    SetSigningDialogFactory(QStringLiteral("TxpSignaturesJournalCertForm"), RunSignaturesJournalCertForm);
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Тип_ведомости"), QStringLiteral("9"));
    xp::testing::ModalDriver driver;
    // Queued in advance, because the call below blocks until the dialog is closed.
    driver.then([](QWidget *w) {
        auto *form = qobject_cast<TxpSignaturesJournalCertForm *>(w);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Экзаменационная ведомость"));
        // The tick is changed inside the open dialog, so the title read below reflects its state
        // at the moment of saving.
        form->cbTitleZ->setChecked(false);
        xp::testing::clickButton(w, QStringLiteral("Сохранить и составить"));
    });
    // True means the dialog was confirmed. The answers are written into the same parameter list
    // that carried the kind of sheet in.
    EXPECT_TRUE(UniversalSign().ShowJournalCertSignatures(QStringLiteral("Экзаменационная ведомость"), params, 9711));
    EXPECT_EQ(params.GetParam(QStringLiteral("ReportTitle")).toString(), QStringLiteral("ЭКЗАМЕНАЦИОННАЯ ВЕДОМОСТЬ"));
    // Kind 9 opens with the examiners ticked and nothing here unticks them, hence the 1.
    EXPECT_EQ(params.GetParam(QStringLiteral("PrintAddSignatures")).toString(), QStringLiteral("1"));
}

// A post typed into a signer's row of the sheet's dialog is stored without a
// post id and comes back with the next opening; the name takes no typing.
TEST_F(JournalCertSignatures, ATypedSignerPostIsStoredAndBroughtBack)
{
    SetSigningDialogFactory(QStringLiteral("TxpSignaturesJournalCertForm"), RunSignaturesJournalCertForm);
    {
        TxpMemParamManager params;
        params.SetParam(QStringLiteral("Тип_ведомости"), QStringLiteral("9"));
        xp::testing::ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *form = qobject_cast<TxpSignaturesJournalCertForm *>(w);
            ASSERT_TRUE(form);
            TxpSignaturesJournalCertFrame *frame = form->xpSignaturesJournalCertFrame;
            // The row begins with post 9731 and its text is then typed over. The typed text no
            // longer belongs to that post, so the id is expected to fall to 0.
            addSignerWithTypedPost(frame, 9731, QStringLiteral("Секретарь комиссии"));
            xp::testing::clickButton(w, QStringLiteral("Сохранить и составить"));
        });
        // The first opening has to be confirmed, because only a save puts the typed post into the
        // table.
        EXPECT_TRUE(UniversalSign().ShowJournalCertSignatures(QStringLiteral("Экзаменационная ведомость"), params, 9711));
        EXPECT_EQ(driver.seen().size(), 1);
    }
    // A fresh parameter list, so the post can come back only from what was stored.
    TxpMemParamManager other;
    other.SetParam(QStringLiteral("Тип_ведомости"), QStringLiteral("9"));
    xp::testing::ModalDriver driver;
    // Declared outside the step because the dialog no longer exists once the call returns.
    QStringList posts;
    driver.then([&posts](QWidget *w) {
        auto *form = qobject_cast<TxpSignaturesJournalCertForm *>(w);
        ASSERT_TRUE(form);
        TxpSignaturesJournalCertFrame *frame = form->xpSignaturesJournalCertFrame;
        posts = signerPosts(frame);
        // Leaves by the cancel button, so the second opening only reads.
        xp::testing::clickButton(w, QStringLiteral("Отменить и выйти"));
    });
    // It has to be sheet 9711 again, since opening another sheet would drop the stored post.
    UniversalSign().ShowJournalCertSignatures(QStringLiteral("Экзаменационная ведомость"), other, 9711);
    // The examiners' rows are in the grid as well, so the list is searched for the typed post and
    // not compared as a whole. Each entry is the post text, a slash and the post id.
    EXPECT_TRUE(posts.contains(QStringLiteral("Секретарь комиссии/0"))) << posts.join(u'|').toStdString();
}

// The signature lines refused after the sheet's own value was stored: the
// dialog stays open unconfirmed, and its close box is a cancellation.
TEST_F(JournalCertSignatures, AFailedSaveClosedByTheCloseBoxIsNoConfirmation)
{
    SetSigningDialogFactory(QStringLiteral("TxpSignaturesJournalCertForm"), RunSignaturesJournalCertForm);
    // Only rows named Boss are refused, on insert and on update alike. Values written before them
    // are accepted, so the save breaks off in the middle and not at its first statement.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "CREATE FUNCTION t_refuse_boss() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                                 "NEW.sign_name = 'Boss' THEN RAISE EXCEPTION 'подпись не записана'; END IF; RETURN NEW; "
                                 "END $$; CREATE TRIGGER t_refuse_boss BEFORE INSERT OR UPDATE ON xp_report_signatures_new "
                                 "FOR EACH ROW EXECUTE FUNCTION t_refuse_boss();"))
                    .isEmpty());
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Тип_ведомости"), QStringLiteral("9"));
    xp::testing::ModalDriver driver;
    bool raised = false;
    driver.then([&raised](QWidget *w) {
        auto *form = qobject_cast<TxpSignaturesJournalCertForm *>(w);
        ASSERT_TRUE(form);
        // The step runs inside the dialog's event loop, and Qt does not support exceptions passing
        // through it. The handler is therefore called directly and the error is caught here, where
        // a real button click would send it through Qt's signal delivery.
        try {
            form->SaveButtonClick();
        } catch (const std::exception &) {
            raised = true;
        }
        // Saved has to stay false after the error, because the closing that follows must count as
        // a cancellation.
        EXPECT_FALSE(form->Saved);
        EXPECT_TRUE(form->isVisible());
        form->close();
    });
    const bool confirmed = UniversalSign().ShowJournalCertSignatures(QStringLiteral("Экзаменационная ведомость"), params, 9711);
    // The trigger is dropped before the results are checked, so that a failing check cannot leave
    // it in the database for the tests that follow.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DROP TRIGGER t_refuse_boss ON xp_report_signatures_new; DROP FUNCTION "
                                            "t_refuse_boss();"))
                    .isEmpty());
    EXPECT_TRUE(raised);
    EXPECT_FALSE(confirmed);
    // An index of -1 means the name is not in the list: the unconfirmed dialog added neither the
    // title nor the examiners' flag.
    EXPECT_EQ(params.IndexOf(QStringLiteral("ReportTitle")), -1);
    EXPECT_EQ(params.IndexOf(QStringLiteral("PrintAddSignatures")), -1);
}

} // namespace
