// The weekly editor's combining of equal consecutive lessons into one long
// lesson, the splitting of long lessons back into pairs, and the split of a
// group's lesson over its subgroups.

#include "xpqdmSchedulingFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxlogger.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include "timetable_setup/dlgGroupDistributionUnit.h"
#include "xpScheduleIds.h"

#include <QScopeGuard>
#include <QStringList>

#include <algorithm>

#include <memory>

namespace {

} // namespace

// Two cells match when they are the same object or when each has exactly one active lesson and the
// work table rows of those lessons agree. The comparison goes by Tid to the rows themselves, so
// edits must already be in WorkTable to count. CombineAllClick and ntCombineCellClick both use
// this test to decide how far a run reaches.
bool TxpqdmSchedulingForm::SameLessonCell(TxpCellInfoSheduling *A, TxpCellInfoSheduling *B)
{
    // A long lesson is one cell object shown on several rows, so it matches itself without a
    // query, however many lessons it holds. Two null cells do not pass here and are refused below,
    // which keeps empty rows from forming a run.
    if (A && A == B)
        return true;
    if (!A || !B || A->ActiveLessonCount() != 1 || B->ActiveLessonCount() != 1)
        return false;
    // Teacher and room arrays are tested for containment both ways, so order and repeats do not
    // matter: {3,5} equals {5,3}. Two null arrays match, but null against a filled array does not.
    // Most scalar columns treat null as 0; pair_type_id and st_state_id do not, so a null in
    // either makes the condition null, which the outer coalesce turns into false.
    const QVariant v = xp::sqlValue(xp::format(
        QStringLiteral("SELECT coalesce(coalesce(t1.sh_cid, 0) = coalesce(t2.sh_cid, 0) "
                       "AND ((t1.teachermid @> t2.teachermid AND t2.teachermid @> t1.teachermid) OR (t1.teachermid IS NULL AND t2.teachermid IS NULL)) "
                       "AND ((t1.roomid @> t2.roomid AND t2.roomid @> t1.roomid) OR (t1.roomid IS NULL AND t2.roomid IS NULL)) "
                       "AND t1.pair_type_id = t2.pair_type_id AND t1.st_state_id = t2.st_state_id "
                       "AND coalesce(t1.f_organizations, 0) = coalesce(t2.f_organizations, 0) "
                       "AND coalesce(t1.idcathedra, 0) = coalesce(t2.idcathedra, 0) "
                       "AND coalesce(t1.retake, 0) = coalesce(t2.retake, 0) "
                       "AND coalesce(t1.course_tema_detail_id, 0) = coalesce(t2.course_tema_detail_id, 0) "
                       "AND coalesce(t1.lesson_num, 0) = coalesce(t2.lesson_num, 0), false) "
                       "FROM %s t1, %s t2 WHERE t1.tid = %d AND t2.tid = %d"),
        {WorkTable, WorkTable, A->GetLesson(0)->Tid, B->GetLesson(0)->Tid}));
    // If either Tid has no row in WorkTable the join returns nothing, and the cells count as
    // different.
    return !xp::varIsEmptyOrNull(v) && v.toBool();
}

