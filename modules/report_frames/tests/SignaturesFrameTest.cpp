// The signing page of a report: the stored approver and signers loaded, a
// signer who left his post replaced, the rows and settings saved, and the
// report variables.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TreeListCells.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "rptSignaturesFrameUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpDataModuleUnit.h"
#include "xpSignFormUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// "Добавить подпись" as the user presses it: the frame's own button, shown.
void addSigner(TSignaturesFrame &F)
{
    // An assertion in this helper ends the helper only, and the calling test runs on. The
    // visibility check is why the tests call show() on the frame before they add a signer.
    ASSERT_TRUE(F.AddSignature->isVisible() && F.AddSignature->isEnabled());
    const int before = F.SignTree->GetRowsCount();
    QTest::mouseClick(F.AddSignature, Qt::LeftButton);
    ASSERT_EQ(F.SignTree->GetRowsCount(), before + 1);
}

// The clock handed to the frame. Nine o'clock UTC is still 5 March in every zone from UTC-9
// (midnight) to UTC+14 (23:00), so the date checks do not depend on the machine's time zone.
QDateTime signFrameNow()
{
    return QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);
}

// Gives each test one report without signatures and two posts. Post 9901 is held by Громов, who
// works. Post 9902 has two holders, the dismissed Белов (99002) and the working Сомов (99003), so
// a search for its working holder must end at 99003.
class SignaturesFrame : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock(&signFrameNow);
        // The signature tables are emptied completely and not just for this report, because some
        // tests count their rows without a report condition. The workstatus texts decide who
        // counts as a working holder.
        sql(QStringLiteral(
            "DELETE FROM xp_report_signatures; DELETE FROM xp_report_sign_settings; DELETE FROM xp_report WHERE name = "
            "'Проба подписей'; INSERT INTO xp_report (name) VALUES ('Проба подписей'); "
            "INSERT INTO positions (pid, name) VALUES (9901, 'Начальник института'), (9902, 'Начальник отдела'); "
            "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (99001, 'Громов', 'Олег', 'Петрович'), "
            "(99002, 'Белов', 'Иван', 'Ильич'), (99003, 'Сомов', 'Пётр', 'Юрьевич'); "
            "INSERT INTO xp_personal_file (mid, \"Position\", workstatus) VALUES (99001, 9901, 'Работает'), (99002, "
            "9902, 'Уволен'), (99003, 9902, 'Работает'); "
            "INSERT INTO teachers (mid) VALUES (99001), (99002), (99003);"));
        // The id is generated by the insert above, so it is read back by name.
        m_report = scalar(QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE name = 'Проба подписей'")).toInt();
    }
    void TearDown() override
    {
        // The clock function is set outside the fixture object and would outlive it, so it is
        // taken out here. Otherwise later tests in the same process would still run on 5 March
        // 2026.
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // Runs one or several statements; an empty error text means success. A failure marks the test
    // as failed and prints the server's message, but returns only from this helper.
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Flattens the stored signer list into one string to compare, in sorting order, for example
    // 1/9902/99003/4/Приемная комиссия/t/Начальник отдела.
    QString signers()
    {
        // concat_ws skips NULLs, which would shift the later parts, so a NULL role or type is
        // written as a dash. An empty post text leaves a trailing slash. With no rows string_agg
        // yields NULL, which the tests see as an empty string.
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('/', sorting, signpost, signmid, coalesce(signrole, '-'), "
                                     "coalesce(signtype, '-'), signreadonly, signpost_text), ',' ORDER BY sorting) FROM "
                                     "xp_report_signatures WHERE report = %1")
                          .arg(m_report));
    }
    int m_report = 0;
};

