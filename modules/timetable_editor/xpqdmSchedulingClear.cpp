// The weekly editor's removals: the guard of a lesson with dependent records,
// the removal of one lesson from a cell, the clearing of the week, a day or a
// group, and the move of a day onto another. Each is one undo step on the
// work table; nothing reaches the timetable before a save.

#include "xpqdmSchedulingFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "xpDataModuleUnit.h"
#include "xpLookFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "qdm_data_components.h"

#include "timetable_setup/schedulebindformunit.h"
#include "WindowRun.h"
#include "xpScheduleIds.h"

#include <QAction>
#include <QApplication>
#include <QStringList>

#include <memory>

namespace {

// Removes and moves lessons by giving them new row versions in the work table and recording old
// and new keys for undo. The bulk commands share one path: collectCells gathers cells and row
// keys, bindingListSQL finds dependent records, and a single hit refuses the whole command and
// offers the list. Otherwise clearCells blanks the rows and refreshAfterClear reloads them. A
// single lesson goes through CheckLessonDeletable instead, which can also ask the user. Moving a
// day clears the target through the same path before the rows change days.
const char *const ClearDayNames[] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};

// Days count from 1, so 1 gives "понедельник" and 7 "воскресенье"; any other number gives an empty
// string instead of reading past the array.
QString clearDayName(int Day)
{
    return Day >= 1 && Day <= 7 ? QString::fromUtf8(ClearDayNames[Day - 1]) : QString();
}

// An empty list gives an empty string, which would make a broken "IN ()", so callers check for
// emptiness before they build SQL with it.
QString clearJoin(const std::vector<qint32> &Ids)
{
    QStringList parts;
    for (qint32 id : Ids)
        parts << QString::number(id);
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Names the tables that hold records depending on a lesson in the given mode. An empty name means
// there is nothing to look up, and bindingListSQL passes over it.
TScheduleBindingTables ScheduleBindingTables(bool MainMode)
{
    TScheduleBindingTables t;
    if (MainMode) {
        t.Grades = QStringLiteral("qdm_sh_grades");
        t.Homework = QStringLiteral("qdm_homework");
        t.HomeworkFact = QStringLiteral("qdm_homework_fact");
        t.Topics = QStringLiteral("qdm_schedule_modules");
        t.ModuleFact = QStringLiteral("qdm_sh_module_fact");
        t.ExamSheets = true;
    } else {
        // Additional education keeps grades, homework and topics of its own
        // lessons only; their keys are not those of the main timetable.
        t.Grades = QStringLiteral("qdm_do_sh_grades");
        t.Homework = QStringLiteral("qdm_do_homework");
        t.Topics = QStringLiteral("qdm_do_schedule_modules");
    }
    return t;
}

// Asks one query for the first obstacle and turns its code into a message. CASE stops at the first
// match, so a lesson with both a grade and a topic reports the grade. Grade rows with an empty
// grade don't count. Code 0 lets the removal go on without a question.
bool CheckLessonDeletable(qint32 Sheid, const TScheduleBindingTables &Tables)
{
    QString sql = xp::format(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM %s WHERE sheid = %d AND coalesce(grade, '') <> '') THEN 1 "
                                            "WHEN EXISTS (SELECT 1 FROM %s WHERE sheid = %d) THEN 2 "
                                            "WHEN EXISTS (SELECT 1 FROM %s WHERE sheid = %d) THEN 3 "),
                             {Tables.Grades, Sheid, Tables.Topics, Sheid, Tables.Homework, Sheid});
    // Code 4 is tested before 5, so a lesson with one graded and one ungraded sheet is refused.
    // Code 5 is reached only when none of its sheets has grades, and then the user decides.
    if (Tables.ExamSheets)
        sql += xp::format(QStringLiteral("WHEN EXISTS (SELECT 1 FROM term_grades tg JOIN journalcertification jc ON jc.jcid = tg.jcid "
                                         "WHERE jc.f_qdm_schedule = %d) THEN 4 "
                                         "WHEN EXISTS (SELECT 1 FROM journalcertification jc WHERE jc.f_qdm_schedule = %d "
                                         "AND NOT EXISTS (SELECT 1 FROM term_grades tg WHERE tg.jcid = jc.jcid)) THEN 5 "),
                          {Sheid, Sheid});
    sql += QStringLiteral("ELSE 0 END");
    const QString refused = QStringLiteral("Занятие нельзя удалить. ");
    switch (xp::sqlInt(sql)) {
    case 1:
    case 4:
        ShowInformation(refused + QStringLiteral("Существуют выставленные оценки."));
        return false;
    case 2:
        ShowInformation(refused + QStringLiteral("Задана тема учебного занятия."));
        return false;
    case 3:
        ShowInformation(refused + QStringLiteral("Существуют задания на самостоятельную работу."));
        return false;
    case 5: {
        if (!ConfirmYesNo(QStringLiteral("На данное занятие сформирована ведомость. Удаление занятия приведен к удалению ведомости. Продолжить?")))
            return false;
        // The accepted lesson is added to a shared comma-separated list: "12" becomes "12,15"
        // after lesson 15.
        QString &removed = RemovedSheetLessons();
        if (!removed.isEmpty())
            removed += QLatin1Char(',');
        removed += QString::number(Sheid);
        return true;
    }
    default:
        return true;
    }
}

