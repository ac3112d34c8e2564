// The preparations of the reports on the results of a school year and on the
// graduates: their distribution by programmes and to the troops, the reviews
// received from the troops and the withdrawal data. Chosen by the school year
// and the programmes ticked on the page.
#include "ReportRun.h"
#include "PreparationPage.h"

#include "DateFormat.h"
#include "Format.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "report_frames/ReportProgrammeStatsUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>

namespace {

using report_prep::exec;

// The page's controls and the values the run reads from them.
struct TGraduatesPage : report_prep::TPreparationPage
{
    using TPreparationPage::TPreparationPage;

    QString yearKey() const { return keyText("edtSchoolYear"); }
    int yearKeyInt() const { return int(key("edtSchoolYear")); }
    QString yearText() const { return text("edtSchoolYear"); }
    // The two sub-selects of the school year's bounds, each followed by ", ".
    QString yearBounds() const
    {
        return QStringLiteral("(SELECT begdate FROM school_year WHERE xp_key = ") + yearKey()
               + QStringLiteral("), (SELECT enddate FROM school_year WHERE xp_key = ") + yearKey()
               + QStringLiteral("), ");
    }
    // The ticked programmes as an integer-array literal; the empty one when
    // none or every one is ticked, which the server reads as every programme,
    // groups without a speciality and programmes added since included.
    QString programmes() const
    {
        if (Form.EveryPreparationAsked())
            return QStringLiteral("'{}'");
        return QStringLiteral("'{") + Form.GetCheckedPreparationKeys(false) + QStringLiteral("}'");
    }
};

// Reports 37 and 104: the review limit, the school year's bounds and the
// programmes; "Period" the report date, which is not the review limit.
TReportPreparation Distribution(const QString &Function, bool PeriodAsShown)
{
    return [Function, PeriodAsShown](TxpLumeraMainForm &Form, TReportRun &Run) {
        const TGraduatesPage page{Form};
        TcxDateEdit *reportDate = page.dateEdit("edtDate");
        Run.Variables.SetParam(QStringLiteral("Period"), PeriodAsShown ? (reportDate ? reportDate->text() : QString())
                                                                       : page.dateShown("edtDate"));
        Run.Variables.SetParam(QStringLiteral("School_year"), page.yearText());
        exec(QStringLiteral("SELECT ") + Function + QStringLiteral("(") + SqlDateLiteral(page.date("edtDateTo"))
             + QStringLiteral(", ") + page.yearBounds() + page.programmes() + QStringLiteral(");"));
        return true;
    };
}

bool PrepareReport24(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TGraduatesPage page{Form};
    Run.Variables.SetParam(QStringLiteral("Period"), page.yearText());
    exec(QStringLiteral("SELECT xp_fill_report_total_avg_v2(") + page.yearKey() + QStringLiteral(", ")
         + page.programmes() + QStringLiteral(");"));
    return true;
}

bool PrepareReport26(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TGraduatesPage page{Form};
    BuildReport26Data(Run.Variables, Form.GetParamManager(), xp::dateToDays(page.date("edtDate")), page.yearKeyInt(),
                      page.yearKey(), report_prep::keyList(Form.GetCheckedPreparationKeys(true)));
    return true;
}

bool PrepareReport38(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TGraduatesPage page{Form};
    Run.Variables.SetParam(QStringLiteral("Period"), page.yearText());
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_38(%0:d, ARRAY[%1:s]::integer[])"),
                    {page.yearKeyInt(), Form.GetCheckedPreparationKeys(false)}));
    return true;
}

bool PrepareReport39(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TGraduatesPage page{Form};
    Run.Variables.SetParam(QStringLiteral("Period"), page.yearText());
    exec(QStringLiteral("SELECT xp_fill_report_39(") + page.yearBounds() + page.programmes() + QStringLiteral(");"));
    return true;
}

bool PrepareReport95(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TGraduatesPage page{Form};
    exec(QStringLiteral("SELECT xp_fill_report_95(") + page.yearKey() + QStringLiteral(", ") + page.programmes()
         + QStringLiteral(");"));
    Run.Variables.SetParam(QStringLiteral("Period"), page.yearText());
    return true;
}

bool PrepareReport98(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TGraduatesPage page{Form};
    const int grouping = int(GetSelectedKey(page.combo("edtGrouping"), 0));
    Run.Variables.SetParam(QStringLiteral("GroupingMode"), grouping);
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_98_2(%0:d, %1:d); "), {page.yearKeyInt(), grouping}));
    return true;
}

bool PrepareReport102(TxpLumeraMainForm &Form, TReportRun &)
{
    const TGraduatesPage page{Form};
    exec(QStringLiteral("SELECT xp_fill_report_102_withdrawal_data(") + page.yearKey() + QStringLiteral(")"));
    return true;
}

// Reports 11 and 103: the page's own table statement.
bool RunListStatement(TReportRun &Run)
{
    if (!Run.ListStatement.isEmpty())
        exec(Run.ListStatement);
    return true;
}

} // namespace

void AddGraduatePreparations(TReportPreparations &Table)
{
    const auto set = [&Table](int Report, TReportPreparation Prepare) {
        Table.ByReport[std::size_t(Report)] = std::move(Prepare);
    };
    set(11, [](TxpLumeraMainForm &, TReportRun &Run) { return RunListStatement(Run); });
    set(24, PrepareReport24);
    set(26, PrepareReport26);
    set(37, Distribution(QStringLiteral("xp_fill_report_37"), false));
    set(38, PrepareReport38);
    set(39, PrepareReport39);
    set(95, PrepareReport95);
    set(98, PrepareReport98);
    set(102, PrepareReport102);
    set(103, [](TxpLumeraMainForm &Form, TReportRun &Run) {
        Run.Variables.SetParam(QStringLiteral("Period"), TGraduatesPage{Form}.dateShown("edtDate"));
        return RunListStatement(Run);
    });
    set(104, Distribution(QStringLiteral("xp_fill_report_104"), true));
}
