// The group term editor's commands over several rows: lengthening and
// shortening a lesson, and clearing a day, a week or the whole term.

#include "xpSchedulingGroupFormUnit.h"
#include "ModuleSql.h"
#include "xpqdmSchedulingFormUnit.h"

#include "timetable_setup/schedulebindformunit.h"
#include "timetable_setup/xpScheduleReplaceFormUnit.h"

#include "BufDataset.h"
#include "Field.h"
#include "Format.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "cxTreeList.h"
#include "qdmDataSet.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpLookFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "WindowRun.h"
#include "xpScheduleIds.h"

#include <QAction>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>

#include <set>

namespace {

// "0" followed by the integers of the list.
QString clearIdList(const QString &csv)
{
    // The leading "0" keeps the text valid inside an SQL IN (...) when the list is empty: "" gives
    // "0" and "5,7" gives "0,5,7". Callers also compare the result with "0" to see that there were
    // no ids at all. Rebuilding each item from an int means that only numbers reach the SQL text.
    QString out = QStringLiteral("0");
    for (const int id : xp::CsvInts(csv))
        out += QLatin1Char(',') + QString::number(id);
    return out;
}

QString shortDate(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// The actions are used here as signal senders, so they must exist already; buildUi calls this
// after buildMenu. It has to run once per form, as a second run would connect each command twice.
void TxpSchedulingGroupForm::connectRangeCommands()
{
    // The returned lambda outlives this call, so it owns a copy of the command and keeps the label
    // as a bare pointer. That is enough for string literals; a label built at run time would
    // dangle.
    const auto on = [this](const char *label, std::function<void()> f) {
        return [this, label, f = std::move(f)] { Guard(QString::fromLatin1(label), f); };
    };
    connect(PeriodAdd, &QAction::triggered, this, on("PeriodAddClick", [this] { PeriodAddClick(); }));
    connect(PeriodRemove, &QAction::triggered, this, on("PeriodRemoveClick", [this] { PeriodRemoveClick(); }));
    connect(mntClearDay, &QAction::triggered, this, on("mntClearDayClick", [this] { mntClearDayClick(); }));
    connect(mntClearWek, &QAction::triggered, this, on("mntClearWekClick", [this] { mntClearWekClick(); }));
    connect(mntClearGroup, &QAction::triggered, this, on("mntClearGroupClick", [this] { mntClearGroupClick(); }));
}

// --- length

void TxpSchedulingGroupForm::PeriodAddClick()
{
    // Lengthens the focused lesson by the one row that follows its span. All refusals and
    // questions come before the first change, so leaving early keeps the cells, the grid and
    // SchedulingT as they were. After that the memory, the table and the grid are changed in turn
    // and have to stay in step.
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    if (EditLocked || !node || !IsWeekColumn(column))
        return;
    // The cell's hours are copied to its single lesson further down, so a cell with several
    // lessons is refused. A lesson with Part 1 or 2 and a placeholder are refused as well.
    TxpCellInfoGroup *c = GetCellInfo(node, column);
    if (!c || c->VariantId <= 0 || c->LessonCount() != 1 || c->Lesson(0)->Part != 0 || c->Lesson(0)->IsPlaceholder)
        return;
    TLessonDataGroup *l = c->Lesson(0);
    TScheduleNodeData *rec = NodeData(node);
    // Rows of a merged lesson hold the same cell pointer, so the first sibling with another cell
    // is the row after the span. With a lesson on rows 3 and 4 and the focus on row 3, this stops
    // at row 5.
    TcxTreeListNode *next = node->GetNextSibling();
    while (next && GetCellInfo(next, column) == c)
        next = next->GetNextSibling();
    // NodeData accepts a null node, so reading it before testing next is fine. Rows of all days
    // are siblings in one flat list, which is why the day has to be compared: a lesson in the last
    // period must not run on into the next morning.
    TScheduleNodeData *nextRec = NodeData(next);
    if (!next || !rec || !nextRec || nextRec->Day != rec->Day)
        return;
    // The row to take must hold a cell; a place with plain mark text or nothing gives nullptr.
    // Placeholders in that cell do not stand in the way, an active lesson does.
    TxpCellInfoGroup *d = GetCellInfo(next, column);
    if (!d || d->ActiveLessonCount() > 0)
        return;
    // A merged non-study day is not one period to take.
    if (TcxTreeListNode *after = next->GetNextSibling(); after && GetCellInfo(after, column) == d)
        return;
    // The clash test looks only at the period being added, not at those the lesson already has. A
    // lesson without rooms gives "0" and skips the query. The last argument chooses between rooms
    // (true) and teachers (false).
    const QString rooms = clearIdList(l->RoomIdsCsv);
    if (rooms != QLatin1String("0") && !clashingIds(*c, nextRec->Period, rooms, true).isEmpty()
        && !ConfirmYesNo(QStringLiteral("На выбранное время найдены совпадения в расписании по аудитории. Продолжить?")))
        return;
    const QString teachers = clearIdList(l->TeacherIdsCsv);
    if (teachers != QLatin1String("0") && !clashingIds(*c, nextRec->Period, teachers, false).isEmpty()
        && !ConfirmYesNo(QStringLiteral("На выбранное время найдены совпадения в расписании по преподавателю. Продолжить?")))
        return;
    // The lesson grows by the hours of the cell it takes. An ordinary empty cell has 2, so a
    // lesson of 2 hours becomes one of 4, and the same 2 is added to the rows in the UPDATE.
    const qint32 absorbed = d->Hours;
    c->AbsorbCell(*d);
    c->Hours += absorbed;
    l->Hours = c->Hours;
    // The period is added before the UPDATE because extra_periods is written out from this list as
    // a whole, not appended to in SQL.
    c->PushExtraPeriod(nextRec->Period);
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("UPDATE schedulingt SET hours = hours + %1:d, extra_periods=%2:s, IsEdited = 1 WHERE tid in (%0:s)"),
        {clearIdList(c->KeysCsv()), absorbed,
         IntArrayToSqlArrayOrNull(QList<int>(c->ExtraPeriods.begin(), c->ExtraPeriods.end()))}));
    // The grid keeps bare pointers, so the row must point to the lengthened cell before the old
    // one is freed. The other way round the row would be left with a pointer to a destroyed
    // object.
    storeCell(next, column, c);
    freeCell(d);
    updatePlace(node, column);
    OkButton->setEnabled(true);
}

