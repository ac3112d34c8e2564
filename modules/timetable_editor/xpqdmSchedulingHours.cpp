// The weekly editor's lesson hours: "+2" lengthens a whole-pair lesson over
// the next free period of its day, "-2" gives the last period of its span
// back; and the handlers of the cell commands of the grid's context menu.

#include "xpqdmSchedulingFormUnit.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "Format.h"
#include "cxTreeList.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include "timetable_setup/xpqdmSchedulingEditFormUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

// Every handler is wired through the local helper, so each click or shortcut runs inside Guard
// under its handler's label. The actions of miMoveDay must exist before this call, because the
// loop connects those it finds now and one added later would do nothing.
void TxpqdmSchedulingForm::connectCellCommands()
{
    const auto on = [this](const char *label, std::function<void()> f) {
        // The label is kept as a bare pointer, which holds because the callers pass string
        // literals; a temporary buffer here would dangle by the time the signal fires.
        return [this, label, f = std::move(f)] { Guard(QString::fromLatin1(label), f); };
    };
    connect(btnAddHours, &QPushButton::clicked, this, on("btnAddHoursClick", [this] { btnAddHoursClick(); }));
    connect(btnDelHours, &QPushButton::clicked, this, on("btnDelHoursClick", [this] { btnDelHoursClick(); }));
    connect(Add2Hours, &QAction::triggered, this, on("btnAddHoursClick", [this] { btnAddHoursClick(); }));
    connect(Del2Hours, &QAction::triggered, this, on("btnDelHoursClick", [this] { btnDelHoursClick(); }));
    connect(N3, &QAction::triggered, this, on("N3Click", [this] { N3Click(); }));
    connect(miClearWeek, &QAction::triggered, this, on("miClearWeekClick", [this] { miClearWeekClick(); }));
    connect(miClearDay, &QAction::triggered, this, on("miClearDayClick", [this] { miClearDayClick(); }));
    connect(miClearGroup, &QAction::triggered, this, on("miClearGroupClick", [this] { miClearGroupClick(); }));
    for (QAction *a : miMoveDay->actions())
        connect(a, &QAction::triggered, this, on("miMoveDayClick", [this, a] { miMoveDayClick(a); }));
    connect(ntCombineCell, &QAction::triggered, this, on("ntCombineCellClick", [this] { ntCombineCellClick(); }));
    connect(mntCombineAll, &QAction::triggered, this, on("CombineAllClick", [this] { CombineAllClick(); }));
    connect(mntSplitCell, &QAction::triggered, this, on("mntSplitCellClick", [this] { mntSplitCellClick(); }));
    connect(mntSplitAll, &QAction::triggered, this, on("SplitAllCombinedClick", [this] { SplitAllCombinedClick(); }));
    connect(mntSplitGroups, &QAction::triggered, this, on("mntSplitGroupsClick", [this] { mntSplitGroupsClick(); }));
    // Their keys work in the grid, not only while the menu is open.
    for (QAction *a : {N3, Add2Hours, Del2Hours}) {
        // With Qt's default window-wide context these keys would also fire while another control
        // of the window has the focus. The narrower context needs the action to belong to the
        // grid, hence addAction.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        Grid->addAction(a);
    }
}

namespace {

// The single active lesson of a cell; nullptr when it has none or several.
TLessonDataScheduling *hoursOnlyLesson(TxpCellInfoSheduling *Cell)
{
    // Placeholders are not counted as active, so a cell with one real lesson beside placeholders
    // still qualifies, and the loop then has to step over the placeholders to find it.
    if (!Cell || Cell->ActiveLessonCount() != 1)
        return nullptr;
    for (int i = 0; i < Cell->LessonCount(); ++i)
        if (!Cell->GetLesson(i)->IsPlaceholder)
            return Cell->Lesson(i);
    return nullptr;
}

} // namespace

