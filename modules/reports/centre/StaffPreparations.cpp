// The preparations of the reports on the permanent staff: further training
// and retraining, staffing with teachers, the movement of the permanent and
// the variable staff, the lists of positions and the completeness of the
// staff's personal files.
#include "ReportRun.h"
#include "PreparationPage.h"

#include "Clock.h"
#include "DateFormat.h"
#include "Format.h"
#include "ProgramMessages.h"
#include "SqlText.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "report_frames/ReportFullnessUnit.h"
#include "report_frames/ReportProgrammeStatsUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using report_prep::exec;

// The text without any character outside "0".."9".
QString DigitsOnly(const QString &Text)
{
    // Digits of separate numbers run together: "12 / 5" becomes "125". The explicit range also
    // leaves out digits of other scripts, which QChar::isDigit would accept.
    QString digits;
    for (const QChar c : Text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

// The page's controls and the values the run reads from them.
struct TStaffPage : report_prep::TPreparationPage
{
    using TPreparationPage::TPreparationPage;

    // Callers splice the result into their SQL as it stands, without adding quotes.
    QString dateLiteral(const char *Name) const { return SqlDateLiteral(date(Name)); }
    // "с " + from + " по " + to.
    QString period() const
    {
        // This is the form for people to read; the SQL of the same dates goes through dateLiteral.
        return QStringLiteral("с ") + dateShown("edtDateFrom") + QStringLiteral(" по ") + dateShown("edtDateTo");
    }
    int calendarYear() const
    {
        QComboBox *c = combo("cbCalendarYear");
        // The year is the combo's visible text, not its key. Text that is no number gives 0, as
        // does a missing combo, so " 2024 " yields 2024 and an empty text yields 0.
        return c ? c->currentText().trimmed().toInt() : 0;
    }
};

// The staff number of the list kept in the option "statperson": its digits,
// '0' without any.
QString PPSOnList()
{
    QString digits;
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("select value from options where name = 'statperson'"));
    // A missing option row leaves digits empty, just like a value without digits, so both end in
    // "0" and the caller always gets a number as text.
    if (!q->IsEmpty()) {
        q->First();
        digits = DigitsOnly(q->FieldByName(u"value")->AsString());
    }
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

bool PrepareTeacherEdu(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TStaffPage page{Form};
    Run.Variables.SetParam(QStringLiteral("Period"), page.period());
    // The same two date controls feed the header's period and the fill, once as shown text and
    // once as literals; the checkbox becomes an SQL boolean.
    exec(QStringLiteral("SELECT xp_fill_report_teacher_edu(") + page.dateLiteral("edtDateFrom") + QStringLiteral(", ")
         + page.dateLiteral("edtDateTo") + QStringLiteral(", ") + BoolToSqlStr(page.checked("cbCommon_01"))
         + QStringLiteral(");"));
    return true;
}

// Reports 16 and 17: the unit, the term (0 unless chosen) and the dates.
TReportPreparation Monitoring(const QString &Function)
{
    // The returned closure keeps its own copy of the function name. It runs after Monitoring has
    // returned, so a captured reference would point to a string that no longer exists.
    return [Function](TxpLumeraMainForm &Form, TReportRun &) {
        const TStaffPage page{Form};
        // The term combo counts only while rbSemester is checked; otherwise 0 is sent. The two
        // dates are passed in both cases.
        const QString term = page.checked("rbSemester") ? page.keyText("edtSemester") : QStringLiteral("0");
        exec(QStringLiteral("SELECT ") + Function + QStringLiteral("(") + page.keyText("edtFaculty")
             + QStringLiteral(", ") + page.keyText("edtCathedra") + QStringLiteral(", ") + term + QStringLiteral(", ")
             + page.dateLiteral("edtDateFrom") + QStringLiteral(", ") + page.dateLiteral("edtDateTo")
             + QStringLiteral(");"));
        return true;
    };
}

bool PrepareReport30(TxpLumeraMainForm &, TReportRun &Run)
{
    // The number is a header variable only; the fill itself takes no arguments.
    Run.Variables.SetParam(QStringLiteral("PPSOnList"), PPSOnList());
    exec(QStringLiteral("SELECT xp_fill_report_30();"));
    return true;
}

bool PrepareReport34(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TStaffPage page{Form};
    // The data is built by a helper that receives the run's variables and the form's parameter
    // manager. The checked keys, held as one text, are first turned into a list, and the date into
    // a count of days.
    BuildReport34Data(Run.Variables, Form.GetParamManager(), xp::dateToDays(page.date("edtDate")),
                      report_prep::keyList(Form.GetCheckedPreparationKeys(true)));
    return true;
}

bool PrepareReport52(TxpLumeraMainForm &Form, TReportRun &Run)
{
    Run.Variables.SetParam(QStringLiteral("PPSOnList"), PPSOnList());
    // The checked keys become an array literal: 3 and 5 give '{3,5}', and none gives '{}', which
    // PostgreSQL reads as an empty array.
    exec(QStringLiteral("SELECT xp_fill_report_52('{") + Form.GetCheckedPreparationKeys(true) + QStringLiteral("}')"));
    return true;
}

// The holder of the position the option "position" names: one column of
// him, under its caption.
QString MainPositionQuery(const QString &Column, const QString &Caption, int Position)
{
    // The left joins keep the position's row when nobody holds it, and the column is then null.
    // For that the 'Работает' test must stay in the join: in WHERE it would drop the vacant
    // position. Column is an SQL expression and Caption a quoted name, so both must be fixed
    // texts.
    return xp::format(QStringLiteral("SELECT %0:s AS \"%1:s\" FROM positions pos LEFT JOIN xp_Personal_file pf "
                                     "ON pf.\"Position\" = pos.pid AND pf.WorkStatus = 'Работает' LEFT JOIN "
                                     "military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" WHERE pos.pid = %2:d "
                                     "LIMIT 1"),
                      {Column, Caption, Position});
}

bool PrepareReport93(TxpLumeraMainForm &Form, TReportRun &Run)
{
    TxpDataModule &dm = dataModule();
    // A temporary table lives as long as its database session, so a second run in the same session
    // would fail on CREATE without the DROP before it.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_struct; CREATE TEMPORARY TABLE tmp_struct(did integer);"));
    QString inserts;
    // The iterator visits the nodes of the whole tree, nested ones included. A unit is taken only
    // if it is itself checked; a checked parent does not bring in its children here. Units 4 and 9
    // give two INSERT statements in one string.
    for (QTreeWidgetItemIterator it(Form.OrganizationStructureGrid); *it; ++it) {
        const TOrgStructureNodeData *node = Form.OrganizationStructureGridGetNodeDataSize(*it);
        if (node && node->Checked)
            inserts += xp::format(QStringLiteral("INSERT INTO tmp_struct VALUES (%s); "), {node->Id});
    }
    if (inserts.isEmpty()) {
        program_messages::Information(QStringLiteral("Необходимо выбрать хотя бы одно подразделение."));
        // The refusal leaves tmp_struct recreated and empty, so no units of an earlier run remain
        // in it.
        return false;
    }
    // The rows go through the same data module that created the table, because a temporary table
    // is visible only within its own session.
    dm.ExecuteSQL(inserts);
    const TStaffPage page{Form};
    Run.Variables.SetParam(QStringLiteral("YearNow"), page.combo("cbCalendarYear")->currentText());
    const int position = GetOptionInt(QStringLiteral("position"), 0);
    QString fio, rank;
    // Name and rank are fetched by two queries that differ in the selected column and its caption;
    // the position is the same in both.
    dm.GetStringFromSQL(fio,
                        MainPositionQuery(QStringLiteral("xp_f_get_mid_fio(pf.mid,1)"), QStringLiteral("ФИО"), position));
    dm.GetStringFromSQL(rank, MainPositionQuery(QStringLiteral("mr.title"), QStringLiteral("Звание"), position));
    Run.Variables.SetParam(QStringLiteral("FIOMainPosition"), fio);
    Run.Variables.SetParam(QStringLiteral("RankMainPosition"), rank);
    dm.ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_92(%d); "), {page.calendarYear()}));
    return true;
}

// The list of the staff trained in the period: one row per course and unit
// of the person's main posts; the three counts beside it.
bool PrepareReport94(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TStaffPage page{Form};
    QString condition, title;
    // Either branch sets a condition and a matching title. The condition starts with a space
    // because it is appended directly after the word WHERE; the title does so because it can
    // follow the unit's name.
    if (page.checked("rbYear")) {
        const int year = page.calendarYear();
        condition = QStringLiteral(" extract(year from dateedu) = ") + QString::number(year);
        title = QStringLiteral(" за ") + QString::number(year) + QStringLiteral(" год");
    } else {
        // BETWEEN includes both of its bounds.
        condition = QStringLiteral(" dateedu BETWEEN ") + page.dateLiteral("edtDateFrom") + QStringLiteral(" AND ")
                    + page.dateLiteral("edtDateTo");
        title = QStringLiteral(" за период с ") + page.dateShown("edtDateFrom") + QStringLiteral(" по ")
                + page.dateShown("edtDateTo");
    }
    const int division = int(page.key("cbDivision"));
    // The unit filter applies only when a unit with a key other than 0 is chosen and cbCommon_01
    // is unchecked. The title names the unit under the same condition, so it does not announce a
    // filter that is not in force.
    if (division != 0 && !page.checked("cbCommon_01")) {
        // The key must be in the number space of the dep subquery, which sets a different high bit
        // for each kind of unit so that equal ids do not clash: id 5 stays 5 for a faculty, is
        // 268435461 for a division and 536870917 for a cathedra.
        condition += QStringLiteral(" AND dep.depid = ") + QString::number(division);
        Run.Variables.SetParam(QStringLiteral("MainTitle"),
                               QStringLiteral("по подразделению ") + page.combo("cbDivision")->currentText() + title);
    } else {
        Run.Variables.SetParam(QStringLiteral("MainTitle"), title);
    }
    // Posts marked pos_overlay are left out, while a null mark counts as not set. Someone without
    // a remaining post still appears when no unit is filtered, thanks to the left join; a unit
    // filter drops them, their depid being null. Two posts give two rows per course, and the
    // counts in TmpTable94_stat count rows, not people. They test for '-', so that marker must
    // match the one in the CASE expressions.
    exec(
        QStringLiteral(
            "DROP TABLE IF EXISTS TmpTable94;\r\n"
            "CREATE TEMPORARY TABLE TmpTable94 AS\r\n"
            "SELECT te.mid, te.\"Type\", te.program, te.dateedu, te.name,\r\n"
            "       CASE WHEN coalesce(te.ou, 0) <> 0 THEN 'Да' ELSE '-' END AS ou,\r\n"
            "       CASE WHEN coalesce(te.profretraining, 0) <> 0 THEN 'Да' ELSE '-' END AS profretraining,\r\n"
            "       CASE WHEN coalesce(te.inctraining, 0) <> 0 THEN 'Да' ELSE '-' END AS inctraining,\r\n"
            "       xp_f_get_mid_fio(te.mid, 0) AS teacher_name\r\n"
            "  FROM xp_teacher_edu te\r\n"
            "  LEFT JOIN (SELECT fp.facultyid AS depID, fp.mid, fp.positionid, fp.rate FROM faculty_personnel fp\r\n"
            "              WHERE NOT coalesce(fp.pos_overlay, false)\r\n"
            "             UNION ALL\r\n"
            "             SELECT dp.sdid | 268435456, dp.mid, dp.positionid, dp.rate FROM division_personnel dp\r\n"
            "              WHERE NOT coalesce(dp.pos_overlay, false)\r\n"
            "             UNION ALL\r\n"
            "             SELECT cp.cid | 536870912, cp.mid, cp.positionid, cp.rate FROM cathedra_personnel cp\r\n"
            "              WHERE NOT coalesce(cp.pos_overlay, false)) dep ON dep.mid = te.mid\r\n"
            " WHERE")
        + condition
        + QStringLiteral(";\r\n"
                         "DROP TABLE IF EXISTS TmpTable94_stat;\r\n"
                         "CREATE TEMPORARY TABLE TmpTable94_stat AS\r\n"
                         "SELECT (SELECT count(*) FROM TmpTable94 WHERE ou <> '-') AS ou_c,\r\n"
                         "       (SELECT count(*) FROM TmpTable94 WHERE profretraining <> '-') AS profretraining_c,\r\n"
                         "       (SELECT count(*) FROM TmpTable94 WHERE inctraining <> '-') AS inctraining_c;"));
    return true;
}

bool PrepareReport123(TxpLumeraMainForm &Form, TReportRun &)
{
    const TStaffPage page{Form};
    QString script;
    // "Включая нижестоящие" takes in the division's tree, "Исключить л/д со
    // 100% заполнением" leaves out the complete files.
    BuildReport123Data(script, int(page.key("cbDivision")), page.checked("cbCommon_01"), page.checked("cbCommon_02"));
    // The helper above only composes the text of the script; the server sees it here.
    exec(script);
    return true;
}

bool PrepareReport145(TxpLumeraMainForm &Form, TReportRun &)
{
    const TStaffPage page{Form};
    // The unit is sent as its key, 0 included, and the checkbox as an SQL boolean.
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_145(%0:d, %1:s)"),
                    {int(page.key("cbDivision")), BoolToSqlStr(page.checked("cbCommon_01"))}));
    return true;
}

