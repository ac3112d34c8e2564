#pragma once

#include "xpFormUnit.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TcxRxDateEdit;

// "Журнал входов": the logins of a period per person, without the kiosk's.
class TxpLoginRegisterForm : public TxpForm
{
    Q_OBJECT
public:
    enum { colLogin, colName, colMac, colGroup, colCount, colLast, colWeb };

    explicit TxpLoginRegisterForm(QObject *Owner = nullptr);

    TcxRxDateEdit *edFrom = nullptr;
    TcxRxDateEdit *edTo = nullptr;
    QComboBox *cbComposition = nullptr;
    QLabel *lblGroup = nullptr;
    QComboBox *cbGroup = nullptr;
    QLabel *lblRole = nullptr;
    QComboBox *cbRole = nullptr;
    QPushButton *btnRefresh = nullptr;
    QTreeWidget *Grid = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnClose = nullptr;

    void FormShow() override;
    bool LoadData();
    void CompositionChange();
    void SortBy(int Column);
    void PrintClick();

protected:
    void keyPressEvent(QKeyEvent *E) override;

private:
    // The composition filter over the person key column Mid.
    QString compositionFilter(const QString &Mid) const;
    QString periodFilter() const;
};
