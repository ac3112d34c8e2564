// The attestation questions and tasks of the current term: the two lists,
// their dialog, the term switch and the files they name.
#include "xpCurriculumCourseEditFormUnit.h"

#include "Format.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace {

// Questions and tasks have the same structure under different table and column names. One
// description for each lets the load, save and dialog code serve both lists.
struct TAttestationTable
{
    const char *Table;
    const char *Number;
    const char *Text;
    const char *Caption;
};
const TAttestationTable AttestationQuestionsTable{"curriculum_course_attestation_questions", "qnumber", "qtext",
                                                  "Вопросы к экзамену (зачёту)"};
const TAttestationTable AttestationTasksTable{"curriculum_course_attestation_tasks", "tnumber", "ttext",
                                              "Практические к экзамену (зачёту)"};

// The statement ends at the equals sign because the quoted file name is appended after formatting,
// so a percent sign in the name is not taken for a placeholder. There is no condition on the term:
// a file named in any term of the course is counted.
const char *const AttestationFileUseSQL = "SELECT COUNT(file_name) \r\n"
                                          "FROM %s \r\n"
                                          "WHERE id_curriculum_course = %d \r\n"
                                          "  AND file_name = ";

} // namespace

// Accepts null and passes it on, so callers can hand over a node without testing it first. The
// result points to the node's own data, and writing through it changes the list.
TAttestationItemData *TxpCurriculumCourseEditForm::AttestationItem(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TAttestationItemData>(Node) : nullptr;
}

// Meant to run once per form: each further run would connect the buttons again, and one click
// would then run its handler several times.
void TxpCurriculumCourseEditForm::setupAttestationLists()
{
    for (TVirtualStringTree *list : {vtQuestions, vtTasks}) {
        list->setColumnCount(2);
        list->setHeaderHidden(true);
        list->setRootIsDecorated(false);
        list->setWordWrap(true);
        list->setColumnWidth(0, 30);
        list->header()->setStretchLastSection(true);
        // Column 0 shows the number and column 1 the text, with the file name on a line of its own
        // if there is one. The text is read from the item at each request, so a changed item needs
        // no more than a repaint.
        list->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
            const TAttestationItemData *d = AttestationItem(Node);
            if (!d)
                return;
            if (Column == 0)
                Text = QString::number(d->Number);
            else
                Text = d->FileName.isEmpty() ? d->Text : d->Text + QStringLiteral("\n") + d->FileName;
        };
        // The height follows the wrapped text of column 1, the one that can run over several
        // lines, plus 4 pixels.
        list->OnMeasureItem = [](TVirtualStringTree *Sender, QPainter *, PVirtualNode Node, int &Height) {
            Height = Sender->ComputeCellTextHeight(Node, 1) + 4;
        };
    }
    // Every handler runs inside Guard under the given name. The lambda copies the name pointer,
    // which is fine for the string literals passed here but would not be for a temporary buffer.
    const auto wire = [this](QPushButton *Button, const char *Name, void (TxpCurriculumCourseEditForm::*Handler)()) {
        connect(Button, &QPushButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    // In spite of its name, the handler bAttestationTasksAdd adds a question; tasks are added by
    // bAttestationTaskAddClick.
    wire(bAttestationQuestionAdd, "bAttestationTasksAdd", &TxpCurriculumCourseEditForm::bAttestationTasksAdd);
    wire(bAttestationQuestionDelete, "bAttestationQuestionDeleteClick", &TxpCurriculumCourseEditForm::bAttestationQuestionDeleteClick);
    wire(bAttestationQuestionUp, "bAttestationQuestionUpClick", &TxpCurriculumCourseEditForm::bAttestationQuestionUpClick);
    wire(bAttestationQuestionDown, "bAttestationQuestionDownClick", &TxpCurriculumCourseEditForm::bAttestationQuestionDownClick);
    wire(bAttestationQuestionEdit, "bAttestationQuestionEditClick", &TxpCurriculumCourseEditForm::bAttestationQuestionEditClick);
    wire(bAttestationTaskAdd, "bAttestationTaskAddClick", &TxpCurriculumCourseEditForm::bAttestationTaskAddClick);
    wire(bAttestationTaskDelete, "bAttestationTaskDeleteClick", &TxpCurriculumCourseEditForm::bAttestationTaskDeleteClick);
    wire(bAttestationTaskUp, "bAttestationTaskUpClick", &TxpCurriculumCourseEditForm::bAttestationTaskUpClick);
    wire(bAttestationTaskDown, "bAttestationTaskDownClick", &TxpCurriculumCourseEditForm::bAttestationTaskDownClick);
    wire(bAttestationTaskEdit, "bAttestationTaskEditClick", &TxpCurriculumCourseEditForm::bAttestationTaskEditClick);
    // The file frame's own delete runs only for a file no item names.
    disconnect(CourseFiles->btnDeleteFile, &QPushButton::clicked, CourseFiles, nullptr);
    // The form's handler takes the place of the frame's and calls the frame's own deletion itself
    // once the check has passed.
    wire(CourseFiles->btnDeleteFile, "btnDeleteFileClick", &TxpCurriculumCourseEditForm::btnDeleteFileClick);
}

void TxpCurriculumCourseEditForm::loadAttestationList(TVirtualStringTree *List)
{
    // Any list other than vtQuestions is treated as the task list, here as well as in the save and
    // edit methods.
    const TAttestationTable &t = List == vtQuestions ? AttestationQuestionsTable : AttestationTasksTable;
    List->Clear();
    // Reads the items of the current term alone, so CurrentAttestationTerm must be set before the
    // call. Ordering by the stored number restores the order the user arranged.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT * FROM %s WHERE id_curriculum_course = %d AND tlid = %d ORDER BY %s"),
                   {QString::fromLatin1(t.Table), qint32(xp::varToInt64(ID)), CurrentAttestationTerm, QString::fromLatin1(t.Number)}));
    List->BeginUpdate();
    for (; !q->Eof(); q->Next()) {
        PVirtualNode node = List->AddChild(nullptr);
        *AttestationItem(node) = {q->FieldByName(QStringLiteral("tlid"))->AsInteger(),
                                  q->FieldByName(QString::fromLatin1(t.Number))->AsInteger(),
                                  q->FieldByName(QString::fromLatin1(t.Text))->AsString(),
                                  q->FieldByName(QStringLiteral("file_name"))->AsString()};
    }
    List->EndUpdate();
}

