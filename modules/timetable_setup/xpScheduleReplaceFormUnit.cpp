/*
 * Modal dialog that replaces or clears a discipline, teachers or rooms in the schedulingt lessons
 * of a period; it builds the SQL script for that and does not run it. Execute calls Prepare, which
 * stores the mode (0 discipline, 1 teacher, otherwise room) and fills that mode's grid from the
 * lesson Tid. A shared combo box edits the new values, kept as keys in the cells' objects: 0 keeps
 * the value, -1 clears it, a positive key replaces it. BuildLessonList then shows the matching
 * lessons with errors and warnings. Saving collects the checked ones into MarkedTids before the
 * update text goes to UpdateSQL.
 */
#include "xpScheduleReplaceFormUnit.h"

#include "DateFormat.h"
#include "Field.h"
#include "Format.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The ordered periods of a lesson: its first period and its extra ones.
QString replacePeriodsOf(const QString &Alias)
{
    // Sorting goes by start time and not by lid, so element 1 is the earliest period and the last
    // element the latest. A lesson with period 3 and extra_periods {4} gives {3,4}, if 3 starts
    // first. Alias must name a row source that has both columns.
    return xp::format(QStringLiteral("array(select p.lid from periods p where p.lid = any(array[%0:s.period] || "
                                     "coalesce(%0:s.extra_periods, '{}'::integer[])) order by p.starttime, p.stoptime)"),
                      {Alias});
}

// Joins keys for an SQL list: 12 and 15 give "12,15". An empty list gives an empty string, and "in
// ()" is invalid in Postgres, so the callers test for an empty list first or put a 0 in front.
QString replaceKeyList(const QList<qint32> &Keys)
{
    QStringList out;
    for (qint32 k : Keys)
        out << QString::number(k);
    return out.join(u',');
}

// A display name of a person in the work table's texts.
const char *const ReplaceTeacherNames =
    "(select string_agg(x.nm, ',' order by x.nm) from (select coalesce(nullif(trim(pf.\"ShedulingName\"), ''), "
    "xp_f_get_mid_fio(u.mid, 1)) as nm from unnest(%s) u(mid) left join xp_personal_file pf on pf.mid = u.mid) x)";

} // namespace

// --- the grid and the date edit ---------------------------------------------------

void TxpReplaceStringGrid::SelectEditor()
{
    // The base class goes first, so the hook has the last word on which editor the selected cell
    // gets.
    xp::StringGrid::SelectEditor();
    if (OnSelectEditor)
        OnSelectEditor(this, Col(), Row());
}

// Loads the cell's value into the editor. For a foreign editor such as the combo box this goes
// through the hook, which selects by key; the grid's own text editor keeps the base behaviour.
void TxpReplaceStringGrid::EditorDoResetValue()
{
    // The cast also yields null for a null editor, so Editor() is tested before it.
    if (OnGetEditText && Editor() && !qobject_cast<xp::GridStringEditor *>(Editor()))
        OnGetEditText(this, Col(), Row());
    else
        xp::StringGrid::EditorDoResetValue();
}

// The way back, from editor to cell, with the same split: a foreign editor is read by the hook,
// which stores a key besides the text.
void TxpReplaceStringGrid::EditorDoGetValue()
{
    if (OnSetEditText && Editor() && !qobject_cast<xp::GridStringEditor *>(Editor()))
        OnSetEditText(this, Col(), Row());
    else
        xp::StringGrid::EditorDoGetValue();
}

// The hook runs after the base class has handled the resize, so it measures the new viewport.
void TxpReplaceStringGrid::resizeEvent(QResizeEvent *event)
{
    xp::StringGrid::resizeEvent(event);
    if (OnResize)
        OnResize(this);
}

void TxpReplaceDateEdit::ShowCalendarPopup()
{
    // The date is kept before the popup opens, since by the time a pick is checked the edit
    // already holds the new one.
    m_before = Date();
    TcxDateEdit::ShowCalendarPopup();
    // The calendar is looked up after the base call has opened the popup. m_hooked keeps the
    // connection single; without it, each opening would add a handler and a refused date would
    // show its message several times.
    if (!m_hooked && Calendar()) {
        m_hooked = true;
        // After the edit took the date: a refused one is put back.
        connect(Calendar(), &QCalendarWidget::clicked, this, [this](const QDate &picked) {
            if (OnAcceptDate && !OnAcceptDate(picked))
                setDate(m_before);
            // Taken again after each pick, so a second pick in the same popup falls back to the
            // last accepted date and not to the one from the opening.
            m_before = Date();
        });
    }
}

// --- the form ---------------------------------------------------------------------

TxpScheduleReplaceForm::TxpScheduleReplaceForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The widgets must exist before FinishCreate completes the creation that TDeferredCreate put
    // off.
    buildUi();
    FinishCreate();
}

TxpScheduleReplaceForm::~TxpScheduleReplaceForm() = default;

