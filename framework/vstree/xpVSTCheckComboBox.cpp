/*
 * Commits the checked items' keys as the cell text. EndEdit follows the inherited sequence but
 * compares the cell's text with the new one, and calls OnEdited only when they differ.
 */
#include "xpVSTCheckComboBox.h"

#include "cxCheckComboBox.h"
#include "messagesGUIunit.h"

#include <QKeyEvent>

QString TStringEditCheckComboLink::EditorText() const
{
    if (auto *combo = qobject_cast<TcxCheckComboBox *>(FEdit))
        return CheckComboCheckedKeysText(combo);
    return TStringEditLink::EditorText();
}

bool TStringEditCheckComboLink::EndEdit()
{
    if (FStopping)
        return true;
    FStopping = true;
    // Must be read before SetText replaces it, or the comparison below would see no change.
    const QString before = FTree->Text(FNode, FColumn);
    const QString text = EditorText();
    FTree->SetText(FNode, FColumn, text);
    FTree->InvalidateNode(FNode);
    if (FEdit)
        FEdit->hide();
    FTree->setFocus();
    // Runs after the editor is hidden and the tree has the focus.
    if (text != before && FOnEdited)
        FOnEdited(FEdit, FTree, FNode, FColumn);
    FStopping = false;
    return true;
}

bool TStringEditCheckComboLink::EditKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PostDownArrow();
        FTree->EndEditNode();
        FTree->setFocus();
        return true;
    case Qt::Key_Escape:
        FTree->CancelEditNode();
        FTree->setFocus();
        return true;
    default:
        return false;
    }
}
