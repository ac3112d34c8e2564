/*
 * Implements a tree control on QTreeWidget whose text, fonts, hints, heights and painting can come
 * from handlers set by the owner. TVirtualNode answers the view's data requests by calling back
 * into its tree and reports its end through freeNode(). For an edit, EditLinkDelegate takes a link
 * from OnCreateEditor, keeps it in a session, passes on keys, bounds, commit and cancel, and drops
 * the session when the editor widget is destroyed. Flags such as m_expanding, ended and closing
 * stop nested calls from reporting one action twice.
 */
#include "VirtualStringTree.h"

#include "xpComponent.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>

namespace xp {
namespace {

const QString TreeLogger = QStringLiteral("treelist");

} // namespace

// The tree is also the QObject parent, so Qt deletes the delegate along with it.
EditLinkDelegate::EditLinkDelegate(TVirtualStringTree *tree) : QStyledItemDelegate(tree), m_tree(tree)
{
}

// Runs the opening steps in a fixed order: get the link, PrepareEdit(), move the widget into the
// viewport, record the session, BeginEdit(). A failure at any step returns null, and the view then
// opens no editor. The parent offered by the view is ignored in favour of EditorParent().
QWidget *EditLinkDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    runGuarded(m_tree, QStringLiteral("CreateEditor"), TreeLogger, [&] {
        if (!m_tree->OnCreateEditor)
            return;
        PVirtualNode node = m_tree->itemFromIndex(index);
        const TColumnIndex column = index.column();
        std::shared_ptr<IVTEditLink> link = m_tree->OnCreateEditor(m_tree, node, column);
        if (!link || !link->PrepareEdit(m_tree, node, column))
            return;
        // Asked only after PrepareEdit() has succeeded, so a link may create its widget there.
        QWidget *w = link->EditorWidget();
        if (!w)
            return;
        // setParent() hides a widget, so it is called only when the parent really changes.
        if (w->parentWidget() != m_tree->EditorParent())
            w->setParent(m_tree->EditorParent());
        // The link (and so its editor) stays alive until the view has
        // deleted the editor widget.
        m_sessions.insert(w, Session{link, node, column});
        // By the time destroyed() is emitted only the QObject part is left, so the pointer serves
        // as a key and nothing more. Removing the session drops its hold on the link.
        connect(w, &QObject::destroyed, this, [this](QObject *o) { m_sessions.remove(o); });
        // The session is recorded before this call, so whatever BeginEdit() sets off already finds
        // it. After a refusal the closing mark hides the session from activeEditor() until the
        // deferred delete removes it.
        if (!link->BeginEdit()) {
            m_sessions[w].closing = true;
            w->deleteLater();
            return;
        }
        editor = w;
    });
    return editor;
}

void EditLinkDelegate::setEditorData(QWidget *, const QModelIndex &) const
{
    // The link puts the cell text into its editor in PrepareEdit.
}

// The view calls this to commit. The link stores the value itself in EndEdit(), so the model and
// the index go unused.
void EditLinkDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const
{
    endActive(editor);
}

// Ends the edit once and returns the link's answer. It returns false for an unknown editor and for
// one that has already ended or is closing. Both the view's commit and EndEditNode() come through
// here.
bool EditLinkDelegate::endActive(QWidget *editor) const
{
    auto it = m_sessions.find(editor);
    if (it == m_sessions.end() || it->ended || it->closing)
        return false;
    // Set before EndEdit(), which may move the focus or hide the editor and so bring the view's
    // commit back here; that second entry then leaves at the check above.
    it->ended = true;
    std::shared_ptr<IVTEditLink> link = it->link;
    bool result = false;
    runGuarded(m_tree, QStringLiteral("EndEdit"), TreeLogger, [&] { result = link->EndEdit(); });
    // Only a commit the link accepted is reported; a cancelled edit goes through destroyEditor()
    // and never gets here.
    if (result && m_tree->OnEdited) {
        PVirtualNode node = it->node;
        const TColumnIndex column = it->column;
        runGuarded(m_tree, QStringLiteral("Edited"), TreeLogger, [&] { m_tree->OnEdited(m_tree, node, column); });
    }
    return result;
}

// Hands over the cell rectangle and leaves the geometry to the link, which may widen the editor or
// span the whole column. The base class is not called, since it would set the plain cell
// rectangle.
void EditLinkDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    auto it = m_sessions.find(editor);
    if (it == m_sessions.end())
        return;
    std::shared_ptr<IVTEditLink> link = it->link;
    runGuarded(m_tree, QStringLiteral("SetBounds"), TreeLogger, [&] { link->SetBounds(option.rect); });
}

