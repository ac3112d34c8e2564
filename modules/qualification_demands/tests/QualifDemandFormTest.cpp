// The demand record form: registration, opening new and stored records, the
// profession pick, the practice copy and the save with its write-back.
#include <gtest/gtest.h>

#include "QStringPrintTo.h"
#include "QualifDemandFixture.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "PgTestDatabase.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "Exception.h"
#include "ModalDriver.h"
#include "qdmDBClient.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using qdtest::QualifDemandTest;

namespace {

// A row form of the practice list, for the copy: it saves or not as told.
class PracticeRowForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit PracticeRowForm(QObject *Owner = nullptr) : TxpEditForm(Owner) {}
    // Static because ClonePractice has the registry create the form, and the test never holds the
    // object. Set it before each call.
    static bool Save;
    // Zero means that the path is not this form's, so this form claims no folder path.
    static int MatchRecordPath(const QString &) { return 0; }
    void OnDoShow() override
    {
        Accepted = Save;
        // The close is queued so that it runs from the event loop after the show handler has
        // returned, and not in the middle of showing. The result agrees with Accepted: 1 for
        // saved, 0 for cancelled.
        QMetaObject::invokeMethod(this, [this] { done(Save ? 1 : 0); }, Qt::QueuedConnection);
    }
};
bool PracticeRowForm::Save = false;

} // namespace

TEST_F(QualifDemandTest, TheRegistryOpensTheFormForTheTableAndItsFolderPath)
{
    m_boxes->leaveOpen(); // the registry's busy window
    TxpEditFormRef f = CreateEditForm(QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id"), nullptr, QString(), 0);
    ASSERT_TRUE(f);
    // The reference is of the general form type, so the class name proves that the registry chose
    // the demand form for this table.
    EXPECT_EQ(f->ClassName(), QStringLiteral("TxpQualifDemandEditForm"));
    // The path must start with the demand folder and end with a backslash after the key. The same
    // path without the last backslash, or with another folder, gives 0.
    EXPECT_EQ(TxpQualifDemandEditForm::MatchRecordPath(QStringLiteral("q_demand\\42\\")), 42);
    EXPECT_EQ(TxpQualifDemandEditForm::MatchRecordPath(QStringLiteral("q_demand\\42")), 0);
    EXPECT_EQ(TxpQualifDemandEditForm::MatchRecordPath(QStringLiteral("edu_direct\\42\\")), 0);
}

TEST_F(QualifDemandTest, ANewRecordShowsOnlyTheMainTabWithEmptyWorkingTables)
{
    TxpQualifDemandEditForm *f = open(0);
    // Runs over every page the control has, so a page added to the form later must also be hidden
    // for a new record, or this fails.
    for (int i = 0; i < f->cxQualifDemandPageControl->count(); ++i)
        EXPECT_EQ(f->cxQualifDemandPageControl->isTabVisible(i), f->cxQualifDemandPageControl->widget(i) == f->cxTabSheetMain)
            << f->cxQualifDemandPageControl->tabText(i).toStdString();
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("проект"));
    EXPECT_EQ(f->Table->FieldByName(u"intensity_unit_hrs")->AsInteger(), 36);
    // Kind 0 stands for a demand that has no profession yet, and so no standard to read a level
    // from.
    EXPECT_EQ(f->ProgramKind, 0);
    // The working tables are queried through dm(), the session the form fills them in. They have
    // to exist for a new record too, since its lists read from them.
    for (const char *t : {"tmp_q_dd2", "tmp_q_dd3", "tmp_q_pract", "tmp_q_att", "tmp_q_tsu", "tmp_q_req", "tmp_q_ovp"}) {
        QVariant n;
        dm().GetValueFromSQL(n, QStringLiteral("select count(*) from ") + QString::fromLatin1(t));
        EXPECT_EQ(n.toInt(), 0) << t;
    }
}

