// The preparations of the reports on attestation and examination sessions:
// read the page's controls, fill the report's temporary tables with one
// server call, set the header variables.
#include "ReportRun.h"
#include "PreparationPage.h"

#include "DateFormat.h"
#include "Format.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "SqlText.h"
#include "cxCheckComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "report_frames/ReportPeriodUnit.h"
#include "report_frames/rptjournal_full.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace {

using report_prep::days;
using report_prep::exec;
using report_prep::shortDate;

using Form = TxpLumeraMainForm;
using report_prep::set;
using report_prep::TPreparationPage;
using xp::sqlText;

// "за " + the term, or "за " + the year + " учебный год" without one.
QString termOrYearPeriod(const Form &F)
{
    const TPreparationPage P(F);
    // A term key above 0 decides for the term. With a term shown as "1 семестр" the result is "за
    // 1 семестр"; with key 0 and the year "2023/2024" it is "за 2023/2024 учебный год".
    return P.key("edtSemester") > 0 ? QStringLiteral("за ") + P.text("edtSemester")
                                    : QStringLiteral("за ") + P.text("edtSchoolYear") + QStringLiteral(" учебный год");
}

// Report 18 needs one group and a list of term ids. The ids reach the server as the text of an
// array literal, so both ways of choosing them must end in a comma-separated list: terms 5 and 6
// give '{5,6}'.
bool prepare18(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    const QString group = P.keyText("edtGroup");
    QString terms;
    if (P.radioChecked("rbSchoolYear")) {
        // Without a checked year the terms come from the school years that group_history holds for
        // the group. With checked years those years alone decide, and the group plays no part in
        // picking the terms.
        const QString years = F.GetCheckedSchoolYearKeys();
        if (years.isEmpty())
            terms =
                sqlText(QStringLiteral("select string_agg(cast(t.trmid as text), ',') as tl from terms t   inner join "
                                       "school_year sy on sy.xp_key = t.year   inner join group_history gh on "
                                       "gh.school_year = sy.xp_key where gh.gid = ")
                        + group);
        else
            terms = sqlText(
                QStringLiteral("select string_agg(cast(t.trmid as text), ',') as tl from terms t where t.year in (")
                + years + QStringLiteral(")"));
    } else {
        // The single term's key stands in for the list, so the literal then holds one id, such as
        // '{12}'.
        terms = P.keyText("edtSemester");
    }
    // The braces and quotes are added here for both cases, which is why terms must hold bare ids
    // without any of its own.
    exec(QStringLiteral("select xp_fill_report_18(") + group + QStringLiteral(", ") + QStringLiteral("'{") + terms
         + QStringLiteral("}');"));
    set(Run, "Faculty", P.text("edtFaculty"));
    set(Run, "Cathedra", P.text("edtCathedra"));
    set(Run, "Group", P.text("edtGroup"));
    // The label may be absent from the page. The variable is set even then, with empty text, so no
    // value is taken through a null pointer.
    const auto *curriculum = F.ParamControlAs<QLabel>(QStringLiteral("CurriculumLabel"));
    set(Run, "Curriculum", curriculum ? curriculum->text() : QString());
    return true;
}

// The chosen term serves three times: its text is the header's period, and its key looks up the
// begin and the end date in two subqueries, so the client never handles the dates itself.
bool prepare41(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    set(Run, "Period", P.text("edtSemester"));
    const QString term = P.keyText("edtSemester");
    // The test is on the position in the list, not on the key: the first entry (0) and no
    // selection (-1) both send 0. An entry at position 3 with key 17 gives "17, ". The comma
    // belongs to the piece because another argument follows each use.
    const auto unit = [&P](const char *Name) {
        return P.index(Name) > 0 ? P.keyText(Name) + QStringLiteral(", ") : QStringLiteral("0, ");
    };
    // Arguments go by position: the two dates, faculty, cathedra, group, education year, exam
    // type, two flags. The education year falls back to -1 where the units fall back to 0, and the
    // exam type is sent as its list position, not as a key. The last flag closes the parenthesis
    // instead of adding a comma.
    exec(QStringLiteral("SELECT xp_fill_report_41(")
         + QStringLiteral("(SELECT STR_TO_DATE(term_begin, '%d.%m.%Y') FROM terms WHERE trmid = ") + term
         + QStringLiteral("), ") + QStringLiteral("(SELECT STR_TO_DATE(term_end, '%d.%m.%Y') FROM terms WHERE trmid = ")
         + term + QStringLiteral("), ") + unit("edtFaculty") + unit("edtCathedra") + unit("edtGroup")
         + (P.index("edtEducationYear") > 0 ? P.keyText("edtEducationYear") + QStringLiteral(", ")
                                            : QStringLiteral("-1, "))
         + QString::number(P.index("ExamType_cxComboBox")) + QStringLiteral(", ")
         + (F.cbCommon_01->isChecked() ? QStringLiteral("1, ") : QStringLiteral("0, "))
         + (F.cbCommon_02->isChecked() ? QStringLiteral("1") + QStringLiteral(") ") : QStringLiteral("0) ")));
    return true;
}

