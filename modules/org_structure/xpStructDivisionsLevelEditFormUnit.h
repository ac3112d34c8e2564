/*
 * Declares the form that edits a level of structural divisions, with three bound text boxes and
 * its own validation and saving.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

class TxpStructDivisionsLevelEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpStructDivisionsLevelEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtShortName = nullptr;
    TcxDBTextEdit *edtCode = nullptr;

    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