// The view comes here however an edit closes. After a commit ended is set and the link is left
// alone; after Escape or CancelEditNode() it is not set, so the link is told to cancel.
void EditLinkDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    auto it = m_sessions.find(editor);
    if (it != m_sessions.end() && !it->closing) {
        // Set before CancelEdit(), so a call that comes back from the link finds no active editor
        // and cannot cancel twice.
        it->closing = true;
        if (!it->ended) {
            std::shared_ptr<IVTEditLink> link = it->link;
            runGuarded(m_tree, QStringLiteral("CancelEdit"), TreeLogger, [&] { link->CancelEdit(); });
        }
    }
    // The base class only schedules the deletion; the session stays until the widget is destroyed.
    QStyledItemDelegate::destroyEditor(editor, index);
}

// Sessions outlast their edits until the deferred delete runs, so the closing ones are skipped. A
// session that has ended but is not yet closing still counts as active.
QWidget *EditLinkDelegate::activeEditor() const
{
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it)
        if (!it->closing)
            return static_cast<QWidget *>(it.key());
    return nullptr;
}

// The session owns the link. The raw pointer is for use at once, not for keeping.
IVTEditLink *EditLinkDelegate::activeLink() const
{
    for (const Session &s : m_sessions)
        if (!s.closing)
            return s.link.get();
    return nullptr;
}

void EditLinkDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The background goes first, so the item's text and selection are drawn over it.
    if (m_tree->OnBeforeCellPaint) {
        PVirtualNode node = m_tree->itemFromIndex(index);
        if (node)
            runGuarded(m_tree, QStringLiteral("BeforeCellPaint"), TreeLogger,
                       [&] { m_tree->PaintCellBackground(painter, node, index.column(), option.rect); });
    }
    PVirtualNode node = m_tree->itemFromIndex(index);
    // Only the first column of a radio node needs drawing by hand; Qt would show a check box
    // there.
    if (index.column() != 0 || m_tree->CheckType(node) != TCheckType::ctRadioButton) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The item is drawn without its box and the radio button where the box
    // would be; the text keeps its place.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QWidget *view = m_tree->viewport();
    QStyle *style = view->style();
    // Measured while opt still has its check indicator; the flag is removed only from the copy
    // made next.
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view);
    QStyleOptionViewItem text = opt;
    text.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    // right() is inclusive, hence the + 1. With the cell starting at 20 and the box covering 23 to
    // 35, the shift is 16 and the text area starts at 36.
    const int shift = box.right() + 1 - opt.rect.left();
    text.rect.setLeft(text.rect.left() + shift);
    // The panel uses the full rectangle, so the selection also covers the area under the radio
    // button; only the text is shifted.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, view);
    style->drawControl(QStyle::CE_ItemViewItem, &text, painter, view);
    QStyleOptionButton radio;
    radio.rect = box;
    radio.state = (opt.state & QStyle::State_Enabled) |
                  (m_tree->Checked(node) ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, view);
}

// The width stays as Qt computed it; the height is replaced only if a measuring handler is set.
QSize EditLinkDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (m_tree->OnMeasureItem) {
        PVirtualNode node = m_tree->itemFromIndex(index);
        if (node)
            size.setHeight(m_tree->NodeHeight(node));
    }
    return size;
}

// The link sees a key press before Qt's own handling of Enter, Escape and Tab. A consumed key
// stops here; other keys go on to the base class, which may commit or close the editor.
bool EditLinkDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto it = m_sessions.find(object);
        if (it != m_sessions.end() && !it->closing) {
            std::shared_ptr<IVTEditLink> link = it->link;
            bool consumed = false;
            runGuarded(m_tree, QStringLiteral("EditKeyDown"), TreeLogger,
                       [&] { consumed = link->EditKeyDown(static_cast<QKeyEvent *>(event)); });
            if (consumed)
                return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// Lets the tree paint the background of each section; the caption goes
// over it as the style draws labels.
class TreeHeader : public QHeaderView
{
public:
    explicit TreeHeader(TVirtualStringTree *tree) : QHeaderView(Qt::Horizontal, tree), m_tree(tree) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // With no handler the style draws the section in full.
        if (!m_tree->OnAdvancedHeaderDraw) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        m_tree->PaintHeaderBackground(painter, logicalIndex, rect);
        QStyleOptionHeader opt;
        // This overload fills in the general header state but no section data, so rectangle,
        // section, caption and alignment are set by hand.
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logicalIndex;
        opt.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        const QVariant align = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
        if (align.isValid())
            opt.textAlignment = Qt::Alignment(align.toInt());
        painter->save();
        // CE_HeaderLabel draws the label without the section's background, so what the handler
        // painted stays visible.
        style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
        painter->restore();
    }

private:
    TVirtualStringTree *m_tree;
};

} // namespace xp