TEST_F(QualifDemandTest, LoadingReadsKindGenerationAndTabsOfTheStandard)
{
    struct Case
    {
        const char *Mpid;
        // Kind is not the education level itself: levels 1 and 2 give kinds 2 and 1, while 3 and 4
        // stay as they are. Generation is a code as well: "3++" gives 5, and a text that is not
        // recognised gives 0.
        int Kind, Generation;
        bool Dis2, Dis3, TSU;
    };
    // Profession 14531 leads to standard 14521, its program level 14501 and education level 1,
    // hence kind 2. Generation 0 appears in three rows that differ in their discipline tabs: the
    // old tab depends on more than the number, since "4" shows one tab, an empty text none and
    // "5x" both.
    const Case cases[] = {
        {"14531", 2, 5, false, true, true},  // level 1, "3++"
        {"14532", 1, 2, true, false, true},  // level 2, "2"
        {"14533", 3, 3, false, true, false}, // level 3, "3": no TSU and OVP
        {"14534", 4, 0, false, true, true},  // level 4, "4": shown, not loaded
        {"14535", 2, 0, false, false, true}, // no training direction: level 1; empty generation
        {"14536", 2, 0, true, true, true},   // "5x": both
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Mpid);
        // The profession is changed in the database before opening, because the form derives kind,
        // generation and tabs while it loads. The forms of earlier rounds are still open, so the
        // same record must open again beside them.
        sql(QStringLiteral("UPDATE qualif_demands SET mpid = %1 WHERE q_demand_id = 14703").arg(QString::fromLatin1(c.Mpid)));
        TxpQualifDemandEditForm *f = open(14703);
        EXPECT_EQ(f->ProgramKind, c.Kind);
        EXPECT_EQ(f->StandardGeneration, c.Generation);
        EXPECT_EQ(tabShown(f, f->cxTabSheetDis2), c.Dis2);
        EXPECT_EQ(tabShown(f, f->cxTabSheetDis3), c.Dis3);
        EXPECT_EQ(tabShown(f, f->cxTabSheetTSU), c.TSU);
        EXPECT_EQ(tabShown(f, f->cxTabSheetOVP), c.TSU);
        // A stored demand keeps its profession: the child rows were entered against that
        // profession's standard.
        EXPECT_FALSE(f->cxMilitaryProf->isEnabled());
        EXPECT_FALSE(f->sbMilitaryProf->isEnabled());
        if (c.Kind == 4)
            EXPECT_EQ(f->GridDemandDis3->GetFirstNode(), nullptr) << "generation 4 is not loaded";
    }
}

TEST_F(QualifDemandTest, TheStandardLabelsFollowTheKindAndSayWhenThereIsNoStandard)
{
    TxpQualifDemandEditForm *f = open(14701);
    // Built from the 5 years and 6 months of standard 14521. The space at the end belongs to the
    // expected text.
    EXPECT_EQ(f->cxDBLbStudyTime->text(), QStringLiteral("5 лет, 6 мес. "));
    EXPECT_EQ(f->cxDBLabel1->text(), QStringLiteral("300"));
    EXPECT_EQ(f->cxDBLabel2->text(), QStringLiteral("10800"));
    EXPECT_EQ(f->cxDBLabel3->text(), QStringLiteral("260"));
    // This comes from the classifier row that the standard's code 14.05.01 points to, not from the
    // standard itself.
    EXPECT_EQ(f->cxDBLbSpec->text(), QStringLiteral("Специалист"));
    EXPECT_EQ(f->cxMilitarySpec->text(), QStringLiteral("Командная"));
    EXPECT_EQ(f->cxMilitaryAbbr->text(), QStringLiteral("АСУ"));
    EXPECT_EQ(f->cxKT->text(), QStringLiteral("КТ АСУ"));
    EXPECT_EQ(f->cxMaket->text(), QStringLiteral("Макет"));
    EXPECT_EQ(f->Label2->text(), QStringLiteral("Количество З.Е. по ФГОС: 300"));

    // Profession 14538 has no standard at all. The labels for the standard's figures then say so
    // in words, while the speciality and the KT project are simply left empty.
    sql(QStringLiteral("UPDATE qualif_demands SET mpid = 14538 WHERE q_demand_id = 14703"));
    f = open(14703);
    EXPECT_EQ(f->cxDBLbStudyTime->text(), QStringLiteral("не задан во ФГОС"));
    for (QLabel *l : {f->cxDBLbFGOSVPO, f->cxDBLabel1, f->cxDBLabel2, f->cxDBLabel3})
        EXPECT_EQ(l->text(), QStringLiteral("не задано")) << l->objectName().toStdString();
    EXPECT_TRUE(f->cxDBLbSpec->text().isEmpty());
    EXPECT_TRUE(f->cxKT->text().isEmpty());
}

