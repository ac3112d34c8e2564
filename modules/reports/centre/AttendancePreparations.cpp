// The preparations of the reports on attendance of lessons and on how staff
// and learners use the system: logins, grades and tasks given by teachers,
// disciplines without grades or electronic materials, examination sheets.
#include "ReportRun.h"
#include "PreparationPage.h"

#include "DateFormat.h"
#include "DateUtils.h"
#include "cxCheckComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"
#include "Format.h"
#include "report_frames/ReportAttendanceBuilders.h"
#include "report_frames/ReportPeriodUnit.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

using report_prep::days;
using report_prep::exec;
using report_prep::shortDate;

// The page's controls as a preparation reads them, with the period of the
// page's year, term and month.
class TPage : public report_prep::TPreparationPage
{
public:
    using TPreparationPage::TPreparationPage;
    // The period of the kind (0 school year, 1 term, 2 month) of the page's
    // year, term and month.
    void period(int Kind, TDateTime &Begin, TDateTime &End, QString &Title) const
    {
        // Year and term go in as keys but the month as the combo's index, so the order of the
        // items in edtMonth is part of the contract.
        GetReportPeriod(Begin, End, Title, int(key("edtSchoolYear")), int(key("edtSemester")), index("edtMonth"), Kind,
                        QStringLiteral(" "));
    }
};

// The variables of reports 120 and 128 carry this digit, those of 132 the words of trueFalse. A
// report that tests the text of a variable needs the form it was written for, so the two are not
// interchangeable.
QChar flag(bool On)
{
    return On ? u'1' : u'0';
}

QString trueFalse(bool On)
{
    return On ? QStringLiteral("True") : QStringLiteral("False");
}

// 134 and 152: the whole year (also a term radio with no term), a term, or
// the two dates; the title of the dates comes from the report.
void yearTermOrDates(const TPage &P, TReportRun &Run, TDateTime &Begin, TDateTime &End, const QString &DatesPrefix)
{
    QString title;
    // The term radio with key 0 names no term whose dates could be looked up, so it is handled as
    // the whole year and has to be caught before the plain term branch.
    if (P.checked("rbSchoolYear") || (P.checked("rbSemester") && P.key("edtSemester") == 0)) {
        P.period(0, Begin, End, title);
        // The title that period supplied is replaced, here and in the term branch; from that call
        // just the two dates are kept.
        title = QStringLiteral("за ") + P.text("edtSchoolYear") + QStringLiteral(" учебный год");
    } else if (P.checked("rbSemester")) {
        P.period(1, Begin, End, title);
        title = QStringLiteral("за ") + P.text("edtSemester");
    } else {
        Begin = days(P.date("edtDateFrom"));
        End = days(P.date("edtDateTo"));
        title = DatesPrefix + shortDate(Begin) + QStringLiteral(" по ") + shortDate(End);
    }
    // The variable is set for all three choices, while the dates go back through Begin and End for
    // the caller's SQL.
    Run.Variables.SetParam(QStringLiteral("Period"), title);
}

bool prepare35(TxpLumeraMainForm &F, TReportRun &Run)
{
    const TPage P(F);
    // The builder shows its own box on a failure; then nothing is printed.
    return BuildReport35Data(Run.Variables, F.GetParamManager(), days(P.date("edtDateFrom")), days(P.date("edtDateTo")),
                             int(P.key("edtFaculty")), int(P.key("edtCathedra")), int(P.key("edtGroup")),
                             int(P.key("edtStudent")), int(P.key("edtGradeValues")));
}

bool prepare40(TxpLumeraMainForm &F, TReportRun &Run)
{
    const TPage P(F);
    // The builder does the work, and the true that follows lets the report go on; 35 and 42
    // instead hand on their builder's answer.
    BuildReport40Data(Run.Variables, F.GetParamManager(), P.text("edtGroup"), int(P.key("edtGroup")),
                      days(P.date("edtDate")));
    return true;
}

bool prepare42(TxpLumeraMainForm &F, TReportRun &Run)
{
    const TPage P(F);
    // The numbers are the kinds that period takes, and -1 means that no radio is on. In that case
    // the preparation stops before it has set anything, and shows no message of its own.
    int kind = -1;
    if (P.checked("rbSchoolYear"))
        kind = 0;
    else if (P.checked("rbSemester"))
        kind = 1;
    else if (P.checked("rbMonth"))
        kind = 2;
    if (kind < 0)
        return false;
    TDateTime begin = 0, end = 0;
    QString title;
    P.period(kind, begin, end, title);
    // A false from the builder is passed on and stops the report. The title from period goes
    // along, as this report does not word its own.
    return BuildReport42Data(Run.Variables, F.GetParamManager(), int(P.key("edtFaculty")), int(P.key("edtCathedra")),
                             P.checked("cbCommon_01"), begin, end, title);
}

