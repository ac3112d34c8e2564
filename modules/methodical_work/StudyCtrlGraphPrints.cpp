// The three prints of the lesson inspection plan: the plan of the chosen
// period, a cathedra's year plan and the staff inspection report of a term,
// each from its temporary table filled on the server just before.
#include "xpStudyCtrlGraphLookFormUnit.h"

#include "ModuleContract.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "lesson_monitoring/metgraphcontrolunit.h"
#include "messagesGUIunit.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

namespace ctrl_graph_prints {

// The teacher's name with the rank title in front unless "без звания".
const char16_t *const kRankAndName =
    u"concat_ws(' ', (select nullif(mr.title, 'без звания') from xp_personal_file pf join military_rank mr on "
    u"mr.id_mil_rank = pf.\"MilitaryRank\" where pf.mid = %0:s limit 1), xp_f_get_mid_fio(%0:s, 1))";

// Mid is an SQL expression and not a value: it lands in the text twice, once in the rank subselect
// and once in the name call. With g.f_people_ctrl the result is a scalar expression tied to the
// current row of g, so an alias g must exist in the query that takes it. concat_ws skips a null
// rank, which leaves the name without a leading space, and the inner limit 1 keeps the subselect
// to one row.
QString rankAndName(const QString &Mid)
{
    return xp::format(QString::fromUtf16(kRankAndName), {Mid});
}

// Runs the statements behind the busy window.
void build(const QString &Title, const QStringList &Statements)
{
    // The lambda captures the title and the statements by reference and runs them in list order.
    // One list item may hold several statements parted by semicolons, which is how the builders
    // below pack a drop together with its create.
    TxpFindIndicatorForm::RunWithIndicator(
        [&](TxpFindIndicatorForm *Form) {
            // The indicator form may be null. Just the title depends on it; the statements run in
            // both cases.
            if (Form)
                Form->SetTitle(Title);
            for (const QString &sql : Statements)
                dataModule().ExecuteSQL(sql);
        },
        false);
}

} // namespace ctrl_graph_prints

using namespace ctrl_graph_prints;

// Appends to Where and leaves what is already there. A chosen term takes the place of the school
// year, while a month is added on top of either. Item 0 of the term and month boxes stands for no
// choice, hence the test for 1 and up; in the school year box item 0 is already a real year. With
// nothing chosen the list comes back unchanged.
void TxpStudyCtrlGraphLookForm::periodConditions(QStringList &Where) const
{
    const qint64 year = GetSelectedKey(f_school_year_cxComboBox, 0);
    // Term bounds are stored as DD.MM.YYYY text and need to_date before they can be compared with
    // g."date"; the school year bounds below are compared as they are. Both ends of the range are
    // included.
    if (f_terms_cxComboBox->currentIndex() >= 1)
        Where << xp::format(QStringLiteral("g.\"date\" between (select to_date(term_begin, 'DD.MM.YYYY') from terms where "
                                           "trmid = %0:d) and (select to_date(term_end, 'DD.MM.YYYY') from terms where "
                                           "trmid = %0:d)"),
                            {GetSelectedKey(f_terms_cxComboBox, 0)});
    else if (f_school_year_cxComboBox->currentIndex() >= 0)
        Where << xp::format(QStringLiteral("g.\"date\" between (select begdate from school_year where xp_key = %0:d) and "
                                           "(select enddate from school_year where xp_key = %0:d)"),
                            {year});
    // The condition tests the month number alone. The year is settled by the term or school year
    // range above: month 2 within a year running from September 2023 to August 2024 leaves
    // February 2024.
    if (cbMonth->currentIndex() >= 1)
        Where << xp::format(QStringLiteral("extract(month from g.\"date\") = %0:d"), {GetSelectedKey(cbMonth, 0)});
}

