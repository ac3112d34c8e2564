/*
 * Runs a tabbed settings dialog in which a room, given by RoomId, is linked to courses and to
 * teachers by ticking rows. Showing the form or switching tabs goes through PageControlChange and
 * loadActivePage to the loader that refills the page's grid. A tick sets the row's hidden change
 * mark and enables the page's save button; saving turns the marked rows into inserts and deletes
 * run as one batch. That button's enabled state is also what the close question reads. RoomId and
 * Mode must be set before the form is shown, because showing it loads the first page.
 */
#include "xpSchedulingOptionsFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// A column of a settings grid; Type the value type, a Boolean column shows
// a check box the user ticks.
void addSchedulingColumn(TcxTreeList *Grid, const char *Name, const QString &Caption, const char *Type, bool Visible)
{
    TcxTreeListColumn *column =
        xp::addTreeListColumn(Grid, Name, Caption, Type, QByteArray(Type) == "Boolean" ? 260 : 280, Visible);
    // The editing option goes to Boolean columns alone, so in the room grids the user can change
    // the tick but not the text or the keys beside it.
    if (QByteArray(Type) == "Boolean") {
        column->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
        column->setOptions({TcxTreeDataOption::tlEditing});
    }
}

bool schedulingSameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

// FinishCreate comes after buildUi, when the page, grid and button pointers are set. C++ does not
// dispatch virtual calls from a base constructor to this class, so creation is finished here
// instead.
TxpSchedulingOptionsForm::TxpSchedulingOptionsForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpSchedulingOptionsForm::~TxpSchedulingOptionsForm() = default;

