#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class TcxCheckBox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxTextEdit;
class TcxTimeEdit;

namespace xp {
class TRefBookLookup;
}

// One lesson period of a school year's daily routine: its times of day
// (kept as minutes) and whether lessons are held in it.
class TxpPeriodEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpPeriodEditForm(QObject *Owner = nullptr);
    ~TxpPeriodEditForm() override;

    TcxTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtShortName = nullptr;
    TcxTimeEdit *edtStart = nullptr;
    TcxTimeEdit *edtStop = nullptr;
    TcxCheckBox *chkStatus = nullptr;
    TcxDBLookupComboBox *lcbSchoolYear = nullptr;

    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void TableAfterOpen();

private:
    void buildUi();

    std::unique_ptr<xp::TRefBookLookup> m_years;
};
