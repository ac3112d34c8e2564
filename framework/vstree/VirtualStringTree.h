#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <any>
#include <functional>
#include <memory>

class QEvent;
class QKeyEvent;
class TVirtualStringTree;

using PVirtualNode = QTreeWidgetItem *;
using TColumnIndex = qint32;

// A radio button is one of its siblings' radio buttons: checking it clears
// theirs, and a checked one is not cleared by the user's click.
enum class TCheckType { ctNone, ctCheckBox, ctRadioButton };
enum class TCheckState { csUncheckedNormal, csCheckedNormal };
// Why a cell is painted: for the screen, or only to measure its margins.
enum class TVTCellPaintMode { cpmPaint, cpmGetContentMargin };
// Where MoveTo puts a node: right before or right after the target.
enum class TVTNodeAttachMode { amInsertBefore, amInsertAfter };

// What a string tree asks of the object that edits one of its cells: it is
// created by the tree's OnCreateEditor, prepared for the cell, placed, started,
// and ended or cancelled. The tree holds the only reference.
class IVTEditLink
{
public:
    virtual ~IVTEditLink() = default;
    virtual bool BeginEdit() = 0;
    virtual bool CancelEdit() = 0;
    virtual bool EndEdit() = 0;
    virtual QRect GetBounds() = 0;
    virtual bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) = 0;
    // Events reach the editor directly; kept for the links' interface.
    virtual void ProcessMessage(QEvent *message) = 0;
    virtual void SetBounds(const QRect &bounds) = 0;
    // The control the tree shows over the cell.
    virtual QWidget *EditorWidget() const = 0;
    // The links' own Enter and Escape handling; true consumes the key.
    virtual bool EditKeyDown(QKeyEvent *event) { return false; }
};

namespace xp {

// Maps the item view's editor protocol to edit links: createEditor asks the
// tree for a link and prepares and starts it, updateEditorGeometry places it,
// setModelData ends it, an editor closed without that cancels it. The link
// lives until its editor widget is destroyed.
class EditLinkDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit EditLinkDelegate(TVirtualStringTree *tree);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    // Before-cell-paint and measured heights of the tree.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The editor of the running edit, nullptr when none runs.
    QWidget *activeEditor() const;
    IVTEditLink *activeLink() const;
    // Ends the running edit once: the link's EndEdit. False when none runs
    // or it has ended already.
    bool endActive(QWidget *editor) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    struct Session
    {
        std::shared_ptr<IVTEditLink> link;
        PVirtualNode node = nullptr;
        TColumnIndex column = -1;
        bool ended = false;
        bool closing = false;
    };

    TVirtualStringTree *m_tree;
    mutable QHash<QObject *, Session> m_sessions;
};

} // namespace xp

// A node made by TVirtualStringTree::AddChild: it carries the node record,
// the check box of column 0, and asks the tree for its texts and hint.
// Plain tree items keep working; they have no record and no check box.
class TVirtualNode : public QTreeWidgetItem
{
public:
    explicit TVirtualNode(TVirtualStringTree *tree);
    explicit TVirtualNode(QTreeWidgetItem *parent);
    ~TVirtualNode() override;

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;

    std::any Data;
    TCheckType CheckType = TCheckType::ctNone;
    TCheckState CheckState = TCheckState::csUncheckedNormal;
    // Children come on the first expansion (OnInitChildren).
    bool HasLazyChildren = false;
    // Set when a node is freed by the tree's own destructor: the tree's
    // events are gone already.
    bool Orphaned = false;

    // Repaints the node's cells (the item's own data-changed notice).
    void Changed() { emitDataChanged(); }

private:
    TVirtualStringTree *ownerTree() const;
};

// The string tree of the module forms: a tree widget whose cells are edited
// through edit links. Node is the tree item, column the column index.
// Nodes added through AddChild carry a typed record (GetNodeData), a
// two-state check box and texts, hints and heights asked of the events.
class TVirtualStringTree : public QTreeWidget
{
    Q_OBJECT
public:
    using TCreateEditorEvent = std::function<std::shared_ptr<IVTEditLink>(TVirtualStringTree *sender, PVirtualNode node,
                                                                          TColumnIndex column)>;
    using TNewTextEvent =
        std::function<void(TVirtualStringTree *sender, PVirtualNode node, TColumnIndex column, const QString &text)>;

