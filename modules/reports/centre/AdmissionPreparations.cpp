// The preparations of the reports on applicants: result sheets of the
// entrance checks, admission statistics, the summons, the protocols and the
// letters on refusal and admission.
#include "ReportRun.h"
#include "PreparationPage.h"

#include "DateFormat.h"
#include "Format.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "report_frames/ReportProgrammeStatsUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// Named: the unity build puts the other families' helpers beside these.
namespace admission {

using Form = TxpLumeraMainForm;
using report_prep::days;
using report_prep::exec;
using report_prep::option;
using report_prep::TPreparationPage;
using xp::sqlText;

// The keys of the ticked candidates in grid order, joined by ",".
QString tickedCandidates(const Form &F)
{
    // When the tree or either column is absent the result is an empty string, the same answer as
    // for no ticks, so the callers need a single test for both.
    const auto *tree = F.ParamControlAs<TcxTreeList>(QStringLiteral("Candidats_cxTreeList"));
    if (!tree || !F.Candidats_Id_column || !F.Candidat_Check)
        return {};
    QStringList keys;
    // The loop goes over the direct children of the root and does not descend, so it relies on the
    // candidates being a flat list.
    for (int i = 0; i < tree->Root()->GetCount(); ++i) {
        const TcxTreeListNode *n = tree->Root()->getItem(i);
        if (n->getValue(F.Candidat_Check->ItemIndex()).toBool())
            keys << n->getValue(F.Candidats_Id_column->ItemIndex()).toString();
    }
    // Ticked rows with keys 12 and 15 give "12,15", which prepare60 and prepareLetter put unquoted
    // between the brackets of an SQL ARRAY. Another separator would break those statements.
    return keys.join(u',');
}

// The key of the row with the focus, whatever its tick. prepare64 takes an empty result as "no
// filter", whereas an empty tickedCandidates stops its callers.
QString focusedCandidate(const Form &F)
{
    const auto *tree = F.ParamControlAs<TcxTreeList>(QStringLiteral("Candidats_cxTreeList"));
    // The key column is tested together with the tree, so a node that is not null also means that
    // the column may be dereferenced in the return.
    const TcxTreeListNode *n = tree && F.Candidats_Id_column ? tree->GetFocusedNode() : nullptr;
    return n ? n->getValue(F.Candidats_Id_column->ItemIndex()).toString() : QString();
}

// The plain message box, then a quiet stop.
bool noCandidate()
{
    const QString text = QStringLiteral("Необходимо выбрать кандидата!");
    if (TUserDialogs *d = program_messages::Dialogs())
        d->ShowMessageBox(text, QString(), TMsgDlgType::mtCustom, mbOK);
    else
        ShowMessageBox(text, QString(), TMsgDlgType::mtCustom, mbOK);
    // The constant false lets a preparation write "return noCandidate()" and leave before it has
    // run a statement or set a variable.
    return false;
}

// The calendar year the admission year begins in.
void setAdmissionYear(const Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    // The server works the year out: the key of the study year leads through studyyears to its
    // school_year row, and the year is taken from begdate. A school year that begins on 1
    // September 2023 gives "2023", also for the months that fall in 2024. Reports 58 and 61 share
    // this.
    Run.Variables.SetParam(
        QStringLiteral("Year"),
        sqlText(QStringLiteral(
                    "select extract(year from sy.begdate) from studyyears sty   JOIN school_year sy ON sy.xp_key = "
                    "sty.school_year   where syid = ")
                + P.keyText("edtStudyYear")));
}

// The entrance-check sheets 1-4: one table of the chosen applicants with the report's result column.
bool prepareResultSheet(Form &F, TReportRun &Run, int Report)
{
    const TPreparationPage P(F);
    // The number follows a fixed 0, so report 3 fills TmpTable03. That gives two digits for the
    // single-digit numbers this preparation is registered for.
    const QString table = QStringLiteral("TmpTable0") + QString::number(Report);
    QString result;
    // The chosen fragment is appended to a finished column list, so it has to begin with a comma.
    // Left empty, it still yields a valid SELECT.
    switch (Report) {
    case 1:
        result = QStringLiteral(", a.vvk");
        break;
    // The value is shown twice: the first three characters of its text, then in brackets what
    // NUM_TO_STR returns for it. The alias predmet is shared with the discipline branch.
    case 2:
        result = QStringLiteral(", substr(a.phis_pod::text, 1, 3) || ' (' || NUM_TO_STR(a.phis_pod) || ')' AS predmet");
        break;
    // The table gets both the number and its wording. A gpp outside 1 to 4, or NULL, falls to the
    // ELSE and gives a single blank in prof_otb.
    case 3:
        result =
            QStringLiteral(", a.gpp, CASE a.gpp WHEN 1 THEN 'I (первая)' WHEN 2 THEN 'II (вторая)' WHEN 3 THEN 'III "
                           "(третья)' WHEN 4 THEN 'IV (четвертая)' ELSE ' ' END AS prof_otb");
        break;
    default: {
        // The combo's index picks the column, so the order here must follow the order of the items
        // in edtDiscipline: index 3 reads child_mark_math. A discipline added to one has to be
        // added to the other at the same place.
        static const char *const marks[] = {"child_mark_geog", "child_mark_info", "child_mark_hist", "child_mark_math",
                                            "child_mark_russ", "child_mark_phys", "phis_pod"};
        const int i = F.edtDiscipline ? F.edtDiscipline->currentIndex() : -1;
        // The test keeps the array access in range. With no combo, no selection (-1) or an index
        // past the seventh entry, no result column is added.
        if (i >= 0 && i < int(std::size(marks)))
            result = QStringLiteral(", a.") + QLatin1String(marks[i]) + QStringLiteral(" AS predmet");
        Run.Variables.SetParam(QStringLiteral("Discipline"),
                               F.edtDiscipline ? F.edtDiscipline->currentText() : QString());
        break;
    }
    }
    // The optional filters end in AND and the group clause, which is added in both cases, closes
    // the chain, so no AND is left hanging. A study year with key 7 and nothing else chosen gives
    // "a.studyyear = 7 AND a.group_nr > 0". An index of 0 or less counts as no choice.
    QString condition;
    if (P.index("edtStudyYear") > 0)
        condition += QStringLiteral("       a.studyyear = ") + P.keyText("edtStudyYear") + QStringLiteral(" AND ");
    if (P.index("edtFaculty") > 0)
        condition += QStringLiteral("       a.faculty = ") + P.keyText("edtFaculty") + QStringLiteral(" AND ");
    // The group is matched by its shown text, not by a key, and so goes through SqlStringLiteral.
    // Without a choice, applicants whose group number is NULL or 0 stay out of the sheet.
    condition += P.index("edtGroup") > 0
                     ? QStringLiteral("       a.group_nr = ") + SqlStringLiteral(P.shownText("edtGroup"))
                     : QStringLiteral("       a.group_nr > 0 ");
    // The DROP comes first because a temporary table lives as long as the database session, and a
    // second run would fail on the CREATE. The table name is filled in before the result column
    // and the condition are joined on, so a percent sign in a group's text cannot be taken for a
    // placeholder.
    exec(QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TEMPORARY TABLE %1 AS SELECT a.group_nr, "
                        "trim(coalesce(a.child_lastname, '') || ' ' || coalesce(a.child_firstname, '') || ' ' || "
                        "coalesce(a.child_midname, '')) AS FIO, a.Child_LastName, a.Child_FirstName, a.Child_MidName, "
                        "a.pers_file_nr")
             .arg(table)
         + result + QStringLiteral(" FROM xp_applicant a WHERE ") + condition);
    return true;
}