// The button of a cell's editor pressed as the user does: the cell clicked,
// its editor opened, the editor's button clicked.
void pressCellButton(TcxTreeList *Grid, TcxTreeListColumn *Column, TcxTreeListNode *Node)
{
    // Going through the cell's editor, and not calling the column's handler directly, also covers
    // the link from the button to that handler. RunPicker has to be set before, because the click
    // asks it for the answer.
    QWidget *editor = xp::testing::openCell(Grid, Column, Node);
    ASSERT_TRUE(editor) << Column->Name().toStdString() << ": the cell opens no editor";
    const QList<QToolButton *> buttons = editor->findChildren<QToolButton *>();
    ASSERT_FALSE(buttons.isEmpty()) << Column->Name().toStdString() << ": the editor shows no button";
    // The first button found is the one pressed, so a column whose editor had several buttons
    // would need a more exact choice.
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
}

// Follows one list through load, replacement and three saves: with empty rows dropped, with empty
// rows kept, and under an unknown report name.
TEST_F(SignaturesFrame, LoadsReplacesALeftSignerAndSavesTheRowsInOrder)
{
    // Row 1 names the dismissed Белов on post 9902. Row 2 is an empty signer, with zeros for post
    // and person and no read-only mark.
    sql(QStringLiteral("INSERT INTO xp_report_sign_settings (report, acceptpost, acceptmid, isaccepted, hidebuilder) VALUES "
                       "(%1, 9901, 99001, true, true); "
                       "INSERT INTO xp_report_signatures (report, signpost, signmid, sorting, signrole, signtype, "
                       "signreadonly, signpost_text) VALUES (%1, 9902, 99002, 1, '4', 'Приемная комиссия', true, 'Начальник "
                       "отдела'), (%1, 0, 0, 2, NULL, NULL, false, '');")
            .arg(m_report));
    TSignaturesFrame f;
    f.show();
    // A null parameter list makes the stored settings the source of the approver and the ticks.
    f.LoadSignatures(QStringLiteral("Проба подписей"), nullptr);
    EXPECT_TRUE(f.cbReportAccept->isChecked());
    EXPECT_TRUE(f.cbHideBuilder->isChecked());
    EXPECT_EQ(f.edtReportAcceptPost->text(), QStringLiteral("Начальник института"));
    EXPECT_EQ(f.ApprovalPerson(), 99001);
    EXPECT_TRUE(f.edtReportAcceptFIO->isEnabled());
    ASSERT_EQ(f.SignTree->GetRowsCount(), 2);
    // Белов left the post: its working holder takes the row.
    EXPECT_EQ(f.SignTree->getItem(0)->getValue(f.SignFIOIDCol->ItemIndex()).toInt(), 99003);
    // The replacement made during loading counts as a change although the user touched nothing, so
    // the new signer gets written by the next save.
    EXPECT_EQ(f.SignersChanged(), 1);
    // The stored text of this row is empty and its post is 0. The grid fills in this word, and the
    // save with empty rows kept writes it to the table.
    EXPECT_EQ(f.SignTree->getItem(1)->getValue(f.SignPostColumn->ItemIndex()).toString(), QStringLiteral("безработный"));
    EXPECT_EQ(f.ReportSignDate->Date(), QDate(2026, 3, 5));
    // The empty second row is dropped unless empty rows are kept.
    f.SaveSignatures(QStringLiteral("проба ПОДПИСЕЙ"));
    // The report was named in another letter case and still found. The row now carries 99003
    // instead of 99002, while role, type and read-only mark come through unchanged.
    EXPECT_EQ(signers(), QStringLiteral("1/9902/99003/4/Приемная комиссия/t/Начальник отдела"));
    // The save above dropped the empty row from the table but not from the grid, so the grid has
    // two rows here and three after the next step.
    f.KeepEmptyRows = true;
    addSigner(f);
    f.SignTree->getItem(0)->setValue(f.SignRoleColumn->ItemIndex(), QStringLiteral("12"));
    f.SaveSignatures(QStringLiteral("Проба подписей"));
    // Sorting is numbered by grid position, 1 to 3. The loaded empty row keeps its false read-only
    // mark, while the row added by the button starts with true and an empty post text.
    EXPECT_EQ(signers(), QStringLiteral("1/9902/99003/12/Приемная комиссия/t/Начальник отдела,2/0/0/-/-/f/безработный,"
                                        "3/0/0/-/-/t/"));
    // Two saves have run by now, and a count of 1 shows that the settings row is replaced and not
    // added again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('/', count(*), max(acceptpost), max(acceptmid), bool_and(isaccepted)) "
                                    "FROM xp_report_sign_settings WHERE report = %1")
                         .arg(m_report)),
              QStringLiteral("1/9901/99001/t"));
    // A report that does not exist keeps nothing.
    f.SaveSignatures(QStringLiteral("Нет такого отчёта"));
    // The unknown name neither adds a settings row nor removes the one stored for the real report.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_sign_settings")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_signatures WHERE report <> %1").arg(m_report)),
              QStringLiteral("0"));
}

