// The reporting document and the council of a research work's phase against
// the real data service and PostgreSQL: registration and folder paths, the
// work and phase handed over in global values, the checks, what a save
// writes, the document's files and the council's members.
#include "ScienceFormFixture.h"

#include "FakeAccess.h"
#include "LookupChoice.h"
#include "PgTestDatabase.h"
#include "TypeText.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "LayoutCheck.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpOrderPhasesCouncilEditFormUnit.h"
#include "xpOrderPhasesDocEditFormUnit.h"
#include "xpResearchWorkEditFormUnit.h"
#include "PickerChoice.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QTest>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>


namespace {

// The deletes go from documents and councils up to phases and orders, so that rows pointing at
// others leave first. They cover ids from 23600 up, which takes in records the forms create as
// well. The two setval calls put the sequences at 23700 or higher, so a record saved by a form
// cannot collide with the ids given here. Phase 23611 is "Этап 2" and 23612 "Этап 1", so an order
// by id would show in the box checks. Person 23603 has neither a personal file nor a teacher row.
const char *const kPhasesSql = R"SQL(
DELETE FROM order_okr_phases_docs WHERE id >= 23600;
DELETE FROM order_okr_phases_councils WHERE id >= 23600;
DELETE FROM order_okr_phases WHERE id >= 23600;
DELETE FROM orders WHERE idorder >= 23600;
DELETE FROM people WHERE mid BETWEEN 23601 AND 23699;
DELETE FROM xp_personal_file WHERE mid BETWEEN 23601 AND 23699;
DELETE FROM teachers WHERE mid BETWEEN 23601 AND 23699;
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (23601, 'Соколов', 'Пётр', 'Ильич'), (23602, 'Андреева', 'Анна', 'Олеговна'), (23603, 'Безфайлов', 'Иван', 'Иванович');
INSERT INTO xp_personal_file (mid, workstatus) VALUES (23601, 'Работает'), (23602, 'Работает');
INSERT INTO teachers (mid) VALUES (23601), (23602);
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name) VALUES
  (23610, 'S', 'НИР-61', '2026-01-10', 'Работа с этапами'), (23620, 'S', 'НИР-62', '2026-01-11', 'Другая работа');
INSERT INTO order_okr_phases (id, id_order, title, begin_date, end_date) VALUES
  (23611, 23610, 'Этап 2', '2026-03-01', '2026-06-30'), (23612, 23610, 'Этап 1', '2026-01-15', '2026-02-28'),
  (23621, 23620, 'Единственный этап', '2026-02-01', NULL);
INSERT INTO order_okr_phases_docs (id, idorder, id_order_okr_phase, title, type, number, date, is_act_accept, is_act_release) VALUES
  (23631, 23610, 23611, 'Акт приемки этапа', 'ПИСЬМО', 'АП-1', '2026-06-30', true, false),
  (23632, 23610, 23612, 'Отчёт по этапу 1', 'НАУЧНО-ТЕХНИЧЕСКИЙ ОТЧЕТ (НТД)', 'О-1', '2026-02-28', false, false);
INSERT INTO order_okr_phases_councils (id, id_order_okr_phase, title, date, mids) VALUES
  (23641, 23611, 'Совет по этапу 2', '2026-06-25', ARRAY[23601, 23602]),
  (23642, NULL, 'Совет без этапа', '2026-07-01', NULL);
SELECT setval('order_okr_phases_docs_id_seq', GREATEST(23700, (SELECT max(id) FROM order_okr_phases_docs)));
SELECT setval('order_okr_phases_councils_id_seq', GREATEST(23700, (SELECT max(id) FROM order_okr_phases_councils)));
)SQL";

} // namespace