void TxpSchedulingOptionsForm::buildUi()
{
    setObjectName(QStringLiteral("xpSchedulingOptionsForm"));
    setWindowTitle(QStringLiteral("Настройки по расписанию"));
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientArea());
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    // The table holds the addresses of the form's own pointers, so one loop can create six pages
    // and store each widget in its member. The order of the entries is the order of the tabs,
    // which is why TabSheet6 stands third.
    const struct
    {
        QWidget **Page;
        TcxTreeList **Grid;
        TAdvGlowButton **Save;
        const char *Name;
        const char *Caption;
        const char *GridName;
        const char *SaveName;
    } pages[] = {
        {&TabSheet1, &Grid1, &Ok1Button, "TabSheet1", "Преподаватели-Дисциплины", "Grid1", "Ok1Button"},
        {&TabSheet2, &Grid2, &Ok2Button, "TabSheet2", "Аудитории-Дисциплины", "Grid2", "Ok2Button"},
        {&TabSheet6, &Grid6, &Ok6Button, "TabSheet6", "Кабинеты-Преподаватели", "Grid6", "Ok6Button"},
        {&TabSheet3, &Grid3, &Ok3Button, "TabSheet3", "Сложность Группы-Дисциплины", "Grid3", "Ok3Button"},
        {&TabSheet4, &Grid4, &Ok4Button, "TabSheet4", "Преподаватели-Пары", "Grid4", "Ok4Button"},
        {&TabSheet5, &Grid5, &SaveButton5, "TabSheet5", "Нагрузка преподавателей по группам", "Grid5", "SaveButton5"},
    };
    for (const auto &p : pages) {
        *p.Page = new QWidget(PageControl);
        (*p.Page)->setObjectName(QString::fromLatin1(p.Name));
        PageControl->addTab(*p.Page, QString::fromUtf8(p.Caption));
        auto *pageLayout = new QVBoxLayout(*p.Page);
        *p.Grid = new TcxTreeList(*p.Page);
        (*p.Grid)->setObjectName(QString::fromLatin1(p.GridName));
        pageLayout->addWidget(*p.Grid, 1);
        auto *buttons = new QWidget(*p.Page);
        auto *row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        *p.Save = new TAdvGlowButton(buttons);
        (*p.Save)->setObjectName(QString::fromLatin1(p.SaveName));
        (*p.Save)->setText(QStringLiteral("Сохранить"));
        (*p.Save)->setEnabled(false);
        (*p.Save)->setAutoDefault(false);
        auto *close = new TAdvGlowButton(buttons);
        // The name is derived from the page: "TabSheet2" gives "Cancel2Button". All six Close
        // buttons share one handler.
        close->setObjectName(QString::fromLatin1(p.Name).replace(QStringLiteral("TabSheet"), QStringLiteral("Cancel"))
                             + QStringLiteral("Button"));
        close->setText(QStringLiteral("Закрыть"));
        // Qt dialogs press an auto-default button on Enter; switching this off for Save and Close
        // keeps Enter in a grid from saving or closing.
        close->setAutoDefault(false);
        row->addWidget(*p.Save);
        row->addWidget(close);
        pageLayout->addWidget(buttons);
        connect(close, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("Cancel1ButtonClick"), [this] { Cancel1ButtonClick(); }); });
    }

    // The loaders write cells by the cc and tc index constants, so the columns must be added in
    // the order of those constants. The invisible columns carry the keys and the change mark that
    // saving needs. The tick column has no caption until a load puts the room's title there.
    addSchedulingColumn(Grid2, "course_title", QStringLiteral("Дисциплина"), "String", true);
    addSchedulingColumn(Grid2, "course_index", QStringLiteral("Индекс"), "String", true);
    addSchedulingColumn(Grid2, "linked", QString(), "Boolean", true);
    addSchedulingColumn(Grid2, "cid", QStringLiteral("cid"), "Integer", false);
    addSchedulingColumn(Grid2, "rcid", QStringLiteral("rcid"), "Integer", false);
    addSchedulingColumn(Grid2, "changed", QStringLiteral("changed"), "Integer", false);
    addSchedulingColumn(Grid6, "fio", QStringLiteral("Преподаватель"), "String", true);
    addSchedulingColumn(Grid6, "division", QStringLiteral("Структурное подразделение"), "String", true);
    addSchedulingColumn(Grid6, "linked", QString(), "Boolean", true);
    addSchedulingColumn(Grid6, "xp_key", QStringLiteral("xp_key"), "Integer", false);
    addSchedulingColumn(Grid6, "mid", QStringLiteral("mid"), "Integer", false);
    addSchedulingColumn(Grid6, "changed", QStringLiteral("changed"), "Integer", false);
    buildTeacherPages();
    for (TcxTreeList *g : {Grid2, Grid6})
        g->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    for (TcxTreeList *g : {Grid1, Grid2, Grid3, Grid4, Grid5, Grid6})
        g->loaded();

    // Connected after the tabs are added, because adding the first tab already changes the current
    // index. Switches made by the form's own code are ignored through m_initialising; FormShow
    // then calls PageControlChange itself.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (isVisible() && !m_initialising)
            Guard(QStringLiteral("PageControlChange"), [this] { PageControlChange(); });
    });
    connect(Ok2Button, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Ok2ButtonClick"), [this] { Ok2ButtonClick(); }); });
    connect(Ok6Button, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Ok6ButtonClick"), [this] { Ok6ButtonClick(); }); });
}

// --- create, rights and show

void TxpSchedulingOptionsForm::FormCreate()
{
    TxpForm::FormCreate();
    m_indicator = nullptr;
    LinkQuery = std::make_unique<TqdmQuery>();
    if (TxpDataModule *dm = xpDataModule())
        LinkQuery->SetConnection(dm->qdmConnection());
}

void TxpSchedulingOptionsForm::SetAccess()
{
    TxpForm::SetAccess();
    // The value "Полный" on either of the two access objects is enough for editing. Without an
    // access service the compared text is an empty string, which does not match, so the form
    // becomes read-only.
    const bool full = schedulingSameText(AccessService() ? AccessService()->AccessObjecLocal(QStringLiteral("Режимы"),
                                                                                              QStringLiteral("Аудиторный фонд"))
                                                         : QString(),
                                         QStringLiteral("Полный"))
                      || schedulingSameText(AccessService() ? AccessService()->AccessObjecLocal(
                                                                  QStringLiteral("Режимы"),
                                                                  QStringLiteral("Аудиторный фонд. Администратор"))
                                                            : QString(),
                                            QStringLiteral("Полный"));
    ReadOnly = !full;
    // Replaces the editing option buildUi gave the two room grids. SetLinked tests this option and
    // the tick handlers test ReadOnly, so the two have to be changed together.
    const TcxTreeDataOptions editing = ReadOnly ? TcxTreeDataOptions{} : TcxTreeDataOptions{TcxTreeDataOption::tlEditing};
    Grid6->setOptionsData(editing);
    Grid2->setOptionsData(editing);
}

void TxpSchedulingOptionsForm::FormShow()
{
    TxpForm::FormShow();
    LastTeacherIndex = -1;
    // Filling the filters may emit change signals; the flag makes loadActivePage return at once,
    // so no page loads halfway through. It is cleared on an exception too, otherwise later tab
    // switches would load nothing.
    m_initialising = true;
    try {
        FillFilterLists();
    } catch (...) {
        m_initialising = false;
        throw;
    }
    m_initialising = false;
    // These two modes show a single room page and hide the tab bar, so the user cannot move to
    // another tab.
    if (Mode == QLatin1String("Courses") || Mode == QLatin1String("Teachers")) {
        m_initialising = true;
        PageControl->setCurrentWidget(Mode == QLatin1String("Courses") ? TabSheet2 : TabSheet6);
        m_initialising = false;
        PageControlChange();
        PageControl->tabBar()->setVisible(false);
    } else {
        // Index 0 may be current already, in which case Qt sends no signal, so the load is called
        // explicitly. The flag stops a second load when the signal does come, and it must be false
        // again before PageControlChange, since loadActivePage does nothing while it is set.
        m_initialising = true;
        PageControl->setCurrentIndex(0);
        m_initialising = false;
        PageControlChange();
    }
}

// --- pages

void TxpSchedulingOptionsForm::PageControlChange()
{
    // Loading runs a modal window with its own event loop; the disabled tabs keep the user from
    // starting another page meanwhile. Both ways out enable them again.
    PageControl->setEnabled(false);
    try {
        // The two room grids are not cleared here; their loaders clear them just before refilling.
        for (TcxTreeList *g : {Grid1, Grid3, Grid4})
            clearGrid(g);
        loadActivePage();
    } catch (...) {
        PageControl->setEnabled(true);
        throw;
    }
    PageControl->setEnabled(true);
}

void TxpSchedulingOptionsForm::loadActivePage()
{
    if (m_initialising)
        return;
    QWidget *page = PageControl->currentWidget();
    if (page == TabSheet1) {
        runPageLoad([this](TxpFindIndicatorForm *f) { LoadTeacherCourses(f); });
        // Freshly loaded rows hold no changes. The button is disabled after the load, so that
        // changes signalled while the grid fills do not leave it enabled.
        Ok1Button->setEnabled(false);
    } else if (page == TabSheet2 && RoomId >= 1) {
        // The room pages refuse a room that is not stored: they would list every room.
        runPageLoad([this](TxpFindIndicatorForm *f) { LoadRoomCourses(f); });
        Ok2Button->setEnabled(false);
    } else if (page == TabSheet6 && RoomId >= 1) {
        runPageLoad([this](TxpFindIndicatorForm *f) { LoadRoomTeachers(f); });
    } else if (page == TabSheet3) {
        runPageLoad([this](TxpFindIndicatorForm *f) { LoadGroupDifficulty(f); });
        Ok3Button->setEnabled(false);
    } else if (page == TabSheet4) {
        runPageLoad([this](TxpFindIndicatorForm *f) { LoadTeacherPairs(f); });
        Ok4Button->setEnabled(false);
    }
}

// Shows the progress window modally with the loader as its work and returns when that window
// closes, so code after the call can rely on the load being over. m_indicator points to the window
// only for that time.
void TxpSchedulingOptionsForm::runPageLoad(const std::function<void(TxpFindIndicatorForm *)> &Routine)
{
    auto *busy = new TxpFindIndicatorForm(qApp);
    m_indicator = busy;
    busy->setWindowTitle(QStringLiteral("Загрузка..."));
    busy->SetTitle(QStringLiteral("Идет загрузка данных"));
    busy->SetMax(4);
    busy->SetPosition(1);
    busy->Work = Routine;
    busy->exec();
    m_indicator = nullptr;
    // Deletion waits for the event loop, so events still queued for the window do not meet a
    // destroyed object.
    busy->deleteLater();
}

QString TxpSchedulingOptionsForm::RoomTitle() const
{
    QString title;
    // A room with short name 12 and name Lab gives: № 12 "Lab". Null names count as empty text.
    dataModule().GetStringFromSQL(
        title, QStringLiteral("SELECT concat('№ ', coalesce(short_name, ''), ' ', '\"', coalesce(name, ''), '\"') FROM rooms "
                              "WHERE rid::text = ")
                   + SqlStringLiteral(QString::number(RoomId)));
    return title;
}

void TxpSchedulingOptionsForm::LoadRoomCourses(TxpFindIndicatorForm *)
{
    const QString title = RoomTitle();
    // Without a stored room the query would cover the rooms of status 1, and the cross join would
    // list the courses once per room. loadActivePage does not call this loader in that case.
    const QString condition = RoomId >= 1 ? QStringLiteral("r.rid = ") + QString::number(RoomId) : QStringLiteral("r.status = 1");
    // The cross join lists the courses whether linked or not; the left join finds the stored pair
    // and gives rcid 0 where there is none. The query runs before the grid is touched, so if it
    // fails the old rows stay.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT coalesce(r.short_name, '') AS short_name, coalesce(r.name, '') AS name, r.rid, c.title, "
                       "c.course_index AS \"index\", c.cid, coalesce(rc.cid, 0) AS rcid "
                       "FROM rooms r CROSS JOIN courses c LEFT JOIN rooms2course rc ON rc.rid = r.rid AND rc.cid = c.cid WHERE ")
        + condition + QStringLiteral(" ORDER BY r.short_name, r.name, r.rid, c.title, c.xp_sort, c.title, c.cid"));
    Grid2->BeginUpdate();
    try {
        Grid2->Clear();
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = Grid2->Add();
            const qint32 rcid = q->FieldByName(u"rcid")->AsInteger();
            node->setValue(ccTitle, q->FieldByName(u"title")->AsString());
            node->setValue(ccIndex, q->FieldByName(u"index")->AsString());
            node->setValue(ccLinked, rcid > 0);
            node->setValue(ccCid, q->FieldByName(u"cid")->AsInteger());
            node->setValue(ccRcid, rcid);
            node->setValue(ccChanged, 0);
        }
        // The room's title becomes the caption of the tick column, so the heading says what the
        // ticks link to.
        if (TcxTreeListColumn *linked = Grid2->ColumnByName(QStringLiteral("linked")))
            linked->Caption()->setText(title);
        setTitleButtons(Grid2);
        // Only an edit of the tick column marks a row. The handler takes the focused row as the
        // edited one, which is why SetLinked moves the focus before it changes a value.
        Grid2->setOnEdited([this](QObject *, TcxTreeListColumn *Column) {
            if (Column && Column->ItemIndex() == ccLinked)
                memRoomCourseslinkedChange(Grid2->GetFocusedNode());
        });
    } catch (...) {
        // EndUpdate must match BeginUpdate on the failing path as well, or the grid would stay
        // locked for updates. The exception then goes on to the caller.
        Grid2->EndUpdate();
        throw;
    }
    Grid2->EndUpdate();
    Grid2->UpdateView();
    if (TcxTreeListNode *first = Grid2->GetFirstNode())
        Grid2->SetFocusedNode(first);
}