// The same parameter list is filled twice and then cleared, so each later value has to overwrite
// an earlier one.
TEST_F(SignaturesFrame, TheReportVariablesFollowTheTicksAndTheDate)
{
    TSignaturesFrame f;
    f.show();
    f.LoadSignatures(QStringLiteral("Проба подписей"), nullptr);
    // Nothing is stored for the report here, so both approver fields show their placeholder words
    // and the name field is disabled.
    EXPECT_EQ(f.edtReportAcceptPost->text(), QStringLiteral("нет"));
    EXPECT_EQ(f.edtReportAcceptFIO->text(), QStringLiteral("нет выбран"));
    EXPECT_FALSE(f.edtReportAcceptFIO->isEnabled());
    TxpMemParamManager v;
    f.SetReportVariables(QString(), v);
    // Is_signed goes from 0 with an empty grid to 1 after one row is added, even though that row
    // is still blank.
    EXPECT_EQ(v.GetParam(QStringLiteral("Is_signed")).toString(), QStringLiteral("0"));
    // BuildInfo is the reverse of the hide tick: 1 while cbHideBuilder is off, 0 once it is on.
    EXPECT_EQ(v.GetParam(QStringLiteral("BuildInfo")).toString(), QStringLiteral("1"));
    // The date is handed over in three parts for the printed line: the day without a leading zero
    // and the month as a word in the genitive.
    EXPECT_EQ(v.GetParam(QStringLiteral("Podpis_Date_Day")).toString(), QStringLiteral("5"));
    EXPECT_EQ(v.GetParam(QStringLiteral("Podpis_Date_Month")).toString(), QStringLiteral("марта"));
    EXPECT_EQ(v.GetParam(QStringLiteral("Podpis_Date_Year")).toString(), QStringLiteral("2026"));
    EXPECT_EQ(v.GetParam(QStringLiteral("Is_approved")).toString(), QStringLiteral("0"));
    addSigner(f);
    f.cbHideBuilder->setChecked(true);
    f.cbReportAccept->setChecked(true);
    // The approver's person id is kept in the editor's Tag property. Setting it directly stands
    // for a choice in the picker. No post is set, so the Approval_Post checked below has to come
    // from person 99001, who holds post 9901.
    f.edtReportAcceptFIO->setProperty("Tag", 99001);
    f.SetReportVariables(QString(), v);
    EXPECT_EQ(v.GetParam(QStringLiteral("Is_signed")).toString(), QStringLiteral("1"));
    EXPECT_EQ(v.GetParam(QStringLiteral("BuildInfo")).toString(), QStringLiteral("0"));
    EXPECT_EQ(v.GetParam(QStringLiteral("Approval_Post")).toString(), QStringLiteral("Начальник института"));
    f.ClearReportVariables(v);
    // Clearing leaves a single space in the day but an empty string in the approver's post. A
    // report or test that compares these values must tell the two apart.
    EXPECT_EQ(v.GetParam(QStringLiteral("Podpis_Date_Day")).toString(), QStringLiteral(" "));
    EXPECT_EQ(v.GetParam(QStringLiteral("Approval_Post")).toString(), QString());
    EXPECT_EQ(v.GetParam(QStringLiteral("Is_approved")).toString(), QStringLiteral("0"));
    // Person 0 means nobody chosen and passes for the post. Белов's file still names post 9902,
    // but he is dismissed, so he does not hold it.
    EXPECT_TRUE(TSignaturesFrame::PersonHoldsPost(9902, 0));
    EXPECT_FALSE(TSignaturesFrame::PersonHoldsPost(9902, 99002));
    EXPECT_EQ(TSignaturesFrame::FirstWorkingHolder(9901), 99001);
    // Post 0 has no holder, and the answer is 0 instead of an error.
    EXPECT_EQ(TSignaturesFrame::FirstWorkingHolder(0), 0);
}

