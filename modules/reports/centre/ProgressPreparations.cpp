// The preparations of the reports on learners' current grades: each reads
// the period and the unit from the parameter page, fills the report's
// temporary tables through one server function and sets the header's
// variables.
#include "ReportRun.h"
#include "PreparationPage.h"
#include "ModuleSql.h"

#include "DateFormat.h"
#include "DateUtils.h"
#include "Format.h"
#include "PoTranslator.h"
#include "SqlText.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "ProgramMessages.h"
#include "genmessagesunit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "report_frames/ReportPeriodUnit.h"
#include "report_frames/ReportRatingUnit.h"
#include "report_frames/xpReportVariablesUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

// Named inside, so that the unity build keeps these apart from the other
// units' helpers.
namespace {
namespace progress {

// "Формат отчета": the paper of the analysis; empty when the window is
// closed without OK.
QString AskReportFormat(QWidget *Parent)
{
    // The dialog lives on the stack and owns its widgets through their parents, so they are
    // destroyed with it on every return.
    QDialog dialog(Parent);
    dialog.setObjectName(QStringLiteral("ReportFormatDialog"));
    dialog.setWindowTitle(QStringLiteral("Формат отчета"));
    dialog.setFixedSize(320, 240);
    auto *layout = new QVBoxLayout(&dialog);
    auto *group = new QGroupBox(QStringLiteral("Формат отчета"), &dialog);
    auto *items = new QVBoxLayout(group);
    // A button group is exclusive by default, so ticking one format unticks the others.
    auto *buttons = new QButtonGroup(&dialog);
    for (const QString &format : {QStringLiteral("А4"), QStringLiteral("А3"), QStringLiteral("А2")}) {
        auto *radio = new QRadioButton(format, group);
        buttons->addButton(radio);
        items->addWidget(radio);
    }
    // One format is ticked from the start, so OK pressed at once still returns a format, "А4".
    buttons->buttons().constFirst()->setChecked(true);
    layout->addWidget(group);
    auto *box = new QDialogButtonBox(&dialog);
    QPushButton *ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // The box only emits the signal; without this connection OK would not close the dialog.
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(box);
    // Closing the window ends exec() with Rejected. The empty text is the caller's sign to stop.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return buttons->checkedButton() ? buttons->checkedButton()->text() : QString();
}

// Works through every position of the combo, the first one included.
void SetAllChecked(TcxCheckComboBox *Combo, bool Checked)
{
    for (int i = 0; i < Combo->Count(); ++i)
        Combo->SetChecked(i, Checked);
}

// The page's controls as the preparations read them.
struct TPage : report_prep::TPreparationPage
{
    // Both the form and the variables are held by reference, so a page must not outlive the call
    // it is built in. The preparations make one on the stack.
    TPage(const TxpLumeraMainForm &Form, TxpMemParamManager &Variables) : TPreparationPage(Form), Variables(Variables)
    {}

    // Const although it writes: the page holds only a reference, and the variables behind it stay
    // changeable. This lets the preparations keep their page const. Name is read as Latin-1, so it
    // must stay plain ASCII; Cyrillic belongs in Value.
    void set(const char *Name, const QVariant &Value) const { Variables.SetParam(QString::fromLatin1(Name), Value); }