// Makes one mode's grid: column 0 for the current values or labels, column 1 for the editable
// ones. The three grids share the form's handlers, which tell them apart by the sender.
TxpReplaceStringGrid *TxpScheduleReplaceForm::makeGrid(QWidget *Page, const char *Name)
{
    auto *grid = new TxpReplaceStringGrid(Page);
    grid->setObjectName(QString::fromLatin1(Name));
    grid->setColCount(2);
    grid->setFixedCols(0);
    // Options are read, extended and written back, so the grid's other defaults stay as they are.
    TGridOptions options = grid->Options();
    options.include(TGridOption::goEditing);
    grid->setOptions(options);
    // This callback gets a plain QObject, hence the captured grid pointer; the other hooks pass
    // the typed grid themselves.
    grid->setOnSelectCell([this, grid](QObject *, int col, int row, bool &can) { GridSelectCell(grid, col, row, can); });
    grid->OnSelectEditor = [this](TxpReplaceStringGrid *g, int col, int row) { GridSelectEditor(g, col, row); };
    grid->OnGetEditText = [this](TxpReplaceStringGrid *g, int col, int row) { GridGetEditText(g, col, row); };
    grid->OnSetEditText = [this](TxpReplaceStringGrid *g, int col, int row) { GridSetEditText(g, col, row); };
    grid->OnResize = [this](TxpReplaceStringGrid *g) { GridResize(g); };
    auto *layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return grid;
}

// Builds the pages, the period row, the lesson list, the buttons and the shared editor. Nothing is
// queried here; the data comes with Prepare.
void TxpScheduleReplaceForm::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleReplaceForm"));
    setMinimumSize(550, 400);
    auto *root = new QVBoxLayout(ClientArea());
    pcType = new QStackedWidget(ClientArea());
    pcType->setObjectName(QStringLiteral("pcType"));
    tsCourse = new QWidget(pcType);
    tsCourse->setObjectName(QStringLiteral("tsCourse"));
    tsCourse->setWindowTitle(QStringLiteral("Замена дисциплины"));
    tsTeacher = new QWidget(pcType);
    tsTeacher->setObjectName(QStringLiteral("tsTeacher"));
    tsTeacher->setWindowTitle(QStringLiteral("Замена преподавателя"));
    tsRoom = new QWidget(pcType);
    tsRoom->setObjectName(QStringLiteral("tsRoom"));
    tsRoom->setWindowTitle(QStringLiteral("Замена аудитории"));
    GridCourse = makeGrid(tsCourse, "GridCourse");
    GridTeacher = makeGrid(tsTeacher, "GridTeacher");
    GridRoom = makeGrid(tsRoom, "GridRoom");
    pcType->addWidget(tsCourse);
    pcType->addWidget(tsTeacher);
    pcType->addWidget(tsRoom);
    root->addWidget(pcType);

    auto *pExec = new QFrame(ClientArea());
    pExec->setObjectName(QStringLiteral("pExec"));
    auto *exec = new QHBoxLayout(pExec);
    bExecute = new QPushButton(QStringLiteral("Сформировать"), pExec);
    bExecute->setObjectName(QStringLiteral("bExecute"));
    bExecute->setAutoDefault(false);
    exec->addWidget(bExecute);
    exec->addWidget(new QLabel(QStringLiteral("Период с"), pExec));
    dFrom = new TxpReplaceDateEdit(pExec);
    dFrom->setObjectName(QStringLiteral("dFrom"));
    // The check runs on a calendar pick, so the dates Prepare sets from code do not pass through
    // it.
    dFrom->OnAcceptDate = [this](const QDate &d) { return dFromAcceptDate(d); };
    exec->addWidget(dFrom);
    exec->addWidget(new QLabel(QStringLiteral("по"), pExec));
    dTo = new TxpReplaceDateEdit(pExec);
    dTo->setObjectName(QStringLiteral("dTo"));
    dTo->OnAcceptDate = [this](const QDate &d) { return dToAcceptDate(d); };
    exec->addWidget(dTo);
    exec->addStretch(1);
    root->addWidget(pExec);
    connect(bExecute, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("bExecuteClick"), [this] { bExecuteClick(); }); });

    Grid = new TVirtualStringTree(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(3);
    Grid->setHeaderLabels({QStringLiteral("Дата занятия"), QStringLiteral("Номер занятия"), QStringLiteral("Предупреждение")});
    Grid->header()->resizeSection(0, 150);
    Grid->header()->resizeSection(1, 75);
    Grid->header()->resizeSection(2, 319);
    Grid->setRootIsDecorated(false);
    Grid->setWordWrap(true);
    Grid->OnGetText = [](TVirtualStringTree *, PVirtualNode node, TColumnIndex column, QString &text) {
        const auto *l = TVirtualStringTree::GetNodeData<TxpReplaceLesson>(node);
        if (!l)
            return;
        // Columns are date, periods and messages. With both texts present the error stands above
        // the warning on a line of its own; with one, that one is shown alone.
        if (column == 0)
            text = l->Date.toString(QStringLiteral("dd.MM.yyyy"));
        else if (column == 1)
            text = l->Periods;
        else
            text = l->Error.isEmpty() ? l->Warning : l->Warning.isEmpty() ? l->Error : l->Error + u'\n' + l->Warning;
    };
    Grid->OnBeforeCellPaint = [](TVirtualStringTree *, QPainter *canvas, PVirtualNode node, TColumnIndex,
                                 TVTCellPaintMode, const QRect &cellRect, QRect &) {
        const auto *l = TVirtualStringTree::GetNodeData<TxpReplaceLesson>(node);
        if (!l || !canvas)
            return;
        // An error outranks a warning: a lesson with both is painted red.
        if (!l->Error.isEmpty())
            canvas->fillRect(cellRect, Qt::red);
        else if (!l->Warning.isEmpty())
            canvas->fillRect(cellRect, Qt::yellow);
    };
    // Refuses a change of the check mark on a lesson with an error. Together with the unchecked
    // start state set in BuildLessonList this keeps such lessons out of MarkedTids.
    Grid->OnChecking = [](TVirtualStringTree *, PVirtualNode node, TCheckState &, bool &allowed) {
        const auto *l = TVirtualStringTree::GetNodeData<TxpReplaceLesson>(node);
        allowed = !l || l->Error.isEmpty();
    };
    Grid->OnMeasureItem = [](TVirtualStringTree *sender, QPainter *, PVirtualNode node, int &height) {
        // The row takes the height of its tallest cell, so messages of several lines are not cut
        // off; it never shrinks below the height passed in.
        for (TColumnIndex c = 0; c < 3; ++c)
            height = qMax(height, sender->ComputeCellTextHeight(node, c));
    };
    root->addWidget(Grid, 1);

    auto *pBottom = new QFrame(ClientArea());
    pBottom->setObjectName(QStringLiteral("pBottom"));
    auto *bottom = new QHBoxLayout(pBottom);
    bottom->addStretch(1);
    bSave = new QPushButton(QStringLiteral("Применить"), pBottom);
    bSave->setObjectName(QStringLiteral("bSave"));
    bSave->setAutoDefault(false);
    bCancel = new QPushButton(QStringLiteral("Отмена"), pBottom);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setAutoDefault(false);
    bCancel->setProperty("cancel", true);
    bottom->addWidget(bSave);
    bottom->addWidget(bCancel);
    root->addWidget(pBottom);
    connect(bSave, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("bSaveClick"), [this] { bSaveClick(); }); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });

    // The one in-place editor of the replacement column.
    Editor = new TcxComboBox(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setStyle(TComboBoxStyle::csDropDownList);
    Editor->hide();
}

