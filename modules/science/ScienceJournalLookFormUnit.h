#pragma once

// The journal of planning, accounting and control of science work: the
// science works approved in a period, filtered by the leading division and
// by the presence of their documents, opened in the research-work record;
// the journal print, the plan-control print and the rules of keeping it.

#include "xpLookFormUnit.h"

class QComboBox;
class TAdvGlowButton;
class TcxDateEdit;
class TqdmButtonEdit;
class TxpMemParamManager;

class TScienceJournalLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TScienceJournalLookForm(QObject *Owner = nullptr);
    ~TScienceJournalLookForm() override;

    // --- components
    TcxDateEdit *fDateFrom = nullptr, *fDateTo = nullptr;
    TqdmButtonEdit *beStruct = nullptr;
    QComboBox *fltTTZ = nullptr, *fltProgram = nullptr, *fltAct = nullptr, *fltAct2 = nullptr, *fltDocs = nullptr;
    TAdvGlowButton *RefreshButton = nullptr, *PrintButton = nullptr, *RuleButton = nullptr, *ControlPrint = nullptr;

    // The chosen division's key (the division edit's tag), 0 for all.
    qint32 DivisionKey = 0;

    void FormCreate() override;
    void SetAccess() override;
    void GetSQL(QString &SQL) override;

    // The keys of the works that pass the filters.
    QString BuildJournalFilterSQL() const;
    // The structural divisions, cathedras and faculties (id, shortname, name, type_name).
    static QString DivisionQuery();

    // --- handlers
    void RefreshButtonClick();
    void PrintButtonClick();
    void ControlPrintClick();
    void RuleButtonClick();
    void beStructPropertiesButtonClick();

private:
    void buildUi();
    QString periodText() const;
    bool datesValid();
    void fillJournalTable(bool Control);
};
