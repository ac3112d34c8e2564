// The printout of a curriculum and the control report of the curriculum
// list: the temporary tables the report templates read, the variables of the
// title page and the approval block, and the report calls.
#include "xpCurriculumLookFormUnit.h"

#include "DBGridEh.h"
#include "DateFormat.h"
#include "Field.h"
#include "Format.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "TableEventsCatalogue.h"
#include "VarUtils.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "report_frames/xpReportVariablesUnit.h"
#include "xpUtilUnit.h"

#include <QDate>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// The observer lives in a function-local static, so there is one for all forms and it is created
// on first use. The reference lets SetPrintProgressObserver replace it in place.
TxpCurriculumLookForm::TPrintProgressObserver &printProgressObserver()
{
    static TxpCurriculumLookForm::TPrintProgressObserver observer;
    return observer;
}

QString printField(TqdmQuery &Query, const QString &Name)
{
    TField *f = Query.FindField(Name);
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Returns an invalid date for a missing column, a null or text that cannot be read; callers check
// isValid before printing.
QDate printDate(TqdmQuery &Query, const QString &Name)
{
    TField *f = Query.FindField(Name);
    if (!f || f->IsNull())
        return QDate();
    const QVariant v = f->AsVariant();
    QDate d = v.toDate();
    // When the variant does not convert, the first ten characters are read as an ISO date, so
    // "2014-09-01 00:00:00" still gives 1 September 2014.
    if (!d.isValid())
        d = QDate::fromString(f->AsString().left(10), Qt::ISODate);
    return d;
}

// The curriculum's working curriculum, standard and programme level.
const char *const PrintCurriculumJoins =
    "FROM curriculum c\r\n"
    "JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id\r\n"
    "JOIN militaryprofession mp ON mp.mpid = q.mpid\r\n"
    "LEFT JOIN edu_direction e ON e.edu_direct_id = mp.edu_direct_id\r\n"
    "LEFT JOIN preparation_structure ps ON ps.ps_id = e.program_level\r\n";

// The %s takes PrintCurriculumJoins and %d the curriculum id, in that order. The joins to the
// direction and the structure are outer ones, so a curriculum without them still gives a row, with
// level 0. The adjunct flag accepts a missing level as 1, but it also needs the listener category
// 'Адъюнкт'.
const char *const PrintLevelSql =
    "SELECT coalesce(ps.education_level, 0) AS level, e.\"Gen_GOS\" AS gen,\r\n"
    "\tCASE WHEN coalesce(ps.education_level, 1) = 1 AND pc.name = 'Адъюнкт' THEN 1 ELSE 0 END AS is_adjunct\r\n"
    "%s"
    "LEFT JOIN prep_struc_category pc ON pc.cid = ps.listener_category\r\n"
    "WHERE c.idcurriculum = %d";

// This text serves twice in FillReportVariables: as a query and as the body of CREATE TABLE AS. It
// therefore has no closing semicolon, and every column needs a usable name. Blank or null
// descriptions become 'н/д'. In srok, zero parts are dropped by concat_ws: 4 years, 0 months and 2
// weeks give "4 лет, 2 нед.". The direction is inner-joined, so a curriculum without one gives no
// row.
const char *const PrintTitleSql =
    "SELECT mp.name AS voen_spec, mp.specialization AS voen_specialization,\r\n"
    "\tconcat_ws(' ', td.training_index, td.training_direct) AS spec_lity,\r\n"
    "\tcoalesce(nullif(trim(e.specialization), ''), 'н/д') AS spec_tion,\r\n"
    "\tcoalesce(nullif(trim(mp.purposegraduates), ''), 'н/д') AS prednazn,\r\n"
    "\tcoalesce(nullif(trim(td.qualification), ''), 'н/д') AS qual_tion,\r\n"
    "\tconcat_ws(', ', CASE WHEN coalesce(e.p_mastering_y, 0) <> 0 THEN e.p_mastering_y || ' лет' END,\r\n"
    "\t\tCASE WHEN coalesce(e.p_mastering_m, 0) <> 0 THEN e.p_mastering_m || ' мес.' END,\r\n"
    "\t\tCASE WHEN coalesce(e.p_mastering_w, 0) <> 0 THEN e.p_mastering_w || ' нед.' END) AS srok,\r\n"
    "\tround(e.labour_intensity::numeric) || ' зачётных единиц' AS trud,\r\n"
    "\t(SELECT string_agg(DISTINCT f.faculty, ', ') FROM l_cath_milprof l\r\n"
    "\t\tJOIN cathedras ca ON ca.idcathedra = l.f_cathedras JOIN faculty f ON f.idfaculty = ca.faculty\r\n"
    "\t\tWHERE l.f_militaryprofession = mp.mpid) AS faculty,\r\n"
    "\tcoalesce(c.print_view, 0)::text AS print_view, coalesce(c.print_page_cert, 0)::text AS print_page_cert,\r\n"
    "\tcoalesce(c.print_page_tsu, 0)::text AS print_page_tsu, coalesce(c.print_page_mil, 0)::text AS print_page_mil,\r\n"
    "\te.\"Gen_GOS\", mp.ed_specialization\r\n"
    "FROM curriculum c\r\n"
    "JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id\r\n"
    "JOIN militaryprofession mp ON mp.mpid = q.mpid\r\n"
    "JOIN edu_direction e ON e.edu_direct_id = mp.edu_direct_id\r\n"
    "LEFT JOIN training_directions td ON td.training_direct_id = e.training_direct_id\r\n"
    "WHERE c.idcurriculum = %d";

// Pairs a report variable with the query column that fills it. Both are UTF-8 literals and are
// converted at the point of use.
struct TitleVariable
{
    const char *Variable;
    const char *Column;
};

// Each column here must be one that PrintTitleSql selects. printField answers an unknown column
// with an empty string, so a mistyped name shows up only as a blank in the printout, not as an
// error.
const TitleVariable PrintTitleVariables[] = {
    {"ВоеннаяСпециальность", "voen_spec"},
    {"ВоеннаяСпециализация", "voen_specialization"},
    {"Специальность", "spec_lity"},
    {"Специализация", "spec_tion"},
    {"Предназначение", "prednazn"},
    {"Квалификация", "qual_tion"},
    {"Срок", "srok"},
    {"Трудоемкость", "trud"},
    {"Факультет", "faculty"},
    {"TitleView", "print_view"},
    {"PrintPageCert", "print_page_cert"},
    {"PrintPageTsu", "print_page_tsu"},
    {"PrintPageMil", "print_page_mil"},
    {"gen_gos", "Gen_GOS"},
    {"СпециализацияФГОС", "ed_specialization"},
};

// For the approver, the personnel file comes before the text stored in the curriculum: post, rank
// and name fall back to confirm_post_text, confirm_rank and confirm_fio when the file has no
// value. The agreeing and signing persons come from the curriculum's own text alone. The rank 'без
// звания' becomes an empty string for the approver and the agreeing person, while sign_rank is
// passed on unchanged.
const char *const PrintApprovalSql =
    "SELECT coalesce(pos.name, c.confirm_post_text) AS pos_name,\r\n"
    "\tcoalesce(nullif(coalesce(mr.title, c.confirm_rank), 'без звания'), '') AS rank,\r\n"
    "\tcoalesce(nullif(CASE WHEN pf.mid IS NOT NULL THEN xp_f_get_mid_fio(pf.mid, 21) END, ''), c.confirm_fio) AS fio,\r\n"
    "\tc.agree_post, coalesce(nullif(c.agree_rank, 'без звания'), '') AS agree_rank, c.agree_fio,\r\n"
    "\tc.approve_place, c.approve_num, c.sign_post, c.sign_rank, c.sign_fio,\r\n"
    "\tc.approve_date, c.agree_date, c.confirm_date, c.sign_date\r\n"
    "FROM curriculum c\r\n"
    "LEFT JOIN xp_personal_file pf ON pf.mid = c.confirm_mid\r\n"
    "LEFT JOIN positions pos ON pos.pid = pf.\"Position\"\r\n"
    "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\"\r\n"
    "WHERE c.idcurriculum = %d";

const TitleVariable PrintApprovalVariables[] = {
    {"Утв_Должность", "pos_name"},  {"Утв_Звание", "rank"},       {"Утв_ФИО", "fio"},
    {"Согл_Должность", "agree_post"}, {"Согл_Звание", "agree_rank"}, {"Согл_ФИО", "agree_fio"},
    {"Утв_Место", "approve_place"}, {"Утв_Протокол", "approve_num"}, {"Подп_Должность", "sign_post"},
    {"Подп_Звание", "sign_rank"},   {"Подп_ФИО", "sign_fio"},
};

// Kept apart from the text variables because these columns go through printDate and
// DocumentDateText rather than being printed as the database gives them.
const TitleVariable PrintApprovalDates[] = {
    {"Прот_Дата", "approve_date"},
    {"Согл_Дата", "agree_date"},
    {"Утв_Дата", "confirm_date"},
    {"Подп_Дата", "sign_date"},
};

// One row for each attestation type of the curriculum's qualification demand. A null discipline
// list is replaced by ARRAY[0] so that the lateral join still yields a row. array_agg puts the
// list back together sorted and without repeats: 7, 3, 7 becomes {3,7}.
const char *const PrintGosAttestationSql =
    "DROP TABLE IF EXISTS tmp_report_gos_att;\r\n"
    "CREATE TEMPORARY TABLE tmp_report_gos_att AS\r\n"
    "SELECT c.detailed_gia, a.attestat_type_id AS id, array_agg(DISTINCT d.cid ORDER BY d.cid) AS att_disciplines,\r\n"
    "\tf.index, f.name AS gos\r\n"
    "FROM curriculum c\r\n"
    "JOIN q_gos_attestat a ON a.q_demand_id = c.q_demand_id\r\n"
    "LEFT JOIN qdm_finalcert f ON f.id = a.attestat_type_id\r\n"
    "CROSS JOIN LATERAL unnest(coalesce(a.att_disciplines, ARRAY[0])) d(cid)\r\n"
    "WHERE c.idcurriculum = %d\r\n"
    "GROUP BY c.detailed_gia, a.attestat_type_id, f.index, f.name\r\n"
    "ORDER BY f.index, a.attestat_type_id;";

// Turns each remaining module footer into a caption row by replacing its title and clearing its
// figures. It erases totals, so CopyFooterTotals must have moved them to the module header rows
// before this runs.
const char *const PrintModuleExamSql =
    "update tmp_plan SET\r\n\tdiscipline = 'Экзамен по модулю',\r\n\thrs = NULL,\r\n\tbase_hrs = NULL,\r\n"
    "\tvar_hrs = NULL,\r\n\tlabour_intensity = NULL,\r\n\tbase_int = NULL,\r\n\tvar_int = NULL,\r\n"
    "\twith_lecturer = NULL,\r\n\tind_with_lecturer = NULL,\r\n\tindependent_work = NULL,\r\n\ttest = NULL,\r\n"
    "\tinterm_test = NULL,\r\n\tcertificate_test = NULL,\r\n\tcourse_work = NULL,\r\n\textra_hours = NULL,\r\n"
    "\tteacher_hrs = NULL,\r\n\tteacher_labour = NULL\r\nWHERE module_footer_flag = 1;";

// One row for each study year of the plan, ordered by year number. A missing weeks_total counts as
// 52. The second statement rounds the listed figures to two decimals; weeks_oop, training_weeks
// and training_hours are not among them and keep their stored precision.
const char *const PrintQSummarySql =
    "DROP TABLE IF EXISTS tmp_q_summary;\r\n"
    "CREATE TEMPORARY TABLE tmp_q_summary AS\r\n"
    "SELECT s.id, s.q_demand_id, s.eyid, ey.name AS kurs_name, ey.number AS kurs_number,\r\n"
    "\tcoalesce(s.weeks_total, 52) AS weeks_total, s.theory, s.holiday, s.labour, s.weeks_oop, s.reserve,\r\n"
    "\ts.scheduled_labour, s.scheduled_weeks, s.scheduled_hours, s.exam_labour, s.exam_weeks, s.exam_hours,\r\n"
    "\ts.practice_labour, s.practice_weeks, s.practice_hours, s.gia_labour, s.gia_weeks, s.gia_hours,\r\n"
    "\ts.training_weeks, s.training_hours\r\n"
    "FROM curriculum c\r\n"
    "JOIN qualif_summary s ON s.q_demand_id = c.q_demand_id\r\n"
    "JOIN educationyears ey ON ey.eyid = s.eyid\r\n"
    "WHERE c.idcurriculum = %d\r\n"
    "ORDER BY ey.number;\r\n"
    "UPDATE tmp_q_summary SET theory = round(theory, 2), holiday = round(holiday, 2), labour = round(labour, 2),\r\n"
    "\treserve = round(reserve, 2), scheduled_labour = round(scheduled_labour, 2),\r\n"
    "\tscheduled_weeks = round(scheduled_weeks, 2), scheduled_hours = round(scheduled_hours, 2),\r\n"
    "\texam_labour = round(exam_labour, 2), exam_weeks = round(exam_weeks, 2), exam_hours = round(exam_hours, 2),\r\n"
    "\tpractice_labour = round(practice_labour, 2), practice_weeks = round(practice_weeks, 2),\r\n"
    "\tpractice_hours = round(practice_hours, 2), gia_labour = round(gia_labour, 2),\r\n"
    "\tgia_weeks = round(gia_weeks, 2), gia_hours = round(gia_hours, 2);";

// Fills the English-named variables at the end of PrintCurriculum. In develop the years and months
// are joined by ' и ', and a part that is zero or null is left out together with the joining word.
const char *const PrintProgrammeSql =
    "select td.qualification, concat(td.training_index, ' ', td.training_direct) as training_direct, "
    "mp.name AS military, mp.purposegraduates,\r\n"
    "\tconcat_ws(' и ', CASE WHEN coalesce(e.p_mastering_y, 0) > 0 THEN inttostr(e.p_mastering_y, 'год', 'года', 'лет') END,\r\n"
    "\t\tCASE WHEN coalesce(e.p_mastering_m, 0) > 0 THEN inttostr(e.p_mastering_m, 'мес', 'мес', 'мес') END) AS develop,\r\n"
    "\te.p_mastering_y, e.p_mastering_m, e.p_mastering_w, e.hours_total\r\n"
    "FROM curriculum c\r\n"
    "JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id\r\n"
    "JOIN militaryprofession mp ON mp.mpid = q.mpid\r\n"
    "JOIN edu_direction e ON e.edu_direct_id = mp.edu_direct_id\r\n"
    "LEFT JOIN training_directions td ON td.training_direct_id = e.training_direct_id\r\n"
    "WHERE c.idcurriculum = %d";

// The public holidays the calendar templates mark.
const char *const PrintHolidaysSql =
    "DROP TABLE IF EXISTS tmp_holidays;\r\n"
    "CREATE TEMPORARY TABLE tmp_holidays (h_date date, name varchar(100));\r\n"
    "INSERT INTO tmp_holidays (h_date, name) VALUES\r\n"
    "\t('2015-01-01', 'Новый год'), ('2015-01-02', 'Новый год'), ('2015-01-03', 'Новый год'),\r\n"
    "\t('2015-01-04', 'Новый год'), ('2015-01-05', 'Новый год'), ('2015-01-06', 'Новый год'),\r\n"
    "\t('2015-01-08', 'Новый год'), ('2015-01-09', 'Новый год'),\r\n"
    "\t('2015-01-07', 'Рождество Христово'),\r\n"
    "\t('2015-02-23', 'День защитника Отечества'),\r\n"
    "\t('2015-03-08', 'Международный женский день'), ('2015-03-09', 'Международный женский день'),\r\n"
    "\t('2015-05-01', 'Праздник весны и труда'), ('2015-05-02', 'Праздник весны и труда'),\r\n"
    "\t('2015-05-04', 'Праздник весны и труда'),\r\n"
    "\t('2015-05-09', 'День Победы'), ('2015-05-11', 'День Победы'),\r\n"
    "\t('2015-06-12', 'День России'),\r\n"
    "\t('2014-11-04', 'День народного единства');";

// Shared by both calendar builders. DISTINCT keeps a study year once even if the summary has
// several rows for it. It ends with a semicolon because further statements are appended to it.
const char *const PrintEducationYearsSql =
    "DROP TABLE IF EXISTS tmp_educationyears;\r\n"
    "CREATE TEMPORARY TABLE tmp_educationyears AS\r\n"
    "SELECT DISTINCT ey.eyid, ey.number, ey.name\r\n"
    "FROM curriculum c\r\n"
    "JOIN qualif_summary s ON s.q_demand_id = c.q_demand_id\r\n"
    "JOIN educationyears ey ON ey.eyid = s.eyid\r\n"
    "WHERE c.idcurriculum = %d;";

// Reads one number from a query. Null or no value gives 0, and a fraction is cut off towards zero,
// so 52.9 gives 52.
int printInt(const QString &Sql)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, Sql);
    return xp::varIsEmptyOrNull(v) ? 0 : int(std::trunc(v.toDouble()));
}

