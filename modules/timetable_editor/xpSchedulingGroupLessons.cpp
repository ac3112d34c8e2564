// The group term editor's single-cell commands: delete, copy, paste and drag
// of lessons, the context menu's rules and the work-table statements of its
// lesson class.

#include "xpSchedulingGroupFormUnit.h"
#include "ModuleSql.h"
#include "xpqdmSchedulingFormUnit.h"

#include "BufDataset.h"
#include "Field.h"
#include "Format.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmDataSet.h"
#include "qdm_data_components.h"
#include "varcellunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpScheduleIds.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

#include <stdexcept>

namespace {

// A comment line may hold no line end or other control character: the
// server ends a comment at CR as well as at LF.
QString commentText(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char(' ');
    return out;
}

// Turns a CSV of ids into an array literal for PostgreSQL: "5,7" gives array[5,7]::integer[]. A
// text with no integers gives null, so an unset teacher or room list is stored as null and not as
// an empty array.
QString intArrayOrNull(const QString &csv)
{
    const QList<int> ids = xp::CsvInts(csv);
    return ids.isEmpty() ? QStringLiteral("null") : QStringLiteral("array[") + IntArrayToCsv(ids) + QStringLiteral("]::integer[]");
}

// "0" followed by the integers of the lists.
QString idList(const QStringList &lists)
{
    // The leading 0 keeps the result usable inside "in (...)" when no list holds an id, as an
    // empty "in ()" is a syntax error. For the lists "5" and "7,9" the result is "0,5,7,9".
    // PasteCell relies on this form too: it compares the result with "0" to see that there is
    // nothing to check.
    QString out = QStringLiteral("0");
    for (const QString &csv : lists)
        for (const int id : xp::CsvInts(csv))
            out += QLatin1Char(',') + QString::number(id);
    return out;
}

// The menu owns the action it creates. The object name is set so that the item can be found by
// name, and an empty key leaves the action without a shortcut.
QAction *menuItem(QMenu *menu, const char *name, const QString &caption, const QKeySequence &key = {})
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

// Maps the codes kept in DragCursor to Qt shapes: -16 for a copy, -13 for a refused drop. The move
// code -12, set by the mouse and key handlers, has no case of its own and falls to the default.
Qt::CursorShape cursorShape(int code)
{
    switch (code) {
    case -16:
        return Qt::DragCopyCursor;
    case -13:
        return Qt::ForbiddenCursor;
    default:
        return Qt::DragMoveCursor;
    }
}

} // namespace

// --- the lesson class's statements

void TLessonDataGroup::WriteBackSQL(QString &Text) const
{
    // Writes the lesson's fields to its own work-table row, found by Tid. The row is marked as
    // edited and its sheid becomes -1, so it no longer carries the positive sheid that the queries
    // in ChooseLesson and DeleteChosenLesson look for. The place columns (week, date, period, gid)
    // are left alone; those belong to MoveToCellSQL. Texts go through SqlStringLiteral, since the
    // format string itself puts no quotes around them.
    Text = xp::format(QStringLiteral("update schedulingT set IsEdited=1, sheid=-1, gid1=%d, sh_cid=%d, pair_type_id=%d, "
                                     "f_organizations=%d, course_tema_detail_id=%d, part=%d, hours=%d, st_state_id=%d, "
                                     "state_color=%d, roomname=%s, name1=%s, coursename=%s, lesson_topic=%s, pair_type=%s, "
                                     "teacher=%s, teacherMid=%s, roomid=%s where tid=%d; "),
                      {SubgroupId, CourseId, PairTypeId, TopicId, TopicDetailId, Part, Hours, StateId, StateColor,
                       SqlStringLiteral(RoomName), SqlStringLiteral(GroupName), SqlStringLiteral(CourseName),
                       SqlStringLiteral(LessonTopic), SqlStringLiteral(PairType), SqlStringLiteral(Teacher),
                       intArrayOrNull(TeacherIdsCsv), intArrayOrNull(RoomIdsCsv), Tid});
}

