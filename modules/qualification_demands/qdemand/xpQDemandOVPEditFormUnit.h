#pragma once

// An OVP discipline of a demand with its volume in credits and hours (row
// of tmp_q_ovp).

#include "QDemandItemEditForm.h"

class QCheckBox;
class QSpinBox;

class TxpQDemandOVPEditForm : public TxpQDemandItemEditForm
{
    Q_OBJECT
public:
    explicit TxpQDemandOVPEditForm(QObject *Owner = nullptr);

    QCheckBox *cxOnlyPlan = nullptr;
    QLabel *cxLabel1 = nullptr;
    QDoubleSpinBox *RxDBlaborcontentEdit = nullptr;
    QLabel *cxLabel3 = nullptr;
    QSpinBox *edtHours = nullptr;
    // Hours in one credit unit.
    int HoursPerUnit = 36;

    void FormShow() override;
    void LoadData() override;
    void SaveData() override;
    void cxOnlyPlanChange();
    void RxDBlaborcontentEditChange();
    void RxDBlaborcontentEditEditingDone();

protected:
    bool ValidateItem() override;
    QString DisciplineFilter() override;

private:
    bool m_loading = false;
};