    using TGetTextEvent =
        std::function<void(TVirtualStringTree *sender, PVirtualNode node, TColumnIndex column, QString &text)>;
    using TNodeEvent = std::function<void(TVirtualStringTree *sender, PVirtualNode node)>;
    using TAllowEvent = std::function<void(TVirtualStringTree *sender, PVirtualNode node, bool &allowed)>;
    using TCheckingEvent =
        std::function<void(TVirtualStringTree *sender, PVirtualNode node, TCheckState &newState, bool &allowed)>;
    using TEditingEvent =
        std::function<void(TVirtualStringTree *sender, PVirtualNode node, TColumnIndex column, bool &allowed)>;
    using TFocusChangedEvent = std::function<void(TVirtualStringTree *sender, PVirtualNode node, TColumnIndex column)>;
    using TBeforeCellPaintEvent =
        std::function<void(TVirtualStringTree *sender, QPainter *canvas, PVirtualNode node, TColumnIndex column,
                           TVTCellPaintMode mode, const QRect &cellRect, QRect &contentRect)>;
    using TMeasureItemEvent =
        std::function<void(TVirtualStringTree *sender, QPainter *canvas, PVirtualNode node, int &nodeHeight)>;
    using TInitChildrenEvent = std::function<void(TVirtualStringTree *sender, PVirtualNode node, quint32 &childCount)>;
    // The font a cell's text is drawn with (bold rows and the like).
    using TPaintTextEvent =
        std::function<void(TVirtualStringTree *sender, QFont &font, PVirtualNode node, TColumnIndex column)>;
    using TColumnEvent = std::function<void(TVirtualStringTree *sender, PVirtualNode node, TColumnIndex column)>;
    // A key the tree got while no editor runs; handled stops the tree's own
    // handling.
    using TKeyPressEvent = std::function<void(TVirtualStringTree *sender, QKeyEvent *event, bool &handled)>;
    // The background of a header section; the caption is drawn over it.
    using THeaderDrawEvent =
        std::function<void(TVirtualStringTree *sender, QPainter *canvas, TColumnIndex column, const QRect &rect)>;

    explicit TVirtualStringTree(QWidget *parent = nullptr);
    ~TVirtualStringTree() override;

    TCreateEditorEvent OnCreateEditor;
    TNewTextEvent OnNewText;
    // The cell text of record nodes; without it the item's own text shows.
    TGetTextEvent OnGetText;
    TGetTextEvent OnGetHint;
    // A new node from AddChild (its record is empty yet), and a node about
    // to be freed (its record still there).
    TNodeEvent OnInitNode;
    TNodeEvent OnFreeNode;
    TInitChildrenEvent OnInitChildren;
    // Asked before a node opens, by the user or the program; refused, the
    // node stays closed.
    TAllowEvent OnExpanding;
    TNodeEvent OnExpanded;
    TNodeEvent OnCollapsed;
    // Asked before the user changes a check box; OnChecked after the change.
    // SetCheckState of the program fires neither.
    TCheckingEvent OnChecking;
    TNodeEvent OnChecked;
    // Asked before an edit starts; without it every cell may be edited.
    TEditingEvent OnEditing;
    TFocusChangedEvent OnFocusChanged;
    TBeforeCellPaintEvent OnBeforeCellPaint;
    TMeasureItemEvent OnMeasureItem;
    TPaintTextEvent OnPaintText;
    // After an edit ended and the link wrote its text (not after a cancel).
    TColumnEvent OnEdited;
    TKeyPressEvent OnKeyPress;
    THeaderDrawEvent OnAdvancedHeaderDraw;

    // Record nodes and their data.
    PVirtualNode AddChild(PVirtualNode parent);
    template <class T> static T *GetNodeData(PVirtualNode node)
    {
        auto *n = dynamic_cast<TVirtualNode *>(node);
        if (!n)
            return nullptr;
        if (!n->Data.has_value())
            n->Data.emplace<T>();
        return std::any_cast<T>(&n->Data);
    }
    void DeleteNode(PVirtualNode node);
    // Moves the node with its subtree before or after the target, under the
    // target's parent; the subtree keeps its open nodes. Nothing when the
    // target lies in the node's own subtree.
    void MoveTo(PVirtualNode node, PVirtualNode target, TVTNodeAttachMode mode);
    void DeleteChildren(PVirtualNode node);
    void Clear();
    void BeginUpdate();
    void EndUpdate();

