#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

// One military registration specialty: its code (digits and points, at
// most 7 characters, unique) and its name.
class TxpVUSEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpVUSEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtVusCode = nullptr;
    TcxDBTextEdit *edtName = nullptr;

    bool ValidateData() override;
    void SaveData() override;
};
