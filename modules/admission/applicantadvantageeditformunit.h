#pragma once

#include "xpEditFormUnit.h"

class TcxCheckBox;
class TcxDBTextEdit;

// One advantage of the institution's own list: its name and whether it is
// still offered.
class TApplicantAdvantageEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TApplicantAdvantageEditForm(QObject *Owner = nullptr);
    ~TApplicantAdvantageEditForm() override;

    TcxDBTextEdit *edtName = nullptr;
    TcxCheckBox *cbActive = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
