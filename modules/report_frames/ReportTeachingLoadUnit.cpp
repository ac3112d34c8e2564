#include "ReportTeachingLoadUnit.h"

#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

namespace {

// The distinct texts of a summary column joined by ", ": 'н/д' for an empty
// one, 'нет' when there are none.
QString distinctTexts(const QString &Expression)
{
    return xp::format(QStringLiteral("COALESCE(string_agg(DISTINCT COALESCE(NULLIF(TRIM(%0:s), ''), 'н/д'), ', '), 'нет')"),
                      {Expression});
}

} // namespace

void BuildReport45Data(int Mode, int SchoolYearKey, const std::array<int, 3> &Values,
                       const std::array<QString, 3> &Captions, int FacultyKey, int CathedraKey, int TeacherKey,
                       TxpMemParamManager &Variables)
{
    TxpDataModule &dm = dataModule();
    const int mode = Mode >= 0 && Mode <= 2 ? Mode : 0;
    QString faculty;
    if (FacultyKey > 0)
        dm.GetStringFromSQL(faculty, QStringLiteral(" SELECT faculty FROM faculty WHERE idfaculty = ")
                                         + QString::number(FacultyKey));
    Variables.SetParam(QStringLiteral("Факультет"), faculty);
    const int value = Values[size_t(mode)];
    Variables.SetParam(QStringLiteral("Семестр"), value < 1 ? QString() : Captions[size_t(mode)] + u'.');
    QString teacher;
    dm.GetStringFromSQL(teacher, xp::format(QStringLiteral("select xp_f_get_mid_fio(%d,0)"), {TeacherKey}));
    Variables.SetParam(QStringLiteral("Преподаватель"), teacher);
    QString rank;
    dm.GetStringFromSQL(rank, xp::format(QStringLiteral("SELECT mr.title FROM xp_personal_file pf JOIN military_rank mr "
                                                        "ON mr.id_mil_rank = pf.\"MilitaryRank\" WHERE pf.mid = %d "
                                                        "ORDER BY pf.xp_pf_id LIMIT 1"),
                                         {TeacherKey}));
    Variables.SetParam(QStringLiteral("Звание"), rank.isEmpty() ? QString() : rank + u' ');

    static const char *const conditions[] = {" and v.trmid=%d ", " and extract(month from v.lesson_date)=%d ",
                                             " and v.week_id=%d "};
    const QString condition = xp::format(QString::fromLatin1(conditions[mode]), {value});
    const QString summary = xp::format(
        QStringLiteral(
            "SELECT %3:s AS CourseIndex, %4:s AS GName, %5:s AS CTitle, %6:s AS PTitle FROM vw_schedule v "
            "JOIN qdm_schedule s ON s.sheid = v.sheid JOIN groupname g ON g.gid = v.main_gid "
            "JOIN courses c ON c.cid = s.cid JOIN qualif_demands qd ON qd.mpid = g.f_militaryprofession "
            "JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id "
            "JOIN studyyears2curriculum s2c ON s2c.idcurriculum = cu.idcurriculum AND s2c.syid = g.syid "
            "JOIN complex_thematic_planning ctp ON ctp.gid = g.gid "
            "JOIN complex_thematic_planning_items i ON i.id_ctp = ctp.id_ctp AND %1:d = any(i.mid) "
            "JOIN complex_thematic_planning_stream_items_groups sig ON sig.mid && s.teacher_mid AND v.main_gid = "
            "any(sig.gid) JOIN complex_thematic_planning_stream_items si ON si.id_ctpsi = sig.id_ctpsi "
            "JOIN complex_thematic_planning_stream ps ON ps.id_ctps = si.id_ctps AND ps.id_term = v.trmid "
            "WHERE v.school_year=%0:d and %1:d=any(s.teacher_mid) %2:s"),
        {SchoolYearKey, TeacherKey, condition,
         distinctTexts(QStringLiteral("COALESCE(c.course_index, '') || ' ' || COALESCE(NULLIF(TRIM(c.title), ''), 'н/д')")),
         distinctTexts(QStringLiteral("g.name")), distinctTexts(QStringLiteral("ctp.title")),
         distinctTexts(QStringLiteral("ps.title"))});
    QString courses;
    QString groups;
    QString plans;
    QString streams;
    dm.GetRowFromSQL(summary, {&courses, &groups, &plans, &streams});
    Variables.SetParam(QStringLiteral("Дисциплины"), courses);
    Variables.SetParam(QStringLiteral("Группы"), groups);
    Variables.SetParam(QStringLiteral("УчПланы"), plans);
    Variables.SetParam(QStringLiteral("Потоки"), streams);

    static const char *const calls[] = {"SELECT xp_fill_report_45(%d::integer,%d::integer,%d::integer,%d::integer,%d::integer);",
                                        "SELECT xp_fill_report_45m(%d,%d,%d,%d,%d);",
                                        "SELECT xp_fill_report_45w(%d,%d,%d,%d,%d);"};
    dm.ExecuteSQL(xp::format(QString::fromLatin1(calls[mode]), {SchoolYearKey, value, FacultyKey, CathedraKey, TeacherKey}));
}

