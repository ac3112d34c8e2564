#pragma once

// The lists of the qualification-requirement projects: generation 1 (made
// from a template) with its status filter and print, and generation 2.0.

#include "xpLookFormUnit.h"

class QComboBox;

class TKTLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TKTLookForm(QObject *Owner = nullptr);

    QComboBox *cbStatus = nullptr;
    TAdvGlowButton *NextButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;

    void GetSQL(QString &SQL) override;
    void NextButtonClick();
    void PrintButtonClick();
};

class TKT2LookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TKT2LookForm(QObject *Owner = nullptr);

    void GetSQL(QString &SQL) override;
};