bool TxpqdmSchedulingForm::CheckLessonDeletable(qint32 Sheid) const
{
    // The member hides the free function of the same name, so the leading :: is needed to reach
    // it.
    return ::CheckLessonDeletable(Sheid, BindingTables());
}

void TxpqdmSchedulingForm::N3Click()
{
    DeleteLessonFromCell(Grid->GetFocusedColumn(), Grid->GetFocusedNode());
}

// Removes one lesson of a cell. The checks come before NewRowVersion, so a refusal leaves the rows
// of the work table as they were.
void TxpqdmSchedulingForm::DeleteLessonFromCell(TcxTreeListColumn *Column, TcxTreeListNode *Node)
{
    TxpCellInfoSheduling *cell = GetCellInfo(Node, Column);
    if (ReadOnly || !cell)
        return;
    TLessonDataScheduling *lesson = ChooseLesson(cell);
    // A placeholder is not a lesson and can't be removed; no choice also ends here.
    if (!lesson || lesson->IsPlaceholder)
        return;
    const qint32 tid = lesson->Tid;
    // The dependent records are keyed by sheid, while the grid knows the work table's tid, so the
    // key is translated first.
    const qint32 sheid = xp::sqlInt(xp::format(QStringLiteral("SELECT sheid FROM %s WHERE tid = %d"), {WorkTable, tid}));
    if (!CheckLessonDeletable(sheid))
        return;
    // The control schedule is searched for the whole cell, not just the chosen lesson: an entry
    // for any of its teachers, or for teacher 0, blocks the removal when group, date and one of
    // the cell's disciplines agree. A cell without teachers skips the search.
    const QList<int> teachers = xp::CsvInts(cell->TeacherIdsCsv());
    if (!teachers.isEmpty()) {
        const TxpShNodeInfo *row = NodeInfo(Node);
        // Without a valid date the comparison is with NULL, which is never true, so the count is 0
        // and nothing is blocked.
        const QString date = row && row->Date.isValid() ? SqlDateLiteral(row->Date) : QStringLiteral("NULL::date");
        QList<int> keys;
        for (qint32 k : cell->GetLessonKeys())
            keys << k;
        const int planned = xp::sqlInt(xp::format(
            QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph c WHERE c.f_people_tchr IN (0, %s) AND c.f_groupname = %d "
                           "AND c.\"date\" = %s AND c.f_courses IN (SELECT crs.cid FROM courses crs JOIN %s t ON t.sh_cid = crs.cid "
                           "WHERE t.tid IN (%s))"),
            {IntArrayToCsv(teachers), cell->GroupId, date, WorkTable, IntArrayToCsvOrZero(keys)}));
        if (planned > 0) {
            ShowInformation(QStringLiteral("Занятие включено в график контроля."));
            return;
        }
    }
    const qint32 fresh = NewRowVersion(tid);
    // Both the old row and its new version get ActualState 0, and the new one is also emptied of
    // its discipline, pair type and room.
    xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("update %s set ActualState = 0 where tid in (%d, %d); "
                                                         "update %s set sh_cid = 0, pair_type_id = 0, coursename = '', roomname = '' "
                                                         "where tid = %d"),
                                          {WorkTable, tid, fresh, WorkTable, fresh}));
    RecordUndoStep(0, tid, fresh);
    cell->DeleteLessonByKey(tid);
    // The rows a lesson spans are released only when no active lesson is left in the cell, since
    // the remaining ones still need them.
    if (cell->ActiveLessonCount() == 0)
        FreeSpanRows(Node, Column);
    if (!ReadOnly)
        OkButton->setEnabled(true);
    Node->UpdateCell(Column);
    Grid->UpdateView();
}

