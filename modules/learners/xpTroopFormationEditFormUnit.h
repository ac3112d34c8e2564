#pragma once

// A troop formation that reviews from the troops name.

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

class TxpTroopFormationEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpTroopFormationEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *NameEdit = nullptr;

    void SaveData() override;

private:
    void buildUi();
};