// Merges a run into its first cell, or refuses the whole run if anything is bound to the lessons
// that would disappear. Rows lists each grid row of the run, RunCells each distinct cell, so a
// long lesson on two rows followed by a single one gives three rows and two cells. Refused and
// Done are appended to, because one column can have several runs.
void TxpqdmSchedulingForm::CombineRun(int ColumnIndex, std::vector<TxpCellInfoSheduling *> &RunCells,
                                      std::vector<TcxTreeListNode *> &Rows, QString &Refused, QString &Done)
{
    // Both vectors are emptied on every way out, including the refusal and the early return.
    // CombineAllClick depends on this, as it starts collecting the next run in the same vectors
    // straight after the call.
    const auto empty = qScopeGuard([&] {
        RunCells.clear();
        Rows.clear();
    });
    // One cell over several rows is already combined, so at least two different cells are needed.
    if (RunCells.size() < 2 || Rows.size() < 2)
        return;
    // The list covers only the cells after the first, since the first lesson survives. With Tids
    // 11, 12 and 13 it becomes "0,12,13"; the leading 0 keeps the IN list valid and lets each Tid
    // be added with a comma.
    QString k = QStringLiteral("0");
    for (size_t i = 1; i < RunCells.size(); ++i)
        for (const auto &l : RunCells[i]->Lessons)
            k += QLatin1Char(',') + QString::number(l->Tid);

    // What is bound to the absorbed lessons, by occurrence.
    const TScheduleBindingTables t = BindingTables();
    const std::pair<QString, const char *> tables[] = {{t.Grades, "оценки"},
                                                        {t.Homework, "домашние задания"},
                                                        {t.HomeworkFact, "домашние задания(факт)"},
                                                        {t.Topics, "тематическое планирование"},
                                                        {t.ModuleFact, "отметка о проведении"}};
    QStringList parts;
    int order = 0;
    for (const auto &[table, label] : tables) {
        // Counted before the empty-name test, so a label keeps its number even when an earlier
        // table is skipped.
        ++order;
        if (table.isEmpty())
            continue;
        // The main timetable's lessons have their dates in the dated view;
        // additional education's through the weeks of its bindings.
        const QString occurrences =
            MainMode() ? xp::format(QStringLiteral("SELECT DISTINCT p.short_name || ' за ' || to_char(v.lesson_date, 'dd.mm.yyyy') AS txt, "
                                                   "p.starttime AS st, v.lesson_date AS d FROM %s w "
                                                   "JOIN vw_schedule v ON v.sheid = w.sheid JOIN periods p ON p.lid = v.period "
                                                   "JOIN %s b ON b.sheid = v.sheid AND b.week_id = v.week_id WHERE w.tid IN (%s)"),
                                    {WorkTable, table, k})
                       : xp::format(QStringLiteral("SELECT DISTINCT p.short_name || ' за ' || "
                                                   "to_char(date_trunc('week', wk.wstart_date)::date + w.day_of_week - 1, 'dd.mm.yyyy') AS txt, "
                                                   "p.starttime AS st, date_trunc('week', wk.wstart_date)::date + w.day_of_week - 1 AS d "
                                                   "FROM %s w JOIN periods p ON p.lid = w.period "
                                                   "JOIN %s b ON b.sheid = w.sheid AND w.sheid <> 0 "
                                                   "JOIN qdm_weeks wk ON wk.week_id = b.week_id WHERE w.tid IN (%s)"),
                                    {WorkTable, table, k});
        // Each part yields exactly one row, because string_agg without GROUP BY returns null when
        // there are no occurrences. The outer query then drops the rows with empty text.
        parts << xp::format(QStringLiteral("SELECT %d AS n, %s::text AS label, "
                                           "(SELECT string_agg(o.txt, ', ' ORDER BY o.st, o.d) FROM (%s) o) AS txt"),
                            {order, SqlStringLiteral(QString::fromUtf8(label)), occurrences});
    }
    QStringList found;
    if (!parts.isEmpty()) {
        // UNION ALL promises no order, so the sort on n restores the sequence of the tables array
        // in the message.
        std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
            QStringLiteral("SELECT label, txt FROM (") + parts.join(QStringLiteral(" UNION ALL "))
            + QStringLiteral(") r WHERE coalesce(txt, '') <> '' ORDER BY n"));
        for (q->First(); !q->Eof(); q->Next())
            found << q->FindField(QStringLiteral("label"))->AsString() + QStringLiteral(" - ")
                         + q->FindField(QStringLiteral("txt"))->AsString();
    }
    // The refusal comes before the first change to the grid or to WorkTable, so a refused run
    // stays exactly as it was.
    if (!found.isEmpty()) {
        if (!Refused.isEmpty())
            Refused += QStringLiteral("; ");
        Refused += found.join(QStringLiteral("\r\n"));
        return;
    }

    const TxpShNodeInfo *first = NodeInfo(Rows.front());
    QStringList periods;
    for (TcxTreeListNode *r : Rows)
        if (const TxpShNodeInfo *info = NodeInfo(r))
            periods << info->PeriodName;
    if (!Done.isEmpty())
        Done += QStringLiteral(", ");
    // Day counts from 1 while the weekday name is asked for from 0, hence the subtraction; -1
    // stands for a row without node info. Three rows add the weekday followed by their period
    // names, such as "(1,2,3)".
    Done += WeekdayNameCase(first ? first->Day - 1 : -1, 0, false) + QStringLiteral(" (")
            + periods.join(QLatin1Char(',')) + QLatin1Char(')');

    TxpCellInfoSheduling *kept = RunCells.front();
    // Handing the same cell object to the further rows is what makes the lesson long: the split
    // methods recognise a span by rows that share one pointer.
    for (size_t i = 1; i < Rows.size(); ++i)
        ShowCell(Rows[i]->Index(), ColumnIndex, kept);
    // The kept cell may already be a long lesson, so periods it has are not added again. The first
    // row is left out because it is where the kept cell begins.
    for (size_t i = 1; i < Rows.size(); ++i)
        if (const TxpShNodeInfo *info = NodeInfo(Rows[i]);
            info && std::find(kept->ExtraPeriods.begin(), kept->ExtraPeriods.end(), info->Period) == kept->ExtraPeriods.end())
            kept->PushExtraPeriod(info->Period);

    TLessonData *keptLesson = kept->GetLesson(0);
    QList<int> extra;
    for (size_t i = 1; i < RunCells.size(); ++i) {
        TxpCellInfoSheduling *absorbed = RunCells[i];
        TLessonData *lesson = absorbed->GetLesson(0);
        const qint32 old = lesson->Tid;
        // The absorbed lesson's own periods, from its row before the change.
        {
            // An absorbed lesson may itself be long, so its extra periods are taken along with its
            // main one: period 4 with extra period 5 adds 5 and then 4. The values are collected
            // for the single update after the loop.
            std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
                xp::format(QStringLiteral("SELECT array_to_string(extra_periods, ',') AS extra, period FROM %s WHERE tid = %d"),
                           {WorkTable, old}));
            if (!q->Eof()) {
                extra << xp::CsvInts(q->FindField(QStringLiteral("extra"))->AsString());
                extra << q->FindField(QStringLiteral("period"))->AsInteger();
            }
        }
        // The absorbed lesson gets one more version, which is blanked, and both rows are made
        // inactive. It therefore leaves the timetable without its earlier row being deleted, and
        // undo has a row to return to.
        const qint32 fresh = NewRowVersion(old);
        xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("update %s set ActualState = 0 where tid in (%d, %d); "
                                                             "update %s set sh_cid = 0, pair_type_id = 0, coursename = '', roomname = '' "
                                                             "where tid = %d"),
                                              {WorkTable, old, fresh, WorkTable, fresh}));
        // A removed lesson is recorded with 0 first, then the old row and its blanked version. A
        // replaced lesson is recorded as (new, old, 0) and an added one as (new, 0, 0); keep to
        // this order in new code.
        RecordUndoStep(0, old, fresh);
        // The hours are kept on both the cell and its lesson, so both totals must grow. This has
        // to precede FreeCell, after which neither absorbed nor lesson is used; the rows of the
        // run were given the kept cell earlier.
        kept->Hours += absorbed->Hours;
        keptLesson->Hours += lesson->Hours;
        FreeCell(absorbed);
    }
    // The kept lesson is versioned once, after the loop, when the total hours and the collected
    // periods are known.
    const qint32 old = keptLesson->Tid;
    const qint32 fresh = NewRowVersion(old);
    keptLesson->Tid = fresh;
    RecordUndoStep(fresh, old, 0);
    // New periods are appended to those the row already has, with null treated as an empty array.
    // A two-hour lesson in period 1 that absorbs two-hour lessons in periods 2 and 3 ends with
    // hours 6 and extra periods {2,3}.
    xpDataModule()->ExecuteSQL(xp::format(
        QStringLiteral("update %s set hours = %d, extra_periods = coalesce(extra_periods, '{}'::integer[]) || %s where tid = %d"),
        {WorkTable, kept->Hours, IntArrayToSqlArrayOrNull(extra), fresh}));
}

