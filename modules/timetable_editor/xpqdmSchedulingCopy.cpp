// The weekly editor's copy buffer, paste, drag and drop of a cell's lessons,
// with the room and teacher questions and the discipline of the target group.

#include "xpqdmSchedulingFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormRoomsUnit.h"
#include "genmessagesunit.h"
#include "messagesGUIunit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>
#include <memory>

namespace {

// Runs a query for a single number. A null or empty result becomes 0, which callers rely on: an
// INSERT ... RETURNING tid that inserts nothing reads as 0, and so does a count of nothing.
qint32 copyInt(const QString &sql)
{
    QVariant v;
    xpDataModule()->GetValueFromSQL(v, sql);
    return xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
}

// The cursors of a drag: move, copy, and where nothing may be dropped.
const QCursor &dragCursor()
{
    // Built on the first call and not at load time, because a QCursor may only be created once the
    // Qt application object exists.
    static const QCursor c(Qt::DragMoveCursor);
    return c;
}
const QCursor &copyDragCursor()
{
    static const QCursor c(Qt::DragCopyCursor);
    return c;
}

// Only digits and commas reach the statements built from id lists.
QString idList(const QString &Csv)
{
    // Each part is parsed as a number and printed again, so whatever does not parse is dropped
    // instead of failing: "5, x,,7" gives "5,7", and a list with no numbers gives an empty string.
    // Callers that build an IN or array list have to deal with that empty result.
    QStringList out;
    for (const QString &part : Csv.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = part.trimmed().toLongLong(&ok);
        if (ok)
            out << QString::number(v);
    }
    return out.join(QLatin1Char(','));
}

// Accepts a null node or column, as the grid has when nothing is focused, and answers null for
// them, so one check of the result covers a missing node, a missing column and a missing cell.
TxpCellInfoSheduling *cellAt(const TxpqdmSchedulingForm &Form, TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    return Node && Column ? Form.GetCellInfo(Node, Column) : nullptr;
}

// The Tag of the column's band is what paste and drop write into groupyear, and what a drag
// compares between source and target. A column without a band counts as 0.
qint32 bandKurs(TcxTreeListColumn *Column)
{
    return Column && Column->Band() ? qint32(Column->Band()->Tag()) : 0;
}

// The band at index 0 does not hold groups, so only columns from index 1 onwards can start a drag
// or receive a drop.
bool isGroupColumn(const TxpqdmSchedulingForm &Form, TcxTreeListColumn *Column)
{
    return Column && Column->Band() && Form.Grid->Bands().IndexOf(Column->Band()) >= 1;
}

} // namespace

void TxpqdmSchedulingForm::connectCopyCommands()
{
    // Wraps a handler so that it runs inside Guard under its own label. The label is kept as a
    // bare pointer, so it has to be a string literal or something else that outlives the
    // connection.
    const auto on = [this](const char *label, std::function<void()> f) {
        return [this, label, f = std::move(f)] { Guard(QString::fromLatin1(label), f); };
    };
    connect(CopyCellMenuItem, &QAction::triggered, this, on("CopyCellMenuItemClick", [this] { CopyCellMenuItemClick(); }));
    connect(PasteCellMenuItem, &QAction::triggered, this, on("PasteCellMenuItemClick", [this] { PasteCellMenuItemClick(); }));
    for (QAction *a : {CopyCellMenuItem, PasteCellMenuItem}) {
        // With this context the shortcuts work only while the grid or one of its children has the
        // focus; the default context would take the keys from the other editors in the window as
        // well. The action must also be added to the grid, since Qt ties the shortcut to the
        // widgets that hold the action.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        Grid->addAction(a);
    }
    connect(btnCheckRoomBusy, &QPushButton::clicked, this, on("btnCheckRoomBusyClick", [this] { btnCheckRoomBusyClick(); }));
    connect(TeacherButton, &QPushButton::clicked, this, on("TeacherButtonClick", [this] { TeacherButtonClick(); }));
    Grid->setOnMouseDown([this](TcxCustomTreeList *, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        Guard(QStringLiteral("GridMouseDown"), [=, this] { GridMouseDown(b, s, x, y); });
    });
    Grid->setOnMouseMove([this](TcxCustomTreeList *, Qt::KeyboardModifiers s, int x, int y) {
        Guard(QStringLiteral("GridMouseMove"), [=, this] { GridMouseMove(s, x, y); });
    });
    Grid->setOnMouseUp([this](TcxCustomTreeList *, Qt::MouseButton b, Qt::KeyboardModifiers s, int, int) {
        Guard(QStringLiteral("GridMouseUp"), [=, this] { GridMouseUp(b, s); });
    });
    Grid->setOnKeyDown([this](TcxCustomTreeList *, int &k, Qt::KeyboardModifiers s) {
        // The key is captured by reference, unlike the mouse values above, because the handler
        // takes it as a reference and a change made there has to reach the grid's own variable.
        Guard(QStringLiteral("GridKeyDown"), [&, this] { GridKeyDown(k, s); });
    });
    Grid->setOnKeyUp([this](TcxCustomTreeList *, int &k, Qt::KeyboardModifiers s) {
        Guard(QStringLiteral("GridKeyUp"), [&, this] { GridKeyUp(k, s); });
    });
}

// --- the buffer

void TxpqdmSchedulingForm::CopyCellMenuItemClick()
{
    CopyCellToBuffer();
}

// Takes a snapshot of the focused cell in two parts: the lessons as objects, and their work table
// rows as a data set. PasteLessons walks the lessons, while InsertCopiedLessonRow finds the row of
// each one by tid.
void TxpqdmSchedulingForm::CopyCellToBuffer()
{
    // The old buffer goes first, so copying where there is no cell leaves nothing to paste rather
    // than the previous contents.
    CopyBuffer.reset();
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoSheduling *cell = cellAt(*this, node, column);
    if (!cell)
        return;
    auto buffer = std::make_unique<TxpCellInfoSheduling>(this, column);
    buffer->Assign(*cell);
    buffer->DayOfWeek = cell->DayOfWeek;
    buffer->Period = cell->Period;
    // The two array columns are also fetched as comma-separated text under names with a leading
    // underscore. InsertCopiedLessonRow reads those to rebuild the arrays, so the aliases must
    // stay the same in both places.
    buffer->CopyData = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT *, \r\n       array_to_string(teachermid, ',') AS _teachermid, \r\n"
                                  "       array_to_string(roomid, ',') AS _roomid \r\nFROM %0:s \r\nWHERE tid IN (%1:s) "),
                   {WorkTable, buffer->KeysCsv()}));
    // The buffer is handed over only when complete. If the query throws, CopyBuffer stays empty
    // and a paste does nothing.
    CopyBuffer = std::move(buffer);
}

