#pragma once

// The files attached to one record: a folder of the file store and one row
// of table `files` per file, with its number, description and the flag
// column of the owner's list.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
#include <QStringList>
class QTreeWidget;
class TqdmConnection;
class TStringList;

class TFilesInfoFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TFilesInfoFrame(QWidget *Parent = nullptr);
    ~TFilesInfoFrame() override;

    // --- set by the owner before use
    TqdmConnection *Connection = nullptr;
    // With backslashes, as the file store names folders.
    QString FolderPath;
    // The column of `files` that marks the files of this list: a plain
    // identifier (letters, digits, "_").
    QString FlagColumn;

    QLabel *lCaption = nullptr;
    // Columns "fid" (hidden), "№", "Имя", "Описание".
    QTreeWidget *lvFiles = nullptr;
    QPushButton *bUpload = nullptr;
    QPushButton *bDelete = nullptr;
    QPushButton *bDownload = nullptr;
    QPushButton *bView = nullptr;
    QPushButton *bEdit = nullptr;

    // Rows for the folder's new files, none for the files gone; then FillList.
    void SyncWithServer();
    void FillList();
    // "[number] description (файл name) " per file, joined by CR LF.
    void GetFilesText(QString &Text) const;
    // "[number] description" (the name without a description) per file, the
    // number as the entry's object.
    void FillFileList(TStringList &List) const;
    // The name of the selected file; empty when none is selected.
    QString SelectedFileName() const;

    void UploadFiles(const QStringList &LocalFiles);
    void DeleteSelected();
    void DownloadSelected();
    void ViewSelected();
    void EditSelected();

    // --- handlers
    void bUploadClick();
    void bDeleteClick();
    void bDownloadClick();
    void bViewClick();
    void bEditClick();

    // Switches the changing buttons off for a read-only owner.
    void SetReadOnly(bool ReadOnly);

private:
    void buildUi();
    QString serverPath(const QString &Name) const;
    // FlagColumn when it is a plain identifier; raises otherwise.
    QString flagColumn() const;
    void replaceRow(const QString &Name, const QString &Description, qint64 Number);
};
