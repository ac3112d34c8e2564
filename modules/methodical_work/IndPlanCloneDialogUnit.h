#pragma once

// "Копирование индивидуального плана": the school year and the staff
// position of a plan's copy; a pair that has a plan already is refused.

#include "xpFormUnit.h"

class QLabel;
class QPushButton;
class TcxComboBox;

class TIndPlanCloneDialog : public TxpForm
{
    Q_OBJECT
public:
    explicit TIndPlanCloneDialog(QObject *Owner = nullptr);

    QLabel *lblFIO = nullptr;
    QLabel *Label2 = nullptr;
    TcxComboBox *cbYear = nullptr;
    QLabel *Label3 = nullptr;
    TcxComboBox *cbPosition = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    qint32 PlanID = 0;
    qint32 SchoolYear = 0;
    qint32 StaffPosition = 0;

    // Fills the lists for the plan.
    void Prepare(qint32 Plan);
    void Button1Click();

private:
    void buildUi();
};

// The dialog for the plan; true with the chosen year and staff position
// when the user confirmed a free pair.
bool ShowIndPlanCloneDialog(qint32 Plan, qint32 &SchoolYear, qint32 &StaffPosition);
