#pragma once

#include "xpEditFormUnit.h"

class TcxCheckBox;
class TcxDBTextEdit;
class TcxTextEdit;

// A course year (first course, second course ...): its number is unique,
// and it goes into the archive only when no current group or approved
// curriculum still needs it.
class TxpEducationYearsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpEducationYearsEditForm(QObject *Owner = nullptr);

    TcxDBTextEdit *edtEducationYearsNumber = nullptr;
    TcxTextEdit *edtName = nullptr;
    TcxCheckBox *chkArchive = nullptr;

    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
};