// Finds the calendar year in which the chosen month falls within the chosen school year. The query
// steps through the year month by month from begdate and takes the first step with the wanted
// month number. For a year from 1 September 2023 to 31 August 2024, month 10 stops at 1 October
// 2023 and gives 2023, while month 2 stops at 1 February 2024 and gives 2024.
QString TxpStudyCtrlGraphLookForm::monthYearText() const
{
    return xp::sqlText(xp::format(
        QStringLiteral("select extract(year from d)::int::text from school_year sy, generate_series(sy.begdate, sy.enddate, "
                       "'1 month') d where sy.xp_key = %d and extract(month from d) = %d order by d limit 1"),
        {GetSelectedKey(f_school_year_cxComboBox, 0), GetSelectedKey(cbMonth, 0)}));
}

// Returns a drop and a create in one string. The table is temporary, so it exists only in the
// database session that runs the text, and the report has to read it through that same session.
// The text is assembled from small SQL fragments that refer to the aliases g, q, c, et and es of
// the main query; renaming an alias there means changing the fragments as well.
QString TxpStudyCtrlGraphLookForm::PlanPrintSQL() const
{
    QStringList where;
    periodConditions(where);
    // Overlay posts do not count as membership here, so a teacher is printed under a cathedra
    // where the post is held without that mark. A null pos_overlay is read as false.
    if (f_cathedras_cxComboBox->currentIndex() >= 1)
        where << xp::format(QStringLiteral("exists (select 1 from cathedra_personnel cp where cp.mid = g.f_people_tchr and "
                                           "NOT COALESCE(cp.pos_overlay, false) and cp.cid = %d)"),
                            {GetSelectedKey(f_cathedras_cxComboBox, 0)});
    // The flag is a column name of positions and goes into three places: cathedra, faculty and
    // division posts. One matching post in one of them is enough. This condition is added whatever
    // the user chose, so the list is not empty when it is joined and the text after "where" stays
    // valid SQL even with no period and no cathedra.
    const QString flag = ManagementMode ? QStringLiteral("is_manager") : QStringLiteral("is_teacher");
    // The kind of the membership is its position's, as the staff view has it.
    where << xp::format(QStringLiteral("(exists (select 1 from cathedra_personnel cp join positions ps on ps.pid = "
                                       "cp.positionid where cp.mid = g.f_people_tchr and NOT COALESCE(cp.pos_overlay, false) "
                                       "and ps.%0:s) or exists (select 1 from faculty_personnel fp join positions ps on ps.pid "
                                       "= fp.positionid where fp.mid = g.f_people_tchr and ps.%0:s) or exists (select 1 from "
                                       "division_personnel dp join positions ps on ps.pid = dp.positionid where dp.mid = "
                                       "g.f_people_tchr and ps.%0:s))"),
                        {flag});
    // q.rid is an array of room keys, hence ANY. A lesson without rooms gives null, which
    // concat_ws in teacher2 skips together with its line break.
    const QString rooms = QStringLiteral("(select string_agg(r.name, ', ' order by r.name) from rooms r where r.rid = ANY(q.rid))");
    // A null and an empty course index are treated alike, so the title does not start with a stray
    // space. Index "Б1" and title "Физика" give "Б1 Физика".
    const QString discipline = QStringLiteral(
        "CASE WHEN COALESCE(c.course_index, '') = '' THEN c.title ELSE c.course_index || ' ' || c.title END");
    // Values outside 0 to 3, and a missing evaluation, give null, so concat_ws leaves the grade
    // line out of done2.
    const QString grade = QStringLiteral(
        "CASE es.common_eval WHEN 0 THEN 'Неудовл.' WHEN 1 THEN 'Удовл.' WHEN 2 THEN 'Хорошо' WHEN 3 THEN 'Отлично' END");
    // The left joins keep a plan record even when no lesson, room or evaluation is found for it.
    // The lateral subselects end in limit 1, so several matching schedule or journal rows do not
    // print the same record several times. The group title comes from group_history for the
    // lesson's school year, looked up by the owning group: gid 15 with owner_gid 0 or null is
    // searched as 15, with owner_gid 7 as 7. Without a history row the current name is shown. The
    // record key in row_number settles ties of date and pair.
    return xp::format(
        QStringLiteral(
            "drop table if exists TmpTable_f_stdyctrlgraph; "
            "create temp table TmpTable_f_stdyctrlgraph as "
            "select row_number() over (order by g.\"date\", p.short_name, g.f_stdyctrlgraph) as npp, g.f_stdyctrlgraph, "
            "%0:s as controller, to_char(g.\"date\", 'DD.MM') as date_pair, p.name as pair, %1:s as teacher, "
            "concat_ws(E'\\n', %2:s, et.typename) as discipline, COALESCE(gh.name, gn.name) as \"group\", "
            "CASE WHEN g.stat IS NULL THEN NULL WHEN g.stat = 1 THEN 'Выполнено - ' || to_char(g.\"date\", 'DD.MM.YYYY') "
            "ELSE g.cancel_reason END as done, %3:s as place, "
            "(select ps.name from vw_staff vs join positions ps on ps.pid = vs.positionid where vs.mid = g.f_people_ctrl "
            "and vs.is_main order by vs.depid limit 1) as checker_position, "
            "concat_ws(E'\\n', (select nullif(mr.title, 'без звания') from xp_personal_file pf join military_rank mr on "
            "mr.id_mil_rank = pf.\"MilitaryRank\" where pf.mid = g.f_people_ctrl limit 1), xp_f_get_mid_fio(g.f_people_ctrl, "
            "1)) as checker, f.faculty, ca.cathedra, "
            "concat_ws(E'\\n', COALESCE(NULLIF(mc.shortname, ''), c.title), et.typename) as course, "
            "concat_ws(E'\\n', xp_f_get_mid_fio(g.f_people_tchr, 1), %3:s) as teacher2, "
            "CASE WHEN g.stat IS NULL THEN NULL ELSE concat_ws(E'\\n', CASE WHEN g.stat = 1 THEN 'Выполнено' WHEN g.canceled "
            "= 1 THEN 'Отменено' || E'\\n' || COALESCE(g.cancel_reason, '') END, %4:s, to_char(g.\"date\", 'DD.MM.YYYY')) END "
            "as done2 "
            "from f_stdyctrlgraph g "
            "left join periods p on p.lid = g.f_periods "
            "left join lateral (select v.sheid, v.school_year from vw_schedule v where v.gid = g.f_groupname and v.cid = "
            "g.f_courses and v.period = g.f_periods and v.lesson_date = g.\"date\" order by v.sheid limit 1) v on true "
            "left join qdm_schedule q on q.sheid = v.sheid "
            "left join eventtools et on et.typeid = q.pair_type_id "
            "left join lateral (select jm.jmid from journal_monitoring jm where jm.f_sheid = g.sheid and jm.f_week in "
            "(select w.week_id from qdm_weeks w where g.\"date\" between w.wstart_date and w.wend_date) order by jm.jmid "
            "limit 1) jm on true "
            "left join lateral (select e.common_eval from evaluation_sheet e where e.jmid = jm.jmid order by e.id limit 1) "
            "es on true "
            "left join groupname gn on gn.gid = g.f_groupname "
            "left join group_history gh on gh.gid = COALESCE(NULLIF(gn.owner_gid, 0), gn.gid) and gh.school_year = "
            "v.school_year "
            "left join faculty f on f.idfaculty = gn.idfaculty "
            "left join cathedras ca on ca.idcathedra = q.idcathedra "
            "left join courses c on c.cid = g.f_courses "
            "left join meta_course mc on mc.id = c.meta_course "
            "where %5:s "
            "order by g.\"date\", p.short_name"),
        {rankAndName(QStringLiteral("g.f_people_ctrl")), rankAndName(QStringLiteral("g.f_people_tchr")), discipline, rooms,
         grade, where.join(QStringLiteral(" and "))});
}

