/*
 * Declares an edit form with one database-bound text field and its own ValidateData override.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

// A form of attestation.
class TAttestationFormEdit : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TAttestationFormEdit(QObject *Owner = nullptr);

    TcxDBTextEdit *edtName = nullptr;

    bool ValidateData() override;
};