// Monday 1 .. Sunday 7.
int isoWeekday(const QDate &Day)
{
    return Day.dayOfWeek();
}

// Gives a quoted ISO literal such as '2014-09-01', the form the VALUES lists of the calendar need.
QString dateLiteral(const QDate &Day)
{
    return QLatin1Char('\'') + Day.toString(Qt::ISODate) + QLatin1Char('\'');
}

// Which tt_type each suffix of the term columns shows.
struct TermKind
{
    // Ending of the column name in tmp_terms.
    const char *Suffix;
    // Value of tt_type in tmp_plan_terms whose hours go into that column.
    const char *Type;
};
// Suffix and type are equal except for the second entry, where the column ending "r" shows the
// rows of type "t". For term 7 these entries give term_field7_s, term_field7_r, term_field7_o and
// term_field7_e.
const TermKind PrintTermKinds[] = {{"s", "s"}, {"r", "t"}, {"o", "o"}, {"e", "e"}};

// The condition that ties a types or terms row m to a plan row p, used inside the subqueries of
// BuildTypeAndTermColumns, so both aliases must keep these names. All ids and footer flags take
// part, otherwise a header and the footer of the same unit would show each other's values. Null
// counts as 0 on both sides.
const char *const PrintPlanMatch =
    "coalesce(m.null_flag, 0) = coalesce(p.null_flag, 0) AND coalesce(m.dis_block_id, 0) = coalesce(p.dis_block_id, 0) "
    "AND coalesce(m.dis_cycle_id, 0) = coalesce(p.dis_cycle_id, 0) AND coalesce(m.dis_group_id, 0) = coalesce(p.dis_group_id, 0) "
    "AND coalesce(m.dis_module_id, 0) = coalesce(p.dis_module_id, 0) AND coalesce(m.cid, 0) = coalesce(p.cid, 0) "
    "AND coalesce(m.block_footer_flag, 0) = coalesce(p.block_footer_flag, 0) "
    "AND coalesce(m.cycle_footer_flag, 0) = coalesce(p.cycle_footer_flag, 0) "
    "AND coalesce(m.group_footer_flag, 0) = coalesce(p.group_footer_flag, 0) "
    "AND coalesce(m.module_footer_flag, 0) = coalesce(p.module_footer_flag, 0)";

