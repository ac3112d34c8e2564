#pragma once

#include "xpFormUnit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Новый пароль": the user's own password (current, new, confirmation), or
// another person's password with his blocked flag, account type and the
// forced change at the next login. Every new password meets the policy.
class TxpChangePasswordForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpChangePasswordForm(qint32 PersonId, QObject *Owner = nullptr);
    ~TxpChangePasswordForm() override;

    QLabel *CurrentLabel = nullptr;
    QLineEdit *CurrentEdit = nullptr;
    QLabel *NewLabel = nullptr;
    QLineEdit *NewEdit = nullptr;
    QToolButton *ShowNewBtn = nullptr;
    QLabel *ConfirmLabel = nullptr;
    QLineEdit *ConfirmEdit = nullptr;
    QToolButton *ShowConfirmBtn = nullptr;
    QCheckBox *cbBlocked = nullptr;
    QLabel *lblAccountType = nullptr;
    QComboBox *cbAccountType = nullptr;
    QCheckBox *cbNeedChange = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr;

    qint32 PersonId() const { return m_personId; }
    bool OwnAccount() const { return m_own; }
    bool Saved() const { return m_saved; }
    // Whether anything differs from the opening state.
    bool Changed() const;
    // The other-account statement for the new password's stored form (empty
    // when none was typed); empty when nothing changed.
    QString OtherAccountSql(const QString &StoredForm) const;

    // Opened by name: the dialog writes through ChangePassword's step itself.
    void WriteOnSave(const QString &Table, const QString &KeyField, const QString &PasswordField, bool Refresh);
    // The writing step after a successful Save; the three fields are cleared.
    void WriteChange(const QString &Table, const QString &KeyField, const QString &PasswordField, bool Refresh);

    void FormShow() override;
    void SaveButtonClick();
    void CancelButtonClick();

protected:
    void done(int r) override;

private:
    void buildUi();
    void refuse(const QString &Text, QLineEdit *Focus);
    bool checkNewPassword();

    qint32 m_personId;
    bool m_own = true;
    bool m_saved = false;
    bool m_asking = false;
    // The other account as shown at opening.
    bool m_blocked = false;
    bool m_needChange = false;
    QString m_accountType;
    bool m_writes = false;
    QString m_table, m_keyField, m_passwordField;
    bool m_refresh = false;
};

// Whether the password meets the policy of the options password_length,
// password_case and password_special; tells the user why not.
bool CheckPasswordPolicy(const QString &Password);

// Whether the person is in a security administrators' role: one of the two
// protected names in any case, or of type "adminb".
bool IsSecurityAdministratorAccount(qint32 Mid);

// The type-5 row of the security log for a new password of the person's
// account, when he is in a security administrators' role and is not the
// current user.
void LogSecurityAdminPasswordChange(qint32 Mid);

// Shows the dialog for the account and writes what was confirmed; true when
// it closed with a successful Save.
bool ChangePassword(qint32 Mid, const QString &Table, const QString &KeyField, const QString &PasswordField, bool Refresh);

// The password change of the person's account in people (refresh on: after
// an own change the current password is the new one).
bool ChangeUserPassword(qint32 Mid, const QString &Login);