// Turns room ids into the text kept in roomname, preferring the short name where there is one. The
// query has no ORDER BY, so the names need not follow the order of the ids.
QString TxpqdmSchedulingForm::RoomNamesOf(const QString &Rooms)
{
    const QString ids = idList(Rooms);
    // An empty list would produce "in ()", which is a syntax error in SQL.
    if (ids.isEmpty())
        return QString();
    return xp::sqlText(QStringLiteral("select array_to_string(array(select coalesce(short_name, name) from rooms where rid in (") + ids
                    + QStringLiteral(")) ,',')"));
}

// Writes one buffered lesson as a new work table row and returns its tid, or 0 when there is no
// buffer or the buffer lacks that tid. The new row still has the source's period, day and group;
// PasteLessons overwrites those afterwards. A non-blank Rooms replaces both the room ids and their
// names.
qint32 TxpqdmSchedulingForm::InsertCopiedLessonRow(qint32 Tid, const QString &Rooms)
{
    if (!CopyBuffer || !CopyBuffer->CopyData)
        return 0;
    TBufDataset &ds = *CopyBuffer->CopyData;
    bool found = false;
    // The search moves the data set's cursor and stops on the matching row. The two lambdas below
    // read that current row, and so does PasteLessons after this call, so nothing may move the
    // cursor in between.
    for (ds.First(); !ds.Eof(); ds.Next())
        if (TField *f = ds.FindField(QStringLiteral("tid")); f && !f->IsNull() && f->AsInteger() == Tid) {
            found = true;
            break;
        }
    if (!found)
        return 0;
    // Gives a field as an SQL literal. A field that the data set does not have becomes null, so
    // the column list and the value list keep the same length.
    const auto value = [&ds](const char *name) {
        TField *f = ds.FindField(QString::fromLatin1(name));
        return f ? VariantAsSQLOrNull(f->AsVariant()) : QStringLiteral("null");
    };
    const auto text = [&ds](const char *name) {
        TField *f = ds.FindField(QString::fromLatin1(name));
        return f ? f->AsString() : QString();
    };
    QString roomIds = idList(text("_roomid"));
    QString roomNames = text("roomname");
    // Ids and names are replaced together, so that roomid and roomname of the new row describe the
    // same rooms.
    if (!Rooms.trimmed().isEmpty()) {
        roomIds = idList(Rooms);
        roomNames = RoomNamesOf(Rooms);
    }
    // The names serve both as column names of the insert and as field names in the buffer. A
    // column added to the work table is not carried over by a paste until it is listed here or in
    // copied2.
    static const char *const copied[] = {"sh_var_id", "day_of_week", "sheid", "sh_cid", "period", "starttime", "stoptime",
                                         "gid1", "name1", "g_cid", "gid", "groupname", "groupyear", "groupliter",
                                         "owner_gid", "owner_name", "periodfullname", "periodname", "coursename",
                                         "lesson_topic", "part"};
    static const char *const copied2[] = {"pair_type_id", "pair_type", "st_state_id", "study_state", "state_color", "title",
                                          "f_organizations", "course_tema_detail_id", "lesson_num", "retake", "idcathedra",
                                          "is_webinar", "kursid", "teacher"};
    QStringList columns, values;
    for (const char *c : copied) {
        columns << QString::fromLatin1(c);
        values << value(c);
    }
    columns << QStringLiteral("hours");
    // Caps the copy at two hours: 4 becomes 2 and 1 stays 1. PostgreSQL's least skips nulls, so a
    // row without hours also gets 2. PasteLessons applies the same limit to the lesson objects.
    values << QStringLiteral("least(") + value("hours") + QStringLiteral(", 2)");
    for (const char *c : copied2) {
        columns << QString::fromLatin1(c);
        values << value(c);
    }
    columns << QStringLiteral("teachermid") << QStringLiteral("roomid") << QStringLiteral("roomname");
    // The cast is needed for a lesson without teachers or rooms: PostgreSQL accepts
    // array[]::integer[], but cannot work out the type of a bare array[].
    values << xp::format(QStringLiteral("array[%s]::integer[]"), {idList(text("_teachermid"))})
           << xp::format(QStringLiteral("array[%s]::integer[]"), {roomIds}) << SqlStringLiteral(roomNames);
    return copyInt(QStringLiteral("INSERT INTO ") + WorkTable + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                   + QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING tid"));
}

// --- clashes

void TxpqdmSchedulingForm::BusyLists(qint32 Period, qint32 Day, qint32 Variant, qint32 Group, QString &Rooms,
                                     QString &Teachers) const
{
    // Collects the rooms and teachers taken at one period, day and variant, from the work table
    // and the schedule table together. A lesson also counts when the period is only among its
    // extra_periods, so one at period 3 with extra period 4 blocks both. Rows of the group itself
    // are left out, since they are no clash with the group. Id 0 is dropped, and coalesce turns an
    // empty result into an empty string.
    const QString sql = xp::format(
        QStringLiteral("WITH busy AS ("
                       "SELECT roomid AS rooms, teachermid AS teachers FROM %0:s "
                       "WHERE (period = %1:d OR %1:d = ANY(extra_periods)) AND day_of_week = %2:d AND sh_var_id = %3:d "
                       "AND gid <> %4:d "
                       "UNION ALL SELECT rid, teacher_mid FROM %5:s "
                       "WHERE (period = %1:d OR %1:d = ANY(extra_periods)) AND day_of_week = %2:d AND sh_var_id = %3:d "
                       "AND gid <> %4:d) "
                       "SELECT coalesce((SELECT string_agg(DISTINCT x::text, ',') FROM busy, unnest(rooms) x WHERE x <> 0), '') "
                       "AS rooms, "
                       "coalesce((SELECT string_agg(DISTINCT x::text, ',') FROM busy, unnest(teachers) x WHERE x <> 0), '') "
                       "AS teachers"),
        {WorkTable, Period, Day, Variant, Group, ScheduleTable});
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(sql);
    Rooms = q->Eof() ? QString() : q->FindField(QStringLiteral("rooms"))->AsString();
    Teachers = q->Eof() ? QString() : q->FindField(QStringLiteral("teachers"))->AsString();
}

// Returns the ids found in both lists, each once: "3,5,5" and "5,9" give "5". An empty string
// means no clash, which is how CheckPlacementClashes reads it.
QString TxpqdmSchedulingForm::IntersectIdLists(const QString &A, const QString &B)
{
    const QString a = idList(A), b = idList(B);
    // Besides saving a query, this keeps an empty array[] without a type out of the statement,
    // which PostgreSQL would reject.
    if (a.isEmpty() || b.isEmpty())
        return QString();
    return xp::sqlText(xp::format(QStringLiteral("select array_to_string(array(((select unnest(array[%0:s]) as x) intersect "
                                              "(select unnest(array[%1:s])))),',')"),
                               {a, b}));
}

// Answers 1 to go ahead with the busy room, 7 to pick another one and 2 to cancel.
// CheckPlacementClashes switches on these numbers, so both places must change together.
int TxpqdmSchedulingForm::AskRoomBusy()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Подтверждение"));
    dialog.setFixedSize(500, 100);
    auto *root = new QVBoxLayout(&dialog);
    auto *label = new QLabel(QStringLiteral("Аудитория занята! Все равно выполнить?"), &dialog);
    label->setWordWrap(true);
    root->addWidget(label, 1);
    auto *panel = new QWidget(&dialog);
    auto *row = new QHBoxLayout(panel);
    row->setSpacing(5);
    row->addStretch(1);
    // A width of 0 leaves the button at its natural size. The result goes straight to done(), so
    // exec() below returns the number of the button pressed.
    const auto button = [&](const QString &caption, int result, int width) {
        auto *b = new QPushButton(caption, panel);
        if (width > 0)
            b->setFixedWidth(width);
        row->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
        return b;
    };
    button(QStringLiteral("Да"), 1, 0)->setDefault(true);
    button(QStringLiteral("Нет, выбрать другую аудиторию"), 7, 200);
    button(QStringLiteral("Отмена"), 2, 0);
    row->addStretch(1);
    root->addWidget(panel);
    // Closing the window is the cancel button.
    const int r = dialog.exec();
    // The close box and the Esc key reject the dialog, which gives 0; this is mapped to the 2 of
    // the cancel button so that callers see one value for both.
    return r == QDialog::Rejected ? 2 : r;
}