void TLessonDataGroup::CopyFromRowSQL(QString &Text, qint32 SourceTid) const
{
    // Builds a row-to-row copy inside the work table: row s is the source, row t, with this
    // lesson's Tid, takes its values. The lesson names go into a leading SQL comment, which the
    // line end closes before the update starts. Date, week, period, gid and groupname are not
    // copied, so PasteCell has to add the MoveToCellSQL statement, or the row would keep its old
    // place. sheid=-1 keeps the copy from sharing the source's timetable record.
    Text = QStringLiteral("-- ") + commentText(GroupName + QLatin1Char(' ') + CourseName + QLatin1Char(' ') + RoomName)
           + QStringLiteral("\r\n")
           + xp::format(QStringLiteral(
                            "update SchedulingT t set IsEdited=1, sheid=-1, part=s.part, sh_cid=s.sh_cid, g_cid=s.g_cid, "
                            "gid1=s.gid1, name1=s.name1, coursename=s.coursename, lesson_topic=s.lesson_topic, "
                            "teachermid=s.teachermid, teacher=s.teacher, roomid=s.roomid, roomname=s.roomname, "
                            "pair_type_id=s.pair_type_id, pair_type=s.pair_type, st_state_id=s.st_state_id, "
                            "st_cancel_id=s.st_cancel_id, teacher_mid_before_replace=s.teacher_mid_before_replace, "
                            "study_state=s.study_state, state_color=s.state_color, f_organizations=s.f_organizations, "
                            "idcathedra=s.idcathedra, is_webinar=s.is_webinar, "
                            "organization_title_index=s.organization_title_index, organization_title=s.organization_title, "
                            "retake=s.retake, course_tema_detail_id=s.course_tema_detail_id, lesson_num=s.lesson_num, "
                            "teacherall=s.teacherall, teacher_id_all=s.teacher_id_all, roomid_all=s.roomid_all, "
                            "roomid_all_stream=s.roomid_all_stream from SchedulingT s where t.tid=%d and s.tid=%d; "),
                        {Tid, SourceTid});
}

void TLessonDataGroup::MoveToCellSQL(QString &Text, const TxpCellInfo &Cell) const
{
    // Text is cleared before the cast, so a cell of another class yields an empty statement and
    // not the text left from an earlier call. A caller that appends the result then adds nothing.
    Text.clear();
    const auto *c = dynamic_cast<const TxpCellInfoGroup *>(&Cell);
    if (!c)
        return;
    // Writes the place of the lesson only: week, date, term, period and group. sheid is not
    // touched, which lets a moved lesson stay tied to its timetable record. The cell's Period goes
    // into both period_id and period, so the two columns agree after a move.
    Text = QStringLiteral("--  \r\n")
           + xp::format(QStringLiteral(
                            "update SchedulingT set IsEdited=1, week_id=%d, week_name=%s, week_start=%s, week_end=%s, "
                            "sh_var_id=%d, date=%s, day_of_week=%d, term_begin=%s, term_end=%s, period_id=%d, period=%d, "
                            "period_name=%s, period_short_name=%s, extra_periods=%s, period_starttime=%d, "
                            "period_stoptime=%d, period_start=%s, period_stop=%s, gid=%d, groupname=%s where tid=%d; "),
                        {c->WeekId, SqlStringLiteral(c->WeekName), SqlDateLiteral(c->WeekStart), SqlDateLiteral(c->WeekEnd),
                         c->VariantId, SqlDateLiteral(c->Date), c->DayOfWeek, SqlDateLiteral(c->TermBegin),
                         SqlDateLiteral(c->TermEnd), c->Period, c->Period, SqlStringLiteral(c->PeriodName),
                         SqlStringLiteral(c->PeriodShortName), IntArrayToSqlArrayOrNull(QList<int>(c->ExtraPeriods.begin(), c->ExtraPeriods.end())), c->PeriodStartTime,
                         c->PeriodStopTime, SqlDateTimeLiteral(c->PeriodStart), SqlDateTimeLiteral(c->PeriodStop),
                         c->GroupId, SqlStringLiteral(c->GroupName), Tid});
}

// --- the menu