// The sentinel access object and the hidden buttons go together, so the list can be looked through
// but not edited. A missing list or button is skipped.
void TxpqdmSchedulingForm::MakeBindingListReadOnly(TxpLookForm *List)
{
    if (!List)
        return;
    List->AccessObject = ReadOnlySentinelObject.toString();
    for (TAdvGlowButton *b : {List->AddButton, List->EditButton, List->DeleteButton})
        if (b)
            b->setVisible(false);
}

// Appends to both lists without clearing them. A cell without lessons is added to Found but gives
// no key, so callers judge by Keys whether there is anything to clear.
void TxpqdmSchedulingForm::collectCells(const std::vector<TcxTreeListNode *> &Rows,
                                        const std::vector<TcxTreeListColumn *> &Columns,
                                        std::vector<TxpCellInfoSheduling *> &Found, QStringList &Keys) const
{
    for (TcxTreeListColumn *column : Columns)
        for (TcxTreeListNode *row : Rows)
            if (TxpCellInfoSheduling *cell = GetCellInfo(row, column)) {
                Found.push_back(cell);
                for (const auto &l : cell->Lessons)
                    Keys << QString::number(l->Tid);
            }
}

// Builds the list of dependent records for the given rows and hands back their lesson ids in
// Sheids. An empty result means that none of the rows has a sheid, so nothing can refer to them;
// bindingCount takes it as 0.
QString TxpqdmSchedulingForm::bindingListSQL(const QString &Tids, bool WithHeld, QString &Sheids) const
{
    QStringList lessons;
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT DISTINCT sheid FROM %s WHERE tid IN (%s) AND coalesce(sheid, 0) <> 0 ORDER BY 1"),
                   {WorkTable, Tids}));
    for (q->First(); !q->Eof(); q->Next())
        lessons << QString::number(q->FindField(QStringLiteral("sheid"))->AsInteger());
    Sheids = lessons.join(QLatin1Char(','));
    if (lessons.isEmpty())
        return QString();
    const TScheduleBindingTables t = BindingTables();
    QStringList kinds;
    // Adds one SELECT per existing table. The label travels as a quoted literal, and any row of
    // the table counts, also a grade row with an empty grade.
    const auto kind = [&](const QString &Table, const char *Label) {
        if (!Table.isEmpty())
            kinds << xp::format(QStringLiteral("SELECT sheid, %s::text AS kind FROM %s WHERE sheid IN (%s)"),
                                {SqlStringLiteral(QString::fromUtf8(Label)), Table, Sheids});
    };
    kind(t.Grades, "Оценки");
    kind(t.Topics, "Темы");
    kind(t.Homework, "Задание на самост. работу");
    // Only the clearing of the whole week passes WithHeld, so a held lesson alone stops that
    // command but not the others.
    if (WithHeld)
        kind(t.ModuleFact, "Занятие проведено");
    // UNION removes duplicates, so twenty grades of one lesson give one line, while a lesson with
    // grades and a topic gives two. The text ends without a semicolon because bindingCount wraps
    // it in a subquery; showBindingList adds one itself.
    return xp::format(QStringLiteral("SELECT t1.sheid AS \"SheID\", t1.groupname AS \"Группа\", t1.periodfullname AS \"Занятие\", "
                                     "t1.coursename AS \"Урок\", b.kind AS \"Где\" FROM %s t1 JOIN (%s) b ON b.sheid = t1.sheid "
                                     "WHERE t1.tid IN (%s) ORDER BY 5, 4, 2"),
                      {WorkTable, kinds.join(QStringLiteral(" UNION ")), Tids});
}

