#pragma once

#include "xpFormUnit.h"

#include <QString>

class TAdvGlowButton;
class TcxComboBox;
class TcxSpinEdit;
class TcxTextEdit;

// One post of a staff list: its codes, number, note, required rank and VUS.
// The caller hands the values over, shows the dialog and reads them back
// when Confirmed.
class TxpStaffPositionEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpStaffPositionEditForm(QObject *Owner = nullptr);
    ~TxpStaffPositionEditForm() override;

    TcxTextEdit *edtcode3 = nullptr, *edtcode3_1 = nullptr, *edtcode2 = nullptr, *edtcode = nullptr;
    TcxSpinEdit *edtQuantity = nullptr;
    TcxTextEdit *edtComment = nullptr, *edtComment_code = nullptr;
    TcxComboBox *edtMilRank = nullptr;
    TcxTextEdit *edtVUS = nullptr;
    TAdvGlowButton *btnSaveStaffPos = nullptr, *btnCancel = nullptr;

    // The values handed over and, after a confirmation, taken back.
    qint32 PosId = 0;
    qint32 Quantity = 1;
    QString Code3, Code3_1, Code2, Code, Comment, CommentCode, Vus, RankName;
    qint32 RankId = 0;
    bool Confirmed = false;

    void FormShow() override;
    // The trimmed text stays only when it reads as a whole number other than 0.
    static void codestaffEditingDone(TcxTextEdit *Edit);
    void btnSaveStaffPosClick();
    void btnCancelClick();
};