    TxpMemParamManager &Variables;
};

// The date goes through a date-time to a number of days, the form that xp::dateToStr is given
// here.
QString shortDate(const QDate &Date)
{
    return xp::dateToStr(xp::dateTimeToDays(xp::naiveDateTime(Date)));
}

using report_prep::exec;
using report_prep::keyList;
using xp::sqlText;

// Keeps the calendar day and drops any time of day.
QDate dayOf(TDateTime Value)
{
    return xp::daysToDateTime(Value).date();
}

// The period of the report's radio buttons: a kind resolves to its dates and
// title; none checked leaves Resolved false and the dates of the page.
struct TPeriod
{
    QDate Begin, End;
    QString Title;
    bool Resolved = false;
};

// GetReportPeriod returns the bounds and the title through its first three arguments. The year,
// the term and the month are passed whatever the kind, and Kind tells which of them counts. The
// month goes in as its position in the combo, counted from 0, not as a key.
TPeriod periodOfKind(const TPage &Page, int Kind)
{
    TDateTime b = 0, e = 0;
    TPeriod p;
    GetReportPeriod(b, e, p.Title, int(Page.key("edtSchoolYear")), int(Page.key("edtSemester")),
                    Page.index("edtMonth"), Kind, QStringLiteral(" "));
    p.Begin = dayOf(b);
    p.End = dayOf(e);
    p.Resolved = true;
    return p;
}

// Title stays empty and Resolved false, so a caller that prints a title has to build it from the
// dates. A date control that is missing leaves its bound a null date.
TPeriod periodOfDates(const TPage &Page)
{
    TPeriod p;
    p.Begin = Page.date("edtDateFrom");
    p.End = Page.date("edtDateTo");
    return p;
}

// Kinds 0, 1 and 2 by rbSchoolYear, rbSemester and rbMonth, else the dates.
TPeriod reportPeriod(const TPage &Page)
{
    // The first checked button in this order decides. When none of the three is checked the two
    // date edits apply, so a button for free dates needs no test of its own.
    if (Page.checked("rbSchoolYear"))
        return periodOfKind(Page, 0);
    if (Page.checked("rbSemester"))
        return periodOfKind(Page, 1);
    if (Page.checked("rbMonth"))
        return periodOfKind(Page, 2);
    return periodOfDates(Page);
}

// Lead carries its own trailing space and is decoded as UTF-8, since the callers pass Cyrillic
// literals. With "с " the result reads "с " + first day + " по " + last day.
QString fromToTitle(const TPeriod &P, const char *Lead)
{
    return QString::fromUtf8(Lead) + shortDate(P.Begin) + QStringLiteral(" по ") + shortDate(P.End);
}

// "за " + the day when the bounds meet, else "за период с " .. " по " ...
QString periodTitle(const TPeriod &P)
{
    // Only equal bounds take the short form. A kind of period that resolves to a longer span is
    // also titled by its dates here, and P.Title is not used.
    return P.Begin == P.End ? QStringLiteral("за ") + shortDate(P.Begin) : fromToTitle(P, "за период с ");
}

// The period of the summaries, titled "Период: " + the kind's title or the
// dates.
TPeriod titledPeriod(const TPage &Page)
{
    // Besides returning the period this writes Main_Title, so a preparation that calls it must not
    // set that variable again. A resolved kind keeps the title it came with; otherwise the dates
    // make one.
    TPeriod p = reportPeriod(Page);
    if (!p.Resolved)
        p.Title = fromToTitle(p, " с ");
    Page.set("Main_Title", QStringLiteral("Период: ") + p.Title);
    return p;
}

// The certification reports: the period, the unit and the course as seven
// integer arguments of the server function.
bool FillCertificationReport(TxpLumeraMainForm &Form, const QString &Function, TxpMemParamManager &Variables)
{
    const TPage page{Form, Variables};
    // Position 0 and no selection (-1) both count as not chosen. The warning appears only if all
    // three units are unchosen and the form requires one. Leaving here happens before any variable
    // is set or statement sent.
    if (page.index("edtFaculty") < 1 && page.index("edtCathedra") < 1 && page.index("edtGroup") < 1
        && Form.FUnitRequired) {
        program_messages::Warning(QStringLiteral("Выберите факультет, кафедру и/или группу."));
        return false;
    }
    // The order is fixed by position: year, term, month, faculty, cathedra, group, course. For
    // example, school year key 7, group key 31 and the first course entry give "7, 0, 0, 0, 0, 31,
    // -1". Each branch below must add exactly three arguments, or the later ones shift.
    QStringList args;
    if (page.checked("rbSchoolYear")) {
        args << page.keyText("edtSchoolYear") << QStringLiteral("0") << QStringLiteral("0");
        page.set("Period", QStringLiteral("Учебный год: ") + page.text("edtSchoolYear"));
    } else if (page.checked("rbSemester")) {
        // A term is sent without its school year: the year argument is 0 here.
        args << QStringLiteral("0") << page.keyText("edtSemester") << QStringLiteral("0");
        page.set("Period", QStringLiteral("Семестр: ") + page.text("edtSemester"));
    } else {
        // The last case is a month within a school year. The combo counts from 0, so its first
        // entry is sent as month 1, which cannot be confused with the 0 that the other branches
        // send for no month.
        args << page.keyText("edtSchoolYear") << QStringLiteral("0") << QString::number(page.index("edtMonth") + 1);
        page.set("Period", page.text("edtMonth") + QStringLiteral(", учебный год: ") + page.text("edtSchoolYear"));
    }
    // When ticked, this box overrides the choice of group, cathedra and course below.
    const bool whole = Form.cbCommon_01->isChecked();
    // The narrowest chosen unit wins: a group hides the cathedra, and a cathedra hides the
    // faculty. Only the winner's key is sent, the other two are 0. The captions follow the same
    // choice, because the rows are one level below the unit.
    if (page.index("edtGroup") > 0 && !whole) {
        args << QStringLiteral("0") << QStringLiteral("0") << page.keyText("edtGroup");
        page.set("Group", QStringLiteral("Группа: ") + page.text("edtGroup"));
        page.set("Header", QStringLiteral("ФИО / Дисциплина"));
        page.set("Total", QStringLiteral("Итого по группе"));
    } else if (page.index("edtCathedra") > 0 && !whole) {
        args << QStringLiteral("0") << page.keyText("edtCathedra") << QStringLiteral("0");
        page.set("Group", QStringLiteral("Кафедра: ") + page.text("edtCathedra"));
        page.set("Header", QStringLiteral("Группа / Дисциплина"));
        page.set("Total", QStringLiteral("Итого по кафедре"));
    } else {
        // Reached for a faculty, for no unit at all and for the whole institution. The last one is
        // sent as -1 in the faculty's place.
        args << (whole ? QStringLiteral("-1") : page.keyText("edtFaculty")) << QStringLiteral("0") << QStringLiteral("0");
        page.set("Group", QStringLiteral("Факультет: ") + page.text("edtFaculty"));
        page.set("Header", QStringLiteral("Кафедра / Дисциплина"));
        page.set("Total", QStringLiteral("Итого по факультету"));
    }
    page.set("IsALL", whole);
    // -1 stands for no limit by course: it is sent for the first entry of the combo and whenever
    // the whole institution is reported.
    args << (page.index("edtEducationYear") != 0 && !whole ? page.keyText("edtEducationYear") : QStringLiteral("-1"));
    page.set("Course", QStringLiteral("Курс: ") + page.text("edtEducationYear"));
    // The function's name goes into the statement as it is, so callers pass fixed names, not text
    // from the page.
    exec(QStringLiteral("SELECT ") + Function + u'(' + args.join(QStringLiteral(", ")) + QStringLiteral(");"));
    return true;
}

const QString CRLF = QStringLiteral("\r\n");

// Sends three statements in one text: the group's grades for the period, the counts, and a
// clean-up. xp_fill_group_kol takes no group, so the rows of other groups are deleted from
// GroupKolvo afterwards; the DELETE must therefore stay last.
bool prepareGroupProgress(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    const QString T = page.keyText("edtSemester");
    const QString G = page.keyText("edtGroup");
    page.set("Group", page.text("edtGroup"));
    // The teacher is shown as the last name followed by the initials with dots, found through the
    // group's class_teacher.
    page.set("CourseOfficer",
             sqlText(QStringLiteral("SELECT COALESCE(CONCAT(pst.LastName, ' ', SUBSTRING(pst.FirstName, 1, 1), '.',  "
                                    "SUBSTRING(pst.Patronymic, 1, 1), '.'), '') Teacher FROM people pst "
                                    "JOIN groupname g ON g.class_teacher = pst.mid WHERE g.gid = ")
                     + G));
    QString sql;
    if (page.checked("rbSemester")) {
        // The term's bounds are stored as text, so the server itself looks them up and parses them
        // as day.month.year. Both fragments are left open: the key and the closing bracket are
        // added where they are used, twice each.
        const QString begin = QStringLiteral("(SELECT str_to_date(term_begin, '%d.%m.%Y') FROM terms WHERE trmid = ");
        const QString end = QStringLiteral("(SELECT str_to_date(term_end, '%d.%m.%Y') FROM terms WHERE trmid = ");
        sql = QStringLiteral("SELECT xp_fill_report3_period(") + begin + T + QStringLiteral("), ") + end + T
            + QStringLiteral("), ") + G + QStringLiteral(");") + CRLF + QStringLiteral("SELECT xp_fill_group_kol(")
            + QStringLiteral("  ") + begin + T + QStringLiteral("),") + CRLF + QStringLiteral("  ") + end + T
            + QStringLiteral("));") + CRLF + QStringLiteral("DELETE FROM GroupKolvo WHERE gid <> ") + G + u';';
        page.set("Period", QStringLiteral("Семестр: ") + page.text("edtSemester"));
    } else {
        // Here the bounds come from the page and are written as literals; the three statements and
        // their order are the same as for a term.
        const QDate from = page.date("edtDateFrom"), to = page.date("edtDateTo");
        sql = QStringLiteral("SELECT xp_fill_report3_period(") + SqlDateLiteral(from) + QStringLiteral(", ")
              + SqlDateLiteral(to) + QStringLiteral(", ") + G + QStringLiteral(");") + CRLF
              + QStringLiteral("SELECT xp_fill_group_kol(") + SqlDateLiteral(from) + QStringLiteral(", ")
              + SqlDateLiteral(to) + QStringLiteral(");") + CRLF
              + QStringLiteral("DELETE FROM GroupKolvo WHERE gid <> ") + G + u';';
        page.set("Period", QStringLiteral("с ") + shortDate(from) + QStringLiteral(" по ") + shortDate(to));
    }
    exec(sql);
    return true;
}

bool prepareIndividualLevel(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    // One fragment that fills two arguments, the term and the list of school years. Term key 12
    // gives "12, ' ' ", a blank list; without a term it is "0, " and the ticked years as one
    // quoted text. Both forms must keep the single comma between the two values.
    QString period;
    if (page.checked("rbSemester")) {
        period = page.keyText("edtSemester") + QStringLiteral(", ' ' ");
        page.set("Period", page.text("edtSemester"));
    } else {
        period = QStringLiteral("0, ") + SqlStringLiteral(Form.GetCheckedSchoolYearKeys());
        page.set("Period", QStringLiteral(" "));
    }
    const int learner = int(page.key("edtStudent"));
    SetStudentGroupVariables(Run.Variables, learner);
    exec(QStringLiteral("SELECT xp_fill_report_ind_level_training(") + QString::number(learner) + QStringLiteral(", ")
         + period + QStringLiteral(");"));
    page.set("Student", page.text("edtStudent"));
    QString group, faculty, cathedra;
    // Finds the learner's group in two steps. The membership with the highest id wins, counting
    // only groups with cid = -1. Without one, the latest transfer out of a group into none
    // (group_to = 0) names the group last left. The faculty is the group's own, or else that of
    // its cathedra. %0:d appears twice and is filled from the one argument.
    const QString query = xp::format(
        QStringLiteral(
            "SELECT g.name AS group_name, coalesce(f.faculty, fc.faculty, '') AS faculty_name, "
            "coalesce(c.cathedra, '') AS cathedra_name FROM groupname g "
            "LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra LEFT JOIN faculty f ON f.idfaculty = g.idfaculty "
            "LEFT JOIN faculty fc ON fc.idfaculty = c.faculty "
            "WHERE g.cid = -1 AND g.gid = coalesce((SELECT gu.gid FROM groupuser gu JOIN groupname pg ON pg.gid = gu.gid "
            "AND pg.cid = -1 WHERE gu.mid = %0:d ORDER BY gu.id DESC LIMIT 1), (SELECT t.group_from FROM "
            "groupuser_transfer t WHERE t.mid = %0:d AND t.group_from > 0 AND t.group_to = 0 "
            "ORDER BY t.xp_date DESC NULLS LAST, t.xp_key DESC LIMIT 1))"),
        {learner});
    // With no row found the three variables are not touched here.
    if (xpDataModule()->GetRowFromSQL(query, {&group, &faculty, &cathedra})) {
        page.set("Group", group);
        page.set("Faculty", faculty);
        page.set("Cathedra", cathedra);
    }
    // Only the second entry of the format combo sets the flag to 1.
    page.set("PrintA3", page.index("edtPrintFormat") == 1 ? 1 : 0);
    return true;
}

// Writes no statement itself: the builder for the checked kind of period receives the variables
// and the form's parameter manager. The filters are the same for all three builders, which differ
// only in how the period is given: a year key, a term key or two day numbers.
bool prepareRating(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    const int faculty = int(page.key("edtFaculty")), cathedra = int(page.key("edtCathedra")),
              group = int(page.key("edtGroup")), category = int(page.key("edtStudentCategory"));
    const bool foreign = Form.cbCommon_01->isChecked();
    // The ticked keys arrive as one text and are split into numbers for the builders.
    const QList<int> levels = keyList(Form.GetCheckedPreparationKeys(true));
    if (page.checked("rbSchoolYear"))
        BuildReport15ForYear(Run.Variables, Form.GetParamManager(), faculty, cathedra, group, category, foreign, levels,
                             int(page.key("edtSchoolYear")));
    else if (page.checked("rbSemester"))
        BuildReport15ForTerm(Run.Variables, Form.GetParamManager(), faculty, cathedra, group, category, foreign, levels,
                             int(page.key("edtSemester")));
    else if (page.checked("rbDateFromTo"))
        BuildReport15Data(Run.Variables, Form.GetParamManager(), faculty, cathedra, group, category, foreign, levels,
                          report_prep::days(page.date("edtDateFrom")), report_prep::days(page.date("edtDateTo")));
    return true;
}

bool prepareDebtors(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    page.set("Faculty", page.text("edtFaculty"));
    page.set("Cathedra", page.text("edtCathedra"));
    page.set("Group", page.text("edtGroup"));
    page.set("Discipline", page.text("edtDiscipline"));
    page.set("Curriculum", Form.ParamControlAs<QLabel>(QStringLiteral("CurriculumLabel"))->text());
    // The term stays 0 for free dates, so the function can tell the two cases apart even though
    // both send bounds.
    QString b, e, term = QStringLiteral("0");
    if (page.checked("rbSemester")) {
        // Fills b and e with SQL text for the term's bounds, to be placed in the statement
        // unquoted. The other branch puts date literals in the same two strings, so one statement
        // serves both.
        GetPeriodBoundsSQL(int(page.key("edtSemester")), 0, b, e);
        term = page.keyText("edtSemester");
        page.set("Period", QStringLiteral("Семестр: ") + page.text("edtSemester"));
    } else {
        const TPeriod p = periodOfDates(page);
        b = SqlDateLiteral(p.Begin);
        e = SqlDateLiteral(p.End);
        page.set("Period", fromToTitle(p, "с "));
    }
    // Both bounds are cast to date, which gives them one type whether they are expressions or
    // literals.
    exec(QStringLiteral("SELECT xp_fill_report_21(") + page.keyText("edtFaculty") + QStringLiteral(", ")
         + page.keyText("edtCathedra") + QStringLiteral(", ") + page.keyText("edtGroup") + QStringLiteral(", ")
         + page.keyText("edtDiscipline") + QStringLiteral(", ") + b + QStringLiteral("::date, ") + e
         + QStringLiteral("::date,") + term + QStringLiteral(");"));
    return true;
}

// Sends either a term or a pair of dates to xp_fill_report_53, with NULL in the places of the one
// not used. The two patterns must keep the same seven arguments in the same order.
bool prepareAnalysis(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    const bool whole = Form.cbCommon_01->isChecked();
    // For the whole institution the faculty and the course are both sent as 0, whatever the combos
    // show.
    const QString F = whole ? QStringLiteral("0") : page.keyText("edtFaculty");
    const QString C = whole ? QStringLiteral("0") : page.keyText("edtEducationYear");
    // Asked before any variable is set or statement sent, so closing the window leaves the run as
    // it was.
    const QString format = AskReportFormat(&Form);
    if (format.isEmpty())
        return false;
    page.set("ReportFormat", format);
    // Held as a number because it serves both as a template variable and as the %d argument of the
    // statement.
    const int shortNames = Form.cbCommon_02->isChecked() ? 1 : 0;
    page.set("ShortPredm", shortNames);
    if (page.checked("rbSemester")) {
        exec(xp::format(QStringLiteral("SELECT xp_fill_report_53(%s,%s,%d,%d,NULL,NULL,%d); "),
                        {F, C, page.key("edtSchoolYear"), page.key("edtSemester"), shortNames}));
        // From the second entry on, the term's own title is shown; at the first entry, or with
        // nothing selected, the school year's title takes its place.
        page.set("Period", page.index("edtSemester") >= 1 ? page.text("edtSemester") + QStringLiteral(" уч. год")
                                                          : page.text("edtSchoolYear"));
    } else {
        const TPeriod p = periodOfDates(page);
        exec(xp::format(QStringLiteral("SELECT xp_fill_report_53(%s,%s,%d,NULL,%s,%s,%d); "),
                        {F, C, page.key("edtSchoolYear"), SqlDateLiteral(p.Begin), SqlDateLiteral(p.End), shortNames}));
        page.set("Period", fromToTitle(p, "период с "));
    }
    return true;
}

// The title needs the week's bounds and the term's name, which three small queries fetch by key.
// The fill function gets only the three keys and none of these texts.
bool prepareWeekResults(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    const QString week = page.keyText("edtWeek");
    const QString start = sqlText(QStringLiteral("select wstart_date from qdm_weeks where week_id = ") + week);
    const QString end = sqlText(QStringLiteral("select wend_date from qdm_weeks where week_id = ") + week);
    const QString term =
        sqlText(QStringLiteral("select title from terms where trmid = ") + page.keyText("edtSemester"));
    // The bounds are printed just as the queries return them, joined by a hyphen, with the term's
    // title after them.
    page.set("Main_Title", QStringLiteral("за неделю ") + start + u'-' + end + u' ' + term + QStringLiteral(" учебного года"));
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_56(%d,%d,%d); "),
                    {page.key("edtSchoolYear"), page.key("edtSemester"), page.key("edtWeek")}));
    return true;
}