void BuildReport54Data(TxpMemParamManager & /*Variables*/, TxpMemParamManager * /*FormParams*/, int SchoolYearKey,
                       int TermKey, int FacultyKey, int CathedraKey, int CourseYearKey, int PreparationLevelKey,
                       int MilitaryProfessionKey, bool /*Flag*/)
{
    TxpDataModule &dm = dataModule();
    // The curriculum terms are the odd ones of the course year (the term-list
    // number is a text); the chosen term is handed to the fill function only.
    dm.ExecuteSQL(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_rpt_54; CREATE TEMPORARY TABLE tmp_rpt_54 AS "
            "WITH sy AS (SELECT xp_key, COALESCE(NULLIF(stream_size, 0), 100) AS stream_size, "
            "COALESCE(NULLIF(group_size, 0), 30) AS group_size, COALESCE(NULLIF(small_size, 0), 15) AS small_size "
            "FROM school_year WHERE xp_key = %0:d), "
            "st AS (SELECT gh.school_year, qd.mpid, cu.idcurriculum, ey.eyid, ey.\"number\" AS kurs, "
            "COUNT(gu.id) AS students FROM groupname g "
            "JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %0:d "
            "JOIN educationyears ey ON ey.\"number\" = gh.year "
            "JOIN qualif_demands qd ON qd.mpid = g.f_militaryprofession "
            "JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id "
            "JOIN studyyears2curriculum s2c ON s2c.idcurriculum = cu.idcurriculum AND s2c.syid = g.syid "
            "JOIN groupuser gu ON gu.gid = g.gid AND gu.cid = -1 "
            "GROUP BY gh.school_year, qd.mpid, cu.idcurriculum, ey.eyid, ey.\"number\") "
            "SELECT t.cathedra, t.milprof, t.school_year, t.eyid, t.mpid, t.students, t.cid, t.hrs_total, "
            "t.hrs_stream, t.hrs_group, t.hrs_15, t.hrs_8, t.hrs_small, t.war_games, t.discipline, t.kurs, "
            "CASE WHEN t.hrs_stream IS NOT NULL THEN ceil(1.0*t.students/t.stream_size) END AS stream_count, "
            "CASE WHEN t.hrs_group IS NOT NULL THEN ceil(1.0*t.students/t.group_size) END AS group_count, "
            "CASE WHEN t.hrs_15 IS NOT NULL THEN ceil(2.0*t.students/t.group_size) END AS group15_count, "
            "CASE WHEN t.hrs_8 IS NOT NULL THEN ceil(4.0*t.students/t.group_size) END AS group8_count, "
            "CASE WHEN t.hrs_small IS NOT NULL THEN ceil(1.0*t.students/t.small_size) END AS small_group_count "
            "FROM (SELECT cat.cathedra, mp.shortname AS milprof, st.school_year, st.eyid, st.mpid, st.students, "
            "cd.cid, tt.hrs_total, kh.hrs_stream, kh.hrs_group, kh.hrs_15, kh.hrs_8, kh.hrs_small, kh.war_games, "
            "co.title AS discipline, st.kurs, sy.stream_size, sy.group_size, sy.small_size "
            "FROM st CROSS JOIN sy JOIN curriculum_detail cd ON cd.idcurriculum = st.idcurriculum "
            "JOIN courses co ON co.cid = cd.cid "
            "JOIN course2cathedra c2c ON c2c.cid = cd.cid "
            "JOIN cathedras cat ON cat.idcathedra = c2c.cathedraid "
            "JOIN militaryprofession mp ON mp.mpid = st.mpid "
            "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
            "JOIN LATERAL (SELECT SUM(sbt.trim_time) AS hrs_total FROM study_by_terms sbt "
            "JOIN termslist tl ON tl.tlid = sbt.tlid AND tl.eyid = st.eyid AND strtoint(tl.\"number\") %% 2 = 1 "
            "WHERE sbt.id_curr_detail = cd.id_curr_detail AND sbt.trim_time > 0 AND sbt.tt_type = 't') tt ON true "
            "LEFT JOIN LATERAL (SELECT SUM(ch.hours) FILTER (WHERE e.lessontype = 1) AS hrs_stream, "
            "SUM(ch.hours) FILTER (WHERE COALESCE(e.lessontype, 2) NOT IN (1, 3, 4, 5)) AS hrs_group, "
            "SUM(ch.hours) FILTER (WHERE e.lessontype = 3) AS hrs_15, "
            "SUM(ch.hours) FILTER (WHERE e.lessontype = 4) AS hrs_8, "
            "SUM(ch.hours) FILTER (WHERE e.lessontype = 5) AS hrs_small, "
            "SUM(ch.hours) FILTER (WHERE e.typeid = 58) AS war_games "
            "FROM study_by_terms sbt JOIN termslist tl ON tl.tlid = sbt.tlid AND tl.eyid = st.eyid AND "
            "strtoint(tl.\"number\") %% 2 = 1 JOIN curriculum_course cc ON cc.id_curr_detail = cd.id_curr_detail "
            "JOIN curriculum_course_details ccd ON ccd.id_curriculum_course = cc.id_curriculum_course AND "
            "ccd.eyid = sbt.eyid AND ccd.tlid = sbt.tlid "
            "JOIN curriculum_course_detail_hours ch ON ch.id_curriculum_course_details = "
            "ccd.id_curriculum_course_details AND ch.hours > 0 JOIN eventtools e ON e.typeid = ch.typeid "
            "WHERE sbt.id_curr_detail = cd.id_curr_detail AND sbt.trim_time > 0 AND sbt.tt_type = 't') kh ON true "
            "WHERE tt.hrs_total IS NOT NULL AND (cat.idcathedra = %1:d OR %1:d = 0) AND (st.eyid = %2:d OR %2:d = 0) "
            "AND (st.mpid = %3:d OR %3:d = 0) AND (ed.program_level = %4:d OR %4:d = 0)) t "
            "ORDER BY t.cathedra, t.kurs, t.milprof, t.discipline;"),
        {SchoolYearKey, CathedraKey, CourseYearKey, MilitaryProfessionKey, PreparationLevelKey}));
    dm.ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_54(%d,%d,%d,%d,%d,%d,%d,1); "),
                             {SchoolYearKey, TermKey, FacultyKey, CathedraKey, CourseYearKey, MilitaryProfessionKey,
                              PreparationLevelKey}));
}