// The footers of the fill's level rows, each a copy of its header row with
// its level's flag set, placed after the last row of its unit; their sums
// of the disciplines (and of a module's own rows) by lesson class and term;
// header rows of those classes and terms, empty, for CopyFooterTotals.
#define PRINT_UNIT_MATCH(t, f)                                                                                  \
    "coalesce(" t ".dis_block_id, 0) = coalesce(" f ".dis_block_id, 0) "                                       \
    "AND (" f ".dis_cycle_id = 0 OR " t ".dis_cycle_id = " f ".dis_cycle_id) "                                 \
    "AND (" f ".dis_group_id = 0 OR " t ".dis_group_id = " f ".dis_group_id) "                                 \
    "AND (" f ".dis_module_id = 0 OR " t ".dis_module_id = " f ".dis_module_id)"
// True for a row with no footer flag set, that is a header or a discipline row; NOT (...) around
// it picks the footers. Null flags count as 0.
#define PRINT_FOOTER_FLAGS(x) "coalesce(" x ".block_footer_flag, 0) = 0 AND coalesce(" x ".cycle_footer_flag, 0) = 0 "   \
                              "AND coalesce(" x ".group_footer_flag, 0) = 0 AND coalesce(" x ".module_footer_flag, 0) = 0"
// Compares the four unit ids exactly, with no wildcard for 0 as in PRINT_UNIT_MATCH. A null id on
// either side never matches.
#define PRINT_SAME_ROW(a, b)                                                                                   \
    a ".dis_block_id = " b ".dis_block_id AND " a ".dis_cycle_id = " b ".dis_cycle_id AND " a ".dis_group_id = " b \
    ".dis_group_id AND " a ".dis_module_id = " b ".dis_module_id"
// The order of the statements matters. A footer id of 0 acts as a wildcard: a footer with block 1,
// cycle 4, group 0 and module 0 sums all disciplines of that cycle. Empty header rows are added
// because CopyFooterTotals updates rows but inserts none. Footers enter tmp_plan after the sums,
// sharing the id_row of their unit's last row until the renumbering. If row 9 ends both a module
// and a block, the row, the module footer and the block footer become 9, 10 and 11, provided no
// earlier footer has shifted them.
const char *const PrintFooterRowsSql =
    "DROP TABLE IF EXISTS tmp_plan_footers;\r\n"
    "CREATE TEMPORARY TABLE tmp_plan_footers AS SELECT * FROM tmp_plan\r\n"
    "WHERE cid = 0 AND null_flag = 0 AND (dis_block_id > 0 OR dis_cycle_id > 0 OR dis_group_id > 0 OR dis_module_id > 0);\r\n"
    "UPDATE tmp_plan_footers SET\r\n"
    "\tmodule_footer_flag = CASE WHEN dis_module_id > 0 THEN 1 ELSE 0 END,\r\n"
    "\tgroup_footer_flag = CASE WHEN dis_module_id = 0 AND dis_group_id > 0 THEN 1 ELSE 0 END,\r\n"
    "\tcycle_footer_flag = CASE WHEN dis_module_id = 0 AND dis_group_id = 0 AND dis_cycle_id > 0 THEN 1 ELSE 0 END,\r\n"
    "\tblock_footer_flag = CASE WHEN dis_module_id = 0 AND dis_group_id = 0 AND dis_cycle_id = 0 THEN 1 ELSE 0 END;\r\n"
    "UPDATE tmp_plan_footers f SET id_row = (SELECT max(p.id_row) FROM tmp_plan p WHERE p.null_flag = 0 AND "
    PRINT_UNIT_MATCH("p", "f") ");\r\n"
    "INSERT INTO tmp_plan_types (dis_block_id, dis_cycle_id, dis_group_id, dis_module_id, cid, null_flag, "
    "block_footer_flag, cycle_footer_flag, group_footer_flag, module_footer_flag, lcid, lcname, alias, sorting, units, "
    "cathedra)\r\n"
    "SELECT f.dis_block_id, f.dis_cycle_id, f.dis_group_id, f.dis_module_id, 0, 0, f.block_footer_flag, "
    "f.cycle_footer_flag, f.group_footer_flag, f.module_footer_flag, t.lcid, t.lcname, t.alias, t.sorting, sum(t.units), "
    "NULL\r\n"
    "FROM tmp_plan_footers f JOIN tmp_plan_types t ON t.cid > 0 AND t.null_flag = 0 AND t.cathedra IS NULL AND "
    PRINT_UNIT_MATCH("t", "f") "\r\n"
    "GROUP BY f.dis_block_id, f.dis_cycle_id, f.dis_group_id, f.dis_module_id, f.block_footer_flag, f.cycle_footer_flag, "
    "f.group_footer_flag, f.module_footer_flag, t.lcid, t.lcname, t.alias, t.sorting;\r\n"
    "INSERT INTO tmp_plan_types (dis_block_id, dis_cycle_id, dis_group_id, dis_module_id, cid, null_flag, "
    "block_footer_flag, cycle_footer_flag, group_footer_flag, module_footer_flag, lcid, lcname, alias, sorting, units, "
    "cathedra)\r\n"
    "SELECT t.dis_block_id, t.dis_cycle_id, t.dis_group_id, t.dis_module_id, 0, 0, 0, 0, 0, 0, t.lcid, t.lcname, t.alias, "
    "t.sorting, NULL, NULL FROM tmp_plan_types t\r\n"
    "WHERE t.cid = 0 AND NOT (" PRINT_FOOTER_FLAGS("t") ") AND NOT EXISTS (SELECT 1 FROM tmp_plan_types h WHERE h.cid = 0 "
    "AND h.null_flag = 0 AND " PRINT_FOOTER_FLAGS("h") " AND " PRINT_SAME_ROW("h", "t") " AND h.lcid = t.lcid AND "
    "h.cathedra IS NULL);\r\n"
    "INSERT INTO tmp_plan_terms (dis_block_id, dis_cycle_id, dis_cycle_sort, dis_group_id, dis_module_id, cid, null_flag, "
    "block_footer_flag, cycle_footer_flag, group_footer_flag, module_footer_flag, tlid, term_order, term_name, eyid, "
    "year_order, year_name, tt_type, trim_time, cathedra)\r\n"
    "SELECT f.dis_block_id, f.dis_cycle_id, f.dis_cycle_sort, f.dis_group_id, f.dis_module_id, 0, 0, f.block_footer_flag, "
    "f.cycle_footer_flag, f.group_footer_flag, f.module_footer_flag, t.tlid, t.term_order, t.term_name, t.eyid, "
    "t.year_order, t.year_name, t.tt_type, sum(t.trim_time), NULL\r\n"
    "FROM tmp_plan_footers f JOIN tmp_plan_terms t ON (t.cid > 0 OR t.dis_module_id > 0) AND t.null_flag = 0 AND "
    "t.cathedra IS NULL AND " PRINT_FOOTER_FLAGS("t") " AND " PRINT_UNIT_MATCH("t", "f") "\r\n"
    "GROUP BY f.dis_block_id, f.dis_cycle_id, f.dis_cycle_sort, f.dis_group_id, f.dis_module_id, f.block_footer_flag, "
    "f.cycle_footer_flag, f.group_footer_flag, f.module_footer_flag, t.tlid, t.term_order, t.term_name, t.eyid, "
    "t.year_order, t.year_name, t.tt_type;\r\n"
    "INSERT INTO tmp_plan_terms (dis_block_id, dis_cycle_id, dis_cycle_sort, dis_group_id, dis_module_id, cid, null_flag, "
    "block_footer_flag, cycle_footer_flag, group_footer_flag, module_footer_flag, tlid, term_order, term_name, eyid, "
    "year_order, year_name, tt_type, trim_time, cathedra)\r\n"
    "SELECT t.dis_block_id, t.dis_cycle_id, t.dis_cycle_sort, t.dis_group_id, t.dis_module_id, 0, 0, 0, 0, 0, 0, t.tlid, "
    "t.term_order, t.term_name, t.eyid, t.year_order, t.year_name, t.tt_type, NULL, NULL FROM tmp_plan_terms t\r\n"
    "WHERE t.cid = 0 AND NOT (" PRINT_FOOTER_FLAGS("t") ") AND NOT EXISTS (SELECT 1 FROM tmp_plan_terms h WHERE h.cid = 0 "
    "AND h.null_flag = 0 AND " PRINT_FOOTER_FLAGS("h") " AND " PRINT_SAME_ROW("h", "t") " AND h.tlid = t.tlid AND "
    "h.tt_type = t.tt_type AND h.cathedra IS NULL);\r\n"
    "INSERT INTO tmp_plan SELECT * FROM tmp_plan_footers;\r\n"
    // Innermost footer first after the unit's last row.
    "UPDATE tmp_plan t SET id_row = o.n FROM (SELECT ctid AS c, row_number() OVER (ORDER BY id_row, module_footer_flag "
    "+ 2 * group_footer_flag + 3 * cycle_footer_flag + 4 * block_footer_flag) AS n FROM tmp_plan) o WHERE t.ctid = o.c;\r\n"
    "DROP TABLE tmp_plan_footers;\r\n";
