// The page "Этапы" of a research work against the real data service and
// PostgreSQL: the phases loaded and saved with the work, the documents and
// councils bound to a phase and the acts they carry, the buttons by rights
// and the phases' files.
#include "ScienceFormFixture.h"

#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "TestLog.h"
#include "cxTreeList.h"
#include "cxtreeeditors.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpResearchWorkEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// Rows for each test, all with ids from 23801 up, so that the deletes in front can clear what an
// earlier run left without touching other data. Bound rows go before the rows they refer to. Phase
// 23811 starts in March and 23812 in January, so loading by id and loading by date give different
// orders. Work 23820 has a phase, documents and a council of its own, to show what must stay out
// of work 23810. The closing setval puts the sequence at 23900 or higher, so its next id is clear
// of the ids written here and still inside the range the deletes cover.
const char *const kWorkPhasesSql = R"SQL(
DELETE FROM order_okr_phases_docs WHERE id >= 23800;
DELETE FROM order_okr_phases_councils WHERE id >= 23800;
DELETE FROM order_okr_phases WHERE id >= 23800 OR id_order >= 23800;
DELETE FROM orders WHERE idorder >= 23800;
DELETE FROM l_order_division WHERE f_order >= 23800;
DELETE FROM order_people WHERE idorder >= 23800;
DELETE FROM order_types WHERE order_type_id = 23801;
INSERT INTO order_types (order_type_id, doc_type, order_type) VALUES (23801, 'S', 'ОКР этапами');
DELETE FROM people WHERE mid BETWEEN 23801 AND 23899;
DELETE FROM xp_personal_file WHERE mid BETWEEN 23801 AND 23899;
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (23801, 'Лебедев', 'Пётр', 'Ильич'), (23802, 'Зайцева', 'Анна', 'Олеговна'), (23803, 'Чужой', 'Иван', 'Иванович');
INSERT INTO xp_personal_file (mid, workstatus) VALUES (23801, 'Работает'), (23802, 'Работает'), (23803, 'Работает');
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name, nir_main_executor, order_type_id) VALUES
  (23810, 'S', 'ОКР-81', '2026-01-10', 'Работа с этапами', 23802, 23801),
  (23820, 'S', 'ОКР-82', '2026-01-11', 'Другая', NULL, 23801);
INSERT INTO l_order_division (f_order, f_sdid) VALUES (23810, 0), (23820, 0);
INSERT INTO order_people (idorder, mid) VALUES (23810, 23801);
INSERT INTO order_okr_phases (id, id_order, title, id_phase_type, begin_date, end_date, report_ind_type, organizations, mids) VALUES
  (23811, 23810, 'Этап 2', 2, '2026-03-01', '2026-06-30', 1, NULL, ARRAY[23801]),
  (23812, 23810, 'Этап 1', 1, '2026-01-15', '2026-02-28', 0, 'НИИ', NULL),
  (23821, 23820, 'Чужой этап', NULL, '2026-02-01', NULL, 0, NULL, NULL);
INSERT INTO order_okr_phases_docs (id, idorder, id_order_okr_phase, title, type, number, date, is_act_accept, is_act_release) VALUES
  (23831, 23810, 23812, 'Отчёт этапа 1', 'ПИСЬМО', 'О-1', '2026-02-28', false, false),
  (23832, NULL, NULL, 'Акт приемки работы по этапам', 'ПИСЬМО', 'АКТ-ПРИЕМКИ-0001', '2026-06-30', true, false),
  (23833, 23810, NULL, 'Акт реализации', 'ПИСЬМО', 'АР-1', '2026-07-01', false, true),
  (23834, 23820, NULL, 'Документ другой работы', 'ПИСЬМО', 'Д-2', NULL, false, false),
  (23835, 23820, 23821, 'Документ чужого этапа', 'ПИСЬМО', 'Д-3', NULL, false, false);
INSERT INTO order_okr_phases_councils (id, id_order_okr_phase, title, date) VALUES
  (23841, 23811, 'Совет этапа 2', '2026-06-25'), (23842, NULL, 'Свободный совет', '2026-07-01'),
  (23843, 23821, 'Совет чужого этапа', '2026-07-02');
SELECT setval('order_okr_phases_id_seq', GREATEST(23900, (SELECT max(id) FROM order_okr_phases)));
)SQL";

} // namespace

// Gives the tests work 23810 with two phases, work 23820 as the foreign one, and helpers that read
// a grid or the phases table as plain text, so that what is shown and what is stored can be
// compared separately.
class ResearchWorkPhases : public ScienceFormTest
{
protected:
    // A failed assertion here makes GoogleTest skip the test body, so a file folder that could not
    // be cleared shows up as a set-up failure and not as a wrong file count later.
    void SetUp() override
    {
        SetUpRows(kWorkPhasesSql);
        // The folder is the one the form names for this work in PhaseFilesFolder, there with a
        // trailing backslash. The tests that count files rely on its being empty at the start.
        m_store.emplace(QStringList{QStringLiteral("nir_okrphases\\23810")});
        ASSERT_TRUE(m_store->cleared());
    }
    // GoogleTest runs this also after an ASSERT has left the test body early, so the replaced
    // functions are taken back on that path too.
    void TearDown() override
    {
        // The tests install lambdas that refer to their own local variables. Those locals are gone
        // by now, so a lambda left installed would read dead memory when the next dialog or
        // document is opened.
        xp::setFileDialogRunner(nullptr);
        xp::setAssociationTest(nullptr);
        xp::setDocumentOpener(nullptr);
        ScienceFormTest::TearDown();
        // The store entries go last, after the base class has finished its own tear-down.
        m_store.reset();
    }
    // Empty until SetUp fills it. The optional ties the object's life to SetUp and TearDown
    // instead of the fixture's constructor and destructor.
    std::optional<OwnStoreEntries> m_store;
    // The document type "S" matches doc_type of the inserted works. An Id of 0 is used below for a
    // work that does not exist yet.
    TxpResearchWorkEditForm *open(qint32 Id)
    {
        return openForm<TxpResearchWorkEditForm>("orders", "idorder", QStringLiteral("S"), Id);
    }
    // Walks the top-level nodes in their current order, so a comparison checks order and count as
    // well as text. An empty grid gives an empty list. Column is an ItemIndex, the position of the
    // stored value; the position on screen is GridCol and the two must not be mixed.
    static QStringList column(TcxTreeList *Grid, int Column)
    {
        QStringList out;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            out << n->getValue(Column).toString();
        return out;
    }
    // Index counts from 0. Past the end the result is null: with two phases row(grid, 2) is null
    // until a third is added. The walk starts anew at each call, so after a deletion the same
    // index names another node.
    static TcxTreeListNode *row(TcxTreeList *Grid, int Index)
    {
        TcxTreeListNode *n = Grid->GetFirstNode();
        for (int i = 0; n && i < Index; ++i)
            n = n->GetNextSibling();
        return n;
    }
    // One string for all phases of a work, as a snapshot to compare. concat_ws drops nulls, which
    // would shift the later parts, so the nullable columns after the title become "~". The
    // inserted rows of 23810 give "Этап 1/1/НИИ/~/0|Этап 2/2/~/23801/1". A work without phases
    // gives null from string_agg, which compares equal to an empty QString.
    QString phases(qint32 Work)
    {
        return scalar(QStringLiteral("select string_agg(concat_ws('/', title, coalesce(id_phase_type::text, '~'), "
                                     "coalesce(organizations, '~'), coalesce(array_to_string(mids, ','), '~'), "
                                     "coalesce(report_ind_type::text, '~')), '|' order by coalesce(begin_date, end_date), "
                                     "end_date, id) from order_okr_phases where id_order = ")
                      + QString::number(Work));
    }
};

