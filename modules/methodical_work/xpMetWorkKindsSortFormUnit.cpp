/*
 * Lets the user reorder the kinds of work of one section, one step at a time. The section combo
 * holds only what the user's rights allow, and the chosen mode drives everything after it:
 * LoadKinds reads that section's rows into a two-level tree and settles ReadOnly. A move is
 * written straight to the table by SwapWithPrevious, which then reloads the tree, so the screen
 * shows what the database holds. Every reload replaces the nodes, hence the click handlers copy a
 * node's data first and find the row again by its texts.
 */
#include "xpMetWorkKindsSortFormUnit.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace {

// One row ties a section's stored mode to the caption in the combo and to the name under which its
// rights are asked.
struct TKindSection
{
    int Mode;
    const char *Caption;
    const char *Rights;
};
// The order here is the order in the combo and is not that of the modes: the first entry has mode
// 3. Code must therefore go by Mode and never by position.
const TKindSection KindSections[] = {
    {3, "Учебная работа", "Виды учебной работы"},
    {0, "Методическая работа", "Виды методической работы"},
    {1, "Научная работа", "Виды научной работы"},
    {2, "Воспитательная работа", "Виды воспитательной работы"},
    {4, "Профессионально-должностная подготовка и другие виды деятельности", "Виды проф-должн. подготовки"},
};

TAdvGlowButton *kindsSortButton(QWidget *Parent, QBoxLayout *Row, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setCaption(Caption);
    // With auto-default left on, Enter in a dialog could press one of these buttons.
    b->setAutoDefault(false);
    Row->addWidget(b);
    return b;
}

} // namespace

TxpMetWorkKindsSortForm::TxpMetWorkKindsSortForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The controls have to exist before FinishCreate completes the creation that the deferred base
    // constructor put off.
    buildUi();
    FinishCreate();
}

TxpMetWorkKindsSortForm::~TxpMetWorkKindsSortForm()
{
    Grid->Clear();
}

