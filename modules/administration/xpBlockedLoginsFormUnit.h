#pragma once

#include "xpFormUnit.h"

#include <QDate>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TcxRxDateEdit;

// "Журнал заблокированных учётных записей": the accounts blocked in a period,
// with the reason; "Пароль" unblocks or resets an account.
class TxpBlockedLoginsForm : public TxpForm
{
    Q_OBJECT
public:
    enum { colName, colLogin, colUnit, colDate, colReason };

    explicit TxpBlockedLoginsForm(QObject *Owner = nullptr);

    TcxRxDateEdit *edFrom = nullptr;
    TcxRxDateEdit *edTo = nullptr;
    QComboBox *cbComposition = nullptr;
    QLabel *lblGroup = nullptr;
    QComboBox *cbGroup = nullptr;
    QLabel *lblDivision = nullptr;
    QComboBox *cbDivision = nullptr;
    QPushButton *btnRefresh = nullptr;
    QTreeWidget *Grid = nullptr;
    QPushButton *btnPassword = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnClose = nullptr;

    void FormShow() override;
    // False after a refused period.
    bool LoadData();
    void CompositionChange();
    void PasswordClick();
    void PrintClick();
    // Sorts by a column: texts with only a-z folded to upper case, in byte order; dates by value.
    void SortBy(int Column);

protected:
    void keyPressEvent(QKeyEvent *E) override;

private:
    QString periodText() const;
};
