/*
 * Declares the edit form for a level, whose type combo is unbound and therefore moved by hand in
 * NewData, LoadData and SaveData.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxComboBox;
class TcxDBTextEdit;

class TxpScienceAssocLevelEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpScienceAssocLevelEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtName = nullptr;
    TcxComboBox *cbType = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
