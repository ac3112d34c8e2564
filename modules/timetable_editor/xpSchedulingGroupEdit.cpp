// The group term editor's lesson edit: adding and changing a lesson of a
// cell through the timetable set-up's lesson edit form.

#include "xpSchedulingGroupFormUnit.h"
#include "xpqdmSchedulingFormUnit.h"

#include "Format.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "WindowRun.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// One factory serves all forms of the process. A function-local static is created on first use, so
// it does not depend on the initialisation order of other units.
TxpSchedulingGroupForm::TLessonEditFormFactory &groupLessonEditForm()
{
    static TxpSchedulingGroupForm::TLessonEditFormFactory factory;
    return factory;
}

} // namespace

// Passing an empty function brings back the default form of the timetable set-up, because
// EditLessonInCell tests the factory before calling it.
void TxpSchedulingGroupForm::SetLessonEditForm(TLessonEditFormFactory Factory)
{
    groupLessonEditForm() = std::move(Factory);
}

// A selected year wins. With 0 in the combo the year is taken from the selected term, and the
// result is 0 if that is not found either.
qint32 TxpSchedulingGroupForm::LessonEditSchoolYear() const
{
    const qint32 year = qint32(GetSelectedKey(SchoolYear, 0));
    if (year != 0)
        return year;
    QVariant v;
    xpDataModule()->GetValueFromSQL(
        v, xp::format(QStringLiteral("select \"year\" from terms where trmid = %d"), {qint32(GetSelectedKey(Term, 0))}));
    return xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
}

// Returns true only after a save; the callers then update the place and enable the save button. On
// cancel, a row made for this call is removed again.
bool TxpSchedulingGroupForm::EditLessonInCell(TxpCellInfoGroup *Cell, bool New, TLessonDataGroup *Lesson)
{
    if (!Cell)
        return false;
    TLessonData *l = nullptr;
    qint32 rowTid = -1;
    bool made = false;
    // A new lesson goes into a placeholder if the cell has one. Otherwise the row of the first
    // lesson is duplicated, and the copy counts as a placeholder until it is saved.
    if (New) {
        l = Cell->FirstPlaceholderLesson();
        if (l) {
            rowTid = l->Tid;
        } else {
            rowTid = DuplicateRow(Cell->FirstLessonKey());
            if (rowTid > 0) {
                made = true;
                l = Cell->GetOrAddLesson(rowTid);
                l->Reload();
                l->IsPlaceholder = true;
            }
        }
    } else {
        l = Lesson ? Lesson : ChooseLesson(Cell);
        rowTid = l ? l->Tid : -1;
    }
    // Without a row of its own the lesson would have no place.
    if (rowTid <= 0)
        return false;
    std::unique_ptr<TScheduleLessonEditForm> edit =
        groupLessonEditForm() ? groupLessonEditForm()(this) : CreateSetupLessonEditFormFor(this);
    // Disabling a widget disables its children too, so the edit window has to be enabled again
    // explicitly.
    setEnabled(false);
    if (QWidget *window = edit->Window())
        window->setEnabled(true);
    const auto restore = qScopeGuard([this, &edit] {
        setEnabled(true);
        raise();
        activateWindow();
        edit.reset();
    });
    // The form gets its row, periods and filter keys before it is shown, as it runs until closed
    // from here on.
    edit->ID = rowTid;
    edit->ShowPeriods(Cell, l);
    edit->OldTid = rowTid;
    edit->FacultyId = qint32(GetSelectedKey(Facult, 0));
    edit->TermId = qint32(GetSelectedKey(Term, 0));
    edit->SchoolYearId = LessonEditSchoolYear();
    edit->ShowIfUnlocked();
    xp::runWhileShown(edit->Window());
    if (edit->Saved()) {
        // A sheid of -1 marks a filled row that is not stored yet; with 0 loadCells would take it
        // for a placeholder. Rows with a real sheid are left alone.
        xpDataModule()->ExecuteSQL(
            xp::format(QStringLiteral("update SchedulingT set sheid = -1 where tid = %d and coalesce(sheid, 0) = 0"), {rowTid}));
        xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("UPDATE SchedulingT SET IsEdited = 1 WHERE tid = %d"), {rowTid}));
        if (!l)
            l = Cell->GetOrAddLesson(rowTid);
        // Reloading follows both updates, so that the cell shows what the table now holds.
        ReloadLessonRow(*Cell, *l);
        l->IsPlaceholder = false;
        return true;
    }
    // Only a row made for this edit goes; a reused slot row stays the cell's slot.
    if (New && made) {
        xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("delete from schedulingT where tid=%d; "), {rowTid}));
        Cell->DeleteLessonByKey(rowTid);
    }
    return false;
}

void TxpSchedulingGroupForm::EditLesson()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoGroup *cell = GetCellInfo(node, column);
    if (EditLocked || !node || !IsWeekColumn(column) || !cell || cell->VariantId <= 0)
        return;
    if (!EditLessonInCell(cell, false, nullptr))
        return;
    updatePlace(node, column);
    OkButton->setEnabled(true);
}

void TxpSchedulingGroupForm::AddLesson()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoGroup *cell = GetCellInfo(node, column);
    if (EditLocked || !node || !IsWeekColumn(column) || !cell || cell->VariantId <= 0)
        return;
    if (!EditLessonInCell(cell, true, nullptr))
        return;
    updatePlace(node, column);
    OkButton->setEnabled(true);
}

// The lesson is chosen here and passed on, so EditLessonInCell does not ask a second time.
void TxpSchedulingGroupForm::GridDblClick()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoGroup *cell = GetCellInfo(node, column);
    if (EditLocked || ReadOnly || !IsWeekColumn(column) || !cell || cell->VariantId <= 0)
        return;
    TLessonDataGroup *l = ChooseLesson(cell);
    if (!l)
        return;
    if (EditLessonInCell(cell, false, l)) {
        updatePlace(node, column);
        for (int i = 0; i < Grid->GetColumnCount(); ++i)
            Grid->Columns()[i]->ApplyBestFit();
        OkButton->setEnabled(true);
    }
    // Row heights are worked out again after a cancelled edit as well.
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        n->OptimalHeight();
}