// Checks that the next period of the day can be taken, then leaves the change itself to
// ExtendLesson. The cell must hold exactly one lesson, placeholders included, and that lesson must
// have Part 0.
void TxpqdmSchedulingForm::btnAddHoursClick()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    if (EditLocked || !node || !column)
        return;
    TxpCellInfoSheduling *cell = GetCellInfo(node, column);
    TLessonDataScheduling *lesson = hoursOnlyLesson(cell);
    // Only whole-pair lessons grow.
    if (!lesson || cell->LessonCount() != 1 || lesson->Part != 0)
        return;
    // The span is counted from its first row, wherever the focus is in it.
    while (node->GetPrevSibling() && GetCellInfo(node->GetPrevSibling(), column) == cell)
        node = node->GetPrevSibling();
    // Two hours make one row, so this is the row just below the span: a 4-hour lesson starting in
    // row 2 fills rows 2 and 3, and s is 2 + 4 / 2 = 4.
    const int s = node->Index() + cell->Hours / 2;
    if (s >= RowCount())
        return;
    TxpShNodeInfo *n = NodeInfo(node);
    TxpShNodeInfo *next = NodeInfo(nodeOfRow(s));
    // The next row of another day is no period this lesson can grow into:
    // asking about it would name the wrong time.
    if (!n || !next || next->Period == n->Period || next->Day != n->Day)
        return;
    // The teachers and rooms are tested for the added period only; a false answer leaves the
    // lesson as it was.
    if (!CheckBusyByDate(xp::dateToDays(n->Date), TagGroupId(column->Tag()), next->Period, cell->TeacherIdsCsv(),
                         cell->RoomIdsCsv()))
        return;
    // The node is by now the first row of the span, which ExtendLesson relies on for the row name
    // it stores and for the day it compares.
    ExtendLesson(node, column);
    Grid->SetFocusedColumn(column);
    Grid->SetFocusedNode(node);
    if (!ReadOnly)
        OkButton->setEnabled(true);
}

// Takes the row below the span into the cell, then stores the longer lesson as a new row version.
// It repeats the checks on the day and on active lessons itself, so a call that skips the button
// handler cannot run over another lesson or into the next day.
void TxpqdmSchedulingForm::ExtendLesson(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    TxpCellInfoSheduling *cell = GetCellInfo(Node, Column);
    TLessonDataScheduling *lesson = hoursOnlyLesson(cell);
    if (!lesson)
        return;
    const QString name = Node->GetDisplayText(Name2Column);
    const int col = columnIndexOf(Column);
    const int r = SpanLastRow(*this, Node->Index(), col) + 1;
    if (r >= RowCount() || RowDay(r) != RowDay(Node->Index()))
        return;
    auto *other = static_cast<TxpCellInfoSheduling *>(CellAt(r, col));
    if (other && other->ActiveLessonCount() > 0)
        return;
    // A cell without active lessons is merged, not just dropped, so what it held can be handed
    // back when the span shrinks. It must be absorbed before it is freed, and must not be touched
    // afterwards.
    if (other) {
        cell->Hours += other->Hours;
        cell->AbsorbCell(*other);
        FreeCell(other);
    } else {
        cell->Hours += 2;
    }
    // From here both rows point to the same cell object; that shared pointer is how the other
    // methods recognise a span.
    ShowCell(r, col, cell);
    cell->PushExtraPeriod(RowPeriod(r));

    // The change goes to a new version of the row and the old key is kept for undo. The lesson
    // must take the new key at once, or the next edit would start from the outdated version.
    const qint32 old = lesson->Tid;
    const qint32 fresh = NewRowVersion(old);
    lesson->Tid = fresh;
    lesson->Hours = cell->Hours;
    RecordUndoStep(fresh, old, 0);
    xpDataModule()->ExecuteSQL(
        xp::format(QStringLiteral("update %s set hours=%d, extra_periods = STRING_TO_ARRAY(%s, ',')::int[], periodfullname=%s "
                                  "where tid=%d"),
                   {WorkTable, cell->Hours, SqlStringLiteral(IntArrayToCsv(QList<int>(cell->ExtraPeriods.begin(), cell->ExtraPeriods.end()))),
                    SqlStringLiteral(name), fresh}));
}