int TxpqdmSchedulingForm::bindingCount(const QString &ListSQL) const
{
    return ListSQL.isEmpty() ? 0 : xp::sqlInt(QStringLiteral("select count(*) from (") + ListSQL + QStringLiteral(") t "));
}

// Plain opens the general lookup form; otherwise the binding form is used, which also needs the
// lesson ids. ListSQL must not be empty, which callers ensure by showing the list only after a
// count above 0.
void TxpqdmSchedulingForm::showBindingList(const QString &ListSQL, const QString &Sheids, const QString &Caption, bool Plain)
{
    // The pointer owns the form although it also has a parent, so it is deleted when the method
    // returns and not only with the editor.
    std::unique_ptr<TxpLookForm> list;
    if (Plain) {
        list.reset(CreateLookForm(WorkTable, QStringLiteral("SheID"), this, QString()));
    } else {
        auto *bind = new TScheduleBindForm(this);
        bind->SetTableName(WorkTable);
        bind->SetKeyField(QStringLiteral("SheID"));
        bind->LessonIds = Sheids;
        list.reset(bind);
    }
    list->setWindowTitle(Caption);
    list->SetSQL(ListSQL + QLatin1Char(';'));
    list->AutoRefresh = true;
    MakeBindingListReadOnly(list.get());
    list->ShowModal();
    xp::runWhileShown(list.get());
}

// Leaves each non-empty cell with one blank lesson and returns the keys of all new rows. For a
// cell with rows 10, 11, 12 and new keys 21, 22, 23, fresh is {21}, old is {10, 12, 11} and kept
// is {22, 23}.
std::vector<qint32> TxpqdmSchedulingForm::clearCells(const std::vector<TxpCellInfoSheduling *> &Found, bool KeepState)
{
    std::vector<qint32> fresh, old, kept;
    for (TxpCellInfoSheduling *cell : Found) {
        if (cell->LessonCount() == 0)
            continue;
        const qint32 first = cell->GetLesson(0)->Tid;
        const qint32 n = NewRowVersion(first);
        // The first lesson stays in the cell as its blank one, now pointing at the new row.
        cell->SetLessonKey(0, n);
        fresh.push_back(n);
        old.push_back(first);
        // Goes from the last lesson down, because deleting one shifts those after it; index 0 is
        // kept.
        for (int i = cell->LessonCount() - 1; i >= 1; --i) {
            const qint32 t = cell->GetLesson(i)->Tid;
            kept.push_back(NewRowVersion(t));
            old.push_back(t);
            cell->DeleteLesson(i);
        }
    }
    std::vector<qint32> all = fresh;
    all.insert(all.end(), kept.begin(), kept.end());
    // Nothing was cleared, so neither an UPDATE with an empty list nor an empty undo step is made.
    if (all.empty())
        return all;
    // Blanks the new versions only; the old rows keep their data for undo. KeepState leaves
    // ActualState out of the assignment, otherwise it becomes 0.
    xpDataModule()->ExecuteSQL(xp::format(
        QStringLiteral("update %s set %ssh_cid = 0, coursename = '', roomname = '', lesson_topic = '', teacher = '', teachermid = null, "
                       "roomid = null, pair_type_id = 0, pair_type = '', title = '', f_organizations = 0, idcathedra = 0, retake = 0, "
                       "course_tema_detail_id = 0, lesson_num = 0, teacher_id_all = null, roomid_all = null where tid in (%s)"),
        {WorkTable, KeepState ? QString() : QStringLiteral("ActualState = 0, "), clearJoin(all)}));
    RecordUndoStepLists(fresh, old, kept);
    return all;
}

