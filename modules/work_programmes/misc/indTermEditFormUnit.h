#pragma once

// A term-limit variant: an individual date range of a term, with the
// timetable weeks that fall into it.

#include "xpEditFormUnit.h"

#include <memory>

class TDataSource;
class TcxDBLookupComboBox;
class TcxRxDBDateEdit;
class TqdmQuery;

class TIndTermEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TIndTermEditForm(QObject *Owner = nullptr);
    ~TIndTermEditForm() override;

    std::unique_ptr<TqdmQuery> qryTerms;
    TcxDBLookupComboBox *cbTerm = nullptr;
    TcxRxDBDateEdit *DateFrom = nullptr;
    TcxRxDBDateEdit *DateTo = nullptr;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SaveButtonClick() override;
    // The term was changed: a new variant takes the term's dates.
    void cbTermChangeData();

private:
    void FillPeriodFromTerm();
    void RebuildWeeks(qint32 Key);
    qint32 termKey() const;

    TDataSource *m_terms = nullptr;
};

namespace xp {
class TModuleRegistry;
}
void registerIndTermForms(xp::TModuleRegistry &Registry);