void TxpMetWorkKindsSortForm::buildUi()
{
    setObjectName(QStringLiteral("xpMetWorkKindsSortForm"));
    setWindowTitle(QStringLiteral("Сортировка"));
    UnitName = QStringLiteral("xpMetWorkKindsSortFormUnit");
    resize(700, 560);
    // Wraps a handler so that it runs inside Guard under its own name. Name is captured as a bare
    // pointer and read only at the click, so it must be a string literal or something else that
    // lives as long as the form.
    auto guarded = [this](const char *Name, void (TxpMetWorkKindsSortForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    auto *root = new QVBoxLayout(ClientArea());
    auto *Panel2 = new QHBoxLayout;
    root->addLayout(Panel2);
    cxSection = new TcxComboBox(ClientArea());
    cxSection->setObjectName(QStringLiteral("cxSection"));
    cxSection->setStyle(TComboBoxStyle::csDropDownList);
    cxSection->loaded();
    cxSection->setMinimumWidth(420);
    Label1 = new QLabel(QStringLiteral("Раздел"), ClientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(cxSection);
    Panel2->addWidget(Label1);
    Panel2->addWidget(cxSection);
    bRefresh = kindsSortButton(ClientArea(), Panel2, "bRefresh", QStringLiteral("Обновить"));
    Panel2->addStretch(1);
    Grid = new TVirtualStringTree(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(3);
    Grid->setHeaderLabels({QStringLiteral("Раздел, вид работы"), QString(), QString()});
    Grid->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grid->header()->setStretchLastSection(false);
    Grid->setColumnWidth(1, 60);
    Grid->setColumnWidth(2, 60);
    // The texts come from the node data on demand, so filling the data is enough to fill a row. A
    // heading shows 0 in the second column and the sort of its first kind in the third.
    Grid->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TKindNodeData *d = NodeData(Node);
        if (!d)
            return;
        Text = Column == 0 ? d->name : Column == 1 ? QString::number(d->kid) : QString::number(d->sort);
    };
    root->addWidget(Grid, 1);
    auto *Panel1 = new QHBoxLayout;
    root->addLayout(Panel1);
    bUp = kindsSortButton(ClientArea(), Panel1, "bUp", QStringLiteral("Вверх"));
    bDown = kindsSortButton(ClientArea(), Panel1, "bDown", QStringLiteral("Вниз"));
    bRef = kindsSortButton(ClientArea(), Panel1, "bRef", QStringLiteral("Справочник"));
    Panel1->addStretch(1);
    CancelButton = kindsSortButton(ClientArea(), Panel1, "CancelButton", QStringLiteral("Закрыть"));
    connect(bRefresh, &QAbstractButton::clicked, this, guarded("bRefreshClick", &TxpMetWorkKindsSortForm::bRefreshClick));
    connect(bUp, &QAbstractButton::clicked, this, guarded("bUpClick", &TxpMetWorkKindsSortForm::bUpClick));
    connect(bDown, &QAbstractButton::clicked, this, guarded("bDownClick", &TxpMetWorkKindsSortForm::bDownClick));
    connect(bRef, &QAbstractButton::clicked, this, guarded("bRefClick", &TxpMetWorkKindsSortForm::bRefClick));
    connect(CancelButton, &QAbstractButton::clicked, this,
            guarded("CancelButtonClick", &TxpMetWorkKindsSortForm::CancelButtonClick));
}

TxpMetWorkKindsSortForm::TKindNodeData *TxpMetWorkKindsSortForm::NodeData(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TKindNodeData>(Node) : nullptr;
}

QString TxpMetWorkKindsSortForm::SectionRightsObject(int Mode)
{
    // A mode that is not in the table, such as the -1 of SectionMode, gives an empty name.
    for (const TKindSection &s : KindSections)
        if (s.Mode == Mode)
            return QString::fromUtf8(s.Rights);
    return QString();
}

int TxpMetWorkKindsSortForm::SectionMode() const
{
    // The mode is taken from the item's data because hidden sections shift the indexes. If
    // "Учебная работа" is not listed, index 0 is "Методическая работа" with mode 0, not mode 3.
    return cxSection->currentIndex() >= 0 ? cxSection->currentData().toInt() : -1;
}

void TxpMetWorkKindsSortForm::fillSections()
{
    cxSection->clear();
    // Any right other than "Нет" lists the section, so a user who may only read still sees it;
    // LoadKinds then holds back the changes. With no section left the combo stays empty and
    // SectionMode gives -1.
    for (const TKindSection &s : KindSections)
        if (AccessObjecLocal(QStringLiteral("Справочники"), QString::fromUtf8(s.Rights))
                .compare(QStringLiteral("Нет"), Qt::CaseInsensitive)
            != 0)
            cxSection->addItem(QString::fromUtf8(s.Caption), s.Mode);
    if (cxSection->count() > 0)
        cxSection->setCurrentIndex(0);
}

void TxpMetWorkKindsSortForm::FormShow()
{
    fillSections();
    TxpForm::FormShow();
}

void TxpMetWorkKindsSortForm::LoadKinds()
{
    const int mode = SectionMode();
    // Only "Полный" allows changes. The test of mode comes first, so the rights are not asked for
    // a section that does not exist.
    const bool full = mode >= 0
        && AccessObjecLocal(QStringLiteral("Справочники"), SectionRightsObject(mode))
                   .compare(QStringLiteral("Полный"), Qt::CaseInsensitive)
               == 0;
    ReadOnly = !full;
    // bUpClick, bDownClick and bRefClick do not look at ReadOnly themselves; disabling their
    // buttons here is what holds them back.
    for (TAdvGlowButton *b : {bUp, bDown, bRef})
        b->setEnabled(!ReadOnly);
    // This return stands after the buttons are set, so that without a section they are disabled
    // too.
    if (mode < 0)
        return;
    // Runs before the SELECT because the rows are read in the order of sort and the values shown
    // must be the current ones.
    dataModule().ExecuteSQL(QStringLiteral("SELECT methodical_work_kinds_sort();"));
    Grid->BeginUpdate();
    Grid->Clear();
    // A row whose mode is NULL belongs to section 0, the same rule as in the query of bRefClick.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT * FROM methodical_work_kinds WHERE coalesce(mode, 0) = %d ORDER BY sort"), {qint64(mode)}));
    for (; !q->Eof(); q->Next()) {
        const QString heading = xp::fieldText(*q, "razdel");
        // Looking the heading up among the nodes already made gathers all its kinds under one
        // node, even when their rows do not follow each other. The heading stands where its first
        // kind came. A kind with an empty razdel gets no parent and becomes a top-level node.
        QTreeWidgetItem *parent = FindHeadingNode(heading);
        if (!parent && !heading.isEmpty()) {
            parent = Grid->AddChild(nullptr);
            *NodeData(parent) = {0, xp::fieldInt(*q, "sort"), heading, heading};
        }
        QTreeWidgetItem *node = Grid->AddChild(parent);
        *NodeData(node) = {xp::fieldInt(*q, "kid"), xp::fieldInt(*q, "sort"), xp::fieldText(*q, "kind_name"), heading};
    }
    q->Close();
    Grid->expandAll();
    Grid->EndUpdate();
}

QTreeWidgetItem *TxpMetWorkKindsSortForm::FindHeadingNode(const QString &Heading) const
{
    if (Heading.isEmpty())
        return nullptr;
    // The test for kid 0 keeps a top-level kind whose name equals the heading from being taken for
    // the heading.
    for (QTreeWidgetItem *n = Grid->GetFirstChild(nullptr); n; n = Grid->GetNextSibling(n))
        if (const TKindNodeData *d = NodeData(n); d && d->kid == 0 && d->name == Heading)
            return n;
    return nullptr;
}

// Exchanges a node with the sibling above it by shifting the sort of both blocks of rows, then
// reloads the tree. Node and every other node pointer are invalid afterwards. The first sibling
// has nothing above it and stays.
void TxpMetWorkKindsSortForm::SwapWithPrevious(QTreeWidgetItem *Node)
{
    QTreeWidgetItem *parent = Node->parent();
    const int index = parent ? parent->indexOfChild(Node) : Grid->indexOfTopLevelItem(Node);
    QTreeWidgetItem *previous = index > 0 ? (parent ? parent->child(index - 1) : Grid->topLevelItem(index - 1)) : nullptr;
    if (!previous)
        return;
    // A heading brings the keys of all its kinds, so the whole block moves with it. Its own key is
    // 0 and adds no kind to the list.
    auto keys = [](QTreeWidgetItem *N) {
        QList<int> k{NodeData(N)->kid};
        for (int i = 0; i < N->childCount(); ++i)
            k << NodeData(N->child(i))->kid;
        return k;
    };
    const QList<int> a = keys(Node), b = keys(previous);
    // Each block shifts by the number of rows in the other one; a kind without children counts as
    // 1. Say the node has 3 kinds at sort 3 to 5 and the previous one 2 kinds at 1 and 2: the
    // node's rows lose 2 and become 1 to 3, the others gain 3 and become 4 and 5. This needs
    // neighbouring blocks numbered without gaps.
    const qint64 nA = std::max(Node->childCount(), 1), nB = std::max(previous->childCount(), 1);
    // The rows are picked by kid, so the sorts that coincide after the first UPDATE do not change
    // what the second one touches. The placeholders are numbered, and the arguments must keep this
    // order.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("UPDATE methodical_work_kinds SET sort = sort - %0:d WHERE kid IN (%1:s); \r\n"
                       "UPDATE methodical_work_kinds SET sort = sort + %2:d WHERE kid IN (%3:s); "),
        {nB, IntArrayToCsv(a), nA, IntArrayToCsv(b)}));
    dataModule().ExecuteSQL(QStringLiteral("SELECT methodical_work_kinds_sort();"));
    LoadKinds();
}