void TxpSchedulingOptionsForm::LoadRoomTeachers(TxpFindIndicatorForm *)
{
    Grid6->BeginUpdate();
    try {
        const QString title = RoomTitle();
        // Lists people whose personal file has the status "Работает". The division shown is the
        // first non-empty of cathedra, faculty and structural division, and a teacher with none of
        // them is dropped by the outer WHERE. Teachers already linked to the room come first, then
        // by name.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT * FROM (SELECT DISTINCT tr.room AS rid, p.mid, "
                           "left(xp_format_fio(p.LastName, p.FirstName, p.Patronymic, 0), 255) AS fio, tr.xp_key, "
                           "CASE WHEN tr.xp_key IS NULL THEN 0 ELSE 1 END AS linked, "
                           "coalesce(nullif(c.cathedra, ''), nullif(f.faculty, ''), nullif(sd.divisionname, '')) AS division_title "
                           "FROM teachers t JOIN people p ON p.mid = t.mid "
                           "JOIN xp_personal_file pf ON pf.mid = p.mid AND pf.workstatus = 'Работает' "
                           "LEFT JOIN xp_teacher_room tr ON tr.teacher = p.mid AND tr.room = ")
            + SqlStringLiteral(QString::number(RoomId))
            + QStringLiteral(" LEFT JOIN cathedra_personnel cp ON cp.mid = p.mid LEFT JOIN cathedras c ON c.idcathedra = cp.cid "
                             "LEFT JOIN faculty_personnel fp ON fp.mid = p.mid LEFT JOIN faculty f ON f.idfaculty = fp.facultyid "
                             "LEFT JOIN division_personnel dp ON dp.mid = p.mid "
                             "LEFT JOIN struct_divisions sd ON sd.sdid = dp.sdid) x "
                             "WHERE division_title IS NOT NULL ORDER BY linked DESC, fio"));
        Grid6->Clear();
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = Grid6->Add();
            TField *key = q->FieldByName(u"xp_key");
            node->setValue(tcFio, q->FieldByName(u"fio")->AsString());
            node->setValue(tcDivision, q->FieldByName(u"division_title")->AsString());
            node->setValue(tcLinked, q->FieldByName(u"linked")->AsInteger() == 1);
            // An unlinked teacher has no key, so the cell stays empty instead of showing 0.
            node->setValue(tcKey, key->IsNull() ? QVariant() : QVariant(key->AsInteger()));
            node->setValue(tcMid, q->FieldByName(u"mid")->AsInteger());
            node->setValue(tcChanged, 0);
        }
        if (TcxTreeListColumn *linked = Grid6->ColumnByName(QStringLiteral("linked")))
            linked->Caption()->setText(title);
        setTitleButtons(Grid6);
        Grid6->setOnEdited([this](QObject *, TcxTreeListColumn *Column) {
            if (Column && Column->ItemIndex() == tcLinked)
                memRoomTeacherslinkedChange(Grid6->GetFocusedNode());
        });
    } catch (const std::exception &e) {
        Grid6->EndUpdate();
        // Unlike LoadRoomCourses, a standard exception is reported here and not passed on, so the
        // caller carries on as after a normal load.
        ShowErrorReport(QStringLiteral("Ошибка при загрузке списка преподавателей.") + QString::fromUtf8(e.what()));
        return;
    }
    Grid6->EndUpdate();
    Grid6->UpdateView();
    if (TcxTreeListNode *first = Grid6->GetFirstNode())
        Grid6->SetFocusedNode(first);
}