// Each test starts from the same rows and with no work or phase handed over. The short helpers fix
// what the tests share: the key column, the way a save's messages are collected and the text form
// in which a stored document is compared.
class OrderPhaseRecords : public ScienceFormTest
{
protected:
    // Runs before each test, so a test may delete a phase or save over a record without putting it
    // back.
    void SetUp() override
    {
        SetUpRows(kPhasesSql);
        // Tests leave these values set when they end. A leftover work id would preset and lock the
        // fields of the next new document, so all three are emptied here.
        for (const char *name : {"default_science_id", "default_science_doc_phase", "default_Council_doc_phase"})
            SetGlobalValue(QString::fromLatin1(name), QString());
    }
    void TearDown() override
    {
        // The runner set by the file test captures that test's local variables by reference, and
        // they are gone by now. It has to be dropped before another file dialog could call it.
        xp::setFileDialogRunner(nullptr);
        ScienceFormTest::TearDown();
    }
    // Both tables use "id" as key, so it is fixed here. Id 0 opens a new record, another value the
    // stored one. The work's own form is keyed by idorder and goes through openForm directly.
    template <class T> T *open(const char *Table, const QString &Param, qint32 Id)
    {
        return openForm<T>(Table, "id", Param, Id);
    }
    static void set(TxpEditForm *f, const char *Name, const QVariant &Value) { setField(f, Name, Value); }
    // Queues one button press for each entry of Presses, in that order, and returns the messages
    // the save showed. With no presses the caller expects a save without a message and compares
    // with an empty list.
    static QStringList save(TxpEditForm *f, const QStringList &Presses = {})
    {
        return ScienceFormTest::save(f, [&Presses](xp::testing::ModalDriver &d) {
            for (const QString &p : Presses)
                d.press(p);
        });
    }
    // The items in box order. An empty box gives an empty list, which is not equal to a list
    // holding one empty string; the preset cases rely on that difference.
    static QStringList items(TcxComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << Box->itemText(i);
        return out;
    }
    // Gives work|phase|title of the matching document. concat_ws leaves out NULL arguments, so
    // each nullable id is turned into '~' first; otherwise "23610|~|Документ" would come out as
    // "23610|Документ" and the missing part could not be told. Where is pasted in as SQL, so
    // callers quote their own literals.
    QString doc(const QString &Where)
    {
        return scalar(QStringLiteral("select concat_ws('|', coalesce(idorder::text, '~'), coalesce(id_order_okr_phase::text, '~'), "
                                     "title) from order_okr_phases_docs where ")
                      + Where);
    }
};

TEST_F(OrderPhaseRecords, DocumentsAreRegisteredBothWaysAndClaimTheirFolders)
{
    // The same table name must lead to the document form with an empty parameter as well as with
    // "S".
    for (const char *param : {"", "S"}) {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("order_okr_phases_docs"), QStringLiteral("id"), nullptr,
                                            QString::fromLatin1(param), 0);
        EXPECT_TRUE(qobject_cast<TxpOrderPhasesDocEditForm *>(ref.get())) << param;
    }
    TxpEditFormRef council = CreateEditForm(QStringLiteral("order_okr_phases_councils"), QStringLiteral("id"), nullptr, QString(), 0);
    EXPECT_TRUE(qobject_cast<TxpOrderPhasesCouncilEditForm *>(council.get()));
    // The captions before the base form's own record caption takes over.
    EXPECT_EQ(council->windowTitle(), QStringLiteral("Научно-технический советы"));
    TxpEditFormRef document = CreateEditForm(QStringLiteral("order_okr_phases_docs"), QStringLiteral("id"), nullptr, QString(), 0);
    EXPECT_EQ(document->windowTitle(), QStringLiteral("Отчетная научно-техническая документация"));
    // A path gives an id when it has the exact folder name, a numeric id and the closing
    // backslash. The other three each break one of these: no closing backslash, lower-case folder
    // name, "x" for the id. All of them give 0.
    const std::pair<const char *, int> paths[] = {
        {"OrderPhaseDoc\\23631\\", 23631}, {"OrderPhaseDoc\\23631", 0}, {"orderphasedoc\\5\\", 0}, {"OrderPhaseDoc\\x\\", 0}};
    for (const auto &[path, id] : paths)
        EXPECT_EQ(TxpOrderPhasesDocEditForm::MatchRecordPath(QString::fromLatin1(path)), id) << path;
    EXPECT_EQ(OrderPhaseDocFolder, QStringLiteral("OrderPhaseDoc"));
}