// --- record nodes

TVirtualNode::TVirtualNode(TVirtualStringTree *tree) : QTreeWidgetItem(tree, QTreeWidgetItem::UserType)
{
}

// Both constructors attach the node at once, so it is already in the tree when AddChild() calls
// OnInitNode.
TVirtualNode::TVirtualNode(QTreeWidgetItem *parent) : QTreeWidgetItem(parent, QTreeWidgetItem::UserType)
{
}

TVirtualNode::~TVirtualNode()
{
    // Children are freed after this body by the item itself, with their
    // tree already cut off: the tree hears of them here, children first.
    if (Orphaned)
        return;
    // The base destructor has not run yet, so the node still knows its tree. A detached node has
    // none and is not reported.
    if (TVirtualStringTree *tree = ownerTree())
        tree->freeNode(this);
}

// Null for a node outside a tree, so callers have to test the result.
TVirtualStringTree *TVirtualNode::ownerTree() const
{
    return qobject_cast<TVirtualStringTree *>(treeWidget());
}

// With a handler set, the value is computed on each request and not stored; without one the item's
// stored data is used. QTreeWidgetItem::text() reads through here, so it returns the handler's
// text as well.
QVariant TVirtualNode::data(int column, int role) const
{
    TVirtualStringTree *tree = ownerTree();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (tree && tree->OnGetText)
            return tree->cellText(this, column);
        break;
    case Qt::FontRole:
        if (tree && tree->OnPaintText)
            return tree->CellFont(const_cast<TVirtualNode *>(this), column);
        break;
    case Qt::CheckStateRole:
        // An invalid value means that no box is drawn: check marks exist only in the first column
        // of nodes with a check type.
        if (column != 0 || CheckType == TCheckType::ctNone)
            return {};
        return CheckState == TCheckState::csCheckedNormal ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
        if (tree && tree->OnGetHint)
            return tree->Hint(const_cast<TVirtualNode *>(this), column);
        break;
    default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
}

void TVirtualNode::setData(int column, int role, const QVariant &value)
{
    if (role == Qt::CheckStateRole) {
        // The view's click on the box.
        if (column != 0 || CheckType == TCheckType::ctNone)
            return;
        // The view sends the state it wants, while ToggleCheck() flips the present one, so it is
        // called only when the two differ. The state is not stored here, which lets OnChecking
        // refuse the click.
        const bool wantChecked = value.toInt() == Qt::Checked;
        if (wantChecked != (CheckState == TCheckState::csCheckedNormal))
            if (TVirtualStringTree *tree = ownerTree())
                xp::runGuarded(tree, QStringLiteral("Checking"), QStringLiteral("treelist"),
                               [&] { tree->ToggleCheck(this); });
        return;
    }
    // Other values are stored in the item. With OnGetText set, a stored text is not the one data()
    // returns.
    QTreeWidgetItem::setData(column, role, value);
}

// --- the tree

TVirtualStringTree::TVirtualStringTree(QWidget *parent) : QTreeWidget(parent), m_delegate(new xp::EditLinkDelegate(this))
{
    setItemDelegate(m_delegate);
    setHeader(new xp::TreeHeader(this));
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::DoubleClicked);
    // Clicks and keys that open or close a node reach the handlers through these signals.
    // SetExpanded() raises them too, and m_expanding tells the cases apart.
    connect(this, &QTreeWidget::itemExpanded, this, &TVirtualStringTree::nodeExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &TVirtualStringTree::nodeCollapsed);
}

TVirtualStringTree::~TVirtualStringTree()
{
    // The owner's handlers may be gone already: the nodes go silently, and
    // so do the tree's own signals (current item, selection).
    m_destroying = true;
    blockSignals(true);
    // Done here, while this class still exists, instead of leaving the nodes to the base
    // destructor. With m_destroying set, freeNode() only marks them.
    clear();
}

// Reports a subtree, children before their parent, and marks each node so that it is reported
// once. Plain items among the children are passed over.
void TVirtualStringTree::freeNode(TVirtualNode *node)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (auto *child = dynamic_cast<TVirtualNode *>(node->child(i)); child && !child->Orphaned)
            freeNode(child);
    // Marked even when no handler is called, because the node's destructor relies on this mark to
    // stay quiet.
    node->Orphaned = true;
    if (m_destroying || !OnFreeNode)
        return;
    xp::runGuarded(this, QStringLiteral("FreeNode"), xp::TreeLogger, [&] { OnFreeNode(this, node); });
}

