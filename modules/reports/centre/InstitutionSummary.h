#pragma once
// The data of the institution summary (how completely the institution keeps
// its data in the system): the statements that fill the temporary tables
// the template prints, in the table form of the report's own frame, the
// report parameters and the QR text of the figures.

#include <QString>
#include <QStringList>

#include <vector>

class TxpLumeraMainForm;
class TxpMemParamManager;
struct TReportRun;

// One indicator of the summary. Code is the code of the same indicator in
// the report frame's table, so both ways of preparing the report store
// their values alike; Sorting its running number among the indicators in
// that table's order.
struct TSummaryIndicator
{
    const char *TextCode;
    int Code;
    int Sorting;
    const char16_t *Name;
    // The report's rows it is computed for: the whole institution, one
    // division, one row per division of the structure.
    bool Institution;
    bool Division;
    bool Structure;
};

// The indicators in the order their statements run.
const std::vector<TSummaryIndicator> &SummaryIndicators();

struct TSummaryInputs
{
    int SchoolYear = 0;
    // 0 for the whole school year.
    int Term = 0;
    // A key of vw_divisions; 0 for the whole institution.
    int Division = 0;
    bool ByStructure = false;
    bool ExcludeForeign = false;
    bool ExcludeDPO = false;
};

// The statements in the order they run; Parameters gives "period" for the
// names of two indicators.
QStringList InstitutionSummaryScript(const TSummaryInputs &Inputs, const TxpMemParamManager &Parameters);

// Runs the script one statement at a time behind the progress window, sets
// "ServerIP", "exeversion", "dbversion", "synchdate" and "qr". Raises on a
// failing statement.
void PrepareInstitutionSummaryReport(const TSummaryInputs &Inputs, TxpMemParamManager &Parameters);

// The report run's preparation: the page's school year and term, the
// frame's division and exclusions, the structure flag of the page.
bool PrepareInstitutionSummary(TxpLumeraMainForm &Form, TReportRun &Run);