// Gives the last row of the focused lesson's span back as an empty cell of its own. It undoes one
// step of PeriodAddClick, so a lesson over three rows needs two calls to get down to one.
void TxpSchedulingGroupForm::PeriodRemoveClick()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    if (EditLocked || !node || !IsWeekColumn(column))
        return;
    TxpCellInfoGroup *c = GetCellInfo(node, column);
    if (!c || c->LessonCount() != 1 || c->VariantId <= 0)
        return;
    // The focus may be on any row of the span, so both ends are looked for by walking outwards
    // while the neighbours hold the same cell pointer.
    TcxTreeListNode *first = node;
    while (TcxTreeListNode *prev = first->GetPrevSibling()) {
        if (GetCellInfo(prev, column) != c)
            break;
        first = prev;
    }
    TcxTreeListNode *last = node;
    while (TcxTreeListNode *next = last->GetNextSibling()) {
        if (GetCellInfo(next, column) != c)
            break;
        last = next;
    }
    // A lesson on a single row, or one without a recorded extra period, has nothing to give back.
    TScheduleNodeData *lastRec = NodeData(last);
    if (first == last || !lastRec || c->ExtraPeriods.empty())
        return;
    // A row stands for 2 hours: a lesson of 6 hours over three rows keeps 4 hours and two rows,
    // and the new cell gets the other 2.
    c->PopExtraPeriod();
    c->Hours -= 2;
    // Cells owns the new object and the grid only refers to it. The date can be copied from the
    // old cell because a span stays within one day.
    Cells.push_back(std::make_unique<TxpCellInfoGroup>(this, c->Date, column->ItemIndex()));
    TxpCellInfoGroup *e = Cells.back().get();
    e->Hours = 2;
    // The slot's variant has to be carried over: with VariantId at 0 the freed place would be
    // drawn as unavailable and the edit commands would refuse it.
    e->GroupId = c->GroupId;
    e->VariantId = c->VariantId;
    e->WeekId = c->WeekId;
    e->DayOfWeek = c->DayOfWeek;
    e->Period = lastRec->Period;
    c->ReleaseHeldLesson(*e, lastRec->Period);
    c->Lesson(0)->Hours = c->Hours;
    // The last row is pointed to the new cell before the places are updated. If the focus was on
    // that row, node and last are the same row and both calls find the new cell.
    storeCell(last, column, e);
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE schedulingt SET hours = hours - 2, IsEdited = 1 WHERE tid in (%0:s)"),
                                         {clearIdList(c->KeysCsv())}));
    updatePlace(node, column);
    updatePlace(last, column);
    OkButton->setEnabled(true);
}

