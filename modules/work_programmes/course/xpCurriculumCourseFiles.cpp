// The documents of a plan row.
#include "xpCurriculumCourseEditFormUnit.h"

#include "StringList.h"
#include "VirtualStringTree.h"
#include "cxeditors.h"
#include "qdmDBClient.h"
#include "xpContentTreeData.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFileTransferProgress.h"
#include "xpFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRect>

namespace {

// The file part of a listed or chosen name, whatever its separators.
QString courseFileNamePart(const QString &Name)
{
    // Backslashes are turned into slashes first, since QFileInfo takes them for separators on
    // Windows only: "docs\plan.doc" gives "plan.doc" on any platform.
    QString n = Name;
    n.replace(u'\\', u'/');
    return QFileInfo(n).fileName();
}

} // namespace

void TxpCurriculumCourseEditForm::btnAddFilePlannerClick()
{
    QTreeWidgetItem *row = PlanGrid->FocusedNode();
    TContentTreeData *d = RowData(row);
    if (!d)
        return;
    const QString path = xp::runFileDialog(*OpenDialog);
    if (path.isEmpty() || !CheckUploadFileSize(path))
        return;
    const QString name = QFileInfo(path).fileName();
    // Index of the entry with the same name, or -1 when the name is new. It decides both whether
    // the overwrite question is asked and whether an entry is added, so an overwrite does not list
    // the file twice.
    int listed = -1;
    for (int i = 0; i < TemaFiles->count() && listed < 0; ++i)
        if (QString::localeAwareCompare(TemaFiles->item(i)->text(), name) == 0)
            listed = i;
    if (listed >= 0 && !ConfirmYesNo(QStringLiteral("Данный файл существует на сервере. Перезаписать?")))
        return;
    dataModule().qdmConnection()->UploadFile(path, ConcatPaths({RowFolderPath(row), name}), false, FileTransferProgress);
    if (listed < 0) {
        TemaFiles->addItem(name);
        TemaFiles->setCurrentRow(TemaFiles->count() - 1);
        d->Files = true;
    }
    // Counted after the upload so that the new file can be included; the repaint then lets the
    // grid show the new figures.
    d->FileCount = CountRowFiles(row);
    PlanGrid->viewport()->update();
    MarkControlChanged(PlanGrid);
}

void TxpCurriculumCourseEditForm::btnDeleteFilePlannerClick()
{
    QListWidgetItem *item = TemaFiles->currentItem();
    QTreeWidgetItem *row = PlanGrid->FocusedNode();
    TContentTreeData *d = RowData(row);
    // The question stands last in the condition, so it is asked only when there is both a file and
    // a plan row to act on.
    if (!item || !d || !ConfirmYesNo(QStringLiteral("Удалить с сервера указанный файл?")))
        return;
    dataModule().qdmConnection()->RemoveFile(ConcatPaths({RowFolderPath(row), item->text()}));
    // Deleting the item also takes it out of the list widget. Its text therefore has to be read
    // before this line, and the count below already lacks it.
    delete item;
    d->Files = TemaFiles->count() > 0;
    d->FileCount = CountRowFiles(row);
    PlanGrid->viewport()->update();
    MarkControlChanged(PlanGrid);
}

void TxpCurriculumCourseEditForm::btnSaveFilePlannerClick()
{
    QListWidgetItem *item = TemaFiles->currentItem();
    QTreeWidgetItem *row = PlanGrid->FocusedNode();
    if (!item || !RowData(row))
        return;
    // The dialog is offered the bare file name, while the download below uses the full listed text
    // as the path within the row folder.
    SaveDialog->selectFile(courseFileNamePart(item->text()));
    const QString target = xp::runFileDialog(*SaveDialog);
    if (target.isEmpty())
        return;
    if (QFileInfo::exists(target) && !ConfirmYesNo(QStringLiteral("Файл существует. Перезаписать?")))
        return;
    dataModule().DownloadFile(ConcatPaths({RowFolderPath(row), item->text()}), target, FileTransferProgress);
}

void TxpCurriculumCourseEditForm::btnViewFilePlannerClick()
{
    QListWidgetItem *item = TemaFiles->currentItem();
    QTreeWidgetItem *row = PlanGrid->FocusedNode();
    if (TemaFiles->count() == 0 || !item || !RowData(row))
        return;
    const QString name = courseFileNamePart(item->text());
    // Tested before the download, so a file that no application can open is not fetched at all.
    if (!xp::hasAssociation(QFileInfo(name).suffix())) {
        ShowWarning(QStringLiteral("Файлу \"") + name + QStringLiteral("\" не сопоставлено ни одно приложение. Открытие невозможно."));
        return;
    }
    // Only the name part: a listed name never leaves the temporary folder;
    // a folder of this view's own.
    const QString local = NewViewFilePath(name);
    if (local.isEmpty() || !dataModule().DownloadFile(ConcatPaths({RowFolderPath(row), item->text()}), local, FileTransferProgress))
        return;
    xp::openDocument(local);
}

bool TxpCurriculumCourseEditForm::ExtraProgramsDrawItem(QPainter *Painter, const QRect &Rect, int Index)
{
    // A negative key is the mark LoadExtraPrograms puts on a linked curriculum that no longer
    // matches: -57 gets the pink background, 57 returns false with nothing painted.
    const QListWidgetItem *item = ExtraPrograms->item(Index);
    if (!item || item->data(Qt::UserRole).toInt() >= 0)
        return false;
    Painter->fillRect(Rect, QColor(255, 204, 204));
    return true;
}
