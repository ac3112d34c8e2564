#pragma once

#include "xpLookFormUnit.h"

class TcxComboBox;

// The employees' task plans by school year, division and employee.
class TPersonalTaskLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TPersonalTaskLookForm(QObject *Owner = nullptr);
    ~TPersonalTaskLookForm() override;

    TcxComboBox *fltYear = nullptr, *fltDivision = nullptr, *fltStaff = nullptr;

    // The working staff with a main position in the division (0 for all):
    // key and "short name - positions".
    static QString StaffSQL(qint64 Division);
    // The staffed divisions, each under its owner.
    static QString DivisionsSQL();

    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void EditFormCreated(QObject *Sender, TxpForm *Form) override;
    void fltDivisionCloseUp();
    void CloneButtonClick();

    qint64 YearKey() const;
    qint64 DivisionKey() const;
    qint64 StaffKey() const;
};
