#include "xpDepartmentsFormUnit.h"

#include "Exception.h"
#include "Format.h"
#include "SqlText.h"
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

constexpr qint32 DepartmentsPositionBit = 134217728;
constexpr qint32 DepartmentsIdMask = 134217727;

// The unit class of a structure id: 0 faculty (and the institution), 1
// division, 2 cathedra.
int departmentsClassOf(qint32 Did)
{
    return int(quint32(Did) >> 28);
}

const QString &departmentsNodeQuery()
{
    static const QString text = QStringLiteral(
        "SELECT d.*, xp_f_get_mid_fio(d.mid,0) FIO, "
        "CASE WHEN d.is_position = 1 THEN cast(cast(coalesce(d.rate, 100.00)/100 as numeric(10, 2)) as varchar) "
        "ELSE '' END n_rate FROM departments d ");
    return text;
}

bool departmentsInSubtree(QTreeWidgetItem *Node, QTreeWidgetItem *Root)
{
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
    if (!HandlersAttached || !n || n->is_position == 1 || (n->Did() & DepartmentsPositionBit))
        return;
    QTreeWidget::startDrag(Actions);
}

void TDepartmentsTree::dragEnterEvent(QDragEnterEvent *e)
{
    if (!HandlersAttached || e->source() != this) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void TDepartmentsTree::dragMoveEvent(QDragMoveEvent *e)
{
    TDepartmentNode *t = TxpDepartmentsForm::NodeOf(itemAt(e->position().toPoint()));
    const bool ok = HandlersAttached && e->source() == this && m_form->GridDragOver(m_form->FocusedNode(), t);
    if (ok)
        e->acceptProposedAction();
    else
        e->ignore();
}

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
    QTreeWidget::mouseDoubleClickEvent(e);
    if (HandlersAttached)
        m_form->Guard(QStringLiteral("GridColumnDblClick"), [this] { m_form->GridColumnDblClick(); });
}

// --- form

TxpDepartmentsForm::TxpDepartmentsForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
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
    position = GetOptionInt(QStringLiteral("position"), 0);
    Zam1 = GetOptionInt(QStringLiteral("Zam1"), 0);
    Zam2 = GetOptionInt(QStringLiteral("Zam2"), 0);
    StructureClosed = GetOption(QStringLiteral("CloseEducationalStructure"), QStringLiteral("0")) != QLatin1String("0");
    if (StructureClosed)
        for (QWidget *w : {static_cast<QWidget *>(NewDataButton), static_cast<QWidget *>(EditButton),
                           static_cast<QWidget *>(UpButton), static_cast<QWidget *>(DownButton)})
            w->setEnabled(false);
}

void TxpDepartmentsForm::FormShow()
{
    TxpForm::FormShow();
    LoadTree();
}

void TxpDepartmentsForm::SetAccess()
{
    TxpForm::SetAccess();
    if (ReadOnly) {
        for (QWidget *w : {static_cast<QWidget *>(NewDataButton), static_cast<QWidget *>(EditButton),
                           static_cast<QWidget *>(UpButton), static_cast<QWidget *>(DownButton)})
            w->setEnabled(false);
        Grid->HandlersAttached = false;
        Grid->setDragEnabled(false);
    } else {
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
    Grid->setColumnWidth(0, w <= 1004 ? 500 : w - 503);
}

TDepartmentNode *TxpDepartmentsForm::NodeOf(QTreeWidgetItem *Item)
{
    return static_cast<TDepartmentNode *>(Item);
}

TDepartmentNode *TxpDepartmentsForm::FocusedNode() const
{
    return NodeOf(Grid->currentItem());
}

TDepartmentNode *TxpDepartmentsForm::RootNode() const
{
    return Grid->topLevelItemCount() > 0 ? NodeOf(Grid->topLevelItem(0)) : nullptr;
}

// --- loading

void TxpDepartmentsForm::LoadTree()
{
    Grid->setUpdatesEnabled(false);
    const auto end = qScopeGuard([this] { Grid->setUpdatesEnabled(true); });
    Grid->clear();
    TxpDataModule &dm = dataModule();
    QVariant count;
    dm.GetValueFromSQL(count, QStringLiteral("SELECT COUNT(*) FROM departments WHERE coalesce(owner_did,0)=0"));
    if (xp::varIsEmptyOrNull(count) || xp::varToInt64(count) == 0) {
        ShowWarning(QStringLiteral("Формирование структуры невозможно, отсутствует корневой элемент"));
        return;
    }
    auto *top = new TDepartmentNode;
    top->did = QStringLiteral("0");
    top->name = QString(xpApp().GOUName).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    top->ShowValues();
    Grid->addTopLevelItem(top);
    FillTree(top, 0);
    top->setExpanded(true);
}

void TxpDepartmentsForm::FillTree(TDepartmentNode *Node, qint32 P)
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        departmentsNodeQuery()
        + QStringLiteral("ORDER BY coalesce(d.owner_did,0), d.did >> 27 & 1 desc, nullif(d.sortorder,0), d.name, FIO, "
                         "d.did"));
    std::vector<std::unique_ptr<TTreeData>> items;
    TTreeData::LoadFromDataSet(items, *q, QStringLiteral("did"), QStringLiteral("owner_did"), QString(), QString(),
                               {QStringLiteral("did"), QStringLiteral("name"), QStringLiteral("FIO"),
                                QStringLiteral("n_rate"), QStringLiteral("unchecked"), QStringLiteral("kind"),
                                QStringLiteral("is_position")});
    // Under P in query order, then the same for each new node; rows whose
    // parent never comes are left out.
    std::function<void(TDepartmentNode *, qint32)> place = [&](TDepartmentNode *parent, qint32 p) {
        for (const auto &item : items) {
            if (item->Visited || item->ParentId != p)
                continue;
            item->Visited = true;
            auto *n = new TDepartmentNode;
            const QVariantList &v = item->Values;
            n->did = v[0].toString();
            n->name = v[1].toString();
            n->FIO = v[2].toString();
            n->n_rate = v[3].toString();
            n->unchecked = xp::varIsNull(v[4]) ? QString() : v[4].toString();
            n->kind = xp::varIsNull(v[5]) ? 0 : v[5].toInt();
            n->is_position = xp::varIsNull(v[6]) ? 0 : v[6].toInt();
            n->owner = p;
            n->ShowValues();
            parent->addChild(n);
            place(n, item->Id);
        }
    };
    place(Node, P);
}

