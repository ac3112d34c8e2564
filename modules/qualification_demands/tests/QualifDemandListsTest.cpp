// The lists of the demand form edited in row forms, and its files.
#include <gtest/gtest.h>

#include "QStringPrintTo.h"
#include "QualifDemandFixture.h"

#include "Field.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpFileDialogs.h"
#include "xpFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"
#include "AdvGlowButton.h"
#include "Exception.h"
#include "ModalDriver.h"
#include "TypeText.h"
#include "qdmDBClient.h"
#include "ViewCopies.h"
#include "qdemand/xpQDemandPracticeEditFormUnit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QListWidget>
#include <QTemporaryDir>

using qdtest::QualifDemandTest;

namespace {

// Runs on top of the rows of the base fixture, which the UPDATE lines expect to find. Loads are
// given now in hours, now in units, so that the conversion by 36 shows: practice 14743 has 90
// hours and is listed as 2,5 units, practice 14744 has 2.5 units and is listed as 90 hours.
const char *const ListsFixtureSQL = R"SQL(
INSERT INTO educationyears (eyid, name, number) VALUES (14901, '1 курс', 1), (14902, '2 курс', 2), (14905, '5 курс', 5);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (1, 14901, '1 семестр', 1, '1'),
  (14912, 14902, '3 семестр', 3, '3'), (14913, 14905, '10 семестр', 10, '10');
INSERT INTO qdm_NIR (id, index, name) VALUES (14991, 'П1', 'Учебная практика'), (14992, 'П2', 'Производственная практика');
INSERT INTO qdm_FinalCert (id, index, name) VALUES (14993, 'Г1', 'Государственный экзамен');
UPDATE q_demand_practice SET practice_type = 14992, tlid = 14913, weeks_duration = 2 WHERE q_practice_id = 14741;
UPDATE q_demand_practice SET practice_type = 14991, tlid = 14912, study_place = 'Полигон' WHERE q_practice_id = 14742;
INSERT INTO q_demand_practice (q_practice_id, q_demand_id, practice_type, cid, tlid, hours) VALUES
  (14743, 14701, 14991, 14583, 1, 90);
INSERT INTO q_demand_practice (q_practice_id, q_demand_id, practice_type, cid, tlid, laborcontent) VALUES
  (14744, 14702, 14991, 14581, 1, 2.5);
UPDATE q_gos_attestat SET attestat_type_id = 14993, weeks = 1.5, att_disciplines = '{14584,14581}',
  q_att_demands = 'Защита ВКР' WHERE q_attestat_id = 14751;
INSERT INTO competence_codes (compet_code_id, compet_code) VALUES (14995, 'ПК-1');
UPDATE q_demand_ovp SET labour_intensity = 2.5, hours = NULL, compet_code_id = 14995 WHERE q_ovp_id = 14771;
INSERT INTO q_demand_req (q_req_id, q_demand_id, cid, labour_intensity) VALUES (14782, 14701, 14581, 12),
  (14783, 14701, 14583, 4);
)SQL";

// A row form of the lists (a seam of the registry for these tests): keeps
// what the demand form handed over and, when told to save, adds a row.
class ListRowForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit ListRowForm(QObject *Owner = nullptr) : TxpEditForm(Owner) {}
    // Static because the form is created by the registry and the test never holds the object. The
    // three values outlive a test, so SetUp() resets them.
    static bool Save;
    static QString Insert;
    static QStringList Seen;
    static int MatchRecordPath(const QString &) { return 0; }
    // Does its whole work while being shown: writes one line to Seen, adds the row if told to, and
    // closes itself, so no window script has to answer it.
    void OnDoShow() override
    {
        QStringList params{ID.toString()};
        for (const char *name : {"LEVEL", "fgoslevel", "intensity_unit"})
            params << QString::fromLatin1(name) + u'=' + QString::number(getParam(QString::fromLatin1(name)));
        // GetParam throws for a name that was not handed over. The text (none) keeps that case
        // apart from a parameter handed over with an empty value.
        for (const char *name : {"AllowedCIDs", "AddedCIDs"}) {
            QString value = QStringLiteral("(none)");
            try {
                value = GetParamManager()->GetParam(QString::fromLatin1(name)).toString();
            } catch (const std::exception &) {
                // not handed over
            }
            params << QString::fromLatin1(name) + u'=' + value;
        }
        Seen << params.join(u' ');
        // Goes over the form's data module, where the working tables are, and before the form
        // closes, so the demand form finds the row when it reloads.
        if (Save && !Insert.isEmpty())
            dataModule().ExecuteSQL(Insert);
        Accepted = Save;
        // Posted, not called: done() then runs from the event loop after this handler has
        // returned, not in the middle of showing. With this as the context, the call is dropped if
        // the form is destroyed first.
        QMetaObject::invokeMethod(this, [this] { done(Save ? 1 : 0); }, Qt::QueuedConnection);
    }
};
bool ListRowForm::Save = false;
QString ListRowForm::Insert;
QStringList ListRowForm::Seen;