// --- title sort

void TxpSchedulingOptionsForm::setTitleButtons(TcxTreeList *Grid)
{
    (Grid == Grid2 ? m_sort2 : m_sort6) = TTitleSort{};
    // Reached after a load, so the sort state reset above matches the fresh row order. Invisible
    // columns get no click handler.
    for (int i = 0; i < Grid->GetVisibleColumnCount(); ++i) {
        TcxTreeListColumn *column = Grid->GetVisibleColumn(i);
        column->setOnHeaderClick([this, Grid](TcxTreeListColumn *Sender) {
            Guard(QStringLiteral("GridTitleBtnClick"), [this, Grid, Sender] { RoomGridTitleClick(Grid, Sender); });
        });
    }
}

void TxpSchedulingOptionsForm::RoomGridTitleClick(TcxTreeList *Grid, TcxTreeListColumn *Column)
{
    if (!Column || (Grid != Grid2 && Grid != Grid6))
        return;
    TTitleSort &sort = Grid == Grid2 ? m_sort2 : m_sort6;
    const int index = Column->ItemIndex();
    // A first click on a column sorts ascending, a second descending, a third ascending again;
    // another column starts ascending. The direction is worked out before sort.Column is
    // overwritten, because it depends on the column of the previous click.
    sort.Descending = sort.Column == index && !sort.Descending;
    sort.Column = index;

    // The rows carry only their values (ticks and change marks among them):
    // they are reordered by moving the values, the focus stays on its record.
    const int count = Grid->GetRowsCount();
    // A full copy is needed: writing sorted values straight into the grid would overwrite rows
    // that are still to be read.
    std::vector<std::vector<QVariant>> values;
    values.reserve(count);
    int focused = -1;
    for (int i = 0; i < count; ++i) {
        TcxTreeListNode *node = Grid->getItem(i);
        values.push_back(node->Values());
        if (node == Grid->GetFocusedNode())
            focused = i;
    }
    // Unticked sorts before ticked. Numbers compare by value only when neither side is a string,
    // so the text "10" comes before "9". An empty cell does not convert to a number and falls
    // through to the text comparison, where it comes first.
    auto less = [index](const std::vector<QVariant> &A, const std::vector<QVariant> &B) {
        const QVariant a = index < int(A.size()) ? A[index] : QVariant();
        const QVariant b = index < int(B.size()) ? B[index] : QVariant();
        if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
            return !a.toBool() && b.toBool();
        bool aNumber = false, bNumber = false;
        const qlonglong an = a.toLongLong(&aNumber), bn = b.toLongLong(&bNumber);
        if (aNumber && bNumber && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
            return an < bn;
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
    };
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    // Descending swaps the arguments rather than negating the result: equal rows would otherwise
    // each count as less than the other, which std::stable_sort does not allow. Equal rows keep
    // their present order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
        return sort.Descending ? less(values[B], values[A]) : less(values[A], values[B]);
    });
    Grid->BeginUpdate();
    int focusTo = -1;
    for (int i = 0; i < count; ++i) {
        TcxTreeListNode *node = Grid->getItem(i);
        // order[i] is the old index of the row that moves to place i. Rows B, C, A sorted
        // ascending give order 2, 0, 1; if B had the focus at old index 0, focusTo becomes 1. With
        // no focused row it stays -1.
        const std::vector<QVariant> &row = values[order[i]];
        for (int c = 0; c < int(row.size()); ++c)
            node->setValue(c, row[c]);
        if (order[i] == focused)
            focusTo = i;
    }
    Grid->EndUpdate();
    Grid->UpdateView();
    if (focusTo >= 0)
        Grid->SetFocusedNode(Grid->getItem(focusTo));
}