// Shows the room list without the excluded rooms and returns the chosen ids, possibly several, as
// "12,15". Closing the form without accepting and accepting with nothing selected both give an
// empty string, which the caller takes as a refusal.
QString TxpqdmSchedulingForm::ChooseReplacementRoom(const QString &Excluded)
{
    auto form = std::make_unique<TxpLookupFormRooms>(nullptr);
    form->ExcludedRooms = idList(Excluded);
    form->SetParamText(QString());
    form->SetTableName(QStringLiteral("rooms"));
    form->SetSQL(QString());
    form->SetKeyField(QStringLiteral("rid"));
    form->setWindowTitle(QStringLiteral("Аудитория занята, выберите новую аудиторию"));
    form->SetMultiSelect(true);
    // The form serves here only to pick a room, so the buttons for editing the list are hidden.
    for (TAdvGlowButton *b : {form->AddButton, form->EditButton, form->DeleteButton})
        b->setVisible(false);
    form->Refresh();
    form->ShowModal();
    if (!form->Accepted)
        return QString();
    QString ids;
    form->DataSource()->SelectedIDs(ids);
    return idList(ids);
}

// Asks about busy rooms first and busy teachers second, and returns false as soon as the user
// declines either. Paste and drop both call it before they clear the target cell, so a refusal
// needs no undoing. Replacement stays empty when the original rooms are kept.
bool TxpqdmSchedulingForm::CheckPlacementClashes(const TxpShNodeInfo &Row, qint32 Group, const QString &RoomIds,
                                                 const QString &TeacherIds, const QString &TeacherNames,
                                                 QString &Replacement)
{
    Replacement.clear();
    QString rooms, teachers;
    BusyLists(Row.Period, Row.Day, qint32(GetSelectedKey(cxcbxScheduleVariants, 0)), Group, rooms, teachers);
    // Only the rooms that are both wanted and taken matter. With lesson rooms "4,6" and busy rooms
    // "6,9" the question concerns room 6, and room 6 is what the replacement list then leaves out.
    const QString busyRooms = IntersectIdLists(RoomIds, rooms);
    if (!busyRooms.isEmpty()) {
        switch (AskRoomBusy()) {
        case 2:
            return false;
        case 7:
            Replacement = ChooseReplacementRoom(busyRooms);
            if (Replacement.isEmpty())
                return false;
            break;
        default:
            break;
        }
    }
    // The question appears only if a teacher clashes, because the && skips the call otherwise. Any
    // answer but yes stops the placement.
    if (!IntersectIdLists(TeacherIds, teachers).isEmpty()
        && WarningYesNoCancel(xp::format(QStringLiteral("Преподаватель %s - участвует в расписании в указанное время. Продолжить?"),
                                         {TeacherNames}))
               != mrYes)
        return false;
    return true;
}

// --- the discipline of the target group

