#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

class TActTypeEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TActTypeEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtName = nullptr;

    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
