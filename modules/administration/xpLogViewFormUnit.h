#pragma once

#include "xpLookFormUnit.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QTimeEdit;
class TcxRxDateEdit;

// "Журнал изменения данных": the logged changes of the tables by period,
// table, field, action and user, with the changed fields' old and new
// values; at most a year at a time.
class TxpLogViewForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpLogViewForm(QObject *Owner = nullptr);

    TcxRxDateEdit *cxDateEditFrom = nullptr;
    QTimeEdit *cxTimeEditFrom = nullptr;
    TcxRxDateEdit *cxDateEditTo = nullptr;
    QTimeEdit *cxTimeEditTo = nullptr;
    // Items carry the table name.
    QComboBox *cxcbxTableList = nullptr;
    // Items carry the field name.
    QComboBox *cxcbxFieldList = nullptr;
    // Items carry the operation as stored.
    QListWidget *ChckLBxOperations = nullptr;
    // Items carry the person key.
    QComboBox *cxcbxUserList = nullptr;
    QPushButton *RefreshButton = nullptr;
    TAdvGlowButton *AdvGlowButton1 = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void Refresh() override;
    void RefreshButtonClick();
    void DateChange();
    void AdvGlowButton1Click();
    void TableListChange();

    // The period condition of the list and of the user filter.
    QString PeriodCondition() const;
    // The new- and old-value expressions: the linked rows' descriptions for
    // the table chosen by its translation, else the stored values.
    void LinkedValueExpressions(QString &NewValue, QString &OldValue) const;

private:
    bool m_tableFilterAttached = false;
};