// Refusals and successes are shown in separate boxes, and one call may show both, since a column
// can have a refused run and a combined one.
void TxpqdmSchedulingForm::showCombineMessages(const QStringList &Errors, const QStringList &Results)
{
    if (!Errors.isEmpty()) {
        QString text = QStringLiteral("Некоторые занятия объединить не удалось: ") + QStringLiteral("\r\n");
        for (const QString &line : Errors)
            text += line + QStringLiteral("\r\n");
        ShowWarning(text);
    }
    if (!Results.isEmpty())
        ShowInformation(QStringLiteral("Были объединены следующие занятия: ") + QStringLiteral("\r\n")
                        + Results.join(QStringLiteral("\r\n")));
    OkButton->setEnabled(true);
    Grid->FullRefresh();
}

// Scans each column from top to bottom, growing a run while rows match and handing it to
// CombineRun as soon as one does not. Messages are gathered per column and shown once at the end.
void TxpqdmSchedulingForm::CombineAllClick()
{
    QStringList errors, results;
    for (int c = 2; c < Grid->GetColumnCount(); ++c) {
        TcxTreeListColumn *column = Grid->Columns()[c];
        QString refused, done;
        std::vector<TxpCellInfoSheduling *> cells;
        std::vector<TcxTreeListNode *> rows;
        const TxpShNodeInfo *previous = nullptr;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
            TxpCellInfoSheduling *cell = GetCellInfo(n, column);
            const TxpShNodeInfo *info = NodeInfo(n);
            // The cell is compared with the first cell of the run, and the day with that of the
            // row directly above. A run therefore never crosses from one day into the next, even
            // if the lessons are equal.
            if (!rows.empty() && previous && info && info->Day == previous->Day && SameLessonCell(cells.front(), cell)) {
                rows.push_back(n);
                // A long lesson meets the loop once per row. Listing it twice would make
                // CombineRun absorb the same cell twice and add its hours again.
                if (cell != cells.back())
                    cells.push_back(cell);
            } else {
                // The call also empties the vectors, so the row that ended this run can open the
                // next one below. An empty cell or one with several lessons opens none.
                CombineRun(c, cells, rows, refused, done);
                if (cell && cell->LessonCount() == 1) {
                    cells.push_back(cell);
                    rows.push_back(n);
                }
            }
            previous = info;
        }
        // No differing row follows the last one, so the run still open at the bottom is handled
        // here.
        CombineRun(c, cells, rows, refused, done);
        const QString caption = column->Caption()->Text();
        if (!refused.isEmpty())
            errors << caption + QStringLiteral(": ") + refused;
        if (!done.isEmpty())
            results << caption + QStringLiteral(": ") + done;
    }
    showCombineMessages(errors, results);
}

