#pragma once

// A proposal of change: its text, its author among the staff of a cathedra
// and its date. The opener stores what the dialog returns.

#include "xpFormUnit.h"

class QLabel;
class TAdvGlowButton;
class TcxComboBox;
namespace xp {
class LimitedMemo;
}
class TcxRxDateEdit;

class TxpRecChangesShowFm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpRecChangesShowFm(QObject *Owner = nullptr);

    qint32 CathedraId = 0;
    qint32 AuthorMid = 0;
    QString CathedraName;
    QString AuthorName;

    QLabel *lbRecChanges = nullptr;
    xp::LimitedMemo *cxRecChangesMemo = nullptr;
    QLabel *lbTeacherFIO = nullptr;
    TcxComboBox *cbTeacherFIO = nullptr;
    QLabel *lbRecDate = nullptr;
    TcxRxDateEdit *edRecDate = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    void FormShow() override;
    void LoadAuthors();
};