bool TxpqdmSchedulingForm::GroupHasCourse(qint32 Group, qint32 Course) const
{
    // Follows the group's profession through its demands to their disciplines, for the curriculum
    // of the group's own study year. The joins are inner ones, so a missing link anywhere gives a
    // count of 0 and the course is treated as not taught to the group. Several paths may count the
    // same course, hence the test for more than zero.
    return copyInt(xp::format(
               QStringLiteral("SELECT count(*) FROM groupname gn "
                              "JOIN militaryprofession mp ON gn.f_militaryprofession = mp.mpid "
                              "JOIN qualif_demands qd ON mp.mpid = qd.mpid "
                              "JOIN curriculum cur ON cur.q_demand_id = qd.q_demand_id "
                              "JOIN q_demand_disciplines qdd ON qdd.q_demand_id = qd.q_demand_id "
                              "JOIN courses c ON c.cid = qdd.cid "
                              "JOIN studyyears2curriculum sc ON sc.idcurriculum = cur.idcurriculum AND sc.syid = gn.syid "
                              "JOIN edu_direction ed ON mp.edu_direct_id = ed.edu_direct_id "
                              "WHERE gn.gid = %0:d AND c.cid = %1:d"),
               {Group, Course}))
           > 0;
}

// Lets the user pick a discipline of the target group for a lesson whose own course the group
// lacks. It returns the index in the list: -1 makes both callers abandon the whole operation, 0
// keeps the lesson's course with Chosen left at 0, and a higher index puts the picked course id in
// Chosen.
int TxpqdmSchedulingForm::ChooseGroupCourse(qint32 Group, qint32 Tid, qint32 Course, const QString &CourseName, qint32 &Chosen)
{
    Chosen = 0;
    const QString s = QStringLiteral("upper(") + SqlStringLiteral(CourseName) + QLatin1Char(')');
    const QString item = QStringLiteral("concat_ws(' ', c.title, c.course_index, coalesce(nullif(c.alias, ''), mc.shortname))");
    // Ranks each candidate by how closely it resembles the lesson's course name, lowest first,
    // ignoring case. For the name "History of Art", a course titled "History" gets 0 because the
    // name starts with it, while one titled "Art" gets 4 because it appears only further on. Null
    // meta course names match nothing and fall through to the next test.
    const QString likeness = xp::format(
        QStringLiteral("CASE WHEN strpos(%0:s, upper(c.title)) = 1 THEN 0 "
                       "WHEN strpos(%0:s, upper(mc.name)) = 1 THEN 1 "
                       "WHEN left(upper(c.title), 10) = left(%0:s, 10) THEN 2 "
                       "WHEN left(upper(mc.name), 10) = left(%0:s, 10) THEN 3 "
                       "WHEN strpos(%0:s, upper(c.title)) > 0 THEN 4 "
                       "WHEN strpos(%0:s, upper(mc.name)) > 0 THEN 5 "
                       "WHEN left(upper(c.title), 6) = left(%0:s, 6) THEN 6 "
                       "WHEN left(upper(mc.name), 6) = left(%0:s, 6) THEN 7 "
                       "WHEN left(upper(c.title), 3) = left(%0:s, 3) THEN 8 "
                       "WHEN left(upper(c.title), 1) = left(%0:s, 1) THEN 9 ELSE 100 END"),
        {s});
    // The first half reads the course now set on row Tid and sorts it ahead of the rest, so that
    // index 0 stands for keeping it. That row must therefore already be in the work table, which
    // is why callers insert the copy before asking. The second half lists the group's active
    // courses except that one.
    const QString sql = xp::format(
        QStringLiteral("SELECT cid, title FROM ("
                       "SELECT 0 AS sort, c.cid, %0:s AS title, 0 AS likeness, c.title AS ctitle, c.course_index, "
                       "mc.name AS mname FROM %1:s w JOIN courses c ON c.cid = w.sh_cid "
                       "LEFT JOIN meta_course mc ON mc.id = c.meta_course WHERE w.tid = %2:d "
                       "UNION SELECT 1, c.cid, %0:s, %3:s, c.title, c.course_index, mc.name "
                       "FROM groupname gn "
                       "JOIN studyyears2curriculum sc ON sc.syid = gn.syid "
                       "JOIN curriculum cur ON cur.idcurriculum = sc.idcurriculum "
                       "JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id AND qd.mpid = gn.f_militaryprofession "
                       "JOIN q_demand_disciplines qdd ON qdd.q_demand_id = qd.q_demand_id "
                       "JOIN courses c ON c.cid = qdd.cid "
                       "LEFT JOIN meta_course mc ON mc.id = c.meta_course "
                       "WHERE gn.gid = %4:d AND c.cid <> %5:d AND c.status = 0 AND (mc.id IS NULL OR mc.status = 0)"
                       ") x ORDER BY sort, likeness, ctitle, course_index, mname"),
        {item, WorkTable, Tid, likeness, Group, Course});
    TStringList items;
    xpDataModule()->SetItemsFromSQL(&items, sql, false, false);
    QStringList texts;
    for (int i = 0; i < items.Count(); ++i)
        texts << items.Strings(i);
    const int answer = InputComboIndex(QString(), QStringLiteral("Не найдена дисциплина для группы"), texts, 0);
    // Index 0 is left out on purpose: keeping the current course needs no update, so Chosen stays
    // 0.
    if (answer > 0 && answer < items.Count())
        Chosen = qint32(items.Objects(answer).toLongLong());
    return answer;
}

// Takes the first name that is not null: the meta course's short name, its full name, the course's
// alias, then its title. This text is what gets stored in coursename when another course is
// picked.
QString TxpqdmSchedulingForm::CourseShownName(qint32 Course) const
{
    return xp::sqlText(xp::format(QStringLiteral("SELECT coalesce(mc.shortname, mc.name, c.alias, c.title) FROM courses c "
                                              "LEFT JOIN meta_course mc ON mc.id = c.meta_course WHERE c.cid = %d"),
                               {Course}));
}

// --- paste

void TxpqdmSchedulingForm::PasteCellMenuItemClick()
{
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    // The two name columns carry row labels and not lessons, so a paste there is ignored, as it is
    // in a read-only form or with an empty buffer.
    if (ReadOnly || !column || !Grid->GetFocusedNode() || column == NameColumn || column == Name2Column || !CopyBuffer)
        return;
    PasteLessons();
}