void TxpSchedulingGroupForm::buildMenu()
{
    // Creates the actions that connectLessonCommands, PopupMenuPopup and PopupMenuClose use
    // through the member pointers, so it has to run before them. The form is the menu's parent and
    // destroys it.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    EditMenuItem = menuItem(PopupMenu, "EditMenuItem", QStringLiteral("Изменить"), QKeySequence(Qt::CTRL | Qt::Key_Return));
    AddMenuItem = menuItem(PopupMenu, "AddMenuItem", QStringLiteral("Добавить"));
    DeleteMenuItem = menuItem(PopupMenu, "DeleteMenuItem", QStringLiteral("Удалить"), QKeySequence(Qt::Key_Delete));
    CopyMenuItem = menuItem(PopupMenu, "CopyMenuItem", QStringLiteral("Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C));
    PasteMenuItem = menuItem(PopupMenu, "PasteMenuItem", QStringLiteral("Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V));
    PopupMenu->addSeparator();
    // The key combination carries KeypadModifier, so the shortcut is Ctrl with the plus of the
    // numeric keypad. PeriodRemove is set up the same way with the minus.
    PeriodAdd = menuItem(PopupMenu, "PeriodAdd", QStringLiteral("Увеличить длительность занятия"),
                         QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
    PeriodRemove = menuItem(PopupMenu, "PeriodRemove", QStringLiteral("Уменьшить длительность занятия"),
                            QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));
    PopupMenu->addSeparator();
    MenuItem4 = PopupMenu->addMenu(QStringLiteral("Массовая замена"));
    MenuItem4->setObjectName(QStringLiteral("MenuItem4"));
    MenuItem1 = menuItem(MenuItem4, "MenuItem1", QStringLiteral("Замена дисциплины"));
    MenuItem2 = menuItem(MenuItem4, "MenuItem2", QStringLiteral("Замена преподавателя"));
    MenuItem3 = menuItem(MenuItem4, "MenuItem3", QStringLiteral("Замена аудитории"));
    PopupMenu->addSeparator();
    mntClearGroup = menuItem(PopupMenu, "mntClearGroup", QStringLiteral("Очистить всю группу"));
    mntClearWek = menuItem(PopupMenu, "mntClearWek", QStringLiteral("Очистить всю неделю"));
    mntClearDay = menuItem(PopupMenu, "mntClearDay", QStringLiteral("Очистить весь день"));
    // The shortcuts work in the grid outside the menu too.
    for (QAction *a : {EditMenuItem, DeleteMenuItem, CopyMenuItem, PasteMenuItem, PeriodAdd, PeriodRemove}) {
        // This context ties the shortcut to focus in the grid or one of its children. With the
        // default window-wide context, Delete or Ctrl+C pressed in another field of the window
        // could trigger the lesson command.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        Grid->addAction(a);
    }
}

void TxpSchedulingGroupForm::connectLessonCommands()
{
    // Wraps a handler so that it runs through Guard under its label, as the direct Guard calls
    // below do. The returned lambda keeps the label as a bare pointer, so the labels have to be
    // string literals or other text that outlives the connection.
    const auto on = [this](const char *label, std::function<void()> f) {
        return [this, label, f = std::move(f)] { Guard(QString::fromLatin1(label), f); };
    };
    connect(EditMenuItem, &QAction::triggered, this, on("EditMenuItemClick", [this] { EditLesson(); }));
    connect(AddMenuItem, &QAction::triggered, this, on("AddMenuItemClick", [this] { AddLesson(); }));
    Grid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("GridDblClick"), [this] { GridDblClick(); }); });
    connect(DeleteMenuItem, &QAction::triggered, this, on("DeleteMenuItemClick", [this] { DeleteMenuItemClick(); }));
    connect(CopyMenuItem, &QAction::triggered, this, on("CopyMenuItemClick", [this] { CopyMenuItemClick(); }));
    connect(PasteMenuItem, &QAction::triggered, this, on("PasteMenuItemClick", [this] { PasteMenuItemClick(); }));
    connect(PopupMenu, &QMenu::aboutToHide, this, on("PopupMenuClose", [this] { PopupMenuClose(); }));
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is opened by hand because PopupMenuPopup may refuse it. The rules are checked on
    // the focused cell; the position serves only to place the menu and is in grid coordinates,
    // hence mapToGlobal.
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        Guard(QStringLiteral("PopupMenuPopup"), [this, pos] {
            if (PopupMenuPopup())
                PopupMenu->popup(Grid->mapToGlobal(pos));
        });
    });
    Grid->setOnMouseDown([this](TcxCustomTreeList *, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        Guard(QStringLiteral("GridMouseDown"), [=, this] { GridMouseDown(b, s, x, y); });
    });
    Grid->setOnMouseMove([this](TcxCustomTreeList *, Qt::KeyboardModifiers s, int x, int y) {
        Guard(QStringLiteral("GridMouseMove"), [=, this] { GridMouseMove(s, x, y); });
    });
    Grid->setOnMouseUp([this](TcxCustomTreeList *, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        Guard(QStringLiteral("GridMouseUp"), [=, this] { GridMouseUp(b, s, x, y); });
    });
    // The key is captured by reference here, unlike the mouse values, because GridKeyDown takes it
    // as int & and the grid's own variable has to be the one passed on.
    Grid->setOnKeyDown([this](TcxCustomTreeList *, int &key, Qt::KeyboardModifiers s) {
        Guard(QStringLiteral("GridKeyDown"), [&, this] { GridKeyDown(key, s); });
    });
    Grid->setOnKeyUp([this](TcxCustomTreeList *, int &key, Qt::KeyboardModifiers s) {
        Guard(QStringLiteral("GridKeyUp"), [&, this] { GridKeyUp(key, s); });
    });
}

bool TxpSchedulingGroupForm::PopupMenuPopup()
{
    // Decides whether the menu opens and sets its items for the focused cell. It needs a week
    // column and a cell with a variant that is not a non-study one; otherwise the result is false
    // and no item changes. Delete and copy need an active lesson. Paste needs the opposite, a cell
    // without active lessons, and a filled clipboard, which matches the conditions PasteCell
    // checks again.
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    if (EditLocked || !node || !column || !IsWeekColumn(column))
        return false;
    TxpCellInfoGroup *cell = GetCellInfo(node, column);
    if (!cell || cell->VariantId <= 0 || cell->IsNonStudy)
        return false;
    const bool active = cell->ActiveLessonCount() > 0;
    EditMenuItem->setEnabled(true);
    DeleteMenuItem->setEnabled(active);
    CopyMenuItem->setEnabled(active);
    PasteMenuItem->setEnabled(!active && Clipboard);
    return true;
}

