/*
 * Shows the organisation's structure as a tree and lets the user open, move, reorder and print its
 * units. LoadTree builds the nodes from the database, the tree widget passes drags and double
 * clicks to the form, and the form writes changes back and updates the nodes it shows. Unit and
 * position ids share one coded number, the did, which decides what may be moved where and which
 * table a change goes to. Printing copies the chosen branch into plain nodes and hands them to the
 * report table kept in m_table. Reloading deletes the nodes, so a node pointer must not be kept
 * across LoadTree.
 */
#include "xpDepartmentsFormUnit.h"

#include "Exception.h"
#include "Format.h"
#include "SqlText.h"
#include "StructureReportTable.h"
#include "qdm_data_components.h"
#include "ModuleContract.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDepartmentsFormReportUnit.h"
#include "xpEditFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// Bit 27 of a did marks a position row, the bits above it hold the unit class and the 27 bits
// below it the row's own id. So 671088645 is 536870912 + 134217728 + 5: class 2, a position, id 5.
constexpr qint32 DepartmentsPositionBit = 134217728;
constexpr qint32 DepartmentsIdMask = 134217727;

// The unit class of a structure id: 0 faculty (and the institution), 1
// division, 2 cathedra.
int departmentsClassOf(qint32 Did)
{
    // The cast to unsigned stops the shift from spreading the sign bit. A negative did gives 8 to
    // 15, which matches no class, instead of a negative number.
    return int(quint32(Did) >> 28);
}

bool departmentsInSubtree(QTreeWidgetItem *Node, QTreeWidgetItem *Root)
{
    // The climb starts at Node itself, so a node counts as lying in its own subtree.
    for (QTreeWidgetItem *p = Node; p; p = p->parent())
        if (p == Root)
            return true;
    return false;
}

} // namespace

// --- node

void TDepartmentNode::ShowValues()
{
    setText(0, name);
    setText(1, FIO);
    setText(2, n_rate);
    // The empty brush matters on a refresh: it takes the blue off a node whose mark is no longer
    // "1".
    const QBrush brush = unchecked == QLatin1String("1") ? QBrush(QColor(0, 0, 255)) : QBrush();
    for (int c = 0; c < 3; ++c)
        setForeground(c, brush);
}

// --- tree

TDepartmentsTree::TDepartmentsTree(TxpDepartmentsForm *Form, QWidget *Parent) : QTreeWidget(Parent), m_form(Form)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

void TDepartmentsTree::startDrag(Qt::DropActions Actions)
{
    // Position rows are never dragged.
    TDepartmentNode *n = TxpDepartmentsForm::NodeOf(currentItem());
    // HandlersAttached is off for a read-only form. A position is recognised by its flag or by the
    // bit in its key; either one is enough to stop the drag.
    if (!HandlersAttached || !n || n->is_position == 1 || (n->Did() & DepartmentsPositionBit))
        return;
    QTreeWidget::startDrag(Actions);
}

void TDepartmentsTree::dragEnterEvent(QDragEnterEvent *e)
{
    // Drags from other widgets are refused, because the moves work on the focused node of this
    // tree and not on the dragged data.
    if (!HandlersAttached || e->source() != this) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void TDepartmentsTree::dragMoveEvent(QDragMoveEvent *e)
{
    // Over empty space there is no item, so the target is null and GridDragOver refuses it. The
    // answer is worked out afresh for each position of the pointer.
    TDepartmentNode *t = TxpDepartmentsForm::NodeOf(itemAt(e->position().toPoint()));
    const bool ok = HandlersAttached && e->source() == this && m_form->GridDragOver(m_form->FocusedNode(), t);
    if (ok)
        e->acceptProposedAction();
    else
        e->ignore();
}

// The base class handler is not called, since it would move the item by itself and past the checks
// and the database update in GridDragDrop.
void TDepartmentsTree::dropEvent(QDropEvent *e)
{
    TDepartmentNode *t = TxpDepartmentsForm::NodeOf(itemAt(e->position().toPoint()));
    TDepartmentNode *s = m_form->FocusedNode();
    // The form moves the node itself; the view must not move it again.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    if (!HandlersAttached || e->source() != this)
        return;
    m_form->Guard(QStringLiteral("GridDragDrop"), [&] { m_form->GridDragDrop(s, t); });
}

void TDepartmentsTree::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The base class comes first, so the usual expanding or collapsing still happens before the
    // unit is opened.
    QTreeWidget::mouseDoubleClickEvent(e);
    if (HandlersAttached)
        m_form->Guard(QStringLiteral("GridColumnDblClick"), [this] { m_form->GridColumnDblClick(); });
}

