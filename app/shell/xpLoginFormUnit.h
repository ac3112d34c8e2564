#pragma once

#include "DateUtils.h"
#include "xpFormUnit.h"
#include "xpLoginContext.h"

#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TPECReader;
class TSmoothProgress;
class TUserDialogs;

// The login dialog between start-up and the main window: a typed login and
// password, a personal electronic card on a reader, a 12-digit code typed
// by a keyboard card reader, or a domain login. One sequence (Login) runs
// the connection, workstation, authentication, network, registry, account,
// version, session-limit and right-to-start checks and registers the
// session.
class TxpLoginForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpLoginForm(QObject *Owner = nullptr, xp::TLoginContext Context = {});
    ~TxpLoginForm() override;

    QFrame *Panel1 = nullptr;
    QLabel *LoginLabel = nullptr;
    QLineEdit *LoginEdit = nullptr;
    QLabel *PasswordLabel = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QToolButton *ShowPassBtn = nullptr;
    QLabel *DatabaseLabel = nullptr;
    QComboBox *DatabaseEdit = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QLabel *lLang = nullptr;
    QLabel *VersionLabel = nullptr;
    QLabel *lblSubTitle = nullptr;
    QLabel *Label1 = nullptr;
    QFrame *PanelState = nullptr;
    QLabel *StateText = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QAction *Action1 = nullptr;

    // What start-up handed over.
    xp::TLoginContext Context;
    // 0 password only, 1 card only, 2 password or card.
    int LoginMethod = 0;
    // A card only identifies the user, who then types the password.
    bool CardNeedsPassword = false;
    // Names that belong to the entries of DatabaseEdit (LoginChooseDatabase).
    QStringList DatabaseNames;
    TAccessModes Sections;
    // The keyboard card code: time of its first digit and the digits.
    TDateTime FirstKeyTime = 0;
    QString KeyBuffer;
    // Set by the session-limit check when other sessions of the user were told.
    bool OtherSessionsTold = false;

    // The login sequence; Code is one of the login result codes (0..12).
    // Methods: 0 password, 1 card identifier, 2 personal number and holder
    // from a card, 3 personal number from a keyboard card reader.
    bool Login(int Method, const QString &LoginName, const QString &Secret, const QString &Holder, int &Code);
    // True while a login sequence runs: "Вход", a card and the reader's keys are ignored then.
    bool LoginRunning() const { return m_loginRunning; }
    // Kind 0 green, 1 red, 2 black.
    void ShowState(int Kind, const QString &Text);
    void ShowCredentials(bool Show);
    bool EnsureConnected();
    void LoadLastLogin();
    void SaveLastLogin();
    bool DomainLogin(QString &LoginName);
    void ShowDomainProgress();
    // True while the digits come fast enough after the first one.
    bool CollectCardKey(QChar Key);

    // --- checks of the login sequence
    bool CheckHardwareSecurity();
    bool CheckAntivirus();
    bool CheckIpWhiteList();
    bool CheckRegistryKeys();
    bool CheckRegistryPath(const QString &Path, const QString &Message, const QString &DefaultMessage,
                           const QString &IssueText, const QString &LogMessage);
    // Of the authenticated person (mid), not of the typed login, whose letter
    // case may differ. True when not blocked.
    bool CheckBlocked(qint32 Mid);
    bool CheckVersions(bool &NeedUpdate);
    bool CheckSessionLimits(int &Code, QString &Message);
    bool CheckStartRights(bool Silent, const TAccessModes &Sections, QString &Message);
    void RegisterSession(int Method);

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    void OKButtonClick();
    void CancelButtonClick();
    void ShowPassBtnClick();
    void Action1Execute();
    void CardPresented(TPECReader *Reader);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    // Advances ProgressBar1 by 10 and repaints it.
    void advanceProgress();
    void writeSecurityLog(int IssueType, const QString &IssueText, const QString &LogMessage);
    void setPasswordShown(bool Shown);
    TUserDialogs *dialogs() const;

    std::unique_ptr<TSmoothProgress> m_progress;
    // A login runs its sequence once at a time: its waits process events.
    bool m_loginRunning = false;
    // A login succeeded (its password change may still run): no card nor
    // press logs anyone else in until the form has closed.
    bool m_loggedIn = false;
    // A login begun, succeeded or answered: "Вход", a card and the reader's keys are refused.
    bool loginTaken() const { return m_loginRunning || m_loggedIn || ModalResult() != mrNone; }
    bool m_subscribed = false;
    bool m_passwordShown = false;
};

// The user-interface entry points of the login; see TxpLoginForm.
bool LoginWithDatabase(const xp::TLoginContext &Context, const QString &Subtitle, const TAccessModes &Sections,
                       bool &NeedUpdate);
bool LoginChooseDatabase(const xp::TLoginContext &Context, const QString &SettingsFile, const QString &Subtitle,
                         const TAccessModes &Sections, bool &NeedUpdate);

// The login and full name of a client name "workstation  login  full name":
// the text after the first blank, trimmed; the whole name without a blank.
QString ClientUserKey(const QString &ClientName);

namespace xp {

// Whether Caps Lock is on; tests replace it. nullptr: the keyboard's state
// (false where the platform does not tell).
using CapsLockProbe = std::function<bool()>;
void setCapsLockProbe(CapsLockProbe probe);

} // namespace xp