// Reloads only the new rows. An empty list must not reach LoadWeekGrid as an empty key string, so
// the reload is skipped then.
void TxpqdmSchedulingForm::refreshAfterClear(const std::vector<qint32> &NewTids)
{
    if (!NewTids.empty())
        LoadWeekGrid(false, clearJoin(NewTids));
    if (!ReadOnly)
        OkButton->setEnabled(true);
}

QString TxpqdmSchedulingForm::ClearWeekCaptions(const QStringList &Captions)
{
    // Five captions a line, the first line starting on a line of its own.
    QString list;
    for (int k = 0; k < Captions.size(); ++k) {
        if (k > 0)
            list += QStringLiteral(", ");
        // The last caption never opens a new line. Seven captions break before the first and the
        // sixth; six break only before the first, the sixth staying on that line; a single one
        // gets no break.
        if (k % 5 == 0 && k != Captions.size() - 1)
            list += QStringLiteral("\r\n");
        list += Captions[k];
    }
    return list;
}

// Clears every group column of the week, or none: dependent records in one group stop the command
// for all of them.
void TxpqdmSchedulingForm::miClearWeekClick()
{
    std::vector<TcxTreeListColumn *> columns;
    QStringList captions;
    // Columns 0 and 1 are not groups. The loop runs from right to left, so the question names the
    // groups in that order.
    for (int i = Grid->GetColumnCount() - 1; i >= 2; --i) {
        columns.push_back(Grid->Columns()[i]);
        captions << Grid->Columns()[i]->Caption()->Text();
    }
    if (captions.isEmpty())
        return;
    if (!ConfirmYesNoForm(xp::format(QStringLiteral("Будет полностью очищено расписание групп: %s?"), {ClearWeekCaptions(captions)})))
        return;
    std::vector<TcxTreeListNode *> rows;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        rows.push_back(n);
    std::vector<TxpCellInfoSheduling *> found;
    QStringList keys;
    collectCells(rows, columns, found, keys);
    if (keys.isEmpty())
        return;
    QString sheids;
    // True also counts lessons marked as held, where the mode has a table for them.
    const QString bindings = bindingListSQL(keys.join(QLatin1Char(',')), true, sheids);
    if (const int n = bindingCount(bindings); n > 0) {
        if (ConfirmYesNo(xp::format(QStringLiteral("Нельзя очистить расписание для некоторых групп, есть %d связок (оценки, темы, задания). "
                                                   "Вывести список?"),
                                    {n})))
            showBindingList(bindings, sheids, QStringLiteral("Занятия с привязками"), false);
        return;
    }
    refreshAfterClear(clearCells(found, false));
}

// Does the same for the focused group alone. Read-only or locked editing, or focus outside a
// lesson cell, ends it before any question.
void TxpqdmSchedulingForm::miClearGroupClick()
{
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TcxTreeListNode *node = Grid->GetFocusedNode();
    if (!column || !node || ReadOnly || EditLocked || !GetCellInfo(node, column))
        return;
    if (!ConfirmYesNo(xp::format(QStringLiteral("Полностью очистить расписание для группы %s на текущую неделю?"),
                                 {column->Caption()->Text()})))
        return;
    std::vector<TcxTreeListNode *> rows;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        rows.push_back(n);
    std::vector<TxpCellInfoSheduling *> found;
    QStringList keys;
    collectCells(rows, {column}, found, keys);
    if (keys.isEmpty())
        return;
    QString sheids;
    const QString bindings = bindingListSQL(keys.join(QLatin1Char(',')), false, sheids);
    if (const int n = bindingCount(bindings); n > 0) {
        if (ConfirmYesNo(xp::format(QStringLiteral("Нельзя очистить расписание для группы, есть %d связок (оценки, темы, задания). "
                                                   "Вывести список?"),
                                    {n})))
            showBindingList(bindings, sheids, QStringLiteral("Занятия с привязками"), false);
        return;
    }
    refreshAfterClear(clearCells(found, false));
}