// Combines only the run around the focused cell. It first walks up to find where the run starts,
// then down from there to collect it. With periods 2 to 4 equal and the focus on 3, the start
// moves to 2 and the rows collected are 2, 3 and 4.
void TxpqdmSchedulingForm::ntCombineCellClick()
{
    TcxTreeListNode *focused = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoSheduling *cell = GetCellInfo(focused, column);
    const TxpShNodeInfo *info = NodeInfo(focused);
    if (!cell || !info || cell->LessonCount() != 1)
        return;
    const int day = info->Day;
    TcxTreeListNode *start = focused;
    for (TcxTreeListNode *up = focused->GetPrevSibling(); up; up = up->GetPrevSibling()) {
        const TxpShNodeInfo *r = NodeInfo(up);
        TxpCellInfoSheduling *c = GetCellInfo(up, column);
        // Neighbours are compared with the focused cell, not with each other, and the walk ends at
        // the first row that differs, is empty or belongs to another day.
        if (!r || r->Day != day || !c || !SameLessonCell(cell, c))
            break;
        start = up;
    }
    std::vector<TxpCellInfoSheduling *> cells;
    std::vector<TcxTreeListNode *> rows;
    for (TcxTreeListNode *n = start; n; n = n->GetNextSibling()) {
        const TxpShNodeInfo *r = NodeInfo(n);
        TxpCellInfoSheduling *c = GetCellInfo(n, column);
        if (!c || !r || r->Day != day || !SameLessonCell(c, cell))
            break;
        rows.push_back(n);
        // Consecutive rows of a long lesson add their shared cell just once, while each row is
        // still listed.
        if (cells.empty() || cells.back() != c)
            cells.push_back(c);
    }
    QString refused, done;
    CombineRun(column->ItemIndex(), cells, rows, refused, done);
    const QString caption = column->Caption()->Text();
    QStringList errors, results;
    if (!refused.isEmpty())
        errors << caption + QStringLiteral(": ") + refused;
    if (!done.isEmpty())
        results << caption + QStringLiteral(": ") + done;
    showCombineMessages(errors, results);
}

