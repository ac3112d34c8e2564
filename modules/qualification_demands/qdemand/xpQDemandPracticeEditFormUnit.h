#pragma once

// One practice of a demand: its kind, discipline, term, duration in weeks
// and days, place and volume (row of tmp_q_pract).

#include "QDemandItemEditForm.h"

class QLineEdit;
class QSpinBox;
class QToolButton;
class TcxComboBox;

class TxpQDemandPracticeEditForm : public TxpQDemandItemEditForm
{
    Q_OBJECT
public:
    explicit TxpQDemandPracticeEditForm(QObject *Owner = nullptr);

    TcxComboBox *cxCBxPracticeType = nullptr;
    TcxComboBox *cxCbxTermsEdYears = nullptr;
    QSpinBox *edtWeeks = nullptr;
    QSpinBox *edtDays = nullptr;
    QLineEdit *cxDBEdtStudyPlace = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLabel *cxLabel1 = nullptr;
    QDoubleSpinBox *edtDuration = nullptr;
    // Weeks + days / 6.
    double FWeeks = 0;

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    void edtWeeksChange();
    void SpeedButton1Click();
    void TableAfterPost();

protected:
    bool ValidateItem() override;
    QString DisciplineFilter() override;

private:
    bool m_loading = true;
    bool m_nullWeeks = false;
    bool m_nullPlace = false;
};