void SetToday(TReportRun &Run)
{
    // The date is the day of the run, formatted like the other dates shown to the reader.
    Run.Variables.SetParam(QStringLiteral("Date"), report_prep::dateShown(xp::today()));
}

} // namespace

void AddStaffPreparations(TReportPreparations &Table)
{
    const auto set = [&Table](int Report, TReportPreparation Prepare) {
        // The preparation is taken by value and moved into its slot, so plain functions, lambdas
        // and the closures made by Monitoring can be registered in the same way.
        Table.ByReport[std::size_t(Report)] = std::move(Prepare);
    };
    set(7, PrepareTeacherEdu);
    set(16, Monitoring(QStringLiteral("xp_fill_report_monitoring_students")));
    set(17, Monitoring(QStringLiteral("xp_fill_report_monitoring_teachers")));
    set(30, PrepareReport30);
    set(34, PrepareReport34);
    set(52, PrepareReport52);
    set(93, PrepareReport93);
    set(94, PrepareReport94);
    set(123, PrepareReport123);
    set(145, PrepareReport145);
    set(146, [](TxpLumeraMainForm &, TReportRun &Run) {
        // This report reads nothing from the page: its fill has no arguments, and the day's date
        // is its one header variable.
        SetToday(Run);
        exec(QStringLiteral("SELECT xp_fill_report_146()"));
        return true;
    });
    set(149, [](TxpLumeraMainForm &, TReportRun &Run) {
        exec(QStringLiteral("SELECT xp_fill_report_149()"));
        SetToday(Run);
        return true;
    });
}