// --- clearing

void TxpSchedulingGroupForm::mntClearDayClick()
{
    // Clears all periods of the focused day in the focused week, whichever of its rows has the
    // focus. GetCellInfo gives nullptr for a null node or column, so the test of the cell covers a
    // missing column too.
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoGroup *cell = GetCellInfo(node, column);
    TScheduleNodeData *rec = NodeData(node);
    if (EditLocked || !node || !cell || !rec)
        return;
    if (!ConfirmYesNo(xp::format(QStringLiteral("Очистить расписание на %s ?"), {shortDate(cell->Date)})))
        return;
    // The first and last rows of the day are enough to describe it, because buildRows adds the
    // rows day by day without gaps.
    TcxTreeListNode *first = nullptr;
    TcxTreeListNode *last = nullptr;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (TScheduleNodeData *r = NodeData(n); r && r->Day == rec->Day) {
            if (!first)
                first = n;
            last = n;
        }
    ClearRange(column->ItemIndex(), column->ItemIndex(), first, last);
}

// The dates of the question are read from the cells of the first and last rows, the first and last
// day of the week. If either place holds no cell, the command ends without a message.
void TxpSchedulingGroupForm::mntClearWekClick()
{
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    if (EditLocked || !IsWeekColumn(column))
        return;
    TcxTreeListNode *first = Grid->GetFirstNode();
    TcxTreeListNode *last = Grid->GetLastNode();
    TxpCellInfoGroup *a = GetCellInfo(first, column);
    TxpCellInfoGroup *b = GetCellInfo(last, column);
    if (!a || !b)
        return;
    if (!ConfirmYesNo(xp::format(QStringLiteral("Очистить расписание на неделю с %s по %s ?"), {shortDate(a->Date), shortDate(b->Date)})))
        return;
    ClearRange(column->ItemIndex(), column->ItemIndex(), first, last);
}

// Columns 0 and 1 are the day and period names, so the weeks start at column 2. A count of 2 or
// less means that no term is loaded.
void TxpSchedulingGroupForm::mntClearGroupClick()
{
    if (EditLocked || Grid->GetColumnCount() <= 2)
        return;
    if (!ConfirmYesNo(QStringLiteral("Очистить расписание на весь период ?")))
        return;
    ClearRange(2, Grid->GetColumnCount() - 1, Grid->GetFirstNode(), Grid->GetLastNode());
}

// ListSQL comes without a closing semicolon, since ClearRange also wraps the same text as a
// subquery to count its rows; the semicolon is added here. The form belongs to this call and is
// freed on return, so the call has to last until the list is closed.
void TxpSchedulingGroupForm::showBindings(const QString &ListSQL, const QString &Table, const QString &KeyField,
                                          const QString &Lessons, const QString &Caption)
{
    auto list = std::make_unique<TScheduleBindForm>(this);
    list->SetTableName(Table);
    list->SetKeyField(KeyField);
    list->LessonIds = Lessons;
    list->setWindowTitle(Caption);
    list->SetSQL(ListSQL + QLatin1Char(';'));
    list->AutoRefresh = true;
    TxpqdmSchedulingForm::MakeBindingListReadOnly(list.get());
    list->ShowModal();
    xp::runWhileShown(list.get());
}

