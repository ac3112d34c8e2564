// The weekly editor's commands on one cell: choosing the lesson a command
// works on, adding and editing a lesson through the lesson edit form, and
// the rules of the grid's context menu.

#include "xpqdmSchedulingFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "TextUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "WindowRun.h"
#include "xpWaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QWidget>

namespace {

// The factory lives in a function-local static, built on first use, so the setter may run at any
// time, even during static initialisation. Until it is set the factory is empty, and
// EditLessonInCell returns without opening anything.
TScheduleLessonEditFormFactory &lessonEditFormFactory()
{
    static TScheduleLessonEditFormFactory factory;
    return factory;
}

// Same pattern as the edit form's factory; while it is empty SetLessonTopic does nothing.
TScheduleTopicPickerFactory &topicPickerFactory()
{
    static TScheduleTopicPickerFactory factory;
    return factory;
}

} // namespace

void SetScheduleTopicPicker(TScheduleTopicPickerFactory Factory)
{
    topicPickerFactory() = std::move(Factory);
}

void SetScheduleLessonEditForm(TScheduleLessonEditFormFactory Factory)
{
    lessonEditFormFactory() = std::move(Factory);
}

// Returns null for a missing cell, for a cell without lessons and when the user leaves the
// selection list without a choice, so each caller must test the result. The list is shown only
// when two or more lessons are active.
TLessonDataScheduling *TxpqdmSchedulingForm::ChooseLesson(TxpCellInfoSheduling *Cell)
{
    if (!Cell || Cell->LessonCount() == 0)
        return nullptr;
    if (Cell->ActiveLessonCount() <= 1)
        return Cell->Lesson(0);
    QString sql = QStringLiteral("SELECT t.tid");
    if (xpApp().IsLessonPair)
        sql += QStringLiteral(", CASE t.part WHEN 0 THEN 'вся' WHEN 1 THEN '1-й час' WHEN 2 THEN '2-й час' END AS \"Часть пары\"");
    // The left joins keep a lesson in the list even when its type, discipline or group is not
    // found. The group name is the one recorded for the selected school year, with the current
    // name as the fallback.
    sql += xp::format(QStringLiteral(", e.alias AS \"Вид занятия\", COALESCE(NULLIF(crs.alias, ''), crs.title) AS \"Дисциплина\", "
                                     "COALESCE(gh.name, g.name) AS \"Группа\", t.roomname AS \"Кабинет\", "
                                     "t.teacher AS \"Преподаватель\" FROM %s t "
                                     "LEFT JOIN eventtools e ON e.typeid = t.pair_type_id "
                                     "LEFT JOIN courses crs ON crs.cid = t.sh_cid "
                                     "LEFT JOIN groupname g ON g.gid = t.gid1 "
                                     "LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %d "
                                     "WHERE t.tid IN (%s) ORDER BY t.part, g.name"),
                      {WorkTable, qint32(GetSelectedKey(cxcbxSchoolYears, 0)), Cell->ActiveKeysCsv()});
    // This text works in both directions: it goes in with the tids of the active lessons and is
    // read back as the chosen tid. Text that is not a single number becomes 0.
    QString keys = Cell->ActiveKeysCsv();
    if (!SelectValues(sql, WorkTable, QStringLiteral("tid"), this, QVariant(), keys, QString(), QString(), false, false, 0,
                      QString(), QString(), QString(), false, false))
        return nullptr;
    return static_cast<TLessonDataScheduling *>(Cell->FindLesson(xp::strToIntDef(keys.trimmed(), 0)));
}

void TxpqdmSchedulingForm::N1Click()
{
    AddLesson();
}

void TxpqdmSchedulingForm::N2Click()
{
    EditLesson();
}

void TxpqdmSchedulingForm::GridDblClick()
{
    EditLesson();
}