// titledPeriod also sets the heading. The school year's key is sent even when the dates come from
// another kind of period.
bool prepareTermResults(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    const TPeriod p = titledPeriod(page);
    exec(QStringLiteral("SELECT xp_fill_report_106(") + SqlDateLiteral(p.Begin) + QStringLiteral("::date, ")
         + SqlDateLiteral(p.End) + QStringLiteral("::date, ") + page.keyText("edtSchoolYear") + QStringLiteral(");"));
    return true;
}

// Reports one cathedra, for one day or for a period, over the ticked courses. The combo of courses
// may be ticked and unticked on the way, so the order of the steps matters: tick, read the keys,
// send, untick.
bool prepareCathedraProgress(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    // The test is on the text shown, so it depends on the entry that stands for every cathedra
    // being worded exactly "Все".
    if (page.text("edtCathedra") == QStringLiteral("Все")) {
        const QString text = QStringLiteral("Необходимо выбрать кафедру!");
        // Without a dialogs object the plain message box is used, so the user gets the message
        // either way.
        if (TUserDialogs *dialogs = program_messages::Dialogs())
            dialogs->ShowMessageBox(text, QString(), TMsgDlgType::mtCustom, mbOK);
        else
            ShowMessageBox(text, QString(), TMsgDlgType::mtCustom, mbOK);
        return false;
    }
    TPeriod p;
    if (page.checked("rbDays")) {
        // Equal bounds make periodTitle use its short form, "за " and the day.
        p.Begin = p.End = page.date("edtDatedays");
    } else {
        p = reportPeriod(page);
    }
    page.set("Period", periodTitle(p));
    page.set("Kaf", page.text("edtCathedra"));
    TcxCheckComboBox *courses = Form.cbEducationYear;
    // "Все" is only a text over the list, not a set of ticks. The keys are read from ticks further
    // down, so every item has to be ticked first.
    const bool all = courses->DisplayText() == QStringLiteral("Все");
    if (all) {
        SetAllChecked(courses, true);
        // The text is put back after the ticking, so the combo still shows "Все" while the
        // statement runs.
        courses->SetDisplayText(QStringLiteral("Все"));
    }
    // Unticked again whatever the statement does.
    const auto untick = qScopeGuard([courses, all] {
        if (all) {
            SetAllChecked(courses, false);
            courses->SetDisplayText(QString());
        }
    });
    // Typed arrays: with nothing ticked the server reads an empty list as all,
    // where a bare ARRAY[] has no type it could guess.
    if (Form.cbCommon_01->isChecked()) {
        // This call also takes the list of faculties. The template's flag is 1 here and 0 for the
        // call ending in _v2, so flag and function must be changed together.
        page.set("Version2", 1);
        exec(xp::format(QStringLiteral("SELECT xp_fill_report_108(%0:s, %1:s, %2:d, ARRAY[%3:s]::integer[], ARRAY[%4:s]::integer[])"),
                        {SqlDateLiteral(p.Begin), SqlDateLiteral(p.End), page.key("edtCathedra"),
                         page.checkedKeys("cbFaculty"), CheckComboCheckedKeysText(courses)}));
    } else {
        page.set("Version2", 0);
        // The same period and courses without the faculties. The cathedra's key is passed as text
        // to match %2:s, where the other pattern has %2:d.
        exec(xp::format(QStringLiteral("select xp_fill_report_108_v2(%0:s, %1:s, %2:s, ARRAY[%3:s]::integer[])"),
                        {SqlDateLiteral(p.Begin), SqlDateLiteral(p.End), page.keyText("edtCathedra"),
                         CheckComboCheckedKeysText(courses)}));
    }
    return true;
}

