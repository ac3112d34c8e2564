#pragma once

#include "xpFormUnit.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QEventLoop;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QTimer;
class TxpFindIndicatorForm;

namespace xp {
class TShellServices;
struct TFormRequest;
struct TReportRequest;
}

// The client program's main window: who is logged in, the institution, the
// version, the unread counters, the eight large buttons, the tool bar with
// the drop-down menus of every module command and the menu search. Made once
// after a successful login; closing it hides it and ends the run (start-up
// waits for it to be hidden, then frees it). GUI thread.
class TApplicationMainForm : public TxpForm
{
    Q_OBJECT
public:
    // Builds the components and runs FormCreate. Services default to
    // xp::shellServices().
    explicit TApplicationMainForm(QObject *Owner = nullptr, xp::TShellServices *Services = nullptr);
    ~TApplicationMainForm() override;

    // --- components (names as the window's resource gives them)
    QWidget *Panel2 = nullptr;
    QLabel *LogoImage = nullptr;
    QWidget *Panel5 = nullptr;
    QLabel *lblUserName = nullptr;
    QLabel *lbUserName = nullptr;
    QLabel *lbPostNameLabel = nullptr;
    QLineEdit *lbPostName = nullptr;
    QLabel *lbUserpostLabel = nullptr;
    QLineEdit *lbUserpost = nullptr;
    QLabel *lAnnouncementInfo = nullptr;
    QLabel *lblMessagesInfo = nullptr;
    QWidget *Panel6 = nullptr;
    QLabel *Dep_logo = nullptr;
    QLabel *Dep_Label = nullptr;
    QLabel *GOU_Label = nullptr;
    QWidget *Panel3 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolButton *PodrMainButton = nullptr;
    QToolButton *dxBarSubItem2 = nullptr;
    QToolButton *PublishMainButton = nullptr;
    QToolButton *ScienceButton = nullptr;
    QToolButton *ReportButton = nullptr;
    QToolButton *MenuSettingButton = nullptr;
    QToolButton *HelpMenuButton = nullptr;
    QLabel *iFind = nullptr;
    QLineEdit *eFind = nullptr;
    QMenu *pMenu1 = nullptr;
    QMenu *pMenu2 = nullptr;
    QMenu *pMenu3 = nullptr;
    QMenu *pMenu4 = nullptr;
    QMenu *pMenu5 = nullptr;
    QMenu *pMenu6 = nullptr;
    QMenu *pMenu7 = nullptr;
    QPushButton *btnSchedule = nullptr;
    QPushButton *btnJournal = nullptr;
    QPushButton *btnStudents = nullptr;
    QPushButton *btnReports = nullptr;
    QPushButton *btnPersonalSchedule = nullptr;
    QPushButton *btnUMK = nullptr;
    QPushButton *btnPrivateAccount = nullptr;
    QPushButton *btnLibrary = nullptr;
    QLabel *QRImage = nullptr;
    QWidget *ContactPanel = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblversionDate = nullptr;
    QWidget *pnlPrintQR = nullptr;
    QLabel *imgPrintQR = nullptr;
    QTimer *tmrAnnouncement = nullptr;
    QTimer *tmrMessages = nullptr;
    // The hot-key actions in their table order (MenuOne .. actFind).
    QList<QAction *> HotKeysActionList;

    // A menu item (a submenu counts as its item) by component name; nullptr
    // when there is none.
    QAction *MenuItem(const QString &Name) const;
    // Every menu item name in menu order, submenus included.
    QStringList MenuItemNames() const;
    // A menu item's own Enabled. Qt disables a hidden action; the menu rights
    // keep Enabled and Visible apart, so the item's own state is kept beside.
    static bool ItemEnabled(const QAction *Item);
    static void SetItemEnabled(QAction *Item, bool Enabled);
    // The component of that name: a menu item, a large button, a tool button.
    QObject *FindComponent(const QString &Name) const;

    // --- operations
    void ShowUserInfo();
    // Applies the menu rights; Progress advances one step at each of ten points.
    void ApplyMenuAccess(TxpFindIndicatorForm *Progress);
    void UpdateHotKeys();
    bool IsCommandEnabled(const QString &Name) const;
    void ArrangeButtons();
    int CountUnreadAnnouncements();
    int CountUnreadMessages();
    // Hides the announcements link and recounts at once.
    void RecountAnnouncements();
    void BuildMenuIndex();
    void CloseMenuSearch();
    // The open result list of the menu search; nullptr while no search is open.
    QListWidget *SearchList() const { return m_searchList; }
    // Captions of the search index, in index order (empty while closed).
    QStringList SearchIndexCaptions() const;
    bool ControlPlanManager() const { return m_controlPlanManager; }

