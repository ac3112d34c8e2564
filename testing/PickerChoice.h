#pragma once

#include "xpLookupFormUnit.h"

#include <QAbstractItemModel>
#include <QString>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace xp::testing {

// Chooses in a picker window as its user does: the row that shows Text (in
// any of its columns) clicked, then "Выбрать". A window that is no picker,
// or a picker without such a row, fails the test; the picker is closed.
inline void chooseInPicker(QWidget *Window, const QString &Text)
{
    auto *picker = qobject_cast<TxpLookupForm *>(Window);
    ASSERT_TRUE(picker) << Window->metaObject()->className();
    QTreeView *grid = picker->DataGrid;
    QModelIndex row;
    for (int r = 0; r < grid->model()->rowCount() && !row.isValid(); ++r)
        for (int c = 0; c < grid->model()->columnCount() && !row.isValid(); ++c)
            if (grid->model()->index(r, c).data().toString() == Text)
                row = grid->model()->index(r, c);
    if (!row.isValid()) {
        ADD_FAILURE() << "no row " << Text.toStdString() << " in the picker";
        picker->close();
        return;
    }
    grid->scrollTo(row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(row).center());
    QTest::mouseClick(picker->SelectButton, Qt::LeftButton);
}

} // namespace xp::testing