void TxpDepartmentsForm::RefreshNode(TDepartmentNode *Node)
{
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(departmentsNodeQuery() + QStringLiteral("WHERE did = ") + Node->did);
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
    QVariant found;
    dataModule().GetValueFromSQLDef(found,
                                    xp::format(QStringLiteral("SELECT id FROM vw_divisions WHERE id = %0:s"),
                                               {QString::number(unitDid)}),
                                    QVariant(qint32(0)));
    if (xp::varIsEmptyOrNull(found) || xp::varToInt64(found) == 0) {
        ShowInformation(QStringLiteral("Не найдено подразделение. Требуется обновить структуру. "));
        return;
    }
    if (!n->parent())
        return;
    struct UnitForm
    {
        const char *Table, *Key, *Object;
        qint32 UnitSub, PositionSub;
    };
    static const UnitForm forms[] = {
        {"struct_divisions", "sdid", "Структурные подразделения", 268435456, 402653184},
        {"cathedras", "idcathedra", "Кафедры", 536870912, 671088640},
        {"faculty", "idfaculty", "Факультеты", 0, 134217728},
    };
    if (n->kind < 0 || n->kind > 2)
        return;
    const UnitForm &u = forms[n->kind];
    TxpEditFormRef form = CreateEditForm(QString::fromLatin1(u.Table), QString::fromLatin1(u.Key), this, QString(),
                                         unitDid - u.UnitSub);
    if (!form)
        return;
    if (isPosition)
        form->setProperty("PositionToFocus", n->Did() - u.PositionSub);
    const QString level = AccessObjecLocal(QStringLiteral("Справочники"), QString::fromUtf8(u.Object));
    if (level.compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0)
        return;
    form->ShowModal();
    if (form && form->Accepted)
        RefreshNode(n);
}

// --- moves

bool TxpDepartmentsForm::GridDragOver(TDepartmentNode *S, TDepartmentNode *T) const
{
    if (!S || !T || T == S || T == S->parent() || T->parent() == S)
        return false;
    if ((S->Did() & DepartmentsPositionBit) || (T->Did() & DepartmentsPositionBit))
        return false;
    const int s = departmentsClassOf(S->Did());
    const int t = departmentsClassOf(T->Did());
    return (s != 0 || t == 1) && (s != 2 || t != 2);
}

void TxpDepartmentsForm::GridDragDrop(TDepartmentNode *S, TDepartmentNode *T)
{
    if (!GridDragOver(S, T))
        return;
    if (departmentsInSubtree(T, S))
        throw Exception(QStringLiteral("Узел нельзя переместить внутрь самого себя"));
    if (QTreeWidgetItem *p = S->parent())
        p->removeChild(S);
    T->addChild(S);
    T->setExpanded(true);
    Grid->setCurrentItem(S);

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
    batch << QStringLiteral("UPDATE departments SET owner_did = ") + T->did + QStringLiteral(" WHERE did = ")
                 + S->did;
    if (s >= 0 && s <= 2)
        batch << xp::format(QString::fromLatin1(statements[s]), {T->Did(), qint32(S->Did() & DepartmentsIdMask)});
    try {
        TxpTransaction::RunBatch(dataModule(), batch);
    } catch (...) {
        // Show what is stored, not the move that failed.
        LoadTree();
        throw;
    }
    S->owner = T->Did();
}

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
    for (int i = 0; i < parent->childCount(); ++i)
        text += QStringLiteral("UPDATE departments SET SortOrder = ") + QString::number(i + 1)
                + QStringLiteral(" WHERE did = ") + NodeOf(parent->child(i))->did + QStringLiteral(";\r\n");
    dataModule().ExecuteSQL(text);
}