// Runs a new document through three combinations of handed-over values, then saves it to see that
// what was shown and locked is also what gets stored.
TEST_F(OrderPhaseRecords, AHandedOverWorkAndPhaseArePresetAndLocked)
{
    struct Case
    {
        // What names the case in failure messages and is also saved as the document's number, so
        // the stored row can be found by it afterwards.
        const char *What, *Work, *Phase;
        QString Number;
        // The expected items of the phase box, in order.
        QStringList Phases;
        bool Locked;
        // The expected row in the form doc() gives, with '~' for NULL.
        QString Stored;
    };
    // With a valid work and phase the box holds that one phase. With phase "x" the work still
    // locks both fields, the box holds a single empty item and the phase is stored as NULL.
    // Without a work the phase 23611 is ignored: nothing is preset, both fields stay open and both
    // ids are stored as NULL.
    const Case cases[] = {
        {"work and phase", "23610", "23611", QStringLiteral("НИР-61"), {QStringLiteral("Этап 2")}, true,
         QStringLiteral("23610|23611|Документ")},
        {"phase not a number", "23610", "x", QStringLiteral("НИР-61"), {QString()}, true, QStringLiteral("23610|~|Документ")},
        {"no work", "", "23611", QString(), {}, false, QStringLiteral("~|~|Документ")},
    };
    for (const Case &c : cases) {
        // The values must be in place before the form opens, because the form presets its fields
        // from them on opening.
        SetGlobalValue(QStringLiteral("default_science_id"), QString::fromLatin1(c.Work));
        SetGlobalValue(QStringLiteral("default_science_doc_phase"), QString::fromLatin1(c.Phase));
        auto *f = open<TxpOrderPhasesDocEditForm>("order_okr_phases_docs", QStringLiteral("S"), 0);
        ASSERT_TRUE(f) << c.What;
        EXPECT_EQ(f->Order->Text(), c.Number) << c.What;
        EXPECT_EQ(items(f->OrderPhase), c.Phases) << c.What;
        EXPECT_EQ(!f->Order->isEnabled(), c.Locked) << c.What;
        EXPECT_EQ(!f->OrderPhase->isEnabled(), c.Locked) << c.What;
        // A document's files lie in a folder named by its record id, which a new record does not
        // have yet, so the files tab is hidden until it is stored.
        EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsFiles))) << c.What;
        set(f, "title", QStringLiteral("Документ"));
        set(f, "type", QStringLiteral("ПИСЬМО"));
        set(f, "number", QString::fromLatin1(c.What));
        // No date is set here and the save still passes. The date is demanded once the document is
        // marked as an act, as the next test shows.
        EXPECT_EQ(save(f), QStringList()) << c.What;
        EXPECT_EQ(doc(QStringLiteral("number = '%1'").arg(QString::fromLatin1(c.What))), c.Stored) << c.What;
        // Closes this case's form, so the next round starts with its own form and its own values.
        closeAll();
    }
    // The document kinds as they are stored.
    auto *f = open<TxpOrderPhasesDocEditForm>("order_okr_phases_docs", QString(), 0);
    ASSERT_TRUE(f);
    // The kinds are stored as text, so their exact spelling matters: the two spaces before "(ПМ)"
    // and the missing space before "(ЭП)" belong to the values. Tidying them would part the list
    // from rows already stored.
    EXPECT_EQ(f->DocType->count(), 16);
    EXPECT_EQ(f->DocType->itemText(2), QStringLiteral("ПРОГРАММА И МЕТОДИКИ  (ПМ)"));
    EXPECT_EQ(f->DocType->itemText(11), QStringLiteral("ЭСКИЗНЫЙ ПРОЕКТ(ЭП)"));
}

