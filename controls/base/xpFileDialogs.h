#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;

namespace xp {

// Filter text as the forms write it ("Description|*.a;*.b|...") as Qt name
// filters; the description stays as it is written.
QStringList filterToNameFilters(const QString &filter);

// Runs a file dialog and gives the chosen file, empty when cancelled. Tests
// install their own runner; nullptr restores the modal one.
using FileDialogRunner = std::function<QString(QFileDialog &dialog)>;
void setFileDialogRunner(FileDialogRunner runner);
QString runFileDialog(QFileDialog &dialog);
// The same for a dialog that takes several files: an installed runner
// gives them one a line.
QStringList runFileDialogFiles(QFileDialog &dialog);

} // namespace xp