// Needs OnGetText to be set, which data() checks first. The text stays empty if the handler
// assigns nothing.
QString TVirtualStringTree::cellText(const TVirtualNode *node, int column) const
{
    QString text;
    auto *self = const_cast<TVirtualStringTree *>(this);
    xp::runGuarded(self, QStringLiteral("GetText"), xp::TreeLogger,
               [&] { OnGetText(self, const_cast<TVirtualNode *>(node), column, text); });
    return text;
}

// A null parent adds a top-level node. OnInitNode runs after the node is attached, so the handler
// can ask for its parent.
PVirtualNode TVirtualStringTree::AddChild(PVirtualNode parent)
{
    TVirtualNode *node = parent ? new TVirtualNode(parent) : new TVirtualNode(this);
    if (OnInitNode)
        xp::runGuarded(this, QStringLiteral("InitNode"), xp::TreeLogger, [&] { OnInitNode(this, node); });
    return node;
}

// The node's destructor does the reporting. A null node does nothing.
void TVirtualStringTree::DeleteNode(PVirtualNode node)
{
    delete node;
}

// Null does nothing here; it does not stand for the whole tree as it does in Children(). Use
// Clear() for that.
void TVirtualStringTree::DeleteChildren(PVirtualNode node)
{
    if (!node)
        return;
    const QList<QTreeWidgetItem *> children = node->takeChildren();
    for (QTreeWidgetItem *child : children) {
        // Taken children have lost their tree: free them here.
        if (auto *n = dynamic_cast<TVirtualNode *>(child); n && !n->Orphaned)
            freeNode(n);
        // The nodes are already marked, so their destructors do not report them again.
        delete child;
    }
}

// Reports the nodes while they are still in place, so a handler can look at their parents and
// texts; then the items are deleted without a second report.
void TVirtualStringTree::Clear()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto *n = dynamic_cast<TVirtualNode *>(topLevelItem(i)); n && !n->Orphaned)
            freeNode(n);
    clear();
}

// Calls may be nested: after two BeginUpdate() calls, one EndUpdate() leaves painting off and the
// second turns it on.
void TVirtualStringTree::BeginUpdate()
{
    if (m_updateCount++ == 0)
        setUpdatesEnabled(false);
}

void TVirtualStringTree::EndUpdate()
{
    // A surplus EndUpdate() is ignored, so the counter never drops below zero.
    if (m_updateCount > 0 && --m_updateCount == 0)
        setUpdatesEnabled(true);
}