// A failed save reports one message, that of the first check not met, so the test fills one field
// at a time and watches the message move on: title, kind, number, date, then the limit on acts.
TEST_F(OrderPhaseRecords, ADocumentIsCheckedInItsOrderAndOneActOfEachKindPerWork)
{
    // Work 23610 already has an acceptance act, 23631, and no release act. That makes the
    // acceptance mark fail below and the release mark pass.
    SetGlobalValue(QStringLiteral("default_science_id"), QStringLiteral("23610"));
    SetGlobalValue(QStringLiteral("default_science_doc_phase"), QStringLiteral("23612"));
    auto *f = open<TxpOrderPhasesDocEditForm>("order_okr_phases_docs", QStringLiteral("S"), 0);
    ASSERT_TRUE(f);
    const QStringList ok{QStringLiteral("Ок")};
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Заполните поле \"Название\".")});
    set(f, "title", QStringLiteral("Второй акт"));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Заполните поле \"Вид документа\".")});
    set(f, "type", QStringLiteral("ПИСЬМО"));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Заполните поле \"Шифр (номер)\".")});
    set(f, "number", QStringLiteral("АП-2"));
    // The two marks exclude each other: setting one disables the other, and clearing it enables
    // the other again.
    f->cbAccept->setChecked(true);
    EXPECT_FALSE(f->cbRelease->isEnabled());
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Заполните поле \"Дата создания\".")});
    set(f, "date", QDate(2026, 7, 1));
    // The existing act belongs to phase 23611 and this document to 23612, yet it is refused. The
    // limit counts acts over the whole work, not per phase.
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Акт приемки уже имеется!")});
    f->cbAccept->setChecked(false);
    EXPECT_TRUE(f->cbRelease->isEnabled());
    f->cbRelease->setChecked(true);
    EXPECT_FALSE(f->cbAccept->isEnabled());
    // The work has no release act until now, so this save goes through. It also creates the act
    // that document 23632 runs into at the end of the test.
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', idorder, id_order_okr_phase, is_act_accept, is_act_release) from "
                                    "order_okr_phases_docs where number = 'АП-2'")),
              QStringLiteral("23610|23612|f|t"));
    closeAll();
    // The act document itself saves again; its release twin is refused.
    SetGlobalValue(QStringLiteral("default_science_id"), QString());
    // Opened with no handed-over work, so the work comes from the record itself.
    auto *g = open<TxpOrderPhasesDocEditForm>("order_okr_phases_docs", QString(), 23631);
    ASSERT_TRUE(g);
    // The stored acceptance mark must disable the release box on loading too, not just when the
    // user clicks.
    EXPECT_FALSE(g->cbRelease->isEnabled());
    EXPECT_EQ(save(g), QStringList());
    auto *h = open<TxpOrderPhasesDocEditForm>("order_okr_phases_docs", QString(), 23632);
    ASSERT_TRUE(h);
    h->cbRelease->setChecked(true);
    // The release act АП-2 stored above is a different document of the same work, so marking this
    // one as well is refused.
    EXPECT_EQ(save(h, ok), QStringList{QStringLiteral("Акт реализации уже имеется!")});
}

// The document stores its work beside its phase. Deleting the phase therefore empties one column
// and leaves the document attached to its work.
TEST_F(OrderPhaseRecords, ADocumentOfARemovedPhaseIsFreeAgainAndKeepsItsWork)
{
    auto *f = open<TxpOrderPhasesDocEditForm>("order_okr_phases_docs", QString(), 23632);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Order->Text(), QStringLiteral("НИР-61"));
    // Without a handed-over phase the box lists all phases of the work. "Этап 1" comes first
    // although its id, 23612, is the higher one.
    EXPECT_EQ(items(f->OrderPhase), (QStringList{QStringLiteral("Этап 1"), QStringLiteral("Этап 2")}));
    EXPECT_EQ(f->OrderPhase->currentText(), QStringLiteral("Этап 1"));
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsFiles)));
    closeAll();
    // errorOf returns the error text, so an empty string means that the delete went through. The
    // document pointing at the phase must not block it.
    ASSERT_EQ(db().errorOf(QStringLiteral("DELETE FROM order_okr_phases WHERE id = 23612")), QString());
    EXPECT_EQ(doc(QStringLiteral("id = 23632")), QStringLiteral("23610|~|Отчёт по этапу 1"));
    // The document now meets the condition for a free one: it has no phase, and its work is either
    // empty or this one.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from order_okr_phases_docs where id_order_okr_phase IS NULL and "
                                    "(idorder IS NULL or idorder = 23610) and id = 23632")),
              QStringLiteral("1"));
    auto *g = open<TxpOrderPhasesDocEditForm>("order_okr_phases_docs", QString(), 23632);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Order->Text(), QStringLiteral("НИР-61"));
    // An index of -1 means that nothing is chosen. Falling back to the first phase would attach
    // the document to it on the next save, which the stored row below rules out.
    EXPECT_EQ(g->OrderPhase->currentIndex(), -1);
    EXPECT_EQ(save(g), QStringList());
    EXPECT_EQ(doc(QStringLiteral("id = 23632")), QStringLiteral("23610|~|Отчёт по этапу 1"));
}