// --- ticks

void TxpSchedulingOptionsForm::memRoomCourseslinkedChange(TcxTreeListNode *Node)
{
    if (!Node || ReadOnly)
        return;
    // The mark says "touched", not "different": ticking a row and unticking it again leaves it
    // marked. The statement it then produces changes nothing, because deleting a missing pair has
    // no effect.
    Node->setValue(ccChanged, 1);
    Ok2Button->setEnabled(true);
}

void TxpSchedulingOptionsForm::memRoomTeacherslinkedChange(TcxTreeListNode *Node)
{
    if (!Node || ReadOnly)
        return;
    Node->setValue(tcChanged, 1);
    Ok6Button->setEnabled(true);
}

// Sets a tick from code and runs the same change handler as a user's edit. The value is written
// before the handler is called, and a row that getItem does not find is skipped.
void TxpSchedulingOptionsForm::SetLinked(TcxTreeList *Grid, int Row, bool Linked)
{
    // As the grid's click: nothing for a grid the user may not edit.
    if (!Grid->OptionsData().contains(TcxTreeDataOption::tlEditing))
        return;
    TcxTreeListNode *node = Grid->getItem(Row);
    if (!node)
        return;
    Grid->SetFocusedNode(node);
    node->setValue(Grid == Grid2 ? int(ccLinked) : int(tcLinked), Linked);
    node->UpdateCell(Grid->ColumnByName(QStringLiteral("linked")));
    if (Grid == Grid2)
        memRoomCourseslinkedChange(node);
    else
        memRoomTeacherslinkedChange(node);
}

