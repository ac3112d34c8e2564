#pragma once

#include "xpSecurityJournalForm.h"

// "Журнал заблокированных учётных записей": the accounts blocked in a period,
// with the reason; "Пароль" unblocks or resets an account.
class TxpBlockedLoginsForm : public TxpSecurityJournalForm
{
    Q_OBJECT
public:
    enum { colName, colLogin, colUnit, colDate, colReason };

    explicit TxpBlockedLoginsForm(QObject *Owner = nullptr);

    QLabel *lblDivision = nullptr;
    QComboBox *cbDivision = nullptr;
    using TxpSecurityJournalForm::btnPassword;

    bool LoadData() override;
    void PasswordClick();
    void PrintClick() override;

protected:
    void FillFilter() override;
};