// Adds through EditLessonInCell, which takes a null lesson as a new one. A lesson of the whole
// group over the whole pair blocks the addition: in a cell of group 40, a first lesson with
// SubgroupId 40 and Part 0 is refused, while Part 1 lets the form open.
void TxpqdmSchedulingForm::AddLesson()
{
    TxpCellInfoSheduling *cell = GetCellInfo();
    if (EditLocked || !cell)
        return;
    if (cell->ActiveLessonCount() > 0 && cell->LessonCount() > 0) {
        const TLessonData *first = cell->GetLesson(0);
        if (first->SubgroupId == cell->GroupId && first->Part == 0) {
            ShowInformation(QStringLiteral("Нельзя добавлять более одного занятия для группы"));
            return;
        }
    }
    // A placeholder already has a row, so it is passed on as an existing lesson and goes through
    // the row version path instead of leaving an empty lesson beside the new one.
    TLessonDataScheduling *lesson = nullptr;
    if (cell->LessonCount() > 0 && cell->GetLesson(0)->IsPlaceholder)
        lesson = cell->Lesson(0);
    EditLessonInCell(cell, lesson);
}

void TxpqdmSchedulingForm::EditLesson()
{
    TxpCellInfoSheduling *cell = GetCellInfo();
    if (EditLocked || !cell)
        return;
    if (TLessonDataScheduling *lesson = ChooseLesson(cell))
        EditLessonInCell(cell, lesson);
}

void TxpqdmSchedulingForm::RefreshCell(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    if (Node && Column)
        Node->UpdateCell(Column);
}

