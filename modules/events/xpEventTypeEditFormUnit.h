#pragma once

// One row of the dictionary of event types.

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

class TxpEventTypeEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpEventTypeEditForm(QObject *Owner = nullptr);
    ~TxpEventTypeEditForm() override;

    TcxDBTextEdit *edtType = nullptr;

    bool ValidateData() override;
    void SaveData() override;
};