// Any mode other than 0 and 1 means rooms, as in Prepare and bSaveClick; a new mode has to be
// added in all of these places.
TxpReplaceStringGrid *TxpScheduleReplaceForm::ModeGrid() const
{
    return Mode == 0 ? GridCourse : Mode == 1 ? GridTeacher : GridRoom;
}

// Loads the dialog for one lesson and period. It can be called again for another mode, since it
// refills the grid and the editor's list.
void TxpScheduleReplaceForm::Prepare(qint32 AMode, qint32 ATid, const QDate &APeriodBegin, const QDate &APeriodEnd)
{
    // These fields come first: the Prepare...Grid methods read Tid, ModeGrid reads Mode, and the
    // date checks use the period as their outer bounds.
    Tid = ATid;
    Mode = AMode;
    PeriodBegin = APeriodBegin;
    PeriodEnd = APeriodEnd;
    dFrom->setDate(PeriodBegin);
    dTo->setDate(PeriodEnd);
    if (Mode == 0) {
        setWindowTitle(QStringLiteral("Замена дисциплины"));
        pcType->setCurrentWidget(tsCourse);
        PrepareCourseGrid();
    } else if (Mode == 1) {
        setWindowTitle(QStringLiteral("Замена преподавателя"));
        pcType->setCurrentWidget(tsTeacher);
        PrepareTeacherGrid();
    } else {
        setWindowTitle(QStringLiteral("Замена аудитории"));
        pcType->setCurrentWidget(tsRoom);
        PrepareRoomGrid();
    }
    TxpReplaceStringGrid *grid = ModeGrid();
    int height = 0;
    // The page area is fixed to the height of the grid's rows plus 12 pixels, leaving the
    // remaining space to the lesson list. Three rows of 24 pixels would give 72 + 12 = 84.
    for (int r = 0; r < grid->RowCount(); ++r)
        height += grid->RowHeights(r);
    pcType->setFixedHeight(height + 12);
}

// Returns true when the user applied the changes; UpdateSQL then holds the script. Cancelling
// gives false.
bool TxpScheduleReplaceForm::Execute(qint32 AMode, qint32 ATid, const QDate &APeriodBegin, const QDate &APeriodEnd)
{
    Prepare(AMode, ATid, APeriodBegin, APeriodEnd);
    return ShowModal() == mrOk;
}

// Loads the combo box with id and name pairs from the query and adds the two special choices. The
// query must return the key first and the text second.
void TxpScheduleReplaceForm::fillEditor(const QString &SQL)
{
    // Events are locked while the items change, so that filling the list is not taken for a choice
    // by the user.
    Editor->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(Editor, SQL, false, false);
    // Both go in at position 0, so the second ends up on top: "Очистить" (-1), "Не менять" (0),
    // then the query's rows.
    Editor->insertItem(0, QStringLiteral("Не менять"), qint64(0));
    Editor->insertItem(0, QStringLiteral("Очистить"), qint64(-1));
    // No item is selected until a cell opens the editor; GridSetEditText ignores that state.
    Editor->setCurrentIndex(-1);
    Editor->SetEventsLocked(false, false);
}

