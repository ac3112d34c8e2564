// The standard signature frame against the real data service: its four
// blocks loaded and saved in order, the variables only with a parameter
// list, its handlers, and the post picker limited to a person's posts.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "MemTable.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDateEdit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMainSignaturesFrameUnit.h"
#include "xpMainSignaturesUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Морозов holds two posts of a cathedra, Белов one; Ершов has no personal file.
const char *const kStaffSql = R"SQL(
INSERT INTO positions (pid, name) VALUES (51, 'Начальник кафедры'), (52, 'Профессор кафедры'), (53, 'Доцент кафедры');
INSERT INTO military_rank (id_mil_rank, name, title) VALUES (51, 'Полковник', 'полковник');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (51, 'Морозов', 'Андрей', 'Петрович'),
  (52, 'Белов', 'Игорь', 'Сергеевич'), (53, 'Ершов', 'Пётр', 'Ильич');
INSERT INTO xp_personal_file (mid, workstatus, "Position", "MilitaryRank") VALUES (51, 'Работает', 51, 51),
  (52, 'Работает', 53, 51);
INSERT INTO teachers (mid) VALUES (51), (52);
INSERT INTO cathedra_personnel (cid, positionid, mid, rate) VALUES (1, 51, 51, 1), (1, 52, 51, 1), (1, 53, 52, 1);
)SQL";

// Fixture around one frame bound to report 7. The staff rows are shared by the suite, while the
// stored signatures are wiped before each test.
class MainSignatureFrame : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kStaffSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Stored signatures outlive the test that saved them, and all tests use the same report
    // number, so they are deleted first. The frame is not loaded here: each test calls
    // LoadSignatures itself, because one of them needs the state before it.
    void SetUp() override
    {
        ModuleTest::SetUp();
        scalar(QStringLiteral("DELETE FROM xp_report_signatures_new"));
        frame.ReportID = 7;
        frame.show();
    }
    // Stored values as one text such as "Boss.Date=01.01.1900", sorted by block and title so that
    // it can be compared whole. Where is put into the query as it is; no matching rows give an
    // empty text.
    QString stored(const QString &Where = QStringLiteral("true"))
    {
        return scalar(QStringLiteral("SELECT coalesce(string_agg(sign_name || '.' || sign_title || '=' || sign_value, ';' "
                                     "ORDER BY sign_name, sign_title), '') FROM xp_report_signatures_new WHERE ")
                      + Where);
    }
    // Goes through dm(), since tmpSignatures is a temporary table and can be seen only in the
    // session that made it.
    QString session(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    QString cell(int Row, TcxTreeListColumn *Column)
    {
        return frame.SignTree->getItem(Row)->getValue(Column->GetItemIndex()).toString();
    }
    // "Добавить подпись" as the user presses it: the frame's own button.
    void addSigner()
    {
        // A disabled button ignores a click, so its state is checked first to make the cause of a
        // failure plain. The new row is expected at the end, and callers then address it by its
        // index.
        ASSERT_TRUE(frame.AddSignature->isVisible() && frame.AddSignature->isEnabled());
        const int before = frame.SignTree->GetRowsCount();
        QTest::mouseClick(frame.AddSignature, Qt::LeftButton);
        ASSERT_EQ(frame.SignTree->GetRowsCount(), before + 1);
    }
    // A plain member, so it is built anew with each test object, before SetUp gives it the report
    // number.
    TMainSignatureFrame frame;
};

TEST_F(MainSignatureFrame, SavingBeforeLoadingDoesNothingAndEachLoadMakesNewBlocks)
{
    // The blocks do not exist until the first load, so saving has nothing to write and must leave
    // the table empty.
    frame.SaveSignatures();
    EXPECT_EQ(stored(), QString());
    EXPECT_FALSE(frame.Boss);
    frame.LoadSignatures();
    ASSERT_TRUE(frame.Boss && frame.Footer && frame.Body && frame.Hider);
    // Kept as an address to compare and nothing more: the next load replaces the block, so it must
    // not be dereferenced after that.
    const TBoss *first = frame.Boss.get();
    frame.cbReportAccept->setChecked(true);
    frame.SaveSignatures();
    // Cleared after the save, so that the checked box at the end can only come from the stored
    // row.
    frame.cbReportAccept->setChecked(false);
    frame.LoadSignatures();
    EXPECT_NE(frame.Boss.get(), first);
    EXPECT_TRUE(frame.cbReportAccept->isChecked());
}