// --- the staffing map

void TxpDepartmentsForm::PrintButtonClick()
{
    m_buffer.clear();
    FillReportTable();
    if (!m_buffer.isEmpty())
        dataModule().ExecuteSQL(m_buffer);
    TxpMemParamManager params;
    const TxpUserInfo *user = xpApp().GetUserInfo();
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
    dataModule().ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS kmap_rpt_tmp;CREATE TEMPORARY TABLE kmap_rpt_tmp (posid integer,poslvl integer,posroot "
        "integer,groupid integer,isgroup boolean,  hasname boolean, paramname varchar, paramvalue varchar, groupname "
        "varchar,  rate numeric, rate_overlay smallint, tariff varchar, milKode varchar,headerCode varchar);"));
    m_counter = 0;
    m_report = std::make_unique<TStructReportData>();
    const auto free = qScopeGuard([this] {
        m_report->FreeStructReportData();
        m_report.reset();
    });
    m_report->LoadStructReportData(QString(), QString(), QString(), QString());
    TDepartmentNode *start = FocusedNode();
    if (!start)
        start = RootNode();
    if (start)
        WriteNodeRows(start, 0);
}

void TxpDepartmentsForm::WriteNodeRows(TDepartmentNode *N, int Level)
{
    const int number = ++m_counter;
    const QString header = m_report->GetStructValue(N->did, QStringLiteral("headerList"));
    const QString code = m_report->GetStructValue(N->did, QStringLiteral("codeList"));
    const qint32 id = N->Did() & DepartmentsIdMask;
    if (N->is_position == 1) {
        AddPositionRows(number, Level, QLatin1Char('\'') + QString(N->name).replace(u'\'', QStringLiteral("''"))
                                           + QLatin1Char('\''),
                        code);
    } else if (N->kind == 0) {
        AddDivisionRows(number, Level, header, code, id);
    } else if (N->kind == 1) {
        AddCathedraRows(number, Level, header, code, id);
    } else if (N->kind == 2) {
        AddFacultyRows(number, Level, header, code, id);
    }
    for (int i = 0; i < N->childCount(); ++i) {
        TDepartmentNode *c = NodeOf(N->child(i));
        if (c->is_position != 1)
            WriteNodeRows(c, Level + 2);
    }
}

void TxpDepartmentsForm::AddReportRow(int PosRoot, int PosLvl, bool IsGroup, bool HasName, const QString &ParamName,
                                      const QString &ParamValue, const QString &GroupName, const QString &HeaderCode,
                                      QString Rate, QString RateOverlay, const QString &Tariff,
                                      const QString &MilKode)
{
    if (Rate.isEmpty())
        Rate = QStringLiteral("0");
    if (RateOverlay.isEmpty())
        RateOverlay = QStringLiteral("0");
    ++m_counter;
    const int comma = int(Rate.indexOf(u','));
    if (comma >= 0)
        Rate[comma] = u'.';
    // The rate goes unquoted: only a number passes.
    bool isNumber = false;
    Rate.toDouble(&isNumber);
    if (!isNumber)
        throw Exception(QStringLiteral("Неверное значение ставки: ") + Rate);
    QString flags;
    if (IsGroup)
        flags = QStringLiteral(",true,false,") + SqlStringLiteral(ParamName);
    else if (HasName)
        flags = QStringLiteral(",false,true,") + SqlStringLiteral(ParamName);
    else
        flags = QStringLiteral(",false,false,''");
    m_buffer += QStringLiteral("INSERT INTO kmap_rpt_tmp (posid,poslvl,posroot,groupid,isgroup,hasname, "
                               "paramname,paramvalue,groupname,rate,rate_overlay,tariff,milKode,headerCode) VALUES  (")
                + QString::number(m_counter) + u',' + QString::number(PosLvl) + u',' + QString::number(PosRoot) + u','
                + QString::number(PosRoot) + flags + u',' + SqlStringLiteral(ParamValue) + u','
                + SqlStringLiteral(GroupName) + u',' + Rate + u',' + SqlStringLiteral(RateOverlay) + u','
                + SqlStringLiteral(Tariff) + u',' + SqlStringLiteral(MilKode) + u',' + SqlStringLiteral(HeaderCode)
                + QStringLiteral(");");
}

