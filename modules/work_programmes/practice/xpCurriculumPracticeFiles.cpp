// What lives beside the practice programme's record: the signed document in
// the file store, the attached files and the teaching kit's description.
#include "xpcurriculumpracticeeditformunit.h"

#include "Exception.h"
#include "Format.h"
#include "StringList.h"
#include "VarUtils.h"
#include "Variants.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char *const PracticeFilesFilter =
    "Все файлы для загрузки|*.docx;*.doc;*.xlsx;*.xls;*.ods|Документ Word 2007 (*.docx)|*.docx|"
    "Документ Word 97 (*.doc)|*.doc|Докумет Microsoft Excel 2007 (*.xlsx)|*.xlsx|"
    "Докумет Microsoft Excel 97 (*.xls)|*.xls|Документ Open-Office (*.ods)|*.ods";

} // namespace

void TxpCurriculumPracticeEditForm::buildFilePages()
{
    auto *files = new QVBoxLayout(tsFiles);
    CourseFiles = new TxpFilesFrame(tsFiles);
    CourseFiles->setObjectName(QStringLiteral("CourseFiles"));
    files->addWidget(CourseFiles, 1);
    // The frame's own delete runs only for a file no question or task names.
    disconnect(CourseFiles->btnDeleteFile, &QPushButton::clicked, CourseFiles, nullptr);
    connect(CourseFiles->btnDeleteFile, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDeleteFileClick"), [this] { btnDeleteFileClick(); }); });
    auto *umk = new QVBoxLayout(UMKPage);
    edtUMK = new QPlainTextEdit(UMKPage);
    edtUMK->setObjectName(QStringLiteral("edtUMK"));
    umk->addWidget(edtUMK, 1);

    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    sbScanUpload->setToolTip(QStringLiteral("Загрузить файл на сервер"));
    sbScanDownload->setToolTip(QStringLiteral("Открыть загруженный файл"));
    sbScanDelete->setToolTip(QStringLiteral("Удалить загруженный файл"));
    connect(sbScanUpload, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("sbScanUploadClick"), [this] { sbScanUploadClick(); }); });
    connect(sbScanDelete, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("sbScanDeleteClick"), [this] { sbScanDeleteClick(); }); });
    connect(sbScanDownload, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbScanDownloadClick"), [this] { sbScanDownloadClick(); }); });
}

void TxpCurriculumPracticeEditForm::SetupScanAndFiles()
{
    ScanFolder = xp::format(QStringLiteral("curriculum-practice\\%d\\scan\\"), {key()});
    {
        TStringList listed;
        dataModule().ListServerFolders({ScanFolder}, listed);
        ScanFileName = listed.Text().trimmed();
        cxScan->setText(ScanFileName);
    }
    ScanLocalFile.clear();
    ScanChanged = false;
    CourseFiles->SetOptions(6);
    CourseFiles->SetConnection(dataModule().qdmConnection());
    CourseFiles->AddFolder(xp::format(QStringLiteral("curriculum-course\\%d\\files\\"), {key()}), false, TColor(0x80000005), 7);
    CourseFiles->AddFolder(xp::format(QStringLiteral("curriculum-practice\\%d\\files\\"), {key()}), true, TColor(0x80000005), 7);
    CourseFiles->LoadData();
    CourseFiles->OpenDialog->setNameFilters(xp::filterToNameFilters(QString::fromUtf8(PracticeFilesFilter)));
    CourseFiles->SetEditable(true);
}