#undef PRINT_UNIT_MATCH
#undef PRINT_FOOTER_FLAGS
#undef PRINT_SAME_ROW

// Double quotes let PostgreSQL accept a name such as type_field-3, where the bare minus would be
// read as an operator. Quotes inside the name are not doubled, so it is meant for the generated
// column names only.
QString quotedName(const QString &Name)
{
    return QLatin1Char('"') + Name + QLatin1Char('"');
}

} // namespace

// Replaces the observer for all forms. It is called on every progress step of a printout, and an
// empty one switches the calls off.
void TxpCurriculumLookForm::SetPrintProgressObserver(TPrintProgressObserver Observer)
{
    printProgressObserver() = std::move(Observer);
}

// Chooses the template by programme level and standard generation. Level 0, which stands for a
// missing level, uses the same templates as level 1. Level 3 has one template whatever the
// generation. Any other level gives an empty name, on which PrintCurriculum opens no report.
QString TxpCurriculumLookForm::PrintTemplateName(int Level, const QString &Generation)
{
    const bool newest = Generation == QLatin1String("3++");
    switch (Level) {
    case 0:
    case 1:
        return newest ? QStringLiteral("Учебный план 3++") : QStringLiteral("Учебный план (новый)");
    case 2:
        return newest ? QStringLiteral("Учебный план СПО 3++") : QStringLiteral("Учебный план СПО 3+");
    case 3:
        return QStringLiteral("Учебный план (ДПО)");
    default:
        return QString();
    }
}

// An id of 0 means there is no current row in the grid, and then nothing is printed.
void TxpCurriculumLookForm::PrintButtonClick()
{
    const int id = DataSource()->CurrentID();
    if (id != 0)
        PrintCurriculum(id);
}

// Builds all the temporary tables and variables of the printout and then opens the report. The
// steps depend on each other: the fill gives the plan tables, footers are added, their totals are
// copied to the header rows from modules up to blocks, the wide type and term tables are made, and
// only then are surplus footers deleted. Moving a step changes the figures printed, so new steps
// need a place that fits this chain.
void TxpCurriculumLookForm::PrintCurriculum(int Id)
{
    TxpDataModule &dm = dataModule();
    // These starting values stay in force when the query finds no row; the printout then goes on
    // as level 0 with an empty generation.
    int level = 0;
    QString generation;
    int isAdjunct = 0;
    {
        std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            xp::format(QString::fromUtf8(PrintLevelSql), {QString::fromUtf8(PrintCurriculumJoins), Id}));
        if (q && !q->Eof()) {
            level = printField(*q, QStringLiteral("level")).toInt();
            generation = printField(*q, QStringLiteral("gen"));
            isAdjunct = printField(*q, QStringLiteral("is_adjunct")).toInt();
        }
    }

    auto variables = std::make_unique<TxpMemParamManager>();
    auto second = std::make_unique<TxpMemParamManager>();
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    // Freed also when a statement fails; the error goes on to the handler.
    const auto release = qScopeGuard([&progress, &variables, &second] {
        progress.reset();
        variables.reset();
        second.reset();
    });
    const QString title = QStringLiteral("Построение отчета");
    // Reports one step of the work. A negative position leaves the bar where it is and an empty
    // detail keeps the previous text. The observer gets the values read back from the window, so
    // it sees what the user sees.
    auto stage = [&progress, &title](int Position, const QString &Detail) {
        if (Position >= 0)
            progress->SetPosition(Position);
        if (!Detail.isEmpty())
            progress->SetDetail(Detail);
        if (printProgressObserver())
            printProgressObserver()(title, progress->Detail(), progress->GetPosition());
    };
    progress->SetMax(100);
    progress->SetTitle(title);
    progress->SetPosition(5);
    progress->show();
    stage(5, QString());

    stage(-1, QStringLiteral("Заполнение полей"));
    // Also creates tmp_params, so it does more than set the variables.
    FillReportVariables(Id, *variables);

    stage(10, QStringLiteral("Заполнение гос аттестации"));
    dm.ExecuteSQL(xp::format(QString::fromUtf8(PrintGosAttestationSql), {Id}));

    stage(15, QStringLiteral("Построение графика"));
    // Level 3 gets a calendar of plain day numbers, other levels one of real dates. Both builders
    // create tables of the same names but with different column types, so only one of them may run
    // for a printout.
    if (level == 3)
        BuildCalendarByDays(Id);
    else
        BuildCalendar(Id);

    stage(35, QStringLiteral("Выборка данных"));
    // The steps from here on work on tmp_plan, tmp_plan_types and tmp_plan_terms, so the fill has
    // to come before all of them.
    dm.ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_curriculum_new2(%d)"), {Id}));
    // For this generation the independent work is recalculated as the remainder: 108 hours with 48
    // with a lecturer leave 60. It is done before AddPlanFooterRows, because the footers are
    // copies of the header rows and take the value over.
    if (generation == QLatin1String("3+"))
        dm.ExecuteSQL(QStringLiteral("UPDATE tmp_plan SET independent_work = hrs - with_lecturer;"));
    // Without footer rows the CopyFooterTotals calls below would find no source row and change
    // nothing.
    AddPlanFooterRows();

    stage(55, QStringLiteral("Итоги по модулям"));
    // Module totals must be copied first: the next call deletes the module footers from the type
    // and term tables, and the one after it clears the figures of those left in tmp_plan.
    CopyFooterTotals(QStringLiteral("module_footer_flag"), QStringLiteral("dis_module_id"), {});
    KeepExamModuleFooters();
    MarkModuleExamRows();

    stage(75, QStringLiteral("Итоги по группам"));
    // The header row of a group has no module, hence the extra condition. Each wider level adds
    // one more inner id that has to be 0.
    CopyFooterTotals(QStringLiteral("group_footer_flag"), QStringLiteral("dis_group_id"), {QStringLiteral("dis_module_id")});

    stage(85, QStringLiteral("Итоги по циклам"));
    CopyFooterTotals(QStringLiteral("cycle_footer_flag"), QStringLiteral("dis_cycle_id"),
                     {QStringLiteral("dis_module_id"), QStringLiteral("dis_group_id")});

    stage(90, QStringLiteral("Итоги по блокам"));
    CopyFooterTotals(QStringLiteral("block_footer_flag"), QStringLiteral("dis_block_id"),
                     {QStringLiteral("dis_module_id"), QStringLiteral("dis_group_id"), QStringLiteral("dis_cycle_id")});

    stage(95, QStringLiteral("Распределение по семестрам"));
    // Runs while the group, cycle and block footers are still in tmp_plan, so tmp_types and
    // tmp_terms contain rows for them too. The deletion that follows touches tmp_plan alone.
    BuildTypeAndTermColumns();
    DeletePrintedFooterRows();

    dm.ExecuteSQL(QStringLiteral("SELECT xp_fill_curriculum_tsu_new(") + QString::number(Id) + QStringLiteral(");"));
    dm.ExecuteSQL(QStringLiteral("SELECT xp_fill_curriculum_ovp(") + QString::number(Id) + QStringLiteral(");"));

    dm.ExecuteSQL(xp::format(QString::fromUtf8(PrintQSummarySql), {Id}));

    {
        std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(QString::fromUtf8(PrintProgrammeSql), {Id}));
        // These variables are set only when the programme row is found. PlanLevel and IsAdjunct
        // further down are set in any case.
        if (q && !q->Eof()) {
            variables->SetParam(QStringLiteral("Prof"), printField(*q, QStringLiteral("training_direct")));
            variables->SetParam(QStringLiteral("Military"), printField(*q, QStringLiteral("military")));
            variables->SetParam(QStringLiteral("Purpose"), printField(*q, QStringLiteral("purposegraduates")));
            variables->SetParam(QStringLiteral("Qualification"), printField(*q, QStringLiteral("qualification")));
            variables->SetParam(QStringLiteral("Develop"), printField(*q, QStringLiteral("develop")));
            variables->SetParam(QStringLiteral("Years"), printField(*q, QStringLiteral("p_mastering_y")));
            variables->SetParam(QStringLiteral("Months"), printField(*q, QStringLiteral("p_mastering_m")));
            variables->SetParam(QStringLiteral("Weeks"), printField(*q, QStringLiteral("p_mastering_w")));
            variables->SetParam(QStringLiteral("Hours"), printField(*q, QStringLiteral("hours_total")));
            // A boolean, true only for 1. IsAdjunct below carries the same flag as a number; the
            // two names differ and both are set.
            variables->SetParam(QStringLiteral("is_adjunct"), isAdjunct == 1);
        }
    }
    variables->SetParam(QStringLiteral("PlanLevel"), level);
    variables->SetParam(QStringLiteral("IsAdjunct"), isAdjunct);
    // The window is only hidden here so that it does not stay in front of the report. It is freed
    // by the guard when the method ends, after the report call has returned.
    progress->hide();

    const QString report = PrintTemplateName(level, generation);
    if (!report.isEmpty())
        xp::ShowReportWithParam(report, *variables, second.get());
}