// The training direction shows beside its caption; the adjuncts' category
// hides both.
TEST_F(QualifDemandTest, TheTrainingDirectionShowsBesideItsCaptionOrNeither)
{
    // Category 3 of the seed: the adjuncts.
    sql(QStringLiteral("UPDATE preparation_structure SET listener_category = 3 WHERE ps_id = 14505"));
    // The key and the profession are set separately, so that each case can use its own demand. The
    // first two write back the professions the demands already have; only the third changes one.
    struct Case
    {
        qint32 Key, Mpid;
        bool Shown;
        const char *Direction;
    };
    const Case cases[] = {
        {14701, 14531, true, "09.05.01 Применение и эксплуатация АСУ"}, // level 1
        {14702, 14532, true, "09.05.01 Применение и эксплуатация АСУ"}, // level 2
        {14703, 14537, false, ""},                                      // the adjuncts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Key);
        // Profession 14537 uses standard 14527, the only one on preparation row 14505, so the
        // changed category touches the last case alone.
        sql(QStringLiteral("UPDATE qualif_demands SET mpid = %1 WHERE q_demand_id = %2").arg(c.Mpid).arg(c.Key));
        TxpQualifDemandEditForm *f = open(c.Key);
        // isVisible also needs every parent to be visible; that holds here because the form opens
        // on its main tab.
        EXPECT_EQ(f->lbTrDirect->isVisible(), c.Shown);
        EXPECT_EQ(f->cxDBLbTrDirect->isVisible(), c.Shown);
        if (c.Shown)
            EXPECT_EQ(f->cxDBLbTrDirect->text(), QString::fromUtf8(c.Direction));
        // No caption of the main tab stands without its value.
        EXPECT_EQ(qdtest::captionsAlone(f), QStringList());
    }
}

TEST_F(QualifDemandTest, ZeroUnitsAndAnEmptyStateAreMendedOnlyOnAnEditableRecord)
{
    // The read-only form comes first, while the row still holds its zeros: the second form stores
    // the mended values. The unit stays 0 here, yet state 0 is already displayed as the status in
    // force.
    TxpQualifDemandEditForm *ro = open(14702, QStringLiteral("readonly"));
    EXPECT_EQ(ro->Table->FieldByName(u"intensity_unit_hrs")->AsInteger(), 0);
    EXPECT_EQ(ro->cbStatus->currentText(), QStringLiteral("действующий"));
    TxpQualifDemandEditForm *f = open(14702);
    EXPECT_EQ(f->Table->FieldByName(u"intensity_unit_hrs")->AsInteger(), 36);
    // The form keeps the unit in a member as well as in the field, and both have to take the
    // mended value.
    EXPECT_EQ(f->UnitHours, 36);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("действующий"));
    f->ApplyButton->click();
    // concat_ws leaves out nulls, so the date is compared as a boolean; a null date itself would
    // vanish from the string unnoticed.
    EXPECT_EQ(sql(QStringLiteral("SELECT concat_ws('|', state, intensity_unit_hrs, d_date IS NULL) FROM qualif_demands "
                                 "WHERE q_demand_id = 14702")),
              QStringLiteral("1|36|t"));
    // Every later save keeps the empty date.
    f->ApplyButton->click();
    EXPECT_EQ(sql(QStringLiteral("SELECT d_date IS NULL FROM qualif_demands WHERE q_demand_id = 14702")), QStringLiteral("t"));
}