bool prepare96(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    set(Run, "Period", P.text("edtSemester"));
    // The four keys are sent just as the page gives them, without the position test that report 41
    // puts before its units.
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_96(%d, %d, %d, %d)"),
                    {P.key("edtFaculty"), P.key("edtEducationYear"), P.key("edtSchoolYear"), P.key("edtSemester")}));
    return true;
}

// Reports 100 and 118: the unit, the period and the learners' results.
bool prepare100(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    // This one string carries four arguments of the server function. A checked cbCommon_01
    // overrides the four combos with zeros; otherwise keys 3, 0, 2 and 45 give "3,0,2,45". Both
    // forms must keep four values, or the dates after them would shift.
    const QString unit =
        F.cbCommon_01->isChecked()
            ? QStringLiteral(" '0', '0', '0', '0'")
            : xp::format(QStringLiteral("%0:d,%1:d,%2:d,%3:d"),
                         {P.key("edtFaculty"), P.key("edtCathedra"), P.key("edtEducationYear"), P.key("edtGroup")});
    TDateTime b = 0, e = 0;
    QString title;
    // The value 1 stands for the term, 2 for the month and -1 for a free range of dates. The first
    // two leave the bounds and the title to GetReportPeriod, which receives the month as a list
    // position while the year and term go as keys.
    const int kind = P.radioChecked("rbSemester") ? 1 : P.radioChecked("rbMonth") ? 2 : -1;
    if (kind >= 0) {
        GetReportPeriod(b, e, title, int(P.key("edtSchoolYear")), int(P.key("edtSemester")), P.index("edtMonth"), kind,
                        QStringLiteral(" "));
    } else {
        // With neither radio button checked, the bounds are the two date controls, and the title
        // has to be composed here from those same bounds so that header and data agree.
        b = days(P.date("edtDateFrom"));
        e = days(P.date("edtDateTo"));
        title = QStringLiteral(" за период с ") + shortDate(b) + QStringLiteral(" по ") + shortDate(e);
    }
    set(Run, "Period", title);
    // Three placeholders make six arguments, since the first expands to the four unit values. The
    // bounds come from b and e in either mode, so this call needs no knowledge of how the period
    // was chosen.
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_100_jcertificationpeoples(%0:s,%1:s,%2:s)"),
                    {unit, SqlDateLiteral(b), SqlDateLiteral(e)}));
    return true;
}

bool prepare118(Form &F, TReportRun &Run)
{
    // Report 118 reuses the whole fill of report 100, including its server function and the Period
    // variable, and adds one variable. A refusal there would be passed on before that variable is
    // set.
    if (!prepare100(F, Run))
        return false;
    // The word is in the genitive, to follow another noun. Category 0 gives "академии", 1 gives
    // "института", and any other number, a negative one included, gives "училища".
    const int category = GetOptionInt(QStringLiteral("OrganizationCategory"), 0);
    set(Run, "TypeHS",
        category == 0   ? QStringLiteral("академии")
        : category == 1 ? QStringLiteral("института")
                        : QStringLiteral("училища"));
    return true;
}

// No header variable is set for this report, so the run parameter stays unnamed; the page's
// choices go to the server call alone.
bool prepare127(Form &F, TReportRun &)
{
    const TPreparationPage P(F);
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_127(%0:d, %1:d, %2:d, %3:d); "),
                    {P.key("edtSchoolYear"), P.key("edtSemester"), P.key("edtFaculty"), P.key("MilProf_cxComboBox")}));
    return true;
}

// Reports 129 and 130: the year, the term and one unit.
bool prepareTermUnit(Form &F, TReportRun &Run, const char *Function, const char *Unit)
{
    const TPreparationPage P(F);
    // Function becomes part of the SQL text as an identifier, not as a value, so callers must pass
    // a fixed name. Unit is the name of the combo whose key is the last argument. The year is sent
    // even when a term is chosen, although the title then shows the term alone.
    exec(xp::format(QStringLiteral("SELECT %0:s(%1:d, %2:d, %3:d); "),
                    {QString::fromLatin1(Function), P.key("edtSchoolYear"), P.key("edtSemester"), P.key(Unit)}));
    set(Run, "Period", termOrYearPeriod(F));
    return true;
}