// Goes the user's way, from the button of the work field through the picker to the phase box. The
// picked work's key has to reach the stored row, not just its text.
TEST_F(OrderPhaseRecords, TheWorkChosenInItsPickerBringsItsPhasesAndIsStored)
{
    auto *f = open<TxpOrderPhasesDocEditForm>("order_okr_phases_docs", QString(), 0);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Order->isEnabled());
    {
        // The steps are queued before the click because the picker is modal: the click returns
        // after the picker has closed.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) { xp::testing::chooseInPicker(w, QStringLiteral("НИР-62")); });
        QTest::mouseClick(f->Order->Button(), Qt::LeftButton);
        // A count of 0 shows that the picker did open and the queued step was used.
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(f->Order->Text(), QStringLiteral("НИР-62"));
    // Picking the work refills the box with that work's phases; work 23620 has a single one.
    EXPECT_EQ(items(f->OrderPhase), QStringList{QStringLiteral("Единственный этап")});
    xp::testing::chooseInList(f->OrderPhase, QStringLiteral("Единственный этап"));
    set(f, "title", QStringLiteral("Выбранная работа"));
    set(f, "type", QStringLiteral("ПИСЬМО"));
    set(f, "number", QStringLiteral("ВР-1"));
    set(f, "date", QDate(2026, 3, 1));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(doc(QStringLiteral("number = 'ВР-1'")), QStringLiteral("23620|23621|Выбранная работа"));
}

// Three windows are stacked here: the work, the documents' picker and the new document. Closing
// the document must take the picker with it and leave the work open with nothing stored.
TEST_F(OrderPhaseRecords, ClosingTheDocumentClosesThePickerThatOpenedIt)
{
    auto *work = openForm<TxpResearchWorkEditForm>("orders", "idorder", QStringLiteral("S"), 23610);
    ASSERT_TRUE(work);
    clickTab(work->PageControl, work->tsPhases);
    TcxTreeList *phases = work->GridOkrPhases;
    TcxTreeListNode *phase = phases->GetFirstNode();
    // The phase is looked up by its title, so the test does not depend on the row order. When no
    // row matches, the loop ends with null and the assertion stops the test.
    while (phase && phase->getValue(work->ColOkrPhasesTitle->ItemIndex()).toString() != QStringLiteral("Этап 1"))
        phase = phase->GetNextSibling();
    ASSERT_TRUE(phase);
    // A real mouse click on the row, so that the grid focuses the phase as it does for the user
    // before the add button is pressed.
    QTest::mouseClick(phases->viewport(), Qt::LeftButton, {}, phases->CellRect(phases->LeftCol(), phase->Row()).center());
    const QString before = scalar(QStringLiteral("select count(*) from order_okr_phases_docs"));
    // The forms may be destroyed once they are closed. QPointer turns null then, which is why the
    // checks accept either null or a hidden window.
    QPointer<QWidget> picker, document;
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // The documents' picker: "Добавить" opens a new document over it...
        d.then([&](QWidget *w) {
            auto *p = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(p) << w->metaObject()->className();
            picker = p;
            QTest::mouseClick(p->AddButton, Qt::LeftButton);
        });
        // ...which its close box closes, and the picker with it.
        d.then([&](QWidget *w) {
            document = w;
            EXPECT_TRUE(qobject_cast<TxpOrderPhasesDocEditForm *>(w)) << w->metaObject()->className();
            // The picker is checked right after close() returns, so it must already be hidden then
            // and not at some later event.
            w->close();
            EXPECT_FALSE(picker && picker->isVisible());
        });
        QTest::mouseClick(work->OkrDocAdd, Qt::LeftButton);
        EXPECT_EQ(d.pending(), 0);
    }
    ASSERT_TRUE(document.isNull() || !document->isVisible());
    EXPECT_TRUE(picker.isNull() || !picker->isVisible());
    EXPECT_TRUE(work->isVisible());
    // An unchanged row count shows that opening and closing a new document writes nothing.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from order_okr_phases_docs")), before);
}