bool prepare23(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    // The builder gets the run's variables and the page's choices, the year both as key and as
    // shown text. The preparation then returns true, so it does not stop the report itself.
    BuildReport23Data(Run.Variables, F.GetParamManager(), days(P.date("edtDateFrom")), days(P.date("edtDateTo")),
                      int(F.ParamKey("edtStudyYear", 0)), P.shownText("edtStudyYear"));
    return true;
}

bool prepare33(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    const QString year = P.keyText("edtStudyYear");
    // The count arrives as text and is compared as text. The check precedes the variable and the
    // fill, so a year without admitted applicants ends in the warning with nothing changed.
    // Applicants who have isstudent = 0 do not count here, even if the year has many.
    if (sqlText(QStringLiteral("Select Count(*) from xp_applicant where isstudent<>0 AND studyyear = ") + year)
        == QStringLiteral("0")) {
        program_messages::Warning(QStringLiteral("За указанный год набора кандидаты отсутствуют."));
        return false;
    }
    Run.Variables.SetParam(QStringLiteral("spYear"), P.shownText("edtStudyYear"));
    exec(QStringLiteral("SELECT xp_fill_report_33(") + year + u')');
    return true;
}

bool prepare50(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    Run.Variables.SetParam(QStringLiteral("ShowSpecial"), P.radioChecked("rbTrainingDirection"));
    Run.Variables.SetParam(QStringLiteral("MilitarySpecial"), P.shownText("cbMilitarySpecial"));
    // The call is put together in pieces and closed at the exec, so a further argument has to
    // bring its own leading comma. Year 7 with direction 12 and no military speciality becomes
    // "xp_fill_report_50(7, 12, -1)".
    QString sql = QStringLiteral("SELECT xp_fill_report_50(") + P.keyText("edtStudyYear");
    // The direction's key is sent when an item after the first is chosen and the military
    // speciality radio is off; otherwise -1 holds the place, since the server function tells its
    // arguments by position.
    sql += P.index("cbTrainingDirection") > 0 && !P.radioChecked("rbMilitarySpecial")
               ? QStringLiteral(", ") + P.keyText("cbTrainingDirection")
               : QStringLiteral(", -1");
    if (P.shownText("cbMilitarySpecial").isEmpty() || P.index("cbMilitarySpecial") <= 0)
        sql += QStringLiteral(", -1");
    else if (!P.shownText("cbTrainingDirection").isEmpty())
        sql += QStringLiteral(", ") + P.keyText("cbMilitarySpecial");
    exec(sql + u')');
    return true;
}