// Places the buffered lessons into the focused cell. Each lesson is inserted as a copy of its
// buffered row, while the updates that move it to the new period, day and group are gathered in
// one script and run after the loop. It returns false when the cell is taken or the user declines
// a question.
bool TxpqdmSchedulingForm::PasteLessons()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoSheduling *target = cellAt(*this, node, column);
    TxpShNodeInfo *row = NodeInfo(node);
    // A paste never merges: a target that still has active lessons is refused, while leftover
    // empty rows do not stand in the way.
    if (!CopyBuffer || !target || !row || target->ActiveLessonCount() > 0)
        return false;
    TLessonDataScheduling *first = CopyBuffer->LessonCount() > 0 ? CopyBuffer->Lesson(0) : nullptr;
    QString replacement;
    if (!CheckPlacementClashes(*row, target->GroupId, CopyBuffer->RoomIdsCsv(), CopyBuffer->TeacherIdsCsv(),
                               first ? first->TeacherNames : QString(), replacement))
        return false;
    // Read before Clear empties the cell, because the undo step at the end needs the keys the cell
    // held before the paste.
    const std::vector<qint32> oldKeys = target->GetLessonKeys();
    // A paste that stops gives the cell its empty rows back, so that the next
    // paste still finds the rows it replaces.
    TxpCellInfoSheduling saved(this, column);
    saved.Assign(*target);
    // Hours is saved and put back separately from Assign, both here and in restore.
    saved.Hours = target->Hours;
    const auto restore = [&] {
        target->Assign(saved);
        target->Hours = saved.Hours;
    };
    target->Clear();
    const bool otherGroup = CopyBuffer->GroupId != target->GroupId;
    // A lesson whose subgroup differs from the buffer's group belongs to a subgroup that the
    // target group does not have, so one such lesson stops a paste into another group. The check
    // covers all lessons before the first row is inserted.
    if (otherGroup)
        for (int i = 0; i < CopyBuffer->LessonCount(); ++i)
            if (!CopyBuffer->GetLesson(i)->IsPlaceholder && CopyBuffer->GetLesson(i)->SubgroupId != CopyBuffer->GroupId) {
                restore();
                ShowWarning(QStringLiteral("Копировать занятия по подгруппам можно только внутри группы."));
                return false;
            }
    const QString caption = column->Caption()->Text();
    const QString replacementNames = replacement.isEmpty() ? QString() : RoomNamesOf(replacement);
    QString script;
    for (int i = 0; i < CopyBuffer->LessonCount(); ++i) {
        TLessonDataScheduling *lesson = CopyBuffer->Lesson(i);
        if (lesson->IsPlaceholder)
            continue;
        const qint32 k = InsertCopiedLessonRow(lesson->Tid, replacement);
        // The buffer's row of the lesson (InsertCopiedLessonRow left it current).
        TBufDataset &ds = *CopyBuffer->CopyData;
        // Course, name and rooms come from the buffered row, so they are the values at the time of
        // copying. A null course id becomes 0.
        const qint32 ownCourse = ds.FindField(QStringLiteral("sh_cid"))->IsNull() ? 0 : ds.FindField(QStringLiteral("sh_cid"))->AsInteger();
        const QString ownName = ds.FindField(QStringLiteral("coursename"))->AsString();
        const QString ownRooms = ds.FindField(QStringLiteral("roomname"))->AsString();
        // Within the same group the course is known to fit, and a lesson without a course name has
        // nothing to match, so the user is asked only when the group changes and its curriculum
        // lacks the course.
        if (otherGroup && !lesson->CourseName.isEmpty() && !GroupHasCourse(target->GroupId, ownCourse)) {
            qint32 chosen = 0;
            const int answer = ChooseGroupCourse(target->GroupId, k, ownCourse, ownName, chosen);
            if (answer == -1) {
                restore();
                return false;
            }
            if (answer > 0)
                script += xp::format(QStringLiteral("UPDATE %s SET sh_cid = %d, coursename = %s WHERE tid = %d; "),
                                     {WorkTable, chosen, SqlStringLiteral(CourseShownName(chosen)), k});
        }
        QString set;
        if (otherGroup)
            set += xp::format(QStringLiteral(" gid1 = %d, \n name1 = %s, \n"), {target->GroupId, SqlStringLiteral(caption)});
        // Each fragment brings its own separators: this one ends with a comma, so roomname can
        // follow directly, and the last one ends with a space in front of WHERE. Keep that when
        // adding a column.
        set += xp::format(QStringLiteral(" period = %d, \n gid = %d, \n periodfullname = %s, \n day_of_week = %d, \n"
                                         " starttime = %d, \n stoptime = %d, \n groupname = %s, \n groupyear = %d, \n"),
                          {row->Period, target->GroupId, SqlStringLiteral(row->PeriodName), qint32(row->Day), row->StartTime,
                           row->StopTime, SqlStringLiteral(caption), bandKurs(column)});
        // The insert carried over the source's sheid; it is set to 0 so the copy does not pass for
        // the same schedule entry.
        set += QStringLiteral("roomname = ") + SqlStringLiteral(replacement.isEmpty() ? ownRooms : replacementNames)
               + QStringLiteral(",\n sheid = 0 ");
        script += QStringLiteral(" UPDATE ") + WorkTable + QStringLiteral(" SET") + set
                  + xp::format(QStringLiteral("WHERE tid = %d; "), {k});
        // The cell's lesson is created under the new tid, so later work on the cell touches the
        // copy and not the source row.
        TLessonData *placed = target->CopyLesson(k, *lesson);
        if (otherGroup) {
            placed->SubgroupId = target->GroupId;
            placed->Hours = std::min(placed->Hours, 2);
            static_cast<TLessonDataScheduling *>(placed)->SubgroupName = caption;
        }
        // What the row now holds: two hours at most, the chosen rooms.
        placed->Hours = std::min(placed->Hours, 2);
        if (!replacement.isEmpty()) {
            static_cast<TLessonDataScheduling *>(placed)->RoomNames = replacementNames;
            static_cast<TLessonDataScheduling *>(placed)->RoomIdsCsv = replacement;
        }
    }
    target->Hours = std::min(target->Hours, 2);
    if (!script.isEmpty())
        xpDataModule()->ExecuteSQL(script);
    // This has to follow the script: until then the inserted rows still carry the source's period,
    // day and group.
    for (int i = 0; i < target->LessonCount(); ++i)
        target->GetLesson(i)->Reload();
    RecordUndoStepLists(target->GetLessonKeys(), {}, oldKeys);
    if (!ReadOnly)
        OkButton->setEnabled(true);
    node->UpdateView();
    Grid->UpdateView();
    column->ApplyBestFit();
    node->OptimalHeight();
    column->ApplyBestFit();
    return true;
}

