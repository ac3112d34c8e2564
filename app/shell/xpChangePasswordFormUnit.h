#pragma once

#include "xpFormUnit.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The user's own password change ("Новый пароль"): the current password,
// the new one and its confirmation, checked against the institution's
// password policy.
class TxpChangePasswordForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpChangePasswordForm(qint32 PersonId, QObject *Owner = nullptr);

    QLabel *CurrentLabel = nullptr;
    QLineEdit *CurrentEdit = nullptr;
    QLabel *NewLabel = nullptr;
    QLineEdit *NewEdit = nullptr;
    QToolButton *ShowNewBtn = nullptr;
    QLabel *ConfirmLabel = nullptr;
    QLineEdit *ConfirmEdit = nullptr;
    QToolButton *ShowConfirmBtn = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr;

    qint32 PersonId() const { return m_personId; }
    bool Saved() const { return m_saved; }

    void SaveButtonClick();
    void CancelButtonClick();

private:
    void buildUi();
    void refuse(const QString &Text, QLineEdit *Focus);

    qint32 m_personId;
    bool m_saved = false;
};

// Whether the password meets the policy of the options password_length,
// password_case and password_special; tells the user why not.
bool CheckPasswordPolicy(const QString &Password);

// The password change of the current user's own account: on Save stores the
// new password's stored form, clears need_change_password and, for a
// security administrator, writes the security-log row of that change. True
// when a new password was stored.
bool ChangeUserPassword(qint32 Mid, const QString &Login);