// This grid stands on its side: labels in column 0, the current discipline in row 0 and the new
// one in row 1. The other two grids have a header row and a line for each value.
void TxpScheduleReplaceForm::PrepareCourseGrid()
{
    GridCourse->BeginGridUpdate();
    // With no fixed rows, row 0 counts as a normal row, so GridSelectCell has to refuse it by
    // name.
    GridCourse->setFixedRows(0);
    GridCourse->setRowCount(2);
    GridCourse->setCells(0, 0, QStringLiteral("Текущая"));
    GridCourse->setCells(0, 1, QStringLiteral("Новая"));
    QString cid, title;
    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select c.cid, c.title from schedulingt t join courses c on c.cid = t.sh_cid where t.tid = %d"), {Tid}));
        // The join finds nothing when the lesson has no discipline or an unknown one; cid and
        // title then stay empty.
        if (!q->IsEmpty()) {
            cid = q->Fields()[0]->AsString();
            title = q->Fields()[1]->AsString();
        }
    }
    // An empty cid fails to convert and counts as 0, which is also the value BuildCourseUpdate
    // writes when a discipline is cleared.
    bool ok = false;
    const qint32 current = cid.trimmed().toInt(&ok);
    GridCourse->setCells(1, 0, title);
    GridCourse->setObjects(1, 0, ok ? current : 0);
    GridCourse->setCells(1, 1, QStringLiteral("Не менять"));
    GridCourse->setObjects(1, 1, 0);
    GridCourse->EndGridUpdate();
    // Offers the disciplines of the curricula that fit the group's profession and its study year,
    // without the current one. A group key in q_demand_disciplines takes precedence over the
    // course's own; if it is null or 0, c.dis_group_id is used. The joins can repeat a course,
    // hence the group by.
    fillEditor(xp::format(
        QStringLiteral("select c.cid, c.title from schedulingt t "
                       "join groupname g on g.gid = t.gid "
                       "join militaryprofession mp on mp.mpid = g.f_militaryprofession "
                       "join qualif_demands qd on qd.mpid = mp.mpid "
                       "join curriculum cu on cu.q_demand_id = qd.q_demand_id "
                       "join q_demand_disciplines qdd on qdd.q_demand_id = cu.q_demand_id "
                       "join courses c on c.cid = qdd.cid "
                       "join discipline_groups dg on dg.dis_group_id = any(coalesce(c.dis_group_ids, '{}'::integer[]) || c.dis_group_id) "
                       " and dg.dis_group_id = case when coalesce(qdd.dis_group_id, 0) <> 0 then qdd.dis_group_id else c.dis_group_id end "
                       "join discipline_cycles dc on dc.dis_cycle_id = dg.dis_cycle_id "
                       "join discipline_blocks db on db.id = dc.block "
                       "join studyyears2curriculum s2c on s2c.idcurriculum = cu.idcurriculum and s2c.syid = g.syid "
                       "where t.tid = %d and c.cid <> %d group by c.cid, c.title order by c.title"),
        {Tid, ok ? current : 0}));
}

// Lists the lesson's teachers, one row each, with "Не менять" beside them, and collects their ids
// to leave them out of the candidates.
void TxpScheduleReplaceForm::PrepareTeacherGrid()
{
    GridTeacher->BeginGridUpdate();
    // Cutting the grid down to its header drops the rows of an earlier call; the loop then appends
    // one row at a time.
    GridTeacher->setRowCount(1);
    GridTeacher->setFixedRows(1);
    GridTeacher->setCells(0, 0, QStringLiteral("Текущий"));
    GridTeacher->setCells(1, 0, QStringLiteral("Новый"));
    QList<qint32> own;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select u.mid, xp_f_get_mid_fio(u.mid, 0) as nm from schedulingt t "
                                  "cross join unnest(t.teachermid) u(mid) where t.tid = %d order by nm"),
                   {Tid}));
    for (q->First(); !q->Eof(); q->Next()) {
        const int row = GridTeacher->RowCount();
        GridTeacher->setRowCount(row + 1);
        GridTeacher->setCells(0, row, q->Fields()[1]->AsString());
        GridTeacher->setObjects(0, row, q->Fields()[0]->AsInteger());
        GridTeacher->setCells(1, row, QStringLiteral("Не менять"));
        // Key 0 matches the "Не менять" text: replacements() reads the object, not the text, so
        // the two must be set together.
        GridTeacher->setObjects(1, row, 0);
        own << q->Fields()[0]->AsInteger();
    }
    GridTeacher->EndGridUpdate();
    // Candidates need a teachers row and a personal file in one of the two work states. The
    // leading 0 keeps the list valid without current teachers: "not in (0)", or "not in (0,12,15)"
    // for 12 and 15. Since current teachers are excluded, a new id is never the old id of another
    // pair, and the updates, run one after another, cannot chain.
    fillEditor(QStringLiteral("select p.mid, xp_f_get_mid_fio(p.mid, 0) as nm from people p "
                              "where exists (select 1 from teachers tc where tc.mid = p.mid) "
                              "and exists (select 1 from xp_personal_file pf where pf.mid = p.mid "
                              "and pf.workstatus in ('Работает', 'Внешний совместитель')) "
                              "and p.mid not in (0")
               + (own.isEmpty() ? QString() : QStringLiteral(",") + replaceKeyList(own)) + QStringLiteral(") order by nm"));
}

// Works like the teacher grid. An id in roomid without a rooms row gets no line, because of the
// inner join.
void TxpScheduleReplaceForm::PrepareRoomGrid()
{
    GridRoom->BeginGridUpdate();
    GridRoom->setRowCount(1);
    GridRoom->setFixedRows(1);
    GridRoom->setCells(0, 0, QStringLiteral("Текущая"));
    GridRoom->setCells(1, 0, QStringLiteral("Новая"));
    QList<qint32> own;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select r.rid, r.short_name from schedulingt t cross join unnest(t.roomid) u(rid) "
                                  "join rooms r on r.rid = u.rid where t.tid = %d order by r.short_name"),
                   {Tid}));
    for (q->First(); !q->Eof(); q->Next()) {
        const int row = GridRoom->RowCount();
        GridRoom->setRowCount(row + 1);
        GridRoom->setCells(0, row, q->Fields()[1]->AsString());
        GridRoom->setObjects(0, row, q->Fields()[0]->AsInteger());
        GridRoom->setCells(1, row, QStringLiteral("Не менять"));
        GridRoom->setObjects(1, row, 0);
        own << q->Fields()[0]->AsInteger();
    }
    GridRoom->EndGridUpdate();
    // Offers rooms with status 1, again without the lesson's current ones, so room pairs cannot
    // chain either.
    fillEditor(QStringLiteral("select rid, short_name from rooms where status = 1 and rid not in (0")
               + (own.isEmpty() ? QString() : QStringLiteral(",") + replaceKeyList(own))
               + QStringLiteral(") order by short_name"));
}