// The document and its work and phase are one save: the phase's statement
// refused leaves the document as stored and the form unsaved with the
// input; the next "Сохранить" stores both.
TEST_F(OrderPhaseRecords, ARefusedPhaseLeavesTheDocumentAsStoredAndTheNextSaveStoresBoth)
{
    auto *f = open<TxpOrderPhasesDocEditForm>("order_okr_phases_docs", QString(), 23632);
    ASSERT_TRUE(f);
    // The title is typed in through the focused field, so the form takes the change as user input
    // and the check of Modified below has a meaning.
    f->Title->setFocus();
    f->Title->selectAll();
    xp::testing::typeText(f->Title, QStringLiteral("Отчёт по этапу 2"));
    xp::testing::chooseInList(f->OrderPhase, QStringLiteral("Этап 2"));
    {
        // The record's post goes through; the second statement of the save,
        // its work and phase, is refused.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("order_okr_phases_docs"), QStringLiteral("UPDATE"),
                                            QStringLiteral("этап не принимается"), xp::testing::RefusingTrigger::AtStatement, 2);
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    // The trigger object lived in the block above, so the refusal applies to the first save and is
    // gone before the second.
    EXPECT_FALSE(f->LastSaveOK);
    // The title is the old one again although its own statement had gone through. Both statements
    // have to be undone together.
    EXPECT_EQ(doc(QStringLiteral("id = 23632")), QStringLiteral("23610|23612|Отчёт по этапу 1"));
    ASSERT_TRUE(f->isVisible());
    // The form must still count as changed. Otherwise it could be closed without the user learning
    // that the input was not stored.
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->Title->text(), QStringLiteral("Отчёт по этапу 2"));
    EXPECT_EQ(f->OrderPhase->currentText(), QStringLiteral("Этап 2"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(doc(QStringLiteral("id = 23632")), QStringLiteral("23610|23611|Отчёт по этапу 2"));
}

TEST_F(OrderPhaseRecords, ADocumentKeepsItsPdfFilesInItsFolder)
{
    // The files live in the store and not in the tables, so reloading the rows does not remove
    // them. The folder is cleared here, since the listing below expects exactly one file.
    const OwnStoreEntries store({QStringLiteral("OrderPhaseDoc\\23631")});
    ASSERT_TRUE(store.cleared());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString local = dir.filePath(QStringLiteral("Акт.pdf"));
    // Rewrites the same local file, so the second upload has the same name and other content.
    auto write = [&](const QByteArray &Text) {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
    };
    write("первый");
    QStringList filters, titles;
    // Stands in for the file dialog: it notes the filters and the title and returns the local file
    // for an open dialog, or an empty name for another kind. The lambda refers to locals of this
    // test and is dropped in TearDown.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        filters = d.nameFilters();
        titles << d.windowTitle();
        return d.acceptMode() == QFileDialog::AcceptOpen ? local : QString();
    });
    auto *f = open<TxpOrderPhasesDocEditForm>("order_okr_phases_docs", QString(), 23631);
    ASSERT_TRUE(f);
    f->btnAddFileClick();
    EXPECT_EQ(filters, xp::filterToNameFilters(QStringLiteral("Электронный документ (*.pdf)|*.pdf")));
    // Titles are collected over all dialogs, so a list of one entry also shows that one dialog was
    // opened.
    EXPECT_EQ(titles, QStringList{QStringLiteral("Выберите файл")});
    TqdmConnection *c = dm().qdmConnection();
    // Asks the server for the folder's content. The form's own list is checked separately, so a
    // stale list cannot hide a failed upload.
    auto listed = [&] {
        TStringList l;
        c->GetDirectoryListing(QStringLiteral("OrderPhaseDoc\\23631\\"), l);
        QStringList names;
        for (int i = 0; i < l.Count(); ++i)
            names << l.Strings(i);
        return names;
    };
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Акт.pdf")});
    ASSERT_TRUE(f->FileList->GetFirstNode());
    EXPECT_EQ(f->FileList->GetFirstNode()->getValue(0).toString(), QStringLiteral("Акт.pdf"));
    // The same name again: "Нет" sends nothing, "Да" replaces it.
    write("второй");
    const QString check = dir.filePath(QStringLiteral("назад.pdf"));
    // Downloads the stored file under another local name, so the upload source stays untouched,
    // and returns its text.
    auto stored = [&] {
        dm().DownloadFile(QStringLiteral("OrderPhaseDoc\\23631\\Акт.pdf"), check);
        QFile file(check);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    };
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // "Нет" is queued before the first repeated upload and "Да" before the second. The check
        // between them reads the stored file while it must still hold the first content.
        d.press(QStringLiteral("Нет"));
        f->btnAddFileClick();
        d.press(QStringLiteral("Да"));
        EXPECT_EQ(stored(), QStringLiteral("первый"));
        f->btnAddFileClick();
        // Two boxes for two repeated uploads: the very first upload, with no such file in the
        // folder, asked nothing.
        EXPECT_EQ(d.seen().size(), 2);
        EXPECT_EQ(d.seen().first().text, QStringLiteral("Данный файл существует на сервере. Перезаписать?"));
    }
    EXPECT_EQ(stored(), QStringLiteral("второй"));
    // Replacing a file must not add a second row for the same name.
    EXPECT_EQ(f->FileList->Root()->GetCount(), 1);
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.press(QStringLiteral("Да"));
        f->FileList->SetFocusedNode(f->FileList->GetFirstNode());
        f->btnDeleteFileClick();
        // An assertion and not an expectation, because first() on an empty list is not allowed.
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen().first().text, QStringLiteral("Вы уверены, что хотите удалить файл?"));
    }
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(f->FileList->Root()->GetCount(), 0);
}