bool prepare55(TxpLumeraMainForm &F, TReportRun &Run)
{
    const TPage P(F);
    // The same two dates are used in two forms: shortDate for the text the report prints,
    // SqlDateLiteral for the arguments of the server function.
    const TDateTime from = days(P.date("edtDateFrom")), to = days(P.date("edtDateTo"));
    Run.Variables.SetParam(QStringLiteral("DateFrom"), shortDate(from));
    Run.Variables.SetParam(QStringLiteral("DateTo"), shortDate(to));
    exec(QStringLiteral("SELECT xp_fill_report_55(") + SqlDateLiteral(from) + QStringLiteral(", ") + SqlDateLiteral(to)
         + QStringLiteral(")"));
    return true;
}

bool prepare120(TxpLumeraMainForm &F, TReportRun &Run)
{
    const TPage P(F);
    TDateTime begin = 0, end = 0;
    // A choice other than the term is read as two dates. The title is needed for the call and then
    // dropped, since no period variable is set here.
    if (P.checked("rbSemester")) {
        QString title;
        P.period(1, begin, end, title);
    } else {
        begin = days(P.date("edtDateFrom"));
        end = days(P.date("edtDateTo"));
    }
    Run.Variables.SetParam(QStringLiteral("ByDivision"), flag(P.checked("cbCommon_01")));
    Run.Variables.SetParam(QStringLiteral("ShowFIO"), flag(P.checked("cbCommon_02")));
    exec(QStringLiteral("SELECT xp_fill_report_120_3(") + P.keyText("cbDivision") + QStringLiteral(", ")
         + SqlDateLiteral(begin) + QStringLiteral(", ") + SqlDateLiteral(end) + QStringLiteral(");"));
    return true;
}

bool prepare125(TxpLumeraMainForm &F, TReportRun &Run)
{
    const TPage P(F);
    // Report 125 runs the function numbered 123. Its first four arguments are year, term and two
    // dates, and the unused ones are filled with 0 or NULL: year 7 gives "7, 0, NULL, NULL", term
    // 3 gives "0, 3, NULL, NULL".
    QString sql = QStringLiteral("SELECT xp_fill_report_123(");
    if (P.checked("rbSchoolYear")) {
        sql += P.keyText("edtSchoolYear") + QStringLiteral(", 0, NULL, NULL");
        Run.Variables.SetParam(QStringLiteral("Period"), P.text("edtSchoolYear"));
    } else if (P.checked("rbSemester")) {
        sql += QStringLiteral("0, ") + P.keyText("edtSemester") + QStringLiteral(", NULL, NULL");
        Run.Variables.SetParam(QStringLiteral("Period"), P.text("edtSemester"));
    } else {
        const QDate from = P.date("edtDateFrom"), to = P.date("edtDateTo");
        sql += QStringLiteral("0, 0, ") + SqlDateLiteral(from) + QStringLiteral(", ") + SqlDateLiteral(to);
        const QString toText = shortDate(days(to));
        // When both dates are the same day the title names it once; otherwise it reads from the
        // first to the second.
        Run.Variables.SetParam(QStringLiteral("Period"),
                               from == to ? QStringLiteral("период ") + toText
                                          : QStringLiteral("период с ") + shortDate(days(from))
                                                + QStringLiteral(" по ") + toText);
    }
    // No tick means the whole institution: the flag True goes with an empty array. With ticks on 4
    // and 9 it becomes "False, array[4,9]::int[]". The variable Podr has to tell the same story as
    // the flag, so both are set in one branch.
    const QString divisions = P.checkedKeys("ccbDivisions");
    if (divisions.isEmpty()) {
        Run.Variables.SetParam(QStringLiteral("Podr"), QStringLiteral("вуза"));
        sql += QStringLiteral(", True, array[]::int[],");
    } else {
        Run.Variables.SetParam(QStringLiteral("Podr"), QStringLiteral("подразделений"));
        sql += QStringLiteral(", False, array[") + divisions + QStringLiteral("]::int[],");
    }
    sql += QStringLiteral("array[") + P.checkedKeys("ccbLectors") + QStringLiteral("]::int[],");
    sql += QStringLiteral("array[") + P.checkedKeys("edtMultiEducationLevel") + QStringLiteral("]::int[],");
    sql += P.checked("cbCommon_01") ? QStringLiteral("True);") : QStringLiteral("False);");
    exec(sql);
    return true;
}

