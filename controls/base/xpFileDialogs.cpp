#include "xpFileDialogs.h"

#include <QFileDialog>

namespace xp {
namespace {

FileDialogRunner &runnerSlot()
{
    static FileDialogRunner runner;
    return runner;
}

} // namespace

QStringList filterToNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // The details in the last parentheses are what Qt filters by; they are
        // hidden, so the description shows as the form wrote it.
        result.append(parts[i] + QStringLiteral(" (") + patterns + u')');
    }
    return result;
}

void setFileDialogRunner(FileDialogRunner runner)
{
    runnerSlot() = std::move(runner);
}

QString runFileDialog(QFileDialog &dialog)
{
    if (runnerSlot())
        return runnerSlot()(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QStringList runFileDialogFiles(QFileDialog &dialog)
{
    if (runnerSlot()) {
        QStringList files = runnerSlot()(dialog).split(u'\n');
        files.removeAll(QString());
        return files;
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace xp
