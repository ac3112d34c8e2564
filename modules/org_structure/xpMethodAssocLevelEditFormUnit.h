/*
 * Record form for a method_assoc_levels row; the name editor is bound to the LevelName field.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

class TxpMethodAssocLevelEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpMethodAssocLevelEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtName = nullptr;

    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
