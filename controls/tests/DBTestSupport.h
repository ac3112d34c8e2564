#pragma once

#include "DataSource.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace xp::testing {

// Fields and rows of a small in-memory table; the rows count as loaded
// (no pending changes) and the first is current.
void fillDataset(TBufDataset &ds, const std::vector<std::pair<QString, TFieldType>> &fields,
                 const std::vector<std::vector<QVariant>> &rows);

// What a message box showed.
struct ShownBox
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool seen = false;
};

// Presses the button with that caption in the next message box once it is
// shown and tells what the box showed; call before the code that opens it.
void pressInNextBox(const QString &button, ShownBox &shown);

// Runs action and closes every modal window that opens meanwhile; the
// number of them.
int modalsDuring(const std::function<void()> &action);

} // namespace xp::testing
