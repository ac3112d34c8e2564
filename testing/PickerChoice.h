#pragma once

#include "xpLookupFormUnit.h"

#include <QAbstractItemModel>
#include <QString>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace xp::testing {

// The first cell of a list that shows Text, in any of its columns; invalid
// when there is none.
inline QModelIndex cellShowing(const QTreeView *Grid, const QString &Text)
{
    const QAbstractItemModel *m = Grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString() == Text)
                return m->index(r, c);
    return {};
}

// A click on the row of a list that shows Text, as the user marks a row
// (with Ctrl, as he marks one more or takes one back).
inline void clickRow(QTreeView *Grid, const QString &Text, Qt::KeyboardModifiers Keys = {})
{
    const QModelIndex found = cellShowing(Grid, Text);
    ASSERT_TRUE(found.isValid()) << "no row " << Text.toStdString() << " in " << Grid->objectName().toStdString();
    Grid->scrollTo(found);
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Keys, Grid->visualRect(found).center());
}

// Chooses in a picker window as its user does: the row that shows Text (in
// any of its columns) clicked, then "Выбрать". A window that is no picker,
// or a picker without such a row, fails the test; the picker is closed.
inline void chooseInPicker(QWidget *Window, const QString &Text)
{
    auto *picker = qobject_cast<TxpLookupForm *>(Window);
    ASSERT_TRUE(picker) << Window->metaObject()->className();
    QTreeView *grid = picker->DataGrid;
    const QModelIndex row = cellShowing(grid, Text);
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