// Loads the two phases, moves the focus between them and then deletes both, checking after each
// step what the document and council grids hold. Nothing is saved here, so the deletions stay in
// the form.
TEST_F(ResearchWorkPhases, PhasesLoadByDateAndTheGridsFollowTheFocusedPhase)
{
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    // The January phase has the higher id (23812), so this order can come only from the dates.
    EXPECT_EQ(column(f->GridOkrPhases, f->ColOkrPhasesTitle->ItemIndex()), (QStringList{QStringLiteral("Этап 1"), QStringLiteral("Этап 2")}));
    // The cell shows names made from the ids in mids: the null array of phase 1 gives an empty
    // text, {23801} gives one surname with initials.
    EXPECT_EQ(column(f->GridOkrPhases, f->ColOkrPhasesPeoples->ItemIndex()), (QStringList{QString(), QStringLiteral("Лебедев П.И.")}));
    // The width is the longest kind's text plus 20, so a value of exactly 20 would mean that no
    // kind had been measured.
    EXPECT_GT(f->PhaseKindDropDownWidth, 20);
    f->GridOkrPhases->SetFocusedNode(row(f->GridOkrPhases, 0));
    // Each phase has one kind of bound row and lacks the other: phase 1 has a document and no
    // council, phase 2 a council and no document. A grid that kept the previous phase's rows would
    // fail one of the four checks.
    EXPECT_EQ(column(f->GridOkrDocs, f->ColOkrDocsTitle->ItemIndex()), QStringList{QStringLiteral("Отчёт этапа 1")});
    EXPECT_EQ(f->GridOkrCouncil->GetFirstNode(), nullptr);
    f->GridOkrPhases->SetFocusedNode(row(f->GridOkrPhases, 1));
    EXPECT_EQ(f->GridOkrDocs->GetFirstNode(), nullptr);
    EXPECT_EQ(column(f->GridOkrCouncil, f->ColOkrCouncilTitle->ItemIndex()), QStringList{QStringLiteral("Совет этапа 2")});
    EXPECT_TRUE(f->pOkrPhasesFiles->isEnabled());
    EXPECT_EQ(f->PhaseFilesFolder, QStringLiteral("nir_okrphases\\23810\\"));
    // No phase left to focus: the grids are empty and only adding works.
    while (f->GridOkrPhases->GetFirstNode()) {
        // The delete handler works on the focused phase, so the focus is set before each call. The
        // first node is read again every time because the previous one has been removed.
        f->GridOkrPhases->SetFocusedNode(f->GridOkrPhases->GetFirstNode());
        f->OkrPhasesDeleteClick();
    }
    EXPECT_EQ(f->GridOkrDocs->GetFirstNode(), nullptr);
    EXPECT_EQ(f->GridOkrCouncil->GetFirstNode(), nullptr);
    EXPECT_TRUE(f->OkrPhasesAdd->isEnabled());
    // Every one of these needs a phase to act on; adding a phase is the one action that does not.
    for (TAdvGlowButton *b : {f->OkrPhasesDelete, f->OkrDocAdd, f->OkrDocEdit, f->OkrDocDelete, f->OkrCouncilAdd,
                              f->OkrCouncilEdit, f->OkrCouncilDelete})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // A new work: no folder yet.
    closeAll();
    TxpResearchWorkEditForm *g = open(0);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->pOkrPhasesFiles->isEnabled());
    EXPECT_EQ(g->GridOkrPhases->GetFirstNode(), nullptr);
}

TEST_F(ResearchWorkPhases, TheKindEditorGetsTheWidthOfTheLongestKindAndTheColumnsFitTheirText)
{
    const QString longTitle = QStringLiteral("Этап с очень длинным названием, которое не помещается в колонку по умолчанию");
    // The title is changed before the form opens, since the column widths under test are worked
    // out from the loaded rows.
    db().errorOf(QStringLiteral("UPDATE order_okr_phases SET title = %1 WHERE id = 23812").arg(SqlStringLiteral(longTitle)));
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    // The longest kind title (the first of equal lengths) in the grid's font, plus 20.
    const QString longest = scalar(QStringLiteral(
        "select title from order_okr_phase_types order by length(title) desc, sort limit 1"));
    ASSERT_FALSE(longest.isEmpty());
    // The measure must come from the grid's own font. A width taken with another font would differ
    // from this sum, which is why equality is asked for and not just a lower bound.
    EXPECT_EQ(f->PhaseKindDropDownWidth, f->GridOkrPhases->fontMetrics().horizontalAdvance(longest) + 20);
    // The loaded rows' texts fit their columns.
    EXPECT_GE(f->GridOkrPhases->ColWidths(f->ColOkrPhasesTitle->GridCol()),
              f->GridOkrPhases->fontMetrics().horizontalAdvance(longTitle));

    // The kind cell's editor, opened in the grid as the form builds it,
    // lists the kinds at the width of the longest.
    clickTab(f->PageControl, f->tsPhases);
    TcxTreeListColumn *kind = f->ColOkrPhasesPhaseType;
    TcxTreeListNode *first = row(f->GridOkrPhases, 0);
    ASSERT_TRUE(first);
    // The cast gives null both when no editor opened and when the cell opened another kind of
    // editor, so the next assertion covers the two cases.
    auto *editor = qobject_cast<TLookupCellEditor *>(xp::testing::openCell(f->GridOkrPhases, kind, first));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->view()->minimumWidth(), f->PhaseKindDropDownWidth);
    // Row 0 is phase 23812 with id_phase_type 1, so the editor has to start on the title of kind 1
    // and not on its number.
    EXPECT_EQ(editor->currentText(), scalar(QStringLiteral("select title from order_okr_phase_types where id = 1")));
    // Escape leaves the editor without a choice, so that the next step opens the cell afresh.
    QTest::keyClick(editor, Qt::Key_Escape);
    // Another kind chosen: the cell shows its title.
    const QString second = scalar(QStringLiteral("select title from order_okr_phase_types where id = 2"));
    ASSERT_TRUE(xp::testing::chooseInCell(f->GridOkrPhases, kind, first, second));
    // The cell keeps the kind's id as its value while Cells gives the text drawn for it. Saving
    // needs the first, the user sees the second, so both are checked.
    EXPECT_EQ(first->getValue(kind->ItemIndex()).toLongLong(), 2);
    EXPECT_EQ(f->GridOkrPhases->Cells(kind->GridCol(), first->Row()), second);
}