// Asks for the signatures first, then fills the temporary table, then shows the report. The order
// matters: the report needs the finished table, and the params object that took the signatures has
// to be the one passed on with the headings.
void TxpStudyCtrlGraphLookForm::Print_AdvGlowButtonClick()
{
    const QString report = QStringLiteral("План контроля учебных занятий");
    TxpMemParamManager params;
    // Refusing the signatures ends the print before anything is built on the server.
    if (!UniversalSign().ShowControlPlanSignatures(report, params))
        return;
    build(QStringLiteral("Формирование отчета"), {PlanPrintSQL()});
    // The heading follows the same choices as periodConditions. It starts with the school year, is
    // replaced by the term if one is chosen, and is replaced again below if there is a month, so
    // the order of these tests decides which text wins.
    QString period = QStringLiteral("на ") + f_school_year_cxComboBox->currentText() + QStringLiteral(" учебный год ");
    if (f_terms_cxComboBox->currentIndex() >= 1)
        period = QStringLiteral("на ") + f_terms_cxComboBox->currentText();
    // A month heading needs its calendar year, because a school year spans two of them: month 2 of
    // the year 2023/2024 is printed with 2024.
    if (cbMonth->currentIndex() >= 1)
        period = QStringLiteral("на ") + MonthNameCase(int(GetSelectedKey(cbMonth, 0)), false, 0).toLower() +
                 QStringLiteral(" ") + monthYearText() + QStringLiteral(" года");
    params.SetParam(QStringLiteral("Период"), period);
    // The leading space is part of the value, and without a chosen cathedra the parameter is set
    // to an empty string instead of being left out.
    params.SetParam(QStringLiteral("Кафедра"), f_cathedras_cxComboBox->currentIndex() >= 1
                                                   ? QStringLiteral(" по кафедре ") + f_cathedras_cxComboBox->currentText()
                                                   : QString());
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("ResidingTown"), xpApp().ResidingTown);
    // Passes on the same mode by which PlanPrintSQL picked is_manager or is_teacher, so the
    // report's form and its rows agree.
    params.SetParam(QStringLiteral("AsManagement"), ManagementMode ? QStringLiteral("1") : QStringLiteral("0"));
    xp::ShowReportWithParam(report, params);
}