// --- drag and drop

void TxpqdmSchedulingForm::GridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    TcxTreeListColumn *column = Grid->GetColumnAt(X, Y);
    TcxTreeListNode *node = Grid->GetNodeAt(X, Y);
    // A drag starts only on a group column and from a cell that has lessons. DragNode and
    // DragColumn are set together, and the other handlers take a null in either to mean that no
    // drag is under way.
    if (!isGroupColumn(*this, column) || !node)
        return;
    TxpCellInfoSheduling *cell = GetCellInfo(node, column);
    if (!cell || cell->LessonCount() == 0)
        return;
    // Remembered before the drag cursor replaces it; GridMouseUp puts it back.
    SavedCursor = Grid->cursor();
    DragNode = node;
    DragColumn = column;
    Grid->setCursor(Shift & Qt::ControlModifier ? copyDragCursor() : dragCursor());
}

void TxpqdmSchedulingForm::GridMouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!(Shift & Qt::ControlModifier)) {
        xp::SetScreenCursor(SavedCursor);
        return;
    }
    if (!DragNode || !DragColumn)
        return;
    TcxTreeListNode *node = Grid->GetNodeAt(X, Y);
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    // The drag cursor is shown only between columns with the same band tag. This affects the
    // cursor alone; GridMouseUp and MoveLessonsByDrag decide whether a drop goes ahead.
    if (node && column && GetCellInfo(DragNode, DragColumn) && GetCellInfo(node, column)
        && bandKurs(column) == bandKurs(DragColumn))
        xp::SetScreenCursor(dragCursor());
}

void TxpqdmSchedulingForm::GridKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // During a drag, pressing a key refreshes the cursor so that it shows copy or move according
    // to Ctrl. The Delete key and a cursor that already forbids dropping are left alone.
    if (!DragNode || !DragColumn || Key == Qt::Key_Delete || Grid->cursor().shape() == Qt::ForbiddenCursor)
        return;
    Grid->setCursor(Shift & Qt::ControlModifier ? copyDragCursor() : dragCursor());
}

void TxpqdmSchedulingForm::GridKeyUp(int &, Qt::KeyboardModifiers Shift)
{
    if (!DragNode || !DragColumn)
        return;
    Grid->setCursor(Shift & Qt::ControlModifier ? copyDragCursor() : dragCursor());
    Grid->UpdateView();
    for (int i = 0; i < Grid->GetColumnCount(); ++i)
        Grid->Columns().GetColumn(i)->ApplyBestFit();
    if (TcxTreeListNode *n = Grid->GetFocusedNode())
        n->OptimalHeight();
}

void TxpqdmSchedulingForm::GridMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift)
{
    if (Button != Qt::LeftButton)
        return;
    // The drag is taken into locals and cleared before anything else, so an early return or a
    // question shown during the drop leaves no drag in progress.
    TcxTreeListNode *sourceNode = DragNode;
    TcxTreeListColumn *sourceColumn = DragColumn;
    DragNode = nullptr;
    DragColumn = nullptr;
    Grid->setCursor(SavedCursor);
    xp::SetScreenCursor(SavedCursor);
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TcxTreeListNode *node = Grid->GetFocusedNode();
    // The drop goes to the cell that has the focus at release. An ordinary click ends here, since
    // its source and target are the same cell.
    if (!sourceNode || !sourceColumn || !isGroupColumn(*this, column) || !node
        || (node == sourceNode && column == sourceColumn))
        return;
    // Ctrl is read at release, not when the drag began: held down it copies, otherwise the lessons
    // are moved.
    MoveLessonsByDrag(sourceNode, node, sourceColumn, column, !(Shift & Qt::ControlModifier));
}