// Goes through the page with clicks and keys: one phase deleted, one given performers, three
// added, then a single save compared with the table. A second round deletes every row and saves
// again, to show that removal stops at the work's own phases.
TEST_F(ResearchWorkPhases, PhasesTypedIntoTheGridAreSavedEmptyOnesSkippedAndRemovedOnesDropped)
{
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    clickTab(f->PageControl, f->tsPhases);
    TcxTreeList *grid = f->GridOkrPhases;
    // The first phase goes by its button.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(grid->LeftCol(), row(grid, 0)->Row()).center());
    // Deletion acts on the focused row, so the click must have moved the focus first; otherwise
    // the count below could be right with the wrong phase gone.
    ASSERT_EQ(grid->GetFocusedNode(), row(grid, 0));
    QTest::mouseClick(f->OkrPhasesDelete, Qt::LeftButton);
    ASSERT_EQ(grid->Root()->GetCount(), 1);
    // The other gets two performers through the cell's button, marked in
    // the picker and taken with "Выбрать".
    {
        bool pressed = false;
        QStringList offered;
        // The steps are queued before the button is pressed because the picker is modal: the press
        // returns once the picker has closed, and the queued step runs while it is open.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // An ASSERT inside this lambda leaves the lambda alone, not the test. The list of keys is
        // therefore copied out and compared after the picker has closed.
        d.then([&offered](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            offered = keysOf(picker);
            // Clicked as 23802, 23801, while the array saved further down reads 23801,23802: the
            // stored order does not follow the order of the clicks.
            markByClicks(picker, {QStringLiteral("23802"), QStringLiteral("23801")});
            QTest::mouseClick(picker->SelectButton, Qt::LeftButton);
        });
        pressed = pressCellButton(grid, f->ColOkrPhasesPeoples, row(grid, 0));
        // A step still pending would mean that the picker never appeared, and the checks on its
        // contents would be worthless.
        EXPECT_EQ(d.pending(), 0);
        ASSERT_TRUE(pressed);
        offered.sort();
        // 23801 comes from order_people and 23802 is the work's main executor. 23803 also has the
        // status "Работает" but no tie to this work, so it must be absent.
        EXPECT_EQ(offered, (QStringList{QStringLiteral("23801"), QStringLiteral("23802")}));
    }
    EXPECT_EQ(row(grid, 0)->getValue(f->ColOkrPhasesPeoples->ItemIndex()).toString(), QStringLiteral("Зайцева А.О., Лебедев П.И."));
    // Typing into the performers' cell changes nothing: the names follow the choice.
    EXPECT_TRUE(xp::testing::typeIntoCell(grid, f->ColOkrPhasesPeoples, row(grid, 0), QStringLiteral("Кто-то")));
    EXPECT_EQ(row(grid, 0)->getValue(f->ColOkrPhasesPeoples->ItemIndex()).toString(), QStringLiteral("Зайцева А.О., Лебедев П.И."));
    // Three new rows: one left empty, one with only the cooperation, one filled in.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(f->OkrPhasesAdd, Qt::LeftButton);
    // One phase left and three added make four. Row 0 is "Этап 2", row 1 stays empty, row 2 gets
    // the cooperation alone and row 3 is filled in.
    ASSERT_EQ(grid->Root()->GetCount(), 4);
    EXPECT_TRUE(xp::testing::typeIntoCell(grid, f->ColOkrPhasesOrganizations, row(grid, 2), QStringLiteral("Завод приборов")));
    // The node is kept in a variable for the many edits below; no row is removed between here and
    // the save, so it stays valid.
    TcxTreeListNode *typed = row(grid, 3);
    const QString kindTitle = scalar(QStringLiteral("select title from order_okr_phase_types where id = 2"));
    ASSERT_FALSE(kindTitle.isEmpty());
    EXPECT_TRUE(xp::testing::typeIntoCell(grid, f->ColOkrPhasesTitle, typed, QStringLiteral("Опытный образец")));
    EXPECT_TRUE(xp::testing::chooseInCell(grid, f->ColOkrPhasesPhaseType, typed, kindTitle));
    EXPECT_TRUE(xp::testing::typeIntoCell(grid, f->ColOkrPhasesBeginDate, typed, QStringLiteral("01.09.2026")));
    EXPECT_TRUE(xp::testing::typeIntoCell(grid, f->ColOkrPhasesEndDate, typed, QStringLiteral("30.11.2026")));
    EXPECT_TRUE(xp::testing::typeIntoCell(grid, f->ColOkrPhasesAcceptanceCertificate, typed, QStringLiteral("АКТ-7")));
    EXPECT_TRUE(xp::testing::typeIntoCell(grid, f->ColOkrPhasesAcceptanceCertificateDate, typed, QStringLiteral("01.12.2026")));
    EXPECT_TRUE(xp::testing::chooseInCell(grid, f->ColOkrPhasesReportRype, typed, QStringLiteral("Заключительный")));
    EXPECT_TRUE(xp::testing::typeIntoCell(grid, f->ColOkrPhasesOrganizations, typed, QStringLiteral("НИИ связи")));
    // Looks at the drawn text after the other cells of the row were edited: it must still be the
    // kind's title and not its id.
    EXPECT_EQ(grid->Cells(f->ColOkrPhasesPhaseType->GridCol(), typed->Row()), kindTitle);
    EXPECT_TRUE(f->Modified);
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        // A save that succeeds shows no message box, so any text collected here is a failure or an
        // unexpected question.
        EXPECT_EQ(texts(d), QStringList());
    }
    // Three rows for the four in the grid: the empty one is not stored. The row with only the
    // cooperation keeps null in all other columns, shown as "~", so the save must not write empty
    // texts or a default report type. The chosen "Заключительный" is stored as 1. Ordering by id
    // puts the old phase 23811 first, since the sequence starts above it.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('/', coalesce(title, '~'), coalesce(id_phase_type::text, '~'), "
                                    "coalesce(begin_date::text, '~'), coalesce(end_date::text, '~'), "
                                    "coalesce(acceptance_certificate, '~'), coalesce(acceptance_certificate_date::text, '~'), "
                                    "coalesce(report_ind_type::text, '~'), coalesce(organizations, '~'), "
                                    "coalesce(array_to_string(mids, ','), '~')), '|' order by id) from order_okr_phases "
                                    "where id_order = 23810")),
              QStringLiteral("Этап 2/2/2026-03-01/2026-06-30/~/~/1/~/23801,23802|"
                             "~/~/~/~/~/~/~/Завод приборов/~|"
                             "Опытный образец/2/2026-09-01/2026-11-30/АКТ-7/2026-12-01/1/НИИ связи/~"));
    // The removed phase frees its document.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', coalesce(id_order_okr_phase::text, '~'), idorder) from "
                                    "order_okr_phases_docs where id = 23831")),
              QStringLiteral("~|23810"));
    closeAll();
    // No rows: every phase of the work goes, no other work's.
    TxpResearchWorkEditForm *g = open(23810);
    ASSERT_TRUE(g);
    clickTab(g->PageControl, g->tsPhases);
    // The button removes the node, so each turn fetches the first one again; the loop ends when
    // none is left.
    while (TcxTreeListNode *n = g->GridOkrPhases->GetFirstNode()) {
        QTest::mouseClick(g->GridOkrPhases->viewport(), Qt::LeftButton, {},
                          g->GridOkrPhases->CellRect(g->GridOkrPhases->LeftCol(), n->Row()).center());
        QTest::mouseClick(g->OkrPhasesDelete, Qt::LeftButton);
    }
    EXPECT_EQ(save(g), QStringList());
    // An empty grid must delete the work's stored phases and not be taken for "nothing to save".
    EXPECT_EQ(phases(23810), QString());
    // The foreign phase is read as title, kind, cooperation, performers and report type. A delete
    // without the work's id in its condition would empty this string.
    EXPECT_EQ(phases(23820), QStringLiteral("Чужой этап/~/~/~/0"));
}

