#pragma once

// A discipline group with its labour intensity or a range of it in the
// working copy tmp_dd3a.

#include "xpDirectDemandEditFrame.h"

class QLabel;
class TcxDBCheckBox;
class TcxDBTextEdit;
class TqdmButtonEdit;

class TxpDirectDemand3aEditForm : public TxpDirectDemandEditForm
{
    Q_OBJECT
public:
    explicit TxpDirectDemand3aEditForm(QObject *Owner = nullptr);

    TqdmButtonEdit *btDiscipline = nullptr;
    TcxDBTextEdit *FromEdit = nullptr, *TillEdit = nullptr;
    QLabel *lb1 = nullptr, *lb2 = nullptr;
    TcxDBCheckBox *Range = nullptr;
    // Bits 0..23: the block the picker offers (0 any); bits 28..31: the
    // part plus one (0 any).
    qint32 Tag = 0;

    void NewData() override;
    bool ValidateData() override;
    void TableAfterOpen();
    void btDisciplineButtonClick();
    // The groups the picker offers for this row and Tag.
    QString GroupPickerSQL() const;
    void RangeChange();
    // Shows the group as the row's target.
    void ShowGroup(qint32 Group);

protected:
    QString TargetColumn() const override { return QStringLiteral("discipline_group"); }
    qint32 TargetId() const override;
    QWidget *TargetControl() const override;
    void StoreValues() override;
    void AfterPost(qint32 Key) override;
};
