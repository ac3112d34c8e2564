/*
 * Declares the c_edcycle record form; the status combo is its one editor without a row binding, so
 * new, loaded and saved records each need an override.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxComboBox;
class TcxDBCheckBox;
class TcxDBTextEdit;

class TxpEdCycleEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpEdCycleEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtNumber = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtSorting = nullptr;
    TcxDBCheckBox *chkExam = nullptr;
    TcxComboBox *cbStatus = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
