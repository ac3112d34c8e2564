/*
 * Lists the backup files kept by the data service and lets the user create, fetch and delete them,
 * and edits the daily schedule with its keep period. Showing the form loads the list and then the
 * schedule, both through the connection of the shared data module. The schedule itself is held by
 * the service, while the keep period is in a small ini file in the backup folder, so saving writes
 * to two places. After a change to the schedule the fields are loaded again and show what is
 * really stored. Buttons run their handlers through Guard.
 */
#include "xpBackupFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateUtils.h"
#include "Format.h"
#include "IniFile.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "Streams.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpTimeText.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Ends with a backslash because file names are appended to it directly.
const QString BackupFolder = QStringLiteral("Backup\\");
const QString BackupIni = QStringLiteral("Backup\\config\\backup.ini");

TAdvGlowButton *backupButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    // With autoDefault off, Qt does not choose the button as a dialog's answer to Enter, so typing
    // in the schedule fields does not press it.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Turns a size in KiB into text, changing the unit only above a limit: 10240 is still shown in Кб
// and 2097152 still in Мб, as 2048 with one decimal. Zero and negative sizes give an empty string.
QString BackupSizeText(qint64 KiB)
{
    // The first division is a whole-number one and drops the part below one MiB: 3145728 KiB
    // become 3072 MiB, and then 3 with one decimal.
    if (KiB > 2097152)
        return xp::format(QStringLiteral("%.1f Гб"), {double(KiB / 1024) / 1024.0});
    if (KiB > 10240)
        return xp::format(QStringLiteral("%.1f Мб"), {double(KiB) / 1024.0});
    if (KiB >= 1)
        return xp::format(QStringLiteral("%d Кб"), {KiB});
    return QString();
}