TEST_F(QualifDemandTest, AnAdjunctProgrammeRenamesTheParts)
{
    sql(QStringLiteral("UPDATE qualif_demands SET mpid = 14537 WHERE q_demand_id = 14703"));
    TxpQualifDemandEditForm *f = open(14703);
    EXPECT_EQ(f->IsAdjunct, 1);
    // Standard 14527 is the only one in the seed with by_competences set, so the value 1 must have
    // been read from it.
    EXPECT_EQ(f->ByCompetences, 1);
    EXPECT_EQ(f->NodeIntBaseCol->Caption()->Text(), QStringLiteral("Науч."));
    EXPECT_EQ(f->NodeReqVarCol->Caption()->Text(), QStringLiteral("Обр."));
}

TEST_F(QualifDemandTest, TheProfessionTakesNoneTheOnlyOrThePickedKTProject)
{
    TxpQualifDemandEditForm *f = open(0);
    // The three professions are tried on one form in turn, so each step also has to replace what
    // the step before it left in the project field.
    f->SetMilitaryProfession(14533); // one project, not in status 1
    EXPECT_TRUE(f->Table->FieldByName(u"kt_project_id")->IsNull());
    f->SetMilitaryProfession(14531); // exactly one: taken without a question
    EXPECT_EQ(f->Table->FieldByName(u"kt_project_id")->AsInteger(), 14601);
    EXPECT_EQ(f->cxKT->text(), QStringLiteral("КТ АСУ"));
    EXPECT_EQ(f->cxMilitaryProf->text(), QStringLiteral("Применение АСУ"));
    // The pick is queued before the call, which shows the picker and waits for it. The second of
    // the two projects is chosen, so taking the first row by default would fail.
    pick(14603);
    f->SetMilitaryProfession(14532);
    EXPECT_EQ(f->Table->FieldByName(u"kt_project_id")->AsInteger(), 14603);
    // Project 14603 is still in the field from the pick above, so Cancel has to clear the earlier
    // choice and not merely leave it alone.
    pick(0);
    f->SetMilitaryProfession(14532);
    EXPECT_TRUE(f->Table->FieldByName(u"kt_project_id")->IsNull()) << "Cancel leaves no project";
}

TEST_F(QualifDemandTest, ANewDemandSavedAndContinuedReopensUnderItsKeyWithItsTabs)
{
    TxpQualifDemandEditForm *f = open(0);
    f->SetMilitaryProfession(14531);
    f->Table->FieldByName(u"d_num")->SetAsString(QStringLiteral("РУП-новый"));
    f->ApplyButton->click();
    // After the save ID holds the key the database gave; until then the record was opened as 0.
    const qint32 key = qint32(xp::varToInt64(f->ID));
    ASSERT_GT(key, 0);
    // State 4 is the stored form of the draft status a new record starts with. The project was
    // taken without a question, as 14601 is the only one in status 1 for this profession.
    EXPECT_EQ(sql(QStringLiteral("SELECT concat_ws('|', mpid, state, kt_project_id, intensity_unit_hrs) FROM qualif_demands "
                                 "WHERE q_demand_id = %1").arg(key)),
              QStringLiteral("14531|4|14601|36"));
    // From here the form behaves as one opened on a stored record: the profession is locked, and
    // kind and tabs follow the standard, without closing the form.
    EXPECT_FALSE(f->sbMilitaryProf->isEnabled());
    EXPECT_EQ(f->ProgramKind, 2);
    EXPECT_TRUE(tabShown(f, f->cxTabSheetDis3));
    EXPECT_FALSE(tabShown(f, f->cxTabSheetDis2));
    EXPECT_FALSE(f->Modified);
    EXPECT_EQ(f->cxQualifDemandPageControl->currentWidget(), f->cxTabSheetMain);
}

