#pragma once

#include "TypeText.h"
#include "cxTreeList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QString>
#include <QTest>
#include <QWidget>

namespace xp::testing {

// The cell of a tree list edited as the user edits it: focused by a click,
// its editor opened with F2, typed into or chosen from, taken with Return.

// A click on the cell as the user clicks it, the grid scrolled by its bars
// until the cell shows; false when it cannot be shown or the click did not
// focus it.
inline bool clickCell(TcxTreeList *Grid, TcxTreeListColumn *Column, TcxTreeListNode *Node,
                      Qt::KeyboardModifiers Modifiers = {})
{
    if (Column->GridCol() <= 0)
        return false;
    const auto at = [&] { return Grid->CellRect(Column->GridCol(), Node->Row()).center(); };
    for (int guard = 0; !Grid->viewport()->rect().contains(at()) && guard < 2000; ++guard) {
        const QPoint p = at();
        if (p.x() < 0 || p.x() >= Grid->viewport()->width())
            Grid->horizontalScrollBar()->triggerAction(p.x() < 0 ? QAbstractSlider::SliderSingleStepSub
                                                                 : QAbstractSlider::SliderSingleStepAdd);
        else
            Grid->verticalScrollBar()->triggerAction(p.y() < 0 ? QAbstractSlider::SliderSingleStepSub
                                                               : QAbstractSlider::SliderSingleStepAdd);
    }
    if (!Grid->viewport()->rect().contains(at()))
        return false;
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Modifiers, at());
    return Grid->GetFocusedNode() == Node && Grid->Col() == Column->GridCol();
}

// A cell focused as the user does, the grid scrolled by its bar until the
// cell shows and a click on it; F2 then opens its editor (nullptr when none
// opens).
inline QWidget *openCell(TcxTreeList *Grid, TcxTreeListColumn *Column, TcxTreeListNode *Node)
{
    if (Grid->EditorVisible())
        QTest::keyClick(Grid->Editor(), Qt::Key_Escape);
    // Grid column 0 is the indicator; a hidden column has none.
    if (Column->GridCol() <= 0)
        return nullptr;
    QScrollBar *bar = Grid->horizontalScrollBar();
    const auto at = [&] { return Grid->CellRect(Column->GridCol(), Node->Row()).center(); };
    for (int guard = 0; !Grid->viewport()->rect().contains(at()) && guard < 200; ++guard)
        bar->triggerAction(at().x() < 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    if (!Grid->viewport()->rect().contains(at()))
        return nullptr;
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, at());
    if (Grid->GetFocusedNode() != Node || Grid->Col() != Column->GridCol())
        return nullptr;
    if (!Grid->EditorVisible())
        QTest::keyClick(Grid, Qt::Key_F2);
    return Grid->EditorVisible() ? Grid->Editor() : nullptr;
}

// Text typed over a cell's content in its editor (an empty text clears it)
// and taken with Return; false when the cell opens no editor or keeps it
// open.
inline bool typeIntoCell(TcxTreeList *Grid, TcxTreeListColumn *Column, TcxTreeListNode *Node, const QString &Text)
{
    QWidget *editor = openCell(Grid, Column, Node);
    if (!editor)
        return false;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    if (Text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        typeText(editor, Text);
    QTest::keyClick(editor, Qt::Key_Return);
    return !Grid->EditorVisible();
}

// An item of a cell's drop-down list chosen from the keyboard: F4 opens the
// list, the arrows go to the item, Return takes it.
inline bool chooseInCell(TcxTreeList *Grid, TcxTreeListColumn *Column, TcxTreeListNode *Node, const QString &Item)
{
    auto *combo = qobject_cast<QComboBox *>(openCell(Grid, Column, Node));
    if (!combo)
        return false;
    const int target = combo->findText(Item);
    if (target < 0)
        return false;
    QTest::keyClick(combo, Qt::Key_F4);
    QAbstractItemView *view = combo->view();
    if (!view->isVisible())
        return false;
    for (int guard = 0; view->currentIndex().row() != target && guard < 100; ++guard)
        QTest::keyClick(view, view->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    // A list the user may also type into is taken by a second Return.
    if (!view->isVisible() && Grid->EditorVisible() && Grid->Editor() == combo)
        QTest::keyClick(combo, Qt::Key_Return);
    return !view->isVisible() && !Grid->EditorVisible();
}

} // namespace xp::testing
