#include "xpFilesFrameUnit2.h"

#include "Exception.h"
#include "Format.h"
#include "TextUtils.h"
#include "StringList.h"
#include "Streams.h"
#include "filesframe2editunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFilesFrameUnit.h"
#include "xpFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

enum FileColumn { ColFid = 0, ColNumber = 1, ColName = 2, ColDescription = 3 };

QString rowText(TBufDataset &Q, const char16_t *Name)
{
    TField *f = Q.FieldByName(Name);
    return f->IsNull() ? QString() : f->AsString();
}

qint32 itemFid(const QTreeWidgetItem *Item)
{
    return Item->data(ColFid, Qt::UserRole).toInt();
}

bool isPictureName(const QString &Name)
{
    static const QStringList pictures{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("gif"), QStringLiteral("png")};
    return pictures.contains(QFileInfo(Name).suffix().toLower());
}

} // namespace

TFilesInfoFrame::TFilesInfoFrame(QWidget *Parent) : QWidget(Parent)
{
    buildUi();
}

TFilesInfoFrame::~TFilesInfoFrame() = default;

void TFilesInfoFrame::buildUi()
{
    setObjectName(QStringLiteral("FilesInfoFrame"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    lCaption = new QLabel(this);
    lCaption->setObjectName(QStringLiteral("lCaption"));
    root->addWidget(lCaption);
    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setRootIsDecorated(false);
    lvFiles->setColumnCount(4);
    lvFiles->setHeaderLabels({QStringLiteral("fid"), QStringLiteral("№"), QStringLiteral("Имя"), QStringLiteral("Описание")});
    lvFiles->setColumnHidden(ColFid, true);
    root->addWidget(lvFiles, 1);
    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(bUpload, "bUpload", QStringLiteral("Добавить"));
    button(bDelete, "bDelete", QStringLiteral("Удалить"));
    button(bDownload, "bDownload", QStringLiteral("Скачать"));
    button(bView, "bView", QStringLiteral("Просмотреть"));
    button(bEdit, "bEdit", QStringLiteral("Изменить"));
    buttons->addStretch(1);
    root->addLayout(buttons);
    auto guarded = [this](QPushButton *b, const char *name, void (TFilesInfoFrame::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, name, handler] {
            xp::runGuarded(this, QString::fromLatin1(name), QStringLiteral("forms"), [this, handler] { (this->*handler)(); });
        });
    };
    guarded(bUpload, "bUploadClick", &TFilesInfoFrame::bUploadClick);
    guarded(bDelete, "bDeleteClick", &TFilesInfoFrame::bDeleteClick);
    guarded(bDownload, "bDownloadClick", &TFilesInfoFrame::bDownloadClick);
    guarded(bView, "bViewClick", &TFilesInfoFrame::bViewClick);
    guarded(bEdit, "bEditClick", &TFilesInfoFrame::bEditClick);
    connect(lvFiles, &QTreeWidget::itemDoubleClicked, this, [this] {
        xp::runGuarded(this, QStringLiteral("lvFilesDblClick"), QStringLiteral("forms"), [this] { bEditClick(); });
    });
}

QString TFilesInfoFrame::serverPath(const QString &Name) const
{
    return ConcatPaths({FolderPath, Name});
}

QString TFilesInfoFrame::flagColumn() const
{
    // Pasted into the statements as a column name.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(FlagColumn).hasMatch())
        throw Exception(QStringLiteral("Недопустимое имя колонки файлов: \"%1\"").arg(FlagColumn));
    return FlagColumn;
}

void TFilesInfoFrame::SyncWithServer()
{
    const QString flag = flagColumn();
    TStringList listed;
    Connection->GetDirectoryListing(FolderPath, listed);
    QSet<QString> names;
    for (int i = 0; i < listed.Count(); ++i)
        names.insert(listed.Strings(i));
    const QString folder = SqlStringLiteral(FolderPath);
    QSet<QString> known;
    {
        auto q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT * FROM files WHERE file_path = %0:s "), {folder}));
        for (; !q->Eof(); q->Next())
            known.insert(rowText(*q, u"file_name"));
    }
    for (int i = 0; i < listed.Count(); ++i) {
        const QString name = listed.Strings(i);
        if (known.contains(name))
            continue;
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("INSERT INTO files (file_path, file_name, file_number, %2:s) \r\nVALUES (%0:s, %1:s, (\r\n"
                           "  SELECT COALESCE(MAX(file_number), 0) + 1 \r\n  FROM files WHERE file_path = %0:s), 1 \r\n); "),
            {folder, SqlStringLiteral(name), flag}));
        known.insert(name);
    }
    QStringList gone;
    {
        auto q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT * FROM files WHERE file_path = %0:s "), {folder}));
        for (; !q->Eof(); q->Next()) {
            const QString name = rowText(*q, u"file_name");
            if (!names.contains(name))
                gone << name;
        }
    }
    for (const QString &name : gone)
        dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM files WHERE file_path = %0:s AND file_name = %1:s"),
                                           {folder, SqlStringLiteral(name)}));
    FillList();
}