// An existing lesson is edited on a copy of its row: NewRowVersion gives the copy's tid, the form
// works on it, and the old row stays available for undo. Without a save the copy is deleted and
// the old row made active again; after a save the cell's objects are matched to the new tid and an
// undo step is recorded.
void TxpqdmSchedulingForm::EditLessonInCell(TxpCellInfoSheduling *Cell, TLessonDataScheduling *Lesson)
{
    if (!Cell || !lessonEditFormFactory())
        return;
    // Node, column and row are taken before the form runs, so that the refresh after it reaches
    // the edited cell even if the focus has moved. Each of them may be null and is tested before
    // use.
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpShNodeInfo *row = NodeInfo(node);
    std::unique_ptr<TScheduleLessonEditForm> edit = lessonEditFormFactory()(this);
    const bool isNew = Lesson == nullptr;
    setEnabled(false);
    // A window the editor owns is disabled with it; the edit form is the one
    // window that stays usable meanwhile.
    if (QWidget *window = edit->Window())
        window->setEnabled(true);
    // Last on every path: the editor back, the edit form freed, the cursor reset.
    const auto restore = qScopeGuard([this, &edit] {
        setEnabled(true);
        setFocus();
        edit.reset();
        xp::SetScreenCursor(QCursor(Qt::ArrowCursor));
    });
    edit->ShowPeriods(Cell, Lesson);
    // One real lesson longer than 2 hours is enough to set the parameter; a placeholder does not
    // count, whatever its hours.
    for (const auto &l : Cell->Lessons)
        if (!l->IsPlaceholder && l->Hours > 2) {
            edit->SetParam(QStringLiteral("has_full_pair"), 1);
            break;
        }
    // Both keys stay 0 for a new lesson, and the undo step recorded at the end then carries 0 as
    // its old tid.
    qint32 oldTid = 0, newTid = 0;
    if (!isNew) {
        oldTid = Lesson->Tid;
        newTid = NewRowVersion(oldTid);
    }
    // Until the form saved, the copy goes and the old row comes back. Not
    // from a destructor: a failing statement is reported like any other.
    const auto undoCopy = [&] {
        if (isNew)
            return;
        xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("DELETE FROM %s WHERE tid = %d"), {WorkTable, newTid}));
        xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("update %s set ActualState = 1 where tid = %d"), {WorkTable, oldTid}));
    };
    try {
        edit->TermId = TermId;
        edit->ID = newTid;
        // The course number is the tag of the band above the focused column, or 0 when there is no
        // column or no band.
        const qint32 kurs = column && column->Band() ? column->Band()->Tag() : 0;
        if (MainMode()) {
            edit->OldTid = oldTid;
            edit->WeekId = qint32(GetSelectedKey(cbWeek, 0));
            edit->KursId = qint32(kurs);
            edit->SchoolYearId = qint32(GetSelectedKey(cxcbxSchoolYears, 0));
            edit->FacultyId = column ? TagFacultyId(column->Tag()) : 0;
        }
        edit->ShowIfUnlocked();
        if (isNew) {
            edit->SetField(QStringLiteral("sh_var_id"), qint32(GetSelectedKey(cxcbxScheduleVariants, 0)));
            edit->SetField(QStringLiteral("groupyear"), qint32(kurs));
            edit->SetField(QStringLiteral("periodfullname"), row ? row->PeriodName : QString());
            edit->SetField(QStringLiteral("periodname"), row ? row->PeriodName : QString());
            edit->SetField(QStringLiteral("starttime"), row ? row->StartTime : 0);
            edit->SetField(QStringLiteral("stoptime"), row ? row->StopTime : 0);
            edit->SetField(QStringLiteral("part"), 0);
            edit->SetField(QStringLiteral("kursid"), qint32(kurs));
            if (MainMode())
                edit->SetLabels(column ? column->Caption()->Text() : QString(), row ? row->PeriodName : QString());
        }
        // Control comes back here when the window is gone; only then does Saved() tell a saved
        // form from a cancelled one.
        xp::runWhileShown(edit->Window());
    } catch (...) {
        // A failure while the form is prepared or shown must not leave two versions of the row, so
        // the copy is withdrawn before the exception goes on.
        undoCopy();
        throw;
    }
    if (!edit->Saved()) {
        undoCopy();
        return;
    }
    // The group's cid decides which object carries the result. With -1 the existing object is
    // moved to the new tid and the old row is switched off here; otherwise the key is read back
    // from the form, since the row it wrote need not be the copy made above.
    QVariant groupCid;
    xpDataModule()->GetValueFromSQL(groupCid, xp::format(QStringLiteral("SELECT cid FROM groupname WHERE gid = %d"), {Cell->GroupId}));
    const qint32 c = xp::varIsEmptyOrNull(groupCid) ? 0 : groupCid.toInt();
    TLessonData *lesson = Lesson;
    if (!isNew && newTid != 0 && c == -1) {
        lesson->Tid = newTid;
        xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("update %s set ActualState = 0 where tid = %d"), {WorkTable, oldTid}));
    } else {
        // The row the edit form wrote; the object of the old version must not
        // show the lesson a second time.
        newTid = edit->ID;
        if (!isNew && oldTid != newTid)
            Cell->DeleteLessonByKey(oldTid);
        lesson = Cell->GetOrAddLesson(newTid);
    }
    // The object still holds the values from before the edit, so it is read again before the grid
    // redraws. Clearing the placeholder mark makes a filled placeholder count as a real lesson.
    lesson->Reload();
    lesson->IsPlaceholder = false;
    RecordUndoStep(newTid, oldTid, 0);
    RefreshCell(node, column);
    Grid->UpdateView();
    if (column)
        column->ApplyBestFit();
    if (node)
        node->OptimalHeight();
    if (!ReadOnly)
        OkButton->setEnabled(true);
}

