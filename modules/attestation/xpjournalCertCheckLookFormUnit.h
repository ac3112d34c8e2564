#pragma once

// The sheets a term's curricula call for and miss, and the main sheets made
// without a control of theirs, for a school year and a term (or all).

#include "xpLookFormUnit.h"

class QPushButton;
class TcxComboBox;

class TJournalCertCheckLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TJournalCertCheckLookForm(QObject *Owner = nullptr);
    ~TJournalCertCheckLookForm() override;

    // Set by the opener after creating the form: the year and term to
    // preselect (0 for none).
    qint32 SchoolYearKey = 0;
    qint32 TermKey = 0;

    TcxComboBox *cxSchoolYears = nullptr;
    TcxComboBox *cxTerm = nullptr;
    QPushButton *NextButton = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void cxSchoolYearsChange();
    void NextButtonClick();

private:
    void buildUi();
};
