#pragma once

// A discipline block with its total, base-part and variable-part labour
// intensity (each a value or a range) and its competence codes in the
// working copy tmp_dd3b.

#include "xpDirectDemandEditFrame.h"

class QCheckBox;
class QLabel;
class QListWidget;
class TAdvGlowButton;
class TcxDBCheckBox;
class TcxDBTextEdit;
class TqdmButtonEdit;

class TxpDirectDemand3bEditForm : public TxpDirectDemandEditForm
{
    Q_OBJECT
public:
    explicit TxpDirectDemand3bEditForm(QObject *Owner = nullptr);

    TqdmButtonEdit *qdmBtBlock = nullptr;
    TcxDBTextEdit *edtTotalFrom = nullptr, *edtTotalTo = nullptr, *edtBaseFrom = nullptr, *edtBaseTo = nullptr,
                  *edtVarFrom = nullptr, *edtVarTo = nullptr;
    QLabel *lblFromTotal = nullptr, *lblFromBase = nullptr, *lblFromVar = nullptr, *lblToTotal = nullptr,
           *lblToBase = nullptr, *lblToVar = nullptr;
    TcxDBCheckBox *Range = nullptr;
    QCheckBox *cbFGOSStandard = nullptr;
    QLabel *lblCodes = nullptr;
    QListWidget *CompetenceCodes = nullptr;
    TAdvGlowButton *AddCode = nullptr, *RemoveCode = nullptr;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void RangeChange();
    void AddCodeClick();
    void RemoveCodeClick();
    void TextEditEditingDone(TcxDBTextEdit *Sender);
    // Appends the codes of the comma-separated ids, by code.
    void AppendCodes(const QString &Ids);

protected:
    QString TargetColumn() const override { return QStringLiteral("discipline_block"); }
    qint32 TargetId() const override;
    QWidget *TargetControl() const override;
    void StoreValues() override;
    void AfterPost(qint32 Key) override;
};