// Creation is deferred in the base, so the widgets, the save dialog hook and the connections are
// all set up before FinishCreate().
TxpBackupForm::TxpBackupForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpBackupFormUnit"));
    setWindowTitle(QStringLiteral("Резервное копирование"));
    auto *root = new QVBoxLayout(ClientArea());
    FileList = new TcxTreeList(ClientArea());
    FileList->setObjectName(QStringLiteral("FileList"));
    NameListColumn = FileList->CreateColumn();
    NameListColumn->setName(QStringLiteral("NameListColumn"));
    NameListColumn->Caption()->setText(QStringLiteral("Файл"));
    NameListColumn->setWidth(320);
    SizeColumn = FileList->CreateColumn();
    SizeColumn->setName(QStringLiteral("SizeColumn"));
    SizeColumn->Caption()->setText(QStringLiteral("Размер"));
    SizeColumn->setWidth(100);
    FileList->ApplyBands(0);
    root->addWidget(FileList, 1);

    auto *schedule = new QGroupBox(QStringLiteral("Периодическое копирование"), ClientArea());
    schedule->setObjectName(QStringLiteral("SchedulePanel"));
    SchedulePanel = schedule;
    auto *row = new QHBoxLayout(schedule);
    row->addWidget(new QLabel(QStringLiteral("Ежедневно в"), schedule));
    edScheduleTime = new QLineEdit(schedule);
    edScheduleTime->setObjectName(QStringLiteral("edScheduleTime"));
    edScheduleTime->setMaximumWidth(80);
    row->addWidget(edScheduleTime);
    row->addWidget(new QLabel(QStringLiteral("Хранить архивы"), schedule));
    edtKeepTime = new TcxComboBox(schedule);
    edtKeepTime->setObjectName(QStringLiteral("edtKeepTime"));
    // Editable, so periods outside the list can be typed. The "unlimited" entry must stay first:
    // LoadSchedule selects it by index 0, and since it is not a number it is saved as 0.
    edtKeepTime->setEditable(true);
    edtKeepTime->addItems({QStringLiteral("неограниченно"), QStringLiteral("7"), QStringLiteral("14"), QStringLiteral("30"),
                           QStringLiteral("60"), QStringLiteral("90"), QStringLiteral("150"), QStringLiteral("365")});
    row->addWidget(edtKeepTime);
    row->addWidget(new QLabel(QStringLiteral("дней"), schedule));
    btnScheduleSave = backupButton(schedule, "btnScheduleSave", QStringLiteral("Сохранить"));
    btnScheduleRemove = backupButton(schedule, "btnScheduleRemove", QStringLiteral("Очистить"));
    RefreshButton = backupButton(schedule, "RefreshButton", QStringLiteral("Обновить"));
    row->addStretch(1);
    row->addWidget(btnScheduleSave);
    row->addWidget(btnScheduleRemove);
    row->addWidget(RefreshButton);
    root->addWidget(schedule);

    auto *bottom = new QHBoxLayout;
    btnCreate = backupButton(ClientArea(), "btnCreate", QStringLiteral("Создать"));
    btnGet = backupButton(ClientArea(), "btnGet", QStringLiteral("Получить"));
    btnDelete = backupButton(ClientArea(), "btnDelete", QStringLiteral("Удалить"));
    btnClose = backupButton(ClientArea(), "btnClose", QStringLiteral("Закрыть"));
    btnClose->setProperty("cancel", true);
    bottom->addWidget(btnCreate);
    bottom->addWidget(btnGet);
    bottom->addWidget(btnDelete);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    root->addLayout(bottom);

    // Kept as a replaceable function so that the dialog can be answered without a user. An empty
    // result means cancelled, and btnGetClick then downloads nothing.
    RunSaveDialog = [](QFileDialog &Dialog) {
        return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty() ? Dialog.selectedFiles().first()
                                                                                       : QString();
    };
    // Ties a button to a member function run under Guard. The inner lambdas keep Label as a bare
    // pointer, so it has to be a string literal or something else that outlives the form.
    const auto on = [this](TAdvGlowButton *B, const char *Label, void (TxpBackupForm::*Handler)()) {
        connect(B, &QPushButton::clicked, this, [this, Label, Handler] { Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); }); });
    };
    on(btnCreate, "btnCreateClick", &TxpBackupForm::btnCreateClick);
    on(btnGet, "btnGetClick", &TxpBackupForm::btnGetClick);
    on(btnDelete, "btnDeleteClick", &TxpBackupForm::btnDeleteClick);
    on(btnClose, "btnCloseClick", &TxpBackupForm::btnCloseClick);
    on(btnScheduleSave, "btnScheduleSaveClick", &TxpBackupForm::btnScheduleSaveClick);
    on(btnScheduleRemove, "btnScheduleRemoveClick", &TxpBackupForm::btnScheduleRemoveClick);
    on(RefreshButton, "RefreshButtonClick", &TxpBackupForm::RefreshButtonClick);
    resize(720, 480);
    // SetAccess uses the buttons and fields without null checks, so they must exist before the
    // base completes the creation.
    FinishCreate();
}

// Read-only rights block whatever changes the backups or the schedule. Fetching and refreshing
// only read, so they are enabled again after the base has applied its own rules.
void TxpBackupForm::SetAccess()
{
    TxpForm::SetAccess();
    for (QWidget *w : std::initializer_list<QWidget *>{btnCreate, btnDelete, edScheduleTime, edtKeepTime, btnScheduleSave,
                                                        btnScheduleRemove})
        w->setEnabled(!ReadOnly);
    btnGet->setEnabled(true);
    RefreshButton->setEnabled(true);
}

void TxpBackupForm::FormShow()
{
    TxpForm::FormShow();
    LoadFileList();
    LoadSchedule();
}

