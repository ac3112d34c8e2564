#pragma once

// A TSU discipline of a demand and its volume in hours (row of tmp_q_tsu).

#include "QDemandItemEditForm.h"

class TxpQDemandTSUEditForm : public TxpQDemandItemEditForm
{
    Q_OBJECT
public:
    explicit TxpQDemandTSUEditForm(QObject *Owner = nullptr);

    QDoubleSpinBox *RxDBlaborcontentEdit = nullptr;

    void LoadData() override;
    void SaveData() override;
    void RxDBlaborcontentEditEditingDone();

protected:
    TxpQDemandTSUEditForm(QObject *Owner, const QString &TableName, const QString &KeyField);
    bool ValidateItem() override;
    QString DisciplineFilter() override;
};