// Copies the lessons to the target inside the work table and, for a move, then switches the source
// rows off. Everything up to the clash check only asks or refuses. From the moment the target is
// cleared, a cancel or an exception has to go through rollBack.
void TxpqdmSchedulingForm::MoveLessonsByDrag(TcxTreeListNode *SourceNode, TcxTreeListNode *TargetNode,
                                             TcxTreeListColumn *SourceColumn, TcxTreeListColumn *TargetColumn, bool Move)
{
    if (!SourceNode || !TargetNode || !SourceColumn || !TargetColumn)
        return;
    TxpCellInfoSheduling *source = GetCellInfo(SourceNode, SourceColumn);
    if (!source)
        return;
    // The lessons a move takes along; each passes the guard once, before
    // anything is copied, so that a refusal leaves both cells as they were.
    std::vector<TLessonDataScheduling *> lessons;
    for (int i = 0; i < source->LessonCount(); ++i)
        if (!source->GetLesson(i)->IsPlaceholder)
            lessons.push_back(source->Lesson(i));
    if (Move) {
        if (ReadOnly || !ChooseLesson(source))
            return;
        for (TLessonDataScheduling *l : lessons) {
            // The sheid is read from the table for each lesson, and a single lesson that may not
            // be deleted stops the whole move.
            const qint32 sheid = copyInt(xp::format(QStringLiteral("SELECT SHEID FROM %s WHERE tid = %d;"), {WorkTable, l->Tid}));
            if (!CheckLessonDeletable(sheid))
                return;
        }
        QList<int> teachers;
        for (const QString &t : source->TeacherIdsCsv().split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const int id = t.trimmed().toInt(); id > 0)
                teachers << id;
        if (!teachers.isEmpty()) {
            const TxpShNodeInfo *srcRow = NodeInfo(SourceNode);
            // Without a valid date the comparison is made with NULL, which is never true, so the
            // count is 0 and the control schedule does not block the move.
            const QString date = srcRow && srcRow->Date.isValid() ? SqlDateLiteral(srcRow->Date) : QStringLiteral("NULL::date");
            QStringList ids;
            for (int t : teachers)
                ids << QString::number(t);
            // Teacher 0 is added to the list, so control entries without a particular teacher
            // count too: teachers 12 and 15 give IN (0, 12,15). An entry must also match the
            // group, the date and a course of the cell.
            const int planned = copyInt(xp::format(
                QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph c WHERE c.f_people_tchr IN (0, %s) AND c.f_groupname = %d "
                               "AND c.\"date\" = %s AND c.f_courses IN (SELECT crs.cid FROM courses crs JOIN %s t ON t.sh_cid = crs.cid "
                               "WHERE t.tid IN (%s))"),
                {ids.join(QLatin1Char(',')), source->GroupId, date, WorkTable, source->KeysCsv()}));
            if (planned > 0) {
                ShowInformation(QStringLiteral("Занятие включено в график контроля."));
                return;
            }
        }
    }
    TxpCellInfoSheduling *target = GetCellInfo(TargetNode, TargetColumn);
    TxpShNodeInfo *row = NodeInfo(TargetNode);
    if (!target || !row || target->ActiveLessonCount() > 0)
        return;
    // Another column is treated as another group. Only then are subgroup lessons refused, the
    // course checked against the curriculum, and gid1 and name1 rewritten.
    const bool otherColumn = TargetColumn != SourceColumn;
    if (otherColumn)
        for (TLessonDataScheduling *l : lessons)
            if (l->SubgroupId != source->GroupId) {
                ShowWarning(QStringLiteral("Копировать занятия по подгруппам можно только внутри группы."));
                return;
            }
    QString replacement;
    if (!CheckPlacementClashes(*row, target->GroupId, source->RoomIdsCsv(), source->TeacherIdsCsv(),
                               lessons.empty() ? QString() : lessons.front()->TeacherNames, replacement))
        return;
    const std::vector<qint32> oldKeys = target->GetLessonKeys();
    TxpCellInfoSheduling saved(this, TargetColumn);
    saved.Assign(*target);
    saved.Hours = target->Hours;
    target->Clear();
    // Marks where this drop's rows begin. With 140 as the highest tid, copies numbered 141 and 142
    // are the ones rollBack deletes; an empty table gives 0. It must be read before the first
    // insert.
    const qint32 maxTid = copyInt(xp::format(QStringLiteral("SELECT coalesce(max(tid), 0) FROM %s"), {WorkTable}));
    const QString caption = TargetColumn->Caption()->Text();
    const QString replacementNames = replacement.isEmpty() ? QString() : RoomNamesOf(replacement);
    // The same list serves as both the insert columns and the selected columns, so values and
    // columns stay in step.
    const QString columns = RowVersionColumns();
    std::vector<qint32> switchedOff;
    // The rows of this drop go, the source rows come back on; nothing recorded.
    const auto rollBack = [&] {
        // An exception from the cleanup statements is swallowed, so the target cell still gets its
        // previous lessons back in memory.
        try {
            xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("delete from %s where tid > %d"), {WorkTable, maxTid}));
            if (!switchedOff.empty()) {
                QStringList ids;
                for (qint32 t : switchedOff)
                    ids << QString::number(t);
                xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("update %s set ActualState = 1 where tid in (%s)"),
                                                      {WorkTable, ids.join(QLatin1Char(','))}));
            }
        } catch (const std::exception &) {
        }
        target->Assign(saved);
        target->Hours = saved.Hours;
    };
    try {
        for (TLessonDataScheduling *l : lessons) {
            // The row is copied within the database, and only while it is current. If it has been
            // switched off, nothing is inserted, copyInt gives 0, and the exception below undoes
            // the lessons already placed.
            const qint32 k = copyInt(QStringLiteral("INSERT INTO ") + WorkTable + QStringLiteral(" (") + columns
                                     + QStringLiteral(") SELECT ") + columns + QStringLiteral(" FROM ") + WorkTable
                                     + xp::format(QStringLiteral(" WHERE tid = %d AND ActualState = 1 RETURNING tid"), {l->Tid}));
            if (k == 0)
                throw std::runtime_error("the source row is not current");
            // Here the table's sheid column is matched with the work table's tid, so the teachers
            // of the source row are repeated under the tid of the copy.
            if (ModeText == QLatin1String("DO"))
                xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("INSERT INTO Tmp_dopsheduleteachers (sheid, teacher) "
                                                                     "SELECT %d, teacher FROM Tmp_dopsheduleteachers WHERE sheid = %d"),
                                                      {k, l->Tid}));
            QString pickedName;
            if (otherColumn && !l->CourseName.isEmpty() && !GroupHasCourse(target->GroupId, l->CourseId)) {
                qint32 chosen = 0;
                const int answer = ChooseGroupCourse(target->GroupId, k, l->CourseId, l->CourseName, chosen);
                // Cancelling the choice for one lesson gives up the whole drop, including the
                // lessons placed in earlier rounds.
                if (answer == -1) {
                    rollBack();
                    return;
                }
                if (answer > 0) {
                    pickedName = CourseShownName(chosen);
                    xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("UPDATE %s SET sh_cid = %d, coursename = %s WHERE tid = %d;"),
                                                          {WorkTable, chosen, SqlStringLiteral(pickedName), k}));
                }
            }
            QString set = QStringLiteral("UPDATE ") + WorkTable + QStringLiteral(" SET");
            if (otherColumn)
                set += xp::format(QStringLiteral(" gid1 = %d, name1 = %s, "), {target->GroupId, SqlStringLiteral(caption)});
            set += xp::format(QStringLiteral(" period = %d, gid = %d, part = 0, periodfullname = %s, day_of_week = %d, "
                                             "starttime = %d, stoptime = %d, groupname = %s, groupyear = %d, sheid = 0"),
                              {row->Period, target->GroupId, SqlStringLiteral(row->PeriodName), qint32(row->Day), row->StartTime,
                               row->StopTime, SqlStringLiteral(caption), bandKurs(TargetColumn)});
            // Room ids and names are written together and only when a replacement was chosen;
            // otherwise the copy keeps the rooms it was inserted with.
            if (!replacement.isEmpty())
                set += xp::format(QStringLiteral(" ,roomid = array[%s]::int[]  ,roomname = %s"),
                                  {replacement, SqlStringLiteral(replacementNames)});
            xpDataModule()->ExecuteSQL(set + xp::format(QStringLiteral(" WHERE tid = %d"), {k}));
            // Unlike the paste, a drop does not reload its lessons, so part, subgroup, rooms and
            // course name are set on the object to match the update just made.
            auto *placed = static_cast<TLessonDataScheduling *>(target->CopyLesson(k, *l));
            placed->Part = 0;
            if (otherColumn) {
                placed->SubgroupId = target->GroupId;
                placed->SubgroupName = caption;
            }
            if (!replacement.isEmpty()) {
                placed->RoomNames = replacementNames;
                placed->RoomIdsCsv = replacement;
            }
            if (!pickedName.isEmpty())
                placed->CourseName = pickedName;
        }
        std::vector<qint32> oldRows, keptRows;
        // The source rows are touched only after every copy is in place, so a cancel in the loop
        // above finds them unchanged.
        if (Move)
            for (TLessonDataScheduling *l : lessons) {
                const qint32 fresh = NewRowVersion(l->Tid);
                // Noted before the update runs, so that rollBack also covers a statement that
                // fails; setting ActualState to 1 on a row that was still on changes nothing.
                switchedOff.push_back(l->Tid);
                // Both the old row and its new version are switched off, but only the new version
                // loses its course, pair type and room name. The old row keeps its contents, so
                // switching it on again is enough to bring the lesson back.
                xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("update %s set ActualState = 0 where tid in (%d, %d); "
                                                                     "update %s set sh_cid = 0, pair_type_id = 0, coursename = '', "
                                                                     "roomname = '' where tid = %d"),
                                                      {WorkTable, l->Tid, fresh, WorkTable, fresh}));
                oldRows.push_back(l->Tid);
                keptRows.push_back(fresh);
            }
        // A copy records one step, the placement. A move records a second one for the source rows,
        // after the placement.
        RecordUndoStepLists(target->GetLessonKeys(), {}, oldKeys);
        if (Move)
            RecordUndoStepLists({}, oldRows, keptRows);
    } catch (const std::exception &) {
        rollBack();
        return;
    }
    TargetNode->UpdateCell(TargetColumn);
    if (Move) {
        for (qint32 tid : switchedOff)
            source->DeleteLessonByKey(tid);
        FreeSpanRows(SourceNode, SourceColumn);
        // The cell is looked up again after FreeSpanRows and checked for null, instead of relying
        // on the pointer obtained before that call.
        source = GetCellInfo(SourceNode, SourceColumn);
        if (source)
            source->Clear();
        SourceNode->UpdateCell(SourceColumn);
    }
    Grid->UpdateView();
    for (int i = 0; i < Grid->GetColumnCount(); ++i)
        Grid->Columns().GetColumn(i)->ApplyBestFit();
    TargetColumn->ApplyBestFit();
    if (TcxTreeListNode *n = Grid->GetFocusedNode())
        n->OptimalHeight();
    if (!ReadOnly)
        OkButton->setEnabled(true);
}