TEST_F(QualifDemandTest, TheSaveMakesTheChildTablesEqualToTheWorkingTables)
{
    passChecks();
    TxpQualifDemandEditForm *f = open(14701);
    TxpDataModule &d = dm();
    // Dropped, changed, added rows in each list.
    d.ExecuteSQL(QStringLiteral("delete from tmp_q_dd3 where q_discipline_id = 14713; "
                                "update tmp_q_dd3 set labour_intensity = 2.5, hours = 90 where q_discipline_id = 14711; "
                                "insert into tmp_q_dd3 (changed, q_discipline_id, cid, labour_intensity, hours) values "
                                "(true, -1, 14587, 1, 36); "
                                "delete from tmp_q_pract where q_practice_id = 14742; "
                                "insert into tmp_q_pract (q_practice_id, cid, laborcontent, hours) values (-1, 14581, 2.5, 20); "
                                "update tmp_q_req set labour_intensity = 4 where q_req_id = 14781; "
                                "insert into tmp_q_tsu (q_tsu_id, cid, labour_intensity) values (-1, 14582, 2);"));
    f->ApplyButton->click();
    // trim_scale drops trailing zeros, so 2.50 reads as 2.5, and concat_ws leaves out the null
    // cycle. Discipline 14583 is gone, 14587 is new, and the untouched rows keep their values.
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(concat_ws(':', cid, trim_scale(labour_intensity), hours, dis_cycle_id), "
                                 "',' ORDER BY cid) FROM q_demand_disciplines WHERE q_demand_id = 14701")),
              QStringLiteral("14581:2.5:90,14582:1.5:54,14584:3:108,14585:1:36,14586:2:72,14587:1:36"));
    // Discipline 14581 appears before and after, but with 20 hours in place of 36: the old row was
    // deleted and the new one inserted.
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(concat_ws(':', cid, hours), ',' ORDER BY cid) FROM q_demand_practice "
                                 "WHERE q_demand_id = 14701")),
              QStringLiteral("14581:20,14584:108"));
    // Looked up by its old key: a changed row is updated under that key, not stored again under a
    // new one.
    EXPECT_EQ(sql(QStringLiteral("SELECT trim_scale(labour_intensity) FROM q_demand_req WHERE q_req_id = 14781")),
              QStringLiteral("4"));
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(cid::text, ',' ORDER BY cid) FROM q_demand_tsu WHERE q_demand_id = 14701")),
              QStringLiteral("14581,14582"));
    // The OVP row of the dropped discipline went with it; the working tables were rebuilt with the stored keys.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM q_demand_ovp WHERE q_demand_id = 14701")), QStringLiteral("0"));
    // A negative key left behind would be taken for a new row by the next save and stored twice.
    QVariant negative;
    d.GetValueFromSQL(negative, QStringLiteral("select count(*) from tmp_q_dd3 where q_discipline_id < 0"));
    EXPECT_EQ(negative.toInt(), 0);
}

