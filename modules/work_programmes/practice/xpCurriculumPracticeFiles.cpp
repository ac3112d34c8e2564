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

// Connects the practice form with what is stored outside its own record: it builds the file and
// description pages, points the file frame at folders named by the key, and reads and writes the
// umk description. buildFilePages has to run first, since the other methods use the widgets it
// creates. Deleting a file is checked against the attestation questions and tasks before the
// frame's own delete runs. The filter below is a list of caption and mask pairs split by bars.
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

    // These dialogs belong to the form; the file frame has an OpenDialog of its own, which gets
    // its filters in SetupScanAndFiles.
    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    ConnectScanButtons();
}

void TxpCurriculumPracticeEditForm::SetupScanAndFiles()
{
    LoadScan(xp::format(QStringLiteral("curriculum-practice\\%d\\scan\\"), {key()}));
    CourseFiles->SetOptions(6);
    CourseFiles->SetConnection(dataModule().qdmConnection());
    CourseFiles->AddFolder(xp::format(QStringLiteral("curriculum-course\\%d\\files\\"), {key()}), false, TColor(0x80000005), 7);
    CourseFiles->AddFolder(xp::format(QStringLiteral("curriculum-practice\\%d\\files\\"), {key()}), true, TColor(0x80000005), 7);
    // Loading comes after the options, the connection and the folders have been given to the
    // frame.
    CourseFiles->LoadData();
    CourseFiles->OpenDialog->setNameFilters(xp::filterToNameFilters(QString::fromUtf8(PracticeFilesFilter)));
    CourseFiles->SetEditable(true);
}

// The whole delete stops at the first file still in use: with two files selected and one of them
// named by a question, neither goes.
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
    // A missing or null description shows as an empty text.
    edtUMK->setPlainText(xp::varIsEmptyOrNull(text) ? QString() : text.toString());
    PageControl1->setTabVisible(PageControl1->indexOf(UMKPage), true);
}

void TxpCurriculumPracticeEditForm::SaveUmkDescription()
{
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE umk SET desc_program = %s WHERE umk.id=%d "),
                                       {SqlStringLiteral(edtUMK->toPlainText()), UmkId}));
}

// The parameter hides the form's ReadOnly field here, so the caller's value decides.
void TxpCurriculumPracticeEditForm::SetUmkDescriptionReadOnly(bool ReadOnly)
{
    edtUMK->setReadOnly(ReadOnly);
}

// The description is stored in umk and not in the practice's record, so the modified flag of its
// own document counts as well.
bool TxpCurriculumPracticeEditForm::UmkCardModified() const
{
    return Modified || edtUMK->document()->isModified();
}
