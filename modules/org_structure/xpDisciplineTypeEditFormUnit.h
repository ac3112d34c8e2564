/*
 * Declares the record form for a discipline type, whose two required fields are bound directly to
 * the row.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBMemo;
class TcxDBTextEdit;

class TxpDisciplineTypeEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDisciplineTypeEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtNumber = nullptr;
    TcxDBMemo *edtName = nullptr;

    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