// The commission type typed into the signer's row is what the list stores.
TEST_F(SignaturesFrame, TheTypedCommissionTypeIsStored)
{
    TSignaturesFrame f;
    f.show();
    f.activateWindow();
    // Typed keys go to the focus widget, and a window has one only while it is active, so the
    // typing below needs this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.LoadSignatures(QStringLiteral("Проба подписей"), nullptr);
    // Every picker now answers 9901 at once, so no selection dialog opens.
    f.RunPicker = [](const QString &, const QString &, const QString &) { return QStringLiteral("9901"); };
    addSigner(f);
    TcxTreeListNode *row = f.SignTree->getItem(0);
    // The button handler works on the focused row, so the focus has to be set before it is called.
    row->SetFocused();
    f.SignPostColumnPropertiesButtonClick();
    // Picking the post has already raised the change mark. It is reset here so that the 1 expected
    // below can come only from the typed text.
    f.SetSignersChanged(0);
    ASSERT_TRUE(xp::testing::typeIntoCell(f.SignTree, f.SignTypeColumn, row, QStringLiteral("Приемная комиссия")));
    EXPECT_EQ(row->GetDisplayText(f.SignTypeColumn), QStringLiteral("Приемная комиссия"));
    EXPECT_EQ(f.SignersChanged(), 1);
    // The date cell opens an editor too, although its value is not part of what is saved.
    EXPECT_NE(xp::testing::openCell(f.SignTree, f.SignDateColumn, row), nullptr);
    f.SaveSignatures(QStringLiteral("Проба подписей"));
    // The picked post 9901 brought its working holder 99001 and the post's name along. The role
    // was never set and stays NULL, shown as a dash.
    EXPECT_EQ(signers(), QStringLiteral("1/9901/99001/-/Приемная комиссия/t/Начальник института"));
}