void TFilesInfoFrame::FillList()
{
    lvFiles->clear();
    auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT * FROM files WHERE file_path = %0:s ORDER BY file_name"), {SqlStringLiteral(FolderPath)}));
    for (; !q->Eof(); q->Next()) {
        auto *item = new QTreeWidgetItem(lvFiles);
        item->setText(ColFid, rowText(*q, u"fid"));
        item->setData(ColFid, Qt::UserRole, q->FieldByName(u"fid")->AsInteger());
        item->setText(ColNumber, rowText(*q, u"file_number"));
        item->setText(ColName, rowText(*q, u"file_name"));
        item->setText(ColDescription, rowText(*q, u"file_description"));
    }
}

void TFilesInfoFrame::GetFilesText(QString &Text) const
{
    QStringList lines;
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvFiles->topLevelItem(i);
        lines << xp::format(QStringLiteral("[%0:s] %1:s (файл %2:s) "),
                            {item->text(ColNumber), item->text(ColDescription), item->text(ColName)});
    }
    Text = lines.join(QStringLiteral("\r\n"));
}

void TFilesInfoFrame::FillFileList(TStringList &List) const
{
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvFiles->topLevelItem(i);
        const QString description = item->text(ColDescription);
        // A file without a number counts as 0, as an upload stores it.
        int number = 0;
        if (!item->text(ColNumber).isEmpty() && !xp::tryStrToInt(item->text(ColNumber), number))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(item->text(ColNumber)));
        List.AddObject(xp::format(QStringLiteral("[%0:s] %1:s"),
                                  {item->text(ColNumber), description.isEmpty() ? item->text(ColName) : description}),
                       number);
    }
}

QString TFilesInfoFrame::SelectedFileName() const
{
    const QTreeWidgetItem *item = lvFiles->currentItem();
    return item ? item->text(ColName) : QString();
}

void TFilesInfoFrame::replaceRow(const QString &Name, const QString &Description, qint64 Number)
{
    // One statement text: the old row goes only when the new one comes.
    const QString folder = SqlStringLiteral(FolderPath), name = SqlStringLiteral(Name);
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM files WHERE file_path = %0:s AND file_name = %1:s; "
                                                      "INSERT INTO files (file_path, file_name, file_description, "
                                                      "file_number, %4:s) VALUES (%0:s, %1:s, %2:s, %3:d, 1)"),
                                       {folder, name, SqlStringLiteral(Description), Number, flagColumn()}));
}

void TFilesInfoFrame::UploadFiles(const QStringList &LocalFiles)
{
    if (FolderPath.isEmpty())
        return;
    flagColumn();
    const xp::TWaitCursor wait;
    for (const QString &local : LocalFiles) {
        if (!CheckUploadFileSize(local))
            continue;
        const QString name = QFileInfo(local).fileName();
        bool listed = false;
        for (int i = 0; i < lvFiles->topLevelItemCount() && !listed; ++i)
            listed = lvFiles->topLevelItem(i)->text(ColName) == name;
        if (listed && !ConfirmYesNo(QStringLiteral("Файл \"%1\" существует на сервере. Перезаписать?").arg(name)))
            continue;
        TFilesFrame2Edit dialog;
        dialog.eIndex->clear();
        dialog.eDescription->clear();
        dialog.ShowModal();
        if (!dialog.Accepted)
            break;
        const QString index = dialog.eIndex->text().trimmed();
        const qint64 number = index.isEmpty() ? 0 : index.toLongLong();
        Connection->UploadFile(local, serverPath(name), false);
        replaceRow(name, dialog.eDescription->text(), number);
    }
    FillList();
}