// The keys of every item of a keyed combo, its "all" item's 0 included.
QString comboKeys(const QComboBox *Combo)
{
    QStringList keys;
    // A missing combo ends the loop at once and gives an empty string, which prepare128 replaces
    // with "0".
    for (int i = 0; Combo && i < Combo->count(); ++i)
        keys << QString::number(ItemKey(Combo, i));
    return keys.join(u',');
}

bool prepare128(TxpLumeraMainForm &F, TReportRun &Run)
{
    const TPage P(F);
    QString terms;
    // Key 0 stands for the whole year and is spread into the keys of all items in edtSemester, so
    // the combo has to hold the terms of the year shown. Items with keys 0, 3 and 4 give "0,3,4".
    if (P.key("edtSemester") == 0) {
        Run.Variables.SetParam(QStringLiteral("YearSemester"), P.text("edtSchoolYear") + QStringLiteral(" учебный год "));
        terms = comboKeys(P.combo("edtSemester"));
    } else {
        Run.Variables.SetParam(QStringLiteral("YearSemester"), P.text("edtSemester"));
        terms = P.keyText("edtSemester");
    }
    // A year without terms: "ARRAY[]" has no type and fails, 0 matches none.
    if (terms.isEmpty())
        terms = QStringLiteral("0");
    QString cathedras = P.key("edtCathedra") == 0 ? comboKeys(P.combo("edtCathedra")) : P.keyText("edtCathedra");
    if (cathedras.isEmpty())
        cathedras = QStringLiteral("0");
    // The second array has a fixed 0 in front, so 0 is included even when one cathedra is chosen:
    // key 5 gives ARRAY[0,5].
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_128(ARRAY[%s], ARRAY[0,%s]); "), {terms, cathedras}));
    Run.Variables.SetParam(QStringLiteral("Extended_view"), flag(P.checked("cbCommon_01")));
    return true;
}

bool prepare132(TxpLumeraMainForm &F, TReportRun &Run)
{
    const TPage P(F);
    TDateTime begin = 0, end = 0;
    QString title;
    // The period is wanted for its dates alone; the report prints those and not the title.
    if (P.checked("rbSchoolYear")) {
        P.period(0, begin, end, title);
    } else if (P.checked("rbSemester")) {
        P.period(1, begin, end, title);
    } else {
        begin = days(P.date("edtDateFrom"));
        end = days(P.date("edtDateTo"));
    }
    // An index of 0 means no filter. The group outranks the faculty, so one of the three flags
    // below is True at a time: with both chosen, ByGroup is True and ByFaculty False, though the
    // faculty's text is still filled in.
    const int faculty = P.index("edtFaculty"), group = P.index("edtGroup"), military = P.index("MilProf_cxComboBox");
    TxpMemParamManager &v = Run.Variables;
    v.SetParam(QStringLiteral("ByGroup"), trueFalse(group != 0));
    v.SetParam(QStringLiteral("ByFaculty"), trueFalse(faculty != 0 && group == 0));
    v.SetParam(QStringLiteral("NoGroupFacultyFilter"), trueFalse(faculty == 0 && group == 0));
    v.SetParam(QStringLiteral("faculty"),
               faculty != 0 ? xp::format(QStringLiteral("факультета \"%s\""), {P.text("edtFaculty")}) : QString());
    v.SetParam(QStringLiteral("military"),
               military != 0 ? xp::format(QStringLiteral("военной специальности \"%s\""), {P.text("MilProf_cxComboBox")})
                             : QString());
    v.SetParam(QStringLiteral("groupname"),
               group != 0 ? xp::format(QStringLiteral("группы \"%s\""), {P.text("edtGroup")}) : QString());
    v.SetParam(QStringLiteral("datefrom"), shortDate(begin));
    v.SetParam(QStringLiteral("dateto"), shortDate(end));
    QStringList keys;
    // The order of the names is the order of the server function's arguments after the two dates,
    // so it must not be rearranged.
    for (const char *name : {"edtFaculty", "MilProf_cxComboBox", "edtGroup", "edtSchoolYear", "edtEducationYear"})
        keys << P.keyText(name);
    exec(QStringLiteral("SELECT xp_fill_report_132(") + SqlDateLiteral(begin) + QStringLiteral(", ")
         + SqlDateLiteral(end) + QStringLiteral(", ") + keys.join(QStringLiteral(", ")) + QStringLiteral("); "));
    return true;
}

