#pragma once

#include "xpEditFormUnit.h"

class TcxComboBox;
class TcxDBCombobox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;

// A holiday with the working day it is moved to and the country it holds
// for; its date must not meet grades already given on that day.
class TxpHolidayEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpHolidayEditForm(QObject *Owner = nullptr);

    TcxDBCombobox *cbName = nullptr;
    TcxRxDBDateEdit *edtDate = nullptr;
    TcxRxDBDateEdit *edtFromDate = nullptr;
    TcxDBTextEdit *edtText = nullptr;
    TcxComboBox *cbCountry = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
    void FillNameSuggestions();
    // The dates are entered only for a new holiday.
    void enableDates(bool Enabled);
    bool m_fromDateEmpty = false;
};
