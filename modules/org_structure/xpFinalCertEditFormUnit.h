/*
 * Declares a record form whose three editor pointers stay null until buildUi, called from the
 * constructor, creates them.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;
class TqdmButtonEdit;

class TxpFinalCertEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpFinalCertEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtIndex = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TqdmButtonEdit *edtCycle = nullptr;

    void LoadData() override;
    void SaveData() override;
    void edtCycleButtonClick();

private:
    void buildUi();
};
