#pragma once

#include "xpSignatures.h"

class QCheckBox;
class TcxCustomTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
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
    // The pickers of the block's two buttons; the texts follow.
    void PickPost()
    {
        SelectPost(false);
        UpdateTexts();
    }
    void PickPerson()
    {
        SelectPerson();
        UpdateTexts();
    }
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

// A list of signers, one row of a tree-list grid each: post id, person id,
// post text, name text and read-only flag, in the five columns given.
class TSignTable : public TSignature
{
public:
    using TSignature::TSignature;

    TcxCustomTreeList *Tree = nullptr;
    TcxTreeListColumn *PostIDColumn = nullptr;
    TcxTreeListColumn *FIOIDColumn = nullptr;
    TcxTreeListColumn *PostColumn = nullptr;
    TcxTreeListColumn *FIOColumn = nullptr;
    TcxTreeListColumn *ReadOnlyColumn = nullptr;

    // Appends the stored rows after those in the grid.
    void Load(const QString &Name) override;
    // Rewrites the whole block in grid order.
    void Save(const QString &Name) override;
    virtual void SelectPost(bool ReadOnly);
    virtual void SelectPerson(bool ReadOnly);
    // Fills tmpSignatures from the store (call it after Save).
    virtual void ToTemporaryTable(const QString &Name, TxpMemParamManager &Params);

    void AddRow();
    void ResetRow(TcxTreeListNode *Node);
    void SetRow(TcxTreeListNode *Node, qint32 PostId, qint32 PersonId, const QString &Post, const QString &Fio,
                bool ReadOnly);
    void DeleteFocusedRow();
    void UpdateView();
    // The pickers of the grid's post and name buttons; the grid follows.
    void PickRowPost()
    {
        SelectPost(false);
        UpdateView();
    }
    void PickRowPerson()
    {
        SelectPerson(false);
        UpdateView();
    }
};

// Writes the signer list into the session's table tmpSignatures, made anew
// by the constructor.
class TTemporaryTable
{
public:
    TTemporaryTable();
    void AddSigner(const QString &Post, const QString &Fio, const QString &Role, qint32 PersonId);
};

// The signer pickers (0 when cancelled or read-only) and the texts of ids.
qint32 SelectSignerPerson(bool ReadOnly, qint32 PostId);
qint32 SelectSignerPosition(bool ReadOnly, qint32 PersonId);
QString GetSignerFIO(qint32 PersonId);
QString GetSignerPosition(qint32 PostId);