// Fills the title page and approval variables and creates tmp_params. The title variables are
// always set, empty when there is no row, while the approval ones are set only when the curriculum
// exists.
void TxpCurriculumLookForm::FillReportVariables(int Id, TxpMemParamManager &Variables)
{
    TxpDataModule &dm = dataModule();
    const QString title = xp::format(QString::fromUtf8(PrintTitleSql), {Id});
    {
        std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(title);
        const bool found = q && !q->Eof();
        for (const TitleVariable &v : PrintTitleVariables)
            Variables.SetParam(QString::fromUtf8(v.Variable),
                               found ? printField(*q, QString::fromUtf8(v.Column)) : QString());
    }
    Variables.SetParam(QStringLiteral("НазваниеЗаведения"), xpApp().GOUName);
    // Built from the same text as the query above, so the table and the variables hold the same
    // title data.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_params; CREATE TEMPORARY TABLE tmp_params as ") + title);
    QString genitive;
    // The option is stored as bytes, and convert_from turns them into text in the query itself.
    // The variable is initialised empty and set afterwards whether or not an option was found.
    dm.GetStringFromSQL(genitive,
                        QStringLiteral("select convert_from(value, 'UTF8') as value from options o where name = 'GOU_Name1';"));
    Variables.SetParam(QStringLiteral("НазваниеЗаведенияРодительный"), genitive);

    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(QString::fromUtf8(PrintApprovalSql), {Id}));
    if (q && !q->Eof()) {
        for (const TitleVariable &v : PrintApprovalVariables)
            Variables.SetParam(QString::fromUtf8(v.Variable), printField(*q, QString::fromUtf8(v.Column)));
        // A date that is missing or unreadable becomes an empty string, so the template prints a
        // blank instead of a false date.
        for (const TitleVariable &v : PrintApprovalDates) {
            const QDate d = printDate(*q, QString::fromUtf8(v.Column));
            Variables.SetParam(QString::fromUtf8(v.Variable), d.isValid() ? DocumentDateText(xp::dateToDays(d)) : QString());
        }
    }
    SetManagementVariables(Variables);
}

// Copies the totals of the footer rows of one level to the header rows of the same units, in the
// plan, type and term tables. FlagColumn marks the footers, IdColumn is the id that must be set at
// this level, and InnerColumns are the ids of narrower levels, which must be 0. The rows must
// already exist, as nothing is inserted.
void TxpCurriculumLookForm::CopyFooterTotals(const QString &FlagColumn, const QString &IdColumn,
                                             const QStringList &InnerColumns)
{
    // One condition for each inner id. For groups this is " and (t1.dis_module_id = 0) ", which
    // keeps the headers of modules inside the group from being treated as the group's own header.
    QString extra;
    for (const QString &column : InnerColumns)
        extra += xp::format(QStringLiteral(" and (t1.%s = 0) "), {column});
    // Here t1 is the header that receives and t2 the footer that gives. They are paired by all
    // four unit ids with plain equality, so a null id never pairs. The condition cid = 0 leaves
    // discipline rows untouched. The text has no closing semicolon, because the type and term
    // statements still add their own keys to it.
    const QString match = xp::format(
        QStringLiteral("WHERE t2.%0:s = 1 AND t1.%0:s = 0 AND t1.%1:s > 0 AND t1.cid = 0%2:s\r\n"
                       "\tAND t1.dis_block_id = t2.dis_block_id AND t1.dis_cycle_id = t2.dis_cycle_id\r\n"
                       "\tAND t1.dis_group_id = t2.dis_group_id AND t1.dis_module_id = t2.dis_module_id"),
        {FlagColumn, IdColumn, extra});
    // Types are also paired by lcid, and terms by tlid and tt_type. Without these keys, a header
    // row could receive the value of another lesson class or term.
    const QStringList sql{
        QStringLiteral("UPDATE tmp_plan t1 SET hrs = t2.hrs, labour_intensity = t2.labour_intensity, "
                       "with_lecturer = t2.with_lecturer, ind_with_lecturer = t2.ind_with_lecturer, test = t2.test, "
                       "interm_test = t2.interm_test, independent_work = t2.independent_work, base_int = t2.base_int, "
                       "var_int = t2.var_int\r\nFROM tmp_plan t2\r\n")
            + match + QStringLiteral(";"),
        QStringLiteral("UPDATE tmp_plan_types t1 SET units = t2.units\r\nFROM tmp_plan_types t2\r\n") + match
            + QStringLiteral(" AND t1.lcid = t2.lcid;"),
        QStringLiteral("UPDATE tmp_plan_terms t1 SET trim_time = t2.trim_time\r\nFROM tmp_plan_terms t2\r\n") + match
            + QStringLiteral(" AND t1.tlid = t2.tlid AND t1.tt_type = t2.tt_type;")};
    TxpTransaction::RunBatch(dataModule(), sql);
}

// Adds footers only when the fill has supplied none. The check also makes a repeated call
// harmless: once footers are in tmp_plan, a second run would otherwise double them.
void TxpCurriculumLookForm::AddPlanFooterRows()
{
    TxpDataModule &dm = dataModule();
    // "1 IN (...)" asks whether at least one of the four flags is 1. A row whose flags are all
    // null or 0 is not counted.
    if (printInt(QStringLiteral("SELECT count(*) FROM tmp_plan WHERE 1 IN (block_footer_flag, cycle_footer_flag, "
                                "group_footer_flag, module_footer_flag)"))
        > 0)
        return;
    TxpTransaction::RunBatch(dm, {QString::fromUtf8(PrintFooterRowsSql)});
}

// Keeps the plan footers of modules with an exam and deletes the others; a null module_exam counts
// as no exam. The type and term rows of all module footers go, including those of exam modules, so
// the exam line later gets NULL in every type and term column. The totals must have been copied to
// the module headers before.
void TxpCurriculumLookForm::KeepExamModuleFooters()
{
    TxpTransaction::RunBatch(
        dataModule(),
        {QStringLiteral("DELETE FROM tmp_plan WHERE module_footer_flag = 1 AND NOT coalesce(module_exam, false);"),
         QStringLiteral("DELETE FROM tmp_plan_types WHERE module_footer_flag = 1;"),
         QStringLiteral("DELETE FROM tmp_plan_terms WHERE module_footer_flag = 1;")});
}

// Works on every row whose module footer flag is set. After KeepExamModuleFooters these are the
// exam modules only, so the two calls belong together in this order.
void TxpCurriculumLookForm::MarkModuleExamRows()
{
    dataModule().ExecuteSQL(QString::fromUtf8(PrintModuleExamSql));
}

// Removes footers whose totals CopyFooterTotals has already put on the header rows. Group and
// cycle footers all go, block footers only where block_type is above 0. The footers of other
// blocks and the exam rows of modules stay in the plan.
void TxpCurriculumLookForm::DeletePrintedFooterRows()
{
    TxpTransaction::RunBatch(
        dataModule(),
        {QStringLiteral("DELETE FROM tmp_plan\r\nWHERE group_footer_flag = 1 OR cycle_footer_flag = 1;"),
         QStringLiteral("DELETE FROM tmp_plan\r\nWHERE block_footer_flag = 1 AND dis_block_id IN "
                        "(SELECT b.id FROM discipline_blocks b WHERE b.block_type > 0);")});
}

