/*
 * Record form for a practice or research work; cycle and lesson type have plain controls, which
 * the class itself has to synchronise with the row.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxComboBox;
class TcxDBTextEdit;
class TqdmButtonEdit;

class TxpNIREditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpNIREditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtIndex = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TqdmButtonEdit *edtCycle = nullptr;
    TcxComboBox *cbEventTool = nullptr;

    void FormCreate() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void edtCycleButtonClick();

private:
    void buildUi();
};
