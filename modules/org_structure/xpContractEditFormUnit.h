/*
 * Declares the contract form: four editors bound to the row, and overrides for presetting a new
 * row, checking it and saving it.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;
class TcxRxDBDateEdit;

class TxpContractEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpContractEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtNumber = nullptr;
    TcxRxDBDateEdit *edtDate = nullptr;
    TcxDBTextEdit *edtInfocard = nullptr;
    TcxRxDBDateEdit *edtInfocardDate = nullptr;

    void NewData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