// Turns the narrow type and term tables into wide ones, tmp_types and tmp_terms, with one row for
// each tmp_plan row and one column for each lesson class or term value. The column set depends on
// the data, so the SELECT lists are put together from queries. The copies ending in _main are what
// the column subqueries read.
void TxpCurriculumLookForm::BuildTypeAndTermColumns()
{
    TxpDataModule &dm = dataModule();
    const QString match = QString::fromLatin1(PrintPlanMatch);
    // A lesson class stays when at least one of its rows has units above zero; otherwise all its
    // rows are deleted and it gets no column. The test is made over the whole plan, so a class
    // used by a single discipline keeps its column for every row.
    dm.ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS tmp_plan_types_main;\r\n"
        "CREATE TEMPORARY TABLE tmp_plan_types_main AS SELECT * FROM tmp_plan_types;\r\n"
        "DELETE FROM tmp_plan_types_main WHERE lcid NOT IN (SELECT lcid FROM tmp_plan_types_main WHERE units > 0);"));
    QStringList typeColumns;
    {
        // Sorting, then alias, fixes the order of the columns from left to right. A null query
        // result is treated like an empty one by the loop.
        std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
            "select lcid, alias, sorting from tmp_plan_types_main GROUP BY lcid, alias, sorting ORDER BY sorting, alias;"));
        for (; q && !q->Eof(); q->Next()) {
            const int lcid = printField(*q, QStringLiteral("lcid")).toInt();
            // The old classification has negative keys: the name is quoted.
            typeColumns << xp::format(QStringLiteral("(SELECT max(m.units) FROM tmp_plan_types_main m WHERE m.lcid = %0:d AND "
                                                     "%1:s)::numeric AS %2:s"),
                                      {lcid, match, quotedName(xp::format(QStringLiteral("type_field%d"), {lcid}))});
        }
    }
    // The ids and flags are selected under names with the prefix type_, except null_flag. When
    // there are no lesson classes, the leading comma is left out as well, since a trailing comma
    // would make the statement invalid.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_types;\r\nCREATE TEMPORARY TABLE tmp_types AS\r\n"
                                 "SELECT p.null_flag, p.dis_block_id AS type_block_id, p.dis_cycle_id AS type_cycle_id, "
                                 "p.dis_group_id AS type_group_id, p.dis_module_id AS type_module_id, p.cid AS type_cid, "
                                 "p.block_footer_flag AS type_block_footer_flag, p.cycle_footer_flag AS type_cycle_footer_flag, "
                                 "p.group_footer_flag AS type_group_footer_flag, p.module_footer_flag AS type_module_footer_flag")
                  + (typeColumns.isEmpty() ? QString() : QStringLiteral(",\r\n\t") + typeColumns.join(QStringLiteral(",\r\n\t")))
                  + QStringLiteral("\r\nFROM tmp_plan p ORDER BY p.id_row;"));

    // Unlike the lesson classes, terms are not filtered: a term present in the table gets its
    // columns even if all its hours are empty.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_plan_terms_main;\r\n"
                                 "CREATE TEMPORARY TABLE tmp_plan_terms_main AS SELECT * FROM tmp_plan_terms;"));
    QStringList termColumns;
    {
        std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            QStringLiteral("select tlid, term_order from tmp_plan_terms_main GROUP BY tlid, term_order ORDER BY term_order;"));
        for (; q && !q->Eof(); q->Next()) {
            const int tlid = printField(*q, QStringLiteral("tlid")).toInt();
            for (const TermKind &kind : PrintTermKinds) {
                // Text of a subquery, not a value: max picks the hours of this term and type for
                // the plan row, and gives NULL when there is no matching row.
                const QString value = xp::format(QStringLiteral("(SELECT max(m.trim_time) * 1 FROM tmp_plan_terms_main m "
                                                                "WHERE m.tlid = %0:d AND m.tt_type = '%1:s' AND %2:s)"),
                                                 {tlid, QLatin1String(kind.Type), match});
                // In blocks of type 1 the value is written through weeks2string. Elsewhere it
                // becomes text with '.00' removed, so 36.00 prints as "36" while 1.50 stays
                // "1.50". The subquery text is inserted twice, once for each branch. The columns
                // are varchar in both cases and are for display, not for adding up.
                termColumns << xp::format(QStringLiteral("(CASE WHEN coalesce(b.block_type, 0) = 1 THEN weeks2string(%0:s) "
                                                         "ELSE replace((%0:s)::text, '.00', '') END)::varchar AS %1:s"),
                                          {value, quotedName(xp::format(QStringLiteral("term_field%0:d_%1:s"),
                                                                        {tlid, QLatin1String(kind.Suffix)}))});
            }
        }
    }
    // The outer join to discipline_blocks keeps plan rows without a block. Their block_type counts
    // as 0, so they take the plain number branch.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_terms;\r\nCREATE TEMPORARY TABLE tmp_terms AS\r\n"
                                 "SELECT p.null_flag, p.dis_block_id AS term_block_id, p.dis_cycle_id AS term_cycle_id, "
                                 "p.dis_group_id AS term_group_id, p.dis_module_id AS term_module_id, p.cid AS term_cid, "
                                 "p.block_footer_flag AS term_block_footer_flag, p.cycle_footer_flag AS term_cycle_footer_flag, "
                                 "p.group_footer_flag AS term_group_footer_flag, p.module_footer_flag AS term_module_footer_flag")
                  + (termColumns.isEmpty() ? QString() : QStringLiteral(",\r\n\t") + termColumns.join(QStringLiteral(",\r\n\t")))
                  + QStringLiteral("\r\nFROM tmp_plan p\r\nLEFT JOIN curriculum cu ON cu.idcurriculum = p.idcurriculum\r\n"
                                   "LEFT JOIN discipline_blocks b ON b.id = p.dis_block_id\r\nORDER BY p.id_row;"));
}

// Fills tmp_calendar_days, tmp_holidays, tmp_cal_values and tmp_educationyears for levels other
// than 3. Each process of the demand is laid on the fixed grid by its starting week and weekday,
// and each study year uses the same dates, told apart by eyid.
void TxpCurriculumLookForm::BuildCalendar(int Id)
{
    TxpDataModule &dm = dataModule();
    // The fixed grid of the templates: the weeks of the 2014/2015 school year.
    const QDate first = QDate(2014, 9, 1).addDays(1 - QDate(2014, 9, 1).dayOfWeek());
    // The bounds are moved out to whole weeks, Monday to Sunday. 1 September 2014 is a Monday and
    // 30 August 2015 a Sunday, so here both shifts are 0 and the grid has exactly 52 weeks.
    const QDate last = QDate(2015, 8, 30).addDays(7 - QDate(2015, 8, 30).dayOfWeek());
    QStringList days;
    int week = 1;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        // Sunday is not stored; it only closes the week. Each week thus gives six rows, Monday to
        // Saturday, and the whole grid 312.
        if (isoWeekday(d) == 7) {
            ++week;
            continue;
        }
        // All days of a week take the month of its Thursday, so a week is never split between two
        // months. The week of Monday 29 September 2014 has its Thursday on 2 October and is
        // therefore entered under October as a whole.
        const QDate thursday = d.addDays(4 - isoWeekday(d));
        days << xp::format(QStringLiteral("(%0:s, %1:d, %2:s)"),
                           {SqlStringLiteral(MonthNameCase(thursday.month(), true, 0)), week, dateLiteral(d)});
    }
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_calendar_days;\r\n"
                                 "CREATE TEMPORARY TABLE tmp_calendar_days (month_name varchar(15), week_num integer, cal_date date);\r\n"
                                 "INSERT INTO tmp_calendar_days (month_name, week_num, cal_date) VALUES\r\n\t")
                  + days.join(QStringLiteral(",\r\n\t")) + QStringLiteral(";"));
    dm.ExecuteSQL(QString::fromUtf8(PrintHolidaysSql));
    // The table must exist before the INSERT that is collected below and run at the end.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_cal_values;\r\n"
                                 "CREATE TEMPORARY TABLE tmp_cal_values (cal_date date, eyid integer, pid integer);\r\n")
                  + xp::format(QString::fromUtf8(PrintEducationYearsSql), {Id}));

    // The row of nulls starts the VALUES list, so each further row can begin with a comma, and the
    // statement stays valid when there are no processes. Readers of tmp_cal_values have to reckon
    // with this row.
    QString insert = QStringLiteral("INSERT INTO tmp_cal_values(cal_date, eyid, pid) VALUES\r\n\t(null, null, null)");
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT p.process, p.weeks, p.week_start, coalesce(p.day_of_week, 1) AS day_of_week, p.eyid\r\n"
                       "FROM curriculum c\r\nJOIN qualif_demands q ON q.q_demand_id = c.q_demand_id\r\n"
                       "JOIN q_demand_processes p ON p.q_demand = q.q_demand_id\r\n"
                       "WHERE c.idcurriculum = %d\r\nORDER BY p.eyid, p.week_start"),
        {Id}));
    for (; q && !q->Eof(); q->Next()) {
        const int process = printField(*q, QStringLiteral("process")).toInt();
        const double weeks = printField(*q, QStringLiteral("weeks")).toDouble();
        const int weekStart = printField(*q, QStringLiteral("week_start")).toInt();
        const int dayOfWeek = printField(*q, QStringLiteral("day_of_week")).toInt();
        const QString eyid = printField(*q, QStringLiteral("eyid"));
        // Both numbers count from 1. Week 3 and weekday 2 give 2 * 7 + 1 = 15 days after 1
        // September, which is Tuesday, 16 September 2014.
        const QDate start = first.addDays(qint64(weekStart - 1) * 7 + (dayOfWeek - 1));
        // Full weeks in days; the fraction is handled apart as extra days. With 2.5 weeks, whole
        // is 14, 17.5 rounds to 18 and extra is 4. A single extra day is taken as it is, without
        // the weekday check.
        const int whole = int(std::trunc(weeks)) * 7;
        int extra = int(std::nearbyint(weeks * 7)) - whole;
        if (extra > 1) {
            // Compares weekdays to see whether the extra days pass into a new week. Starting on a
            // Monday with whole 14 and extra 4, the last whole day is a Sunday (7) and the end a
            // Thursday (4), so extra becomes 5 and the run ends on Friday. Starting on a
            // Wednesday, the same length ends on a Saturday (6) after a Tuesday (2), and extra
            // stays 4.
            const QDate lastWhole = start.addDays(whole - 1);
            const QDate end = lastWhole.addDays(extra);
            // The extra days run on to the end of a working week.
            if (isoWeekday(lastWhole) > isoWeekday(end) || isoWeekday(end) == 7)
                ++extra;
        }
        // The id goes into the SQL text as a bare number, and a missing one as the word null.
        const QString eyidText = eyid.isEmpty() ? QStringLiteral("null") : QString::number(eyid.toInt());
        // Every calendar day of the run is written, Sundays included, although tmp_calendar_days
        // has none. The max guards against a negative remainder, and a process of zero weeks adds
        // no rows.
        for (int i = 0; i < whole + std::max(extra, 0); ++i)
            insert += xp::format(QStringLiteral(",\r\n\t(%0:s, %1:s, %2:d)"), {dateLiteral(start.addDays(i)), eyidText, process});
    }
    dm.ExecuteSQL(insert + QStringLiteral(";"));
}