// Builds one row per teacher with eleven month columns, each cell listing those who inspect the
// teacher in that month in date order. Begin and End are used twice, in the month cells and in the
// test that admits a teacher to the list, and should be the bounds of one school year: with a
// longer range the same month of two years would share a cell.
QString TxpStudyCtrlGraphLookForm::YearPlanSQL(qint32 Cathedra, const QDate &Begin, const QDate &End)
{
    // No August: the year's months from September to July.
    QStringList months;
    // The month number serves both as the filter and as the column's name, so 9 gives the column
    // m9 and 12 gives m12. The report addresses the columns by these names; the list order is the
    // order of the columns in the table.
    for (int m : {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7})
        months << xp::format(QStringLiteral("(select string_agg(xp_get_pod_rank_with_mid(g.f_people_ctrl), ' ' order by "
                                            "g.\"date\", g.f_stdyctrlgraph) from f_stdyctrlgraph g where g.f_people_tchr = "
                                            "t.mid and g.\"date\" between %0:s and %1:s and extract(month from g.\"date\") = "
                                            "%2:d) as m%2:d"),
                             {SqlDateLiteral(Begin), SqlDateLiteral(End), m});
    // The distinct subselect reduces a person with two posts in the cathedra to one row. Someone
    // without a plan record between the two dates is left out by the exists test. Civilian staff
    // get "ГП" where the others get the short rank title. "order by 2" sorts by the second column,
    // the formatted name.
    return xp::format(
        QStringLiteral(
            "drop table if exists tmpCtrl; "
            "create temp table tmpCtrl as "
            "select t.mid, xp_f_get_mid_fio(t.mid, 1) as \"FIO\", ps.name as \"posName\", "
            "CASE WHEN pf.perstype = 'Гражданский персонал' THEN 'ГП' ELSE mr.short_title END as \"milRank\", %0:s "
            "from (select distinct cp.mid from cathedra_personnel cp where cp.cid = %1:d and cp.mid > 0 and exists (select 1 "
            "from f_stdyctrlgraph g where g.f_people_tchr = cp.mid and g.\"date\" between %2:s and %3:s)) t "
            "left join xp_personal_file pf on pf.mid = t.mid "
            "left join positions ps on ps.pid = pf.\"Position\" "
            "left join military_rank mr on mr.id_mil_rank = pf.\"MilitaryRank\" "
            "order by 2"),
        {months.join(QStringLiteral(", ")), Cathedra, SqlDateLiteral(Begin), SqlDateLiteral(End)});
}

