#pragma once

#include "xpLookFormUnit.h"

class QLabel;
class TcxComboBox;

// The admission plans with their state-exam minimums by admission year; it
// only opens the pass grades of a plan.
class TEGEPassGradeLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TEGEPassGradeLookForm(QObject *Owner = nullptr);

    QLabel *lblYear = nullptr;
    TcxComboBox *cbYear = nullptr;
    QLabel *lblOPOP = nullptr;
    TcxComboBox *cbOPOP = nullptr;

    void FormCreate() override;
    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void cbYearPropertiesEditValueChanged();

private:
    void buildUi();
    bool m_filling = false;
};
