/*
 * Lets a tree widget edit its cells through edit links that OnCreateEditor supplies. The view asks
 * the delegate for an editor, and the delegate keeps a session for it, holding the link, until the
 * widget is destroyed. An edit ends either through EndEdit on commit or through CancelEdit when
 * the editor is closed uncommitted; the session's ended and closing marks keep the two from both
 * happening. The tree's own edit methods work on whichever session is not yet closing.
 */
#include "VirtualStringTree.h"

#include "xpComponent.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace xp {
namespace {

const QString TreeLogger = QStringLiteral("treelist");

} // namespace

EditLinkDelegate::EditLinkDelegate(TVirtualStringTree *tree) : QStyledItemDelegate(tree), m_tree(tree)
{
}

QWidget *EditLinkDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    // The editor is set only in the last step, so each early return hands the view a null and no
    // edit starts.
    runGuarded(m_tree, QStringLiteral("CreateEditor"), TreeLogger, [&] {
        if (!m_tree->OnCreateEditor)
            return;
        PVirtualNode node = m_tree->itemFromIndex(index);
        const TColumnIndex column = index.column();
        std::shared_ptr<IVTEditLink> link = m_tree->OnCreateEditor(m_tree, node, column);
        if (!link || !link->PrepareEdit(m_tree, node, column))
            return;
        QWidget *w = link->EditorWidget();
        if (!w)
            return;
        // The editor has to be a child of the viewport, because the rectangles the view passes to
        // updateEditorGeometry are in viewport coordinates.
        if (w->parentWidget() != m_tree->EditorParent())
            w->setParent(m_tree->EditorParent());
        // The link (and so its editor) stays alive until the view has
        // deleted the editor widget.
        m_sessions.insert(w, Session{link});
        // When destroyed is emitted, the widget part of the object is already gone, so the pointer
        // serves only as a key.
        connect(w, &QObject::destroyed, this, [this](QObject *o) { m_sessions.remove(o); });
        if (!link->BeginEdit()) {
            // Marked before the delayed deletion, so the refused editor doesn't pass for an active
            // one while it waits to be deleted.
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

void EditLinkDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const
{
    endActive(editor);
}

bool EditLinkDelegate::endActive(QWidget *editor) const
{
    auto it = m_sessions.find(editor);
    if (it == m_sessions.end() || it->ended || it->closing)
        return false;
    // Set before the link is called, so that a repeated commit during EndEdit returns at once. The
    // local copy of the link keeps it alive even if the session is removed meanwhile.
    it->ended = true;
    std::shared_ptr<IVTEditLink> link = it->link;
    bool result = false;
    runGuarded(m_tree, QStringLiteral("EndEdit"), TreeLogger, [&] { result = link->EndEdit(); });
    return result;
}

void EditLinkDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    auto it = m_sessions.find(editor);
    if (it == m_sessions.end())
        return;
    std::shared_ptr<IVTEditLink> link = it->link;
    runGuarded(m_tree, QStringLiteral("SetBounds"), TreeLogger, [&] { link->SetBounds(option.rect); });
}

void EditLinkDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    auto it = m_sessions.find(editor);
    if (it != m_sessions.end() && !it->closing) {
        it->closing = true;
        // After a commit the edit is already ended, so only an uncommitted one is cancelled.
        if (!it->ended) {
            std::shared_ptr<IVTEditLink> link = it->link;
            runGuarded(m_tree, QStringLiteral("CancelEdit"), TreeLogger, [&] { link->CancelEdit(); });
        }
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

// Skips sessions that are closing, so null means no open edit even while an old editor still
// awaits deletion.
QWidget *EditLinkDelegate::activeEditor() const
{
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it)
        if (!it->closing)
            return static_cast<QWidget *>(it.key());
    return nullptr;
}

IVTEditLink *EditLinkDelegate::activeLink() const
{
    for (const Session &s : m_sessions)
        if (!s.closing)
            return s.link.get();
    return nullptr;
}

// The link sees a key press before the delegate's standard handling of keys such as Enter, Tab and
// Escape. A key it consumes goes no further.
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

} // namespace xp

TVirtualStringTree::TVirtualStringTree(QWidget *parent) : QTreeWidget(parent), m_delegate(new xp::EditLinkDelegate(this))
{
    setItemDelegate(m_delegate);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::DoubleClicked);
}

QString TVirtualStringTree::Text(PVirtualNode node, TColumnIndex column) const
{
    return node ? node->text(column) : QString();
}

void TVirtualStringTree::SetText(PVirtualNode node, TColumnIndex column, const QString &text)
{
    if (!node)
        return;
    node->setText(column, text);
    if (OnNewText)
        OnNewText(this, node, column, text);
    InvalidateNode(node);
}

bool TVirtualStringTree::EditNode(PVirtualNode node, TColumnIndex column)
{
    if (!node || IsEditing())
        return false;
    // The view opens no editor on an item without this flag. It stays set after the edit.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    setCurrentItem(node, column);
    editItem(node, column);
    // The view calls createEditor within editItem, so the answer already tells whether the link
    // accepted the edit.
    return IsEditing();
}

bool TVirtualStringTree::IsEditing() const
{
    return m_delegate->activeEditor() != nullptr;
}

bool TVirtualStringTree::EndEditNode()
{
    QWidget *editor = m_delegate->activeEditor();
    if (!editor)
        return false;
    // Commits before closing: closeEditor leads to destroyEditor, which would cancel an edit not
    // yet ended.
    m_delegate->endActive(editor);
    // Hiding the editor may have closed it already.
    if (m_delegate->activeEditor() == editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool TVirtualStringTree::CancelEditNode()
{
    QWidget *editor = m_delegate->activeEditor();
    if (!editor)
        return false;
    // Nothing was committed here, so closing reaches CancelEdit through destroyEditor.
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    return true;
}

IVTEditLink *TVirtualStringTree::EditLink() const
{
    return m_delegate->activeLink();
}

QRect TVirtualStringTree::GetDisplayRect(PVirtualNode node, TColumnIndex column) const
{
    return visualRect(indexFromItem(node, column));
}

void TVirtualStringTree::GetColumnBounds(TColumnIndex column, int &left, int &right) const
{
    left = header()->sectionViewportPosition(column);
    // The right bound lies just past the column: left 100 and size 80 give 180, with 179 the last
    // pixel inside.
    right = left + header()->sectionSize(column);
}

int TVirtualStringTree::ClientWidth() const
{
    return viewport()->width();
}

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