void TxpCurriculumCourseEditForm::LoadAttestationQuestions()
{
    loadAttestationList(vtQuestions);
}

void TxpCurriculumCourseEditForm::LoadAttestationTasks()
{
    loadAttestationList(vtTasks);
}

// Stored rows have no key in the item data, so a save replaces all items of the term instead of
// updating them one by one. The list must therefore hold the complete set for that term: whatever
// is not in it is gone afterwards.
void TxpCurriculumCourseEditForm::saveAttestationList(TVirtualStringTree *List)
{
    const TAttestationTable &t = List == vtQuestions ? AttestationQuestionsTable : AttestationTasksTable;
    const qint32 key = qint32(xp::varToInt64(ID));
    const QString table = QString::fromLatin1(t.Table);
    // The term's items go and come back in one transaction, so that a
    // failing insert leaves the stored ones as they were.
    QStringList statements{
        xp::format(QStringLiteral("DELETE FROM %s WHERE id_curriculum_course = %d AND tlid = %d; "), {table, key, CurrentAttestationTerm})};
    // Goes through the items in display order, but the order that lasts is the number written with
    // each one. The editing methods renumber the list beforehand for this reason.
    for (PVirtualNode n = List->GetFirst(); n; n = List->GetNextSibling(n)) {
        const TAttestationItemData *d = AttestationItem(n);
        statements << xp::format(QStringLiteral("INSERT INTO %s (id_curriculum_course, tlid, %s, %s, file_name) VALUES (%d, %d, %d, %s, %s)"),
                                 {table, QString::fromLatin1(t.Number), QString::fromLatin1(t.Text), key, d->Tlid, d->Number,
                                  SqlStringLiteral(d->Text), SqlStringLiteral(d->FileName)});
    }
    TxpTransaction::RunBatch(dataModule(), statements);
    // Reached when the batch has run without an exception; after a failed save the list still
    // counts as changed.
    UnmarkControlChanged(List);
}

