#pragma once

#include "xpFormUnit.h"

#include <QString>

#include <functional>

class QFileDialog;
class QLineEdit;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;
class TcxTreeList;
class TcxTreeListColumn;

// The size text of a backup file of that many KiB: "%.1f Гб", "%.1f Мб",
// "%d Кб", empty for 0.
QString BackupSizeText(qint64 KiB);

// "Резервное копирование": the backups of the database kept by the data
// service, started, downloaded and deleted here, and the daily automatic
// backup with the days the archives are kept.
class TxpBackupForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpBackupForm(QObject *Owner = nullptr);

    TcxTreeList *FileList = nullptr;
    TcxTreeListColumn *NameListColumn = nullptr;
    TcxTreeListColumn *SizeColumn = nullptr;
    QWidget *SchedulePanel = nullptr;
    // The time of day "hh:nn"; empty for no schedule.
    QLineEdit *edScheduleTime = nullptr;
    TcxComboBox *edtKeepTime = nullptr;
    TAdvGlowButton *btnScheduleSave = nullptr;
    TAdvGlowButton *btnScheduleRemove = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *btnCreate = nullptr;
    TAdvGlowButton *btnGet = nullptr;
    TAdvGlowButton *btnDelete = nullptr;
    TAdvGlowButton *btnClose = nullptr;

    // Runs the save dialog; returns the chosen file, empty when cancelled.
    std::function<QString(QFileDialog &Dialog)> RunSaveDialog;

    QString GetAccessGroup() const override { return QStringLiteral("Настройка"); }
    QString GetAccessSection() const override { return QStringLiteral("Резервное копирование"); }
    void SetAccess() override;
    void FormShow() override;

    void LoadFileList();
    void LoadSchedule();
    void btnCreateClick();
    void btnGetClick();
    void btnDeleteClick();
    void btnCloseClick();
    void btnScheduleSaveClick();
    void btnScheduleRemoveClick();
    void RefreshButtonClick();

    // The name of the focused row; empty without one.
    QString FocusedFile() const;
};