    void OpenStudents(const QString &Category);
    void OpenStudyGroups(int Level);
    void OpenSubGroups(int Level);
    void OpenScheduler(int Level);
    void OpenEventPlan(int Scope);
    void OpenAnnouncements(bool Unread);
    void OpenJournal();
    // Mode 2 the intermediate, 3 the final attestation.
    void OpenJournalCert(int Mode);
    // Mode 0 the plan of lesson control, 1 the managers' plan.
    void OpenStudyCtrlGraph(int Mode);
    void OpenOptions();

    // Opens a registered module form: Mode 'W' window (waits until it is
    // hidden), 'M' modal, 'N' free-standing, 'S' single instance; the
    // module-missing warning when none is registered.
    void OpenModuleForm(const xp::TFormRequest &Request, QChar Mode, bool CheckConnection, bool Refresh);

    // Runs a report through the module that registered it, else through the
    // shell's services.
    void ShowReport(const xp::TReportRequest &Request);
    // Shows the pages the prints of a batch prepared.
    void PreviewPreparedReport();

    // Runs the command of a menu item, large button or tool button as its
    // click does (the item's handler, guarded like an event).
    void RunCommand(const QString &Name);

    // --- overrides
    void BringOwnersToFront() override;
    void FormCreate() override;
    void FormShow() override;
    void Reconnect() override {}

    // --- handlers
    void FormResize();
    void FormClose();
    void FormDestroy();
    void tmrAnnouncementTimer();
    void tmrMessagesTimer();
    void lAnnouncementInfoClick();
    void mnuMessegesClick();
    void lbUserNameClick();
    void MenuActionExecute(QAction *Action);
    void actFindExecute();
    void eFindChange();
    void eFindEnter();
    void eFindExit();
    // True when the key was eaten.
    bool eFindKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift);
    void eFindMouseUp();
    void MenuBoxEnter();
    void MenuBoxDblClick();
    void Panel3Resize();
    void ToolBar1Resize();
    void ChangeUserClick();
    void ChangePasswordClick();
    void ExitMenuButtonClick();
    void HelpButtonClick();
    void WhatsNewButtonClick();
    void btnPrivateAccountClick();
    void InternetButtonClick();
    void btnLibraryClick();
    void TestButtonClick();
    void imgPrintQRClick();
    void ReportButtonClick();
    void AccessMenuButtonClick();
    void mntCardsClick();
    void mntTeacherLoadClick();
    void DBTablesMenuButtonClick();
    void CompetenceCategoryClick();
    void mntInfoHistoryClick();
    void mntInfoArticleClick();
    // Saves the pictures of the lesson kinds into a folder the user picks;
    // the number of files written.
    int ExportEventToolPictures(QWidget *Owner);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    struct TMenuNode;
    void buildUi();
    void buildMenus();
    void buildHotKeys();
    void bindCommands();
    QMenu *addMenu(QMenu *Parent, const QString &Name, const QString &Caption);
    QAction *addItem(QMenu *Menu, const QString &Name, const QString &Caption, int Tag = 0);
    void fitInstitutionFont();
    void openSearchList();
    void filterSearchList();
    void runSearchHit();
    void closeSearchNow();
    void openInfoRecord(int ClassCode, const QString &Title, QAction *Item);
    void openPortal(const QString &OptionSql, const QString &EmptyWarning);
    // The shared opener of the module commands: mode "W", "M", "N" or "S".
    void openForm(const QString &Name, const QString &Mode, const QVariantMap &Args, bool CheckConnection,
                  bool Refresh);
    void openList(const QString &ItemName);
    void addPictureExport(QWidget *Form);
    bool schedulingEditorOpen() const;

    xp::TShellServices *m_services = nullptr;
    QHash<QString, QAction *> m_items;
    QHash<QString, std::function<void()>> m_commands;
    bool m_controlPlanManager = false;
    // The menu search: captions with their items; nullptr while closed.
    std::unique_ptr<std::vector<std::pair<QString, QPointer<QAction>>>> m_searchIndex;
    std::vector<QPointer<QAction>> m_excluded;
    QListWidget *m_searchList = nullptr;
    bool m_placeholder = true;
    bool m_userInputHandler = false;
    QTimer *m_hotKeysUpdate = nullptr;
};

// The main window of the run; nullptr before it is made and after it is freed.
TApplicationMainForm *ApplicationMainForm();
