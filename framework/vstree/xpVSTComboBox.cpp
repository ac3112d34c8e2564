/*
 * Edits a tree cell through a control supplied from outside. PrepareEdit must come first: it
 * stores the tree, node and column that the later steps use and moves the control under the tree's
 * editor parent. BeginEdit shows the control, and EndEdit or CancelEdit hides it. EndEdit takes
 * the text from the virtual EditorText, so a descendant can support another control by replacing
 * that step.
 */
#include "xpVSTComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

TStringEditLink::TStringEditLink(QWidget *editor, TVTEditedEvent onEdited)
    : FEditor(editor), FOnEdited(std::move(onEdited))
{
}

TStringEditLink::~TStringEditLink()
{
    // The view may have deleted it already.
    if (FEdit)
        FEdit->deleteLater();
}

bool TStringEditLink::BeginEdit()
{
    if (FEdit) {
        // PrepareEdit left the control hidden under its new parent, so it is shown before it gets
        // the focus.
        FEdit->show();
        FEdit->setFocus();
    }
    FStopping = false;
    return true;
}

bool TStringEditLink::CancelEdit()
{
    if (FEdit)
        FEdit->hide();
    FStopping = false;
    return true;
}

QString TStringEditLink::EditorText() const
{
    if (auto *combo = qobject_cast<QComboBox *>(FEdit))
        return combo->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(FEdit))
        return edit->text();
    return FEdit ? FEdit->property("text").toString() : QString();
}

bool TStringEditLink::EndEdit()
{
    // A call that arrives while the steps below still run returns here, so one edit writes the
    // cell once.
    if (FStopping)
        return true;
    FStopping = true;
    FTree->SetText(FNode, FColumn, EditorText());
    if (FOnEdited)
        FOnEdited(FEdit, FTree, FNode, FColumn);
    FTree->InvalidateNode(FNode);
    if (FEdit)
        FEdit->hide();
    FTree->setFocus();
    FStopping = false;
    return true;
}

QRect TStringEditLink::GetBounds()
{
    return FEdit ? FEdit->geometry() : QRect();
}

bool TStringEditLink::PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column)
{
    FTree = tree;
    FNode = node;
    FColumn = column;
    if (FEdit && FEdit != FEditor)
        FEdit->deleteLater();
    FEdit = FEditor;
    if (FEdit) {
        FEdit->hide();
        FEdit->setParent(tree->EditorParent());
    }
    return true;
}

void TStringEditLink::ProcessMessage(QEvent *)
{
}

void TStringEditLink::SetBounds(const QRect &bounds)
{
    if (!FEdit || !FTree)
        return;
    // Only the top and height come from bounds. With column edges 40 and 160 the editor starts at
    // 40 and is 120 wide, whatever the left edge of bounds is.
    int left = 0, right = 0;
    FTree->GetColumnBounds(FColumn, left, right);
    FEdit->setGeometry(QRect(left, bounds.top(), right - left, bounds.height()));
}

void TStringEditLink::PostDownArrow() const
{
    QCoreApplication::postEvent(FTree, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
}

bool TStringEditLink::EditKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ended before the tree takes the focus: losing it would end the
        // edit a second way.
        PostDownArrow();
        FTree->EndEditNode();
        FTree->setFocus();
        return true;
    case Qt::Key_Escape:
        // Cancelled first: handing the focus to the tree would commit.
        FTree->CancelEditNode();
        FTree->setFocus();
        return true;
    default:
        return false;
    }
}