// Drives the pickers of a signer row and then those of the approver, and records the order in
// which they were asked.
TEST_F(SignaturesFrame, ThePickersSetTheRowsAndTheApprover)
{
    TSignaturesFrame f;
    f.show();
    f.LoadSignatures(QStringLiteral("Проба подписей"), nullptr);
    // Both variables are captured by reference, so giving answer a new value changes what the next
    // picker returns without setting RunPicker again.
    QStringList asked;
    QString answer;
    f.RunPicker = [&](const QString &SQL, const QString &Table, const QString &Key) {
        // Every picker's query runs as it is.
        EXPECT_EQ(db().errorOf(SQL), QString()) << SQL.toStdString();
        // Table and key are joined as in positions.pid, which tells a post picker from a person
        // picker in the list compared at the end.
        asked << Table + u'.' + Key;
        return answer;
    };
    addSigner(f);
    ASSERT_EQ(f.SignTree->GetRowsCount(), 1);
    TcxTreeListNode *row = f.SignTree->getItem(0);
    row->SetFocused();
    answer = QStringLiteral("9901");
    pressCellButton(f.SignTree, f.SignPostColumn, row);
    // One answer fills four cells: the post id, the post name, the first working holder of that
    // post, and the read-only mark.
    EXPECT_EQ(row->getValue(f.SignPostIDCol->ItemIndex()).toInt(), 9901);
    EXPECT_EQ(row->getValue(f.SignPostColumn->ItemIndex()).toString(), QStringLiteral("Начальник института"));
    EXPECT_EQ(row->getValue(f.SignFIOIDCol->ItemIndex()).toInt(), 99001);
    EXPECT_EQ(f.SignersChanged(), 1);
    EXPECT_TRUE(row->getValue(f.SignReadOnlyColumn->ItemIndex()).toBool());
    answer = QStringLiteral("99003");
    pressCellButton(f.SignTree, f.SignFIOColumn, row);
    EXPECT_EQ(row->getValue(f.SignFIOIDCol->ItemIndex()).toInt(), 99003);
    // Choosing a person by hand clears the read-only mark that choosing the post had set.
    EXPECT_FALSE(row->getValue(f.SignReadOnlyColumn->ItemIndex()).toBool());
    // The approver: a cancelled picker changes nothing.
    answer.clear();
    // An empty answer stands for a cancelled picker, so the placeholder has to stay.
    f.edtReportAcceptPostPropertiesButtonClick();
    EXPECT_EQ(f.edtReportAcceptPost->text(), QStringLiteral("нет"));
    answer = QStringLiteral("9902");
    f.edtReportAcceptPostPropertiesButtonClick();
    EXPECT_EQ(f.ApprovalPost(), 9902);
    EXPECT_EQ(f.edtReportAcceptPost->text(), QStringLiteral("Начальник отдела"));
    answer = QStringLiteral("99003");
    f.edtReportAcceptFIOPropertiesButtonClick();
    EXPECT_EQ(f.ApprovalPerson(), 99003);
    // Five questions were asked. The cancelled one counts as well, which is why the approver's
    // post appears twice in a row.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("positions.pid"), QStringLiteral("people.mid"),
                                  QStringLiteral("positions.pid"), QStringLiteral("positions.pid"),
                                  QStringLiteral("people.mid")}));
}

// The signer list is shared by all users: an insert refused on the way
// leaves the list saved before.
TEST_F(SignaturesFrame, ARefusedInsertKeepsThePreviousSignerList)
{
    sql(QStringLiteral("INSERT INTO xp_report_signatures (report, signpost, signmid, sorting, signrole, signtype, "
                       "signreadonly, signpost_text) VALUES (%1, 9901, 99001, 1, NULL, NULL, false, 'Начальник института');")
            .arg(m_report));
    const QString before = signers();
    TSignaturesFrame f;
    f.show();
    f.LoadSignatures(QStringLiteral("Проба подписей"), nullptr);
    // The loaded row is changed as well, so a save that wrote only its first row would show up as
    // role 7 in the comparison below.
    f.SignTree->getItem(0)->setValue(f.SignRoleColumn->ItemIndex(), QStringLiteral("7"));
    addSigner(f);
    f.SignTree->getItem(1)->setValue(f.SignPostIDCol->ItemIndex(), 9902);
    f.SignTree->getItem(1)->setValue(f.SignFIOIDCol->ItemIndex(), 99003);
    // Values set directly in the grid bypass the editors and pickers that raise the change mark,
    // so it is raised by hand.
    f.SetSignersChanged(1);
    // The trigger refuses only sorting 2. Row 1 has therefore been accepted when the error comes,
    // and the old list can survive only if the whole save is undone as one.
    sql(QStringLiteral("CREATE FUNCTION t_refuse_second_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.sorting = 2 "
                       "THEN RAISE EXCEPTION 'второй подписант не записан'; END IF; RETURN NEW; END $$; CREATE TRIGGER "
                       "t_refuse_second_row BEFORE INSERT ON xp_report_signatures FOR EACH ROW EXECUTE FUNCTION "
                       "t_refuse_second_row();"));
    EXPECT_ANY_THROW(f.SaveSignatures(QStringLiteral("Проба подписей")));
    // The trigger has to go before the second attempt, which would otherwise fail in the same way.
    sql(QStringLiteral("DROP TRIGGER t_refuse_second_row ON xp_report_signatures; DROP FUNCTION t_refuse_second_row();"));
    EXPECT_EQ(signers(), before);
    // The frame is not loaded again: the failed save left the edits in the grid, and the same call
    // now stores both rows.
    f.SaveSignatures(QStringLiteral("Проба подписей"));
    // The second row has an empty post text because only its ids were set; the name is not looked
    // up on saving.
    EXPECT_EQ(signers(), QStringLiteral("1/9901/99001/7/-/f/Начальник института,2/9902/99003/-/-/t/"));
}