// Works in three stages: it collects the cells of the range, refuses if controlled lessons or
// bound data exist, and only then changes SchedulingT and brings the cells in line with it.
// Nothing is written before both checks have passed. Both column and row bounds are inclusive.
void TxpSchedulingGroupForm::ClearRange(int FromColumn, int ToColumn, TcxTreeListNode *FirstNode, TcxTreeListNode *LastNode)
{
    if (!FirstNode || !LastNode)
        return;
    auto busy = std::make_unique<TxpFindIndicatorForm>(this);
    busy->SetTitle(QStringLiteral("Очистка расписания"));
    busy->show();
    // The indicator is also taken away earlier, before questions are asked, so the guard must cope
    // with an empty pointer. It closes the indicator when an exception ends the clearing.
    const auto done = qScopeGuard([&busy] {
        if (busy) {
            busy->close();
            busy.reset();
        }
    });
    QString tids = QStringLiteral("0");
    QString keep = QStringLiteral("0");
    std::vector<TxpCellInfoGroup *> found;
    for (int i = FromColumn; i <= ToColumn && i < Grid->GetColumnCount(); ++i) {
        TcxTreeListColumn *column = Grid->Columns()[i];
        if (!IsWeekColumn(column))
            continue;
        busy->SetDetail(xp::format(QStringLiteral("%s, неделя с %s"),
                                   {column->Band() ? column->Band()->Caption()->Text() : QString(), column->Caption()->Text()}));
        // A merged lesson appears in consecutive rows with the same pointer. Comparing with the
        // row above takes it once: rows A, A, B yield A and B. The variable starts afresh in each
        // column.
        TxpCellInfoGroup *previous = nullptr;
        for (TcxTreeListNode *n = FirstNode; n; n = n->GetNextSibling()) {
            TxpCellInfoGroup *cell = GetCellInfo(n, column);
            if (cell && cell->LessonCount() > 0 && cell != previous) {
                // tids gathers every row of the cell, keep just its first one. That first row is
                // what remains as the empty slot of the cell after the clearing.
                tids += QLatin1Char(',') + cell->KeysCsv();
                keep += QLatin1Char(',') + QString::number(cell->FirstLessonKey());
                found.push_back(cell);
            }
            previous = cell;
            if (n == LastNode)
                break;
        }
    }
    // The text already starts with "0", so "0,5,7" turns into "0,0,5,7"; the repeated zero makes
    // no difference in an IN list.
    tids = clearIdList(tids);
    busy->SetDetail(QStringLiteral("Анализ ячеек"));
    QString sheids = QStringLiteral("0");
    {
        // Only rows with a positive sheid belong to stored lessons and can have grades or topics
        // bound to them. Lessons added in this session carry -1 and are left out of both checks.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT DISTINCT SheID FROM SchedulingT WHERE sheid>0 and tid IN (") + tids + QStringLiteral(");"));
        for (q->First(); !q->Eof(); q->Next())
            sheids += QLatin1Char(',') + q->FieldByName(QStringLiteral("sheid"))->AsString();
    }
    busy->SetDetail(QStringLiteral("Проверка"));
    const QString controlled = QStringLiteral(
                                   "SELECT c.f_stdyctrlgraph, t.date AS \"Дата занятия\", p.name AS \"Время\", "
                                   "crs.title AS \"Дисциплина\" FROM f_stdyctrlgraph c JOIN SchedulingT t ON t.sheid = c.sheid "
                                   "AND c.f_courses = t.sh_cid AND c.f_groupname = t.gid1 "
                                   "LEFT JOIN courses crs ON crs.cid = c.f_courses LEFT JOIN periods p ON p.lid = t.period_id "
                                   "WHERE t.sheid IN (")
                               + sheids + QStringLiteral(") ORDER BY t.date");
    // The query is counted here and handed unchanged to showBindings, so the number in the
    // question and the list come from the same conditions.
    const int control = xp::sqlInt(QStringLiteral("SELECT Count(*) AS F FROM (") + controlled + QStringLiteral(") t1;"));
    if (control > 0) {
        busy.reset();
        if (ConfirmYesNo(xp::format(
                QStringLiteral("Нельзя очистить расписание для группы, есть контролируемые занятия (%d). Вывести список?"), {control})))
            showBindings(controlled, QStringLiteral("f_stdyctrlgraph"), QStringLiteral("f_stdyctrlgraph"), QString(),
                         QStringLiteral("Контролируемые занятия"));
        return;
    }
    // Each branch yields a lesson once per kind, because UNION drops duplicates. A lesson with
    // three grades and one homework therefore counts as 2 for its schedule row, not as 4 and not
    // as 1.
    const QString bound =
        QStringLiteral("SELECT t1.SheID, t1.GroupName AS \"Группа\", t1.date AS \"Дата занятия\", "
                       "t1.PeriodFullName AS \"Занятие\", t1.Coursename AS \"Урок\", b.Type AS \"Где\" FROM SchedulingT t1 JOIN ("
                       "SELECT SheID, 'Оценки'::text AS Type FROM qdm_sh_grades WHERE SheID IN (%1) UNION "
                       "SELECT SheID, 'Темы' FROM qdm_schedule_modules WHERE SheID IN (%1) UNION "
                       "SELECT SheID, 'Задание на самост. работу' FROM qdm_homework WHERE SheID IN (%1)) b ON b.SheID = t1.SheID "
                       "ORDER BY Type, Coursename, GroupName")
            .arg(sheids);
    const int bindings = xp::sqlInt(QStringLiteral("SELECT Count(SheID) AS F FROM (") + bound + QStringLiteral(") t1;"));
    if (bindings > 0) {
        busy.reset();
        if (ConfirmYesNo(xp::format(
                QStringLiteral("Нельзя очистить расписание для группы, есть %d связок (оценки, темы, задания). Вывести список?"),
                {bindings})))
            showBindings(bound, QStringLiteral("SchedulingT"), QStringLiteral("SheID"), sheids, QStringLiteral("Занятия с привязками"));
        return;
    }
    busy->SetTitle(QStringLiteral("Производится очистка"));
    // A row's earlier deletion stays; emptied rows that carry a deletion stay
    // for the save, and the first row of each cell as its slot.
    dataModule().ExecuteSQL(QStringLiteral("UPDATE SchedulingT SET deleted = sheid WHERE sheid > 0 AND tid IN (") + tids
                              + QStringLiteral(");"));
    // The UPDATE above has to come first: it saves the sheid in "deleted" while the row still has
    // it, and the delete below looks for rows whose sheid is null.
    ClearRows(tids);
    // Take a cell with rows 11 and 12, where 11 is in keep. If row 12 was stored as lesson 90, it
    // now has deleted = 90 and stays for the save. If it was never stored, nothing needs it and it
    // goes. Row 11 stays in both cases.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("delete from SchedulingT where sheid is null and coalesce(deleted, 0) <= 0 "
                                                        "and tid in (%0:s) and tid not in (%1:s); "),
                                         {tids, clearIdList(keep)}));
    std::set<qint32> remaining;
    {
        // What is left is read back from the table, so the cells follow what the statements really
        // did instead of repeating their conditions here.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT tid FROM SchedulingT WHERE tid IN (") + tids + QStringLiteral(")"));
        for (q->First(); !q->Eof(); q->Next())
            remaining.insert(q->FieldByName(QStringLiteral("tid"))->AsInteger());
    }
    // The loop runs backwards because DeleteLesson shifts the lessons after the removed one.
    // Lessons whose row survived become placeholders, so the place can take a new lesson without a
    // new row.
    for (TxpCellInfoGroup *cell : found)
        for (int i = cell->LessonCount() - 1; i >= 0; --i) {
            TLessonData *l = cell->GetLesson(i);
            if (remaining.count(l->Tid)) {
                l->Sheid = 0;
                l->IsPlaceholder = true;
            } else {
                cell->DeleteLesson(i);
            }
        }
    OkButton->setEnabled(true);
    busy.reset();
    Grid->FullRefresh();
    Grid->viewport()->update();
}