// For a heading both texts are the same; for a kind without a heading the first is empty. If
// nothing matches, the focus is left as it is.
void TxpMetWorkKindsSortForm::focusNode(const QString &Heading, const QString &Name)
{
    for (QTreeWidgetItem *n = Grid->GetFirst(); n; n = Grid->GetNext(n))
        if (const TKindNodeData *d = NodeData(n); d && d->heading == Heading && d->name == Name) {
            Grid->SetFocusedNode(n);
            Grid->SetSelected(n, true);
            return;
        }
}

void TxpMetWorkKindsSortForm::bRefreshClick()
{
    LoadKinds();
}

void TxpMetWorkKindsSortForm::bUpClick()
{
    Grid->setFocus();
    QTreeWidgetItem *node = Grid->FocusedNode();
    if (!node)
        return;
    QTreeWidgetItem *parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : Grid->indexOfTopLevelItem(node);
    if (index <= 0)
        return;
    // A copy, not a pointer: the reload inside SwapWithPrevious destroys the node before focusNode
    // needs its texts.
    const TKindNodeData d = *NodeData(node);
    SwapWithPrevious(node);
    focusNode(d.heading, d.name);
}

void TxpMetWorkKindsSortForm::bDownClick()
{
    Grid->setFocus();
    QTreeWidgetItem *node = Grid->FocusedNode();
    QTreeWidgetItem *next = node ? Grid->GetNextSibling(node) : nullptr;
    if (!next)
        return;
    const TKindNodeData d = *NodeData(node);
    // Moving the next sibling up is the same as moving this node down, so one routine serves both
    // directions.
    SwapWithPrevious(next);
    focusNode(d.heading, d.name);
}

void TxpMetWorkKindsSortForm::bRefClick()
{
    const int mode = SectionMode();
    if (mode < 0)
        return;
    dataModule().CheckConnected();
    std::unique_ptr<TxpLookForm> list(CreateLookForm(QStringLiteral("methodical_work_kinds"), QStringLiteral("kid"), this,
                                                     QString()));
    // The list works under the rights of the chosen section, and its window bears the section's
    // caption.
    list->AccessGroup = QStringLiteral("Справочники");
    list->AccessObject = SectionRightsObject(mode);
    list->setWindowTitle(cxSection->currentText());
    list->SetSQL(xp::format(
        QStringLiteral("SELECT k.kid, k.kind_name \"Название\", coalesce(u.name, k.evaluate) as \"Параметр\" FROM "
                       "methodical_work_kinds k LEFT JOIN methodical_work_units u ON u.id = k.unit AND coalesce(u.mode,0) "
                       "= coalesce(k.mode,0) WHERE coalesce(k.mode,0)=%d ORDER BY sorting"),
        {qint64(mode)}));
    list->UnitName = QStringLiteral("xpEduactionalWorkKindsLookFormUnit");
    // The mode goes along with the list, set before Refresh and ShowModal like the unit name.
    list->setProperty("Tag", mode);
    list->Refresh();
    list->ShowModal();
    // The list is destroyed before the tree is read again; the reload picks up kinds that were
    // added, renamed or deleted in it.
    list.reset();
    LoadKinds();
}

void TxpMetWorkKindsSortForm::CancelButtonClick()
{
    close();
}
