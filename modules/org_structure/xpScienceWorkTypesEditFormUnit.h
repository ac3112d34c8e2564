/*
 * Declares the edit form for a kind of science work, with one bound name and a fixed mark set in
 * NewData and SaveData.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

class TxpScienceWorkTypesEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpScienceWorkTypesEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtName = nullptr;

    void NewData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
