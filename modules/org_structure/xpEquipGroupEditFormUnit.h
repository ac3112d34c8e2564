/*
 * Declares the equip_group record form; FormCreate is overridden as well, because the type combo
 * gets its last item and starting choice there.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxComboBox;
class TcxDBTextEdit;

class TxpEquipGroupEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpEquipGroupEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtNumber = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxComboBox *cbGroupType = nullptr;

    void FormCreate() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
