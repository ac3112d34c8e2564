/*
 * Declares the record form for an education profile, with two bound fields that must both be
 * filled in.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

class TxpEducationProfileEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpEducationProfileEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtNumber = nullptr;
    TcxDBTextEdit *edtName = nullptr;

    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
