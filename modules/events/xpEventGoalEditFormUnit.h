#pragma once

// The goals of one month of the events plan: one event_goal row per year
// and month, its goals and a further description.

#include "xpEditFormUnit.h"

class TcxDBMemo;

class TxpEventGoalEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpEventGoalEditForm(QObject *Owner = nullptr);
    ~TxpEventGoalEditForm() override;

    TcxDBMemo *edtGoals = nullptr;
    TcxDBMemo *edtDescription = nullptr;

    void FormShow() override;
    bool ValidateData() override;
    void SaveData() override;
};
