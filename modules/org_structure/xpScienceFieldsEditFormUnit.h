/*
 * Declares a form with one bound memo and its own check before saving.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBMemo;

class TxpScienceFieldsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpScienceFieldsEditForm(QObject *Owner = nullptr);

    TcxDBMemo *edtName = nullptr;

    bool ValidateData() override;

private:
    void buildUi();
};