// Turns a long lesson back into one lesson per row. The first row keeps the cell object and gets a
// new version of its lesson; each further row receives its own cell and its own work table row.
// Rows must list the rows of the span from the top, as the first entry is treated as the one to
// keep.
void TxpqdmSchedulingForm::SplitSpan(TcxTreeListColumn *Column, TxpCellInfoSheduling *Cell, std::vector<TcxTreeListNode *> &Rows)
{
    const auto empty = qScopeGuard([&] { Rows.clear(); });
    // A null cell is expected: SplitAllCombinedClick passes one whenever no span is open. A lesson
    // on a single row has nothing to split.
    if (!Cell || Rows.size() < 2 || Cell->LessonCount() == 0)
        return;
    TLessonData *lesson = Cell->GetLesson(0);
    const qint32 t = lesson->Tid;
    const TxpShNodeInfo *first = NodeInfo(Rows.front());
    TLogSystem::GetLogger(QStringLiteral("schedule"))
        ->Log(1, xp::format(QStringLiteral("Разбиение %s.%s %s"),
                            {first ? first->DayCaption : QString(), first ? first->PeriodName : QString(), Cell->GetText()}));
    const int col = Column->ItemIndex();
    for (size_t i = 1; i < Rows.size(); ++i) {
        const TxpShNodeInfo *info = NodeInfo(Rows[i]);
        TxpCellInfoSheduling *fresh = NewGridCell(Column);
        // The copy starts with the content of the long lesson, so its period and day must then be
        // replaced by those of its own row.
        fresh->Assign(*Cell);
        fresh->Period = info ? info->Period : 0;
        fresh->DayOfWeek = info ? info->Day : 0;
        ShowCell(Rows[i]->Index(), col, fresh);
        // Each version is made from the original row t, which is made inactive only after the
        // loop, so the copies do not build on one another.
        const qint32 n = NewRowVersion(t);
        TLessonData *copy = fresh->GetLesson(0);
        copy->Tid = n;
        // The new lesson starts with sheid 0, here and in its row, so whatever is bound through
        // the original sheid stays with the first period.
        copy->Sheid = 0;
        copy->Period = fresh->Period;
        // Each row becomes a two-hour lesson whatever the total was: six hours over three rows
        // give three lessons of 2.
        copy->Hours = 2;
        fresh->Hours = 2;
        RecordUndoStep(n, 0, 0);
        // The version was made from the long lesson, so its times and period names are taken
        // afresh from the periods row of this grid row.
        xpDataModule()->ExecuteSQL(xp::format(
            QStringLiteral("update %0:s s set sheid=0, period=p.lid, extra_periods=null, hours=2,  starttime=p.starttime, "
                           "stoptime=p.stoptime, periodname=p.short_name, periodfullname=p.name from periods p where s.tid=%1:d and "
                           "p.lid=%2:d; "),
            {WorkTable, n, fresh->Period}));
    }
    // The first row keeps its sheid, period and times; only the extra periods and the summed hours
    // are reset, both in the row and in memory.
    const qint32 n0 = NewRowVersion(t);
    xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("update %0:s set ActualState = 0 where tid=%1:d; "), {WorkTable, t}));
    RecordUndoStep(n0, t, 0);
    lesson->Tid = n0;
    lesson->Hours = 2;
    Cell->Hours = 2;
    Cell->ExtraPeriods.clear();
    xpDataModule()->ExecuteSQL(
        xp::format(QStringLiteral("update %0:s s set extra_periods=null, hours=2 where s.tid=%1:d; "), {WorkTable, n0}));
}