// --- mass replacement

void TxpSchedulingGroupForm::connectReplaceCommands()
{
    const auto on = [this](const char *label, std::function<void()> f) {
        return [this, label, f = std::move(f)] { Guard(QString::fromLatin1(label), f); };
    };
    // The three items share one path and differ only in the mode number, which MassReplace passes
    // on to the replacement dialog.
    connect(MenuItem1, &QAction::triggered, this, on("MenuItem1Click", [this] { MassReplace(0); }));
    connect(MenuItem2, &QAction::triggered, this, on("MenuItem2Click", [this] { MassReplace(1); }));
    connect(MenuItem3, &QAction::triggered, this, on("MenuItem3Click", [this] { MassReplace(2); }));
}

// Uses one active lesson of the focused cell as the sample for the replacement dialog, runs the
// SQL the dialog has prepared and reloads the lessons it names. With several active lessons the
// user picks the sample first.
void TxpSchedulingGroupForm::MassReplace(int Mode)
{
    TxpCellInfoGroup *cell = FocusedCellInfo();
    if (EditLocked || !cell || cell->ActiveLessonCount() == 0)
        return;
    TLessonData *lesson = nullptr;
    // Placeholders may stand before the active lesson in the list, so the first one that is not a
    // placeholder is searched for instead of taking index 0.
    if (cell->ActiveLessonCount() < 2) {
        for (int i = 0; i < cell->LessonCount() && !lesson; ++i)
            if (!cell->GetLesson(i)->IsPlaceholder)
                lesson = cell->GetLesson(i);
    } else {
        QString sql = xp::format(QStringLiteral("SELECT t.tid, e.alias AS \"Вид занятия\", COALESCE(NULLIF(crs.alias, ''), crs.title) AS "
                                                "\"Дисциплина\", COALESCE(NULLIF(gh.name, ''), g.name) AS \"Группа\", "
                                                "t.roomname AS \"Кабинет\", t.teacher AS \"Преподаватель\" FROM SchedulingT t "
                                                "LEFT JOIN eventtools e ON e.typeid = t.pair_type_id "
                                                "LEFT JOIN courses crs ON crs.cid = t.sh_cid "
                                                "LEFT JOIN groupname g ON g.gid = t.gid1 "
                                                "LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %d "
                                                "WHERE t.tid IN (%s) ORDER BY t.part, g.name"),
                                 {qint32(GetSelectedKey(SchoolYear, 0)), clearIdList(cell->ActiveKeysCsv())});
        // The variable goes in with the active keys and is read back as the selected one. Text
        // that is not a single number converts to 0.
        QString keys = cell->ActiveKeysCsv();
        if (!SelectValues(sql, QStringLiteral("SchedulingT"), QStringLiteral("tid"), this, QVariant(), keys, QString(), QString(),
                          false, false, 0, QString(), QString(), QString(), false, false))
            return;
        lesson = cell->FindLesson(keys.trimmed().toInt());
    }
    if (!lesson)
        return;
    // If the view has no row for this group and term, both dates stay null and go to the dialog
    // like that.
    QDate termBegin, termEnd;
    {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select term_begin, term_end from vw_group_terms where gid = %d and trmid = %d"),
                       {qint32(GetSelectedKey(Group, 0)), qint32(GetSelectedKey(Term, 0))}));
        if (!q->Eof()) {
            termBegin = q->FieldByName(QStringLiteral("term_begin"))->AsDateTime().date();
            termEnd = q->FieldByName(QStringLiteral("term_end"))->AsDateTime().date();
        }
    }
    // Cancelled or applied, the grid counts as changed.
    const auto changed = qScopeGuard([this] { OkButton->setEnabled(true); });
    TxpScheduleReplaceForm dialog(this);
    if (!dialog.Execute(Mode, lesson->Tid, termBegin, termEnd))
        return;
    if (!dialog.UpdateSQL.trimmed().isEmpty())
        dataModule().ExecuteSQL(dialog.UpdateSQL);
    // The table must be updated first, because each lesson reloads itself from its row in
    // SchedulingT.
    ApplyReplacement(dialog.MarkedTids);
    ShowInformation(QStringLiteral("Данные обновлены"));
}