PVirtualNode TVirtualStringTree::GetFirst() const
{
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

// Walks depth first, collapsed branches included. With A holding A1 and A2 and followed by B, the
// order is A, A1, A2, B, then null.
PVirtualNode TVirtualStringTree::GetNext(PVirtualNode node) const
{
    if (!node)
        return nullptr;
    if (node->childCount() > 0)
        return node->child(0);
    // From a last child the loop climbs until some ancestor has a next sibling: A2 has none, so
    // its parent A supplies B.
    for (PVirtualNode n = node; n; n = n->parent())
        if (PVirtualNode sibling = GetNextSibling(n))
            return sibling;
    return nullptr;
}

// Null stands for the invisible root, so it gives the first top-level node.
PVirtualNode TVirtualStringTree::GetFirstChild(PVirtualNode node) const
{
    if (!node)
        return GetFirst();
    return node->childCount() > 0 ? node->child(0) : nullptr;
}

PVirtualNode TVirtualStringTree::GetNextSibling(PVirtualNode node) const
{
    if (!node)
        return nullptr;
    if (PVirtualNode parent = node->parent()) {
        const int i = parent->indexOfChild(node);
        return i + 1 < parent->childCount() ? parent->child(i + 1) : nullptr;
    }
    // The index is -1 for a node that is not in this tree; without the check, the first top-level
    // node would be returned for it.
    const int i = indexOfTopLevelItem(node);
    return i >= 0 && i + 1 < topLevelItemCount() ? topLevelItem(i + 1) : nullptr;
}

int TVirtualStringTree::ChildCount(PVirtualNode node) const
{
    return node ? node->childCount() : topLevelItemCount();
}

// Null for a top-level node. Passed on to Children(), that null gives the top-level nodes, so
// siblings are found the same way at every level.
PVirtualNode TVirtualStringTree::NodeParent(PVirtualNode node) const
{
    return node ? node->parent() : nullptr;
}

// Returns a copy of the pointers, so adding nodes during a loop over it does not disturb the loop;
// deleting them leaves dangling entries.
QList<PVirtualNode> TVirtualStringTree::Children(PVirtualNode node) const
{
    QList<PVirtualNode> result;
    const int n = ChildCount(node);
    for (int i = 0; i < n; ++i)
        result.append(node ? node->child(i) : topLevelItem(i));
    return result;
}

TCheckType TVirtualStringTree::CheckType(PVirtualNode node) const
{
    auto *n = dynamic_cast<TVirtualNode *>(node);
    return n ? n->CheckType : TCheckType::ctNone;
}

void TVirtualStringTree::SetCheckType(PVirtualNode node, TCheckType type)
{
    auto *n = dynamic_cast<TVirtualNode *>(node);
    if (!n || n->CheckType == type)
        return;
    // The type is set before the flags, because setFlags() notifies the model and views may read
    // the check state again at once.
    n->CheckType = type;
    if (type == TCheckType::ctNone)
        n->setFlags(n->flags() & ~Qt::ItemIsUserCheckable);
    else
        n->setFlags(n->flags() | Qt::ItemIsUserCheckable);
    n->Changed();
}

TCheckState TVirtualStringTree::CheckState(PVirtualNode node) const
{
    auto *n = dynamic_cast<TVirtualNode *>(node);
    return n ? n->CheckState : TCheckState::csUncheckedNormal;
}

// Sets the state quietly: no OnChecking, no OnChecked and no clearing of sibling radio buttons.
// ToggleCheck() does all three.
void TVirtualStringTree::SetCheckState(PVirtualNode node, TCheckState state)
{
    auto *n = dynamic_cast<TVirtualNode *>(node);
    if (!n || n->CheckState == state)
        return;
    n->CheckState = state;
    n->Changed();
}

// Runs the user's click: ask, clear the sibling radio buttons, set, tell. Returns true only if the
// state changed.
bool TVirtualStringTree::ToggleCheck(PVirtualNode node)
{
    auto *n = dynamic_cast<TVirtualNode *>(node);
    if (!n || n->CheckType == TCheckType::ctNone)
        return false;
    const bool radio = n->CheckType == TCheckType::ctRadioButton;
    // A checked radio button cannot be clicked off; only checking a sibling clears it.
    if (radio && n->CheckState == TCheckState::csCheckedNormal)
        return false;
    TCheckState newState = n->CheckState == TCheckState::csCheckedNormal ? TCheckState::csUncheckedNormal
                                                                        : TCheckState::csCheckedNormal;
    bool allowed = true;
    if (OnChecking)
        OnChecking(this, n, newState, allowed);
    // A new state equal to the present one also counts as a refusal, so OnChecked is not called
    // for it.
    if (!allowed || newState == n->CheckState)
        return false;
    // Siblings are cleared before this node is set, so two radio buttons are never checked
    // together. If A is checked and B is clicked, A changes without events and OnChecked comes
    // once, for B.
    if (radio && newState == TCheckState::csCheckedNormal)
        for (PVirtualNode sibling : Children(NodeParent(n)))
            if (sibling != n && CheckType(sibling) == TCheckType::ctRadioButton)
                SetCheckState(sibling, TCheckState::csUncheckedNormal);
    n->CheckState = newState;
    n->Changed();
    if (OnChecked)
        OnChecked(this, n);
    return true;
}

// Loads children on the first opening, then asks whether the node may open. Both the click path
// and SetExpanded() use it.
bool TVirtualStringTree::askExpand(PVirtualNode node)
{
    auto *n = dynamic_cast<TVirtualNode *>(node);
    if (n && n->HasLazyChildren) {
        // Cleared before the loader runs, so a loader that opens its own node does not start
        // itself again.
        n->HasLazyChildren = false;
        quint32 count = 0;
        if (OnInitChildren)
            OnInitChildren(this, n, count);
        // The loader added nothing, so the expand sign shown in advance goes away.
        if (n->childCount() == 0)
            n->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    bool allowed = true;
    if (OnExpanding) {
        // Lists the nodes whose question is still open, for SetExpanded() to check. The guard
        // removes the entry even if the handler throws.
        m_asking.append(node);
        const auto done = qScopeGuard([this] { m_asking.removeLast(); });
        OnExpanding(this, node, allowed);
    }
    return allowed;
}

void TVirtualStringTree::nodeExpanded(QTreeWidgetItem *item)
{
    // Set while SetExpanded() is opening a node, which has already asked and will tell the owner
    // itself.
    if (m_expanding)
        return;
    // The view opens the node before it tells: a refusal closes it again.
    m_expanding = true;
    // Starts as false, so the node is closed again if askExpand() does not finish.
    bool allowed = false;
    xp::runGuarded(this, QStringLiteral("Expanding"), xp::TreeLogger, [&] { allowed = askExpand(item); });
    if (!allowed)
        item->setExpanded(false);
    // Cleared only after the refusal has closed the node, so nodeCollapsed() does not report that
    // closing.
    m_expanding = false;
    if (allowed && OnExpanded)
        OnExpanded(this, item);
}

void TVirtualStringTree::nodeCollapsed(QTreeWidgetItem *item)
{
    if (!m_expanding && OnCollapsed)
        OnCollapsed(this, item);
}

bool TVirtualStringTree::Expanded(PVirtualNode node) const
{
    return node && node->isExpanded();
}

// Opening asks first and tells afterwards. A node already in the wanted state returns at once,
// with no events.
void TVirtualStringTree::SetExpanded(PVirtualNode node, bool expanded)
{
    if (!node || node->isExpanded() == expanded)
        return;
    if (!expanded) {
        // Closing needs no permission; OnCollapsed follows from the view's signal.
        node->setExpanded(false);
        return;
    }
    // Asked already (a loader in the event opens its own node): the outer
    // call decides, opens and tells.
    if (m_asking.contains(node))
        return;
    // The event may open the node itself (a loader does): keep the outer state.
    const bool was = m_expanding;
    // Keeps nodeExpanded() from asking a second time when the view signals the opening below.
    m_expanding = true;
    const bool allowed = askExpand(node);
    if (allowed)
        node->setExpanded(true);
    // Restored before OnExpanded, so a handler that opens or closes other nodes gets the usual
    // events for them.
    m_expanding = was;
    if (allowed && OnExpanded)
        OnExpanded(this, node);
}

void TVirtualStringTree::FullCollapse()
{
    collapseAll();
}

// Shows the expand sign before any child exists and arms the loader in askExpand(). A node that
// already has children is not marked for loading. Calling this again on a node that loaded nothing
// arms it once more.
void TVirtualStringTree::SetHasChildren(PVirtualNode node, bool hasChildren)
{
    auto *n = dynamic_cast<TVirtualNode *>(node);
    if (!n)
        return;
    n->HasLazyChildren = hasChildren && n->childCount() == 0;
    n->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                           : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// A node waiting for its loader counts as having children, so the answer can turn to false once
// the loader has added none.
bool TVirtualStringTree::HasChildren(PVirtualNode node) const
{
    if (!node)
        return topLevelItemCount() > 0;
    auto *n = dynamic_cast<TVirtualNode *>(node);
    return node->childCount() > 0 || (n && n->HasLazyChildren);
}

void TVirtualStringTree::ScrollIntoView(PVirtualNode node)
{
    if (node)
        scrollToItem(node);
}

PVirtualNode TVirtualStringTree::FocusedNode() const
{
    return currentItem();
}

TColumnIndex TVirtualStringTree::FocusedColumn() const
{
    return currentColumn();
}

void TVirtualStringTree::SetFocusedNode(PVirtualNode node, TColumnIndex column)
{
    // NoUpdate moves the current cell without touching the selection.
    setCurrentItem(node, column, QItemSelectionModel::NoUpdate);
}

void TVirtualStringTree::SetMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TVirtualStringTree::Selected(PVirtualNode node) const
{
    return node && node->isSelected();
}

void TVirtualStringTree::SetSelected(PVirtualNode node, bool selected)
{
    if (node)
        node->setSelected(selected);
}

// Walks the whole tree, so the nodes come in tree order and those in collapsed branches are
// included. SelectedCount() repeats this walk on each call.
QList<PVirtualNode> TVirtualStringTree::GetSelectedNodes() const
{
    QList<PVirtualNode> result;
    for (PVirtualNode n = GetFirst(); n; n = GetNext(n))
        if (n->isSelected())
            result.append(n);
    return result;
}

int TVirtualStringTree::SelectedCount() const
{
    return int(GetSelectedNodes().size());
}

// The handler starts from the default height and may replace it. Measuring happens outside
// painting, so it gets null in place of a canvas.
int TVirtualStringTree::NodeHeight(PVirtualNode node) const
{
    int height = DefaultNodeHeight;
    if (node && OnMeasureItem) {
        auto *self = const_cast<TVirtualStringTree *>(this);
        xp::runGuarded(self, QStringLiteral("MeasureItem"), xp::TreeLogger,
                   [&] { OnMeasureItem(self, nullptr, node, height); });
    }
    return height;
}

// Returns the height of the cell's text wrapped to the column's width, less the margins. The first
// column also loses one indentation step plus one for each ancestor: at 20 pixels a step, a child
// of a top-level node loses 40.
int TVirtualStringTree::ComputeCellTextHeight(PVirtualNode node, TColumnIndex column) const
{
    if (!node)
        return 0;
    int width = columnWidth(column) - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) - 2;
    if (column == 0)
        width -= indentation() * (1 + [node] {
                     int depth = 0;
                     for (PVirtualNode p = node->parent(); p; p = p->parent())
                         ++depth;
                     return depth;
                 }());
    const QString text = node->text(column);
    // An empty cell still gets one line's height.
    if (text.isEmpty())
        return fontMetrics().height();
    // The height of 1 << 20 puts no practical limit on wrapping, and qMax() keeps the width
    // positive when the indentation is wider than the column.
    return fontMetrics().boundingRect(QRect(0, 0, qMax(width, 1), 1 << 20), Qt::TextWordWrap, text).height();
}

QString TVirtualStringTree::Hint(PVirtualNode node, TColumnIndex column) const
{
    QString hint;
    if (node && OnGetHint) {
        auto *self = const_cast<TVirtualStringTree *>(this);
        OnGetHint(self, node, column, hint);
    }
    return hint;
}

void TVirtualStringTree::PaintCellBackground(QPainter *canvas, PVirtualNode node, TColumnIndex column,
                                             const QRect &cellRect) const
{
    if (!OnBeforeCellPaint || !node)
        return;
    QRect content = cellRect;
    // Saved and restored so that a pen, brush or clip set by the handler does not affect the
    // drawing that follows.
    canvas->save();
    OnBeforeCellPaint(const_cast<TVirtualStringTree *>(this), canvas, node, column, TVTCellPaintMode::cpmPaint,
                      cellRect, content);
    canvas->restore();
}

// The base class goes first, so the view has finished its own move before the handler runs. With
// nothing current, the handler gets a null node and column -1.
void TVirtualStringTree::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeWidget::currentChanged(current, previous);
    if (OnFocusChanged && !m_destroying)
        xp::runGuarded(this, QStringLiteral("FocusChanged"), xp::TreeLogger,
                   [&] { OnFocusChanged(this, itemFromIndex(current), current.column()); });
}

bool TVirtualStringTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Qt calls this for many events that start no edit, so the handler is asked only if the
    // trigger is enabled. AllEditTriggers is what Qt passes for an edit started from code.
    if (OnEditing && index.isValid() && (trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger))) {
        bool allowed = true;
        OnEditing(this, itemFromIndex(index), index.column(), allowed);
        if (!allowed)
            return false;
    }
    return QTreeWidget::edit(index, trigger, event);
}