// The calendar for level 3, where days are numbered from 1 instead of dated. The tables have the
// names used by BuildCalendar, but their date columns are integers, so the old ones must be
// dropped first; a table left from a dated printout would not accept these values.
void TxpCurriculumLookForm::BuildCalendarByDays(int Id)
{
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(xp::format(QString::fromUtf8(PrintEducationYearsSql), {Id})
                  + QStringLiteral("\r\nDROP TABLE IF EXISTS tmp_calendar_days;\r\n"
                                   "CREATE TEMPORARY TABLE tmp_calendar_days (week_num integer, cal_date integer);\r\n"
                                   "DROP TABLE IF EXISTS tmp_holidays;\r\n"
                                   "CREATE TEMPORARY TABLE tmp_holidays (h_date integer, name varchar(100));\r\n"
                                   "DROP TABLE IF EXISTS tmp_cal_values;\r\n"
                                   "CREATE TEMPORARY TABLE tmp_cal_values (cal_date integer, eyid integer, pid integer);"));
    // The longest study year decides the length of the grid. Null or no row gives 0, and then the
    // calendar and holiday tables are left empty.
    const int weeks = printInt(xp::format(QStringLiteral("SELECT max(s.weeks_total) FROM curriculum c JOIN qualif_summary s "
                                                         "ON s.q_demand_id = c.q_demand_id WHERE c.idcurriculum = %d"),
                                          {Id}));
    // Every seventh day is entered as a holiday named 'Воскресенье'. For 2 weeks the holidays are
    // 7 and 14 and the days run from 1 to 14; integer division puts day 7 in week 1 and day 8 in
    // week 2. Unlike BuildCalendar, the seventh days stay in tmp_calendar_days.
    if (weeks > 0)
        dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO tmp_holidays (h_date, name) SELECT d * 7, 'Воскресенье' "
                                                "FROM generate_series(1, %0:d) d ORDER BY d;\r\n"
                                                "INSERT INTO tmp_calendar_days (week_num, cal_date) SELECT (d - 1) / 7 + 1, d "
                                                "FROM generate_series(1, %1:d) d ORDER BY d;"),
                                 {weeks, weeks * 7}));
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT s.eyid, s.scheduled_weeks, s.practice_weeks, s.exam_weeks, s.gia_weeks FROM curriculum c "
                       "JOIN qualif_summary s ON s.q_demand_id = c.q_demand_id WHERE c.idcurriculum = %d ORDER BY s.eyid"),
        {Id}));
    // Each summary row gets an INSERT of its own, with the starting row of nulls each time, so the
    // table holds as many such rows as there are summary rows.
    for (; q && !q->Eof(); q->Next()) {
        const QString eyid = printField(*q, QStringLiteral("eyid"));
        const QString eyidText = eyid.isEmpty() ? QStringLiteral("null") : QString::number(eyid.toInt());
        QString insert = QStringLiteral("INSERT INTO tmp_cal_values(cal_date, eyid, pid) VALUES\r\n\t(null, null, null)");
        // The count starts again for every summary row and then runs on through all four parts
        // without a gap.
        int day = 1;
        // Source column and the pid written for its days. The order of the entries is the order of
        // the parts in the year, so changing it moves the days. With 10 scheduled and 2 practice
        // weeks, days 1 to 70 get pid 2 and days 71 to 84 get pid 5.
        const std::pair<const char *, int> parts[] = {
            {"scheduled_weeks", 2}, {"practice_weeks", 5}, {"exam_weeks", 3}, {"gia_weeks", 8}};
        for (const auto &[column, process] : parts) {
            // Only full weeks count here: 3.5 weeks give 21 days. A null column gives 0 days, and
            // the next part starts at the same day.
            const int count = int(std::trunc(printField(*q, QLatin1String(column)).toDouble())) * 7;
            for (int i = 0; i < count; ++i, ++day)
                insert += xp::format(QStringLiteral(",\r\n\t(%0:d, %1:s, %2:d)"), {day, eyidText, process});
        }
        dm.ExecuteSQL(insert + QStringLiteral(";"));
    }
}