void TxpCurriculumPracticeEditForm::sbScanUploadClick()
{
    if (IsNewRecord())
        return;
    const QString path = xp::runFileDialog(*OpenDialog);
    if (path.isEmpty())
        return;
    if (!ScanFileName.isEmpty() && !ConfirmYesNo(QStringLiteral("Заменить файл на сервере?")))
        return;
    if (!CheckUploadFileSize(path)) {
        ShowInformation(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return;
    }
    ScanLocalFile = path;
    ScanFileName = QFileInfo(path).fileName();
    cxScan->setText(ScanFileName);
    ScanChanged = true;
}

void TxpCurriculumPracticeEditForm::sbScanDeleteClick()
{
    if (ScanFileName.isEmpty() || !ConfirmYesNo(QStringLiteral("Удалить файл с сервера?")))
        return;
    ScanFileName.clear();
    ScanLocalFile.clear();
    cxScan->clear();
    ScanChanged = true;
}

void TxpCurriculumPracticeEditForm::sbScanDownloadClick()
{
    if (ScanChanged) {
        ShowInformation(QStringLiteral("Для скачивания файла с сервера сохраните изменения"));
        return;
    }
    DownloadScan();
}

void TxpCurriculumPracticeEditForm::DownloadScan()
{
    if (cxScan->text().isEmpty())
        return;
    const QFileInfo scan(cxScan->text());
    SaveDialog->selectFile(scan.completeBaseName());
    QString target = xp::runFileDialog(*SaveDialog);
    if (target.isEmpty())
        return;
    if (!scan.suffix().isEmpty())
        target += u'.' + scan.suffix();
    if (QFileInfo::exists(target) && !ConfirmYesNo(QStringLiteral("Файл \"") + target + QStringLiteral("\" существует. Перезаписать?")))
        return;
    {
        QFile probe(target);
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            ShowWarning(QStringLiteral("Процесс с таким именем уже запущен."));
            return;
        }
        probe.close();
        if (!existed)
            probe.remove();
    }
    try {
        dataModule().DownloadFile(ConcatPaths({ScanFolder, cxScan->text()}), target);
    } catch (const std::exception &e) {
        const auto *own = dynamic_cast<const Exception *>(&e);
        ShowErrorReport(QStringLiteral("Невозможно сохранить файл \"") + target + QStringLiteral("\".\r\n") +
                        (own ? own->message() : QString::fromLocal8Bit(e.what())));
    }
}

bool TxpCurriculumPracticeEditForm::UploadScan()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (!CheckUploadFileSize(ScanLocalFile)) {
        ShowInformation(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return false;
    }
    if (ScanFolder.isEmpty())
        return false;
    dataModule().qdmConnection()->UploadFile(ScanLocalFile, ConcatPaths({ScanFolder, QFileInfo(ScanLocalFile).fileName()}), false, nullptr);
    return true;
}

void TxpCurriculumPracticeEditForm::SyncScan()
{
    TStringList listed;
    dataModule().ListServerFolders({ScanFolder}, listed);
    QStringList names;
    for (int i = 0; i < listed.Count(); ++i)
        names << listed.Strings(i).trimmed();
    // The new file goes up first: a refused or failed upload leaves the
    // signed document that is stored, and the flag for the next save.
    const QString wanted = ScanFileName.trimmed();
    if (!wanted.isEmpty() && !(ScanLocalFile.isEmpty() && names.contains(wanted)) && !UploadScan())
        return;
    for (const QString &n : names)
        if (n != wanted)
            dataModule().qdmConnection()->RemoveFile(ConcatPaths({ScanFolder, n}));
    ScanLocalFile.clear();
    ScanChanged = false;
}

void TxpCurriculumPracticeEditForm::btnDeleteFileClick()
{
    // Every file the frame would delete is checked, not the focused one only.
    QStringList names;
    for (const QListWidgetItem *item : CourseFiles->lbFiles->selectedItems())
        names << item->text();
    if (const QListWidgetItem *item = CourseFiles->lbFiles->currentItem(); item && !names.contains(item->text()))
        names << item->text();
    for (const QString &name : names)
        if (!AttestationFileFree(name))
            return;
    CourseFiles->btnDeleteFileClick();
}

void TxpCurriculumPracticeEditForm::LoadUmkDescription()
{
    QVariant text;
    dataModule().GetValueFromSQLDef(text, xp::format(QStringLiteral("SELECT umk.desc_program FROM umk WHERE umk.id=%d"), {UmkId}), QVariant());
    edtUMK->setPlainText(xp::varIsEmptyOrNull(text) ? QString() : text.toString());
    PageControl1->setTabVisible(PageControl1->indexOf(UMKPage), true);
}

void TxpCurriculumPracticeEditForm::SaveUmkDescription()
{
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE umk SET desc_program = %s WHERE umk.id=%d "),
                                       {SqlStringLiteral(edtUMK->toPlainText()), UmkId}));
}