// Splits the focused long lesson. Its span is found by pointer identity alone, upwards and then
// downwards, so equal but separate neighbours are not drawn in. A cell on one row passes through
// SplitSpan unchanged.
void TxpqdmSchedulingForm::mntSplitCellClick()
{
    TcxTreeListNode *focused = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoSheduling *cell = GetCellInfo(focused, column);
    if (!cell)
        return;
    TcxTreeListNode *start = focused;
    while (start->GetPrevSibling() && GetCellInfo(start->GetPrevSibling(), column) == cell)
        start = start->GetPrevSibling();
    std::vector<TcxTreeListNode *> rows;
    for (TcxTreeListNode *n = start; n && GetCellInfo(n, column) == cell; n = n->GetNextSibling())
        rows.push_back(n);
    SplitSpan(column, cell, rows);
    OkButton->setEnabled(true);
    Grid->FullRefresh();
}

// Splits the long lessons of all columns from index 2 on, the same starting column as in
// CombineAllClick. Cells holding several lessons do not open a span here.
void TxpqdmSchedulingForm::SplitAllCombinedClick()
{
    for (int c = 2; c < Grid->GetColumnCount(); ++c) {
        TcxTreeListColumn *column = Grid->Columns()[c];
        TxpCellInfoSheduling *current = nullptr;
        std::vector<TcxTreeListNode *> rows;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
            TxpCellInfoSheduling *cell = GetCellInfo(n, column);
            if (current && cell == current) {
                rows.push_back(n);
                continue;
            }
            // The span that has just ended is split before a new one opens. The loop is already
            // below its rows, so the new cells placed there are not visited again, and SplitSpan
            // leaves rows empty for the next span.
            SplitSpan(column, current, rows);
            current = nullptr;
            if (cell && cell->LessonCount() == 1) {
                current = cell;
                rows.push_back(n);
            }
        }
        // Handles a span that reaches the last row of the grid.
        SplitSpan(column, current, rows);
    }
    OkButton->setEnabled(true);
    Grid->FullRefresh();
}