// Follows three councils: a new one with a preset phase, a stored one that loses its members, and
// one stored without a phase.
TEST_F(OrderPhaseRecords, ACouncilKeepsItsPhaseAndDistinctMembers)
{
    // A preset phase limits the box to it.
    SetGlobalValue(QStringLiteral("default_science_id"), QStringLiteral("23610"));
    // The council reads its phase from its own global value, not from the one used for documents,
    // while both take the work from default_science_id.
    SetGlobalValue(QStringLiteral("default_Council_doc_phase"), QStringLiteral("23612"));
    auto *f = open<TxpOrderPhasesCouncilEditForm>("order_okr_phases_councils", QString(), 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->OrderEdit->Text(), QStringLiteral("НИР-61"));
    EXPECT_EQ(items(f->OrderPhase), QStringList{QStringLiteral("Этап 1")});
    EXPECT_FALSE(f->OrderEdit->isEnabled());
    const QStringList ok{QStringLiteral("Ок")};
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Заполните поле \"Название\".")});
    set(f, "title", QStringLiteral("Новый совет"));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Заполните поле \"Дата проведения\".")});
    set(f, "date", QDate(2026, 2, 20));
    // The same person twice; one without a personal file is not listed.
    {
        // Adds the same person in two rounds, each with its own picker step queued before the
        // click that opens the modal picker.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        for (int i = 0; i < 2; ++i) {
            d.then([](QWidget *w) { xp::testing::chooseInPicker(w, QStringLiteral("Соколов Пётр Ильич")); });
            QTest::mouseClick(f->MemberAdd, Qt::LeftButton);
        }
        EXPECT_EQ(d.pending(), 0);
    }
    // The grid keeps both rows of the same person. Repeats are dropped on saving: two rows with
    // 23601 are stored as the array {23601}, as the query below shows.
    ASSERT_EQ(f->GridMembers->Root()->GetCount(), 2);
    EXPECT_EQ(f->GridMembers->GetFirstNode()->getValue(1).toString(), QStringLiteral("Соколов Пётр Ильич"));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', id_order_okr_phase, array_to_string(mids, ',')) from "
                                    "order_okr_phases_councils where title = 'Новый совет'")),
              QStringLiteral("23612|23601"));
    closeAll();
    // Emptied, so that the stored councils below are opened without a preset and keep their fields
    // enabled.
    SetGlobalValue(QStringLiteral("default_science_id"), QString());
    SetGlobalValue(QStringLiteral("default_Council_doc_phase"), QString());

    // The work through the phase; no members left: NULL.
    auto *g = open<TxpOrderPhasesCouncilEditForm>("order_okr_phases_councils", QString(), 23641);
    ASSERT_TRUE(g);
    // A council row stores a phase and no work, so the work's number has to be found through phase
    // 23611.
    EXPECT_EQ(g->OrderEdit->Text(), QStringLiteral("НИР-61"));
    EXPECT_EQ(g->OrderPhase->currentText(), QStringLiteral("Этап 2"));
    EXPECT_TRUE(g->OrderEdit->isEnabled());
    EXPECT_EQ(g->GridMembers->Root()->GetCount(), 2);
    // Each member's row clicked and "Удалить" pressed.
    for (int i = 0; i < 2; ++i) {
        // The first node is fetched anew in each round, since the one from the round before has
        // been deleted.
        TcxTreeListNode *n = g->GridMembers->GetFirstNode();
        ASSERT_TRUE(n);
        QTest::mouseClick(g->GridMembers->viewport(), Qt::LeftButton, {},
                          g->GridMembers->CellRect(g->GridMembers->LeftCol(), n->Row()).center());
        QTest::mouseClick(g->MemberDelete, Qt::LeftButton);
    }
    EXPECT_EQ(g->GridMembers->GetFirstNode(), nullptr);
    EXPECT_EQ(save(g), QStringList());
    // array_to_string gives '' for an empty array and NULL for NULL, so '~' shows that the column
    // itself is NULL and not an empty list.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(array_to_string(mids, ','), '~') from order_okr_phases_councils where id = 23641")),
              QStringLiteral("~"));

    // A council without a phase opens again, with no work.
    auto *h = open<TxpOrderPhasesCouncilEditForm>("order_okr_phases_councils", QString(), 23642);
    ASSERT_TRUE(h);
    // With no phase there is no work to derive: the key is 0, the text and the box are empty, and
    // a save must leave the phase NULL.
    EXPECT_EQ(h->OrderEdit->KeyValue(), 0);
    EXPECT_TRUE(h->OrderEdit->Text().isEmpty());
    EXPECT_EQ(h->OrderPhase->count(), 0);
    EXPECT_EQ(save(h), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(id_order_okr_phase::text, '~') from order_okr_phases_councils where id = 23642")),
              QStringLiteral("~"));
}

