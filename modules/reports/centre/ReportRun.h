#pragma once
// The run of a built-in report ("Предварительный просмотр"): the common
// frame lives in the centre's form; what differs per report is its
// preparation, found by report number in one table.

#include "BuiltinReports.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>

class TxpLumeraMainForm;
class TxpMemParamManager;

// What a preparation works with during one run.
struct TReportRun
{
    TxpMemParamManager &Variables;
    // Stays empty; passed to the bridge as its text parameters.
    TxpMemParamManager &Parameters;
    // The page's table statement for the report (empty for the reports
    // whose page builds none).
    QString ListStatement;
};

// Fills the report's data on the server and sets its variables. False when
// it refused after showing its own message: the run then shows nothing.
// A failing statement raises out of it.
using TReportPreparation = std::function<bool(TxpLumeraMainForm &Form, TReportRun &Run)>;

// Report number -> its preparation; an empty entry prepares nothing (the
// template reads permanent tables, or the frame prepares the report).
struct TReportPreparations
{
    std::array<TReportPreparation, BuiltinReportCount> ByReport;
    const TReportPreparation *Find(int ReportNo) const
    {
        if (ReportNo < 0 || ReportNo >= BuiltinReportCount || !ByReport[std::size_t(ReportNo)])
            return nullptr;
        return &ByReport[std::size_t(ReportNo)];
    }
};

// The program's table: each report family adds its own entries here.
const TReportPreparations &ReportPreparations();
void AddStaffPreparations(TReportPreparations &Table);
void AddProgressPreparations(TReportPreparations &Table);
void AddSessionPreparations(TReportPreparations &Table);
void AddAttendancePreparations(TReportPreparations &Table);
void AddPersonalFilePreparations(TReportPreparations &Table);
void AddTimetablePreparations(TReportPreparations &Table);
void AddAdmissionPreparations(TReportPreparations &Table);
void AddGraduatePreparations(TReportPreparations &Table);
void AddInstitutionPreparations(TReportPreparations &Table);

// Small helpers the preparations share.
namespace report_prep {
// A page date as a day number; 0 for no date.
double days(const QDate &Date);
// A day number as dd.mm.yyyy.
QString shortDate(double Date);
void exec(const QString &SQL);
} // namespace report_prep

// Shown instead of a report when its page is the frame page but no frame is
// registered for its name.
QString NoReportFrameMessage(const QString &ReportName);