// --- the replacement column -------------------------------------------------------

void TxpScheduleReplaceForm::GridSelectCell(TxpReplaceStringGrid *Sender, int Col, int Row, bool &CanSelect)
{
    // Editing is limited to column 1 below the fixed rows. That shuts out the header in the
    // teacher and room grids; the course grid has none, so its current value in row 0 is excluded
    // separately.
    CanSelect = Col == 1 && Row >= Sender->FixedRows() && !(Sender == GridCourse && Row == 0);
}

void TxpScheduleReplaceForm::GridSelectEditor(TxpReplaceStringGrid *Sender, int Col, int Row)
{
    if (Col != 1)
        return;
    // The one combo box moves to the grid being edited. Parent, position and key are set before
    // the grid takes it as its editor, so it appears over the cell with the cell's value chosen.
    Editor->setParent(Sender->viewport());
    Editor->setGeometry(Sender->CellRect(Col, Row));
    SelectComboByKey(Editor, Sender->Objects(Col, Row).toInt());
    Sender->setEditor(Editor);
}

void TxpScheduleReplaceForm::GridGetEditText(TxpReplaceStringGrid *Sender, int Col, int Row)
{
    // Selects by key and not by text, so two people or rooms with the same name stay distinct.
    SelectComboByKey(Editor, Sender->Objects(Col, Row).toInt());
}

void TxpScheduleReplaceForm::GridSetEditText(TxpReplaceStringGrid *Sender, int Col, int Row)
{
    // Without a selection the cell keeps its old text and key; writing would turn it into an empty
    // text with key 0.
    if (Editor->currentIndex() < 0)
        return;
    const qint64 key = GetSelectedKey(Editor, 0);
    // Text and key change together: the text is for display, the key is what the list and the
    // updates use.
    Sender->setCells(Col, Row, Editor->currentText());
    Sender->setObjects(Col, Row, qint32(key));
    // The grid may reset its editor while it updates itself.
    QTimer::singleShot(0, Editor, [this, key] { SelectComboByKey(Editor, key); });
}

// Shares the width between the columns and keeps an open editor on its cell.
void TxpScheduleReplaceForm::GridResize(TxpReplaceStringGrid *Sender)
{
    const int client = Sender->viewport()->width();
    // The teacher and room grids are split in half; the course grid keeps its label column. A
    // width of 401 gives 200 and 201, as column 1 takes the rest. In a viewport narrower than
    // column 0 it gets 0, not a negative width.
    if (Sender != GridCourse)
        Sender->setColWidths(0, client / 2);
    Sender->setColWidths(1, qMax(client - Sender->ColWidths(0), 0));
    // The combo box sits on the viewport and does not follow the cell by itself. The test for the
    // editor matters because it may be in use by another grid.
    if (Sender->Editor() == Editor && Editor->isVisible())
        Editor->setGeometry(Sender->CellRect(Sender->Col(), Sender->Row()));
}

// Returns pairs of old and new id for the current mode, with the new id as 0 to keep, -1 to clear
// or a positive key. Unchanged values are included, so the callers skip the zeros themselves.
QList<QPair<qint32, qint32>> TxpScheduleReplaceForm::replacements() const
{
    QList<QPair<qint32, qint32>> out;
    const TxpReplaceStringGrid *grid = ModeGrid();
    if (grid == GridCourse) {
        // The course grid holds its pair in column 1, one above the other, while the other grids
        // hold it side by side in a row.
        out.append({grid->Objects(1, 0).toInt(), grid->Objects(1, 1).toInt()});
        return out;
    }
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
        out.append({grid->Objects(0, r).toInt(), grid->Objects(1, r).toInt()});
    return out;
}

// --- the period ------------------------------------------------------------------

bool TxpScheduleReplaceForm::dFromAcceptDate(const QDate &Date)
{
    // Keeps the start within the edited period and not after the end date. Both checks run, so one
    // pick can bring up two messages.
    bool accept = true;
    if (Date < PeriodBegin) {
        ShowInformation(QStringLiteral("Дата не может быть меньше даты начала редактируемого периода расписания"));
        accept = false;
    }
    if (dTo->Date().isValid() && Date > dTo->Date()) {
        ShowInformation(QStringLiteral("Дата начала не может быть больше даты окончания"));
        accept = false;
    }
    return accept;
}

bool TxpScheduleReplaceForm::dToAcceptDate(const QDate &Date)
{
    // Mirror of dFromAcceptDate, with the end of the period as the limit. An equal start and end
    // date is accepted, which gives a period of one day.
    bool accept = true;
    if (Date > PeriodEnd) {
        ShowInformation(QStringLiteral("Дата не может быть больше даты окончания редактируемого периода расписания"));
        accept = false;
    }
    if (dFrom->Date().isValid() && Date < dFrom->Date()) {
        ShowInformation(QStringLiteral("Дата начала не может быть больше даты окончания"));
        accept = false;
    }
    return accept;
}