// --- saving

void TxpSchedulingOptionsForm::saveMarked(TcxTreeList *Grid, int LinkedColumn, int ChangedColumn,
                                          const std::function<QString(TcxTreeListNode *, bool)> &Statement)
{
    // Shared by both room pages. The callback turns a marked row and its tick into one SQL
    // statement; the nodes are remembered so that exactly the rows sent have their marks cleared
    // afterwards.
    QStringList script;
    std::vector<TcxTreeListNode *> marked;
    for (int i = 0; i < Grid->GetRowsCount(); ++i) {
        TcxTreeListNode *node = Grid->getItem(i);
        if (node->getValue(ChangedColumn).toInt() != 1)
            continue;
        script << Statement(node, node->getValue(LinkedColumn).toBool());
        marked.push_back(node);
    }
    // With nothing marked no batch is started.
    if (script.isEmpty())
        return;
    // The marks go only once the script has run: a failed save can be repeated.
    TxpTransaction::RunBatch(dataModule(), script);
    for (TcxTreeListNode *node : marked)
        node->setValue(ChangedColumn, 0);
}

void TxpSchedulingOptionsForm::SaveRoomCourses()
{
    const QString room = QString::number(RoomId);
    // For room 7 and course 31, a ticked row inserts the pair 7, 31 unless it exists, and an
    // unticked one deletes it. The tick decides alone; the rcid read at load time is not
    // consulted.
    saveMarked(Grid2, ccLinked, ccChanged, [&room](TcxTreeListNode *Node, bool Linked) {
        const QString cid = QString::number(Node->getValue(ccCid).toInt());
        // Guarded as the teachers' insert: a pair stored already stays single.
        if (Linked)
            return QStringLiteral("INSERT INTO rooms2course (rid, cid) SELECT ") + room + QStringLiteral(", ") + cid
                   + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM rooms2course WHERE rid = ") + room
                   + QStringLiteral(" AND cid = ") + cid + QStringLiteral(")");
        return QStringLiteral("DELETE FROM rooms2course WHERE rid = ") + room + QStringLiteral(" AND cid = ") + cid;
    });
    // Reached only if saveMarked did not throw, so after a failed save the button stays enabled
    // and the marks are kept.
    Ok2Button->setEnabled(false);
    Grid2->setFocus();
}