// Follows documents from the refusal on an unsaved phase, through the picker, to the acts copied
// into the phase and the work, and back to unbinding. Binding is written at once, while the act
// fields wait for the save.
TEST_F(ResearchWorkPhases, DocumentsAreBoundToSavedPhasesAndCarryTheirActs)
{
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    // A new phase has no id yet.
    f->OkrPhasesAddClick();
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // Two answers, one for the document and one for the council: each action shows its own
        // box, with the same text.
        d.press(QStringLiteral("Ок"));
        d.press(QStringLiteral("Ок"));
        f->OkrDocAddClick();
        f->OkrCouncilAddClick();
        EXPECT_EQ(d.pending(), 0);
        ASSERT_EQ(d.seen().size(), 2);
        for (const xp::testing::ModalSeen &s : d.seen())
            EXPECT_EQ(s.text, QStringLiteral("Выбранный этап не был сохранен. Пожалуйста, нажмите \"Сохранить и продолжить\" перед "
                                             "добавлением ОНТД."));
    }
    // A refusal must not leave the work's id behind in the global value, where a document form
    // opened later would pick it up.
    EXPECT_TRUE(GetGlobalValue(QStringLiteral("default_science_id")).isEmpty());
    // Takes the unsaved row out again, leaving the two stored phases.
    f->OkrPhasesDeleteClick();
    // The picker offers the free documents and those of this work without a phase.
    f->GridOkrPhases->SetFocusedNode(row(f->GridOkrPhases, 1));
    QStringList offered, globals;
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // The global values are read inside the step because they are set only for the time the
        // picker is open; after it closes they are empty again, as checked below.
        d.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            globals << GetGlobalValue(QStringLiteral("default_science_id"))
                    << GetGlobalValue(QStringLiteral("default_science_doc_phase"));
            offered = keysOf(picker);
            picker->MarkKeys(QStringLiteral("23832,23833"));
            picker->ConfirmSelection();
        });
        f->OkrDocAddClick();
        EXPECT_EQ(d.pending(), 0);
    }
    offered.sort();
    // Of the five documents 23831 already has a phase of this work, and 23834 and 23835 belong to
    // work 23820. That leaves the free 23832 and 23833, which has the work but no phase.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("23832"), QStringLiteral("23833")}));
    EXPECT_EQ(globals, (QStringList{QStringLiteral("23810"), QStringLiteral("23811")}));
    EXPECT_TRUE(GetGlobalValue(QStringLiteral("default_science_doc_phase")).isEmpty());
    // Read before any save: choosing in the picker writes the binding itself. Document 23832 had
    // neither work nor phase and gets both.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('/', id, idorder, id_order_okr_phase), ',' order by id) from "
                                    "order_okr_phases_docs where id in (23832, 23833)")),
              QStringLiteral("23832/23810/23811,23833/23810/23811"));
    EXPECT_EQ(column(f->GridOkrDocs, f->ColOkrDocsId->ItemIndex()), (QStringList{QStringLiteral("23832"), QStringLiteral("23833")}));
    // The acts: the phase row at once, the work's row once saved.
    TcxTreeListNode *phase = row(f->GridOkrPhases, 1);
    // The phase takes the number of the acceptance document, cut to 12 characters:
    // "АКТ-ПРИЕМКИ-0001" becomes "АКТ-ПРИЕМКИ-". The document 23833 is the release act and does
    // not end up in this cell.
    EXPECT_EQ(phase->getValue(f->ColOkrPhasesAcceptanceCertificate->ItemIndex()).toString(), QStringLiteral("АКТ-ПРИЕМКИ-"));
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(accept_act, '~') from orders where idorder = 23810")), QStringLiteral("~"));
    EXPECT_EQ(save(f), QStringList());
    // The work takes the titles, not the numbers, and cuts the acceptance act to 20 characters:
    // "Акт приемки работы по этапам" becomes "Акт приемки работы п". "Акт реализации" has 14 and
    // stays whole. The dates are those of the documents.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', accept_act, date_accept, release_act, date_release) from orders where "
                                    "idorder = 23810")),
              QStringLiteral("Акт приемки работы п|2026-06-30|Акт реализации|2026-07-01"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', acceptance_certificate, acceptance_certificate_date) from "
                                    "order_okr_phases where id = 23811")),
              QStringLiteral("АКТ-ПРИЕМКИ-|2026-06-30"));
    // Unbinding happens at once.
    f->GridOkrPhases->SetFocusedNode(row(f->GridOkrPhases, 1));
    f->GridOkrDocs->SetFocusedNode(row(f->GridOkrDocs, 0));
    f->OkrDocDeleteClick();
    // Both columns are cleared, so the document is free for other works again. Deleting a phase is
    // different: there the document keeps its work.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', coalesce(idorder::text, '~'), coalesce(id_order_okr_phase::text, '~')) "
                                    "from order_okr_phases_docs where id = 23832")),
              QStringLiteral("~|~"));
}