void TxpCurriculumCourseEditForm::SaveAttestationQuestions()
{
    saveAttestationList(vtQuestions);
}

void TxpCurriculumCourseEditForm::SaveAttestationTasks()
{
    saveAttestationList(vtTasks);
}

// Numbers follow the position from 1 without gaps: after the third of four items is deleted, 1, 2,
// 4 becomes 1, 2, 3. The numbers sit in the item data, which the tree does not watch, so the
// viewport is repainted by hand.
void TxpCurriculumCourseEditForm::renumberAttestationList(TVirtualStringTree *List)
{
    int number = 0;
    for (PVirtualNode n = List->GetFirst(); n; n = List->GetNextSibling(n))
        AttestationItem(n)->Number = ++number;
    List->viewport()->update();
}

void TxpCurriculumCourseEditForm::RenumberAttestationQuestions()
{
    renumberAttestationList(vtQuestions);
}

void TxpCurriculumCourseEditForm::RenumberAttestationTasks()
{
    renumberAttestationList(vtTasks);
}

// Adding starts with empty fields and ignores the focused item; editing without a focused item
// does nothing. The list changes in memory and is marked, while the database is written by the
// save methods.
void TxpCurriculumCourseEditForm::editAttestationItem(TVirtualStringTree *List, bool Add)
{
    PVirtualNode focused = Add ? nullptr : List->FocusedNode();
    if (!Add && !focused)
        return;
    const TAttestationTable &t = List == vtQuestions ? AttestationQuestionsTable : AttestationTasksTable;
    QString text, file;
    if (focused) {
        text = AttestationItem(focused)->Text;
        file = AttestationItem(focused)->FileName;
    }
    // The dialog gets the text and file as local variables, so a cancelled dialog leaves the item
    // as it was.
    if (!AskAttestationItem(QString::fromUtf8(t.Caption), CourseFiles, text, file))
        return;
    if (Add) {
        List->BeginUpdate();
        // The node is in the tree before its data is filled, so the count taken for its number
        // already includes it: the fourth item gets 4.
        PVirtualNode node = List->AddChild(nullptr);
        *AttestationItem(node) = {CurrentAttestationTerm, List->topLevelItemCount(), text, file};
        List->EndUpdate();
        renumberAttestationList(List);
    } else {
        *AttestationItem(focused) = {CurrentAttestationTerm, AttestationItem(focused)->Number, text, file};
        List->viewport()->update();
    }
    MarkControlChanged(List);
}

// Removes the item from the list; its stored row goes with the next save, which writes the term
// anew.
void TxpCurriculumCourseEditForm::deleteAttestationItem(TVirtualStringTree *List)
{
    PVirtualNode focused = List->FocusedNode();
    if (!focused)
        return;
    List->DeleteNode(focused);
    renumberAttestationList(List);
    MarkControlChanged(List);
}

void TxpCurriculumCourseEditForm::moveAttestationItem(TVirtualStringTree *List, bool Up)
{
    if (PVirtualNode focused = List->FocusedNode()) {
        const int at = List->indexOfTopLevelItem(focused);
        // At either end of the list the neighbour's index is out of range, topLevelItem returns
        // null and the item stays where it is.
        PVirtualNode target = List->topLevelItem(Up ? at - 1 : at + 1);
        if (target) {
            // Attaching before the upper neighbour or after the lower one swaps the two: with A,
            // B, C, moving C up gives A, C, B.
            List->MoveTo(focused, target, Up ? TVTNodeAttachMode::amInsertBefore : TVTNodeAttachMode::amInsertAfter);
            // The focus stays on the moved item, so repeated clicks carry the same one further.
            List->SetFocusedNode(focused);
        }
    }
    renumberAttestationList(List);
    MarkControlChanged(List);
}

void TxpCurriculumCourseEditForm::bAttestationTasksAdd()
{
    editAttestationItem(vtQuestions, true);
}

void TxpCurriculumCourseEditForm::bAttestationQuestionEditClick()
{
    editAttestationItem(vtQuestions, false);
}