void TxpSchedulingOptionsForm::SaveRoomTeachers()
{
    // The room goes in as a quoted literal, as in the query of LoadRoomTeachers. The insert is
    // guarded by NOT EXISTS, so a teacher listed in two rows and ticked in both is stored once.
    const QString room = SqlStringLiteral(QString::number(RoomId));
    saveMarked(Grid6, tcLinked, tcChanged, [&room](TcxTreeListNode *Node, bool Linked) {
        const QString mid = QString::number(Node->getValue(tcMid).toInt());
        if (Linked)
            return QStringLiteral("INSERT INTO xp_teacher_room (teacher, room) SELECT ") + mid + QStringLiteral(", ") + room
                   + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM xp_teacher_room WHERE teacher = ") + mid
                   + QStringLiteral(" AND room = ") + room + QStringLiteral(")");
        return QStringLiteral("DELETE FROM xp_teacher_room WHERE teacher = ") + mid + QStringLiteral(" AND room = ") + room;
    });
    Ok6Button->setEnabled(false);
    Grid6->setFocus();
}

void TxpSchedulingOptionsForm::Ok2ButtonClick()
{
    // The focus leaves the grid before its rows are read; SaveRoomCourses gives it back. An
    // exception from the save skips the message below.
    Ok2Button->setFocus();
    SaveRoomCourses();
    ShowInformation(QStringLiteral("Выполнено."));
}

