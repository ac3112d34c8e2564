/*
 * Record form for a news level, whose name must be filled in and unique.
 */
#pragma once

#include "xpEditFormUnit.h"

class TcxDBTextEdit;

class TxpNewsLevelEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpNewsLevelEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtLevel = nullptr;

    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
