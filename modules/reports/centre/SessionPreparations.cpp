// The preparations of the reports on attestation and examination sessions:
// read the page's controls, fill the report's temporary tables with one
// server call, set the header variables.
#include "ReportRun.h"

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

QComboBox *combo(const Form &F, const char *Name)
{
    return F.ParamControlAs<QComboBox>(QString::fromLatin1(Name));
}

qint64 key(const Form &F, const char *Name)
{
    const QComboBox *c = combo(F, Name);
    return c ? GetSelectedKey(c, 0) : 0;
}

QString keyText(const Form &F, const char *Name)
{
    return QString::number(key(F, Name));
}

int index(const Form &F, const char *Name)
{
    const QComboBox *c = combo(F, Name);
    return c ? c->currentIndex() : -1;
}

QString text(const Form &F, const char *Name)
{
    const QComboBox *c = combo(F, Name);
    return c ? c->currentText() : QString();
}

bool checked(const Form &F, const char *Name)
{
    const auto *r = F.ParamControlAs<QRadioButton>(QString::fromLatin1(Name));
    return r && r->isChecked();
}

QDate dateOf(const Form &F, const char *Name)
{
    const auto *e = F.ParamControlAs<TcxDateEdit>(QString::fromLatin1(Name));
    return e ? e->Date() : QDate();
}

QString checkedKeys(const Form &F, const char *Name)
{
    const auto *c = F.ParamControlAs<TcxCheckComboBox>(QString::fromLatin1(Name));
    return c ? CheckComboCheckedKeysText(c) : QString();
}

QString value(const QString &Sql)
{
    QString v;
    dataModule().GetStringFromSQL(v, Sql);
    return v;
}

void set(TReportRun &Run, const char *Name, const QVariant &Value)
{
    Run.Variables.SetParam(QString::fromLatin1(Name), Value);
}

// "за " + the term, or "за " + the year + " учебный год" without one.
QString termOrYearPeriod(const Form &F)
{
    return key(F, "edtSemester") > 0 ? QStringLiteral("за ") + text(F, "edtSemester")
                                     : QStringLiteral("за ") + text(F, "edtSchoolYear") + QStringLiteral(" учебный год");
}

bool prepare18(Form &F, TReportRun &Run)
{
    const QString group = keyText(F, "edtGroup");
    QString terms;
    if (checked(F, "rbSchoolYear")) {
        const QString years = F.GetCheckedSchoolYearKeys();
        if (years.isEmpty())
            terms = value(QStringLiteral("select string_agg(cast(t.trmid as text), ',') as tl from terms t   inner join "
                                         "school_year sy on sy.xp_key = t.year   inner join group_history gh on "
                                         "gh.school_year = sy.xp_key where gh.gid = ")
                          + group);
        else
            terms = value(QStringLiteral("select string_agg(cast(t.trmid as text), ',') as tl from terms t where t.year in (")
                          + years + QStringLiteral(")"));
    } else {
        terms = keyText(F, "edtSemester");
    }
    exec(QStringLiteral("select xp_fill_report_18(") + group + QStringLiteral(", ") + QStringLiteral("'{") + terms
         + QStringLiteral("}');"));
    set(Run, "Faculty", text(F, "edtFaculty"));
    set(Run, "Cathedra", text(F, "edtCathedra"));
    set(Run, "Group", text(F, "edtGroup"));
    const auto *curriculum = F.ParamControlAs<QLabel>(QStringLiteral("CurriculumLabel"));
    set(Run, "Curriculum", curriculum ? curriculum->text() : QString());
    return true;
}

