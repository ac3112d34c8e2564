#pragma once

#include "xpEditFormUnit.h"

class TcxDBMemo;
class TPersonnelDBSpinEdit;
class TcxDBTextEdit;

// One entry of the officials' duties: a numbered title with its text;
// registered for duties_officials.
class TxpDutiesOfficialsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDutiesOfficialsEditForm(QObject *Owner = nullptr);
    ~TxpDutiesOfficialsEditForm() override;

    TPersonnelDBSpinEdit *edtOrderNumber = nullptr;
    TcxDBTextEdit *edtTitle = nullptr;
    TcxDBMemo *edtDutyText = nullptr;

    void NewData() override;
    bool ValidateData() override;
    void SaveData() override;
};