// Councils have no column for the work, only for the phase, so their picker and their unbinding
// follow rules other than those of the documents.
TEST_F(ResearchWorkPhases, CouncilsAreBoundFreeOrFromOtherWorksAndUnboundAtOnce)
{
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    f->GridOkrPhases->SetFocusedNode(row(f->GridOkrPhases, 0));
    // Runs the add action, chooses 23842 in the picker and gives back the keys that were on offer.
    QStringList offered = pickKey([f] { f->OkrCouncilAddClick(); }, 23842);
    offered.sort();
    // The free council and the one bound to a phase of work 23820 are both offered, unlike
    // documents of another work. 23841 is missing because it already sits on a phase of this work.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("23842"), QStringLiteral("23843")}));
    // The binding is in the table without a save, on the focused phase: row 0 is 23812.
    EXPECT_EQ(scalar(QStringLiteral("select id_order_okr_phase from order_okr_phases_councils where id = 23842")),
              QStringLiteral("23812"));
    EXPECT_EQ(column(f->GridOkrCouncil, f->ColOkrCouncilId->ItemIndex()), QStringList{QStringLiteral("23842")});
    f->GridOkrCouncil->SetFocusedNode(row(f->GridOkrCouncil, 0));
    f->OkrCouncilDeleteClick();
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(id_order_okr_phase::text, '~') from order_okr_phases_councils where id = 23842")),
              QStringLiteral("~"));
    EXPECT_EQ(f->GridOkrCouncil->GetFirstNode(), nullptr);
}

// Opens the same work under three levels of rights and then read-only, and focuses a row before
// each check, so that a disabled button speaks of the rights and not of a missing selection.
TEST_F(ResearchWorkPhases, TheButtonsFollowTheSelectionAndTheRights)
{
    // The two levels, then the state expected of each button. Documents and councils have separate
    // levels, so the flags are kept separate too.
    struct Case
    {
        const char *Docs, *Councils;
        bool DocAdd, DocEdit, DocDelete, CouncilAdd, CouncilEdit, CouncilDelete;
    };
    // With "Чтение" binding and unbinding are allowed and editing is not: add and delete change
    // which phase a document belongs to, edit opens the document itself. "Нет" closes all three,
    // "Полный" opens them.
    const Case cases[] = {{"Нет", "Нет", false, false, false, false, false, false},
                          {"Чтение", "Чтение", true, false, true, true, false, true},
                          {"Полный", "Полный", true, true, true, true, true, true}};
    for (const Case &c : cases) {
        // The levels are set before the form is opened, and the form is closed at the end of each
        // turn, so every case starts with a form made under its own rights.
        m_access.Levels = {{QStringLiteral("Научная документация (ОНТД)"), QString::fromUtf8(c.Docs)},
                           {QStringLiteral("Научно-технический советы"), QString::fromUtf8(c.Councils)}};
        TxpResearchWorkEditForm *f = open(23810);
        ASSERT_TRUE(f);
        f->GridOkrPhases->SetFocusedNode(row(f->GridOkrPhases, 0));
        // Deleting a phase depends on the right to the work, which is the same in all three cases,
        // so it stays enabled even with "Нет".
        EXPECT_TRUE(f->OkrPhasesDelete->isEnabled()) << c.Docs;
        EXPECT_EQ(f->OkrDocAdd->isEnabled(), c.DocAdd) << c.Docs;
        EXPECT_EQ(f->OkrCouncilAdd->isEnabled(), c.CouncilAdd) << c.Councils;
        f->GridOkrDocs->SetFocusedNode(row(f->GridOkrDocs, 0));
        EXPECT_EQ(f->OkrDocEdit->isEnabled(), c.DocEdit) << c.Docs;
        EXPECT_EQ(f->OkrDocDelete->isEnabled(), c.DocDelete) << c.Docs;
        // Phase 1 has the document and phase 2 the council, so the focus has to move before the
        // council buttons can be judged.
        f->GridOkrPhases->SetFocusedNode(row(f->GridOkrPhases, 1));
        f->GridOkrCouncil->SetFocusedNode(row(f->GridOkrCouncil, 0));
        EXPECT_EQ(f->OkrCouncilEdit->isEnabled(), c.CouncilEdit) << c.Councils;
        EXPECT_EQ(f->OkrCouncilDelete->isEnabled(), c.CouncilDelete) << c.Councils;
        closeAll();
    }
    // Read-only: nothing, also with full rights on both.
    m_access.Levels = {{QStringLiteral("Научные работы"), QStringLiteral("Чтение")}};
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    f->GridOkrPhases->SetFocusedNode(row(f->GridOkrPhases, 0));
    f->GridOkrDocs->SetFocusedNode(row(f->GridOkrDocs, 0));
    // A phase and its document are both focused, so nothing but the read-only state can disable
    // these buttons.
    for (TAdvGlowButton *b : {f->OkrPhasesAdd, f->OkrPhasesDelete, f->OkrDocAdd, f->OkrDocEdit, f->OkrDocDelete})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(f->pOkrPhasesFiles->isEnabled());
    // No phase cell opens an editor.
    clickTab(f->PageControl, f->tsPhases);
    // The editors must be missing for a text, a lookup and a button column alike, or a value could
    // be typed into a work that cannot be saved.
    for (TcxTreeListColumn *c : {f->ColOkrPhasesTitle, f->ColOkrPhasesPhaseType, f->ColOkrPhasesPeoples})
        EXPECT_EQ(xp::testing::openCell(f->GridOkrPhases, c, row(f->GridOkrPhases, 1)), nullptr) << c->Name().toStdString();
}

// Drives the mouse-move handler with coordinates found by asking the grid, so the test does not
// depend on column order or header height.
TEST_F(ResearchWorkPhases, ANarrowColumnUnderTheMouseWidensTo50)
{
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    f->ColOkrPhasesTitle->setWidth(20);
    // The grid must have taken over the new width before it is asked which column lies under a
    // point.
    f->GridOkrPhases->UpdateView();
    QCoreApplication::processEvents();
    QPoint at(-1, -1);
    // Scans until some point belongs to the title column. If none does, the point stays at (-1,
    // -1) and the assertion after the loop stops the test.
    for (int x = 0; x < f->GridOkrPhases->width() && at.x() < 0; ++x)
        for (int y = 0; y < f->GridOkrPhases->height() && at.x() < 0; y += 4)
            if (f->GridOkrPhases->GetColumnAt(x, y) == f->ColOkrPhasesTitle)
                at = QPoint(x, y);
    ASSERT_GE(at.x(), 0);
    // The handler is called directly with the found point, so the real cursor plays no part.
    f->GridOkrPhasesMouseMove(f->GridOkrPhases, at.x(), at.y());
    EXPECT_EQ(f->ColOkrPhasesTitle->Width(), 50);
    // A wide column keeps its width.
    const int wide = f->ColOkrPhasesPeoples->Width();
    // Same height as before, so the two calls differ only in the column. A width above the limit
    // must not be pulled down to 50.
    for (int x = 0; x < f->GridOkrPhases->width(); ++x)
        if (f->GridOkrPhases->GetColumnAt(x, at.y()) == f->ColOkrPhasesPeoples) {
            f->GridOkrPhasesMouseMove(f->GridOkrPhases, x, at.y());
            break;
        }
    EXPECT_EQ(f->ColOkrPhasesPeoples->Width(), wide);
}

