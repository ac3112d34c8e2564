#pragma once

#include "xpFormUnit.h"

class QLabel;
class QPushButton;
class TcxSpinEdit;

// The hours of one year of an additional-education programme.
class TxpQualifDemandTimeDPOEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpQualifDemandTimeDPOEditForm(QObject *Owner = nullptr);
    ~TxpQualifDemandTimeDPOEditForm() override;

    double FWeeks = 0;
    int FHours = 0;
    int FAuditoryHours = 0;
    int FIndependentHours = 0;
    int FPracticeHours = 0;
    int FFinalAttestationHours = 0;
    bool FConfirmed = false;

    TcxSpinEdit *cxWeeks = nullptr;
    TcxSpinEdit *cxDays = nullptr;
    QLabel *lblWeeksAndDays = nullptr;
    TcxSpinEdit *cxHours = nullptr;
    QLabel *lblHours = nullptr;
    TcxSpinEdit *cxAuditory = nullptr;
    TcxSpinEdit *cxIndepend = nullptr;
    TcxSpinEdit *cxPractic = nullptr;
    TcxSpinEdit *cxGIA = nullptr;
    QPushButton *btnSaveTimeSummary = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void btnSaveTimeSummaryClick();
    void btnCancelClick();
    void WeeksChange();
    void HoursChange();
    void PartChange();

private:
    void buildUi();
    bool m_attached = false;
};
