#pragma once

// The disciplines of the work programmes under five filters; the marked
// ones go to the archive or back in one step.

#include "xpLookFormUnit.h"

class QCheckBox;
class TcxComboBox;

class TDisciplinesLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TDisciplinesLookForm(QObject *Owner = nullptr);

    TcxComboBox *lbGroup = nullptr;
    TcxComboBox *lbPredmet = nullptr;
    TcxComboBox *cbCycle = nullptr;
    TcxComboBox *cbStatus = nullptr;
    QCheckBox *cbModule = nullptr;
    TAdvGlowButton *NextButton = nullptr;
    TAdvGlowButton *btnCloseCourses = nullptr;

    void FormCreate() override;
    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void NextButtonClick();
    void btnCloseCoursesClick();
    void lbGroupPropertiesChange() {}

private:
    void applyCloseButton();
};

TDisciplinesLookForm *CreateDisciplinesLookForm(const QString &TableName, const QString &KeyField, QObject *Owner);