bool prepare133(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    set(Run, "TOC_build", 1);
    set(Run, "TOC_content_page", QStringLiteral("pTOC"));
    set(Run, "TOC_text_memo_name", QStringLiteral("pTOCText"));
    set(Run, "TOC_page_memo_name", QStringLiteral("pTOCPage"));
    set(Run, "TOC_style_title", QStringLiteral("Title"));
    set(Run, "TOC_style_discipline", QStringLiteral("Discipline"));
    set(Run, "TOC_level_offset", 10);
    set(Run, "TOC_copy_font_style", false);
    set(Run, "TOC_page_number_range", true);
    set(Run, "GroupName", P.text("edtGroup"));
    set(Run, "Period",
        P.key("edtSemester") > 0 ? P.text("edtSemester") : P.text("edtSchoolYear") + QStringLiteral(" учебный год"));
    // The data of this report comes from RunJournalReport instead of a direct server call, with
    // the contents settings and header variables already in place. The three keys are narrowed to
    // int here, so they have to fit that range.
    RunJournalReport(int(P.key("edtSchoolYear")), int(P.key("edtSemester")), int(P.key("edtGroup")));
    return true;
}

bool prepare135(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    // The same group key drives the header queries below and the final fill, so the header texts
    // and the data describe one group.
    const qint64 g = P.key("edtGroup");
    set(Run, "MilProf",
        sqlText(
            xp::format(QStringLiteral("select m.\"name\"   from groupname g   join militaryprofession m on m.mpid = "
                                      "g.f_militaryprofession  where g.gid = %d"),
                       {g})));
    // Column is spliced in as a column name, hence the fixed names at both calls. A null date does
    // not become empty text: coalesce replaces it, and the header shows 01.01.1899.
    const auto date = [g](const char *Column) {
        return sqlText(xp::format(QStringLiteral("select to_char(coalesce(%0:s, '01.01.1899'), 'dd.mm.yyyy') from "
                                                 "groupname where gid = %1:d"),
                                  {QString::fromLatin1(Column), g}));
    };
    set(Run, "DateFrom", date("dpo_begin"));
    set(Run, "DateTo", date("dpo_end"));
    set(Run, "ProgramType",
        sqlText(
            xp::format(QStringLiteral("select case ed.program_type when 1 then 'повышения квалификации' when 2 then "
                                      "'профессиональной подготовки' else '' end from groupname g   join "
                                      "militaryprofession m on m.mpid = g.f_militaryprofession   join "
                                      "edu_direction ed on ed.edu_direct_id = m.edu_direct_id  where g.gid = %d"),
                       {g})));
    // The fill needs just the year and the group; the speciality, dates and programme type were
    // fetched separately for the header and are not passed on.
    exec(QStringLiteral("SELECT xp_fill_report_135(") + QString::number(P.key("edtSchoolYear")) + QStringLiteral(", ")
         + QString::number(g) + QStringLiteral("); "));
    return true;
}

bool prepare150(Form &F, TReportRun &)
{
    const TPreparationPage P(F);
    const auto *students = F.ParamControlAs<TcxCheckComboBox>(QStringLiteral("chbStudent"));
    // A missing list and an empty one are treated alike: a message and a refusal before the server
    // is called. This check also guarantees that entry 0 exists when it is read next.
    if (!students || students->Count() == 0) {
        program_messages::Information(QStringLiteral("Выберите группу и курсанта"));
        return false;
    }
    // When entry 0 is checked, the other marks are ignored and an empty array is sent. Otherwise
    // keys 4 and 9 give ARRAY[4,9]::int[]. The cast must stay, because PostgreSQL cannot tell the
    // element type of an empty ARRAY[].
    const QString learners = students->Checked(0)
                                 ? QStringLiteral("ARRAY[]::int[]")
                                 : xp::format(QStringLiteral("ARRAY[%0:s]::int[]"), {CheckComboCheckedKeysText(students)});
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_150(%0:d, %1:d, %2:s); "),
                    {P.key("edtSchoolYear"), P.key("edtGroup"), learners}));
    return true;
}

bool prepare151(Form &F, TReportRun &)
{
    const TPreparationPage P(F);
    const qint64 group = P.key("edtGroup");
    // Key 0 and negative keys count as no group. The refusal comes before the fill, so the server
    // is not called without a group.
    if (group <= 0) {
        program_messages::Warning(QStringLiteral("Выберите группу."));
        // The focus moves to the combo only if it exists and is visible and enabled; the
        // preparation refuses in any case.
        if (QComboBox *c = P.combo("edtGroup"); c && c->isVisible() && c->isEnabled())
            c->setFocus();
        return false;
    }
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_151(%d)"), {group}));
    return true;
}

