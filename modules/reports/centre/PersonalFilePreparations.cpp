// The preparations of the reports printed from learners' personal files:
// social cards, learning paths, the cards and lists of the learner page,
// military cards, personal numbers, characteristics, photo backs and the
// completeness of the files.
#include "ReportRun.h"
#include "PreparationPage.h"
#include "ModuleSql.h"

#include "DateFormat.h"
#include "Format.h"
#include "SqlText.h"
#include "cxCheckComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "ProgramMessages.h"
#include "TextUtils.h"
#include "messagesGUIunit.h"
#include "report_frames/ReportFullnessUnit.h"
#include "report_frames/ReportsSectionStudents.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
// Named too: the build puts several families' units into one translation unit.
namespace personal {

using Form = TxpLumeraMainForm;

using report_prep::dateShown;
using report_prep::exec;
using report_prep::option;
using report_prep::set;
using report_prep::TPreparationPage;
using xp::sqlText;

// The result matters to the callers: they return it, or stop on false before running statements
// that need the learners.
bool learners(Form &F, bool TickedOnly)
{
    return F.ReportSectionStudentsFrame->PrepareStudents(F.FReportNo, TickedOnly);
}

// Sets the captions and then fills the report's data on the server. The category goes in as the
// position in its combo while the other choices go in as keys, so reordering the category entries
// changes what the server function receives.
bool prepare19(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    auto *date = F.ParamControlAs<TcxDateEdit>(QStringLiteral("edtDate"));
    // Without the date editor the day is a null date, which both the caption and the SQL literal
    // then receive.
    const QDate day = date ? date->Date() : QDate();
    set(Run, "Дата", dateShown(day));
    set(Run, "Категория", P.text("StdAppCategory_cxComboBox"));
    set(Run, "Группа", P.text("edtGroup"));
    exec(QStringLiteral("SELECT xp_fill_report_19(") + QString::number(P.index("StdAppCategory_cxComboBox"))
         + QStringLiteral(", ") + P.keyText("MilitaryDistrict_cxComboBox") + QStringLiteral(", ")
         + P.keyText("edtFaculty") + QStringLiteral(", ") + P.keyText("edtCathedra") + QStringLiteral(", ")
         + P.keyText("edtGroup") + QStringLiteral(", ") + SqlDateLiteral(day) + QStringLiteral(")"));
    return true;
}

// The learner's key is placed in the statement without quotes, so it has to be a number.
bool prepare31(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    set(Run, "Podpis", sqlText(QStringLiteral("SELECT xp_podpis_by_position('Нач УМО')")));
    exec(QStringLiteral("SELECT xp_fill_report_31(") + P.keyText("edtStudent") + QStringLiteral(");"));
    return true;
}

bool prepare51(Form &F, TReportRun &)
{
    const TPreparationPage P(F);
    exec(QStringLiteral("SELECT xp_fill_report_51(") + P.keyText("edtSchoolYear") + QStringLiteral(")"));
    return true;
}

// Builds the data table in a temporary table that the session keeps, hence the DROP first: a
// second run would otherwise fail on the existing name. The constant text ends in a WHERE
// condition so that the filters can be appended with "and".
bool prepare70(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    // In milstruct the commissariat comes first with the client in brackets: A and B give "A (B)",
    // A alone gives "A", and an empty A gives just B.
    QString sql = QStringLiteral(
        "DROP TABLE IF EXISTS tmpr_rpt_70_temp; CREATE TEMPORARY TABLE tmpr_rpt_70_temp AS SELECT "
        "concat_ws(' ', upper(p.lastname), p.firstname, p.patronymic) AS fio, pf.birthday AS \"Birthday\", "
        "pf.birthplace AS \"Birthplace\", pf.\"EducationLevel\", CASE WHEN COALESCE(mc.name, '') = '' THEN cl.name "
        "ELSE mc.name || COALESCE(' (' || cl.name || ')', '') END AS milstruct, pf.familystatus, gn.year, "
        "ps.education_level, el.title FROM xp_personal_file pf JOIN people p ON p.mid = pf.mid JOIN groupuser gu ON "
        "gu.mid = pf.mid AND gu.cid = -1 JOIN groupname gn ON gn.gid = gu.gid JOIN militaryprofession mp ON mp.mpid "
        "= gn.f_militaryprofession JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id JOIN "
        "preparation_structure ps ON ps.ps_id = ed.program_level JOIN education_levels el ON el.ideducationlevel = "
        "ps.education_level LEFT JOIN militarycommissariat mc ON mc.mcid = pf.f_commissariat LEFT JOIN xp_clients cl "
        "ON cl.idclient = pf.f_milstruct where Length(p.Lastname) > 0");
    // Position 0 of the combo, or no selection, means all levels; only a later entry adds the
    // condition.
    if (P.index("edtEducationLevel") > 0)
        sql += QStringLiteral(" and ps.education_level = ") + P.keyText("edtEducationLevel");
    // Decides both the filter and the caption, so the report names a course only when its rows are
    // limited to one.
    const bool course = P.index("edtEducationYear") > 0;
    if (course)
        sql += QStringLiteral(" and gn.year = ") + P.keyText("edtEducationYear");
    exec(sql + QStringLiteral(";"));
    set(Run, "Gou_Name_R", option("GOU_Name1"));
    set(Run, "Course", course ? P.text("edtEducationYear") + QStringLiteral("а") : QString());
    return true;
}

// Creates two temporary tables. The first joins the group names for each pair of level and course;
// the second holds the learners and looks those names up, so the first must stand earlier in the
// script.
bool prepare71(Form &F, TReportRun &Run)
{
    const TPreparationPage P(F);
    const QString groups = P.checkedKeys("cxChEdtGroups");
    const auto *groupsCombo = F.ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtGroups"));
    // The level a group's speciality trains for, and its course.
    const QString from = QStringLiteral(
        " FROM groupname gn JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession JOIN edu_direction edu ON "
        "edu.edu_direct_id = mp.edu_direct_id LEFT JOIN preparation_structure ps ON ps.ps_id = edu.program_level LEFT "
        "JOIN educationyears edy ON edy.number = gn.year");
    // Groups of the same level and course share one row: two groups "A" and "B" give "A, B". The
    // second table compares with IS NOT DISTINCT FROM because the left joins can leave level or
    // course null, and null = null would not match.
    QString sql = QStringLiteral("DROP TABLE IF EXISTS tmpr_rpt_71_temp; CREATE TEMPORARY TABLE tmpr_rpt_71_temp AS "
                                 "SELECT DISTINCT string_agg(gn.name, ', ' ORDER BY gn.name) as groups, ps.name AS "
                                 "education_lvl, edy.name AS education_year")
                  + from + QStringLiteral(" WHERE gn.cid = -1 ");
    if (!groups.isEmpty())
        sql += QStringLiteral(" AND gn.gid in ( ") + groups + QStringLiteral(") ");
    sql += QStringLiteral(" GROUP BY ps.name, edy.name; ");
    QString levels = F.GetCheckedPreparationKeys(true);
    // An empty IN () is a syntax error, so -1 fills the list when no level is ticked.
    if (levels.isEmpty())
        levels = QStringLiteral("-1");
    sql += QStringLiteral("DROP TABLE IF EXISTS tmpr_rpt_71_Main; CREATE TEMPORARY TABLE tmpr_rpt_71_Main AS SELECT "
                          "xp_f_get_mid_fio(gu.mid, 0) AS fio, gn.name, extract(year from pf.birthday)::integer AS "
                          "birth_year, mr.title, ps.name AS education_lvl, edy.name AS education_year, (SELECT t.groups "
                          "FROM tmpr_rpt_71_temp t WHERE t.education_lvl IS NOT DISTINCT FROM ps.name AND "
                          "t.education_year IS NOT DISTINCT FROM edy.name LIMIT 1) AS groups FROM groupuser gu JOIN "
                          "groupname gn ON gn.gid = gu.gid AND gu.cid = -1 JOIN militaryprofession mp ON mp.mpid = "
                          "gn.f_militaryprofession JOIN edu_direction edu ON edu.edu_direct_id = mp.edu_direct_id LEFT "
                          "JOIN preparation_structure ps ON ps.ps_id = edu.program_level LEFT JOIN educationyears edy ON "
                          "edy.number = gn.year LEFT JOIN xp_personal_file pf ON pf.mid = gu.mid LEFT JOIN military_rank "
                          "mr ON mr.id_mil_rank = pf.\"MilitaryRank\" WHERE gn.cid = -1 AND edu.program_level in (")
           + levels + QStringLiteral(")");
    const bool course = P.index("edtEducationYear") > 0;
    if (course)
        sql += QStringLiteral(" AND edy.number = ") + P.keyText("edtEducationYear");
    // The group choice restricts the learners as well as the joined names, here only if the combo
    // also shows a text.
    if (groupsCombo && !groupsCombo->DisplayText().isEmpty() && !groups.isEmpty())
        sql += QStringLiteral(" AND gn.gid in ( ") + groups + QStringLiteral(") ");
    // Both tables are created here, and the course title below is read from the first of them, so
    // it cannot be set any earlier.
    exec(sql + QStringLiteral(";"));
    set(Run, "Course_Title",
        course ? sqlText(QStringLiteral("select education_year from tmpr_rpt_71_temp;")) + QStringLiteral("а")
               : QString());
    set(Run, "Gou_Name_R", option("GOU_Name1"));
    return true;
}

// Prepares the ticked learners, then splits a number into ten single digits for the post font. If
// the learners cannot be prepared it stops before the number is read.
bool prepare72(Form &F, TReportRun &)
{
    if (!learners(F, true))
        return false;
    const QString number = sqlText(QStringLiteral("SELECT Number from tmpr_rpt_GR10_temp"));
    // Ten places preset to "0" and filled from the left: "12-345" gives 1, 2, 3, 4, 5 and five
    // zeros.
    QStringList digits(10, QStringLiteral("0"));
    int next = 0;
    // Skips separators and digits outside ASCII, and ignores whatever follows the tenth digit,
    // which keeps next inside the list.
    for (const QChar c : number)
        if (c.isDigit() && c.unicode() < 128 && next < digits.size())
            digits[next++] = QString(c);
    // The picture table is created anew and empty before the digits are inserted, so none of a
    // previous run remain.
    exec(QStringLiteral("DROP TABLE IF EXISTS tmp_PostFont; CREATE TEMPORARY TABLE tmp_PostFont(pic1 bytea,pic2 "
                        "bytea,pic3 bytea,pic4 bytea,pic5 bytea,pic6 bytea); "));
    F.InsertPostFontDigits(digits);
    return true;
}

// Takes the whole learner list, whatever is ticked; tickedLearner is the variant for the ticked
// ones.
bool everyLearner(Form &F, TReportRun &)
{
    return learners(F, false);
}

bool tickedLearner(Form &F, TReportRun &)
{
    return learners(F, true);
}

// Runs the statement already stored in the run. An empty one is no failure: nothing is executed
// and the report goes on.
bool listStatement(Form &, TReportRun &Run)
{
    if (!Run.ListStatement.isEmpty())
        exec(Run.ListStatement);
    return true;
}

// Checks the photo size before it looks at the selection, so a wrong size is reported first. With
// no learner selected it returns false without a message.
bool prepare83(Form &F, TReportRun &)
{
    const TPreparationPage P(F);
    auto *size = F.ParamControlAs<QLineEdit>(QStringLiteral("edtPhotoSize"));
    // Not a number: the conversion error goes to the error box.
    const int height = xp::strToInt(size ? size->text() : QString());
    // Both limits are allowed: 4 and 12 pass, 3 and 13 give the warning. The height is only
    // checked here and is not part of the call below.
    if (height < 4 || height > 12) {
        program_messages::Warning(QStringLiteral("Введите размер фотографии от 4 до 12"));
        return false;
    }
    auto *tree = F.ParamControlAs<TcxTreeList>(QStringLiteral("trListStudents"));
    QStringList ids;
    if (tree) {
        TcxTreeListColumn *column = tree->ColumnByName(QStringLiteral("trlStudentsColumnId"));
        // Falls back to the first column when the id column is not found, so the ids are then read
        // from there.
        const int at = column ? column->ItemIndex() : 0;
        // An empty list still keeps a selected range of its grid: no node.
        for (int i = 0; i < tree->GetSelectionCount(); ++i)
            if (const TcxTreeListNode *node = tree->getSelected(i))
                ids << node->getValue(at).toString();
    }
    if (ids.isEmpty())
        return false;
    // The ids go in as a PostgreSQL array literal: type 2 with learners 5 and 8 gives
    // xp_fill_report_83(2,'{5,8}').
    exec(
        xp::format(QStringLiteral("select xp_fill_report_83(%d,'{%s}')"), {P.key("cbedtStudentType"), ids.join(u',')}));
    return true;
}

// Collects the ids itself instead of calling learners(), and passes them as one quoted text. It
// returns true whatever the selection holds.
bool prepare101(Form &F, TReportRun &)
{
    QString ids;
    F.ReportSectionStudentsFrame->GetStudentIDs(ids, true);
    exec(QStringLiteral("SELECT xp_fill_report_101(") + SqlStringLiteral(ids) + QStringLiteral(")"));
    return true;
}

// The five keys are matched by position, so their order has to follow the parameters of the server
// function.
bool prepare117(Form &F, TReportRun &)
{
    const TPreparationPage P(F);
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_characteristic(%d,%d,%d,%d,%d);"),
                    {P.key("edtFaculty"), P.key("edtCathedra"), P.key("MilProf_cxComboBox"), P.key("edtEducationYear"),
                     P.key("edtGroup")}));
    return true;
}