// Moves the focus to the clicked cell first, because GetCellInfo, PopupMenuPopup and the menu's
// commands work on the focused cell and not on the mouse position. Handled set to true means that
// no menu appears.
void TxpqdmSchedulingForm::GridContextPopup(const QPoint &Pos, bool &Handled)
{
    if (TcxTreeListNode *node = Grid->GetNodeAt(Pos.x(), Pos.y()))
        Grid->SetFocusedNode(node);
    if (TcxTreeListColumn *column = Grid->GetColumnAt(Pos.x(), Pos.y()))
        Grid->SetFocusedColumn(column);
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    const bool fixed = column && (column == NameColumn || column == Name2Column) && Grid->GetFocusedNode();
    // Over the day and the period the menu offers the move of the day alone.
    Handled = !GetCellInfo() && !fixed;
}

void TxpqdmSchedulingForm::PopupMenuPopup(bool &Cancel)
{
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TcxTreeListNode *node = Grid->GetFocusedNode();
    if (!column || EditLocked) {
        Cancel = true;
        return;
    }
    const bool fixed = column == NameColumn || column == Name2Column;
    TxpCellInfoSheduling *cell = GetCellInfo();
    if (!cell && !fixed)
        return;
    // The cell commands need an editable grid and a lesson column; over the two name columns they
    // are hidden as well as disabled.
    const bool g = !ReadOnly && !fixed;
    for (QAction *a : {N1, N2, miClearGroup, miClearDay, miClearWeek}) {
        a->setEnabled(g);
        a->setVisible(g);
    }
    N3->setEnabled(g && node && !node->GetDisplayText(column).isEmpty());
    N3->setVisible(g);
    const bool active = cell && cell->ActiveLessonCount() > 0;
    // Copy needs an active lesson in the cell, paste needs a filled buffer and a cell without
    // active lessons, so a paste never lands on top of an active lesson.
    CopyCellMenuItem->setEnabled(g && active);
    PasteCellMenuItem->setEnabled(g && CopyBuffer && cell && !active);
    const bool d = !ReadOnly && fixed && node;
    miMoveDay->menuAction()->setEnabled(d);
    miMoveDay->menuAction()->setVisible(d);
    if (d) {
        // A day cannot be moved onto itself: on a row with Day 3 the entry whose data is 3 is
        // disabled. The remaining top-level entries are then hidden, which leaves the move alone.
        const TxpShNodeInfo *row = NodeInfo(node);
        for (QAction *a : miMoveDay->actions())
            a->setEnabled(!row || a->data().toInt() != row->Day);
        for (QAction *a : PopupMenu->actions())
            if (a != miMoveDay->menuAction())
                a->setVisible(false);
    }
    if (cell)
        for (const auto &l : cell->Lessons)
            if (l->Part != 0) {
                btnAddHours->setEnabled(false);
                btnDelHours->setEnabled(false);
                break;
            }
}

// The order matters: GridContextPopup sets the focus, and PopupMenuPopup then sets up the entries
// for that focused cell. Either of them can stop the menu.
void TxpqdmSchedulingForm::showGridMenu(const QPoint &Pos)
{
    bool handled = false;
    GridContextPopup(Pos, handled);
    if (handled)
        return;
    bool cancel = false;
    PopupMenuPopup(cancel);
    if (cancel)
        return;
    PopupMenu->popup(Grid->viewport()->mapToGlobal(Pos));
}

void TxpqdmSchedulingForm::AddThemeClick()
{
    TxpCellInfoSheduling *cell = GetCellInfo();
    if (ReadOnly || !cell)
        return;
    TLessonDataScheduling *lesson = ChooseLesson(cell);
    // A lesson without a discipline has no topics.
    if (!lesson || lesson->CourseId <= 0)
        return;
    SetLessonTopic(lesson->Tid);
    Grid->UpdateView();
}

