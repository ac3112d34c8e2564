#pragma once

#include "xpLookFormUnit.h"

class QLabel;
class QPushButton;
class QWidget;
class TcxRxDateEdit;

// "Нарушения безопасности": the security log of a period, read only.
class TSecurityLogLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TSecurityLogLookForm(QObject *Owner = nullptr);

    QWidget *PeriodPanel = nullptr;
    TcxRxDateEdit *edFrom = nullptr;
    TcxRxDateEdit *edTo = nullptr;
    QPushButton *btnRefresh = nullptr;
    TAdvGlowButton *PrintButton = nullptr;

    // Empty: the period query with its panel; else the list query, the panel hidden.
    void SetSQL(const QString &Text);
    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void PrintButtonClick();

private:
    QString periodCondition() const;
    QString m_fixedSql;
};
