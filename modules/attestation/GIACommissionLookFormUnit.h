#pragma once

// The state attestation commissions of a school year (or of every year,
// newest first); a new one is made for the chosen year.

#include "xpLookFormUnit.h"

class TcxComboBox;

class TGIACommissionLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TGIACommissionLookForm(QObject *Owner = nullptr);
    ~TGIACommissionLookForm() override;

    TcxComboBox *cbYear = nullptr;
    // Set once the list is shown: changing the year reloads only then.
    bool ListReady = false;

    void FormCreate() override;
    void OnDoShow() override;
    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void cbYearPropertiesEditValueChanged();
    void AddButtonClick();

private:
    void buildUi();
};
