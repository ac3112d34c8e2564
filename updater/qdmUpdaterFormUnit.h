#pragma once

#include "genmessagesunit.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class TUpdaterData;

namespace updater {
class TEnvironment;
}

// The updater's message boxes: information, warning and the yes/no question;
// every other dialog of the interface keeps the base's abstract error.
class TGUIDialogs : public TUserDialogs
{
public:
    TGUIDialogs() = default;
    void ShowInformation(const QString &text) override;
    void ShowWarning(const QString &text) override;
    bool ConfirmYesNo(const QString &text) override;
};

// The updater's only window: the four steps (server, database, package
// folder, run), the runs (update, structure, version check, history) and
// their coloured log. It owns the data module.
class TqdmUpdaterForm : public QWidget
{
    Q_OBJECT
public:
    // Arguments: the program's command line ("--admin" first for the
    // publishing mode). Environment: the workstation (the process's own when
    // null); it also names the working folder.
    explicit TqdmUpdaterForm(const QStringList &Arguments, const updater::TEnvironment *Environment = nullptr,
                             QWidget *Owner = nullptr);
    ~TqdmUpdaterForm() override;

    TUpdaterData *DataModule() const { return m_dm; }
    bool Admin() const;
    bool RunActive() const { return m_running; }

    // The settings file (beside the program by default).
    QString SettingsFileName;
    // The dialogs of the window and of its runs (TGUIDialogs by default).
    TUserDialogs *Dialogs = nullptr;
    // The reference-file dialog of the structure run; empty when cancelled.
    std::function<QString()> EtalonDialog;
    // The folder dialog of the folder field; empty when cancelled.
    std::function<QString(const QString &Current)> BrowseFolder;

    QStringList DatabaseNames;
    QString LogFile;
    int Phase = 0;

    // The text colour of a log line of that level (a selected line is black).
    static QColor LogLineColour(int Level);

    // The picture on btnNext: 0 next, 1 start, 2 stop.
    int NextPicture() const { return m_nextPicture; }

    // --- handlers
    void FormShow();
    void edtHostChange();
    void EnterPhase();
    void TabSheet4Show();
    void TabSheet4Exit();
    void loadbasesClick();
    void btnNextClick();
    void btnPrevClick();
    void btnUpdateClick();
    void btnStructureClick();
    void btnCheckVersionClick();
    void btnHisoryClick();
    // The data module's log sink.
    bool LogSink(const QString &Text, int Level);

    // --- controls
    QWidget *Panel1 = nullptr;
    QLabel *lbPhase = nullptr;
    QToolButton *btnPrev = nullptr;
    QToolButton *btnNext = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *TabSheet4 = nullptr;
    QLineEdit *edtHost = nullptr;
    QComboBox *edtPort = nullptr;
    QComboBox *edtBase = nullptr;
    QListWidget *cbBase = nullptr;
    QToolButton *loadbases = nullptr;
    QLineEdit *updateLocation = nullptr;
    QToolButton *updateLocationBrowse = nullptr;
    QWidget *Panel2 = nullptr;
    QLabel *lbServer = nullptr;
    QLabel *lbBase = nullptr;
    QLabel *lbFolder = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QListView *LogView = nullptr;
    QStandardItemModel *LogLines = nullptr;
    QProgressBar *OpProgress = nullptr;
    QWidget *AdminPanel = nullptr;
    QCheckBox *cbStructure = nullptr;
    QCheckBox *cbTables = nullptr;
    QCheckBox *cbClient = nullptr;
    QCheckBox *cbVersion = nullptr;
    QCheckBox *cbServer = nullptr;
    QCheckBox *cbRestoreData = nullptr;
    QCheckBox *cbRestoreFiles = nullptr;
    QPushButton *btnStructure = nullptr;
    QPushButton *btnCheckVersion = nullptr;
    QPushButton *btnUpdate = nullptr;
    QPushButton *btnHisory = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void setNextPicture(int Picture);
    void showPage(int Page);
    void showSummary();
    void updateAdminPanelVisibility();
    bool hostStepComplete() const;
    bool databaseStepComplete() const;
    bool applyConnection();
    int portNumber() const;
    QStringList checkedNames(QStringList *Titles) const;
    // One database's step of a run over the checked ones: done, failed, or
    // refused at the login (failed, the progress not moved, no stop asked).
    enum class TDatabaseStep { Done, Failed, Refused };
    // Step for every checked database, each with a fresh session log and the
    // progress bar; a stop ends the run, else AllDone or SomeFailed with the
    // titles that failed and the log file.
    void runOnCheckedDatabases(const std::function<TDatabaseStep(const QString &Name, const QString &Title)> &Step,
                               const QString &AllDone, const QString &SomeFailed);
    QString selectedTitle() const;
    // Runs a handler inside the one event guard.
    void guarded(const QString &Name, const std::function<void()> &Handler);
    // Marks a run as active for its whole scope (the controls that start
    // another run are disabled, a close waits for the end).
    void beginRun();
    void endRun();
    void appendLogFile(const QString &Line) const;

    TUpdaterData *m_dm = nullptr;
    TGUIDialogs m_guiDialogs;
    int m_nextPicture = 0;
    bool m_shown = false;
    bool m_running = false;
    bool m_closeWhenDone = false;
};
