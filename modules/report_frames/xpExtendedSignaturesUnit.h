#pragma once

#include "xpMainSignaturesUnit.h"

class QCheckBox;
class QLineEdit;

// The chief block of the extended editors.
class TExtendedBoss : public TBoss
{
public:
    using TBoss::TBoss;
    void Load(const QString &Name) override { TBoss::Load(Name); }
};

// An attachment line: a tick and a text, stored as "Check" and "Text".
class TAttachment : public TSignature
{
public:
    using TSignature::TSignature;

    QCheckBox *CheckBox = nullptr;
    QLineEdit *TextEdit = nullptr;

    void Load(const QString &Name) override;
    void Save(const QString &Name) override;
    void ToReport(const QString &Prefix, TxpMemParamManager &Params) override;
};