// CurrentTopicId and ChosenTopicId carry the data between this method and the two picker
// callbacks, so both are set before the picker opens. Starting ChosenTopicId at 0 makes a picker
// closed without a choice end in no change.
void TxpqdmSchedulingForm::SetLessonTopic(qint32 Tid)
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoSheduling *cell = GetCellInfo();
    auto *lesson = cell ? static_cast<TLessonDataScheduling *>(cell->FindLesson(Tid)) : nullptr;
    if (!lesson || !topicPickerFactory())
        return;
    // The curriculum is found through the group's study year and its military profession. Without
    // a focused column the group is 0; when no curriculum is found the picker gets 0.
    const qint32 group = column ? TagGroupId(column->Tag()) : 0;
    QVariant curriculum;
    xpDataModule()->GetValueFromSQL(
        curriculum, xp::format(QStringLiteral("SELECT l.idcurriculum FROM studyyears2curriculum l "
                                              "JOIN curriculum c ON c.idcurriculum = l.idcurriculum "
                                              "JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id "
                                              "JOIN groupname g ON l.syid = g.syid AND q.mpid = g.f_militaryprofession "
                                              "WHERE g.gid = %d LIMIT 1"),
                               {group}));
    CurrentTopicId = lesson->TopicId;
    ChosenTopicId = 0;
    std::unique_ptr<TScheduleTopicPicker> picker = topicPickerFactory()();
    TScheduleTopicPicker *p = picker.get();
    p->SetupAsSelector(xp::varIsEmptyOrNull(curriculum) ? 0 : curriculum.toInt(), lesson->CourseId,
                       [this, p] { TopicPickerChoose(*p); }, [this, p] { TopicPickerFocusChanged(*p); });
    setEnabled(false);
    {
        // The inner scope ends before the choice is examined, so the editor is enabled and the
        // picker freed on every path, including an exception from ShowModal. The callbacks hold a
        // plain pointer to the picker and must not outlive it.
        const auto restore = qScopeGuard([this, &picker] {
            setEnabled(true);
            setFocus();
            picker.reset();
        });
        p->ShowModal();
    }
    if (ChosenTopicId < 1)
        return;
    // In place: no row version and no undo step.
    xpDataModule()->ExecuteSQL(
        xp::format(QStringLiteral("UPDATE %s SET f_organizations = %d WHERE tid = %d;"), {WorkTable, ChosenTopicId, Tid}));
    lesson->TopicId = ChosenTopicId;
    lesson->Reload();
    RefreshCell(node, column);
    if (!ReadOnly)
        OkButton->setEnabled(true);
}

// Decides whether the select button is usable, and TopicPickerChoose relies on that state. With
// current topic 12, topic 12 and the items below it are accepted, and a single selected item
// outside that branch disables the button.
void TxpqdmSchedulingForm::TopicPickerFocusChanged(TScheduleTopicPicker &Picker)
{
    QTreeWidget *tree = Picker.Tree();
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    Picker.UpdateEditControls(selected.size() == 1);
    QWidget *button = Picker.SelectButton();
    if (!tree->currentItem()) {
        button->setEnabled(false);
        return;
    }
    // A lesson with a topic may get that topic again or one inside it.
    bool enabled = true;
    for (QTreeWidgetItem *item : selected)
        if (Picker.ItemId(item) < 1 || (CurrentTopicId > 0 && !Picker.NodeChainHasId(item, CurrentTopicId)))
            enabled = false;
    button->setEnabled(enabled);
}

// Reduces the selection to one topic or to none. If a section, its topic and a subtopic are all
// selected, clearing the ancestors leaves the subtopic; if two separate branches remain,
// ChosenTopicId stays 0 and the picker still closes.
void TxpqdmSchedulingForm::TopicPickerChoose(TScheduleTopicPicker &Picker)
{
    ChosenTopicId = 0;
    if (!Picker.SelectButton()->isEnabled())
        return;
    QTreeWidget *tree = Picker.Tree();
    // Only the innermost selected items stay selected.
    for (QTreeWidgetItem *item : tree->selectedItems())
        for (QTreeWidgetItem *a = item->parent(); a; a = a->parent())
            a->setSelected(false);
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    if (selected.size() == 1)
        ChosenTopicId = Picker.ItemId(selected.first());
    Picker.Close();
}