bool prepare41(Form &F, TReportRun &Run)
{
    set(Run, "Period", text(F, "edtSemester"));
    const QString term = keyText(F, "edtSemester");
    const auto unit = [&F](const char *Name) {
        return index(F, Name) > 0 ? keyText(F, Name) + QStringLiteral(", ") : QStringLiteral("0, ");
    };
    exec(QStringLiteral("SELECT xp_fill_report_41(")
         + QStringLiteral("(SELECT STR_TO_DATE(term_begin, '%d.%m.%Y') FROM terms WHERE trmid = ") + term
         + QStringLiteral("), ") + QStringLiteral("(SELECT STR_TO_DATE(term_end, '%d.%m.%Y') FROM terms WHERE trmid = ")
         + term + QStringLiteral("), ") + unit("edtFaculty") + unit("edtCathedra") + unit("edtGroup")
         + (index(F, "edtEducationYear") > 0 ? keyText(F, "edtEducationYear") + QStringLiteral(", ")
                                             : QStringLiteral("-1, "))
         + QString::number(index(F, "ExamType_cxComboBox")) + QStringLiteral(", ")
         + (F.cbCommon_01->isChecked() ? QStringLiteral("1, ") : QStringLiteral("0, "))
         + (F.cbCommon_02->isChecked() ? QStringLiteral("1") + QStringLiteral(") ") : QStringLiteral("0) ")));
    return true;
}

bool prepare96(Form &F, TReportRun &Run)
{
    set(Run, "Period", text(F, "edtSemester"));
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_96(%d, %d, %d, %d)"),
                    {key(F, "edtFaculty"), key(F, "edtEducationYear"), key(F, "edtSchoolYear"), key(F, "edtSemester")}));
    return true;
}

// Reports 100 and 118: the unit, the period and the learners' results.
bool prepare100(Form &F, TReportRun &Run)
{
    const QString unit = F.cbCommon_01->isChecked()
                             ? QStringLiteral(" '0', '0', '0', '0'")
                             : xp::format(QStringLiteral("%0:d,%1:d,%2:d,%3:d"),
                                          {key(F, "edtFaculty"), key(F, "edtCathedra"), key(F, "edtEducationYear"),
                                           key(F, "edtGroup")});
    TDateTime b = 0, e = 0;
    QString title;
    const int kind = checked(F, "rbSemester") ? 1 : checked(F, "rbMonth") ? 2 : -1;
    if (kind >= 0) {
        GetReportPeriod(b, e, title, int(key(F, "edtSchoolYear")), int(key(F, "edtSemester")), index(F, "edtMonth"),
                        kind, QStringLiteral(" "));
    } else {
        b = days(dateOf(F, "edtDateFrom"));
        e = days(dateOf(F, "edtDateTo"));
        title = QStringLiteral(" за период с ") + shortDate(b) + QStringLiteral(" по ") + shortDate(e);
    }
    set(Run, "Period", title);
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_100_jcertificationpeoples(%0:s,%1:s,%2:s)"),
                    {unit, SqlDateLiteral(b), SqlDateLiteral(e)}));
    return true;
}

bool prepare118(Form &F, TReportRun &Run)
{
    if (!prepare100(F, Run))
        return false;
    const int category = GetOptionInt(QStringLiteral("OrganizationCategory"), 0);
    set(Run, "TypeHS",
        category == 0   ? QStringLiteral("академии")
        : category == 1 ? QStringLiteral("института")
                        : QStringLiteral("училища"));
    return true;
}

bool prepare127(Form &F, TReportRun &)
{
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_127(%0:d, %1:d, %2:d, %3:d); "),
                    {key(F, "edtSchoolYear"), key(F, "edtSemester"), key(F, "edtFaculty"),
                     key(F, "MilProf_cxComboBox")}));
    return true;
}

// Reports 129 and 130: the year, the term and one unit.
bool prepareTermUnit(Form &F, TReportRun &Run, const char *Function, const char *Unit)
{
    exec(xp::format(QStringLiteral("SELECT %0:s(%1:d, %2:d, %3:d); "),
                    {QString::fromLatin1(Function), key(F, "edtSchoolYear"), key(F, "edtSemester"), key(F, Unit)}));
    set(Run, "Period", termOrYearPeriod(F));
    return true;
}

