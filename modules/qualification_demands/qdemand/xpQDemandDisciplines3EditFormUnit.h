#pragma once

// One row of a demand's discipline requirements (tmp_q_dd3): the entry the
// caller fixed and its volume split into a base and a variative part.

#include "QDemandItemEditForm.h"
#include "xpQDemandDisciplinesEditFormUnit.h"

class QLineEdit;

class TxpQDemandDisciplines3EditForm : public TxpQDemandDisciplinesEditForm
{
    Q_OBJECT
public:
    explicit TxpQDemandDisciplines3EditForm(QObject *Owner = nullptr);

    QLabel *cxLbLabourExp = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edtLabourTotal = nullptr;
    QLineEdit *edtHoursTotal = nullptr;
    QLineEdit *edtLabourBase = nullptr;
    QLineEdit *edtHoursBase = nullptr;
    QLineEdit *edtLabourVar = nullptr;
    QLineEdit *edtHoursVar = nullptr;
    QLabel *lblZETotal = nullptr, *lblZEBase = nullptr, *lblZEVar = nullptr;
    QLabel *lblHrsTotal = nullptr, *lblHrsBase = nullptr, *lblHrsVar = nullptr;
    // Hours in one credit unit.
    int HoursPerUnit = 36;
    // 0 base part, 1 variative part, 2 both.
    int FPart = 0;

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void SaveButtonClick() override;
    void edtLabourBaseEditingDone();
    void edtLabourVarEditingDone();
    void edtHoursBaseEditingDone();
    void edtHoursVarEditingDone();
    bool Valid() const { return FValid.Valid(); }

private:
    void readParams();
    void applyPart();
    void showValues();
    void setValue(const QString &Name, const QVariant &Value);
    QVariant value(const QString &Name) const;
    void labourDone(QLineEdit *Edit, const char *Labour, const char *Hours);
    void hoursDone(QLineEdit *Edit, const char *Hours, const char *Labour);
    bool credits() const;

    TxpQDemandSaveGuard FValid;
};