// The print dialog: printing saves and leaves the variables; any other
// close leaves their defaults.
TEST_F(SignaturesFrame, ThePrintDialogSavesOnPrintAndResetsOtherwise)
{
    // One way of closing the dialog, with the two report variables expected after it.
    struct Case
    {
        bool print;
        const char *isSigned, *day;
    };
    for (const Case &c : {Case{true, "1", "5"}, Case{false, "0", " "}}) {
        SCOPED_TRACE(c.print);
        sql(QStringLiteral("DELETE FROM xp_report_signatures; DELETE FROM xp_report_sign_settings;"));
        TxpMemParamManager params;
        // Both variables start with values from an earlier print. On cancelling, the 1 must become
        // 0 and the 9 a space, so a dialog that left them alone would fail.
        params.SetParam(QStringLiteral("Is_signed"), QStringLiteral("1"));
        params.SetParam(QStringLiteral("Podpis_Date_Day"), QStringLiteral("9"));
        xp::testing::ModalDriver driver;
        // The steps are queued before RunSignForm, which does not return until the dialog is
        // closed. They run while the dialog is open.
        driver.then([&c](QWidget *w) {
            auto *form = qobject_cast<TxpSignForm *>(w);
            ASSERT_TRUE(form);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Подписание"));
            EXPECT_TRUE(form->SignaturesFrame->cbHideBuilder->isHidden());
            addSigner(*form->SignaturesFrame);
            // A person without a post is enough for the row to be stored. Writing past the editor
            // leaves the change mark alone, so it is raised in the next step.
            form->SignaturesFrame->SignTree->getItem(0)->setValue(form->SignaturesFrame->SignFIOIDCol->ItemIndex(), 99001);
            form->SignaturesFrame->SetSignersChanged(1);
            if (c.print)
                xp::testing::clickButton(w, QStringLiteral("Сохранить и печать"));
            else
                w->close();
        });
        RunSignForm(QStringLiteral("Проба подписей"), params);
        EXPECT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(params.GetParam(QStringLiteral("Is_signed")).toString().toStdString(), c.isSigned);
        EXPECT_EQ(params.GetParam(QStringLiteral("Podpis_Date_Day")).toString().toStdString(), c.day);
        // The hide tick is not offered in this dialog, so BuildInfo is 1 whichever way it is
        // closed.
        EXPECT_EQ(params.GetParam(QStringLiteral("BuildInfo")).toString(), QStringLiteral("1"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_signatures")), c.print ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_sign_settings")), c.print ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

TEST_F(SignaturesFrame, TheApproverFromTheParametersAndTheUntouchedAndTypedRows)
{
    // The stored approver 99003 differs from the one in the parameters below, so the result shows
    // which source was used. The signer is the dismissed 99002 on post 9903, which none of the
    // fixture's people holds.
    sql(QStringLiteral("INSERT INTO positions (pid, name) VALUES (9903, 'Преподаватель') ON CONFLICT DO NOTHING; "
                       "INSERT INTO xp_report_sign_settings (report, acceptpost, acceptmid, isaccepted, hidebuilder) VALUES "
                       "(%1, 9902, 99003, false, false); INSERT INTO xp_report_signatures (report, signpost, signmid, "
                       "sorting, signreadonly, signpost_text) VALUES (%1, 9903, 99002, 1, true, '');")
            .arg(m_report));
    // With a parameter list the approver is the one it names.
    TxpMemParamManager given;
    given.SetParam(QStringLiteral("Is_approved"), QStringLiteral("1"));
    given.SetParam(QStringLiteral("Approval_Mid"), QStringLiteral("99001"));
    TSignaturesFrame f;
    f.show();
    f.LoadSignatures(QStringLiteral("Проба подписей"), &given);
    EXPECT_TRUE(f.cbReportAccept->isChecked());
    EXPECT_EQ(f.ApprovalPerson(), 99001);
    // The parameters name only the person; post 9901 is derived from him and replaces the stored
    // 9902.
    EXPECT_EQ(f.ApprovalPost(), 9901);
    EXPECT_EQ(f.edtReportAcceptPost->text(), QStringLiteral("Начальник института"));
    TxpMemParamManager partial;
    partial.SetParam(QStringLiteral("Is_approved"), QStringLiteral("1"));
    // Approval without a named person is an error. It does not fall back to the stored approver.
    EXPECT_ANY_THROW(f.LoadSignatures(QStringLiteral("Проба подписей"), &partial));

    // A post without any working holder: the stored signer goes, nobody comes.
    f.LoadSignatures(QStringLiteral("Проба подписей"), nullptr);
    // This is the third load into the same frame, one of them failed, and there is still one row:
    // loading replaces the grid's rows.
    ASSERT_EQ(f.SignTree->GetRowsCount(), 1);
    EXPECT_EQ(f.SignTree->getItem(0)->getValue(f.SignFIOIDCol->ItemIndex()).toInt(), 0);
    EXPECT_EQ(f.SignersChanged(), 1);
    // The date column shows today and is never stored.
    EXPECT_EQ(f.SignTree->getItem(0)->getValue(f.SignDateColumn->ItemIndex()).toDate(), QDate(2026, 3, 5));

    // A row added and left alone is not stored.
    sql(QStringLiteral("DELETE FROM xp_report_signatures"));
    f.LoadSignatures(QStringLiteral("Проба подписей"), nullptr);
    addSigner(f);
    // The load before has reset the mark left by the replaced signer, and adding a blank row does
    // not raise it.
    EXPECT_EQ(f.SignersChanged(), 0);
    f.SaveSignatures(QStringLiteral("Проба подписей"));
    EXPECT_EQ(signers(), QString());

    // A read-only row's post takes no key; another row's does, and counts.
    addSigner(f);
    // A new row starts as read-only, so the mark is taken off to get one row of each kind.
    f.SignTree->getItem(1)->setValue(f.SignReadOnlyColumn->ItemIndex(), false);
    // The key handler judges by the focused column and the focused row, so both are set before
    // each key.
    f.SignTree->SetFocusedColumn(f.SignPostColumn);
    f.SignTree->SetFocusedNode(f.SignTree->getItem(0));
    // True means the key is used up and does not reach the editor; false lets it through and
    // raises the change mark.
    EXPECT_TRUE(f.SignTreeKeyPress(QStringLiteral("а")));
    EXPECT_EQ(f.SignersChanged(), 0);
    f.SignTree->SetFocusedNode(f.SignTree->getItem(1));
    EXPECT_FALSE(f.SignTreeKeyPress(QStringLiteral("а")));
    EXPECT_EQ(f.SignersChanged(), 1);

    // A person picker answering no number sets nobody.
    f.RunPicker = [](const QString &, const QString &, const QString &) { return QStringLiteral("x1"); };
    // The handler acts on row 1, which still has the focus. Its person id stays 0 because x1
    // cannot be read as a number.
    f.SignFIOColumnPropertiesButtonClick();
    EXPECT_EQ(f.SignTree->getItem(1)->getValue(f.SignFIOIDCol->ItemIndex()).toInt(), 0);
}

} // namespace