// The focused row only supplies the day; the clearing covers all groups on that day.
void TxpqdmSchedulingForm::miClearDayClick()
{
    const TxpShNodeInfo *row = NodeInfo(Grid->GetFocusedNode());
    if (!row)
        return;
    if (ConfirmYesNo(xp::format(QStringLiteral("Полностью очистить расписание за день: %s?"), {clearDayName(row->Day)})))
        ClearDayRows(row->Day, true);
}

namespace {

// A day takes several rows, one for each period, so all of them are gathered by their Day. Rows
// without node data are left out.
std::vector<TcxTreeListNode *> dayRows(TxpTreeList *Grid, const TxpqdmSchedulingForm &Form, int Day)
{
    std::vector<TcxTreeListNode *> rows;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (const TxpShNodeInfo *r = Form.NodeInfo(n); r && r->Day == Day)
            rows.push_back(n);
    return rows;
}

std::vector<TcxTreeListColumn *> groupColumns(TxpTreeList *Grid)
{
    std::vector<TcxTreeListColumn *> columns;
    for (int i = 2; i < Grid->GetColumnCount(); ++i)
        columns.push_back(Grid->Columns()[i]);
    return columns;
}

} // namespace

// Tells the caller whether the day is free to be written to. An already empty day counts as
// success, so a move onto it goes on; false means that dependent records stopped the clearing.
bool TxpqdmSchedulingForm::ClearDayRows(int Day, bool Refresh)
{
    std::vector<TxpCellInfoSheduling *> found;
    QStringList keys;
    collectCells(dayRows(Grid, *this, Day), groupColumns(Grid), found, keys);
    if (keys.isEmpty())
        return true;
    QString sheids;
    const QString bindings = bindingListSQL(keys.join(QStringLiteral(", ")), false, sheids);
    if (const int n = bindingCount(bindings); n > 0) {
        if (ConfirmYesNo(xp::format(QStringLiteral("Нельзя очистить %s, есть %d связок (оценки, темы, задания). Вывести список?"),
                                    {clearDayName(Day), n})))
            showBindingList(bindings, sheids, QStringLiteral("Занятия с привязками"), false);
        return false;
    }
    // KeepState is true here, so the blank rows keep the ActualState their new versions came with.
    const std::vector<qint32> fresh = clearCells(found, true);
    // A move passes false because it reloads the grid itself after the rows have changed days.
    if (Refresh)
        refreshAfterClear(fresh);
    else if (!ReadOnly)
        OkButton->setEnabled(true);
    return true;
}

void TxpqdmSchedulingForm::miMoveDayClick(QAction *Sender)
{
    const TxpShNodeInfo *row = NodeInfo(Grid->GetFocusedNode());
    if (!row || !Sender)
        return;
    const int from = row->Day;
    // The menu action carries the target day's number in its data.
    const int to = Sender->data().toInt();
    if (!ConfirmYesNo(xp::format(QStringLiteral("Перенос полностью перезапишет расписание на день: %s.\r\nВы уверены?"),
                                 {clearDayName(to)})))
        return;
    // The target is cleared first, and its dependent records stop the move before the source day
    // is touched.
    if (ClearDayRows(to, false))
        MoveDayRows(from, to);
}