bool prepareGroupDiscipline(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    const TPeriod p = reportPeriod(page);
    page.set("Category", ApplyVocabulary(QStringLiteral("обучающихся")));
    // Shows the dates even when a school year, a term or a month was picked.
    page.set("Period", periodTitle(p));
    page.set("Group", page.text("edtGroup"));
    page.set("Dis", page.text("edtDiscipline"));
    // The arguments are the two bounds, the group and the discipline, in that order; an unchosen
    // group or discipline goes in as 0.
    exec(QStringLiteral("SELECT xp_fill_report_110(") + SqlDateLiteral(p.Begin) + QStringLiteral(", ")
         + SqlDateLiteral(p.End) + QStringLiteral(", ") + page.keyText("edtGroup") + QStringLiteral(", ")
         + page.keyText("edtDiscipline") + QStringLiteral(");"));
    return true;
}

bool prepareJournalSheet(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    // Indexed by the position in the combo of kinds. All three patterns take the same seven
    // arguments, so one argument list serves whichever is picked. A further kind needs an entry
    // here and a wider range check below.
    static const char *const Calls[] = {
        "CALL xp_fill_report_112(%0:d, %1:d, %2:d, %3:s, %4:s, %5:d, %6:d);",
        "CALL xp_fill_report_112_1(%0:d, %1:d, %2:d, %3:s, %4:s, %5:d, %6:d);",
        "CALL xp_fill_report_112_2(%0:d, %1:d, %2:d, %3:s, %4:s, %5:d, %6:d);",
    };
    const int kind = page.index("edtTypeIntelligence");
    // No statement of its own outside the three kinds: nothing is sent and
    // no report follows, rather than the data of an earlier run.
    if (kind < 0 || kind > 2)
        return false;
    QString title;
    // At most one of the two is set: a school year leaves the term at 0 and a term leaves the year
    // at 0. For free dates both are 0. The dates of the page are sent in every case.
    qint64 year = 0, term = 0;
    const QDate from = page.date("edtDateFrom"), to = page.date("edtDateTo");
    if (page.checked("rbSchoolYear")) {
        title = QStringLiteral("за ") + page.text("edtSchoolYear");
        year = page.key("edtSchoolYear");
    } else if (page.checked("rbSemester")) {
        title = QStringLiteral("за ") + page.text("edtSemester");
        term = page.key("edtSemester");
    } else if (page.checked("rbDateFromTo")) {
        // A single day gets the shorter title without "с" and "по". The TPeriod built here only
        // carries the two dates into fromToTitle.
        title = from != to ? fromToTitle(TPeriod{from, to, {}, false}, "за период с ")
                           : QStringLiteral("за период ") + shortDate(to);
    }
    exec(xp::format(QString::fromLatin1(Calls[kind]),
                    {page.key("edtStudent"), page.key("edtGroup"), page.key("edtFaculty"), SqlDateLiteral(from),
                     SqlDateLiteral(to), year, term}));
    // The option holds the number of a position, used twice below: for the signature line and for
    // the position's name. 0 means that none is set.
    const int deputy = GetOptionInt(QStringLiteral("Zam2"), 0);
    // Must follow the CALL, because it changes rows of tmp_table. Nothing joins that table to the
    // person, so each of its rows gets the same signature: rank, a line to sign on, the initial
    // and the last name. A missing rank becomes an empty text. With the option at 0 the two
    // conditions on "Position" exclude each other and no row changes.
    exec(xp::format(QStringLiteral("UPDATE tmp_table SET fioZam = TRIM(CONCAT(COALESCE(mr.title, ''), "
                                   "'__________________________', ' ', SUBSTRING(p.firstname, 1, 1), '.', ' ', "
                                   "p.lastname)) FROM xp_personal_file pf JOIN people p ON p.mid = pf.mid "
                                   "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" "
                                   "WHERE pf.\"Position\" <> 0 AND pf.\"Position\" = %0:d"),
                    {deputy}));
    page.set("Period", title);
    page.set("groupname", page.text("edtGroup"));
    // The kind chosen above, as the text "0", "1" or "2".
    page.set("PageNum", QString::number(kind));
    page.set("ZamPosition", sqlText(xp::format(QStringLiteral("SELECT name FROM positions WHERE pid = %d"), {deputy})));
    return true;
}

