#pragma once

#include "xpLookFormUnit.h"

class QLabel;
class TcxComboBox;

// The staff positions of one classifier with their holders, vacancies and
// the units that have them; only the additional classifier of double
// positions is edited here.
class TxpPositionsLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpPositionsLookForm(QObject *Owner = nullptr);

    QLabel *lblRazdel = nullptr;
    TcxComboBox *cbRazdel = nullptr;

    // The "razdel" value of the chosen classifier.
    int Razdel() const;
    // The chosen classifier is the one edited here.
    bool EditableRazdel() const;

    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void UpdateButtons() override;
    void cbRazdelPropertiesEditValueChanged();

private:
    void applyRazdelButtons();
    bool m_built = false;
};