// The record's post and its child lists are one transaction: a failing
// write-back stores neither, shows its error once and keeps the form open
// with the user's edits.
TEST_F(QualifDemandTest, AFailingWriteBackStoresNothingAndKeepsTheFormOpen)
{
    // Removes the questions of the save, so that the only box counted below is the error.
    passChecks();
    TxpQualifDemandEditForm *f = open(14701);
    // The change in the practice list is there to test the transaction: if the lists were stored
    // one by one, this deletion could survive the refusal in another list.
    dm().ExecuteSQL(QStringLiteral("insert into tmp_q_tsu (q_tsu_id, cid, labour_intensity) values (-1, 14582, 2); "
                                   "delete from tmp_q_pract where q_practice_id = 14742;"));
    f->Table->FieldByName(u"d_num")->SetAsString(QStringLiteral("РУП-1а"));
    // Makes the database refuse each insert into this list with the given text. It is a named
    // object so that it stays in force until the end of the test.
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("q_demand_tsu"), QStringLiteral("INSERT"),
                                        QStringLiteral("нет места"));
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    f->ShownModal = false;
    f->SaveButton->click();
    const QStringList boxes = seenSince(mark);
    ASSERT_EQ(boxes.size(), 1);
    // The box has to carry both the form's own heading and the text raised by the database.
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("Ошибка (")));
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("нет места")));
    EXPECT_EQ(sql(QStringLiteral("SELECT d_num FROM qualif_demands WHERE q_demand_id = 14701")), QStringLiteral("РУП-1"));
    // The stored number is the old one while the field still has the typed one, so the user can
    // save again without entering it anew.
    EXPECT_EQ(f->Table->FieldByName(u"d_num")->AsString(), QStringLiteral("РУП-1а"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM q_demand_practice WHERE q_demand_id = 14701")), QStringLiteral("2"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM q_demand_tsu WHERE q_demand_id = 14701")), QStringLiteral("1"));
    EXPECT_TRUE(f->isVisible()) << "the form stays open for another try";
    EXPECT_TRUE(f->Modified);
    QVariant kept;
    // The row still has key -1 and so still counts as new; the next save would insert it.
    dm().GetValueFromSQL(kept, QStringLiteral("select count(*) from tmp_q_tsu where q_tsu_id = -1"));
    EXPECT_EQ(kept.toInt(), 1) << "the working tables keep the user's edits";
}

// The failed write-back is taken back before its error box: while the box
// stands the session waits in no failed transaction and holds no lock on the
// demand's row (another user can write it), and no second box follows.
TEST_F(QualifDemandTest, TheFailedWriteBackIsTakenBackBeforeItsBoxAndOneBoxIsShown)
{
    passChecks();
    TxpQualifDemandEditForm *f = open(14701);
    QVariant backend;
    // The process number identifies the form's session, so that its state can be looked up from
    // the test's own connection while the box is open.
    dm().GetValueFromSQL(backend, QStringLiteral("select pg_backend_pid()"));
    dm().ExecuteSQL(QStringLiteral("insert into tmp_q_tsu (q_tsu_id, cid, labour_intensity) values (-1, 14582, 2)"));
    f->Table->FieldByName(u"d_num")->SetAsString(QStringLiteral("РУП-1в"));
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("q_demand_tsu"), QStringLiteral("INSERT"),
                                        QStringLiteral("нет места"));
    // rowTaken starts with a dash because success is an empty string: if the handler never ran,
    // the check below would fail.
    QString boxText, state, rowTaken = QStringLiteral("-");
    // Captures by reference, which holds because the click on the save button returns only after
    // the box is closed, while these locals still exist.
    m_boxes->then([&](QWidget *box) {
        boxText = xp::testing::ModalDriver::describe(box).text;
        state = sql(QStringLiteral("select state from pg_stat_activity where pid = ") + backend.toString());
        // NOWAIT turns a held lock into an error at once. An ordinary lock request would wait for
        // the form's session, which itself waits for this handler to close the box.
        rowTaken = db().errorOf(QStringLiteral("SELECT 1 FROM qualif_demands WHERE q_demand_id = 14701 FOR UPDATE NOWAIT"));
        xp::testing::dismissModal(box);
    });
    // Counts the dialogs recorded apart from the driver's windows, so a second message by that way
    // would show as a larger number.
    const qsizetype recorded = m_dialogs.calls().size();
    f->ShownModal = false;
    f->SaveButton->click();
    EXPECT_TRUE(boxText.contains(QStringLiteral("нет места"))) << boxText.toStdString();
    EXPECT_NE(state, QStringLiteral("idle in transaction (aborted)"));
    EXPECT_EQ(rowTaken, QString());
    EXPECT_EQ(m_dialogs.calls().size(), recorded) << m_dialogs.calls().last().texts.join(u'|').toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT d_num FROM qualif_demands WHERE q_demand_id = 14701")), QStringLiteral("РУП-1"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    // With no transaction left open the next save starts afresh, and nothing of the refused one
    // can be committed with it.
    EXPECT_FALSE(dm().qdmConnection()->TransactionOpen());
}