bool prepare57(Form &F, TReportRun &)
{
    const TPreparationPage P(F);
    // The programme is an inner join, so an applicant without a matching one is left out; the
    // other tables are left joins with a wording for the missing value. okin serves twice, told
    // apart by idrazdel: 10 for the rank and 3 for the nationality. These tests, like the one on
    // archive, belong in ON: in WHERE they would drop the applicants who have no match.
    exec(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_data_57; CREATE TEMPORARY TABLE tmp_data_57 AS SELECT ps.name AS title, mp.name "
            "AS "
            "milprof, COALESCE(r.name, 'Не имеет') AS rank, trim(coalesce(app.child_lastname, '') || ' ' || "
            "coalesce(app.child_firstname, '') || ' ' || coalesce(app.child_midname, '')) AS FIO, app.child_birth AS "
            "birthday, COALESCE(NULLIF(app.edu_level, ''), 'Нет') AS education, COALESCE(n.name, 'Не указана') AS "
            "nationality, COALESCE(s.subject, 'Не указана') AS region, COALESCE(md.name, 'Не указан') AS district, "
            "xpc.name AS mil_arrive, CASE WHEN app.right_to_enter > 0 OR app.advantage_to_enter <> 0 THEN 'Да' ELSE "
            "'Нет' END AS right_to_enter, CASE WHEN COALESCE(app.vvk, '') <> '' THEN '+' ELSE '-' END AS vvk, CASE "
            "WHEN "
            "app.gpp > 0 THEN '+' ELSE '-' END AS gpp, app.post_addr AS Post_Addr, app.whenarrived FROM xp_applicant "
            "app JOIN preparation_structure ps ON ps.ps_id = app.edu_program LEFT JOIN militaryprofession mp ON "
            "mp.mpid "
            "= app.\"MilitaryProfession\" LEFT JOIN okin r ON r.idokin = app.rank AND r.idrazdel = 10 LEFT JOIN okin n "
            "ON n.idokin = app.nationality AND n.idrazdel = 3 LEFT JOIN xp_subjects s ON s.idsubject = app.subject AND "
            "COALESCE(s.archive, 0) = 0 LEFT JOIN militarydistrict md ON md.mdid = app.district LEFT JOIN xp_clients "
            "xpc ON xpc.idclient = app.f_milstruct WHERE studyyear = ")
        + P.keyText("edtStudyYear") + QStringLiteral(" AND edu_program in ( ") + F.GetCheckedPreparationKeys(true)
        + QStringLiteral(") ")
        + QStringLiteral(" AND Length((app.child_lastname || app.child_firstname || "
                         "app.child_midname)) > 0;"));
    return true;
}

bool prepare58(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    exec(QStringLiteral("SELECT xp_fill_report_58(") + P.keyText("edtStudyYear") + u')');
    // The kind of analysis goes to the report as a variable and not to the server function, which
    // gets the study year alone.
    Run.Variables.SetParam(QStringLiteral("AnalysisType"), P.keyText("edtSetAnalysis"));
    setAdmissionYear(F, Run);
    return true;
}

bool prepareListStatement(Form &, TReportRun &Run)
{
    // The page composes no table for a report it does not know.
    if (!Run.ListStatement.isEmpty())
        exec(Run.ListStatement);
    return true;
}