// --- the lesson list ---------------------------------------------------------------

void TxpScheduleReplaceForm::bExecuteClick()
{
    BuildLessonList();
}

void TxpScheduleReplaceForm::BuildLessonList()
{
    // The old list goes first, so when no replacement is chosen the user sees an empty list and
    // not the result of earlier choices.
    Grid->Clear();
    Grid->BeginUpdate();
    // Ends the update from its destructor, so the early return below and an exception from the
    // query also release the list.
    struct TEnd
    {
        TVirtualStringTree *grid;
        ~TEnd() { grid->EndUpdate(); }
    } end{Grid};

    QString condition;
    // These SQL fragments go into the select list of the statement below and use its aliases t, tp
    // and s; renaming one there means changing them here. The literal '' stands for "no message"
    // in modes that do not set the fragment.
    QString error = QStringLiteral("''");
    QString warning = QStringLiteral("''");
    const QList<QPair<qint32, qint32>> pairs = replacements();
    if (Mode == 0) {
        if (pairs.value(0).second != 0)
            condition = xp::format(QStringLiteral("t.cid = %0:d "), {pairs.value(0).first});
        // Any record tied to the lesson blocks a change of discipline, clearing included. A
        // subquery or case without a hit gives NULL, which concat_ws skips; nullif turns a result
        // without messages into NULL.
        error = QStringLiteral(
            "nullif(concat_ws(E'\\n', "
            "(select string_agg('Имеется ведомость №' || coalesce(j.jnumber, ''), E'\\n' order by j.jcid) "
            "from journalcertification j where j.f_qdm_schedule = t.sheid), "
            "case when exists (select 1 from qdm_sh_grades x where x.sheid = t.sheid) then 'Имеются проставленные оценки' end, "
            "case when exists (select 1 from qdm_schedule_modules x where x.sheid = t.sheid) then 'Имеется план проведения занятия' end, "
            "case when exists (select 1 from qdm_sh_module_fact x where x.sheid = t.sheid) then 'Занятие проведено' end, "
            "case when exists (select 1 from qdm_homework x where x.sheid = t.sheid) then 'Имеется задание на самостоятельную работу' end"
            "), '')");
    } else {
        QStringList parts;
        // The first list takes the old ids of changed and cleared values, the second the new ids.
        // Clearing adds nothing to the second, so it cannot cause a clash.
        QList<qint32> replaced, fresh;
        for (const auto &p : pairs)
            if (p.second != 0) {
                // With pairs (12, 0), (15, 40) and (18, -1) in teacher mode the parts are "15 =
                // ANY(teachermid)" and "18 = ANY(teachermid)", the replaced ids 15 and 18, and the
                // fresh ids 40.
                parts << xp::format(Mode == 1 ? QStringLiteral("%d = ANY(teachermid)") : QStringLiteral("%d = ANY(roomid)"),
                                    {p.first});
                replaced << p.first;
                if (p.second > 0)
                    fresh << p.second;
            }
        // The brackets matter: the condition follows an "and" in the statement, and a bare OR
        // would let lessons outside the period through.
        if (!parts.isEmpty())
            condition = QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        if (Mode == 1) {
            // A lesson is blocked when a teacher being replaced appears for it in f_stdyctrlgraph.
            // Without hits string_agg gives NULL, and so does the whole text. The order by repeats
            // the aggregated expression because Postgres demands that together with distinct.
            error = replaced.isEmpty()
                        ? QStringLiteral("NULL::text")
                        : xp::format(QStringLiteral("(select 'В плане контроля занятий: ' || string_agg(distinct "
                                                    "xp_f_get_mid_fio(g.f_people_tchr, 0), ', ' order by xp_f_get_mid_fio(g.f_people_tchr, 0)) "
                                                    "from f_stdyctrlgraph g where g.sheid = t.sheid and g.f_people_tchr in (%s))"),
                                     {replaceKeyList(replaced)});
            // Warns when a new teacher already has a lesson with another group on the same date
            // and in an overlapping period: {3,4} and {4} overlap, {3,4} and {5} do not. "is
            // distinct from" also compares correctly when a gid is null.
            warning = fresh.isEmpty()
                          ? QStringLiteral("NULL::text")
                          : xp::format(QStringLiteral("(select 'Пересечение по преподавателям: ' || string_agg(concat_ws(', ', "
                                                      "xp_f_get_mid_fio(n.mid, 1), 'гр. ' || s.groupname, c.title), E'\\n') "
                                                      "from unnest(array[%s]) n(mid) join s on n.mid = any(s.teachers) "
                                                      "left join courses c on c.cid = s.cid "
                                                      "where s.gid is distinct from t.gid and s.date = t.date and s.prds && tp.prds)"),
                                       {replaceKeyList(fresh)});
        } else {
            // The same clash test for rooms. Room mode sets no error, so its lessons can get
            // warnings but are not blocked.
            warning = fresh.isEmpty()
                          ? QStringLiteral("NULL::text")
                          : xp::format(QStringLiteral("(select 'Пересечение по аудиториям: ' || string_agg(concat_ws(', ', "
                                                      "r.short_name, 'гр. ' || s.groupname, c.title), E'\\n') "
                                                      "from unnest(array[%s]) n(rid) join rooms r on r.rid = n.rid "
                                                      "join s on n.rid = any(s.rooms) left join courses c on c.cid = s.cid "
                                                      "where s.gid is distinct from t.gid and s.date = t.date and s.prds && tp.prds)"),
                                       {replaceKeyList(fresh)});
        }
    }
    // No replacement is chosen: there is nothing to search by, and an empty condition would leave
    // the statement with a dangling "and".
    if (condition.isEmpty())
        return;
    const QString from = SqlDateLiteral(dFrom->Date());
    const QString to = SqlDateLiteral(dTo->Date());
    // The set s joins two sources for the clash tests: vw_schedule lessons without a row in
    // schedulingt, and the current schedulingt rows. A lesson present in both is thus taken from
    // the work table, with its pending edits. The lateral tp computes a lesson's periods once for
    // the label, the clash test and the order. The label is the first period's name, or "first -
    // last" when the names differ. Both dates are inclusive.
    const QString sql = xp::format(
        QStringLiteral(
            "with s as (\r\n"
            "  select v.sheid, v.lesson_date as date, %0:s as prds, v.gid, v.groupname, v.cid, v.teacher_mid as teachers, v.rid as rooms\r\n"
            "    from vw_schedule v\r\n"
            "   where v.lesson_date between %1:s and %2:s\r\n"
            "     and not exists (select 1 from schedulingt w where coalesce(w.sheid, 0) = v.sheid)\r\n"
            "  union all\r\n"
            "  select coalesce(w.sheid, 0), w.date, %3:s, w.gid, w.groupname, w.sh_cid, w.teachermid, w.roomid\r\n"
            "    from schedulingt w where w.actualstate = 1 and w.date between %1:s and %2:s)\r\n"
            "select t.tid, t.sheid, t.gid, t.date,\r\n"
            "  (select case when l.name is null or l.name = f.name then f.name else f.name || ' - ' || l.name end\r\n"
            "     from periods f left join periods l on l.lid = tp.prds[array_upper(tp.prds, 1)] where f.lid = tp.prds[1]) as periods,\r\n"
            "  t.sh_cid, t.teachermid, t.roomid, %4:s as warning, %5:s as error\r\n"
            "from (select w.*, w.sh_cid as cid from schedulingt w) t\r\n"
            "cross join lateral (select %6:s as prds) tp\r\n"
            "where t.actualstate = 1 and t.date between %1:s and %2:s and %7:s\r\n"
            "order by t.date, (select p.starttime from periods p where p.lid = tp.prds[1]), t.tid"),
        {replacePeriodsOf(QStringLiteral("v")), from, to, replacePeriodsOf(QStringLiteral("w")), warning, error,
         replacePeriodsOf(QStringLiteral("t")), condition});
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode node = Grid->AddChild(nullptr);
        auto *l = TVirtualStringTree::GetNodeData<TxpReplaceLesson>(node);
        l->Tid = q->FieldByName(u"tid")->AsInteger();
        l->Date = q->FieldByName(u"date")->AsDateTime().date();
        l->Periods = q->FieldByName(u"periods")->AsString();
        l->Error = q->FieldByName(u"error")->AsString();
        l->Warning = q->FieldByName(u"warning")->AsString();
        Grid->SetCheckType(node, TCheckType::ctCheckBox);
        // Lessons without messages start checked. One with a warning starts unchecked but the user
        // may check it; one with an error stays unchecked through OnChecking.
        Grid->SetCheckState(node, l->Error.isEmpty() && l->Warning.isEmpty() ? TCheckState::csCheckedNormal
                                                                            : TCheckState::csUncheckedNormal);
    }
}