TEST_F(QualifDemandTest, SaveAndCloseEndsWithOk)
{
    passChecks();
    TxpQualifDemandEditForm *f = open(14701);
    f->Table->FieldByName(u"d_num")->SetAsString(QStringLiteral("РУП-1б"));
    f->ShownModal = false;
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(sql(QStringLiteral("SELECT d_num FROM qualif_demands WHERE q_demand_id = 14701")), QStringLiteral("РУП-1б"));
    // The form object is still held by the fixture after it closes, so its state can be read here.
    // The button must be usable again once the save is over.
    EXPECT_TRUE(f->ApplyButton->isEnabled());
}

TEST_F(QualifDemandTest, ThePracticeCopyStaysOnlyWhenTheRowFormSavesIt)
{
    TxpQualifDemandEditForm *f = open(14701);
    // Lists the working rows in key order as one string, so a single comparison covers added,
    // dropped and changed rows. At the start it reads "14741:14584:108,14742:14581:36".
    auto rows = [this] {
        QVariant v;
        dm().GetValueFromSQL(v, QStringLiteral("select string_agg(concat_ws(':', q_practice_id, cid, hours), ',' order by "
                                               "q_practice_id) from tmp_q_pract"));
        return v.toString();
    };
    const QString before = rows();
    // The module's own practice dialog opens on the copy; closed unsaved, the copy goes.
    QString opened;
    // Two steps for the two windows in the order they come: the busy window first, then the
    // practice dialog, which is closed without saving.
    m_boxes->leaveOpen(); // the registry's busy window
    m_boxes->then([&opened](QWidget *w) {
        opened = QString::fromLatin1(w->metaObject()->className());
        w->close();
    });
    // Returns after the dialog has closed, so the class name is already filled in below.
    f->ClonePractice(14741);
    EXPECT_EQ(opened, QStringLiteral("TxpQDemandPracticeEditForm"));
    EXPECT_EQ(rows(), before);
    // A registered row form (a seam of the registry for this test).
    RegisterEditForm<PracticeRowForm>(QStringLiteral("tmp_q_pract"));
    PracticeRowForm::Save = false;
    // One step is enough here: the row form closes itself and needs no scripted answer.
    m_boxes->leaveOpen(); // the registry's busy window
    f->ClonePractice(14741);
    EXPECT_EQ(rows(), before) << "cancelled: rolled back";
    PracticeRowForm::Save = true;
    m_boxes->leaveOpen();
    f->ClonePractice(14741);
    // The kept copy has the discipline and hours of row 14741 under key -1. Being negative, it
    // sorts before the stored rows.
    EXPECT_EQ(rows(), QStringLiteral("-1:14584:108,") + before);
}

TEST_F(QualifDemandTest, LeavingTheBudgetWithAWrongTotalAsksOnceAfterYesAndNeverRefuses)
{
    passChecks();
    TxpQualifDemandEditForm *f = open(14701);
    QTabWidget *tabs = f->cxQualifDemandPageControl;
    // The first visit loads the budget. Leaving it without an edit must ask nothing; no answer is
    // queued, so an unexpected box would have none.
    tabs->setCurrentWidget(f->cxTabSheetBudget);
    // No edit since the budget loaded: no question.
    tabs->setCurrentWidget(f->cxTabSheetMain);
    // The flags are set by hand to stand for an edited budget with a wrong total, so the test does
    // not depend on budget figures.
    f->BudgetEdited = f->BudgetHasTotal = f->BudgetTotalError = true;
    const qsizetype mark = m_boxes->seen().size();
    // After this No the page still changes, but the answer is not remembered: the next time the
    // budget is left, the question comes again.
    m_boxes->press(QStringLiteral("Нет"));
    tabs->setCurrentWidget(f->cxTabSheetBudget);
    tabs->setCurrentWidget(f->cxTabSheetMain);
    EXPECT_EQ(tabs->currentWidget(), f->cxTabSheetMain) << "the change is never refused";
    // Yes is remembered, so of the three departures since the mark only the first two ask, and two
    // questions are expected.
    m_boxes->press(QStringLiteral("Да"));
    tabs->setCurrentWidget(f->cxTabSheetBudget);
    tabs->setCurrentWidget(f->cxTabSheetMain);
    tabs->setCurrentWidget(f->cxTabSheetBudget);
    tabs->setCurrentWidget(f->cxTabSheetMain); // remembered: not asked again
    EXPECT_EQ(seenSince(mark), (QStringList{TxpQualifDemandEditForm::BudgetQuestionText(),
                                            TxpQualifDemandEditForm::BudgetQuestionText()}));
    // The save asks the same, with the continuation.
    answerForm(QStringLiteral("Нет"));
    // The earlier Yes holds for changing tabs only; the save asks again. No makes the validation
    // fail and brings the budget page to the front.
    EXPECT_FALSE(f->ValidateData());
    EXPECT_EQ(m_formTexts, QStringList{TxpQualifDemandEditForm::BudgetQuestionText()
                                       + QStringLiteral("\n\nПродолжить сохранение?")});
    EXPECT_EQ(tabs->currentWidget(), f->cxTabSheetBudget);
}