    // Walking: parent() of a top-level node is nullptr (the hidden root).
    PVirtualNode GetFirst() const;
    PVirtualNode GetNext(PVirtualNode node) const;
    PVirtualNode GetFirstChild(PVirtualNode node) const;
    PVirtualNode GetNextSibling(PVirtualNode node) const;
    int ChildCount(PVirtualNode node) const;
    PVirtualNode NodeParent(PVirtualNode node) const;
    QList<PVirtualNode> Children(PVirtualNode node) const;

    // Check boxes (column 0).
    TCheckType CheckType(PVirtualNode node) const;
    void SetCheckType(PVirtualNode node, TCheckType type);
    TCheckState CheckState(PVirtualNode node) const;
    void SetCheckState(PVirtualNode node, TCheckState state);
    bool Checked(PVirtualNode node) const { return CheckState(node) == TCheckState::csCheckedNormal; }
    // The user's click on the box: OnChecking, the change, OnChecked; a
    // radio button checked this way clears its siblings' radio buttons.
    bool ToggleCheck(PVirtualNode node);

    // Opening and closing; SetExpanded(true) asks OnExpanding and loads
    // lazy children first.
    bool Expanded(PVirtualNode node) const;
    void SetExpanded(PVirtualNode node, bool expanded);
    void FullCollapse();
    void SetHasChildren(PVirtualNode node, bool hasChildren);
    bool HasChildren(PVirtualNode node) const;
    void ScrollIntoView(PVirtualNode node);

    PVirtualNode FocusedNode() const;
    TColumnIndex FocusedColumn() const;
    void SetFocusedNode(PVirtualNode node, TColumnIndex column = 0);
    void SetMultiSelect(bool multi);
    bool Selected(PVirtualNode node) const;
    void SetSelected(PVirtualNode node, bool selected);
    // Selected nodes in tree order.
    QList<PVirtualNode> GetSelectedNodes() const;
    int SelectedCount() const;

    // The row height: OnMeasureItem with the default height to start from.
    int DefaultNodeHeight = 18;
    int NodeHeight(PVirtualNode node) const;
    // The height the text of the cell needs at the column's width, wrapped.
    int ComputeCellTextHeight(PVirtualNode node, TColumnIndex column) const;
    // Hint of the cell as the tree shows it.
    QString Hint(PVirtualNode node, TColumnIndex column) const;
    // Runs the before-cell-paint event on the canvas as the tree would.
    void PaintCellBackground(QPainter *canvas, PVirtualNode node, TColumnIndex column, const QRect &cellRect) const;
    // Runs the header draw event for the section as the header would.
    void PaintHeaderBackground(QPainter *canvas, TColumnIndex column, const QRect &rect) const;
    // The cell's font: the tree's, as OnPaintText leaves it.
    QFont CellFont(PVirtualNode node, TColumnIndex column) const;

    QString Text(PVirtualNode node, TColumnIndex column) const;
    // The tree's new-text handling: the cell takes the text, OnNewText hears
    // of it and the node is repainted.
    void SetText(PVirtualNode node, TColumnIndex column, const QString &text);

    // Starts editing the cell; false when no link edits it.
    bool EditNode(PVirtualNode node, TColumnIndex column);
    bool IsEditing() const;
    // Ends the running edit (the link writes its text) or cancels it.
    bool EndEditNode();
    bool CancelEditNode();
    IVTEditLink *EditLink() const;

    // The cell's rectangle in the client area (the viewport).
    QRect GetDisplayRect(PVirtualNode node, TColumnIndex column) const;
    // Left and right (exclusive) edge of the column from the header.
    void GetColumnBounds(TColumnIndex column, int &left, int &right) const;
    int ClientWidth() const;
    // Where the editors live.
    QWidget *EditorParent() const;
    void InvalidateNode(PVirtualNode node);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TVirtualNode;
    void nodeExpanded(QTreeWidgetItem *item);
    void nodeCollapsed(QTreeWidgetItem *item);
    bool askExpand(PVirtualNode node);
    void freeNode(TVirtualNode *node);
    QString cellText(const TVirtualNode *node, int column) const;

    xp::EditLinkDelegate *m_delegate;
    int m_updateCount = 0;
    bool m_expanding = false;
    // The nodes whose expanding event runs: a loader in it that opens the
    // node again must not ask again.
    QList<PVirtualNode> m_asking;
    bool m_destroying = false;
};