void TxpCurriculumCourseEditForm::bAttestationQuestionDeleteClick()
{
    deleteAttestationItem(vtQuestions);
}

void TxpCurriculumCourseEditForm::bAttestationQuestionUpClick()
{
    moveAttestationItem(vtQuestions, true);
}

void TxpCurriculumCourseEditForm::bAttestationQuestionDownClick()
{
    moveAttestationItem(vtQuestions, false);
}

void TxpCurriculumCourseEditForm::bAttestationTaskAddClick()
{
    editAttestationItem(vtTasks, true);
}

void TxpCurriculumCourseEditForm::bAttestationTaskEditClick()
{
    editAttestationItem(vtTasks, false);
}

void TxpCurriculumCourseEditForm::bAttestationTaskDeleteClick()
{
    deleteAttestationItem(vtTasks);
}

void TxpCurriculumCourseEditForm::bAttestationTaskUpClick()
{
    moveAttestationItem(vtTasks, true);
}

void TxpCurriculumCourseEditForm::bAttestationTaskDownClick()
{
    moveAttestationItem(vtTasks, false);
}

// Returns -1 if the term is not in the combo; with repeated keys the last one found wins.
int TxpCurriculumCourseEditForm::IndexOfAttestationTerm(qint32 Tlid) const
{
    int found = -1;
    for (int i = 0; i < cbAttestationTerms->count(); ++i)
        if (ItemKey(cbAttestationTerms, i) == Tlid)
            found = i;
    return found;
}

// When this runs the combo already shows the new term while CurrentAttestationTerm still holds the
// old one, the term the lists belong to. Saving has to happen before that field is changed,
// because it decides which stored rows are replaced.
void TxpCurriculumCourseEditForm::cbAttestationTermsChange()
{
    if (IsControlChanged(vtQuestions) || IsControlChanged(vtTasks)) {
        switch (WarningYesNoCancel(QStringLiteral("Сохранить вопросы и задачи за семестр?"))) {
        case mrYes:
            SaveAttestationQuestions();
            SaveAttestationTasks();
            break;
        case mrCancel:
            // Cancel puts the old term back into the combo. Events are locked around it, or the
            // change would start this handler again and repeat the question.
            cbAttestationTerms->SetEventsLocked(true, false);
            cbAttestationTerms->setCurrentIndex(IndexOfAttestationTerm(CurrentAttestationTerm));
            cbAttestationTerms->SetEventsLocked(false, false);
            return;
        // With "no" nothing is written, and the loading below replaces the edited items.
        default:
            break;
        }
    }
    // With an empty combo the term and both lists stay as they are.
    if (cbAttestationTerms->count() > 0) {
        CurrentAttestationTerm = qint32(GetSelectedKey(cbAttestationTerms, 0));
        LoadAttestationQuestions();
        LoadAttestationTasks();
    }
}

void TxpCurriculumCourseEditForm::btnDeleteFileClick()
{
    // Every file the frame would delete is checked, not the focused one only.
    QStringList names;
    for (const QListWidgetItem *item : CourseFiles->lbFiles->selectedItems())
        names << item->text();
    // In a Qt list the current item need not be selected, so it is added separately, and the name
    // test keeps it from being checked twice.
    if (const QListWidgetItem *item = CourseFiles->lbFiles->currentItem(); item && !names.contains(item->text()))
        names << item->text();
    const qint32 key = qint32(xp::varToInt64(ID));
    for (const QString &name : names)
        for (const TAttestationTable *t : {&AttestationQuestionsTable, &AttestationTasksTable}) {
            QVariant count;
            dataModule().GetValueFromSQL(
                count, xp::format(QString::fromUtf8(AttestationFileUseSQL), {QString::fromLatin1(t->Table), key}) + SqlStringLiteral(name));
            if (xp::varToInt64(count) > 0) {
                ShowInformation(QStringLiteral("Невозможно удалить файл, так как он используется в промежуточной аттестации"));
                // One file in use stops the whole deletion: of three chosen files with one named
                // by a question, none is deleted.
                return;
            }
        }
    CourseFiles->btnDeleteFileClick();
}