// The group is only printed; the learner's key and the two bounds are what select the data.
bool prepareLearnerProgress(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    const TPeriod p = reportPeriod(page);
    page.set("Period", periodTitle(p));
    page.set("Group", page.text("edtGroup"));
    page.set("Student", page.text("edtStudent"));
    exec(QStringLiteral("SELECT xp_fill_report_113(") + SqlDateLiteral(p.Begin) + QStringLiteral(", ")
         + SqlDateLiteral(p.End) + QStringLiteral(", ") + page.keyText("edtStudent") + QStringLiteral(");"));
    return true;
}

bool prepareFailing(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    // One group if chosen, otherwise all groups the combo lists at the moment. The loop starts at
    // 1 to leave out the first entry, which stands for no choice: with groups 11 and 12 listed
    // after it, the result is "11, 12".
    QComboBox *groupCombo = page.combo("edtGroup");
    QString groups;
    if (groupCombo->currentIndex() > 0) {
        groups = page.keyText("edtGroup");
    } else {
        QStringList keys;
        for (int i = 1; i < groupCombo->count(); ++i)
            keys << GetComboKeyStrAt(groupCombo, i);
        groups = keys.join(QStringLiteral(", "));
    }
    // An empty list would give a bare ARRAY[], which PostgreSQL refuses for lack of a type. A
    // single 0 keeps the statement valid.
    if (groups.isEmpty())
        groups = QStringLiteral("0");
    const TPeriod p = reportPeriod(page);
    page.set("Period", periodTitle(p));
    page.set("Faculty", page.text("edtFaculty"));
    // RadioButton1 is the first choice of the sort group ("По имени ").
    auto *sort = Form.ParamControl(QStringLiteral("RG_sort"));
    // findChildren returns the buttons in the order they were added to the group, so a new button
    // placed before the first one would change what this test means.
    const QList<QRadioButton *> choices = sort->findChildren<QRadioButton *>();
    const bool byName = !choices.isEmpty() && choices.constFirst()->isChecked();
    // The last argument is the sort order: 0 for the first choice, 1 for any other.
    exec(QStringLiteral("SELECT xp_fill_report_115(") + SqlDateLiteral(p.Begin) + QStringLiteral(", ")
         + SqlDateLiteral(p.End) + QStringLiteral(", ") + QStringLiteral(" ARRAY[") + groups + QStringLiteral("],")
         + (byName ? QStringLiteral("0") : QStringLiteral("1")) + u')');
    return true;
}