void TxpSchedulingOptionsForm::Ok6ButtonClick()
{
    Ok6Button->setFocus();
    SaveRoomTeachers();
    ShowInformation(QStringLiteral("Выполнено."));
}

// --- closing

TAdvGlowButton *TxpSchedulingOptionsForm::activeSaveButton() const
{
    // Page and button pairs must agree with saveActivePage, since the close question tests this
    // button and then saves through that method. The last line covers TabSheet5, so a button is
    // returned for whichever page is current.
    QWidget *page = PageControl->currentWidget();
    if (page == TabSheet1) return Ok1Button;
    if (page == TabSheet2) return Ok2Button;
    if (page == TabSheet6) return Ok6Button;
    if (page == TabSheet3) return Ok3Button;
    if (page == TabSheet4) return Ok4Button;
    return SaveButton5;
}

// Stores the current page alone, without the completion message the save buttons show.
void TxpSchedulingOptionsForm::saveActivePage()
{
    QWidget *page = PageControl->currentWidget();
    if (page == TabSheet1)
        SaveTeacherCourses();
    else if (page == TabSheet2)
        SaveRoomCourses();
    else if (page == TabSheet6)
        SaveRoomTeachers();
    else if (page == TabSheet3)
        SaveGroupDifficulty();
    else if (page == TabSheet4)
        SaveTeacherPairs();
    else if (page == TabSheet5)
        SaveTeacherGroupHours();
}

void TxpSchedulingOptionsForm::FormCloseQuery(bool &CanClose)
{
    // An enabled save button on the current page stands for unsaved changes; otherwise the form
    // closes without a question.
    CanClose = true;
    if (!activeSaveButton()->isEnabled())
        return;
    switch (ConfirmYesNoCancel(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"))) {
    case mrYes:
        // Closed once the page is stored: a save that fails stops here, its
        // error shows and the form stays open with the ticks.
        CanClose = false;
        saveActivePage();
        CanClose = true;
        break;
    // CanClose is still true here, so the form closes and the unsaved ticks go with it. An answer
    // other than Yes or No keeps it open.
    case mrNo:
        break;
    default:
        CanClose = false;
    }
}

// Goes through close() rather than hiding the form, so the question about unsaved changes is
// asked.
void TxpSchedulingOptionsForm::Cancel1ButtonClick()
{
    close();
}

void TxpSchedulingOptionsForm::done(int r)
{
    // Qt dialogs pass accept() and reject() on to done(), so the question is asked here for both.
    // FormCloseQuery sets canClose to false before it saves; if the save throws, the value stays
    // false and the form stays open.
    bool canClose = true;
    Guard(QStringLiteral("FormCloseQuery"), [this, &canClose] { FormCloseQuery(canClose); });
    if (canClose)
        TxpForm::done(r);
}
