#pragma once

#include "xpEditFormUnit.h"

class QLabel;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TqdmButtonEdit;

// A military speciality tied to an educational standard or programme; the
// standards in force are kept in the connection's tmp_FGOS_VPO while the
// form lives.
class TxpMilitaryProfessionEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpMilitaryProfessionEditForm(QObject *Owner = nullptr);
    ~TxpMilitaryProfessionEditForm() override;

    TcxDBTextEdit *edtShortName = nullptr;
    TcxDBTextEdit *edtCode = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtSpecialization = nullptr;
    TcxDBMemo *edtPurpose = nullptr;
    TqdmButtonEdit *qdmBtFGOS = nullptr;
    QLabel *lblLevel = nullptr;
    QLabel *lblOKSOName = nullptr;
    QLabel *lblOKSOQualification = nullptr;
    QLabel *lblStudyTime = nullptr;
    TcxDBTextEdit *edtEdSpecialization = nullptr;
    TcxDBCheckBox *chkForeign = nullptr;
    TcxComboBox *cbStatus = nullptr;

    // The chosen standard's key, 0 for none.
    qint32 Standard = 0;
    // Whether the speciality is used by approved curricula or plans.
    bool InUse = false;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void qdmBtFGOSButtonClick();
    void qdmBtFGOSChange();
    void TableAfterPost();
    void FormCreate() override;

private:
    void buildUi();
    void showStandard(const QString &SQL);
    bool m_noStandard = false;
};