// Fills the list from the service's backup folder, sorted by name.
void TxpBackupForm::LoadFileList()
{
    FileList->BeginUpdate();
    FileList->Clear();
    FileList->EndUpdate();
    // Lets the emptied list be painted before the call to the service, so old rows are not left on
    // screen while it runs.
    QApplication::processEvents();
    TStringList files;
    dataModule().qdmConnection()->GetDirectoryListing(BackupFolder, files);
    QList<QPair<QString, qint64>> rows;
    // Each listed name carries its size in KiB as the attached object.
    for (int i = 0; i < files.Count(); ++i)
        rows.append({files.Strings(i), files.Objects(i).toLongLong()});
    // The comparison is case-sensitive by character code. Names from btnCreateClick hold year,
    // month, day and time in that order, so they come out oldest first, and names beginning with a
    // lower-case "autobackup_" follow those with "Backup_".
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    TcxTreeListColumn *name = FileList->ColumnByName(QStringLiteral("NameListColumn"));
    TcxTreeListColumn *size = FileList->ColumnByName(QStringLiteral("SizeColumn"));
    // Values are set by column position, which is asked from the column itself; 0 and 1, the order
    // of creation, serve if the name is not found.
    const int nameIndex = name ? name->ItemIndex() : 0;
    const int sizeIndex = size ? size->ItemIndex() : 1;
    FileList->BeginUpdate();
    for (const auto &r : rows) {
        TcxTreeListNode *node = FileList->Add();
        node->setValue(nameIndex, r.first);
        node->setValue(sizeIndex, BackupSizeText(r.second));
    }
    FileList->EndUpdate();
    // Focusing the first row gives the fetch and delete buttons a file to work on. In an empty
    // folder nothing is focused and both do nothing.
    if (TcxTreeListNode *first = FileList->GetFirstNode())
        FileList->SetFocusedNode(first);
    FileList->ApplyBestFit();
}

// Shows the stored schedule and keep period. Also called after saving and clearing, so input that
// was not accepted is replaced by what is stored.
void TxpBackupForm::LoadSchedule()
{
    TqdmConnection &c = *dataModule().qdmConnection();
    TDateTime at = 0;
    QString text;
    // The time is the fraction of a day: 0.25 is shown as 06:00. No schedule leaves the field
    // empty.
    if (c.GetBackupSchedule(at, text))
        edScheduleTime->setText(xp::daysToDateTime(at).time().toString(QStringLiteral("HH:mm")));
    else
        edScheduleTime->clear();
    // Set before the download because the return on a missing file leaves the field as it is here.
    edtKeepTime->setCurrentIndex(0);
    // Read at once rather than after a look at its folder: the store is
    // shared, the file may go in between, and a missing file only means no
    // keep period (not a "file not found" warning).
    TMemoryStream stream;
    try {
        c.DownloadFileDB(BackupIni, stream);
    } catch (const QdmDbClientFileNotFoundException &) {
        return;
    }
    // The ini is read from a file of our own.
    QTemporaryDir dir;
    // The temporary folder has a unique name and is removed with dir when the function ends, so
    // two running programs do not share the file.
    const QString file = dir.filePath(QStringLiteral("backup.ini"));
    stream.SaveToFile(file);
    // A missing key reads as "0", the same as a stored zero, and both mean unlimited. Other values
    // go in as text, so 45 is shown although the list does not offer it.
    const QString keep = TIniFile(file).ReadString(QStringLiteral("PARAMS"), QStringLiteral("keeptimedays"), QStringLiteral("0"));
    if (keep == QLatin1String("0"))
        edtKeepTime->setCurrentIndex(0);
    else
        edtKeepTime->setEditText(keep);
}

// Name in the focused row, or an empty string when no row has the focus; callers take empty as
// nothing to do.
QString TxpBackupForm::FocusedFile() const
{
    TcxTreeListNode *node = FileList->GetFocusedNode();
    TcxTreeListColumn *name = FileList->ColumnByName(QStringLiteral("NameListColumn"));
    return node ? node->getValue(name ? name->ItemIndex() : 0).toString() : QString();
}