// Replaces one lesson of a whole group by one lesson per chosen subgroup, all in the same cell. It
// needs several teachers, equally many rooms and equally many subgroups for the course; otherwise
// it returns without a message or a change.
void TxpqdmSchedulingForm::mntSplitGroupsClick()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoSheduling *cell = GetCellInfo(node, column);
    if (!cell || cell->LessonCount() != 1 || cell->ActiveLessonCount() != 1)
        return;
    const QList<int> teachers = xp::CsvInts(cell->TeacherIdsCsv());
    const QList<int> rooms = xp::CsvInts(cell->RoomIdsCsv());
    // Teachers and rooms are handed out in pairs, so three teachers need three rooms; with two the
    // command does nothing.
    if (teachers.size() <= 1 || rooms.size() != teachers.size())
        return;
    auto *lesson = cell->Lesson(0);
    const qint32 t = lesson->Tid;
    // Subgroups are the groups owned by the lesson's group that belong to the lesson's own course.
    const QString subgroups = xp::format(
        QStringLiteral("select g2.gid, g2.name, array_to_string(g2.rooms, ',') as rooms, array_to_string(g2.teachers, ',') as teachers "
                       "from %s s join groupname g on g.gid = s.gid join groupname g2 on g2.owner_gid = g.gid and g2.cid = s.sh_cid "
                       "where s.tid = %d order by g2.name"),
        {WorkTable, t});
    const QVariant count = xp::sqlValue(QStringLiteral("select count(*) from (") + subgroups + QStringLiteral(") t "));
    if (xp::varIsEmptyOrNull(count) || count.toInt() != teachers.size())
        return;
    const QVariant course = xp::sqlValue(xp::format(QStringLiteral("select sh_cid from %s where tid = %d"), {WorkTable, t}));
    const qint32 schoolYear = qint32(GetSelectedKey(cxcbxSchoolYears, 0));
    TdlgGroupDistribution dialog(this);
    dialog.SchoolYearId = schoolYear;
    dialog.OwnerGroupId = TagGroupId(column->Tag());
    dialog.CourseId = xp::varIsEmptyOrNull(course) ? 0 : course.toInt();
    dialog.Prepare(int(teachers.size()), IntArrayToCsv(teachers), IntArrayToCsv(rooms));
    // Nothing has been written up to here, so leaving the dialog with any result but 1 changes
    // nothing.
    if (dialog.exec() != 1)
        return;
    // Writes subgroup, teacher and room into one row. The name comes from the group's history for
    // the selected school year, or from the group itself if there is none. Room and person are
    // inner joins, so an id missing from either table leaves the row as it was. NewLesson also
    // resets sheid, which only the first subgroup keeps.
    const auto update = [this, schoolYear](qint32 Tid, qint32 Subgroup, qint32 Teacher, qint32 Room, bool NewLesson) {
        xpDataModule()->ExecuteSQL(xp::format(
            QStringLiteral("update ") + WorkTable
                + QStringLiteral(" s set  gid1=g.gid, name1=coalesce(gh.name,g.name),") + (NewLesson ? QStringLiteral(" sheid=0,") : QString())
                + QStringLiteral("  teachermid=array[p.mid]::integer[], teacher=xp_format_fio(p.lastname, p.firstname, p.patronymic,1),  "
                                 "roomid=array[r.rid]::integer[], roomname=r.short_name from groupname g  left join group_history gh on "
                                 "gh.gid=g.gid and gh.school_year=%1:d  join rooms r on r.rid=%4:d  join people p on p.mid=%3:d where "
                                 "s.tid=%0:d and g.gid=%2:d "),
            {Tid, schoolYear, Subgroup, Teacher, Room}));
    };
    qint32 subgroup = 0, teacher = 0, room = 0;
    QString subgroupName, teacherName, roomName;
    bool firstOne = true;
    // The first checked subgroup takes over the existing lesson and later ones are added beside
    // it. Three subgroups therefore record one replacement and two additions for undo. All
    // versions are made from t, the undivided lesson.
    while (dialog.NextChecked(subgroup, teacher, room, subgroupName, teacherName, roomName)) {
        TLessonDataScheduling *target = nullptr;
        if (firstOne) {
            const qint32 n = NewRowVersion(t);
            lesson->Tid = n;
            update(n, subgroup, teacher, room, false);
            RecordUndoStep(n, t, 0);
            target = lesson;
            firstOne = false;
        } else {
            const qint32 n = NewRowVersion(t);
            // The copy is inserted under the new Tid, which is how it is found again below to
            // receive its own subgroup, teacher and room.
            cell->InsertLessonCopy(n, 0);
            update(n, subgroup, teacher, room, true);
            RecordUndoStep(n, 0, 0);
            target = static_cast<TLessonDataScheduling *>(cell->FindLesson(n));
        }
        // The same assignment is repeated on the lesson in memory, so the cell can show it without
        // being reloaded from WorkTable.
        if (target) {
            target->SubgroupId = subgroup;
            target->SubgroupName = subgroupName;
            target->TeacherIdsCsv = QString::number(teacher);
            target->TeacherNames = teacherName;
            target->RoomIdsCsv = QString::number(room);
            target->RoomNames = roomName;
        }
    }
    // Only this cell has changed, so it is redrawn alone; column width and row height are then
    // fitted again because it may now hold several lessons.
    node->UpdateCell(column);
    Grid->UpdateView();
    column->ApplyBestFit();
    node->OptimalHeight();
    OkButton->setEnabled(true);
}
