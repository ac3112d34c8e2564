#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>
#include <memory>

class QEvent;
class QKeyEvent;
class TVirtualStringTree;

using PVirtualNode = QTreeWidgetItem *;
using TColumnIndex = qint32;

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
        bool ended = false;
        bool closing = false;
    };

    TVirtualStringTree *m_tree;
    mutable QHash<QObject *, Session> m_sessions;
};

} // namespace xp

// The string tree of the module forms: a tree widget whose cells are edited
// through edit links. Node is the tree item, column the column index.
class TVirtualStringTree : public QTreeWidget
{
    Q_OBJECT
public:
    using TCreateEditorEvent = std::function<std::shared_ptr<IVTEditLink>(TVirtualStringTree *sender, PVirtualNode node,
                                                                          TColumnIndex column)>;
    using TNewTextEvent =
        std::function<void(TVirtualStringTree *sender, PVirtualNode node, TColumnIndex column, const QString &text)>;

    explicit TVirtualStringTree(QWidget *parent = nullptr);

    TCreateEditorEvent OnCreateEditor;
    TNewTextEvent OnNewText;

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

private:
    xp::EditLinkDelegate *m_delegate;
};