// Exchanges two days through copies of their rows. Since the target was cleared just before, the
// source day ends up with the blank rows.
void TxpqdmSchedulingForm::MoveDayRows(int FromDay, int ToDay)
{
    std::vector<TxpCellInfoSheduling *> found;
    QStringList keys;
    collectCells(dayRows(Grid, *this, FromDay), groupColumns(Grid), found, keys);
    if (keys.isEmpty())
        return;
    QString sheids;
    // The source day is checked as well: dependent records there refuse the move, even though the
    // target has already passed its own check.
    const QString bindings = bindingListSQL(keys.join(QStringLiteral(", ")), false, sheids);
    if (const int n = bindingCount(bindings); n > 0) {
        if (ConfirmYesNo(xp::format(QStringLiteral("Нельзя перенести %s, есть %d связок (оценки, темы, задания). Вывести список?"),
                                    {clearDayName(FromDay), n})))
            showBindingList(bindings, sheids, QStringLiteral("Занятия с привязками (") + clearDayName(FromDay) + QLatin1Char(')'),
                            true);
        return;
    }
    // The highest key before copying marks the border: rows with a greater tid are the copies made
    // below.
    const qint32 top = xp::sqlInt(xp::format(QStringLiteral("SELECT coalesce(max(tid), 0) FROM %s"), {WorkTable}));
    std::vector<qint32> replaced;
    {
        // Rows of both days are taken, because the target's rows have to go to the source day in
        // exchange.
        std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT tid FROM %s WHERE %s AND day_of_week IN (%d, %d) ORDER BY tid"),
                       {WorkTable, CurrentRowsCondition(), FromDay, ToDay}));
        for (q->First(); !q->Eof(); q->Next())
            replaced.push_back(q->FindField(QStringLiteral("tid"))->AsInteger());
    }
    if (replaced.empty())
        return;
    // Every column a row version keeps: the next save updates each moved
    // lesson from its row, so a column left out would be lost there.
    QString columns = RowVersionColumns();
    if (!MainMode())
        columns += QStringLiteral(", teacher, teacherMid");
    const QString ids = clearJoin(replaced);
    // The order of the batch matters. Old rows get ActualState 0 while their copies, with tid
    // above top, change days. For a move from 1 to 3, copies on 3 are parked on -10, those on 1 go
    // to 3, and the parked ones go to 1. Without the parking value both sets would meet on day 3
    // and the last step couldn't tell them apart.
    TxpTransaction::RunBatch(
        *xpDataModule(),
        {QStringLiteral("DROP TABLE IF EXISTS SchedulingT2"),
         xp::format(QStringLiteral("CREATE TEMP TABLE SchedulingT2 AS SELECT %s FROM %s WHERE tid IN (%s)"), {columns, WorkTable, ids}),
         xp::format(QStringLiteral("INSERT INTO %s (%s) SELECT %s FROM SchedulingT2"), {WorkTable, columns, columns}),
         xp::format(QStringLiteral("UPDATE %s SET ActualState = 0 WHERE tid IN (%s)"), {WorkTable, ids}),
         xp::format(QStringLiteral("UPDATE %s SET day_of_week = -10 WHERE tid > %d AND day_of_week = %d"), {WorkTable, top, ToDay}),
         xp::format(QStringLiteral("UPDATE %s SET day_of_week = %d WHERE tid > %d AND day_of_week = %d"), {WorkTable, ToDay, top, FromDay}),
         xp::format(QStringLiteral("UPDATE %s SET day_of_week = %d WHERE tid > %d AND day_of_week = -10"), {WorkTable, FromDay, top}),
         QStringLiteral("DROP TABLE IF EXISTS SchedulingT2")});
    // The copies' keys are known only after the batch, so they are read back here, again by tid
    // above top.
    std::vector<qint32> fresh;
    {
        std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT tid FROM %s WHERE tid > %d ORDER BY tid"), {WorkTable, top}));
        for (q->First(); !q->Eof(); q->Next())
            fresh.push_back(q->FindField(QStringLiteral("tid"))->AsInteger());
    }
    // The copies are the new rows and the originals the old ones; no lesson was dropped from a
    // cell, so the third list is empty.
    RecordUndoStepLists(fresh, replaced, {});
    refreshAfterClear(fresh);
}