bool prepare133(Form &F, TReportRun &Run)
{
    set(Run, "TOC_build", 1);
    set(Run, "TOC_content_page", QStringLiteral("pTOC"));
    set(Run, "TOC_text_memo_name", QStringLiteral("pTOCText"));
    set(Run, "TOC_page_memo_name", QStringLiteral("pTOCPage"));
    set(Run, "TOC_style_title", QStringLiteral("Title"));
    set(Run, "TOC_style_discipline", QStringLiteral("Discipline"));
    set(Run, "TOC_level_offset", 10);
    set(Run, "TOC_copy_font_style", false);
    set(Run, "TOC_page_number_range", true);
    set(Run, "GroupName", text(F, "edtGroup"));
    set(Run, "Period",
        key(F, "edtSemester") > 0 ? text(F, "edtSemester")
                                  : text(F, "edtSchoolYear") + QStringLiteral(" учебный год"));
    RunJournalReport(int(key(F, "edtSchoolYear")), int(key(F, "edtSemester")), int(key(F, "edtGroup")));
    return true;
}

bool prepare135(Form &F, TReportRun &Run)
{
    const qint64 g = key(F, "edtGroup");
    set(Run, "MilProf",
        value(xp::format(QStringLiteral("select m.\"name\"   from groupname g   join militaryprofession m on m.mpid = "
                                        "g.f_militaryprofession  where g.gid = %d"),
                         {g})));
    const auto date = [g](const char *Column) {
        return value(xp::format(QStringLiteral("select to_char(coalesce(%0:s, '01.01.1899'), 'dd.mm.yyyy') from "
                                               "groupname where gid = %1:d"),
                                {QString::fromLatin1(Column), g}));
    };
    set(Run, "DateFrom", date("dpo_begin"));
    set(Run, "DateTo", date("dpo_end"));
    set(Run, "ProgramType",
        value(xp::format(QStringLiteral("select case ed.program_type when 1 then 'повышения квалификации' when 2 then "
                                        "'профессиональной подготовки' else '' end from groupname g   join "
                                        "militaryprofession m on m.mpid = g.f_militaryprofession   join "
                                        "edu_direction ed on ed.edu_direct_id = m.edu_direct_id  where g.gid = %d"),
                         {g})));
    exec(QStringLiteral("SELECT xp_fill_report_135(") + QString::number(key(F, "edtSchoolYear")) + QStringLiteral(", ")
         + QString::number(g) + QStringLiteral("); "));
    return true;
}

bool prepare150(Form &F, TReportRun &)
{
    const auto *students = F.ParamControlAs<TcxCheckComboBox>(QStringLiteral("chbStudent"));
    if (!students || students->Count() == 0) {
        program_messages::Information(QStringLiteral("Выберите группу и курсанта"));
        return false;
    }
    const QString learners = students->Checked(0)
                                 ? QStringLiteral("ARRAY[]::int[]")
                                 : xp::format(QStringLiteral("ARRAY[%0:s]::int[]"), {CheckComboCheckedKeysText(students)});
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_150(%0:d, %1:d, %2:s); "),
                    {key(F, "edtSchoolYear"), key(F, "edtGroup"), learners}));
    return true;
}

bool prepare151(Form &F, TReportRun &)
{
    const qint64 group = key(F, "edtGroup");
    if (group <= 0) {
        program_messages::Warning(QStringLiteral("Выберите группу."));
        if (QComboBox *c = combo(F, "edtGroup"); c && c->isVisible() && c->isEnabled())
            c->setFocus();
        return false;
    }
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_151(%d)"), {group}));
    return true;
}