bool prepareFacultySummary(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    const TPeriod p = titledPeriod(page);
    // The first entry is sent as 0 whatever key it holds.
    const QString faculty = page.index("edtFaculty") == 0 ? QStringLiteral("0") : page.keyText("edtFaculty");
    // The cast gives the array a type, so an empty list of preparation keys is still a valid
    // argument.
    exec(QStringLiteral("SELECT xp_fill_report_116_new(") + SqlDateLiteral(p.Begin) + QStringLiteral(", ")
         + SqlDateLiteral(p.End) + QStringLiteral(", ") + QStringLiteral("ARRAY[")
         + Form.GetCheckedPreparationKeys(true) + QStringLiteral("]::int[], ") + page.keyText("edtSchoolYear")
         + QStringLiteral(", ") + faculty + QStringLiteral(");"));
    return true;
}

// Takes the groups from a combo with ticks and calls the same function in two ways: with the
// term's bounds looked up by the server, or with the dates of the page. Both calls pass the groups
// and the flag alike.
bool prepareUnsatisfactory(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    TcxCheckComboBox *groupCombo = page.checkCombo("cxChEdtGroups");
    QString G = CheckComboCheckedKeysText(groupCombo);
    // Nothing ticked, or only the entry with key 0, means every group, so the list is replaced by
    // all keys of the combo.
    if (G.isEmpty() || G == QStringLiteral("0"))
        G = CheckComboAllKeys(groupCombo, QStringLiteral(","));
    // The flag is turned into SQL text once and used in both calls.
    const QString B = BoolToSqlStr(Form.cbCommon_01->isChecked());
    page.set("Group", groupCombo->DisplayText());
    if (page.checked("rbSemester")) {
        const QString T = page.keyText("edtSemester");
        page.set("Period", page.text("edtSemester").trimmed());
        // The term's key appears twice, once for each bound, and the stored texts are parsed as
        // day.month.year.
        exec(QStringLiteral("SELECT xp_fill_report_122((SELECT str_to_date(term_begin, '%d.%m.%Y') FROM terms WHERE trmid = ")
             + T + QStringLiteral("), ") + QStringLiteral("(SELECT str_to_date(term_end, '%d.%m.%Y') FROM terms WHERE trmid = ")
             + T + QStringLiteral("), ") + QStringLiteral("ARRAY[ ") + G + QStringLiteral("]::integer[], ")
             + QStringLiteral(" ") + B + QStringLiteral(");"));
    } else {
        const TPeriod p = periodOfDates(page);
        page.set("Period", fromToTitle(p, "период с "));
        exec(QStringLiteral("SELECT xp_fill_report_122(") + SqlDateLiteral(p.Begin) + QStringLiteral(", ")
             + SqlDateLiteral(p.End) + QStringLiteral(", ARRAY[ ") + G + QStringLiteral("]::integer[], ") + B
             + QStringLiteral("); "));
    }
    return true;
}