// The ticks are the selection here, and the keys are collected before anything else so that an
// empty choice costs no database call.
bool prepare60(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    const QString keys = tickedCandidates(F);
    // PostgreSQL cannot tell the type of an empty ARRAY[] and rejects it, so the stop has to come
    // before the statement. Ticks on 12 and 15 with year 7 give "xp_fill_report_60(7,
    // ARRAY[12,15])".
    if (keys.isEmpty())
        return noCandidate();
    exec(QStringLiteral("SELECT xp_fill_report_60(") + P.keyText("edtStudyYear") + QStringLiteral(", ARRAY[") + keys
         + QStringLiteral("])"));
    Run.Variables.SetParam(QStringLiteral("Gou_Name_R"), option("GOU_Name1"));
    Run.Variables.SetParam(QStringLiteral("Gou_Address"), option("address"));
    Run.Variables.SetParam(QStringLiteral("Gou_PostAddress"), option("PostAddress"));
    QString arrive;
    const auto *time = F.ParamControlAs<QLineEdit>(QStringLiteral("TimeArrive"));
    // The mask drops its blanks from the text: "  :  " reads as ":".
    const QString typed = time ? time->text() : QString();
    // The colon is removed from a copy, as the text is still split at it below. If nothing but
    // blanks remains, no time was entered, and the defaults of 12 and 00 must not be printed.
    if (!QString(typed).remove(u':').trimmed().isEmpty()) {
        // A half-filled time is completed: "9:" prints as 9 hours 00 minutes, ":30" as 12 hours 30
        // minutes, and "9" without a colon as 9 hours 00 minutes.
        const qsizetype colon = typed.indexOf(u':');
        QString hours = (colon < 0 ? typed : typed.left(colon)).trimmed();
        QString minutes = colon < 0 ? QString() : typed.mid(colon + 1).trimmed();
        if (hours.isEmpty())
            hours = QStringLiteral("12");
        if (minutes.isEmpty())
            minutes = QStringLiteral("00");
        // The blank at the end parts the time from the date that may be appended next.
        arrive = hours + QStringLiteral(" ч. ") + minutes + QStringLiteral(" мин. ");
    }
    const QDate date = P.date("DateArrive");
    // A date up to and including 9 January 1900 is treated like an invalid one and not printed; 10
    // January 1900 is the first that is.
    if (date.isValid() && date > QDate(1900, 1, 9))
        arrive += xp::formatDateTime(QStringLiteral("dd mmmm yyyy"), days(date)) + QStringLiteral(" г.");
    // The variable is set even when neither time nor date was given, then to an empty string, so a
    // value from an earlier run cannot show.
    Run.Variables.SetParam(QStringLiteral("DateTimeArrive"), arrive);
    Run.Variables.SetParam(QStringLiteral("PlaceConnect"), F.edtPlaceCollect ? F.edtPlaceCollect->text() : QString());
    Run.Variables.SetParam(QStringLiteral("Passage"), F.edtPassage ? F.edtPassage->text() : QString());
    return true;
}