// The text is split leniently: "5, x,0,7" gives 5 and 7, since anything that is not a positive
// number is dropped.
void TxpSchedulingGroupForm::ApplyReplacement(const QString &ChangedTids)
{
    std::set<qint32> tids;
    for (const QString &part : ChangedTids.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int id = part.trimmed().toInt(); id > 0)
            tids.insert(id);
    auto busy = std::make_unique<TxpFindIndicatorForm>(this);
    busy->SetTitle(QStringLiteral("Выполняется замена"));
    busy->SetMax(int(tids.size()));
    busy->show();
    Grid->BeginUpdate();
    // EndUpdate must match the BeginUpdate above even if a reload throws, otherwise the grid would
    // stay frozen.
    const auto done = qScopeGuard([this, &busy] {
        Grid->EndUpdate();
        busy->close();
        busy.reset();
    });
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        for (int i = 0; i < Grid->GetColumnCount(); ++i) {
            TxpCellInfoGroup *cell = GetCellInfo(n, Grid->Columns()[i]);
            if (!cell)
                continue;
            for (int k = 0; k < cell->LessonCount(); ++k) {
                TLessonData *l = cell->GetLesson(k);
                if (!tids.count(l->Tid))
                    continue;
                busy->MoveBy(1);
                l->Reload();
            }
        }
}