// Kind 0 for the school year (or a term not chosen), 1 for the term, 2 for
// the month; otherwise the dates, titled by the report.
TPeriod controlPeriod(const TPage &Page)
{
    // This test has to come before the plain one for the term, or a term left unchosen would be
    // resolved as kind 1 with key 0.
    if (Page.checked("rbSchoolYear") || (Page.checked("rbSemester") && Page.key("edtSemester") == 0))
        return periodOfKind(Page, 0);
    if (Page.checked("rbSemester"))
        return periodOfKind(Page, 1);
    if (Page.checked("rbMonth"))
        return periodOfKind(Page, 2);
    // Unlike reportPeriod, the title is filled here too, so callers can print it without asking
    // whether the period was resolved.
    TPeriod p = periodOfDates(Page);
    p.Title = fromToTitle(p, "за период с ");
    return p;
}

// An average grade as typed ("4,50"), as an SQL number; NULL for a text
// that is no number, so that a half-typed mask cannot break the statement.
QString gradeNumber(const QString &Typed)
{
    QString text = Typed.trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    text.toDouble(&ok);
    return ok ? text : QStringLiteral("NULL");
}

// Two check boxes add optional parts: an earlier period to compare with and a band of average
// grades. Without them the places hold NULL, and a flag tells the template which parts to show.
bool prepareControlResults(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    const TPeriod p = controlPeriod(page);
    page.set("Period", p.Title);
    QString prevFrom = QStringLiteral("NULL"), prevTo = QStringLiteral("NULL");
    if (Form.cbCommon_01->isChecked()) {
        prevFrom = SqlDateLiteral(page.date("edtDatePreviousFrom"));
        prevTo = SqlDateLiteral(page.date("edtDatePreviousTo"));
        page.set("Is_prev_included", QStringLiteral("1"));
    } else {
        page.set("Is_prev_included", QStringLiteral("0"));
    }
    // One string for two arguments, so the comma belongs to it. "4,50" with an empty upper field
    // gives "4.50, NULL", a band open at the top.
    QString band = QStringLiteral("NULL, NULL");
    if (Form.cbCommon_02->isChecked()) {
        band = gradeNumber(page.editText("edtAvgGradeFrom")) + QStringLiteral(", ")
             + gradeNumber(page.editText("edtAvgGradeTo"));
        page.set("Is_separated", QStringLiteral("1"));
    } else {
        page.set("Is_separated", QStringLiteral("0"));
    }
    // Nine placeholders make ten arguments, since %4:s brings both ends of the band. The casts
    // keep each array valid when nothing is ticked in its combo.
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_142(%0:s, %1:s, %2:s, %3:s, %4:s, array[%5:s]::integer[], "
                                   "array[%6:s]::integer[], array[%7:s]::integer[], array[%8:s]::integer[])"),
                    {SqlDateLiteral(p.Begin), SqlDateLiteral(p.End), prevFrom, prevTo, band,
                     page.checkedKeys("edtMultiEducationLevel"), CheckComboCheckedKeysText(Form.cbEducationYear),
                     page.checkedKeys("cxChEdtGroups"), page.checkedKeys("cbFaculty")}));
    return true;
}