bool prepare61(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    // The level stands in the condition twice. Key 0 makes the first comparison true and lets all
    // levels through; key 2 leaves the programmes of level 2. A programme without a level, or an
    // applicant without a programme, counts as level 1 through the coalesce.
    const QString level = P.keyText("edtEducationLevel");
    // One expression serves both parents. "Father" is lowered for the columns, such as
    // father_lastname and father_work, and kept as it is for the alias. The name is put in
    // capitals; the place of work follows after a comma in its own case, and is left out together
    // with the comma when empty.
    const auto person = [](const char *Who) {
        return QStringLiteral(
                   "Upper(trim(coalesce(app.%1_lastname, '') || ' ' || coalesce(app.%1_firstname, '') || ' ' "
                   "|| coalesce(app.%1_midname, ''))) || CASE WHEN COALESCE(app.%1_work, '') <> '' THEN ', ' "
                   "|| app.%1_work ELSE '' END AS %2")
            .arg(QString::fromLatin1(Who).toLower(), QLatin1String(Who));
    };
    // The CASE compares category_aplicant with whole stored wordings, so each letter, blank and
    // dash has to match the database. A text that differs in one character gets the blank of the
    // ELSE.
    exec(QStringLiteral(
             "DROP TABLE IF EXISTS tmp_data_61; CREATE TEMPORARY TABLE tmp_data_61 AS SELECT "
             "Upper(app.child_lastname) AS child_lastname, app.child_firstname, app.child_midname, "
             "COALESCE(f.prefix_code, '') || COALESCE(app.group_nr::text, '') AS group_num, n.name AS "
             "nationality, app.child_birth, app.edu_level, mc.name AS commissariat_1, '(' || xpc.name || ')' AS "
             "commissariat_2, app.category, ")
         + person("Father") + QStringLiteral(", ") + person("Mother")
         + QStringLiteral(
             ", app.Child_Mark_Russ, app.Child_Mark_Math, app.child_mark_phys, app.phis_pod, app.gpp, "
             "app.whenarrived, CASE app.category_aplicant WHEN 'граждане РФ, не проходившие военную службу, - в "
             "возрасте от 16 до 22 лет' THEN 'гр.молодежь' WHEN 'граждане РФ, прошедшие военную службу, и "
             "военнослужащие, проходящие военную службу по призыву, - до достижения ими возраста 24 лет' THEN "
             "'всл. по призыву' WHEN 'военнослужащие, проходящие военную службу по контракту (кроме офицеров), - "
             "по истечении половины срока военной службы, указанного в первом контракте, для получения высшего "
             "образования,-до достижения ими возраста 27 лет' THEN 'всл. по контракту' WHEN 'кандидаты из числа "
             "иностранных граждан' THEN 'иностранные гр.' ELSE ' ' END AS people_category FROM xp_applicant "
             "app LEFT JOIN okin n ON n.idokin = app.nationality AND n.idrazdel = 3 LEFT JOIN xp_clients xpc "
             "ON xpc.idclient = app.f_milstruct LEFT JOIN militarycommissariat mc ON mc.mcid = "
             "app.commissariat LEFT JOIN faculty f ON f.idfaculty = app.faculty LEFT JOIN "
             "preparation_structure ps ON ps.ps_id = app.edu_program WHERE studyyear = ")
         + P.keyText("edtStudyYear") + QStringLiteral(" AND (") + level + QStringLiteral(" = 0 OR ") + level
         + QStringLiteral(" = coalesce(ps.education_level, 1) ) ")
         + QStringLiteral(" ORDER BY app.child_lastname, child_firstname, child_midname "));
    setAdmissionYear(F, Run);
    return true;
}

bool prepare64(Form &F, TReportRun &)
{
    // The focus decides here, not the ticks. With key 12 the statement ends in "WHERE app.xp_key
    // in (12)"; with no focused row the WHERE is dropped and the table takes the applicants of all
    // years.
    const QString focused = focusedCandidate(F);
    exec(QStringLiteral(
             "DROP TABLE IF EXISTS tmpr_rpt_64_temp; CREATE TEMPORARY TABLE tmpr_rpt_64_temp AS SELECT "
             "Upper(app.child_lastname) || ' ' || app.child_firstname || ' ' || app.child_midname AS fio, "
             "Upper(app.child_lastname) AS lastname, app.child_firstname AS firstname, app.child_midname AS "
             "midname, COALESCE(NULLIF(app.military_unit, ''), xpc.name) AS milUnit FROM xp_applicant app LEFT "
             "JOIN xp_clients xpc ON xpc.idclient = app.f_milstruct")
         + (focused.isEmpty() ? QString() : QStringLiteral(" WHERE app.xp_key in (") + focused + u')'));
    return true;
}