// The steps depend on each other: the period's bounds come from the group's terms, the fill needs
// the bounds, and the last check needs the filled table. Refusals are possible before the fill and
// after it.
bool prepare153(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    const qint64 group = P.key("edtGroup");
    const qint64 term = P.key("edtSemester");
    const bool wholePeriod = F.cbCommon_01->isChecked();
    // This query alone covers every term of the group. The narrower choices append "AND ..." to
    // it, so it has to end inside its WHERE clause. The casts to text let the bounds be read into
    // strings.
    QString sql = xp::format(QStringLiteral("SELECT MIN(term_begin)::text AS term_begin, MAX(term_end)::text AS term_end "
                                            "\r\nFROM vw_group_terms WHERE gid = %0:d"),
                             {group});
    if (!wholePeriod) {
        sql += QStringLiteral("\r\n");
        // Term key 0 means the school year: the keys of all entries in the term list are joined,
        // the entry with key 0 included, so a list with 0, 5 and 6 gives "IN (0,5,6)".
        if (term == 0) {
            QStringList keys;
            if (const QComboBox *terms = P.combo("edtSemester"))
                for (int i = 0; i < terms->count(); ++i)
                    keys << QString::number(ItemKey(terms, i));
            sql += xp::format(QStringLiteral("  AND trmid IN (%0:s) "), {keys.join(u',')});
        } else {
            sql += xp::format(QStringLiteral("  AND trmid = %0:d "), {term});
        }
    }
    QString b, e;
    // The aggregate gives its one row also without terms: null bounds are no period.
    if (!dataModule().GetRowFromSQL(sql, {&b, &e}) || b.isEmpty() || e.isEmpty()) {
        program_messages::Information(QStringLiteral("Не удалось настроить отчет"));
        return false;
    }
    // These two combos are looked up by object name under Panel5 instead of through P. A missing
    // combo gives -1, the same as one without a selection.
    const auto itemIndex = [&F](const char *Name) {
        const auto *c = F.Panel5->findChild<QComboBox *>(QString::fromLatin1(Name));
        return c ? c->currentIndex() : -1;
    };
    // Both positions are used twice, as run variables and as the last two arguments of the fill,
    // so they are read once and cannot differ between the two.
    const int courseTitleFull = itemIndex("cxCode153");
    const int fioFull = itemIndex("cxName153");
    set(Run, "CourseTitleFull", courseTitleFull);
    set(Run, "FIO_full", fioFull);
    // The bounds return to the server as quoted literals of the very text it delivered, so no date
    // format of the client comes into play.
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_153(%0:s, %1:s, %2:d, %3:s, %4:d, %5:d)"),
                    {SqlStringLiteral(b), SqlStringLiteral(e), group,
                     F.cbCommon_02->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), courseTitleFull,
                     fioFull}));
    const QString groupText = P.text("edtGroup");
    const QString lineBreak = QStringLiteral("\r\n");
    QString title;
    // The three titles follow the same cases as the term condition above: whole period, school
    // year, single term. A change to one of the two has to be matched in the other.
    if (wholePeriod)
        title = xp::format(QStringLiteral("РЕЗУЛЬТАТЫ промежуточной аттестации группы %s %sза весь период обучения"),
                           {groupText, lineBreak});
    else if (term == 0)
        title = xp::format(QStringLiteral("РЕЗУЛЬТАТЫ промежуточной аттестации группы %s %sза %s учебный год"),
                           {groupText, lineBreak, P.text("edtSchoolYear")});
    else
        title = xp::format(QStringLiteral("РЕЗУЛЬТАТЫ промежуточной аттестации группы %s %sза %s"),
                           {groupText, lineBreak, P.text("edtSemester")});
    set(Run, "Title", title);
    set(Run, "Period", QStringLiteral("за период с ") + b + QStringLiteral(" по ") + e);
    QVariant found;
    // The query gives a row with 1 if the table has rows, and no row at all otherwise; the default
    // 0 then stands for "no data". It must follow the fill, or it would judge an earlier state of
    // the table.
    dataModule().GetValueFromSQLDef(found, QStringLiteral("SELECT 1 WHERE EXISTS (SELECT jcid FROM tmp_report_153_for_pivot) "),
                                    0);
    if (found.toInt() == 0) {
        program_messages::Information(QStringLiteral("Нет данных для составления отчета"));
        return false;
    }
    return true;
}