// Filters by four keys, each 0 when not chosen. The period follows the same rules as in
// prepareControlResults, so a term left unchosen falls back to the school year.
bool prepareBoundaryControl(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TPage page{Form, Run.Variables};
    const TPeriod p = controlPeriod(page);
    page.set("Period", p.Title);
    // Affects only the template's grouping; the fill function is not told of it.
    page.set("StructBy", Form.cbCommon_01->isChecked() ? QStringLiteral("Divisions") : QStringLiteral("Courses"));
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_147(%0:s, %1:s, %2:d, %3:d, %4:d, %5:d); "),
                    {SqlDateLiteral(p.Begin), SqlDateLiteral(p.End), page.key("edtCathedra"), page.key("edtFaculty"),
                     page.key("edtEducationYear"), page.key("edtGroup")}));
    return true;
}

} // namespace progress
} // namespace

// Enters each preparation in the table under its report's number, which is what ties the functions
// above to their reports. A number used twice would keep only the later entry.
void AddProgressPreparations(TReportPreparations &Table)
{
    using namespace progress;
    // The number is used directly as an index, so ByReport must reach at least 147, the highest
    // number added here.
    const auto add = [&Table](int Report, TReportPreparation Prepare) {
        Table.ByReport[std::size_t(Report)] = std::move(Prepare);
    };
    add(0, prepareGroupProgress);
    // Reports 5 and 6 share one preparation and differ only in the server function, so a lambda
    // supplies its name and passes on the run's variables.
    add(5, [](TxpLumeraMainForm &Form, TReportRun &Run) {
        return FillCertificationReport(Form, QStringLiteral("xp_fill_report_certification_by_discipline"), Run.Variables);
    });
    add(6, [](TxpLumeraMainForm &Form, TReportRun &Run) {
        return FillCertificationReport(Form, QStringLiteral("xp_fill_report_certification_by_month"), Run.Variables);
    });
    add(13, prepareIndividualLevel);
    add(15, prepareRating);
    add(21, prepareDebtors);
    add(53, prepareAnalysis);
    add(56, prepareWeekResults);
    add(106, prepareTermResults);
    add(108, prepareCathedraProgress);
    add(110, prepareGroupDiscipline);
    add(112, prepareJournalSheet);
    add(113, prepareLearnerProgress);
    add(115, prepareFailing);
    add(116, prepareFacultySummary);
    add(122, prepareUnsatisfactory);
    add(142, prepareControlResults);
    add(147, prepareBoundaryControl);
}
