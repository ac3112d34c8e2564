#pragma once

#include "RxDBCtrls.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QString>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace xp::testing {

// Chooses in a lookup box as its user does: the box clicked open, then the
// row of its list that shows Text (in any of its columns) clicked. Fails the
// test when the list does not open or has no such row.
inline void chooseInLookup(TRxDBLookupCombo *Box, const QString &Text)
{
    QTest::mouseClick(Box, Qt::LeftButton);
    QTableView *grid = Box->PopupGrid();
    ASSERT_TRUE(grid && Box->PopupVisible()) << "the list of " << Box->objectName().toStdString() << " did not open";
    QModelIndex found;
    for (int r = 0; r < grid->model()->rowCount() && !found.isValid(); ++r)
        for (int c = 0; c < grid->model()->columnCount() && !found.isValid(); ++c)
            if (grid->model()->index(r, c).data().toString() == Text)
                found = grid->model()->index(r, c);
    if (!found.isValid()) {
        Box->CloseUp(false);
        FAIL() << "no row " << Text.toStdString() << " in the list of " << Box->objectName().toStdString();
    }
    grid->scrollTo(found);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(found).center());
    ASSERT_FALSE(Box->PopupVisible());
}

// Chooses an item of a drop-down list from the keyboard: F4 opens it, the
// arrows go to the item, Return takes it.
inline void chooseInList(QComboBox *Box, const QString &Item)
{
    const int target = Box->findText(Item);
    ASSERT_GE(target, 0) << Item.toStdString() << " not in " << Box->objectName().toStdString();
    QTest::keyClick(Box, Qt::Key_F4);
    QAbstractItemView *view = Box->view();
    ASSERT_TRUE(view->isVisible()) << "the list of " << Box->objectName().toStdString() << " did not open";
    for (int guard = 0; view->currentIndex().row() != target && guard < 100; ++guard)
        QTest::keyClick(view, view->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_FALSE(view->isVisible());
    ASSERT_EQ(Box->currentText(), Item);
}

// Chooses an item of a drop-down list with the mouse: F4 opens it (a list
// opened by a click takes no second click within the double-click time), the
// item is clicked.
inline void clickInList(QComboBox *Box, const QString &Item)
{
    const int target = Box->findText(Item);
    ASSERT_GE(target, 0) << Item.toStdString() << " not in " << Box->objectName().toStdString();
    ASSERT_TRUE(Box->isEnabled()) << Box->objectName().toStdString();
    Box->setFocus();
    QTest::keyClick(Box, Qt::Key_F4);
    QAbstractItemView *view = Box->view();
    ASSERT_TRUE(view->isVisible()) << "the list of " << Box->objectName().toStdString() << " did not open";
    const QModelIndex at = view->model()->index(target, Box->modelColumn());
    view->scrollTo(at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    ASSERT_FALSE(view->isVisible());
    ASSERT_EQ(Box->currentIndex(), target);
}

} // namespace xp::testing