bool prepare153(Form &F, TReportRun &Run)
{
    const qint64 group = key(F, "edtGroup");
    const qint64 term = key(F, "edtSemester");
    const bool wholePeriod = F.cbCommon_01->isChecked();
    QString sql = xp::format(QStringLiteral("SELECT MIN(term_begin)::text AS term_begin, MAX(term_end)::text AS term_end "
                                            "\r\nFROM vw_group_terms WHERE gid = %0:d"),
                             {group});
    if (!wholePeriod) {
        sql += QStringLiteral("\r\n");
        if (term == 0) {
            QStringList keys;
            if (const QComboBox *terms = combo(F, "edtSemester"))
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
    const auto itemIndex = [&F](const char *Name) {
        const auto *c = F.Panel5->findChild<QComboBox *>(QString::fromLatin1(Name));
        return c ? c->currentIndex() : -1;
    };
    const int courseTitleFull = itemIndex("cxCode153");
    const int fioFull = itemIndex("cxName153");
    set(Run, "CourseTitleFull", courseTitleFull);
    set(Run, "FIO_full", fioFull);
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_153(%0:s, %1:s, %2:d, %3:s, %4:d, %5:d)"),
                    {SqlStringLiteral(b), SqlStringLiteral(e), group,
                     F.cbCommon_02->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), courseTitleFull,
                     fioFull}));
    const QString groupText = text(F, "edtGroup");
    const QString lineBreak = QStringLiteral("\r\n");
    QString title;
    if (wholePeriod)
        title = xp::format(QStringLiteral("РЕЗУЛЬТАТЫ промежуточной аттестации группы %s %sза весь период обучения"),
                           {groupText, lineBreak});
    else if (term == 0)
        title = xp::format(QStringLiteral("РЕЗУЛЬТАТЫ промежуточной аттестации группы %s %sза %s учебный год"),
                           {groupText, lineBreak, text(F, "edtSchoolYear")});
    else
        title = xp::format(QStringLiteral("РЕЗУЛЬТАТЫ промежуточной аттестации группы %s %sза %s"),
                           {groupText, lineBreak, text(F, "edtSemester")});
    set(Run, "Title", title);
    set(Run, "Period", QStringLiteral("за период с ") + b + QStringLiteral(" по ") + e);
    QVariant found;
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
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_154(%d)"), {F.FCurriculumSelectId}));
    return true;
}

// Reports 155 and 156: the same call; 155 titles its filters more fully.
void setFilterFlags(Form &F, TReportRun &Run)
{
    set(Run, "has_train_dir_param", key(F, "TrainDir_cxComboBox") != 0);
    set(Run, "has_edu_year_param", key(F, "edtEducationYear") != 0);
}

void execGradeSummary(Form &F, const char *Function)
{
    exec(xp::format(QStringLiteral("SELECT %0:s(%1:d, %2:d, ARRAY[%3:s]::integer[], %4:d, %5:d, %6:d)"),
                    {QString::fromLatin1(Function), key(F, "edtSchoolYear"), key(F, "edtSemester"),
                     F.GetCheckedPreparationKeys(false), key(F, "edtFaculty"), key(F, "TrainDir_cxComboBox"),
                     key(F, "edtEducationYear")}));
}

bool prepare155(Form &F, TReportRun &Run)
{
    const QString levels = F.GetCheckedPreparationKeys(false);
    set(Run, "edu_level", levels.isEmpty() ? QStringLiteral("Все") : F.GetCheckedPreparationNames(false));
    set(Run, "has_edu_level_param", !levels.isEmpty());
    set(Run, "faculty", text(F, "edtFaculty"));
    set(Run, "has_faculty_param", key(F, "edtFaculty") != 0);
    set(Run, "train_dir", text(F, "TrainDir_cxComboBox"));
    set(Run, "edu_year", text(F, "edtEducationYear"));
    setFilterFlags(F, Run);
    execGradeSummary(F, "xp_fill_report_155");
    return true;
}

bool prepare156(Form &F, TReportRun &Run)
{
    setFilterFlags(F, Run);
    execGradeSummary(F, "xp_fill_report_156");
    return true;
}

bool prepare160(Form &F, TReportRun &Run)
{
    set(Run, "Schoolyear", text(F, "edtSchoolYear"));
    set(Run, "Faculty", key(F, "edtFaculty") == 0 ? QString() : text(F, "edtFaculty"));
    set(Run, "Kurs", key(F, "edtEducationYear") == 0 ? QString() : text(F, "edtEducationYear"));
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_160(%0:d, %1:d, %2:d, ARRAY[%3:s]::int[])"),
                    {key(F, "edtSchoolYear"), key(F, "edtFaculty"), key(F, "edtEducationYear"),
                     checkedKeys(F, "cxChEdtGroups")}));
    return true;
}

} // namespace

void AddSessionPreparations(TReportPreparations &Table)
{
    auto &t = Table.ByReport;
    t[18] = prepare18;
    t[41] = prepare41;
    t[96] = prepare96;
    t[100] = prepare100;
    t[118] = prepare118;
    t[127] = prepare127;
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