void TxpStudyCtrlGraphLookForm::btnPrintCtrlGraphClick()
{
    // The year plan makes sense just for one cathedra in one year, so without both the click does
    // nothing. The two limits differ because item 0 is a real year in one box and no choice in the
    // other.
    if (f_school_year_cxComboBox->currentIndex() < 0 || f_cathedras_cxComboBox->currentIndex() < 1)
        return;
    const qint32 year = qint32(GetSelectedKey(f_school_year_cxComboBox, 0));
    const qint32 cathedra = qint32(GetSelectedKey(f_cathedras_cxComboBox, 0));
    QString begin, end;
    // The dates travel as YYYY-MM-DD text because Qt::ISODate is used to parse them below; the two
    // formats have to change together.
    dataModule().GetRowFromSQL(
        xp::format(QStringLiteral("select to_char(begdate, 'YYYY-MM-DD'), to_char(enddate, 'YYYY-MM-DD') from school_year "
                                  "where xp_key = %d"),
                   {year}),
        {&begin, &end});
    build(QStringLiteral("Формирование отчета"),
          {YearPlanSQL(cathedra, QDate::fromString(begin, Qt::ISODate), QDate::fromString(end, Qt::ISODate))});
    // The variable faculty receives the cathedra's short name, or its full name if the short one
    // is null or empty. For a cathedra without a chief both rank and chief are empty strings, and
    // a chief "без звания" keeps the name but gets an empty rank.
    QString faculty, rank, chief;
    dataModule().GetRowFromSQL(
        xp::format(QStringLiteral("select COALESCE(NULLIF(ca.\"ShortName\", ''), ca.cathedra), CASE WHEN ca.\"Chief\" IS NULL "
                                  "THEN '' ELSE COALESCE(NULLIF((select mr.title from xp_personal_file pf join military_rank "
                                  "mr on mr.id_mil_rank = pf.\"MilitaryRank\" where pf.mid = ca.\"Chief\" limit 1), 'без "
                                  "звания'), '') END, CASE WHEN ca.\"Chief\" IS NULL THEN '' ELSE "
                                  "xp_f_get_mid_fio(ca.\"Chief\", 1) END from cathedras ca where ca.idcathedra = %d"),
                   {cathedra}),
        {&faculty, &rank, &chief});
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Year"), f_school_year_cxComboBox->currentText());
    params.SetParam(QStringLiteral("Faculty"), faculty);
    params.SetParam(QStringLiteral("MilRankChief"), rank);
    params.SetParam(QStringLiteral("Chief"), chief);
    xp::ShowReportWithParam(QStringLiteral("График контроля качества проведения учебных занятий ППС кафедры на год"), params);
}