void TFilesInfoFrame::DeleteSelected()
{
    const QTreeWidgetItem *item = lvFiles->currentItem();
    if (FolderPath.isEmpty() || !item)
        return;
    const xp::TWaitCursor wait;
    Connection->RemoveFile(serverPath(item->text(ColName)));
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM files WHERE fid = %s"), {QString::number(itemFid(item))}));
    FillList();
}

void TFilesInfoFrame::DownloadSelected()
{
    const QString name = SelectedFileName();
    if (name.isEmpty())
        return;
    QFileDialog dialog(this, QStringLiteral("Сохранение файла"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    dialog.selectFile(name);
    const QString path = xp::runFileDialog(dialog);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !ConfirmYesNo(QStringLiteral("Файл \"%1\" существует. Перезаписать?").arg(path)))
        return;
    try {
        Connection->DownloadFileToDisk(serverPath(name), path);
    } catch (const std::exception &e) {
        ShowErrorReport(QStringLiteral("Невозможно сохранить файл \"%1\".\r\n%2").arg(path, QString::fromUtf8(e.what())));
    }
}

void TFilesInfoFrame::ViewSelected()
{
    const QString name = SelectedFileName();
    if (name.isEmpty())
        return;
    if (isPictureName(name)) {
        TMemoryStream stream;
        dataModule().DownloadFileToStream(serverPath(name), stream);
        stream.SetPosition(0);
        ShowImageForm(name, stream, window());
        return;
    }
    const QString refused = QStringLiteral("Файлу \"%1\" не сопоставлено ни одно приложение. Открытие невозможно.").arg(name);
    if (!xp::hasAssociation(QFileInfo(name).suffix())) {
        ShowWarning(refused);
        return;
    }
    const QString cannot = QStringLiteral("Невозможно скачать файл для просмотра, возможно он используется другим приложением.");
    // The name is a row any client writes: only its last part, inside the
    // temporary folder, in a folder of this view's own.
    const QString local = NewViewFilePath(xp::safeLocalFileName(name));
    if (local.isEmpty()) {
        ShowWarning(cannot);
        return;
    }
    try {
        Connection->DownloadFileToDisk(serverPath(name), local);
    } catch (const std::exception &) {
        ShowWarning(cannot);
        return;
    }
    if (!xp::openDocument(local))
        ShowWarning(refused);
}

void TFilesInfoFrame::EditSelected()
{
    QTreeWidgetItem *item = lvFiles->currentItem();
    if (!item)
        return;
    const int row = lvFiles->indexOfTopLevelItem(item);
    TFilesFrame2Edit dialog;
    dialog.eIndex->setText(item->text(ColNumber));
    dialog.eDescription->setText(item->text(ColDescription));
    dialog.ShowModal();
    if (!dialog.Accepted)
        return;
    const QString index = dialog.eIndex->text().trimmed();
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE files SET file_number = %s, file_description = %s WHERE fid = %d"),
                                       {index.isEmpty() ? QStringLiteral("NULL") : QString::number(index.toLongLong()),
                                        SqlStringLiteral(dialog.eDescription->text()), itemFid(item)}));
    FillList();
    if (row >= 0 && row < lvFiles->topLevelItemCount())
        lvFiles->setCurrentItem(lvFiles->topLevelItem(row));
}

void TFilesInfoFrame::bUploadClick()
{
    if (FolderPath.isEmpty())
        return;
    QFileDialog dialog(this, QStringLiteral("Выберите файл"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    const QStringList files = xp::runFileDialogFiles(dialog);
    if (files.isEmpty())
        return;
    UploadFiles(files);
    SyncWithServer();
}

void TFilesInfoFrame::bDeleteClick()
{
    if (SelectedFileName().isEmpty())
        return;
    if (ConfirmYesNo(QStringLiteral("Удалить с сервера указанный файл(ы)?")))
        DeleteSelected();
}

void TFilesInfoFrame::bDownloadClick()
{
    DownloadSelected();
}

void TFilesInfoFrame::bViewClick()
{
    if (lvFiles->currentItem())
        ViewSelected();
}

void TFilesInfoFrame::bEditClick()
{
    if (!SelectedFileName().isEmpty())
        EditSelected();
}

void TFilesInfoFrame::SetReadOnly(bool ReadOnly)
{
    for (QPushButton *b : {bUpload, bDelete, bEdit})
        b->setEnabled(!ReadOnly);
}