// --- applying ----------------------------------------------------------------------

bool TxpScheduleReplaceForm::CheckReplacements()
{
    // Must succeed before any of the Build...Update methods run, since it fills MarkedTids, which
    // they put into their "tid in (...)" lists. An empty list there would be invalid SQL.
    bool any = false;
    for (const auto &p : replacements())
        any = any || p.second != 0;
    if (!any) {
        ShowInformation(QStringLiteral("Нет указана ни одна замена"));
        return false;
    }
    QStringList tids;
    // Reads the marks from the list as last built by BuildLessonList; if it has not been built,
    // there are no nodes and the check ends with the second message.
    for (PVirtualNode node = Grid->GetFirst(); node; node = Grid->GetNext(node))
        if (Grid->Checked(node))
            if (const auto *l = TVirtualStringTree::GetNodeData<TxpReplaceLesson>(node))
                tids << QString::number(l->Tid);
    MarkedTids = tids.join(u',');
    if (MarkedTids.isEmpty()) {
        ShowInformation(QStringLiteral("Нет отмеченных занятий для отмены"));
        return false;
    }
    return true;
}

// Clearing writes 0, not NULL. For the pair (5, -1) and marked lessons 7 and 9 the text is "update
// schedulingt set sh_cid = 0, isedited = 1 where tid in (7,9) and sh_cid = 5;". The last condition
// leaves a row alone that no longer holds the old discipline.
QString TxpScheduleReplaceForm::BuildCourseUpdate() const
{
    const QPair<qint32, qint32> p = replacements().value(0);
    return xp::format(QStringLiteral("update schedulingt set sh_cid = %d, isedited = 1 where tid in (%s) and sh_cid = %d;"),
                      {p.second < 0 ? 0 : p.second, MarkedTids, p.first});
}