namespace {

// The control report's statement text; %0:s the curricula, %1:s the
// programme statuses, %2:s the thematic-plan statuses. A plan's line has
// its theme on the programme's term row it belongs to.
const char *const ControlReportSql =
    "DROP TABLE IF EXISTS tmp_hours;\r\n"
    "CREATE TEMPORARY TABLE tmp_hours AS\r\n"
    "SELECT cu.idcurriculum, cu.cname, qdd.cid, c.title, c.course_index, mc.code AS kit_code, mc.name AS kit_name,\r\n"
    "\tmc.shortname AS kit_shortname, coalesce(ps.education_level, 0) AS education_level, e.\"Gen_GOS\" AS gen_gos,\r\n"
    "\t0::numeric AS curriculum_lector_hours, 0::numeric AS curriculum_interm_test_hours,\r\n"
    "\t0::numeric AS curriculum_test_hours, 0::numeric AS curriculum_hours,\r\n"
    "\t0::numeric AS rpd_lector_hours, 0::numeric AS rpd_interm_test_hours, 0::numeric AS rpd_test_hours,\r\n"
    "\t0::numeric AS rpd_hours, 0::numeric AS tp_lector_hours, 0::numeric AS tp_interm_test_hours,\r\n"
    "\t0::numeric AS tp_test_hours, 0::numeric AS tp_hours\r\n"
    "FROM curriculum cu\r\n"
    "JOIN qualif_demands q ON q.q_demand_id = cu.q_demand_id\r\n"
    "JOIN militaryprofession mp ON mp.mpid = q.mpid\r\n"
    "LEFT JOIN edu_direction e ON e.edu_direct_id = mp.edu_direct_id\r\n"
    "LEFT JOIN preparation_structure ps ON ps.ps_id = e.program_level\r\n"
    "JOIN q_demand_disciplines qdd ON qdd.q_demand_id = cu.q_demand_id\r\n"
    "JOIN courses c ON c.cid = qdd.cid\r\n"
    "LEFT JOIN meta_course mc ON mc.id = c.meta_course\r\n"
    "LEFT JOIN discipline_groups dg ON dg.dis_group_id = qdd.dis_group_id\r\n"
    "LEFT JOIN discipline_groups cg ON cg.dis_group_id = c.dis_group_id\r\n"
    "LEFT JOIN discipline_cycles cy ON cy.dis_cycle_id = coalesce(nullif(qdd.dis_cycle_id, 0), dg.dis_cycle_id, cg.dis_cycle_id)\r\n"
    "LEFT JOIN discipline_blocks b ON b.id = cy.block\r\n"
    "WHERE cu.idcurriculum = ANY(ARRAY[%0:s]::integer[]) AND NOT coalesce(c.isservice, false)\r\n"
    "\tAND coalesce(b.block_type, 0) = 0;\r\n"
    "UPDATE tmp_hours h SET curriculum_lector_hours = coalesce(d.with_lecturer, 0),\r\n"
    "\tcurriculum_interm_test_hours = coalesce(d.interm_test, 0), curriculum_test_hours = coalesce(d.test, 0)\r\n"
    "FROM curriculum_detail d WHERE d.idcurriculum = h.idcurriculum AND d.cid = h.cid;\r\n"
    "UPDATE tmp_hours h SET rpd_lector_hours = coalesce(x.hours, 0),\r\n"
    "\trpd_interm_test_hours = h.curriculum_interm_test_hours, rpd_test_hours = h.curriculum_test_hours\r\n"
    "FROM (SELECT cd.idcurriculum, cd.cid, sum(ch.hours) AS hours\r\n"
    "\tFROM curriculum_detail cd\r\n"
    "\tJOIN curriculum_course cc ON (cd.id_curr_detail = ANY(cc.id_curr_details) OR cd.id_curr_detail = cc.id_curr_detail)\r\n"
    "\t\tAND cc.status IN (%1:s)\r\n"
    "\tJOIN curriculum_course_details ccd ON ccd.id_curriculum_course = cc.id_curriculum_course AND ccd.oid > 0\r\n"
    "\tJOIN curriculum_course_detail_hours ch ON ch.id_curriculum_course_details = ccd.id_curriculum_course_details\r\n"
    "\tGROUP BY cd.idcurriculum, cd.cid) x\r\n"
    "WHERE x.idcurriculum = h.idcurriculum AND x.cid = h.cid;\r\n"
    "UPDATE tmp_hours h SET tp_lector_hours = coalesce(x.hours, 0),\r\n"
    "\ttp_interm_test_hours = h.curriculum_interm_test_hours, tp_test_hours = h.curriculum_test_hours\r\n"
    "FROM (SELECT cd.idcurriculum, cd.cid, sum(td.hours) AS hours\r\n"
    "\tFROM curriculum_detail cd\r\n"
    "\tJOIN curriculum_course cc ON (cd.id_curr_detail = ANY(cc.id_curr_details) OR cd.id_curr_detail = cc.id_curr_detail)\r\n"
    "\t\tAND cc.status IN (%1:s)\r\n"
    "\tJOIN course_tema_plan tp ON tp.id_curriculum_course = cc.id_curriculum_course AND tp.cid = cd.cid\r\n"
    "\t\tAND coalesce(tp.status, 0) IN (%2:s)\r\n"
    "\tJOIN course_tema_detail td ON td.course_tema_plan = tp.id\r\n"
    "\tJOIN curriculum_course_details tcd ON tcd.id_curriculum_course_details = td.id_curriculum_course_details\r\n"
    "\t\tAND tcd.oid > 0\r\n"
    "\tWHERE EXISTS (SELECT 1 FROM curriculum_course_details ccd\r\n"
    "\t\tWHERE ccd.id_curriculum_course = cc.id_curriculum_course AND ccd.oid > 0)\r\n"
    "\tGROUP BY cd.idcurriculum, cd.cid) x\r\n"
    "WHERE x.idcurriculum = h.idcurriculum AND x.cid = h.cid;\r\n"
    "UPDATE tmp_hours SET\r\n"
    "\tcurriculum_test_hours = CASE WHEN education_level = 1 AND gen_gos = '3++' THEN curriculum_test_hours * 36\r\n"
    "\t\tELSE curriculum_test_hours END,\r\n"
    "\trpd_test_hours = CASE WHEN rpd_lector_hours = 0 THEN 0 WHEN education_level = 1 AND gen_gos = '3++'\r\n"
    "\t\tTHEN rpd_test_hours * 36 ELSE rpd_test_hours END,\r\n"
    "\trpd_interm_test_hours = CASE WHEN rpd_lector_hours = 0 THEN 0 ELSE rpd_interm_test_hours END,\r\n"
    "\ttp_test_hours = CASE WHEN tp_lector_hours = 0 THEN 0 WHEN education_level = 1 AND gen_gos = '3++'\r\n"
    "\t\tTHEN tp_test_hours * 36 ELSE tp_test_hours END,\r\n"
    "\ttp_interm_test_hours = CASE WHEN tp_lector_hours = 0 THEN 0 ELSE tp_interm_test_hours END;\r\n"
    "UPDATE tmp_hours SET\r\n"
    "\tcurriculum_hours = CASE WHEN gen_gos = '3++' THEN curriculum_lector_hours + curriculum_interm_test_hours\r\n"
    "\t\tELSE curriculum_lector_hours - curriculum_test_hours END,\r\n"
    "\trpd_hours = rpd_lector_hours + rpd_interm_test_hours,\r\n"
    "\ttp_hours = tp_lector_hours + tp_interm_test_hours;\r\n"
    "DROP TABLE IF EXISTS tmp_cur_rpd_tp_control;\r\n"
    "CREATE TEMPORARY TABLE tmp_cur_rpd_tp_control AS\r\n"
    "SELECT h.cname AS plan_name, concat_ws(' ', h.course_index, h.title) AS dis, h.curriculum_hours AS dis_hour,\r\n"
    "\t(SELECT string_agg(DISTINCT cc.title, ', ') FROM curriculum_detail cd\r\n"
    "\t\tJOIN curriculum_course cc ON (cd.id_curr_detail = ANY(cc.id_curr_details) OR cd.id_curr_detail = cc.id_curr_detail)\r\n"
    "\t\t\tAND cc.status IN (%1:s)\r\n"
    "\t\tWHERE cd.idcurriculum = h.idcurriculum AND cd.cid = h.cid) AS rpd,\r\n"
    "\th.rpd_hours AS rpd_hour,\r\n"
    "\t(SELECT string_agg(DISTINCT tp.name, ', ') FROM curriculum_detail cd\r\n"
    "\t\tJOIN curriculum_course cc ON (cd.id_curr_detail = ANY(cc.id_curr_details) OR cd.id_curr_detail = cc.id_curr_detail)\r\n"
    "\t\t\tAND cc.status IN (%1:s)\r\n"
    "\t\tJOIN course_tema_plan tp ON tp.id_curriculum_course = cc.id_curriculum_course AND tp.cid = cd.cid\r\n"
    "\t\t\tAND coalesce(tp.status, 0) IN (%2:s)\r\n"
    "\t\tWHERE cd.idcurriculum = h.idcurriculum AND cd.cid = h.cid) AS tplan,\r\n"
    "\th.tp_hours AS tplan_hour\r\n"
    "FROM tmp_hours h\r\n"
    "ORDER BY h.cname, h.idcurriculum, h.title;";

} // namespace

// Makes the control report for the marked curricula. It collects the ids, offers to upgrade those
// that are not of the current version, asks whether projects are to be included, builds
// tmp_cur_rpd_tp_control and opens the report. Nothing is written to the temporary tables until at
// least one curriculum has passed these questions.
void TxpCurriculumLookForm::OVP_AdvGlowButton1Click()
{
    const QString none = QStringLiteral("Не выбраны учебные планы для формирования отчёта.");
    TxpGridEhDataSourse *source = DataSource();
    // The checks go from the source to its table to the rows, so each one is made only when the
    // part before it exists.
    if (!source || !source->MemTable() || source->MemTable()->recordCount() == 0) {
        ShowInformation(none);
        return;
    }
    QString marked;
    source->SelectedIDs(marked);
    QStringList ids;
    int excluded = 0;
    // The marked ids arrive as one comma-separated text. A part that is not a number converts to 0
    // and is passed over together with ids below 1, without counting as excluded.
    for (const QString &part : xp::splitDelimited(marked, QLatin1Char(','), QChar(), true)) {
        const int id = part.trimmed().toInt();
        if (id <= 0)
            continue;
        // AskUpgrade is reached only when the curriculum is not of the current version. If it
        // returns false, the curriculum is left out and counted, so that one message after the
        // loop covers all such cases.
        if (IsCurrentVersion(id) || AskUpgrade(id))
            ids << QString::number(id);
        else
            ++excluded;
    }
    // An empty list has two causes. If no usable id was marked, the user is told so; if all were
    // turned down in AskUpgrade, the method ends without a further message.
    if (ids.isEmpty()) {
        if (excluded == 0)
            ShowInformation(none);
        return;
    }
    if (excluded > 0)
        ShowInformation(QStringLiteral("Учебные планы, не переведённые в актуальное поколение, исключены из отчёта."));
    // The status codes of the two kinds of document differ. A project is status 1 for a programme
    // but 2 for a thematic plan, while the status always included is 2 for programmes and 0 for
    // plans. The two lists must not be swapped.
    const bool projects = ConfirmYesNo(QStringLiteral("Включать РПД и ТП со статусом \"Проект\"?"));
    const QString programmes = projects ? QStringLiteral("1, 2") : QStringLiteral("2");
    const QString plans = projects ? QStringLiteral("0, 2") : QStringLiteral("0");
    // The statement compares three sums for each discipline: curriculum, programmes and thematic
    // plans. Test and interim test hours of the latter two are taken from the curriculum, and set
    // to 0 when their own lesson hours are 0. At level 1 with generation 3++ test units are
    // multiplied by 36, so 2 become 72. For 3++ the curriculum figure is lecturer hours plus
    // interim tests, for other generations lecturer hours minus tests: 108 - 6 = 102.
    dataModule().ExecuteSQL(
        xp::format(QString::fromUtf8(ControlReportSql), {xp::SafeKeyList(ids.join(QLatin1Char(','))), programmes, plans}));

    TxpMemParamManager variables;
    // The pictures go by the names the report layer resolves them by.
    variables.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    variables.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    variables.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    variables.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    variables.SetParam(QStringLiteral("city"), xpApp().ResidingTown);
    // The report call takes a second parameter set as well; here it stays empty.
    TxpMemParamManager second;
    xp::ShowReportWithParam(QStringLiteral("Контроль списка рабочих программ дисциплин и тематических планов"), variables,
                        &second);
}