TEST_F(QualifDemandTest, AReadOnlyDemandHidesEveryActionAndLocksItsEditors)
{
    TxpQualifDemandEditForm *f = open(14701, QStringLiteral("readonly"));
    for (TAdvGlowButton *b : {f->AddButton3, f->DeleteButton3, f->AddButton, f->CloneButton, f->ApplyButton})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    // The editors are locked in two ways: the status list is disabled, while the number is
    // read-only.
    EXPECT_FALSE(f->cbStatus->isEnabled());
    EXPECT_TRUE(f->cxDBEdtDNum->isReadOnly());
    // No teaching kit has been set on this form, so the page for its description has nothing to
    // show.
    EXPECT_FALSE(tabShown(f, f->cxTabSheetUMK));
}

TEST_F(QualifDemandTest, TheKitDescriptionIsReadAndStoredAsText)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO umk (id, desc_qualif) VALUES (14901, 'Старое описание')")).isEmpty());
    TxpQualifDemandEditForm *f = open(14701);
    // The kit's key has to be set before loading, which reads the description by it and then shows
    // the page.
    f->UmkId = 14901;
    f->LoadUmkDescription();
    EXPECT_EQ(f->edtUMK->toPlainText(), QStringLiteral("Старое описание"));
    EXPECT_TRUE(tabShown(f, f->cxTabSheetUMK));
    // The quotes, the semicolon and the dashes must come back unchanged. If the text were pasted
    // into the statement, the first quote would end the value early.
    f->edtUMK->setPlainText(QStringLiteral("Описание 'в кавычках'; DROP TABLE umk; --"));
    f->SaveUmkDescription();
    EXPECT_EQ(sql(QStringLiteral("SELECT desc_qualif FROM umk WHERE id = 14901")),
              QStringLiteral("Описание 'в кавычках'; DROP TABLE umk; --"));
}

// Opened read-only as a teaching kit's card, the demand keeps its own data
// locked while the kit's description follows the kit.
TEST_F(QualifDemandTest, AsAKitCardTheDescriptionFollowsTheKitsRights)
{
    TxpQualifDemandEditForm *f = open(14701, QStringLiteral("readonly"));
    f->UmkId = 14901;
    // Both settings are tried on the same form, so the second round also proves that a description
    // once open for editing can be locked again.
    for (bool kitReadOnly : {false, true}) {
        f->SetUmkDescriptionReadOnly(kitReadOnly);
        // The rights pass the form runs when it is shown.
        f->SetAccess();
        // The rights pass locks the editors of a read-only form, but it has to leave this one as
        // the kit's setting put it. The demand's number stays locked in both rounds.
        EXPECT_EQ(f->edtUMK->isReadOnly(), kitReadOnly);
        EXPECT_TRUE(f->cxDBEdtDNum->isReadOnly());
    }
}

#include "QualifDemandFormTest.moc"