// BuildReport124Data only writes the script; the data appears when it is executed here. A missing
// check box counts as unticked.
bool prepare124(Form &F, TReportRun &)
{
    const TPreparationPage P(F);
    const auto *incomplete = F.ParamControlAs<QCheckBox>(QStringLiteral("cbCommon_02"));
    QString script;
    BuildReport124Data(script, int(P.key("edtFaculty")), int(P.key("edtEducationYear")), int(P.key("edtSchoolYear")),
                       int(P.key("edtGroup")), incomplete && incomplete->isChecked());
    exec(script);
    return true;
}

} // namespace personal
} // namespace

// Enters the preparations under their report numbers. An entry already present for one of these
// numbers is replaced, so a number should be registered in one place.
void AddPersonalFilePreparations(TReportPreparations &Table)
{
    using namespace personal;
    auto &t = Table.ByReport;
    t[19] = prepare19;
    t[31] = prepare31;
    t[51] = prepare51;
    t[70] = prepare70;
    t[71] = prepare71;
    t[72] = prepare72;
    for (int r : {73, 74, 78})
        t[std::size_t(r)] = everyLearner;
    // These reports print ticked learners only; putting a number in the loop above instead would
    // make it cover the whole list.
    for (int r : {75, 76, 79, 80, 82, 84, 85, 87})
        t[std::size_t(r)] = tickedLearner;
    // These rely on Run.ListStatement being set before the preparation is called.
    for (int r : {77, 81, 86, 88, 89})
        t[std::size_t(r)] = listStatement;
    t[83] = prepare83;
    t[101] = prepare101;
    t[117] = prepare117;
    t[124] = prepare124;
}