// Fills two tables: tmp_mplan_graph with the teachers, their inspected lessons and the number of
// these, and tmp_mplan_graph_canceled with the term's cancelled plan records. Cathedra and
// Employee of 0 mean no limit. Positions goes into "in (...)" as it stands, so it must be a
// comma-separated list of keys and must not be empty, since "in ()" is a syntax error. Cathedra,
// Employee, Positions and CountFilter narrow the first table; the second depends on the term
// alone.
QString TxpStudyCtrlGraphLookForm::StaffReportSQL(qint32 Term, qint32 Cathedra, int CountFilter, qint32 Employee,
                                                  const QString &Positions)
{
    // The term's lessons of a teacher that have a plan record not cancelled.
    const QString inspected = xp::format(
        QStringLiteral(
            "select w.wstart_date + s.day_of_week - 1 as d, s.period, et.typename, "
            "string_agg(distinct c.title, ', ') as courses, string_agg(distinct COALESCE(gh.name, gn.name), ', ') as groups, "
            "min(pr.starttime) as starts "
            "from term_weeks tw join qdm_weeks w on w.week_id = tw.week_id "
            "join qdm_schedule s on s.sh_var_id = COALESCE(NULLIF(tw.sh_var_id, 0), w.sh_var_id) "
            "and COALESCE(s.st_state_id, 0) <> 2 "
            "and st.mid = ANY(s.teacher_mid) "
            "left join eventtools et on et.typeid = s.pair_type_id "
            "left join periods pr on pr.lid = s.period "
            "left join courses c on c.cid = s.cid "
            "left join groupname gn on gn.gid = s.gid "
            "left join group_history gh on gh.gid = COALESCE(NULLIF(gn.owner_gid, 0), gn.gid) and gh.school_year = "
            "(select year from terms where trmid = %0:d) "
            "where tw.trmid = %0:d and exists (select 1 from f_stdyctrlgraph g where g.f_people_tchr = st.mid and "
            "g.f_courses = s.cid and g.f_periods = s.period and g.f_groupname = s.gid and g.\"date\" = w.wstart_date + "
            "s.day_of_week - 1 and COALESCE(g.canceled, 0) <> 1) "
            "group by 1, 2, 3"),
        {Term});
    // The filter value is shifted by one: -1 asks for teachers without an inspection, 0 for
    // exactly one, 1 for exactly two. Below -1, such as the -2 set by CheckGraphClick, the text
    // stays empty and nobody is filtered out.
    QString count;
    if (CountFilter == -1)
        count = QStringLiteral(" where cnt = 0");
    else if (CountFilter >= 0)
        count = xp::format(QStringLiteral(" where cnt = %d"), {CountFilter + 1});
    // The lesson query is inserted twice, once to list the lessons and once to count them. The
    // outer "select * from (...) x" is needed because cnt is an alias, and SQL does not let a
    // where clause use an alias of its own level. vw_staff is searched by the cathedra key with an
    // extra bit set, so key 5 is compared as 536870917; the test for 0 uses the plain key.
    const QString teachers = xp::format(
        QStringLiteral(
            "drop table if exists tmp_mplan_graph; "
            "create temp table tmp_mplan_graph as select * from ("
            "select st.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 1) as fio, "
            "(select string_agg(concat_ws(', ', to_char(l.d, 'DD.MM.YYYY'), l.typename, l.courses, l.groups), E'\\n' order "
            "by l.d, l.starts) from (%0:s) l) as lessons, "
            "(select count(*) from (%0:s) l)::int as cnt, "
            "(select string_agg(concat_ws(' ', ps.name, COALESCE(NULLIF(dv.shortname, ''), dv.name)), E'\\n' order by "
            "vs.depid) from vw_staff vs join positions ps on ps.pid = vs.positionid left join vw_divisions dv on dv.id = "
            "vs.depid where vs.mid = st.mid and vs.is_main) as position "
            "from (select distinct pf.mid from xp_personal_file pf where pf.workstatus = 'Работает' and exists (select 1 "
            "from teachers t where t.mid = pf.mid) and exists (select 1 from vw_staff vs where vs.mid = pf.mid and vs.is_main "
            "and vs.is_teacher and (vs.depid = (%1:d | 536870912) or %1:d = 0) and vs.positionid in (%2:s)) and (pf.mid = "
            "%3:d or %3:d = 0)) st join people p on p.mid = st.mid) x%4:s order by fio"),
        {inspected, Cathedra, Positions, Employee, count});
    // A record can match several schedule rows; distinct on keeps one of them, and PostgreSQL
    // requires the order by to begin with the same key. The schedule is an inner join, so a
    // cancelled record without a matching lesson in the term is not listed. isodow counts Monday
    // as 1 and Sunday as 7, in line with day_of_week. For the post, false sorts before true, so
    // one without the overlay mark is preferred. replace_date is read from the record that
    // new_control points to and stays null without one.
    const QString canceled = xp::format(
        QStringLiteral(
            "drop table if exists tmp_mplan_graph_canceled; "
            "create temp table tmp_mplan_graph_canceled as "
            "select distinct on (g.f_stdyctrlgraph) g.f_stdyctrlgraph, et.typename, xp_f_get_mid_fio(g.f_people_tchr, 0) as "
            "teacher, ca.cathedra, COALESCE((select ps.name from cathedra_personnel cp join positions ps on ps.pid = "
            "cp.positionid where cp.mid = g.f_people_tchr and cp.cid = s.idcathedra order by COALESCE(cp.pos_overlay, false), "
            "cp.cpid limit 1), '') as pos_title, COALESCE(gh.name, gn.name) as group_title, "
            "to_char(g.\"date\", 'DD.MM.YYYY') || ', ' || COALESCE(pr.name, '') as lesson_date, c.title as course_title, "
            "(select to_char(r.\"date\", 'DD.MM.YYYY') from f_stdyctrlgraph r where r.f_stdyctrlgraph = g.new_control) as "
            "replace_date, g.cancel_reason "
            "from f_stdyctrlgraph g "
            "join qdm_weeks w on g.\"date\" between w.wstart_date and w.wend_date "
            "join term_weeks tw on tw.week_id = w.week_id and tw.trmid = %0:d "
            "join qdm_schedule s on s.sh_var_id = COALESCE(NULLIF(tw.sh_var_id, 0), w.sh_var_id) "
            "and s.day_of_week = extract(isodow "
            "from g.\"date\") and s.period = g.f_periods and s.gid = g.f_groupname and g.f_people_tchr = ANY(s.teacher_mid) "
            "left join eventtools et on et.typeid = s.pair_type_id "
            "left join cathedras ca on ca.idcathedra = s.idcathedra "
            "left join periods pr on pr.lid = g.f_periods "
            "left join groupname gn on gn.gid = g.f_groupname "
            "left join group_history gh on gh.gid = COALESCE(NULLIF(gn.owner_gid, 0), gn.gid) and gh.school_year = "
            "(select year from terms where trmid = %0:d) "
            "left join courses c on c.cid = g.f_courses "
            "where g.canceled = 1 order by g.f_stdyctrlgraph"),
        {Term});
    // Both parts end without a semicolon, so the separator is put between them here and the whole
    // goes to the server as one text.
    return teachers + QStringLiteral("; ") + canceled;
}