// Writes two statements for each changed teacher: one for the id arrays, then one that rebuilds
// the name texts from them. The order counts, as the second reads the arrays the first has just
// changed.
QString TxpScheduleReplaceForm::BuildTeacherUpdate() const
{
    QString sql;
    const QString names = QString::fromLatin1(ReplaceTeacherNames);
    // Formatted in two steps: the names fragment is filled here, once for each array, while the
    // last %s stays open for MarkedTids in the loop.
    const QString refresh = QStringLiteral("update schedulingt set teacher = ") + xp::format(names, {QStringLiteral("teachermid")})
                            + QStringLiteral(", teacherall = ") + xp::format(names, {QStringLiteral("teacher_id_all")})
                            + QStringLiteral(" where tid in (%s)");
    for (const auto &p : replacements()) {
        if (p.second == 0)
            continue;
        if (p.second < 0) {
            // Both arrays are changed together, and a row qualifies if either holds the old id;
            // array_remove leaves an array without it unchanged. Rows that match are flagged with
            // isedited.
            sql += xp::format(QStringLiteral("\r\nupdate schedulingt set teachermid = array_remove(teachermid, %d), "
                                             "teacher_id_all = array_remove(teacher_id_all, %d), isedited = 1 "
                                             "where tid in (%s) and (%d = any(teachermid) or %d = any(teacher_id_all));"),
                              {p.first, p.first, MarkedTids, p.first, p.first});
            // After a removal nothing in the row shows that it held the id, so the names are
            // rebuilt for all marked lessons.
            sql += QStringLiteral("\r\n") + xp::format(refresh, {MarkedTids}) + QStringLiteral(";");
        } else {
            sql += xp::format(QStringLiteral("\r\nupdate schedulingt set teachermid = array_replace(teachermid, %d, %d), "
                                             "teacher_id_all = array_replace(teacher_id_all, %d, %d), isedited = 1 "
                                             "where tid in (%s) and (%d = any(teachermid) or %d = any(teacher_id_all));"),
                              {p.first, p.second, p.first, p.second, MarkedTids, p.first, p.first});
            // After a replacement the new id marks the changed rows, so the rebuild can be limited
            // to rows holding it in either array.
            sql += QStringLiteral("\r\n") + xp::format(refresh, {MarkedTids})
                   + xp::format(QStringLiteral(" and (%d = any(teachermid) or %d = any(teacher_id_all));"), {p.second, p.second});
        }
    }
    return sql;
}

// Same pattern as for teachers, but over three arrays and with one text column.
QString TxpScheduleReplaceForm::BuildRoomUpdate() const
{
    QString sql;
    // The name text depends on roomid alone, not on the two wider arrays. A blank short_name falls
    // back to the full name. The open %s takes MarkedTids later.
    const QString refresh = QStringLiteral(
        "update schedulingt set roomname = (select string_agg(x.nm, ',' order by x.nm) from (select "
        "coalesce(nullif(trim(r.short_name), ''), r.name) as nm from unnest(roomid) u(rid) join rooms r on r.rid = u.rid) x) "
        "where tid in (%s)");
    for (const auto &p : replacements()) {
        if (p.second == 0)
            continue;
        // Shared by both branches: a row counts as holding the old room if any of the three arrays
        // contains it.
        const QString holds = xp::format(QStringLiteral("(%0:d = any(roomid) or %0:d = any(roomid_all) or %0:d = any(roomid_all_stream))"),
                                         {p.first});
        if (p.second < 0) {
            sql += xp::format(QStringLiteral("\r\nupdate schedulingt set roomid = array_remove(roomid, %0:d), "
                                             "roomid_all = array_remove(roomid_all, %0:d), "
                                             "roomid_all_stream = array_remove(roomid_all_stream, %0:d), isedited = 1 "
                                             "where tid in (%1:s) and %2:s;"),
                              {p.first, MarkedTids, holds});
            sql += QStringLiteral("\r\n") + xp::format(refresh, {MarkedTids}) + QStringLiteral(";");
        } else {
            sql += xp::format(QStringLiteral("\r\nupdate schedulingt set roomid = array_replace(roomid, %0:d, %1:d), "
                                             "roomid_all = array_replace(roomid_all, %0:d, %1:d), "
                                             "roomid_all_stream = array_replace(roomid_all_stream, %0:d, %1:d), isedited = 1 "
                                             "where tid in (%2:s) and %3:s;"),
                              {p.first, p.second, MarkedTids, holds});
            // Testing roomid is enough here, since a change in the other two arrays does not
            // affect roomname.
            sql += QStringLiteral("\r\n") + xp::format(refresh, {MarkedTids})
                   + xp::format(QStringLiteral(" and %d = any(roomid);"), {p.second});
        }
    }
    return sql;
}

void TxpScheduleReplaceForm::bSaveClick()
{
    if (!CheckReplacements())
        return;
    try {
        // Built after CheckReplacements has filled MarkedTids, with the pairs read afresh from the
        // grid.
        UpdateSQL = Mode == 0 ? BuildCourseUpdate() : Mode == 1 ? BuildTeacherUpdate() : BuildRoomUpdate();
    } catch (const std::exception &) {
        // On a failure the text is emptied and the dialog stays open, so a partial or earlier
        // script cannot be taken for the result.
        UpdateSQL.clear();
        ShowInformation(QStringLiteral("Произошла ошибка при построении списка занятий с заменами"));
        return;
    }
    // Set last, so Execute returns true only once UpdateSQL is complete.
    SetModalResult(mrOk);
}

void TxpScheduleReplaceForm::bCancelClick()
{
    SetModalResult(mrCancel);
}