void TxpSchedulingGroupForm::PopupMenuClose()
{
    // A disabled QAction also ignores its shortcut. If the states set for one cell stayed after
    // the menu closed, Delete or Ctrl+V would remain dead on the next cell. The commands therefore
    // make their own checks and do not depend on these states.
    for (QAction *a : {EditMenuItem, DeleteMenuItem, CopyMenuItem, PasteMenuItem})
        a->setEnabled(true);
}

// --- rows

void TxpSchedulingGroupForm::ClearRow(qint32 Tid)
{
    ClearRows(QString::number(Tid));
}

void TxpSchedulingGroupForm::ClearRows(const QString &TidsCsv)
{
    // Empties the lesson columns but keeps the row, with its tid, date, week and period, so that
    // it can serve as the slot for a later paste. The deleted column is not touched either:
    // DeleteChosenLesson stores the old sheid there. The ids pass through idList, so an empty list
    // becomes "in (0)".
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("update SchedulingT set sheid=null, sh_cid=null, g_cid=null, gid=null, gid1=null, name1=null, "
                       "groupname=null, groupyear=null, coursename=null, lesson_topic=null, teacherMid=null, teacher=null, "
                       "roomid=null, roomname=null, pair_type_id=null, pair_type=null, st_cancel_id=null, "
                       "teacher_mid_before_replace=null, title=null, f_organizations=null, course_tema_detail_id=null, "
                       "idcathedra=null, is_webinar=null, organization_title_index=null, organization_title=null, "
                       "st_state_id=0, study_state='', state_color=0, retake=0 where tid in (%s); "),
        {idList({TidsCsv})}));
}

void TxpSchedulingGroupForm::updatePlace(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    // Either argument may be null; that part of the fitting is then skipped and the grid is still
    // refreshed. Row height and column width are fitted first because a changed lesson text can
    // need another size.
    if (Node)
        Node->OptimalHeight();
    if (Column)
        Column->ApplyBestFit();
    Grid->FullRefresh();
    Grid->viewport()->update();
}

// --- choosing, deleting

TLessonDataGroup *TxpSchedulingGroupForm::ChooseLesson(TxpCellInfoGroup *Cell)
{
    // Finds the lesson a command is to work on. Null means that there is none, that the user left
    // the choice, or that the lesson may not be changed. If the cell holds nothing but slot rows,
    // the first of them is returned, so callers that need a real lesson test IsPlaceholder
    // themselves, as DeleteChosenLesson does.
    if (!Cell || Cell->LessonCount() == 0)
        return nullptr;
    TLessonDataGroup *r = Cell->Lesson(0);
    // With one lesson the command is on it, not on a slot row before it.
    for (int i = 0; i < Cell->LessonCount(); ++i)
        if (!Cell->Lesson(i)->IsPlaceholder) {
            r = Cell->Lesson(i);
            break;
        }
    // The user is asked only when several lessons are active. The list shows the rows of the work
    // table, with the group name of the selected school year where group_history has one and the
    // general name otherwise.
    if (Cell->ActiveLessonCount() > 1) {
        QString sql = QStringLiteral("SELECT t.tid");
        if (xpApp().IsLessonPair)
            sql += QStringLiteral(", CASE t.part WHEN 0 THEN 'вся' WHEN 1 THEN '1-й час' WHEN 2 THEN '2-й час' END AS "
                                  "\"Часть пары\"");
        sql += xp::format(QStringLiteral(", e.alias AS \"Вид занятия\", COALESCE(NULLIF(crs.alias, ''), crs.title) AS "
                                         "\"Дисциплина\", COALESCE(NULLIF(gh.name, ''), g.name) AS \"Группа\", "
                                         "t.roomname AS \"Кабинет\", t.teacher AS \"Преподаватель\" FROM SchedulingT t "
                                         "LEFT JOIN eventtools e ON e.typeid = t.pair_type_id "
                                         "LEFT JOIN courses crs ON crs.cid = t.sh_cid "
                                         "LEFT JOIN groupname g ON g.gid = t.gid1 "
                                         "LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %d "
                                         "WHERE t.tid IN (%s) ORDER BY t.part, g.name"),
                          {qint32(GetSelectedKey(SchoolYear, 0)), idList({Cell->ActiveKeysCsv()})});
        // The variable goes into the dialog with the tids of the active lessons and is read
        // afterwards as the one chosen tid, which FindLesson turns back into a lesson of this
        // cell.
        QString keys = Cell->ActiveKeysCsv();
        if (!SelectValues(sql, QStringLiteral("SchedulingT"), QStringLiteral("tid"), this, QVariant(), keys, QString(),
                          QString(), false, false, 0, QString(), QString(), QString(), false, false))
            return nullptr;
        r = static_cast<TLessonDataGroup *>(Cell->FindLesson(keys.trimmed().toInt()));
    }
    if (!r)
        return nullptr;
    // A lesson under inspection keeps its teacher.
    const QString controlled = xp::sqlText(xp::format(
        QStringLiteral("SELECT c.f_people_tchr::text FROM f_stdyctrlgraph c JOIN SchedulingT t ON t.sheid = c.sheid "
                       "WHERE t.tid = %d AND t.sheid > 0 AND c.f_people_tchr IS NOT NULL AND EXISTS (SELECT 1 FROM "
                       "group_history gh JOIN school_year y ON y.xp_key = gh.school_year WHERE gh.gid = c.f_groupname "
                       "AND c.\"date\" BETWEEN y.begdate AND y.enddate) ORDER BY c.f_stdyctrlgraph LIMIT 1"),
        {r->Tid}));
    if (!controlled.trimmed().isEmpty() && CsvContainsInt(controlled.trimmed().toInt(), r->TeacherIdsCsv)) {
        ShowInformation(QStringLiteral("Преподаватель на контроле, редактирование невозможно"));
        return nullptr;
    }
    return r;
}