QString TVirtualStringTree::Text(PVirtualNode node, TColumnIndex column) const
{
    return node ? node->text(column) : QString();
}

// Stores the text in the item, then tells the owner, who can update its own data before the
// repaint asks OnGetText for the value.
void TVirtualStringTree::SetText(PVirtualNode node, TColumnIndex column, const QString &text)
{
    if (!node)
        return;
    node->setText(column, text);
    if (OnNewText)
        OnNewText(this, node, column, text);
    InvalidateNode(node);
}

// Refuses a null node and a second edit while one is open. OnEditing is asked before anything
// changes, so a refusal here leaves the current cell and the flags as they were.
bool TVirtualStringTree::EditNode(PVirtualNode node, TColumnIndex column)
{
    if (!node || IsEditing())
        return false;
    if (OnEditing) {
        bool allowed = true;
        OnEditing(this, node, column, allowed);
        if (!allowed)
            return false;
    }
    // QTreeWidget items are not editable by default. The flag stays set after the edit.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    setCurrentItem(node, column);
    editItem(node, column);
    // editItem() returns nothing, so success is read from the delegate's sessions.
    return IsEditing();
}

bool TVirtualStringTree::IsEditing() const
{
    return m_delegate->activeEditor() != nullptr;
}

// Returns true if there was an editor to end, whatever the link answered.
bool TVirtualStringTree::EndEditNode()
{
    QWidget *editor = m_delegate->activeEditor();
    if (!editor)
        return false;
    m_delegate->endActive(editor);
    // Hiding the editor may have closed it already.
    if (m_delegate->activeEditor() == editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// Closes without a commit; destroyEditor() then finds an edit that has not ended and tells the
// link to cancel.
bool TVirtualStringTree::CancelEditNode()
{
    QWidget *editor = m_delegate->activeEditor();
    if (!editor)
        return false;
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    return true;
}

IVTEditLink *TVirtualStringTree::EditLink() const
{
    return m_delegate->activeLink();
}

// In viewport coordinates, and empty for a node that is not shown.
QRect TVirtualStringTree::GetDisplayRect(PVirtualNode node, TColumnIndex column) const
{
    return visualRect(indexFromItem(node, column));
}

// The right bound is exclusive. Columns of 120 and 150 pixels give 120 and 270 for column 1;
// scrolling sideways shifts both and can make them negative.
void TVirtualStringTree::GetColumnBounds(TColumnIndex column, int &left, int &right) const
{
    left = header()->sectionViewportPosition(column);
    right = left + header()->sectionSize(column);
}

int TVirtualStringTree::ClientWidth() const
{
    return viewport()->width();
}

// Cell rectangles are in viewport coordinates, so as a child of the viewport an editor can use
// them unchanged as its geometry.
QWidget *TVirtualStringTree::EditorParent() const
{
    return viewport();
}

void TVirtualStringTree::InvalidateNode(PVirtualNode node)
{
    if (!node)
        return;
    for (int c = 0; c < columnCount(); ++c)
        viewport()->update(visualRect(indexFromItem(node, c)));
}

// Moves a node with its subtree next to the target. Nothing is deleted, so OnFreeNode is not
// called.
void TVirtualStringTree::MoveTo(PVirtualNode node, PVirtualNode target, TVTNodeAttachMode mode)
{
    if (!node || !target || node == target)
        return;
    // A node cannot move into its own subtree, so the target's ancestors are checked first.
    for (PVirtualNode p = target->parent(); p; p = p->parent())
        if (p == node)
            return;
    // Taking the item closes its subtree in the view: note what was open.
    QList<PVirtualNode> open;
    const std::function<void(PVirtualNode)> note = [&](PVirtualNode n) {
        if (n->isExpanded())
            open.append(n);
        for (int i = 0; i < n->childCount(); ++i)
            note(n->child(i));
    };
    note(node);
    const bool wasCurrent = currentItem() == node;
    if (PVirtualNode parent = node->parent())
        parent->removeChild(node);
    else
        takeTopLevelItem(indexOfTopLevelItem(node));
    PVirtualNode parent = target->parent();
    // Looked up after the removal, which may have shifted the target. Moving A behind C in A, B, C
    // finds C at 1 and inserts at 2, giving B, C, A.
    int at = parent ? parent->indexOfChild(target) : indexOfTopLevelItem(target);
    if (mode == TVTNodeAttachMode::amInsertAfter)
        ++at;
    if (parent)
        parent->insertChild(at, node);
    else
        insertTopLevelItem(at, node);
    // Outer nodes were noted before inner ones and so open first.
    for (PVirtualNode n : open)
        n->setExpanded(true);
    // Removing the node made another one current. qMax() covers a current column of -1, and
    // NoUpdate leaves the selection alone.
    if (wasCurrent)
        setCurrentItem(node, qMax(0, currentColumn()), QItemSelectionModel::NoUpdate);
}

void TVirtualStringTree::PaintHeaderBackground(QPainter *canvas, TColumnIndex column, const QRect &rect) const
{
    if (!OnAdvancedHeaderDraw)
        return;
    canvas->save();
    xp::runGuarded(const_cast<TVirtualStringTree *>(this), QStringLiteral("AdvancedHeaderDraw"), xp::TreeLogger,
                   [&] { OnAdvancedHeaderDraw(const_cast<TVirtualStringTree *>(this), canvas, column, rect); });
    canvas->restore();
}

// The handler changes a copy of the tree's font, so one cell's style does not carry over to the
// next.
QFont TVirtualStringTree::CellFont(PVirtualNode node, TColumnIndex column) const
{
    QFont f = font();
    if (node && OnPaintText) {
        auto *self = const_cast<TVirtualStringTree *>(this);
        xp::runGuarded(self, QStringLiteral("PaintText"), xp::TreeLogger, [&] { OnPaintText(self, f, node, column); });
    }
    return f;
}

void TVirtualStringTree::keyPressEvent(QKeyEvent *event)
{
    // While an edit is open, keys belong to its link and OnKeyPress is not asked. A handled key is
    // accepted and skips the tree's own navigation, so a handled Down does not move the row.
    if (OnKeyPress && !IsEditing()) {
        bool handled = false;
        xp::runGuarded(this, QStringLiteral("KeyPress"), xp::TreeLogger, [&] { OnKeyPress(this, event, handled); });
        if (handled) {
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}