// Uploads a file, refuses to overwrite it, then deletes it, and finally asks the server itself
// whether the folder is empty.
TEST_F(ResearchWorkPhases, ThePhasesShareOneFileFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString local = dir.filePath(QStringLiteral("График.txt"));
    {
        // The inner block closes the file, which writes out its buffer, before the upload reads
        // it.
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("график");
    }
    // Replaces the file dialog: an open dialog answers with the prepared file, a save dialog with
    // an empty path.
    xp::setFileDialogRunner([&](QFileDialog &d) { return d.acceptMode() == QFileDialog::AcceptOpen ? local : QString(); });
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    f->UploadPhaseFile();
    ASSERT_EQ(f->lbOkrPhasesFiles->count(), 1);
    EXPECT_EQ(f->lbOkrPhasesFiles->item(0)->text(), QStringLiteral("График.txt"));
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // The second upload finds the name in place and asks first; "Нет" keeps the stored file.
        // The answers are used in the order they were queued, so "Да" goes to the deletion.
        d.press(QStringLiteral("Нет"));
        f->UploadPhaseFile();
        d.press(QStringLiteral("Да"));
        f->DeletePhaseFile();
        EXPECT_EQ(d.pending(), 0);
        ASSERT_EQ(d.seen().size(), 2);
        EXPECT_EQ(d.seen().at(0).text, QStringLiteral("Файл \"График.txt\" существует на сервере. Перезаписать?"));
        EXPECT_EQ(d.seen().at(1).text, QStringLiteral("Удалить с сервера указанный файл?"));
    }
    EXPECT_EQ(f->lbOkrPhasesFiles->count(), 0);
    TStringList listing;
    // The list box could have dropped its row without the file being gone, so the directory is
    // read from the server as well.
    dm().qdmConnection()->GetDirectoryListing(QStringLiteral("nir_okrphases\\23810"), listing);
    EXPECT_EQ(listing.Count(), 0);
}

// Covers the two ways a view can fail: the fetch, which the user is told about, and the opening
// afterwards, which only leaves a line in the log.
TEST_F(ResearchWorkPhases, AFileThatCannotBeFetchedIsReportedAndOneThatCannotBeOpenedIsLogged)
{
    xp::testing::useTestLogFolder();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Captured by reference below, so the dialog's answer changes with each file of the upload
    // loop.
    QString local;
    xp::setFileDialogRunner([&](QFileDialog &d) { return d.acceptMode() == QFileDialog::AcceptOpen ? local : QString(); });
    xp::setAssociationTest([](const QString &) { return true; });
    QStringList opened;
    // Notes the name before it throws, so the test can tell "was called and failed" from "was not
    // called". The return type is written out because the body has no return statement and would
    // otherwise be deduced as void.
    xp::setDocumentOpener([&opened](const QString &Path) -> bool {
        opened << QFileInfo(Path).fileName();
        throw std::runtime_error("no application answered");
    });
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    for (const char *name : {"Схема.png", "Отчёт.txt"}) {
        local = dir.filePath(QString::fromUtf8(name));
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("этап");
        // Closed by hand because the upload follows within the same scope, while the buffered text
        // would not yet be on disk.
        file.close();
        f->UploadPhaseFile();
    }
    ASSERT_EQ(f->lbOkrPhasesFiles->count(), 2);
    const QString logged = QStringLiteral("viewfile(Отчёт.txt)");
    // Box tells whether an error box is expected, Opened which file name reaches the opener, and
    // Logged how many log lines are added.
    const struct
    {
        const char *Shown;
        bool Box;
        const char *Opened;
        int Logged;
    } cases[] = {
        // A listed name the store refuses to give: the box names the file, nothing is opened.
        {"..\\Схема.png", true, "", 0},
        {"..\\Отчёт.txt", true, "", 0},
        // Fetched, but the opener fails: only the log tells.
        {"Отчёт.txt", false, "Отчёт.txt", 1},
    };
    for (const auto &c : cases) {
        const QString shown = QString::fromUtf8(c.Shown);
        SCOPED_TRACE(shown.toStdString());
        // The part after the last backslash is the name the item really has: "..\Схема.png" is
        // looked up as "Схема.png". The longer name is then put on the item to be viewed.
        const QList<QListWidgetItem *> items = f->lbOkrPhasesFiles->findItems(shown.section(u'\\', -1), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        items.first()->setText(shown);
        f->lbOkrPhasesFiles->setCurrentItem(items.first());
        opened.clear();
        // The log may already hold this line, so the number before the view is taken and only the
        // growth is compared.
        const int before = xp::testing::logOccurrences(QStringLiteral("files"), logged);
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // An answer is queued only when a box is expected. Queued without need it would stay
        // pending and fail the check after the view.
        if (c.Box)
            d.press(QStringLiteral("Ок"));
        f->ViewPhaseFile();
        // The item gets its real name back at once, since the next cases look items up by it.
        items.first()->setText(shown.section(u'\\', -1));
        EXPECT_EQ(d.pending(), 0);
        const QStringList boxes = texts(d);
        if (c.Box) {
            ASSERT_EQ(boxes.size(), 1);
            // Checks a part of the text only; the name in it must be the one listed, with the
            // "..\" in front.
            EXPECT_TRUE(boxes.first().contains(QStringLiteral("Невозможно сохранить файл \"") + shown + QStringLiteral("\".")))
                << boxes.first().toStdString();
        } else {
            EXPECT_EQ(boxes, QStringList());
        }
        EXPECT_EQ(opened.join(u','), QString::fromUtf8(c.Opened));
        EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("files"), logged), before + c.Logged);
    }
}

