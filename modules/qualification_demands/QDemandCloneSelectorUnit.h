#pragma once

// The dialog of a demand's copy: the number, the military profession and
// the KT project of the copy.

#include "xpFormUnit.h"

class QCheckBox;
class QLineEdit;
class TAdvGlowButton;
class TcxComboBox;

class TQDemandCloneSelector : public TxpForm
{
    Q_OBJECT
public:
    explicit TQDemandCloneSelector(QObject *Owner = nullptr);

    QLineEdit *edtNum = nullptr;
    TcxComboBox *cbMilProf = nullptr;
    TcxComboBox *cbKT = nullptr;
    QCheckBox *cbFull = nullptr;
    TAdvGlowButton *OKBtn = nullptr;
    TAdvGlowButton *CancelBtn = nullptr;

    int StartMpId = 0;
    int StartKtId = 0;

    // Both lists, restricted to the starting profession's standard unless
    // Full, with the starting values selected.
    void FillLists(bool Full);
    void cbFullClick();
    void cbMilProfChange();
    void cbKTChange();

private:
    void buildUi();
    void fillKT(const QString &Where);
    // Selections made while a list is refilled or narrowed do not cascade.
    int m_fillDepth = 0;
    int m_profDepth = 0;
    int m_ktDepth = 0;
};

// True with the chosen values on OK; False with them unchanged on Cancel.
bool SelectCloneTarget(QString &Num, int &MpId, int &KtProjectId);
