#pragma once

// "Годовой бюджет служебного (рабочего) времени": the cathedras' budgets of
// working time, opened by the main window with its list query, and their
// consolidated print.

#include "xpLookFormUnit.h"

class TAdvGlowButton;

class TxpTeacherBudgetLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpTeacherBudgetLookForm(QObject *Owner = nullptr);

    TAdvGlowButton *btnPrint = nullptr;

    void FormShow() override;
    void btnPrintClick();
};