// The council and its members are one save: the members refused leave the
// council as stored and the form unsaved with the input; the next
// "Сохранить" stores both.
TEST_F(OrderPhaseRecords, RefusedMembersLeaveTheCouncilAsStoredAndTheNextSaveStoresBoth)
{
    // Title and members in one string, so a half-stored council differs from the expected text in
    // either part.
    const QString council = QStringLiteral("select concat_ws('|', title, coalesce(array_to_string(mids, ','), '~')) from "
                                           "order_okr_phases_councils where id = 23641");
    auto *f = open<TxpOrderPhasesCouncilEditForm>("order_okr_phases_councils", QString(), 23641);
    ASSERT_TRUE(f);
    f->Title->setFocus();
    f->Title->selectAll();
    xp::testing::typeText(f->Title, QStringLiteral("Совет по этапу 2 (итог)"));
    ASSERT_EQ(f->GridMembers->Root()->GetCount(), 2);
    f->GridMembers->SetFocusedNode(f->GridMembers->GetFirstNode());
    f->MemberDeleteClick();
    // The id of the member left in the grid is read and not assumed, so the final check holds
    // whichever row came first.
    const QString kept = QString::number(f->GridMembers->GetFirstNode()->getValue(f->ColMemberMid->ItemIndex()).toInt());
    {
        // The post and the phase go through; the members' statement, the
        // save's third, is refused.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("order_okr_phases_councils"), QStringLiteral("UPDATE"),
                                            QStringLiteral("состав не принимается"), xp::testing::RefusingTrigger::AtStatement, 3);
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    EXPECT_FALSE(f->LastSaveOK);
    // Both old members and the old title are back in place, though two of the three statements had
    // gone through.
    EXPECT_EQ(scalar(council), QStringLiteral("Совет по этапу 2|23601,23602"));
    ASSERT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->Title->text(), QStringLiteral("Совет по этапу 2 (итог)"));
    // The removed member must not come back into the grid after the refused save, or the next save
    // would store it again.
    EXPECT_EQ(f->GridMembers->Root()->GetCount(), 1);
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(council), QStringLiteral("Совет по этапу 2 (итог)|") + kept);
}

TEST_F(OrderPhaseRecords, BothRecordsFitTheScreenWithTheirCaptionsWhole)
{
    // Stored records are opened, not new ones, so the files tab, the phase and the member rows are
    // there to be measured.
    QList<TxpEditForm *> forms{open<TxpOrderPhasesDocEditForm>("order_okr_phases_docs", QString(), 23631),
                               open<TxpOrderPhasesCouncilEditForm>("order_okr_phases_councils", QString(), 23641)};
    for (TxpEditForm *f : forms) {
        ASSERT_TRUE(f);
        // Lets pending layout and paint events run first, since sizes read before that may not be
        // final.
        QCoreApplication::processEvents();
        const QStringList offences = xp::testing::layoutOffences(f);
        EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
    }
}
