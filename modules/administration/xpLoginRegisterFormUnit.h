#pragma once

#include "xpSecurityJournalForm.h"

// "Журнал входов": the logins of a period per person, without the kiosk's.
class TxpLoginRegisterForm : public TxpSecurityJournalForm
{
    Q_OBJECT
public:
    enum { colLogin, colName, colMac, colGroup, colCount, colLast, colWeb };

    explicit TxpLoginRegisterForm(QObject *Owner = nullptr);

    QLabel *lblRole = nullptr;
    QComboBox *cbRole = nullptr;

    bool LoadData() override;
    void PrintClick() override;

protected:
    void FillFilter() override;

private:
    // The composition filter over the person key column Mid.
    QString compositionFilter(const QString &Mid) const;
    QString periodFilter() const;
};