void TxpSchedulingGroupForm::DeleteChosenLesson(bool Check)
{
    // Deletes one lesson of the focused cell in the work table. The tests come first and return
    // before anything is changed. Check governs the test of bound records only; the test against
    // the control schedule further down is made in either case.
    TxpCellInfoGroup *cell = FocusedCellInfo();
    if (EditLocked || !IsWeekColumn(Grid->GetFocusedColumn()) || !cell || cell->VariantId <= 0 || cell->LessonCount() == 0)
        return;
    TLessonDataGroup *lesson = ChooseLesson(cell);
    if (!lesson || lesson->IsPlaceholder)
        return;
    const qint32 tid = lesson->Tid;
    if (Check) {
        // The coalesce turns a missing row or a null sheid into 0. Such a lesson, like one with
        // -1, has no timetable record that other tables could refer to, so CheckLessonDeletable is
        // not asked.
        const qint32 sheid =
            xp::sqlInt(xp::format(QStringLiteral("SELECT COALESCE((SELECT min(SHEID) FROM schedulingT WHERE tid = %d),0);"), {tid}));
        if (sheid > 0 && !CheckLessonDeletable(sheid, ScheduleBindingTables(true)))
            return;
    }
    if (!cell->TeacherIdsAllCsv.isEmpty()) {
        // Counts control entries for the same group, course and date. An entry without a teacher
        // counts as well as one for a teacher of the cell: with teachers 12 and 15 the condition
        // accepts null, 0, 12 and 15. The course is read from the work table, so this has to
        // happen before ClearRow sets sh_cid to null.
        const int entries = xp::sqlInt(xp::format(
            QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph c JOIN courses crs ON crs.cid = c.f_courses "
                           "WHERE (coalesce(c.f_people_tchr, 0) = 0 OR c.f_people_tchr IN (%s)) AND c.f_groupname = %d "
                           "AND c.f_courses = (SELECT sh_cid FROM SchedulingT WHERE tid = %d) AND c.\"date\" = %s"),
            {idList({cell->TeacherIdsAllCsv}), LoadedGroupId, tid, SqlDateLiteral(cell->Date)}));
        if (entries > 0) {
            ShowInformation(QStringLiteral("Занятие включено в график контроля."));
            return;
        }
    }
    // A row reused after an earlier deletion keeps that deletion for the save.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE schedulingt SET deleted = sheid WHERE tid = %d AND sheid > 0"), {tid}));
    ClearRow(tid);
    // The emptied row stays the cell's slot.
    lesson->Sheid = 0;
    lesson->IsPlaceholder = true;
    updatePlace(Grid->GetFocusedNode(), Grid->GetFocusedColumn());
    OkButton->setEnabled(true);
}

// --- copy and paste

void TxpSchedulingGroupForm::CopyCell()
{
    // Takes the focused cell, so MoveLesson sets the focus to its source before it calls this.
    // Each copy builds a new cell object, which replaces and destroys the former clipboard
    // content; when a condition fails, the former content stays.
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoGroup *cell = FocusedCellInfo();
    if (EditLocked || !Grid->GetFocusedNode() || !IsWeekColumn(column) || !cell || cell->VariantId <= 0
        || cell->LessonCount() == 0)
        return;
    Clipboard = std::make_unique<TxpCellInfoGroup>(this, cell->Date, column->ItemIndex());
    Clipboard->Assign(*cell);
}

