/*
 * Declares the one-field record form for docs_kinds, which overrides only the save step.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

class TxpDocsKindsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDocsKindsEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtName = nullptr;

    void SaveData() override;

private:
    void buildUi();
};