TEST_F(MainSignatureFrame, TheBlocksAreStoredAndReportedOnlyWithAParameterList)
{
    frame.LoadSignatures();
    frame.cbReportAccept->setChecked(true);
    frame.edtReportAcceptPost->setKeyValue(51);
    frame.edtReportAcceptFIO->setKeyValue(51);
    frame.Boss->UpdateTexts();
    // An invalid QDate means no date. It is stored as 01.01.1900 and must come back as an empty
    // field, as the second frame below shows.
    frame.ReportSignDate1->setDate(QDate());
    addSigner();
    frame.Body->SetRow(frame.SignTree->getItem(0), 53, 52, QStringLiteral("Доцент кафедры"), QStringLiteral("Белов И.С."),
                       false);
    addSigner();
    // The second signer has a typed post, so its key is 0 and only the text names it.
    frame.Body->SetRow(frame.SignTree->getItem(1), 0, 53, QStringLiteral("Лаборант"), QStringLiteral("Ершов П.И."), false);
    frame.cbHideBuilder->setChecked(true);

    // An old table with a different column and a row of its own shows whether a save touches it.
    // Without a parameter list the row must survive; with one the table must be replaced.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmpSignatures; CREATE TEMPORARY TABLE tmpSignatures (fio text); "
                                   "INSERT INTO tmpSignatures VALUES ('прежний');"));
    frame.SaveSignatures();
    const QString all = stored();
    for (const char *block : {"Boss.", "Footer.", "Body.", "Hider."})
        EXPECT_TRUE(all.contains(QString::fromLatin1(block))) << block;
    // No approval date is stored as the no-date.
    EXPECT_EQ(stored(QStringLiteral("sign_name = 'Boss' AND sign_title = 'Date'")), QStringLiteral("Boss.Date=01.01.1900"));
    EXPECT_EQ(session(QStringLiteral("SELECT string_agg(fio, ',') FROM tmpSignatures")), QStringLiteral("прежний"));

    TxpMemParamManager params;
    // The frame keeps just a pointer, so the list has to live through each save made with it.
    frame.Params = &params;
    frame.SaveSignatures();
    QStringList names;
    for (int i = 0; i < params.Count(); ++i)
        names << params.Name(i);
    // One variable for each block, in the order the blocks are saved: Boss, Footer, Body, whose
    // mark is SignaturesDone, and Hider.
    const QStringList expected{QStringLiteral("Boss_Check"), QStringLiteral("Footer_Check"), QStringLiteral("SignaturesDone"),
                               QStringLiteral("Hider_Check")};
    // Starting at -1 makes a missing name fail as well: indexOf gives -1, which is not greater
    // than -1.
    int at = -1;
    for (const QString &n : expected) {
        const int i = int(names.indexOf(n));
        EXPECT_GT(i, at) << n.toStdString();
        at = i;
    }
    EXPECT_EQ(params.GetParam(QStringLiteral("Boss_FIO")).toString(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(51, 21)")));
    EXPECT_EQ(params.GetParam(QStringLiteral("Boss_Rank")).toString(), QStringLiteral("полковник"));
    EXPECT_EQ(params.GetParam(QStringLiteral("Hider_Check")).toString(), QStringLiteral("1"));
    // The signer without a personal file gives no line.
    EXPECT_EQ(session(QStringLiteral("SELECT string_agg(mid::text || '|' || post, ',' ORDER BY mid) FROM tmpSignatures")),
              QStringLiteral("52|Доцент кафедры"));

    // The next opening: no approval date, the typed post of the second row.
    TMainSignatureFrame again;
    // The same report number is what leads the second frame to the rows saved by the first.
    again.ReportID = 7;
    again.LoadSignatures();
    EXPECT_TRUE(again.ReportSignDate1->IsEmpty());
    EXPECT_FALSE(again.ReportSignDate1->Date().isValid());
    // Both signers come back, Ершов included: he is left out of the report's table but not out of
    // the stored list.
    ASSERT_EQ(again.SignTree->GetRowsCount(), 2);
    EXPECT_EQ(again.SignTree->getItem(1)->getValue(again.SignPostColumn->GetItemIndex()).toString(),
              QStringLiteral("Лаборант"));
}

TEST_F(MainSignatureFrame, AChiefWithATypedPostLoadsWithAnEmptyPost)
{
    frame.LoadSignatures();
    frame.cbReportAccept->setChecked(true);
    frame.edtReportAcceptFIO->setKeyValue(51);
    frame.edtReportAcceptPost->setText(QStringLiteral("Врио начальника"));
    // Called by hand, as setText alone does not finish the edit. The typed text stays, but the key
    // goes to 0 because the text was not picked from the list.
    frame.edtReportAcceptPostEditingDone();
    EXPECT_EQ(frame.edtReportAcceptPost->KeyValue(), 0);
    frame.SaveSignatures();
    EXPECT_EQ(stored(QStringLiteral("sign_name = 'Boss' AND sign_title LIKE 'Position%'")),
              QStringLiteral("Boss.Position=Врио начальника;Boss.Position_int=0"));
    // With the key 0 the post field is empty after a load, and the save that follows writes this
    // empty text over the stored one.
    frame.LoadSignatures();
    EXPECT_EQ(frame.edtReportAcceptPost->Text(), QString());
    frame.SaveSignatures();
    EXPECT_EQ(stored(QStringLiteral("sign_name = 'Boss' AND sign_title = 'Position'")), QStringLiteral("Boss.Position="));
}

TEST_F(MainSignatureFrame, TheHandlersOfTheApproverAndTheSignerRows)
{
    frame.LoadSignatures();
    frame.cbReportAccept->setChecked(true);
    frame.ReportSignDate1->setDate(QDate(2026, 11, 3));
    frame.edtReportAcceptPost->setKeyValue(51);
    frame.edtReportAcceptFIO->setKeyValue(51);
    frame.Boss->UpdateTexts();
    // Makes sure there was a name to clear; otherwise the empty text checked after the click would
    // prove nothing.
    ASSERT_FALSE(frame.edtReportAcceptFIO->Text().isEmpty());
    // The button clears the keys and texts of the post and the person, but leaves the check box
    // and the date.
    frame.btnDelReportAccept->click();
    EXPECT_EQ(frame.edtReportAcceptPost->KeyValue(), 0);
    EXPECT_EQ(frame.edtReportAcceptFIO->KeyValue(), 0);
    EXPECT_EQ(frame.edtReportAcceptPost->Text(), QString());
    EXPECT_EQ(frame.edtReportAcceptFIO->Text(), QString());
    EXPECT_TRUE(frame.cbReportAccept->isChecked());
    EXPECT_EQ(frame.ReportSignDate1->Date(), QDate(2026, 11, 3));

    frame.edtReportAcceptFIO->setKeyValue(52);
    // Ending an edit of the name by typing drops the chosen person, so the key goes from 52 to 0.
    frame.edtReportAcceptFIOEditingDone();
    EXPECT_EQ(frame.edtReportAcceptFIO->KeyValue(), 0);

    frame.AddSignature->click();
    frame.AddSignature->click();
    ASSERT_EQ(frame.SignTree->GetRowsCount(), 2);
    // A new row starts with placeholder texts instead of empty cells, and with its read-only mark
    // set.
    EXPECT_EQ(cell(0, frame.SignPostColumn), QStringLiteral("нет"));
    EXPECT_EQ(cell(0, frame.SignFIOColumn), QStringLiteral("не выбран"));
    EXPECT_TRUE(frame.SignTree->getItem(0)->getValue(frame.SignReadOnlyColumn->GetItemIndex()).toBool());
    frame.Body->SetRow(frame.SignTree->getItem(1), 53, 52, QStringLiteral("Доцент кафедры"), QStringLiteral("Белов И.С."),
                       false);
    // SignTreeEdited receives only the column, so the row it works on is taken from the focus.
    frame.SignTree->SetFocusedNode(frame.SignTree->getItem(1));
    frame.SignTreeEdited(frame.SignFIOColumn);
    EXPECT_EQ(frame.SignTree->getItem(1)->getValue(frame.SignPostIDCol->GetItemIndex()).toInt(), 53);
    // A typed post no longer matches the key 53, so the key becomes 0. The edit of the name just
    // before left it alone.
    frame.SignTreeEdited(frame.SignPostColumn);
    EXPECT_EQ(frame.SignTree->getItem(1)->getValue(frame.SignPostIDCol->GetItemIndex()).toInt(), 0);

    frame.SignTree->SetFocusedNode(frame.SignTree->getItem(0));
    // Removes the focused row 0, after which Белов moves up from index 1 to 0.
    frame.RemoveSignature->click();
    ASSERT_EQ(frame.SignTree->GetRowsCount(), 1);
    EXPECT_EQ(cell(0, frame.SignFIOColumn), QStringLiteral("Белов И.С."));
}

// With a person chosen the post picker offers that person's posts only; a
// cancelled picker clears the post and its text.
TEST_F(MainSignatureFrame, ThePostPickerOfAPersonAndItsCancellation)
{
    frame.LoadSignatures();
    frame.edtReportAcceptFIO->setKeyValue(51);
    frame.Boss->UpdateTexts();
    {
        // The steps are queued before the button is pressed, because the picker holds the call
        // until it is closed. Each opening gets a driver of its own.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(modal);
            ASSERT_NE(picker, nullptr);
            // The person's two posts, not the third one of the staff.
            ASSERT_EQ(picker->DataSource()->MemTable()->recordCount(), 2);
            // Pressed without choosing a row, so either of the two posts may come back; the check
            // below accepts 51 or 52 and compares the text with that key.
            picker->SelectButton->click();
        });
        frame.edtReportAcceptPostPropertiesButtonClick();
    }
    const qint32 picked = frame.edtReportAcceptPost->KeyValue();
    EXPECT_TRUE(picked == 51 || picked == 52) << picked;
    EXPECT_EQ(frame.edtReportAcceptPost->Text(), scalar(QStringLiteral("SELECT name FROM positions WHERE pid = %1").arg(picked)));
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *modal) { modal->close(); });
        frame.edtReportAcceptPostPropertiesButtonClick();
    }
    // Cancelling does not restore the earlier post: its key and text are both cleared, while the
    // person 51 stays.
    EXPECT_EQ(frame.edtReportAcceptPost->KeyValue(), 0);
    EXPECT_EQ(frame.edtReportAcceptPost->Text(), QString());
    EXPECT_EQ(frame.edtReportAcceptFIO->KeyValue(), 51);
}

TEST_F(MainSignatureFrame, ASignerListNeverStoredGivesAnEmptyNewTable)
{
    frame.LoadSignatures();
    dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmpSignatures; CREATE TEMPORARY TABLE tmpSignatures (fio text); "
                                   "INSERT INTO tmpSignatures VALUES ('прежний');"));
    TxpMemParamManager params;
    // The block is called directly, without SaveSignatures, so nothing has been stored for this
    // report.
    frame.Body->ToTemporaryTable(QStringLiteral("Body"), params);
    EXPECT_EQ(params.GetParam(QStringLiteral("SignaturesDone")).toString(), QStringLiteral("1"));
    // The result "0|0" needs a post column, which the old table lacks, so the table was made anew
    // and the old row is gone with it.
    EXPECT_EQ(session(QStringLiteral("SELECT count(*) || '|' || count(post) FROM tmpSignatures")), QStringLiteral("0|0"));
}

} // namespace