// One line per node in the order of the grid, cells joined by a bar. An empty cell leaves two bars
// side by side, so a missing value cannot shift the ones after it unnoticed.
QStringList gridLines(TcxTreeList *Grid, std::initializer_list<TcxTreeListColumn *> Columns)
{
    QStringList out;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext()) {
        QStringList cells;
        for (TcxTreeListColumn *c : Columns)
            cells << n->getValue(c->GetItemIndex()).toString();
        out << cells.join(u'|');
    }
    return out;
}

// Null when no node has the key, which the tests also use to show that a row is gone. Text that is
// no number converts to 0, so 0 is no usable key here.
TcxTreeListNode *nodeWith(TcxTreeList *Grid, TcxTreeListColumn *Column, qint32 Key)
{
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext())
        if (n->getValue(Column->GetItemIndex()).toInt() == Key)
            return n;
    return nullptr;
}

} // namespace

// Works on the grids and buttons of the open form. What it changes first lands in the tmp_ working
// tables, read with work(); the stored tables, read with sql(), follow when the demand is saved.
class QualifDemandListsTest : public QualifDemandTest
{
protected:
    void SetUp() override
    {
        QualifDemandTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so without this
        // check the lines below would run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // errorOf() gives the message, empty on success. The literal holds Cyrillic text, hence
        // fromUtf8.
        const QString error = db().errorOf(QString::fromUtf8(ListsFixtureSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Left from an earlier test, these would change what the row form does and what the
        // comparisons find.
        ListRowForm::Seen.clear();
        ListRowForm::Save = false;
        ListRowForm::Insert.clear();
    }
    void TearDown() override
    {
        // All three hooks are set by free functions, and some lambdas put there refer to locals of
        // a test that has ended by now.
        xp::setFileDialogRunner(nullptr);
        xp::setAssociationTest(nullptr);
        xp::setDocumentOpener(nullptr);
        QualifDemandTest::TearDown();
    }
    // Reads the first value over the form's connection, so rows not yet saved are seen.
    QString work(const QString &Sql)
    {
        QVariant v;
        dm().GetValueFromSQL(v, Sql);
        return v.toString();
    }
    // Calls the grid's key handler directly, without focus or key events. A grid with no handler
    // ignores the key, which suits the read-only case as well.
    static void key(TcxTreeList *Grid, int Key)
    {
        int k = Key;
        if (Grid->OnKeyDown())
            Grid->OnKeyDown()(Grid, k, Qt::NoModifier);
    }
};

TEST_F(QualifDemandListsTest, PracticesAndAttestationsShowTheirRowsInTermOrderWithUnitsOrHours)
{
    TxpQualifDemandEditForm *f = open(14701);
    EXPECT_EQ(f->ZE_Pract_Column->Caption()->Text(), QStringLiteral("З.Е."));
    // The first row shows the conversion: 90 hours / 36 = 2.5 units, written with a decimal comma.
    EXPECT_EQ(gridLines(f->GridDemandPractice, {f->q_practice_id_Column, f->practice_type_Column, f->discipline_Column,
                                                f->course_Column, f->strweek_duration_Column, f->study_place_Column,
                                                f->ZE_Pract_Column}),
              (QStringList{"14743|Учебная практика|Б1.В.01 Философия|1 семестр| 0||2,5",
                           "14742|Учебная практика|Б1.О.01 Тактика|3 семестр| 0|Полигон|1",
                           "14741|Производственная практика|Б3.О.01 Госэкзамен|10 семестр| 2||3"}));
    // Rows without a kind are not listed.
    EXPECT_EQ(gridLines(f->GridDemandAttestation, {f->q_attestat_id_Column, f->attestat_type_Column,
                                                   f->AttestatCourseColumn, f->q_att_demands_Column, f->term_name_Column,
                                                   f->AttestatWeekColumn, f->ZE_att_column}),
              QStringList{"14751|Государственный экзамен|Тактика (Б1.О.01), Госэкзамен (Б3.О.01)|Защита ВКР|1 семестр| "
                          "1 + 3/6|4"});
    // Hours for the other kinds: 2.5 units give ceil(2.5 * 36).
    m_forms.clear();
    f = open(14702);
    EXPECT_EQ(f->ZE_Pract_Column->Caption()->Text(), QStringLiteral("час."));
    EXPECT_EQ(gridLines(f->GridDemandPractice, {f->q_practice_id_Column, f->ZE_Pract_Column}), QStringList{"14744|90"});
}

// The ids become the AllowedCIDs parameter of the row forms, so both their order and the comma
// with a space after it count.
TEST_F(QualifDemandListsTest, TheAllowedDisciplinesComeFromTheShownTabOnceEach)
{
    TxpQualifDemandEditForm *f = open(14701);
    EXPECT_EQ(f->BuildAllowedCIDs(), QStringLiteral("14581, 14582, 14583, 14586, 14585, 14584"));
    m_forms.clear();
    f = open(14702);
    // Written to the working table past the form, so the tab has to be loaded again before its ids
    // are asked for.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO tmp_q_dd2 (q_discipline_id, cid, hours_total) VALUES (-1, 14581, 10)"));
    f->LoadDisciplines2();
    EXPECT_EQ(f->BuildAllowedCIDs(), QStringLiteral("14585, 14581, 14583"));
    // A demand whose standard shows neither tab.
    m_forms.clear();
    f = open(14701);
    // Hidden after loading: the rows were there, but a tab that is not shown gives no ids.
    f->cxQualifDemandPageControl->setTabVisible(f->cxQualifDemandPageControl->indexOf(f->cxTabSheetDis3), false);
    EXPECT_EQ(f->BuildAllowedCIDs(), QString());
}

// Goes through three stages: the module's own dialogs closed unsaved, then ListRowForm cancelled
// from ten buttons, then ListRowForm saving a row. The order matters, since registering
// ListRowForm changes what the buttons open.
TEST_F(QualifDemandListsTest, TheRowFormsGetTheirParametersAndAChangeReloadsTheList)
{
    TxpQualifDemandEditForm *f = open(14701);
    // The module's own row dialogs open; closed unsaved, nothing changes.
    QStringList opened;
    for (void (TxpQualifDemandEditForm::*click)() :
         {&TxpQualifDemandEditForm::AddPracticeButtonClick, &TxpQualifDemandEditForm::OVP_add_AdvGlowButtonClick}) {
        // Scripts are used up in the order the windows appear, so the busy window is named before
        // the dialog.
        m_boxes->leaveOpen(); // the registry's busy window
        m_boxes->then([&opened](QWidget *w) {
            opened << QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
        (f->*click)();
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TxpQDemandPracticeEditForm"), QStringLiteral("TxpQDemandOVPEditForm")}));
    // Shows that the dialogs above were really the module's own.
    EXPECT_TRUE(ListRowForm::Seen.isEmpty());
    EXPECT_FALSE(f->Modified);
    // From here the buttons of these five lists open ListRowForm, which records its parameters and
    // closes by itself.
    for (const char *table : {"tmp_q_pract", "tmp_q_att", "tmp_q_tsu", "tmp_q_ovp", "tmp_q_req"})
        RegisterEditForm<ListRowForm>(QString::fromLatin1(table));
    // Taken once from the open form, as the expected texts must carry the same string the buttons
    // hand over.
    const QString allowed = f->BuildAllowedCIDs();
    struct Case
    {
        void (TxpQualifDemandEditForm::*Click)();
        // Null for the adding buttons, which need no focused row; Key is then null too and Row is
        // 0, the id a new row is opened with.
        TcxTreeList *TxpQualifDemandEditForm::*Grid;
        TcxTreeListColumn *TxpQualifDemandEditForm::*Key;
        qint32 Row;
        QString Seen;
    };
    // The differences between the lists are the point: adding an OVP row also hands over
    // AddedCIDs, both OVP buttons give an intensity_unit of 36, and the requirements get no
    // AllowedCIDs. The fgoslevel of 5 goes to practices and attestations.
    const Case cases[] = {
        {&TxpQualifDemandEditForm::AddPracticeButtonClick, nullptr, nullptr, 0,
         QStringLiteral("0 LEVEL=2 fgoslevel=5 intensity_unit=0 AllowedCIDs=%1 AddedCIDs=(none)").arg(allowed)},
        {&TxpQualifDemandEditForm::EditPracticeButtonClick, &TxpQualifDemandEditForm::GridDemandPractice,
         &TxpQualifDemandEditForm::q_practice_id_Column, 14742,
         QStringLiteral("14742 LEVEL=2 fgoslevel=5 intensity_unit=0 AllowedCIDs=%1 AddedCIDs=(none)").arg(allowed)},
        {&TxpQualifDemandEditForm::EditAttButtonClick, &TxpQualifDemandEditForm::GridDemandAttestation,
         &TxpQualifDemandEditForm::q_attestat_id_Column, 14751,
         QStringLiteral("14751 LEVEL=2 fgoslevel=5 intensity_unit=0 AllowedCIDs=%1 AddedCIDs=(none)").arg(allowed)},
        {&TxpQualifDemandEditForm::AddAttButtonClick, nullptr, nullptr, 0,
         QStringLiteral("0 LEVEL=2 fgoslevel=5 intensity_unit=0 AllowedCIDs=%1 AddedCIDs=(none)").arg(allowed)},
        {&TxpQualifDemandEditForm::TSU_add_AdvGlowButtonClick, nullptr, nullptr, 0,
         QStringLiteral("0 LEVEL=2 fgoslevel=0 intensity_unit=0 AllowedCIDs=%1 AddedCIDs=(none)").arg(allowed)},
        {&TxpQualifDemandEditForm::TSU_edit_AdvGlowButtonClick, &TxpQualifDemandEditForm::TSU_cxTreeList,
         &TxpQualifDemandEditForm::TSU_id_cxTreeListColumn, 14761,
         QStringLiteral("14761 LEVEL=2 fgoslevel=0 intensity_unit=0 AllowedCIDs=%1 AddedCIDs=(none)").arg(allowed)},
        {&TxpQualifDemandEditForm::OVP_add_AdvGlowButtonClick, nullptr, nullptr, 0,
         QStringLiteral("0 LEVEL=2 fgoslevel=0 intensity_unit=36 AllowedCIDs=%1 AddedCIDs=14583").arg(allowed)},
        {&TxpQualifDemandEditForm::OVP_edit_AdvGlowButtonClick, &TxpQualifDemandEditForm::OVP_cxTreeList,
         &TxpQualifDemandEditForm::OVP_id_cxTreeListColumn, 14771,
         QStringLiteral("14771 LEVEL=2 fgoslevel=0 intensity_unit=36 AllowedCIDs=%1 AddedCIDs=(none)").arg(allowed)},
        {&TxpQualifDemandEditForm::Req_addClick, nullptr, nullptr, 0,
         QStringLiteral("0 LEVEL=2 fgoslevel=0 intensity_unit=0 AllowedCIDs=(none) AddedCIDs=(none)")},
        {&TxpQualifDemandEditForm::Req_editClick, &TxpQualifDemandEditForm::AddReq_grid,
         &TxpQualifDemandEditForm::CompReqIDColumn, 14781,
         QStringLiteral("14781 LEVEL=2 fgoslevel=0 intensity_unit=0 AllowedCIDs=(none) AddedCIDs=(none)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Seen.toStdString());
        // Cleared for each button, so the comparison with a list of one also proves that exactly
        // one form was opened.
        ListRowForm::Seen.clear();
        // The editing buttons work on the focused row, so it is set before the click.
        if (c.Grid)
            (f->*(c.Grid))->SetFocusedNode(nodeWith(f->*(c.Grid), f->*(c.Key), c.Row));
        m_boxes->leaveOpen(); // the registry's busy window
        (f->*(c.Click))();
        EXPECT_EQ(ListRowForm::Seen, QStringList{c.Seen});
    }
    EXPECT_FALSE(f->Modified) << "cancelled every time";
    // Saved: the list is reloaded with the new row, the record changed.
    ListRowForm::Save = true;
    // The id is negative like those of other rows not yet stored.
    ListRowForm::Insert = QStringLiteral("INSERT INTO tmp_q_tsu (q_tsu_id, cid, labour_intensity) VALUES (-1, 14583, 6)");
    m_boxes->leaveOpen();
    f->TSU_add_AdvGlowButtonClick();
    EXPECT_TRUE(f->Modified);
    // The new row can only come from a reload, as ListRowForm wrote it to the table and not to the
    // grid.
    EXPECT_EQ(gridLines(f->TSU_cxTreeList, {f->TSU_id_cxTreeListColumn, f->TSU_hrs_cxTreeListColumn}),
              (QStringList{"14761|1", "-1|6"}));
}

// Deletes from the five lists by key, then saves and counts the stored rows, and last tries the
// same keys on a read-only record.
TEST_F(QualifDemandListsTest, DeletingTakesTheRowFromTheWorkingTableAndAReadOnlyRecordIgnoresTheKeys)
{
    TxpQualifDemandEditForm *f = open(14701);
    // The OVP row: 2.5 units and no hours show 90 hours.
    EXPECT_EQ(gridLines(f->OVP_cxTreeList, {f->OVP_id_cxTreeListColumn, f->OVP_hrs_cxTreeListColumn, f->OVP_ZECol,
                                            f->OVP_comp_cxTreeListColumn}),
              QStringList{"14771|90|2,5|ПК-1"});
    // A row that exists only in the working table: deleting must work before anything was stored
    // under its id. LoadPractices() brings it into the grid.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO tmp_q_pract (q_practice_id, q_demand_id, cid, tlid, hours) VALUES "
                                   "(-1, 14701, 14581, 1, 36)"));
    f->LoadPractices();
    f->GridDemandPractice->SetFocusedNode(nodeWith(f->GridDemandPractice, f->q_practice_id_Column, -1));
    key(f->GridDemandPractice, Qt::Key_Delete);
    EXPECT_EQ(work(QStringLiteral("select count(*) from tmp_q_pract where q_practice_id = -1")), QStringLiteral("0"));
    // The test does not reload here; the deletion itself must take the node out.
    EXPECT_EQ(nodeWith(f->GridDemandPractice, f->q_practice_id_Column, -1), nullptr);
    EXPECT_TRUE(f->Modified);
    // The last member of a tuple is both table and condition, put straight after the from of the
    // count.
    for (auto [grid, column, row, table] :
         {std::tuple{f->TSU_cxTreeList, f->TSU_id_cxTreeListColumn, 14761, "tmp_q_tsu where q_tsu_id = 14761"},
          std::tuple{f->OVP_cxTreeList, f->OVP_id_cxTreeListColumn, 14771, "tmp_q_ovp where q_ovp_id = 14771"},
          std::tuple{f->AddReq_grid, f->CompReqIDColumn, 14781, "tmp_q_req where q_req_id = 14781"},
          std::tuple{f->GridDemandAttestation, f->q_attestat_id_Column, 14751, "tmp_q_att where q_attestat_id = 14751"}}) {
        grid->SetFocusedNode(nodeWith(grid, column, row));
        key(grid, Qt::Key_Delete);
        EXPECT_EQ(work(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)), QStringLiteral("0")) << table;
    }
    // Carries the working tables over to the stored ones. Three practices stay, as only the
    // unsaved -1 was deleted; the one TSU row is gone; of the requirements 14781, 14782 and 14783
    // the first is gone, which leaves 2.
    f->TableAfterPost();
    EXPECT_EQ(sql(QStringLiteral("select concat_ws('|', (select count(*) from q_demand_practice where q_demand_id = "
                                 "14701), (select count(*) from q_demand_tsu), (select count(*) from q_demand_req))")),
              QStringLiteral("3|0|2"));

    m_forms.clear();
    // Registered so that a row form opened by mistake would leave a line in Seen.
    RegisterEditForm<ListRowForm>(QStringLiteral("tmp_q_pract"));
    f = open(14701, QStringLiteral("readonly"));
    f->GridDemandPractice->SetFocusedNode(f->GridDemandPractice->GetFirstNode());
    key(f->GridDemandPractice, Qt::Key_Delete);
    key(f->GridDemandPractice, Qt::Key_Insert);
    // The handler may be unset on a read-only record, and calling it then would fail.
    if (f->GridDemandPractice->OnDblClick())
        f->GridDemandPractice->OnDblClick()(f->GridDemandPractice);
    // The three stored practices are all still there, so Delete had no effect; the empty Seen
    // below says the same for Insert and the double click.
    EXPECT_EQ(work(QStringLiteral("select count(*) from tmp_q_pract")), QStringLiteral("3"));
    EXPECT_TRUE(ListRowForm::Seen.isEmpty());
}

// The practice copy lives in a transaction held while its row form is open.
// A save the database refuses takes back only that attempt: the connection
// serves during the box, the corrected save stores the copy in the same
// transaction, and the copy stays.
TEST_F(QualifDemandListsTest, ARefusedSaveOfThePracticeCopyCanBeCorrectedAndTheCopyStays)
{
    TxpQualifDemandEditForm *f = open(14701);
    // Id, discipline and place of study for the whole table, so a change to any other row would
    // show as well.
    const auto rows = [this] {
        return work(QStringLiteral("select string_agg(concat_ws(':', q_practice_id, cid, study_place), ',' order by "
                                   "q_practice_id) from tmp_q_pract"));
    };
    const QString before = rows();
    // A place of study longer than ten characters does not fit.
    dm().ExecuteSQL(QStringLiteral("ALTER TABLE tmp_q_pract ADD CONSTRAINT t_place_short "
                                   "CHECK (char_length(study_place) <= 10) NOT VALID"));
    // Drops the constraint even when an ASSERT leaves the test early. Exceptions stop here because
    // one leaving the guard's destructor would end the program.
    const auto drop = qScopeGuard([this] {
        try {
            dm().ExecuteSQL(QStringLiteral("ALTER TABLE tmp_q_pract DROP CONSTRAINT IF EXISTS t_place_short"));
        } catch (...) {
        }
    });
    QString servedInBox, keptInForm;
    bool openAfterRefusal = false, saved = false;
    // Runs while the error box is up. PostgreSQL refuses further statements in a failed
    // transaction until it is rolled back, so an answer here proves that the failed attempt had
    // already been taken back. An exception is kept as text and shows up in the comparison below.
    m_dialogs.setWhileShown([&](const xp::testing::DialogCall &) {
        try {
            servedInBox = work(QStringLiteral("select 'обслужено'"));
        } catch (const std::exception &e) {
            servedInBox = xp::exceptionMessage(e);
        }
    });
    // The hook refers to locals of this test. The guard is declared after them and so clears it
    // before they go.
    const auto noHook = qScopeGuard([this] { m_dialogs.setWhileShown(nullptr); });
    const qsizetype boxesBefore = m_dialogs.calls().size();
    m_boxes->leaveOpen(); // the registry's busy window
    // Runs inside the modal loop of the row form, while the click on CloneButton below is still
    // waiting.
    m_boxes->then([&](QWidget *w) {
        auto *form = qobject_cast<TxpQDemandPracticeEditForm *>(w);
        // Leaves this lambda only, not the test; the flags set further down then keep their false
        // and fail the checks after the click.
        ASSERT_TRUE(form) << w->metaObject()->className();
        const auto type = [form](const QString &Text) { xp::testing::typeIntoField(form->cxDBEdtStudyPlace, Text); };
        // 18 characters against the limit of 10. The second text has 7 and passes.
        type(QStringLiteral("полигон номер семь"));
        form->SaveButton->click();
        // Read after the error box has closed: the form must still be open with the typed text in
        // it.
        openAfterRefusal = form->isVisible();
        keptInForm = form->cxDBEdtStudyPlace->text();
        type(QStringLiteral("полигон"));
        form->SaveButton->click();
        saved = form->ModalResult() == mrOk;
        // A form left open would hold its modal loop and hang the test, so it is cancelled without
        // the question about changes.
        if (!saved) {
            form->CloseWithoutQuestion = true;
            form->CancelButton->click();
        }
    });
    f->GridDemandPractice->SetFocusedNode(nodeWith(f->GridDemandPractice, f->q_practice_id_Column, 14741));
    // Returns once the row form has closed, so the checks below see the final state.
    f->CloneButton->click();
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(keptInForm, QStringLiteral("полигон номер семь"));
    // One box, with the database's cause; the connection served during it.
    ASSERT_EQ(m_dialogs.calls().size(), boxesBefore + 1);
    // The name of the constraint stands for the database's own cause, whatever the words around
    // it.
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'|').contains(QStringLiteral("t_place_short")))
        << m_dialogs.calls().last().texts.join(u'|').toStdString();
    EXPECT_EQ(servedInBox, QStringLiteral("обслужено"));
    EXPECT_TRUE(saved);
    // The copy has the id -1 and sorts before the others. It took the discipline 14584 from row
    // 14741, and the rows that were there before are unchanged.
    EXPECT_EQ(rows(), QStringLiteral("-1:14584:полигон,") + before);
    EXPECT_NE(nodeWith(f->GridDemandPractice, f->q_practice_id_Column, -1), nullptr);
    // The transaction held for the copy must have ended along with the form.
    EXPECT_FALSE(dm().qdmConnection()->TransactionOpen());
}

// Calls the header handler directly. The first click on a column sorts upwards, the next on the
// same column downwards.
TEST_F(QualifDemandListsTest, TheRequirementsSortByTheClickedHeaderAndKeepItAfterAnAdd)
{
    TxpQualifDemandEditForm *f = open(14701);
    auto order = [f] { return gridLines(f->AddReq_grid, {f->CompReqIDColumn}).join(u','); };
    // By title at first: История, Тактика, Философия.
    EXPECT_EQ(order(), QStringLiteral("14781,14782,14783"));
    // "Индекс" twice: Б1.В.01, Б1.О.01, Б1.О.02, then the other way.
    f->TColumnCollection3HeaderClick(f->CompReqIndex);
    EXPECT_EQ(order(), QStringLiteral("14783,14782,14781"));
    f->TColumnCollection3HeaderClick(f->CompReqIndex);
    EXPECT_EQ(order(), QStringLiteral("14781,14782,14783"));
    // Two clicks, so the largest load comes first: 12 for 14782, then 4 for 14783.
    f->TColumnCollection3HeaderClick(f->CompReqLoad);
    f->TColumnCollection3HeaderClick(f->CompReqLoad);
    EXPECT_EQ(order(), QStringLiteral("14782,14783,14781"));
    RegisterEditForm<ListRowForm>(QStringLiteral("tmp_q_req"));
    ListRowForm::Save = true;
    ListRowForm::Insert = QStringLiteral("INSERT INTO tmp_q_req (q_req_id, cid, labour_intensity) VALUES (-1, 14584, 8)");
    m_boxes->leaveOpen();
    f->Req_addClick();
    // The new row with a load of 8 lands between 12 and 4, so the reload after adding kept both
    // the column and the direction.
    EXPECT_EQ(order(), QStringLiteral("14782,-1,14783,14781"));
}

// Takes two files through adding, overwriting, viewing, getting and deleting. The steps build on
// each other: the rows of lbFiles and the contents in the store come from the ones before.
TEST_F(QualifDemandListsTest, FilesGoToTheStoreAtOnceAndTheNameWaitsForTheSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the full path. The data is complete on disk once the QFile goes out of scope, before
    // the caller uses the name.
    auto write = [&dir](const QString &Name, const QByteArray &Data) {
        QFile file(dir.filePath(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Data);
        return file.fileName();
    };
    const QString plan = write(QStringLiteral("План.pdf"), "%PDF план");
    // A real picture, since viewing it later opens the picture window.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString scan = dir.filePath(QStringLiteral("scan.PNG"));
    ASSERT_TRUE(picture.save(scan, "PNG"));
    QString chosen = plan;
    // Captured by reference, so one runner serves all the dialogs here; chosen is set before the
    // click that needs it.
    xp::setFileDialogRunner([&chosen](QFileDialog &) { return chosen; });
    TxpQualifDemandEditForm *f = open(14701);
    ASSERT_EQ(f->lbFiles->count(), 0);
    f->btnAddFileClick();
    chosen = scan;
    f->btnAddFileClick();
    // The same name again (any letter case): asked, overwritten, listed once.
    chosen = write(QStringLiteral("план.PDF"), "%PDF новый");
    // Marks the end of the boxes seen so far, so that the comparison covers this step alone.
    const qsizetype mark = m_boxes->seen().size();
    // Scripted before the click, because the click does not return until the box is answered.
    m_boxes->press(QStringLiteral("Да"));
    f->btnAddFileClick();
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Данный файл существует на сервере. Перезаписать?")});
    QStringList listed;
    for (int i = 0; i < f->lbFiles->count(); ++i)
        listed << f->lbFiles->item(i)->text();
    // The first spelling stays: план.PDF replaced the contents of План.pdf, not its name.
    EXPECT_EQ(listed, (QStringList{"План.pdf", "scan.PNG"}));
    // The field holds the first file of the list, already before the record is saved.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("file_name"))->AsString(), QStringLiteral("План.pdf"));
    TStringList stored;
    dm().qdmConnection()->GetDirectoryListing(QStringLiteral("q_demand\\14701"), stored);
    // Nothing was saved yet, but the store has both files. Three were added and one of them
    // overwrote another.
    EXPECT_EQ(stored.Count(), 2);

    // Viewing a picture with its extension associated: the picture window, no local file.
    QString opened;
    // Notes the path and reports success, so no outside program is started.
    xp::setDocumentOpener([&opened](const QString &Path) {
        opened = Path;
        return true;
    });
    // Only png counts as associated, which gives the pdf below the case without an application.
    xp::setAssociationTest([](const QString &Ext) { return Ext.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0; });
    QString temp;
    ASSERT_TRUE(GetAppTempFolder(temp));
    // A file left by an earlier run would make the check for no local copy fail.
    QFile::remove(QDir(temp).filePath(QStringLiteral("scan.PNG")));
    f->lbFiles->setCurrentRow(1);
    m_boxes->then([](QWidget *w) { w->close(); });
    f->btnViewFileClick();
    EXPECT_EQ(m_boxes->seen().last().title, QStringLiteral("scan.PNG"));
    EXPECT_FALSE(QFileInfo::exists(QDir(temp).filePath(QStringLiteral("scan.PNG"))));
    EXPECT_TRUE(opened.isEmpty());
    // A file without an associated application: the warning, nothing downloaded.
    QFile::remove(QDir(temp).filePath(QStringLiteral("План.pdf")));
    // Compared with the count after the attempt, as copies from earlier views may lie there
    // already.
    const int copies = xp::testing::viewCopiesOf(QStringLiteral("План.pdf"));
    f->lbFiles->setCurrentRow(0);
    m_boxes->press(QStringLiteral("Ок"));
    f->btnViewFileClick();
    EXPECT_EQ(m_boxes->seen().last().text,
              QStringLiteral("Файлу \"План.pdf\" не сопоставлено ни одно приложение. Открытие невозможно."));
    EXPECT_FALSE(QFileInfo::exists(QDir(temp).filePath(QStringLiteral("План.pdf"))));
    EXPECT_EQ(xp::testing::viewCopiesOf(QStringLiteral("План.pdf")), copies);
    // Associated: downloaded into the temporary folder and opened.
    xp::setAssociationTest([](const QString &) { return true; });
    f->btnViewFileClick();
    // The path noted by the opener above must be a view copy of this file; the picture window and
    // the refused case left it empty.
    EXPECT_TRUE(xp::testing::isViewCopy(opened, QStringLiteral("План.pdf"))) << opened.toStdString();

    // Getting onto an existing local file asks first.
    const QString target = write(QStringLiteral("копия.pdf"), "старое");
    chosen = target;
    m_boxes->press(QStringLiteral("Нет"));
    f->btnGetFileClick();
    EXPECT_EQ(m_boxes->seen().last().text, QStringLiteral("Файл существует. Перезаписать?"));
    {
        // The block closes the file before the next attempt writes to it.
        QFile got(target);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        EXPECT_EQ(got.readAll(), QByteArray("старое"));
    }
    m_boxes->press(QStringLiteral("Да"));
    f->btnGetFileClick();
    {
        QFile got(target);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        // These are the contents of the later upload, so the overwriting above did reach the
        // store.
        EXPECT_EQ(got.readAll(), QByteArray("%PDF новый"));
    }

    // Deleting: the first left becomes the name; none left, an empty text.
    m_boxes->press(QStringLiteral("Да"));
    // Row 0, План.pdf, is still the current one, so the name has to move on to scan.PNG.
    f->btnDeleteFileClick();
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("file_name"))->AsString(), QStringLiteral("scan.PNG"));
    m_boxes->press(QStringLiteral("Да"));
    f->btnDeleteFileClick();
    EXPECT_EQ(f->lbFiles->count(), 0);
    f->SaveData();
    // coalesce writes a stored null as the word NULL, so it cannot pass for an empty text here.
    EXPECT_EQ(sql(QStringLiteral("SELECT coalesce(file_name, 'NULL') FROM qualif_demands WHERE q_demand_id = 14701")),
              QString());
    // Emptied first, so the count can only come from the new listing.
    stored.Clear();
    dm().qdmConnection()->GetDirectoryListing(QStringLiteral("q_demand\\14701"), stored);
    EXPECT_EQ(stored.Count(), 0);
}

#include "QualifDemandListsTest.moc"