// "Просмотр" of a phase file another user took off the server after the
// list was read: the user is told, and the copy an earlier view of the same
// name left behind is not opened in its place; every view fetches into a
// file of its own.
TEST_F(ResearchWorkPhases, AViewOfAFileTheServerLacksOpensNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString upload = dir.filePath(QStringLiteral("Отчёт.txt"));
    // WriteOnly empties the file first, so each call replaces the whole text, and the file is
    // closed when the lambda ends.
    const auto write = [&upload](const char *Text) {
        QFile file(upload);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
    };
    xp::setFileDialogRunner([&](QFileDialog &d) { return d.acceptMode() == QFileDialog::AcceptOpen ? upload : QString(); });
    xp::setAssociationTest([](const QString &) { return true; });
    QStringList opened, paths;
    // Reads the contents during the call, as the path alone would not show whether an old copy or
    // a fresh one was handed over. A path without a file gives a marker text instead of an empty
    // string.
    xp::setDocumentOpener([&](const QString &Path) {
        QFile file(Path);
        opened << (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<нет файла>"));
        paths << Path;
        return true;
    });
    // Declared after the two lists, so it runs before they are destroyed and no installed lambda
    // outlives what it refers to.
    const auto restore = qScopeGuard([] {
        xp::setDocumentOpener({});
        xp::setAssociationTest({});
    });
    clearFolder(QStringLiteral("nir_okrphases\\23810"));
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    clickTab(f->PageControl, f->tsPhases);
    write("первый отчёт");
    QTest::mouseClick(f->btnOkrPhasesFileAdd, Qt::LeftButton);
    ASSERT_EQ(f->lbOkrPhasesFiles->count(), 1);
    f->lbOkrPhasesFiles->setCurrentRow(0);
    QTest::mouseClick(f->btnOkrPhasesFileView, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("первый отчёт")});
    // Gone from the server; the list still shows it.
    conn()->RemoveFile(QStringLiteral("nir_okrphases\\23810\\Отчёт.txt"));
    // Earlier dialog calls are skipped by starting from this count.
    const qsizetype asked = m_dialogs.calls().size();
    QTest::mouseClick(f->btnOkrPhasesFileView, Qt::LeftButton);
    QStringList warned;
    for (qsizetype i = asked; i < m_dialogs.calls().size(); ++i)
        warned << m_dialogs.calls().at(i).operation + u':' + m_dialogs.calls().at(i).texts.join(u'|');
    EXPECT_EQ(warned, QStringList{QStringLiteral("ShowWarning:Файл не найден на сервере.")});
    // Still one from the first view: the earlier copy has not been opened a second time.
    EXPECT_EQ(opened.size(), 1) << opened.join(u',').toStdString();
    // Stored again with other text (the listed name asks first): the next
    // view shows that text, from a file of its own.
    write("второй отчёт");
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // The question appears although the file is gone from the server, because the name is
        // still in the list.
        d.press(QStringLiteral("Да"));
        QTest::mouseClick(f->btnOkrPhasesFileAdd, Qt::LeftButton);
        EXPECT_EQ(d.pending(), 0);
    }
    f->lbOkrPhasesFiles->setCurrentRow(0);
    QTest::mouseClick(f->btnOkrPhasesFileView, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(1), QStringLiteral("второй отчёт"));
    // The folder differs and the file name does not, so the application that opens it still shows
    // the user the proper name.
    EXPECT_NE(paths.at(1), paths.at(0));
    EXPECT_EQ(QFileInfo(paths.at(1)).fileName(), QStringLiteral("Отчёт.txt"));
}

// Runs five downloads against a target that either exists or does not. The rule checked is that
// the target changes only when the fetch succeeds.
TEST_F(ResearchWorkPhases, AFailedFetchLeavesTheUsersFileAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString upload = dir.filePath(QStringLiteral("Смета.txt"));
    {
        QFile file(upload);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("смета на сервере");
    }
    QString target;
    // An upload gets the prepared file, a download the current value of target, which the loop
    // changes for each case.
    xp::setFileDialogRunner([&](QFileDialog &d) { return d.acceptMode() == QFileDialog::AcceptOpen ? upload : target; });
    clearFolder(QStringLiteral("nir_okrphases\\23810"));
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    clickTab(f->PageControl, f->tsPhases);
    QTest::mouseClick(f->btnOkrPhasesFileAdd, Qt::LeftButton);
    ASSERT_EQ(f->lbOkrPhasesFiles->count(), 1);
    // Gives a marker for a missing file, so that "no file" and "an empty file" are told apart.
    const auto contents = [](const QString &Path) {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<нет файла>");
    };
    const struct
    {
        const char *Listed; // the name the list shows
        const char *Local;  // the user's file before, null: none
        bool Box;           // the error box
        bool Missing;       // the data module's "not on the server"
        const char *After;
    } cases[] = {
        // The store refuses the name: the user's file keeps its text, or none is made.
        {"..\\Смета.txt", "моя копия", true, false, "моя копия"},
        {"..\\Смета.txt", nullptr, true, false, "<нет файла>"},
        // Not on the server: the user is told so, and no empty file is left.
        {"Пропавшая.txt", nullptr, false, true, "<нет файла>"},
        {"Пропавшая.txt", "моя копия", false, true, "моя копия"},
        // Fetched: the file takes the store's text.
        {"Смета.txt", "моя копия", false, false, "смета на сервере"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(n);
        // A target of its own for each case, "копия0.txt" to "копия4.txt", so no result can come
        // from the case before.
        target = dir.filePath(QStringLiteral("копия%1.txt").arg(n++));
        // With a null Local no file is made, and the download starts from a path that does not
        // exist.
        if (c.Local) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Local);
        }
        QListWidgetItem *item = f->lbOkrPhasesFiles->item(0);
        // Changing the item's text is enough to ask the server for another name; the stored file
        // stays "Смета.txt" throughout.
        item->setText(QString::fromUtf8(c.Listed));
        f->lbOkrPhasesFiles->setCurrentItem(item);
        const qsizetype asked = m_dialogs.calls().size();
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        if (c.Box)
            d.press(QStringLiteral("Ок"));
        QTest::mouseClick(f->btnOkrPhasesFileGet, Qt::LeftButton);
        // Restored before the checks, so every case starts from the same list.
        item->setText(QStringLiteral("Смета.txt"));
        EXPECT_EQ(d.pending(), 0);
        EXPECT_EQ(texts(d).size(), c.Box ? 1 : 0);
        QStringList warned;
        for (qsizetype i = asked; i < m_dialogs.calls().size(); ++i)
            warned << m_dialogs.calls().at(i).operation + u':' + m_dialogs.calls().at(i).texts.join(u'|');
        // A missing file is reported through the data module's dialogs and a refused name through
        // a modal box. Each case expects at most one of the two, and the successful one neither.
        EXPECT_EQ(warned, c.Missing ? QStringList{QStringLiteral("ShowWarning:Файл не найден на сервере.")} : QStringList());
        // The decisive check: in the four failing cases the target is as it was before, text or
        // absence, and in the last it holds the server's text.
        EXPECT_EQ(contents(target), QString::fromUtf8(c.After));
    }
}