void TxpStudyCtrlGraphLookForm::CheckGraphClick()
{
    // Both tables are built around a term, so without one the click does nothing. Unlike the term,
    // the cathedra may be missing and is then passed as 0.
    if (f_terms_cxComboBox->currentIndex() < 1)
        return;
    const qint32 term = qint32(GetSelectedKey(f_terms_cxComboBox, 0));
    const qint32 cathedra = f_cathedras_cxComboBox->currentIndex() >= 1 ? qint32(GetSelectedKey(f_cathedras_cxComboBox, 0)) : 0;
    // The starting values mean no narrowing by count and no single employee. The dialog gets these
    // variables, and StaffReportSQL takes them afterwards.
    int countFilter = -2;
    qint32 employee = 0;
    QString positions = QStringLiteral("0");
    if (!ShowMetGraphControlDialog(term, cathedra, countFilter, employee, positions))
        return;
    build(QStringLiteral("Формирование отчета"), {StaffReportSQL(term, cathedra, countFilter, employee, positions)});
    const bool termChosen = f_terms_cxComboBox->currentIndex() >= 1;
    const bool monthChosen = cbMonth->currentIndex() >= 1;
    // The month is named here with another last argument than in Print_AdvGlowButtonClick, because
    // the text follows "в" and not "на" and Russian needs a different case.
    const QString month =
        monthChosen ? MonthNameCase(int(GetSelectedKey(cbMonth, 0)), false, 5).toLower() : QString();
    QString period;
    if (!termChosen && !monthChosen)
        period = QStringLiteral(" в ") + f_school_year_cxComboBox->currentText() + QStringLiteral(" учебном году");
    else if (!termChosen)
        period = QStringLiteral(" в ") + month + QStringLiteral(" ") + f_school_year_cxComboBox->currentText() +
                 QStringLiteral(" учебного года");
    else if (!monthChosen)
        period = QStringLiteral(" в ") + f_terms_cxComboBox->currentText();
    else
        period = QStringLiteral(" в ") + month + QStringLiteral(" ") + f_terms_cxComboBox->currentText();
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Период"), period);
    params.SetParam(QStringLiteral("Кафедра"), f_cathedras_cxComboBox->currentIndex() >= 1
                                                   ? QStringLiteral(" по кафедре ") + f_cathedras_cxComboBox->currentText()
                                                   : QString());
    xp::ShowReportWithParam(QStringLiteral("Контроль методических занятий"), params);
}
