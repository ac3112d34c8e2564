/*
 * Declares the editor of a record with one name field, checked in ValidateData.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

// A form of current control.
class TControlFormEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TControlFormEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtName = nullptr;

    bool ValidateData() override;
};