QString TxpSchedulingGroupForm::clashingIds(const TxpCellInfoGroup &Target, qint32 Period, const QString &List, bool Rooms) const
{
    // Returns those ids of List that are already taken at the target's date and the given period,
    // joined by commas. It searches both the timetable view and the work table, where unsaved
    // changes are. A lesson also counts when the period is among its extra periods. Example: List
    // "0,12,15" and a row with teachers {12,40} give "12"; 40 was not asked for, and the 0 that
    // idList puts in front is dropped by x > 0.
    const QString date = SqlDateLiteral(Target.Date);
    const QString sql = xp::format(
        QStringLiteral("SELECT string_agg(DISTINCT x::text, ',') FROM ("
                       "SELECT unnest(v.%s) AS x FROM vw_schedule v WHERE v.lesson_date = %s "
                       "AND (v.period = %d OR %d = ANY(coalesce(v.extra_periods, '{}'))) AND v.%s && ARRAY[%s]::int[] "
                       "UNION SELECT unnest(t.%s) FROM schedulingt t WHERE t.date = %s "
                       "AND (t.period_id = %d OR %d = ANY(coalesce(t.extra_periods, '{}'))) AND t.%s && ARRAY[%s]::int[]"
                       ") q WHERE x = ANY(ARRAY[%s]::int[]) AND x > 0"),
        {Rooms ? QStringLiteral("rid") : QStringLiteral("teacher_mid"), date, Period, Period,
         Rooms ? QStringLiteral("rid") : QStringLiteral("teacher_mid"), List,
         Rooms ? QStringLiteral("roomid") : QStringLiteral("teachermid"), date, Period, Period,
         Rooms ? QStringLiteral("roomid") : QStringLiteral("teachermid"), List, List});
    return xp::sqlText(sql);
}

void TxpSchedulingGroupForm::PasteCell(TcxTreeListNode *TargetNode, TxpCellInfoGroup *Target, TxpCellInfoGroup *Source, bool Move)
{
    // Puts the active lessons of Source into Target, as copies or, with Move, as the rows
    // themselves. Target must have a variant and no active lesson. All questions to the user come
    // before the first change, so a refusal leaves both cells and the work table as they were. For
    // a move Source has to be the live cell, since its lessons are taken out of it.
    if (EditLocked || !Source || !TargetNode || !Target || Source->ActiveLessonCount() == 0 || Target->VariantId <= 0
        || Target->ActiveLessonCount() > 0)
        return;
    QStringList roomLists, teacherLists;
    for (int i = 0; i < Source->LessonCount(); ++i) {
        const TLessonDataGroup *l = Source->Lesson(i);
        if (!l->RoomIdsCsv.isEmpty())
            roomLists << l->RoomIdsCsv;
        if (!l->TeacherIdsCsv.isEmpty())
            teacherLists << l->TeacherIdsCsv;
    }
    const QString rooms = idList(roomLists);
    const QString teachers = idList(teacherLists);
    TScheduleNodeData *rec = NodeData(TargetNode);
    // The row's own record decides the period; the cell's value serves only for a node without
    // data.
    const qint32 period = rec ? rec->Period : Target->Period;
    if (rooms != QLatin1String("0") && !clashingIds(*Target, period, rooms, true).isEmpty()
        && !ConfirmYesNo(QStringLiteral("На выбранное время найдены совпадения в расписании по аудитории. Продолжить?")))
        return;
    if (teachers != QLatin1String("0") && !clashingIds(*Target, period, teachers, false).isEmpty()
        && !ConfirmYesNo(QStringLiteral("На выбранное время найдены совпадения в расписании по преподавателю. Продолжить?")))
        return;

    // Searches from the end, so with several slot rows the last one is used. Its tid is noted
    // because the row can either take a copied lesson or, in a move, change places with the
    // source.
    TLessonData *slot = nullptr;
    for (int i = Target->LessonCount() - 1; i >= 0 && !slot; --i)
        if (Target->GetLesson(i)->IsPlaceholder)
            slot = Target->GetLesson(i);
    const qint32 slotTid = slot ? slot->Tid : 0;
    QString script;
    bool slotUsed = false;
    for (int i = 0; i < Source->LessonCount(); ++i) {
        const TLessonDataGroup *s = Source->Lesson(i);
        if (s->IsPlaceholder)
            continue;
        qint32 r = 0;
        // Picks the row for this lesson. Example for a copy of lessons 101 and 102 onto slot row
        // 200: 101 goes into row 200, 102 into the new row from DuplicateRow. In a move both keep
        // their tids and the slot is left for the exchange below. A result of 0 skips the lesson.
        if (Move)
            r = s->Tid;
        else if (slotTid > 0 && !slotUsed) {
            // The slot row takes the first copy; each further copy its own row.
            r = slotTid;
            slotUsed = true;
        } else
            r = DuplicateRow(s->Tid);
        if (r == 0)
            continue;
        TLessonData *l = Target->GetOrAddLesson(r);
        l->Assign(*s);
        l->IsPlaceholder = false;
        // A moved lesson keeps its timetable record.
        if (Move)
            l->Sheid = s->Sheid;
        QString text;
        if (!Move) {
            // The copy statement has to be added to the script before MoveToCellSQL runs, because
            // that method clears the text first. A moved row already holds its lesson data and
            // needs the place statement alone.
            l->CopyFromRowSQL(text, s->Tid);
            script += text;
        }
        l->MoveToCellSQL(text, *Target);
        script += text;
    }
    if (Move) {
        if (slot) {
            // The slot row goes to the place the lessons left, and out of the target.
            QString text;
            slot->MoveToCellSQL(text, *Source);
            script += text;
            // The slot is handed to Source before it is deleted from Target, because the pointer
            // refers to Target's object. The copy must be marked as a slot at once: the loop below
            // removes each lesson of Source that is not one, and would take it away with the moved
            // lessons.
            Source->CopyLesson(slotTid, *slot);
            if (TLessonData *copy = Source->FindLesson(slotTid))
                copy->IsPlaceholder = true;
            Target->DeleteLessonByKey(slotTid);
        }
        // Runs backwards because each deletion shifts the indexes of the lessons behind it; going
        // forwards would skip the next one.
        for (int i = Source->LessonCount() - 1; i >= 0; --i)
            if (!Source->GetLesson(i)->IsPlaceholder)
                Source->DeleteLesson(i);
    }
    // The statements of all lessons go out together in one call. The script stays empty when no
    // lesson got a row and no slot was exchanged.
    if (!script.isEmpty())
        dataModule().ExecuteSQL(script);
    OkButton->setEnabled(true);
}