void TxpDepartmentsForm::AddListRows(int Number, int Level, bool Detailed, const QString &GroupLabel,
                                     const QString &ListName, qint32 EntityId)
{
    const TStructDetailList *list = m_report->GetStructList(ListName);
    if (!list)
        return;
    for (const TSutomStruct &item : *list) {
        if (item.id != EntityId)
            continue;
        const auto v = [&item](int i) { return i < item.values.size() ? item.values[i] : QString(); };
        if (Detailed)
            AddReportRow(Number, Level, false, true, v(1), v(2), GroupLabel, QStringLiteral("0"), v(3), v(4), v(5),
                         v(6));
        else
            AddReportRow(Number, Level, false, false, QString(), v(1), GroupLabel, QString(), QStringLiteral("0"),
                         QStringLiteral("0"), QString(), QString());
    }
}

namespace {

struct DepartmentsSingleRow
{
    const char *Caption;
    const char *List;
};

} // namespace

void TxpDepartmentsForm::AddFacultyRows(int Number, int Level, const QString &Header, const QString &Code, qint32 Id)
{
    static const DepartmentsSingleRow heads[] = {
        {"Начальник факультета", "deanList"},
        {"Заместитель начальника факультета", "assistantDeanList"},
        {"Начальник курса", "educationYearChiefList"},
        {"Курсовой офицер", "educationYearOfficerList"},
    };
    for (const auto &r : heads)
        AddReportRow(Number, Level, false, true, QString::fromUtf8(r.Caption),
                     m_report->GetStructValueById(Id, QString::fromLatin1(r.List)), Header, Code, QStringLiteral("0"),
                     QStringLiteral("0"), QString(), QString());
    AddListRows(Number, Level, true, Header, QStringLiteral("groupList"), Id);
    AddReportRow(Number, Level, false, true, QStringLiteral("Количество штатных единиц"),
                 m_report->GetStructValueById(Id, QStringLiteral("facultyList")), QStringLiteral("666s34"), QString(),
                 QStringLiteral("0"), QStringLiteral("0"), QString(), QString());
}

void TxpDepartmentsForm::AddDivisionRows(int Number, int Level, const QString &Header, const QString &Code, qint32 Id)
{
    AddReportRow(Number, Level, false, true, QStringLiteral("Руководитель"),
                 m_report->GetStructValueById(Id, QStringLiteral("nodeParamList")), Header, Code, QStringLiteral("0"),
                 QStringLiteral("0"), QString(), QString());
    AddListRows(Number, Level, true, Header, QStringLiteral("nodeParamGroupList"), Id);
    AddReportRow(Number, Level, false, true, QStringLiteral("Количество штатных единиц"),
                 m_report->GetStructValueById(Id, QStringLiteral("paramList")), QStringLiteral("666s34"), QString(),
                 QStringLiteral("0"), QStringLiteral("0"), QString(), QString());
}

void TxpDepartmentsForm::AddCathedraRows(int Number, int Level, const QString &Header, const QString &Code, qint32 Id)
{
    AddReportRow(Number, Level, false, true, QStringLiteral("Руководитель"),
                 m_report->GetStructValueById(Id, QStringLiteral("CathedraFIOList")), Header, Code,
                 QStringLiteral("0"), QStringLiteral("0"), QString(), QString());
    AddReportRow(Number, Level, false, true, QStringLiteral("Учебный корпус"),
                 m_report->GetStructValueById(Id, QStringLiteral("CathedraFacilitesList")), Header, Code,
                 QStringLiteral("0"), QStringLiteral("0"), QString(), QString());
    AddListRows(Number, Level, false, QStringLiteral("Военные специальности"), QStringLiteral("CathedraMilprofList"),
                Id);
    AddListRows(Number, Level, true, Header, QStringLiteral("GroupCathedra"), Id);
    AddReportRow(Number, Level, false, true, QStringLiteral("Количество штатных единиц"),
                 m_report->GetStructValueById(Id, QStringLiteral("CathedraParamList")), QStringLiteral("666s34"),
                 QString(), QStringLiteral("0"), QStringLiteral("0"), QString(), QString());
}

void TxpDepartmentsForm::AddPositionRows(int Number, int Level, const QString &QuotedName, const QString &Code)
{
    for (const qint32 id : {position, Zam1, Zam2}) {
        const TSutomStruct *item = m_report->FindStructItem(QStringLiteral("position"), id);
        if (!item)
            continue;
        const auto v = [item](int i) { return i < item->values.size() ? item->values[i] : QString(); };
        AddReportRow(Number, Level, false, true, v(0), v(1) + u' ' + v(2), QuotedName, Code, QStringLiteral("0"),
                     QStringLiteral("0"), QString(), QString());
    }
}