bool prepare154(Form &F, TReportRun &)
{
    // The curriculum comes from the form's own field FCurriculumSelectId, not from a control read
    // through the page.
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_154(%d)"), {F.FCurriculumSelectId}));
    return true;
}

// Reports 155 and 156: the same call; 155 titles its filters more fully.
void setFilterFlags(Form &F, TReportRun &Run)
{
    // Any key other than 0 counts as a set filter, and the flags use the same two keys that
    // execGradeSummary sends to the server.
    const TPreparationPage P(F);
    set(Run, "has_train_dir_param", P.key("TrainDir_cxComboBox") != 0);
    set(Run, "has_edu_year_param", P.key("edtEducationYear") != 0);
}

void execGradeSummary(Form &F, const char *Function)
{
    const TPreparationPage P(F);
    // Levels 2 and 3 become ARRAY[2,3]::integer[]. With none checked the array is empty, and the
    // cast is what lets PostgreSQL accept it.
    exec(xp::format(QStringLiteral("SELECT %0:s(%1:d, %2:d, ARRAY[%3:s]::integer[], %4:d, %5:d, %6:d)"),
                    {QString::fromLatin1(Function), P.key("edtSchoolYear"), P.key("edtSemester"),
                     F.GetCheckedPreparationKeys(false), P.key("edtFaculty"), P.key("TrainDir_cxComboBox"),
                     P.key("edtEducationYear")}));
}

bool prepare155(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    // The checked levels are read here for the header; execGradeSummary reads them again for the
    // call. An empty list is shown as "Все" and clears has_edu_level_param.
    const QString levels = F.GetCheckedPreparationKeys(false);
    set(Run, "edu_level", levels.isEmpty() ? QStringLiteral("Все") : F.GetCheckedPreparationNames(false));
    set(Run, "has_edu_level_param", !levels.isEmpty());
    set(Run, "faculty", P.text("edtFaculty"));
    set(Run, "has_faculty_param", P.key("edtFaculty") != 0);
    set(Run, "train_dir", P.text("TrainDir_cxComboBox"));
    set(Run, "edu_year", P.text("edtEducationYear"));
    setFilterFlags(F, Run);
    execGradeSummary(F, "xp_fill_report_155");
    return true;
}

bool prepare156(Form &F, TReportRun &Run)
{
    // Besides the two shared flags this report gets no header variables, unlike 155, though both
    // send the same seven choices' worth of filters through one helper.
    setFilterFlags(F, Run);
    execGradeSummary(F, "xp_fill_report_156");
    return true;
}

bool prepare160(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    set(Run, "Schoolyear", P.text("edtSchoolYear"));
    set(Run, "Faculty", P.key("edtFaculty") == 0 ? QString() : P.text("edtFaculty"));
    set(Run, "Kurs", P.key("edtEducationYear") == 0 ? QString() : P.text("edtEducationYear"));
    // Key 0 goes to the server as 0, while the header shows empty text for it instead of the
    // entry's caption. The checked groups form an int array, which may be empty thanks to the
    // cast.
    exec(xp::format(
        QStringLiteral("SELECT xp_fill_report_160(%0:d, %1:d, %2:d, ARRAY[%3:s]::int[])"),
        {P.key("edtSchoolYear"), P.key("edtFaculty"), P.key("edtEducationYear"), P.checkedKeys("cxChEdtGroups")}));
    return true;
}

} // namespace

void AddSessionPreparations(TReportPreparations &Table)
{
    // The report's number is the index of its slot. An assignment replaces whatever the slot held,
    // so a number must not be registered twice.
    auto &t = Table.ByReport;
    t[18] = prepare18;
    t[41] = prepare41;
    t[96] = prepare96;
    t[100] = prepare100;
    t[118] = prepare118;
    t[127] = prepare127;
    // The two lambdas bind the function name and the unit's combo, which gives the shared helper
    // the signature the table expects.
    t[129] = [](Form &F, TReportRun &Run) { return prepareTermUnit(F, Run, "xp_fill_report_129", "cbDivision"); };
    t[130] = [](Form &F, TReportRun &Run) { return prepareTermUnit(F, Run, "xp_fill_report_130", "edtFaculty"); };
    t[133] = prepare133;
    t[135] = prepare135;
    t[150] = prepare150;
    t[151] = prepare151;
    t[153] = prepare153;
    t[154] = prepare154;
    t[155] = prepare155;
    t[156] = prepare156;
    t[160] = prepare160;
}
