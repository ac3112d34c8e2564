#pragma once

#include "TableEvents.h"
#include "xpLookFormUnit.h"

class TAdvGlowButton;
class TcxComboBox;

namespace xp {
class TModuleRegistry;
}

// A test goes with its variants and their questions; its active
// assignments are closed, not deleted, so that whoever lets the learners
// take the test sees it gone.
class TxpTableEvents_diagnostic_tests : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override;
    QString DeleteSQLBefore(int Id) override;
};

// "Диагностические работы": the tests of a school year ("Все": every year)
// with their variant counts.
class TxpDiagnosticTestsLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpDiagnosticTestsLookForm(QObject *Owner = nullptr);

    TcxComboBox *cxSchoolYear = nullptr;
    TAdvGlowButton *NextButton = nullptr;

    void FormCreate() override;
    void GetSQL(QString &SQL) override;
    void cxSchoolYearChange();
    void NextButtonClick();
};

// The list, the record form and the table rule of the diagnostic tests.
void registerDiagnosticTestsForms(xp::TModuleRegistry &Registry);