void TxpSchedulingGroupForm::PasteFromClipboard()
{
    if (!Clipboard) {
        ShowInformation(QStringLiteral("Буфер обмена пуст. Сначала скопируйте занятие."));
        return;
    }
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TScheduleNodeData *rec = NodeData(node);
    if (!node || !rec || !IsWeekColumn(column))
        return;
    TxpCellInfoGroup *cell = GetCellInfo(node, column);
    if (!cell) {
        // A place without cell data gets a cell here, filled with the date, column, group, day and
        // period of the focused place. Cells owns it. The raw pointer stays valid when the vector
        // grows, since only the unique_ptr moves and not the cell.
        Cells.push_back(std::make_unique<TxpCellInfoGroup>(this, CellDate(node, column), column->ItemIndex()));
        cell = Cells.back().get();
        cell->GroupId = LoadedGroupId;
        cell->DayOfWeek = rec->Day;
        cell->Period = rec->Period;
    }
    // The clipboard is pasted as a copy, never as a move, so its content stays and can be pasted
    // again into other cells.
    PasteCell(node, cell, Clipboard.get(), false);
    storeCell(node, column, cell);
    updatePlace(node, column);
    OkButton->setEnabled(true);
}

// --- drag

bool TxpSchedulingGroupForm::dropAllowed(TcxTreeListNode *Node, TcxTreeListColumn *Column) const
{
    // A drop needs a week column, a row with data and an existing cell with a variant that is
    // empty or starts with a slot row and has no active lesson. Unlike PasteFromClipboard, a drag
    // does not create a missing cell. The source place itself is refused, which makes a press and
    // release on one cell a plain click.
    if (!Node || !Column || !IsWeekColumn(Column) || !NodeData(Node))
        return false;
    if (Node == DragSourceNode && Column == DragSourceColumn)
        return false;
    TxpCellInfoGroup *cell = GetCellInfo(Node, Column);
    return cell && cell->VariantId > 0 && (cell->LessonCount() == 0 || cell->GetLesson(0)->IsPlaceholder)
           && cell->ActiveLessonCount() == 0;
}

void TxpSchedulingGroupForm::GridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button != Qt::LeftButton || ReadOnly)
        return;
    TcxTreeListColumn *column = Grid->GetColumnAt(X, Y);
    TcxTreeListNode *node = Grid->GetNodeAt(X, Y);
    if (!IsWeekColumn(column) || !node)
        return;
    TxpCellInfoGroup *cell = GetCellInfo(node, column);
    if (!cell || cell->VariantId <= 0 || cell->ActiveLessonCount() == 0)
        return;
    // From here a set DragSourceNode means that a drag is under way; the move, key and release
    // handlers test it. The former cursor is kept so that GridMouseUp can put it back.
    SavedCursor = Grid->cursor();
    DragSourceNode = node;
    DragSourceColumn = column;
    DragCursor = Shift & Qt::ControlModifier ? -16 : -12;
    Grid->setCursor(cursorShape(DragCursor));
}

void TxpSchedulingGroupForm::GridMouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!DragSourceNode || ReadOnly)
        return;
    TcxTreeListNode *node = Grid->GetNodeAt(X, Y);
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    DragCursor = dropAllowed(node, column) ? (Shift & Qt::ControlModifier ? -16 : -12) : -13;
    Grid->setCursor(cursorShape(DragCursor));
}