void TxpBackupForm::btnCreateClick()
{
    if (!ConfirmYesNo(QStringLiteral("Создать резервную копию базы данных?")))
        return;
    // The name holds the time to the second, for example Backup\Backup_2026-02-05_143000, which
    // keeps copies made at different moments apart.
    dataModule().qdmConnection()->CreateBackup(
        BackupFolder + QStringLiteral("Backup_") + xp::now().toString(QStringLiteral("yyyy-MM-dd_HHmmss")), false);
    // The message reports a start and not a finished file, so the list is not reloaded here; the
    // refresh button does that.
    ShowInformation(QStringLiteral("Процесс создания резервной копии базы данных запущен."));
}

void TxpBackupForm::btnGetClick()
{
    const QString name = FocusedFile();
    if (name.isEmpty())
        return;
    QFileDialog dialog(this, QStringLiteral("Получить файл"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Все файлы (*.*)"));
    // Offers the stored name as the local one; the user may change it, and only the target path is
    // affected.
    dialog.selectFile(name);
    const QString target = RunSaveDialog(dialog);
    if (target.isEmpty())
        return;
    dataModule().DownloadFile(BackupFolder + name, target, &TxpFindIndicatorForm::IndicatorProgress);
}

void TxpBackupForm::btnDeleteClick()
{
    TcxTreeListNode *node = FileList->GetFocusedNode();
    const QString name = FocusedFile();
    // The question comes last in the condition, so it is asked only when there is a file to
    // delete.
    if (!node || name.isEmpty() || !ConfirmYesNo(QStringLiteral("Вы уверены, что хотите удалить файл?")))
        return;
    // The file goes first and its row second: if the removal throws, the row stays and the list
    // still matches the folder.
    dataModule().qdmConnection()->RemoveFile(BackupFolder + name);
    node->Delete();
}

void TxpBackupForm::btnCloseClick()
{
    close();
}

// Stores the schedule and the keep period as two separate steps, schedule first. If the upload
// fails, the schedule has already been changed and the closing message is not shown.
void TxpBackupForm::btnScheduleSaveClick()
{
    if (!ConfirmYesNo(QStringLiteral("Сохранить настройки резервного копирования?")))
        return;
    TqdmConnection &c = *dataModule().qdmConnection();
    const QTime at = xp::admin::timeFromText(edScheduleTime->text());
    // A blank time, or one that timeFromText cannot read, takes the branch that clears the
    // schedule. A valid one is passed as a fraction of the day: 06:00 is 21600000 ms, and divided
    // by 86400000 that is 0.25.
    if (!edScheduleTime->text().trimmed().isEmpty() && at.isValid())
        c.SetBackupSchedule(QStringLiteral("Backup\\autobackup_{date}_{time}"), at.msecsSinceStartOfDay() / 86400000.0);
    else
        c.ClearBackupSchedule();
    bool number = false;
    // Text that is not a whole number, including the "unlimited" entry, leaves number false and is
    // written as 0.
    const int days = edtKeepTime->currentText().trimmed().toInt(&number);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("backup.ini"));
    {
        // The inner block ends the life of ini before LoadFromFile reads the file it wrote. The
        // file starts empty, so the upload carries just this one key.
        TIniFile ini(file);
        ini.WriteInteger(QStringLiteral("PARAMS"), QStringLiteral("keeptimedays"), number ? days : 0);
    }
    TMemoryStream stream;
    stream.LoadFromFile(file);
    c.UploadStream(stream, BackupIni, false);
    edScheduleTime->clearFocus();
    LoadSchedule();
    ShowInformation(QStringLiteral("Настройки резервного копирования сохранены."));
}

// Clears only the schedule. The ini file is not touched, so LoadSchedule empties the time but
// brings the stored keep period back.
void TxpBackupForm::btnScheduleRemoveClick()
{
    if (!ConfirmYesNo(QStringLiteral("Очистить настройки резервного копирования?")))
        return;
    dataModule().qdmConnection()->ClearBackupSchedule();
    edScheduleTime->clearFocus();
    LoadSchedule();
    ShowInformation(QStringLiteral("Настройки резервного копирования сохранены."));
}

// Reloads the files alone, so a time or keep period being typed is not overwritten.
void TxpBackupForm::RefreshButtonClick()
{
    LoadFileList();
}