// --- form

TxpDepartmentsForm::TxpDepartmentsForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The widgets must exist before creation is finished: FormCreate and SetAccess use the buttons
    // and the grid without checking them for null.
    buildUi();
    FinishCreate();
}

TxpDepartmentsForm::~TxpDepartmentsForm() = default;

void TxpDepartmentsForm::buildUi()
{
    setObjectName(QStringLiteral("xpDepartmentsForm"));
    setWindowTitle(QStringLiteral("Структура образовательной организации"));
    AccessGroup = QStringLiteral("Справочники");
    resize(1000, 640);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);
    Panel = new QWidget(ClientArea());
    Panel->setObjectName(QStringLiteral("Panel"));
    auto *panelLayout = new QVBoxLayout(Panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    Grid = new TDepartmentsTree(this, Panel);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(3);
    Grid->setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Руководитель (сотрудник)"),
                           QStringLiteral("Ставка")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setRootIsDecorated(true);
    // Lets the view measure one row and use its height for all, which speeds up a large tree but
    // requires rows of equal height.
    Grid->setUniformRowHeights(true);
    // A flat header on the button face.
    Grid->header()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: palette(button); border: 0px; "
                       "border-right: 1px solid palette(mid); padding: 2px; }"));
    panelLayout->addWidget(Grid);
    root->addWidget(Panel, 1);

    auto *bottom = new QWidget(ClientArea());
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(8, 4, 8, 4);
    EditButton = new QPushButton(QStringLiteral("Изменить"), bottom);
    EditButton->setObjectName(QStringLiteral("EditButton"));
    UpButton = new QToolButton(bottom);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setArrowType(Qt::UpArrow);
    UpButton->setToolTip(QStringLiteral("Переместить вверх"));
    DownButton = new QToolButton(bottom);
    DownButton->setObjectName(QStringLiteral("DownButton"));
    DownButton->setArrowType(Qt::DownArrow);
    DownButton->setToolTip(QStringLiteral("Переместить вниз"));
    NewDataButton = new QPushButton(QStringLiteral("Обновить структуру"), bottom);
    NewDataButton->setObjectName(QStringLiteral("NewDataButton"));
    PrintButton = new QPushButton(QStringLiteral("Печать"), bottom);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    CancelButton = new QPushButton(QStringLiteral("Закрыть"), bottom);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // In a dialog, an auto-default button would be pressed by Enter.
    for (QPushButton *b : {EditButton, NewDataButton, PrintButton, CancelButton})
        b->setAutoDefault(false);
    row->addWidget(EditButton);
    row->addWidget(UpButton);
    row->addWidget(DownButton);
    row->addWidget(NewDataButton);
    row->addWidget(PrintButton);
    row->addStretch(1);
    row->addWidget(CancelButton);
    root->addWidget(bottom);

    // Ties a button to a member function that runs inside Guard under the given label. The lambda
    // keeps just the pointer to the label, so it must be a string literal or other text that
    // outlives the button.
    const auto bind = [this](QAbstractButton *b, const char *label, void (TxpDepartmentsForm::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    bind(EditButton, "EditButtonClick", &TxpDepartmentsForm::EditButtonClick);
    bind(UpButton, "UpButtonClick", &TxpDepartmentsForm::UpButtonClick);
    bind(DownButton, "DownButtonClick", &TxpDepartmentsForm::DownButtonClick);
    bind(NewDataButton, "NewDataButtonClick", &TxpDepartmentsForm::NewDataButtonClick);
    bind(PrintButton, "PrintButtonClick", &TxpDepartmentsForm::PrintButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, [this] { close(); });
}

QString TxpDepartmentsForm::GetAccessSection() const
{
    return QStringLiteral("Структура образ. организации");
}

void TxpDepartmentsForm::FormCreate()
{
    TxpForm::FormCreate();
    // These three numbers are not used by the tree; they are handed to the report table when it is
    // created.
    position = GetOptionInt(QStringLiteral("position"), 0);
    Zam1 = GetOptionInt(QStringLiteral("Zam1"), 0);
    Zam2 = GetOptionInt(QStringLiteral("Zam2"), 0);
    // Any value other than "0" closes the structure; a missing option falls back to "0" and leaves
    // it open.
    StructureClosed = GetOption(QStringLiteral("CloseEducationalStructure"), QStringLiteral("0")) != QLatin1String("0");
    if (StructureClosed)
        for (QWidget *w : {static_cast<QWidget *>(NewDataButton), static_cast<QWidget *>(EditButton),
                           static_cast<QWidget *>(UpButton), static_cast<QWidget *>(DownButton)})
            w->setEnabled(false);
}

void TxpDepartmentsForm::FormShow()
{
    TxpForm::FormShow();
    // The tree is read at each show, so reopening the form picks up changes made elsewhere.
    LoadTree();
}

void TxpDepartmentsForm::SetAccess()
{
    TxpForm::SetAccess();
    if (ReadOnly) {
        for (QWidget *w : {static_cast<QWidget *>(NewDataButton), static_cast<QWidget *>(EditButton),
                           static_cast<QWidget *>(UpButton), static_cast<QWidget *>(DownButton)})
            w->setEnabled(false);
        // Stops drag, drop and the double click at once, as the tree's handlers test this flag.
        // Printing stays available.
        Grid->HandlersAttached = false;
        Grid->setDragEnabled(false);
    } else {
        // The buttons are not enabled here, so those that FormCreate disabled for a closed
        // structure stay that way.
        EditButton->setText(QStringLiteral("Изменить"));
    }
}

void TxpDepartmentsForm::resizeEvent(QResizeEvent *e)
{
    TxpForm::resizeEvent(e);
    FormResize();
}

void TxpDepartmentsForm::FormResize()
{
    const int w = Panel->width();
    // The name column is 500 wide up to a panel width of 1004; beyond that it takes all but 503
    // pixels, for example 697 of 1200.
    Grid->setColumnWidth(0, w <= 1004 ? 500 : w - 503);
}

TDepartmentNode *TxpDepartmentsForm::NodeOf(QTreeWidgetItem *Item)
{
    // The cast is unchecked and relies on the tree holding TDepartmentNode items alone, as
    // LoadTree and FillTree ensure. Null stays null.
    return static_cast<TDepartmentNode *>(Item);
}

TDepartmentNode *TxpDepartmentsForm::FocusedNode() const
{
    return NodeOf(Grid->currentItem());
}

TDepartmentNode *TxpDepartmentsForm::RootNode() const
{
    // LoadTree adds a single top-level item; there is none when the root row was missing from the
    // table.
    return Grid->topLevelItemCount() > 0 ? NodeOf(Grid->topLevelItem(0)) : nullptr;
}

// --- loading

void TxpDepartmentsForm::LoadTree()
{
    Grid->setUpdatesEnabled(false);
    // Switches repainting back on however the method is left, including the early return and an
    // exception from a query.
    const auto end = qScopeGuard([this] { Grid->setUpdatesEnabled(true); });
    Grid->clear();
    TxpDataModule &dm = dataModule();
    QVariant count;
    // An owner of null or 0 marks a row at the top level. Without such a row the tree stays empty
    // after the warning.
    dm.GetValueFromSQL(count, QStringLiteral("SELECT COUNT(*) FROM departments WHERE coalesce(owner_did,0)=0"));
    if (xp::varIsEmptyOrNull(count) || xp::varToInt64(count) == 0) {
        ShowWarning(QStringLiteral("Формирование структуры невозможно, отсутствует корневой элемент"));
        return;
    }
    // The top node is made here and not read from the table. Its did of "0" puts it in class 0,
    // and the name is a copy in which line breaks become spaces, so the application's own text is
    // unchanged.
    auto *top = new TDepartmentNode;
    top->did = QStringLiteral("0");
    top->name = QString(xpApp().GOUName).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    top->ShowValues();
    Grid->addTopLevelItem(top);
    FillTree(top, 0);
    // Expanding takes effect only for an item that is already in a tree, so it has to follow
    // addTopLevelItem.
    top->setExpanded(true);
}

void TxpDepartmentsForm::FillTree(TDepartmentNode *Node, qint32 P)
{
    // Goes depth first through the nested nodes; a std::function is used because the lambda has to
    // call itself. Each node's owner is the did of the node above it: P on the first level, then
    // n->Did() one level down. addChild hands the new node to its parent, which deletes it later.
    const std::function<void(TDepartmentNode *, const std::vector<TOrgTreeNode> &, qint32)> place =
        [&](TDepartmentNode *Parent, const std::vector<TOrgTreeNode> &Nodes, qint32 Owner) {
            for (const TOrgTreeNode &s : Nodes) {
                auto *n = new TDepartmentNode;
                static_cast<TOrgTreeNodeData &>(*n) = s;
                n->owner = Owner;
                n->ShowValues();
                Parent->addChild(n);
                place(n, s.children, n->Did());
            }
        };
    place(Node, LoadStructureNodes(P), P);
}

// Reads a single row with the same query text as a full load and replaces just the displayed
// values, so children, order and expansion stay as they are. If the row is gone, the node keeps
// its old values.
void TxpDepartmentsForm::RefreshNode(TDepartmentNode *Node)
{
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(StructureNodeQuery() + QStringLiteral("WHERE did = ") + Node->did);
    q->First();
    if (q->Eof())
        return;
    Node->name = q->FieldByName(QStringLiteral("name"))->AsString();
    Node->FIO = q->FieldByName(QStringLiteral("FIO"))->AsString();
    Node->n_rate = q->FieldByName(QStringLiteral("n_rate"))->AsString();
    Node->unchecked = q->FieldByName(QStringLiteral("unchecked"))->AsString();
    Node->ShowValues();
}

void TxpDepartmentsForm::NewDataButtonClick()
{
    dataModule().ExecuteSQL(QStringLiteral("SELECT xp_fill_departments(true,true)"));
    // The nodes are copies of the rows, so the tree has to be read again after the database
    // function has run.
    LoadTree();
}

// --- opening a unit

void TxpDepartmentsForm::EditButtonClick()
{
    EditFocusedNode();
}

void TxpDepartmentsForm::GridColumnDblClick()
{
    EditFocusedNode();
}

void TxpDepartmentsForm::EditFocusedNode()
{
    TDepartmentNode *n = FocusedNode();
    if (!n)
        return;
    const bool isPosition = n->is_position == 1;
    // A position row is no unit: its unit is the one to look for.
    const qint32 unitDid = isPosition ? n->owner : n->Did();
    // A unit that is in the tree but not in vw_divisions cannot be opened; the default 0 covers
    // the case where the query finds no row.
    QVariant found;
    dataModule().GetValueFromSQLDef(found,
                                    xp::format(QStringLiteral("SELECT id FROM vw_divisions WHERE id = %0:s"),
                                               {QString::number(unitDid)}),
                                    QVariant(qint32(0)));
    if (xp::varIsEmptyOrNull(found) || xp::varToInt64(found) == 0) {
        ShowInformation(QStringLiteral("Не найдено подразделение. Требуется обновить структуру. "));
        return;
    }
    // The top node stands for the whole organisation and has no edit form here.
    if (!n->parent())
        return;
    struct UnitForm
    {
        const char *Table, *Key, *Object;
        qint32 UnitSub, PositionSub;
    };
    // Indexed by the node's kind: 0 division, 1 cathedra, 2 faculty. This order differs from the
    // class coded in a did, where 0 is the faculty. The two numbers are what a unit's and a
    // position's did add to the plain id; PositionSub is UnitSub plus the position bit.
    static const UnitForm forms[] = {
        {"struct_divisions", "sdid", "Структурные подразделения", 268435456, 402653184},
        {"cathedras", "idcathedra", "Кафедры", 536870912, 671088640},
        {"faculty", "idfaculty", "Факультеты", 0, 134217728},
    };
    if (n->kind < 0 || n->kind > 2)
        return;
    const UnitForm &u = forms[n->kind];
    // The form gets the plain table id: a cathedra with did 536870917 opens as record 5. For a
    // position row this is the id of its unit.
    TxpEditFormRef form = CreateEditForm(QString::fromLatin1(u.Table), QString::fromLatin1(u.Key), this, QString(),
                                         unitDid - u.UnitSub);
    if (!form)
        return;
    // Passes the staff row's own id, so did 671088645 becomes 5. It is set before ShowModal so
    // that the form can find it while it is open.
    if (isPosition)
        form->setProperty("PositionToFocus", n->Did() - u.PositionSub);
    const QString level = AccessObjecLocal(QStringLiteral("Справочники"), QString::fromUtf8(u.Object));
    if (level.compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0)
        return;
    form->ShowModal();
    // The node is read again only after an accepted edit. Since n is used after the modal run, the
    // tree must not be reloaded while the form is open.
    if (form && form->Accepted)
        RefreshNode(n);
}

// --- moves

bool TxpDepartmentsForm::GridDragOver(TDepartmentNode *S, TDepartmentNode *T) const
{
    // Refuses drops that would change nothing, and drops onto a direct child. A deeper descendant
    // passes here and is caught in GridDragDrop.
    if (!S || !T || T == S || T == S->parent() || T->parent() == S)
        return false;
    if ((S->Did() & DepartmentsPositionBit) || (T->Did() & DepartmentsPositionBit))
        return false;
    const int s = departmentsClassOf(S->Did());
    const int t = departmentsClassOf(T->Did());
    // A faculty may go only under a division, a cathedra anywhere but under another cathedra, and
    // a division under any class. The top node is class 0, so it accepts divisions and cathedras.
    return (s != 0 || t == 1) && (s != 2 || t != 2);
}

void TxpDepartmentsForm::GridDragDrop(TDepartmentNode *S, TDepartmentNode *T)
{
    if (!GridDragOver(S, T))
        return;
    // This also stops the top node from being moved, because every target lies below it.
    if (departmentsInSubtree(T, S))
        throw Exception(QStringLiteral("Узел нельзя переместить внутрь самого себя"));
    // The node must leave its old parent first: Qt does not insert an item that still has one.
    if (QTreeWidgetItem *p = S->parent())
        p->removeChild(S);
    T->addChild(S);
    T->setExpanded(true);
    // Taking the node out can shift the focus to another row, and the buttons act on the focused
    // one.
    Grid->setCurrentItem(S);

    // Indexed by the unit class of the did, not by kind. %0 is the new owner's full did and %1 the
    // moved unit's plain id; min(code) makes sure the subquery gives a single value.
    static const char *const statements[] = {
        "UPDATE faculty SET f_owner = %0:d, subdivision_code_orgstaff=(select min(code) from vw_divisions where "
        "id=%0:d )  WHERE idfaculty = %1:d; ",
        "UPDATE struct_divisions SET f_owner = %0:d, org_code=(select min(code) from vw_divisions where id=%0:d) "
        "WHERE sdid = %1:d; ",
        "UPDATE cathedras SET faculty = %0:d, subdivision_code_orgstaff=(select min(code) from vw_divisions where "
        "id=%0:d ) WHERE idcathedra = %1:d; ",
    };
    const int s = departmentsClassOf(S->Did());
    QStringList batch;
    // The move is stored twice, in departments for the tree and in the unit's own table. The mask
    // strips the class, so cathedra 536870917 is updated as idcathedra 5.
    batch << QStringLiteral("UPDATE departments SET owner_did = ") + T->did + QStringLiteral(" WHERE did = ")
                 + S->did;
    if (s >= 0 && s <= 2)
        batch << xp::format(QString::fromLatin1(statements[s]), {T->Did(), qint32(S->Did() & DepartmentsIdMask)});
    try {
        TxpTransaction::RunBatch(dataModule(), batch);
    } catch (...) {
        // Show what is stored, not the move that failed.
        LoadTree();
        // The reload has deleted S and T, so the rethrow must also keep control from reaching the
        // line that sets S->owner.
        throw;
    }
    S->owner = T->Did();
}

// NewIndex counts the siblings after Node is taken out. With A, B, C, moving B to 0 gives B, A, C
// and moving it to 2 gives A, C, B. The expanded state is saved because an item loses it on
// leaving the tree. Node must have a parent, which both callers check.
void TxpDepartmentsForm::moveSibling(TDepartmentNode *Node, int NewIndex)
{
    QTreeWidgetItem *parent = Node->parent();
    const bool expanded = Node->isExpanded();
    parent->removeChild(Node);
    parent->insertChild(NewIndex, Node);
    Node->setExpanded(expanded);
}

void TxpDepartmentsForm::UpButtonClick()
{
    TDepartmentNode *f = FocusedNode();
    if (!f || !f->parent())
        return;
    QTreeWidgetItem *parent = f->parent();
    const int i = parent->indexOfChild(f);
    if (i <= 0)
        return;
    moveSibling(f, i - 1);
    // The removal in moveSibling can move the focus, so it is set back; repeated clicks then keep
    // moving the same node.
    Grid->setCurrentItem(f);
    SaveSiblingOrder(f);
}

void TxpDepartmentsForm::DownButtonClick()
{
    TDepartmentNode *f = FocusedNode();
    if (!f || !f->parent())
        return;
    QTreeWidgetItem *parent = f->parent();
    const int i = parent->indexOfChild(f);
    // The last sibling stays where it is, and nothing is written.
    if (i >= parent->childCount() - 1)
        return;
    moveSibling(f, i + 1);
    Grid->setCurrentItem(f);
    SaveSiblingOrder(f);
}

void TxpDepartmentsForm::SaveSiblingOrder(TDepartmentNode *Node)
{
    QTreeWidgetItem *parent = Node->parent();
    if (!parent)
        return;
    QString text;
    // Numbers all siblings from 1 in their present order, not just the two that changed places, so
    // gaps and duplicates in the stored order disappear. The updates are joined into one text and
    // run in a single call.
    for (int i = 0; i < parent->childCount(); ++i)
        text += QStringLiteral("UPDATE departments SET SortOrder = ") + QString::number(i + 1)
                + QStringLiteral(" WHERE did = ") + NodeOf(parent->child(i))->did + QStringLiteral(";\r\n");
    dataModule().ExecuteSQL(text);
}

// --- the staffing map

void TxpDepartmentsForm::PrintButtonClick()
{
    // The rows must be ready before the report is started below.
    FillReportTable();
    TxpMemParamManager params;
    const TxpUserInfo *user = xpApp().GetUserInfo();
    // Without user information the name is empty, and the report is still shown.
    const QString userName = user ? user->FullName : QString();
    params.SetParam(QStringLiteral("UserName"), userName);
    params.SetParam(QStringLiteral("PrepodName"), userName);
    // The pictures go by the names the report layer resolves them by.
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    TxpMemParamManager second;
    xp::ShowReportWithParam(QStringLiteral("Структура ВУЗа"), params, &second);
}

void TxpDepartmentsForm::FillReportTable()
{
    // A new table for each print drops the rows of the previous one. It is kept afterwards so that
    // ReportStatements can return its text.
    m_table = std::make_unique<TStructureReportTable>(position, Zam1, Zam2);
    TDepartmentNode *start = FocusedNode();
    // With a node focused, the print covers that node and its branch; otherwise it covers the
    // whole tree. An empty tree leaves the table unfilled.
    if (!start)
        start = RootNode();
    if (start)
        m_table->Fill(StructureNodeOf(start));
}

void TxpDepartmentsForm::AddReportRow(int PosRoot, int PosLvl, bool IsGroup, bool HasName, const QString &ParamName,
                                      const QString &ParamValue, const QString &GroupName, const QString &HeaderCode,
                                      QString Rate, QString RateOverlay, const QString &Tariff,
                                      const QString &MilKode)
{
    // Makes a table on the first call if no print has done so; later rows are added to the same
    // one.
    if (!m_table)
        m_table = std::make_unique<TStructureReportTable>(position, Zam1, Zam2);
    m_table->AddReportRow(PosRoot, PosLvl, IsGroup, HasName, ParamName, ParamValue, GroupName, HeaderCode,
                          std::move(Rate), std::move(RateOverlay), Tariff, MilKode);
}

const QString &TxpDepartmentsForm::ReportStatements() const
{
    // The method returns a reference, so the empty text has to outlive the call. A reference to
    // the table's own text is good until m_table is replaced.
    static const QString none;
    return m_table ? m_table->Statements() : none;
}

TOrgTreeNode TxpDepartmentsForm::StructureNodeOf(TDepartmentNode *Node)
{
    TOrgTreeNode n;
    // Copies just the data part, without the widget item, and then the children in displayed
    // order. The result does not depend on the tree, but Node must not be null.
    static_cast<TOrgTreeNodeData &>(n) = *Node;
    for (int i = 0; i < Node->childCount(); ++i)
        n.children.push_back(StructureNodeOf(NodeOf(Node->child(i))));
    return n;
}
