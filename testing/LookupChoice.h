#pragma once

#include "RxDBCtrls.h"

#include <QAbstractItemModel>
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

} // namespace xp::testing
