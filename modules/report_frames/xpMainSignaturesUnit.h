#pragma once

#include "xpSignatures.h"

class QCheckBox;
class TqdmButtonEdit;

namespace xp {
class DateEdit;
}

// The block of one approving or agreeing chief, shown in four controls of
// the form (not owned): the tags of the two button edits hold the post and
// person ids.
class TBoss : public TSignature
{
public:
    using TSignature::TSignature;

    xp::DateEdit *DateEdit = nullptr;
    TqdmButtonEdit *FIOEdit = nullptr;
    TqdmButtonEdit *PostEdit = nullptr;
    QCheckBox *CheckBox = nullptr;

    void Load(const QString &Name) override;
    void Save(const QString &Name) override;
    virtual void UpdateTexts();
    virtual void SelectPost(bool ReadOnly);
    virtual void SelectPerson();
    void Clear();
};

// The signing date of the document; always ticked.
class TFooter : public TSignature
{
public:
    using TSignature::TSignature;

    xp::DateEdit *DateEdit = nullptr;

    void Load(const QString &Name) override;
    void Save(const QString &Name) override;
};

// The tick that hides who built the report.
class THideSignInf : public TSignature
{
public:
    using TSignature::TSignature;

    QCheckBox *CheckBox = nullptr;

    void Load(const QString &Name) override;
    void Save(const QString &Name) override;
};

// The signer pickers (0 when cancelled or read-only) and the texts of ids.
qint32 SelectSignerPerson(bool ReadOnly, qint32 PostId);
qint32 SelectSignerPosition(bool ReadOnly, qint32 PersonId);
QString GetSignerFIO(qint32 PersonId);
QString GetSignerPosition(qint32 PostId);