// --- room occupancy and the teachers' timetable

void TxpqdmSchedulingForm::btnCheckRoomBusyClick()
{
    if (!Grid->GetFocusedNode() || !Grid->GetFocusedColumn())
        return;
    TxpCellInfoSheduling *cell = GetCellInfo();
    if (!cell)
        return;
    const QString rooms = cell->RoomIdsCsv().trimmed();
    if (rooms.isEmpty()) {
        ShowMessageBox(QStringLiteral("В выбранной ячейке не указана аудитория."), QString(), TMsgDlgType::mtCustom, mbOK);
        return;
    }
    // The window is reached through a handler registered with SetScheduleRoomBusyDialog. While
    // none is registered the slot tests false and the click does nothing.
    if (const TScheduleRoomBusyDialog &dialog = scheduleRoomBusyDialog())
        dialog(this, idList(rooms), qint32(GetSelectedKey(cxcbxScheduleVariants, 0)), qint32(GetSelectedKey(cbWeek, 0)),
               SchoolYearId, WorkTable);
}

void TxpqdmSchedulingForm::TeacherButtonClick()
{
    // Key 0 counts as no variant, even when an entry is selected. Each refusal moves the focus to
    // the box that needs filling.
    if (cxcbxScheduleVariants->currentIndex() < 0 || GetSelectedKey(cxcbxScheduleVariants, 0) == 0) {
        ShowWarning(QStringLiteral("Укажите вариант расписания."));
        cxcbxScheduleVariants->setFocus();
        return;
    }
    if (cxCbxFacult->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Укажите факультет."));
        cxCbxFacult->setFocus();
        return;
    }
    if (const TScheduleTeachersForm &form = scheduleTeachersForm())
        form(this, ModeText, qint32(GetSelectedKey(cxcbxScheduleVariants, 0)), qint32(GetSelectedKey(cxCbxFacult, 0)));
}

namespace {
// Holds the registered handler. Being a function-local static, it is created on first use, so a
// handler can be registered even during the start-up of another module.
TScheduleRoomBusyDialog &roomBusyDialogSlot()
{
    static TScheduleRoomBusyDialog slot;
    return slot;
}
TScheduleTeachersForm &teachersFormSlot()
{
    static TScheduleTeachersForm slot;
    return slot;
}
} // namespace

// Replaces any handler registered before; passing an empty one switches the feature off again.
void SetScheduleRoomBusyDialog(TScheduleRoomBusyDialog Dialog)
{
    roomBusyDialogSlot() = std::move(Dialog);
}
// Returns a reference to the slot itself, so a caller that keeps it sees a handler registered
// later.
const TScheduleRoomBusyDialog &scheduleRoomBusyDialog()
{
    return roomBusyDialogSlot();
}
// Works like the setter for the room dialog: the last registration wins, and TeacherButtonClick
// does nothing beyond its checks until there is one.
void SetScheduleTeachersForm(TScheduleTeachersForm Form)
{
    teachersFormSlot() = std::move(Form);
}
const TScheduleTeachersForm &scheduleTeachersForm()
{
    return teachersFormSlot();
}