// Makes the database refuse a statement early or late in the save, checks that nothing of it
// remained, and then repeats the save from the same form once the refusal is lifted.
TEST_F(ResearchWorkPhases, AFailedSaveStoresNothingAndKeepsWhatWasTyped)
{
    // Each case refuses one statement of the save: the phases right after
    // the post, or the specifications' removal near its end.
    const struct
    {
        const char *Table, *Event;
    } cases[] = {{"order_okr_phases", "insert"}, {"order_spec", "delete"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Table);
        const QString table = QString::fromLatin1(c.Table);
        // The trigger fires for each statement, so it refuses the delete on order_spec even if the
        // work has no rows there. The function is replaced and an old trigger dropped first, so
        // remains of an aborted run do no harm.
        ASSERT_EQ(db().errorOf(QStringLiteral("create or replace function rw_refuse() returns trigger language plpgsql as $$ begin "
                                              "raise exception 'refused'; end $$; "
                                              "drop trigger if exists rw_refuse on %1; "
                                              "create trigger rw_refuse before %2 on %1 for each statement execute function rw_refuse();")
                                   .arg(table, QString::fromLatin1(c.Event))),
                  QString());
        const QString before = phases(23810);
        TxpResearchWorkEditForm *f = open(23810);
        ASSERT_TRUE(f);
        clickTab(f->PageControl, f->tsPhases);
        QTest::mouseClick(f->OkrPhasesAdd, Qt::LeftButton);
        // The third row, since the work has two phases at the start of each case; the clean-up at
        // the end of the loop keeps it so.
        TcxTreeListNode *added = row(f->GridOkrPhases, 2);
        ASSERT_TRUE(added);
        EXPECT_TRUE(xp::testing::typeIntoCell(f->GridOkrPhases, f->ColOkrPhasesTitle, added, QStringLiteral("Испытания")));
        setField(f, "nir_name", QStringLiteral("Новое название"));
        {
            xp::testing::ModalDriver d;
            d.passBusyWindows();
            QTest::mouseClick(f->SaveButton, Qt::LeftButton);
            EXPECT_EQ(texts(d), QStringList());
        }
        // The server's message arrives through the error report, not through a box, which is why
        // the driver has seen no text.
        EXPECT_EQ(errorReports(), QStringList{QStringLiteral("refused")});
        // In the second case the phases were already written when the delete was refused, so
        // equality here means that the whole save was one transaction and was rolled back.
        EXPECT_EQ(phases(23810), before);
        EXPECT_EQ(scalar(QStringLiteral("select nir_name from orders where idorder = 23810")), QStringLiteral("Работа с этапами"));
        // The form stays open, unsaved, with the typed phase not yet stored.
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->Modified);
        // The id cell must be empty again too. An id left from the rolled-back insert would name a
        // phase the table does not have.
        EXPECT_EQ(added->getValue(f->ColOkrPhasesId->ItemIndex()).toString(), QString());
        EXPECT_EQ(added->getValue(f->ColOkrPhasesTitle->ItemIndex()).toString(), QStringLiteral("Испытания"));
        EXPECT_EQ(f->Table->FieldByName(QStringLiteral("nir_name"))->AsString(), QStringLiteral("Новое название"));
        {
            xp::testing::ModalDriver d;
            // "Отмена" answers the question about unsaved data by staying in the form, which the
            // second save needs.
            d.press(QStringLiteral("Отмена"));
            QTest::mouseClick(f->CancelButton, Qt::LeftButton);
            EXPECT_EQ(d.pending(), 0);
            ASSERT_EQ(d.seen().size(), 1);
            EXPECT_TRUE(d.seen().first().text.startsWith(QStringLiteral("Есть несохраненные данные"))) << d.seen().first().text.toStdString();
        }
        // Once the statement is accepted the same save stores it all, once.
        ASSERT_EQ(db().errorOf(QStringLiteral("drop trigger rw_refuse on %1").arg(table)), QString());
        {
            xp::testing::ModalDriver d;
            d.passBusyWindows();
            QTest::mouseClick(f->SaveButton, Qt::LeftButton);
            EXPECT_EQ(texts(d), QStringList());
        }
        EXPECT_EQ(scalar(QStringLiteral("select nir_name from orders where idorder = 23810")), QStringLiteral("Новое название"));
        // Exactly one: the failed attempt must not leave a row that the repeated save adds to.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from order_okr_phases where id_order = 23810 and title = 'Испытания'")),
                  QStringLiteral("1"));
        closeAll();
        // Puts the work back as it was, because the second case checks the old title and counts on
        // two phases.
        ASSERT_EQ(db().errorOf(QStringLiteral("delete from order_okr_phases where title = 'Испытания'; "
                                              "update orders set nir_name = 'Работа с этапами' where idorder = 23810")),
                  QString());
    }
}

// Opens each form, reads the three global values while it is up, closes it and reads them again.
// Values left behind would be taken over by the next document or council form, whatever it was
// opened for.
TEST_F(ResearchWorkPhases, TheDocumentAndCouncilFormsTakeTheWorkAndPhaseOnlyWhileOpen)
{
    TxpResearchWorkEditForm *f = open(23810);
    ASSERT_TRUE(f);
    // The click is stored as a function, since two of the cases have to focus a row of a second
    // grid before the form can be opened.
    struct Case
    {
        const char *what;
        int phaseRow;
        std::function<void()> click;
        QStringList whileOpen; // the work, the document's phase, the council's phase
    };
    // Phase row 0 is 23812 with the document, row 1 is 23811 with the council. The work is passed
    // in all three cases; editing a council passes no phase, while adding one does.
    const QList<Case> cases{
        {"document edit", 0,
         [f] {
             f->GridOkrDocs->SetFocusedNode(row(f->GridOkrDocs, 0));
             f->OkrDocEditClick();
         },
         {QStringLiteral("23810"), QStringLiteral("23812"), QString()}},
        {"council add", 1, [f] { f->OkrCouncilAddClick(); }, {QStringLiteral("23810"), QString(), QStringLiteral("23811")}},
        {"council edit", 1,
         [f] {
             f->GridOkrCouncil->SetFocusedNode(row(f->GridOkrCouncil, 0));
             f->OkrCouncilEditClick();
         },
         {QStringLiteral("23810"), QString(), QString()}},
    };
    // Reads the values in the same order as the whileOpen lists: work, document's phase, council's
    // phase.
    const auto globals = [] {
        QStringList out;
        for (const char *name : {"default_science_id", "default_science_doc_phase", "default_Council_doc_phase"})
            out << GetGlobalValue(QString::fromLatin1(name));
        return out;
    };
    for (const Case &c : cases) {
        f->GridOkrPhases->SetFocusedNode(row(f->GridOkrPhases, c.phaseRow));
        QStringList seen;
        {
            xp::testing::ModalDriver d;
            d.passBusyWindows();
            // Takes the values while the form is open and closes it without choosing anything, so
            // the rows stay as they were for the next case.
            d.then([&](QWidget *w) {
                seen = globals();
                w->close();
            });
            c.click();
            EXPECT_EQ(d.pending(), 0) << c.what;
        }
        EXPECT_EQ(seen, c.whileOpen) << c.what;
        EXPECT_EQ(globals(), (QStringList{QString(), QString(), QString()})) << c.what;
    }
}