void TxpSchedulingGroupForm::GridKeyDown(int &, Qt::KeyboardModifiers Shift)
{
    if (!DragSourceNode || ReadOnly)
        return;
    // Lets Ctrl switch between copy and move while the mouse stands still. Over a refused place
    // the cursor stays as it is, because Ctrl does not make the place valid. GridKeyUp uses the
    // same code, so releasing Ctrl switches back to move.
    if (DragCursor != -13) {
        DragCursor = Shift & Qt::ControlModifier ? -16 : -12;
        Grid->setCursor(cursorShape(DragCursor));
    }
    Grid->viewport()->update();
}

void TxpSchedulingGroupForm::GridKeyUp(int &Key, Qt::KeyboardModifiers Shift)
{
    GridKeyDown(Key, Shift);
}

void TxpSchedulingGroupForm::GridMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int, int)
{
    if (Button != Qt::LeftButton || ReadOnly || !DragSourceNode)
        return;
    // The source is kept in locals and the members are reset, so that the drag is over whatever
    // the outcome of the drop.
    TcxTreeListNode *fromNode = DragSourceNode;
    TcxTreeListColumn *fromColumn = DragSourceColumn;
    DragSourceNode = nullptr;
    DragSourceColumn = nullptr;
    DragCursor = 0;
    Grid->setCursor(SavedCursor);
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    // The source is put back just for this call, because dropAllowed compares the target with it;
    // without it a click on a lesson would pass as a drop on itself. It is cleared again before
    // MoveLesson, whose questions to the user would otherwise appear with a drag still marked as
    // running.
    DragSourceNode = fromNode;
    DragSourceColumn = fromColumn;
    const bool allowed = dropAllowed(node, column);
    DragSourceNode = nullptr;
    DragSourceColumn = nullptr;
    if (allowed)
        MoveLesson(fromNode, fromColumn, node, column, !(Shift & Qt::ControlModifier));
}

void TxpSchedulingGroupForm::MoveLesson(TcxTreeListNode *FromNode, TcxTreeListColumn *FromColumn, TcxTreeListNode *ToNode,
                                        TcxTreeListColumn *ToColumn, bool Move)
{
    // GridMouseUp has already tested the target, so a failed condition here is a caller's error
    // and is thrown, not passed over in silence. The conditions are checked before the grid or the
    // work table is touched.
    if (!FromNode)
        throw std::runtime_error("invalid fromNode argument");
    if (!FromColumn || !IsWeekColumn(FromColumn))
        throw std::runtime_error("invalid fromColumn argument");
    if (!ToNode)
        throw std::runtime_error("invalid toNode argument");
    if (!ToColumn || !IsWeekColumn(ToColumn))
        throw std::runtime_error("invalid toColumn argument");
    TxpCellInfoGroup *source = GetCellInfo(FromNode, FromColumn);
    if (!source || source->VariantId < 1)
        throw std::runtime_error("invalid source data");
    TxpCellInfoGroup *target = GetCellInfo(ToNode, ToColumn);
    if (!target || target->VariantId < 1 || (target->LessonCount() > 0 && !target->GetLesson(0)->IsPlaceholder))
        throw std::runtime_error("invalid destination data");
    // All lessons of the cell are checked before one is moved, so a single refusal leaves the
    // whole cell in place. A copy skips this, as it leaves the source's timetable records alone.
    if (Move)
        for (int i = 0; i < source->LessonCount(); ++i) {
            const qint32 sheid = xp::sqlInt(xp::format(
                QStringLiteral("SELECT COALESCE((SELECT min(SHEID) FROM schedulingT WHERE tid = %d),0);"), {source->GetLesson(i)->Tid}));
            if (sheid > 0 && !CheckLessonDeletable(sheid, ScheduleBindingTables(true)))
                return;
        }
    Grid->BeginUpdate();
    {
        // The guard calls EndUpdate also when a statement in the block throws; otherwise the grid
        // would stay locked. The inner braces end the update before updatePlace fits and redraws
        // the two places.
        const auto end = qScopeGuard([this] { Grid->EndUpdate(); });
        Grid->SetFocusedNode(FromNode);
        Grid->SetFocusedColumn(FromColumn);
        // Dragging also fills the clipboard, so the lessons can be pasted again afterwards. This
        // has to come before PasteCell, which takes the lessons out of the source in a move.
        // PasteCell itself gets the live cell and not the clipboard for that reason.
        CopyCell();
        PasteCell(ToNode, target, source, Move);
        Grid->SetFocusedNode(ToNode);
        Grid->SetFocusedColumn(ToColumn);
    }
    OkButton->setEnabled(true);
    updatePlace(FromNode, FromColumn);
    updatePlace(ToNode, ToColumn);
}