bool prepare134(TxpLumeraMainForm &F, TReportRun &Run)
{
    const TPage P(F);
    TDateTime begin = 0, end = 0;
    // The Latin c of the dates' title is the one the report has always shown.
    yearTermOrDates(P, Run, begin, end, QStringLiteral("c "));
    const QString flagText = P.checked("cbCommon_01") ? QStringLiteral("1") : QStringLiteral("0");
    // No tick is turned into the keys of all divisions, so this function gets a written-out list
    // where 125 sends an empty array with a flag.
    QString divisions = P.checkedKeys("ccbDivisions", QStringLiteral(", "));
    if (divisions.isEmpty())
        divisions = P.allKeys("ccbDivisions", QStringLiteral(", "));
    exec(QStringLiteral("SELECT xp_fill_report_134(") + SqlDateLiteral(begin) + QStringLiteral(", ")
         + SqlDateLiteral(end) + QStringLiteral(", ") + QStringLiteral("array[") + divisions
         + QStringLiteral("]::int[], ") + flagText + QStringLiteral("); "));
    return true;
}

// 137 to 140: one shape, the server function differs.
TReportPreparation scheduledWithout(const char *Function)
{
    // The start of the call is built once, at registration, and the lambda keeps its own copy, so
    // it does not depend on the pointer later.
    const QString head = QStringLiteral("SELECT %1(").arg(QLatin1String(Function));
    return [head](TxpLumeraMainForm &F, TReportRun &Run) {
        const TPage P(F);
        Run.Variables.SetParam(QStringLiteral("period"), P.key("edtSemester") > 0
                                                             ? P.text("edtSemester")
                                                             : P.text("edtSchoolYear") + QStringLiteral(" учебный год"));
        // The combo's own text for a full choice is replaced by the institution's short name. The
        // comparison is with the shown word, so a change of that word in the combo has to be made
        // here too. Without the combo the variable is empty.
        const TcxCheckComboBox *divisions = P.checkCombo("ccbDivisions");
        const QString shown = divisions ? divisions->DisplayText() : QString();
        Run.Variables.SetParam(QStringLiteral("Division"),
                               shown == QStringLiteral("Все") ? xpApp().GOUShort : shown);
        // Year and term are both sent, the term as 0 when the whole year is meant.
        exec(head + P.keyText("edtSchoolYear") + QStringLiteral(", ") + P.keyText("edtSemester") + QStringLiteral(", ")
             + QStringLiteral("array[") + P.checkedKeys("ccbDivisions") + QStringLiteral("]::int[])"));
        return true;
    };
}

bool prepare152(TxpLumeraMainForm &F, TReportRun &Run)
{
    const TPage P(F);
    TDateTime begin = 0, end = 0;
    yearTermOrDates(P, Run, begin, end, QStringLiteral("за период с "));
    // This value stays when the combo is missing or has no items, so the function still gets a
    // list with one key in it.
    QString teachers = QStringLiteral("0");
    // The first item stands for all: when it is ticked the keys of all items are taken, whatever
    // the other ticks say.
    if (const TcxCheckComboBox *lectors = P.checkCombo("ccbLectors"); lectors && lectors->Count() > 0)
        teachers = lectors->Checked(0) ? CheckComboAllKeys(lectors, QStringLiteral(","))
                                       : CheckComboCheckedKeysText(lectors);
    // The key of that first item is cut off the list: "0,5,9" becomes "5,9". A lone "0" has no
    // comma after it and is kept, so the text does not become empty.
    if (teachers.startsWith(QStringLiteral("0,")))
        teachers.remove(0, 2);
    // The teachers go in as one quoted string, not as an array like the divisions of 134, so the
    // list needs no cast.
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_152(%0:s, %1:s, %2:d, %3:s)"),
                    {SqlDateLiteral(begin), SqlDateLiteral(end), P.key("cbDivision"), SqlStringLiteral(teachers)}));
    return true;
}

} // namespace

void AddAttendancePreparations(TReportPreparations &Table)
{
    // The report number is the index into the table; a second put for the same number would
    // replace the first.
    const auto put = [&Table](int Report, TReportPreparation Prepare) { Table.ByReport[std::size_t(Report)] = std::move(Prepare); };
    put(35, prepare35);
    put(40, prepare40);
    put(42, prepare42);
    put(55, prepare55);
    put(120, prepare120);
    put(125, prepare125);
    put(128, prepare128);
    put(132, prepare132);
    put(134, prepare134);
    // Report 137 runs the function numbered 136; the other three use the function of their own
    // number.
    put(137, scheduledWithout("xp_fill_report_136"));
    put(138, scheduledWithout("xp_fill_report_138"));
    put(139, scheduledWithout("xp_fill_report_139"));
    put(140, scheduledWithout("xp_fill_report_140"));
    put(152, prepare152);
}