// Any lesson in the cell with a Part other than 0 blocks the command, even if another lesson there
// is a whole pair.
void TxpqdmSchedulingForm::btnDelHoursClick()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoSheduling *cell = GetCellInfo(node, column);
    if (EditLocked || !cell)
        return;
    for (const auto &l : cell->Lessons)
        if (l->Part != 0)
            return;
    ShortenLesson(node, column);
    Grid->SetFocusedColumn(column);
    Grid->SetFocusedNode(node);
    if (!ReadOnly)
        OkButton->setEnabled(true);
}

// Reverses one step of ExtendLesson: two hours and one extra period go, and a new row version is
// written. A lesson of 2 hours is left alone, since it has no extra period to give back.
void TxpqdmSchedulingForm::ShortenLesson(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    TxpCellInfoSheduling *cell = GetCellInfo(Node, Column);
    TLessonDataScheduling *lesson = hoursOnlyLesson(cell);
    if (!lesson || cell->Hours <= 2)
        return;
    const int col = columnIndexOf(Column);
    const int last = SpanLastRow(*this, Node->Index(), col);
    cell->Hours -= 2;
    cell->PopExtraPeriod();
    if (last != Node->Index()) {
        // The freed row still points to the shared cell, so it needs a cell of its own, with the
        // period and day of that row, before the lesson held for that period can return to it.
        TxpCellInfoSheduling *fresh = NewGridCell(Column);
        fresh->Period = RowPeriod(last);
        fresh->DayOfWeek = RowDay(last);
        cell->ReleaseHeldLesson(*fresh, RowPeriod(last));
        ShowCell(last, col, fresh);
    }
    Node->UpdateCell(Column);

    const qint32 old = lesson->Tid;
    const qint32 fresh = NewRowVersion(old);
    lesson->Tid = fresh;
    lesson->Hours = cell->Hours;
    RecordUndoStep(fresh, old, 0);
    xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("update %s set hours=%d, extra_periods = %s where tid=%d"),
                                          {WorkTable, cell->Hours,
                                           IntArrayToSqlArrayOrNull(QList<int>(cell->ExtraPeriods.begin(), cell->ExtraPeriods.end())),
                                           fresh}));
}

// Undoes a whole span at once, starting from whichever of its rows is passed. Only the grid's
// cells change here: no row version, undo step or SQL is produced.
void TxpqdmSchedulingForm::FreeSpanRows(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    TxpCellInfoSheduling *cell = GetCellInfo(Node, Column);
    if (!cell)
        return;
    TcxTreeListNode *first = Node;
    // Rows of one span share the same cell pointer, so the walk upwards stops at the first row
    // with a different cell.
    while (first->GetPrevSibling() && GetCellInfo(first->GetPrevSibling(), Column) == cell)
        first = first->GetPrevSibling();
    const int col = columnIndexOf(Column);
    const int last = SpanLastRow(*this, first->Index(), col);
    // Each row gets back the slot it held before it was absorbed.
    for (int r = last; r > first->Index(); --r) {
        TxpCellInfoSheduling *fresh = NewGridCell(Column);
        fresh->Period = RowPeriod(r);
        fresh->DayOfWeek = RowDay(r);
        cell->PopExtraPeriod();
        cell->ReleaseHeldLesson(*fresh, RowPeriod(r));
        ShowCell(r, col, fresh);
    }
    // A single-row cell keeps its hours; a span is cut to the 2 hours of its first row. With rows
    // 3 to 5 the loop frees 5, then 4, and row 3 stays with the lesson.
    if (last > first->Index())
        cell->Hours = 2;
}
