#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;
class TcxSpinEdit;

// A physical training exercise with its number, unique among the exercises.
class TSportTestEdit : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TSportTestEdit(QObject *Owner = nullptr);

    TcxSpinEdit *edtNum = nullptr;
    TcxDBTextEdit *edtName = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