// The letters 68 (refused, with the cause) and 69 (admitted).
bool prepareLetter(Form &F, TReportRun &Run, bool Refused)
{
    const TPreparationPage P(F);
    const QString keys = tickedCandidates(F);
    if (keys.isEmpty())
        return noCandidate();
    // Refused switches four things that must stay in step: the table name, the CauseFailure
    // column, the join to svo_codes which that column reads, and the condition on the rows.
    const QString table = Refused ? QStringLiteral("tmpr_rpt_68_temp") : QStringLiteral("tmpr_rpt_69_temp");
    // A template for one part of an address line: a name X gives ", X", while NULL or an empty
    // name gives nothing, comma included. The parts can then be printed side by side without stray
    // commas.
    const QString named = QStringLiteral("CASE WHEN COALESCE(%1, '') = '' THEN '' ELSE ', ' || %1 END AS %2");
    // A tick alone does not bring a candidate into the table: the study year, the state (a cause
    // of failure or IsStudent) and a last name have to fit as well. The inner join on xp_clients
    // also leaves out those without a matching f_milstruct.
    exec(QStringLiteral(
             "DROP TABLE IF EXISTS %1; CREATE TEMPORARY TABLE %1 AS SELECT trim(coalesce(app.child_lastname, "
             "'') || ' ' || coalesce(app.child_firstname, '') || ' ' || coalesce(app.child_midname, '')) AS fio, "
             "app.child_birth, md.shortname, ")
             .arg(table)
         + (Refused ? QStringLiteral("COALESCE(sc.name, app.causefailure) AS CauseFailure, ") : QString())
         + QStringLiteral("xpc.idclient, ")
         + named.arg(QStringLiteral("xpc.name"), QStringLiteral("Mil_commissariatName")) + QStringLiteral(", ")
         + named.arg(QStringLiteral("mc.name"), QStringLiteral("Mil_commissariatMain")) + QStringLiteral(", ")
         + named.arg(QStringLiteral("s.subject"), QStringLiteral("Mil_commissariatSubject"))
         + QStringLiteral(
             ", app.post_addr AS Post_Addr FROM xp_applicant app LEFT JOIN militarycommissariat mc ON mc.mcid "
             "= app.commissariat LEFT JOIN militarydistrict md ON md.mdid = app.district LEFT JOIN "
             "xp_subjects s ON s.idsubject = app.subject AND COALESCE(s.archive, 0) = 0 ")
         + (Refused ? QStringLiteral("LEFT JOIN svo_codes sc ON sc.id = app.CauseFailureID ") : QString())
         + QStringLiteral(
             "JOIN xp_clients xpc ON xpc.idclient = app.f_milstruct WHERE Length(app.child_lastname) > 0 AND ")
         + (Refused ? QStringLiteral("CauseFailureID > 0 ") : QStringLiteral("IsStudent <> 0 "))
         + QStringLiteral(" AND app.studyyear = ") + P.keyText("edtStudyYear")
         + QStringLiteral(" AND app.xp_key = ANY (ARRAY[") + keys + QStringLiteral("]) "));
    Run.Variables.SetParam(QStringLiteral("Gou_Address"), option("address"));
    Run.Variables.SetParam(QStringLiteral("Gou_PostAddress"), option("PostAddress"));
    return true;
}

bool prepare114(Form &F, TReportRun &)
{
    // The dates are those of the school year running today, not of the study year chosen on the
    // page. Both queries need the same condition, since begin and end are read separately and have
    // to come from one row.
    const QString b = sqlText(QStringLiteral(
        "SELECT begdate FROM school_year WHERE main is null and NOW() BETWEEN begdate AND enddate LIMIT 1"));
    const QString e = sqlText(QStringLiteral(
        "SELECT enddate FROM school_year WHERE main is null and NOW() BETWEEN begdate AND enddate LIMIT 1"));
    // The numbers in the placeholders are positions in the list below, counted from 0. The dates
    // are quoted by SqlStringLiteral already, which is why %3:s and %4:s stand without quotes.
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_114(%0:d, %1:d, %2:d, %3:s, %4:s);"),
                    {F.ParamKey("edtStudyYear", 0), F.ParamKey("MilProf_cxComboBox", 0),
                     F.ParamKey("PrepStru_cxComboBox", 0), SqlStringLiteral(b), SqlStringLiteral(e)}));
    return true;
}

} // namespace admission
} // namespace

void AddAdmissionPreparations(TReportPreparations &Table)
{
    using namespace admission;
    // The number is captured by value: the lambda runs long after the loop, when a reference to r
    // would be dangling.
    for (int r : {1, 2, 3, 4})
        Table.ByReport[std::size_t(r)] = [r](Form &F, TReportRun &Run) { return prepareResultSheet(F, Run, r); };
    Table.ByReport[23] = prepare23;
    Table.ByReport[33] = prepare33;
    Table.ByReport[50] = prepare50;
    Table.ByReport[57] = prepare57;
    Table.ByReport[58] = prepare58;
    // These five differ in nothing but the statement that the run already carries, so one function
    // serves them.
    for (int r : {59, 63, 65, 66, 67})
        Table.ByReport[std::size_t(r)] = prepareListStatement;
    Table.ByReport[60] = prepare60;
    Table.ByReport[61] = prepare61;
    Table.ByReport[64] = prepare64;
    // The table's entries take a form and a run; the lambdas supply the third argument that tells
    // refusal from admission.
    Table.ByReport[68] = [](Form &F, TReportRun &Run) { return prepareLetter(F, Run, true); };
    Table.ByReport[69] = [](Form &F, TReportRun &Run) { return prepareLetter(F, Run, false); };
    Table.ByReport[114] = prepare114;
}
