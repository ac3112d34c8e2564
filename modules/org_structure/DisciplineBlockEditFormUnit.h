#pragma once

#include "xpEditFormUnit.h"

class TcxComboBox;
class TcxDBCheckBox;
class TcxDBTextEdit;

// A block of a curriculum's disciplines: disciplines, practices or the state
// final attestation.
class TDisciplineBlockEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TDisciplineBlockEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtIndex = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxComboBox *cbBlockType = nullptr;
    TcxDBTextEdit *cxDBTextEdit1 = nullptr;
    TcxDBCheckBox *chkHide = nullptr;
    TcxComboBox *cbStatus = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
