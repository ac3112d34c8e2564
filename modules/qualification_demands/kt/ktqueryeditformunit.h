#pragma once

// The record form of a data-source query of the KT templates (xp_kt_query):
// its name, argument names and SQL text.

#include "xpEditFormUnit.h"

class TcxDBMemo;
class TcxDBTextEdit;

class TKTQueryEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TKTQueryEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtName = nullptr;
    TcxDBTextEdit *cxDBTextEdit2 = nullptr;
    TcxDBMemo *edtQuery = nullptr;

    bool ValidateData() override;

private:
    void buildUi();
};
