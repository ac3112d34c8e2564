/*
 * Fills the temporary tables and variables of two attendance reports through the shared data
 * module. Report 40 does its table work in one transaction and lets exceptions reach the caller,
 * while report 35 catches them, logs and shows them and returns false. Tables of an earlier run
 * are dropped before they are created again, so a report can be built repeatedly on one
 * connection. PostgreSQL shows a temporary table only to the session that created it, so the
 * tables must be read through that same connection.
 */
#include "ReportAttendanceBuilders.h"

#include "DateFormat.h"
#include "Exceptions.h"
#include "Format.h"
#include "cxlogger.h"
#include "xpMessageUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

bool BuildReport40Data(TxpMemParamManager &Variables, TxpMemParamManager * /*FormParams*/,
                       const QString & /*GroupText*/, int GroupKey, TDateTime ReportDate)
{
    TxpDataModule &dm = dataModule();
    const QString group = QString::number(GroupKey);
    // The variables are set before the transaction starts, so they keep their new values even if
    // the table work fails.
    Variables.SetParam(QStringLiteral("pDate"), xp::dateToStr(ReportDate));
    QString name;
    QString year;
    dm.GetStringFromSQL(name, QStringLiteral("SELECT name FROM groupname WHERE gid=") + group);
    dm.GetStringFromSQL(year, QStringLiteral("SELECT year FROM groupname WHERE gid=") + group);
    // For a group named "101" in year 2 this gives "101 группы 2-го курса".
    Variables.SetParam(QStringLiteral("Group"), name + QStringLiteral(" группы ") + year + QStringLiteral("-го курса"));

    const QString date = SqlDateLiteral(ReportDate);
    // The report's own texts, without the separators of the shared forms.
    static const TxpTransaction::Texts texts{QStringLiteral("START TRANSACTION"), QStringLiteral("COMMIT"),
                                             QStringLiteral("ROLLBACK")};
    TxpTransaction transaction(dm, texts);
    // This must run before the first CREATE, which joins groupuser_period to count the learners
    // due. Passing the date twice makes the period a single day.
    dm.ExecuteSQL(xp::format(QStringLiteral("call xp_fill_groupuser_period(%0:s,%0:s,%1:d)"), {date, GroupKey}));
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable40"));
    // ISODOW numbers the days from Monday 1 to Sunday 7 and is compared with day_of_week; the week
    // is the one whose bounds enclose the date. DISTINCT keeps a learner from being counted again
    // when the joins repeat the row. The absences are counted in a subquery for the same reason:
    // joined directly, they would be multiplied by the number of learners.
    dm.ExecuteSQL(xp::format(
        QStringLiteral(
            "CREATE TEMPORARY TABLE ReportTable40 AS SELECT p.name AS Period, c.title AS Course, sh.sheid AS SheID, "
            "count(DISTINCT gp.mid) AS ReqCount, (SELECT count(*) FROM qdm_sh_grades gr "
            "JOIN schedule_grades_values v ON v.value = gr.grade AND v.absent_sign <> 0 "
            "WHERE gr.sheid = sh.sheid AND gr.week_id = w.week_id) AS AbsentCount "
            "FROM groupname g JOIN qdm_schedule sh ON sh.gid = g.gid JOIN courses c ON c.cid = sh.cid "
            "JOIN periods p ON p.lid = sh.period JOIN qdm_schedule_variants sv ON sv.sh_var_id = sh.sh_var_id "
            "JOIN qdm_weeks w ON qdm_week_variant(w.week_id) = sv.sh_var_id JOIN groupuser_period gp ON gp.gid = g.gid "
            "JOIN people pe ON pe.mid = gp.mid "
            "WHERE g.gid = %1:d AND sh.day_of_week = EXTRACT(ISODOW FROM TIMESTAMP %0:s) "
            "AND %0:s BETWEEN w.wstart_date AND w.wend_date "
            "GROUP BY p.name, c.title, sh.sheid, w.week_id ORDER BY p.name"),
        {date, GroupKey}));
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable40_sub"));
    // One row per absence, chosen by the same sign, weekday and week conditions as AbsentCount
    // above. SheID links these rows to their lesson in ReportTable40.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("CREATE TEMPORARY TABLE ReportTable40_sub AS SELECT "
                       "xp_format_fio(pe.lastname, pe.firstname, pe.patronymic, 1) AS Student, gr.grade, "
                       "gr.gradecomment AS GradeComment, sh.sheid AS SheID FROM qdm_sh_grades gr "
                       "JOIN schedule_grades_values v ON v.value = gr.grade AND v.absent_sign <> 0 "
                       "JOIN people pe ON pe.mid = gr.student_mid "
                       "JOIN qdm_schedule sh ON sh.sheid = gr.sheid AND sh.gid = %1:d "
                       "JOIN qdm_weeks w ON w.week_id = gr.week_id "
                       "WHERE sh.day_of_week = EXTRACT(ISODOW FROM TIMESTAMP %0:s) "
                       "AND %0:s BETWEEN w.wstart_date AND w.wend_date ORDER BY sh.sheid, pe.lastname"),
        {date, GroupKey}));
    // Temporary tables keep their rows after a commit by default, so both can still be read once
    // the transaction is closed.
    transaction.Commit();
    return true;
}

namespace {

// The chosen filter's name for the description; the caption alone when the
// look-up finds nothing.
QString filterLine(const QString &caption, const QString &sql)
{
    QString name;
    dataModule().GetStringFromSQL(name, sql);
    return caption + name + QStringLiteral("\r\n");
}

// Does the work of report 35 and lets every exception pass to BuildReport35Data. Each key above 0
// becomes a condition beginning with " AND", appended to a join or to the WHERE clause; a key left
// out stays an empty string and changes nothing. GroupKey 7, for example, extends the group join
// with " AND grp.gid=7".
void fillReport35(TxpMemParamManager &Variables, TDateTime DateFrom, TDateTime DateTo, int FacultyKey,
                  int CathedraKey, int GroupKey, int StudentKey, int ReasonKey)
{
    TxpDataModule &dm = dataModule();
    Variables.SetParam(QStringLiteral("Period"),
                       QStringLiteral("с ") + xp::dateToStr(DateFrom) + QStringLiteral(" по ") + xp::dateToStr(DateTo));
    // The school year is that of the range's end and selects which historical group name is shown.
    // A range across two school years therefore uses the later one's names. An empty result
    // becomes 0 in toInt().
    QString year;
    dm.GetStringFromSQL(year, xp::format(QStringLiteral("SELECT xp_key FROM school_year WHERE %0:s BETWEEN begdate AND "
                                                        "enddate"),
                                         {SqlDateLiteral(DateTo)}));
    QString faculty, cathedra, group, student, reason;
    QString facultyLine, cathedraLine, studentLine, reasonLine;
    if (FacultyKey > 0) {
        facultyLine = filterLine(QStringLiteral("Факультет:  "),
                                 QStringLiteral("SELECT faculty FROM faculty WHERE idfaculty=") + QString::number(FacultyKey));
        faculty = QStringLiteral(" AND f.idfaculty=") + QString::number(FacultyKey);
    }
    if (CathedraKey > 0) {
        cathedraLine = filterLine(QStringLiteral("Кафедра: "), QStringLiteral("SELECT cathedra FROM cathedras WHERE "
                                                                             "idcathedra=")
                                                                  + QString::number(CathedraKey));
        cathedra = QStringLiteral(" AND c.idcathedra=") + QString::number(CathedraKey);
    }
    // The group narrows the query but adds no line to Scope; its name appears in the table's own
    // group column.
    if (GroupKey > 0)
        group = QStringLiteral(" AND grp.gid=") + QString::number(GroupKey);
    if (StudentKey > 0) {
        studentLine = filterLine(QStringLiteral("Студент: "),
                                 QStringLiteral("SELECT xp_f_get_mid_fio(") + QString::number(StudentKey) + QStringLiteral(", 0)"));
        student = QStringLiteral(" AND people.mid=") + QString::number(StudentKey);
    }
    if (ReasonKey > 0) {
        reasonLine = filterLine(QStringLiteral("Причина отсутствия: "),
                                QStringLiteral("SELECT text FROM schedule_grades_values WHERE valid=") + QString::number(ReasonKey));
        reason = QStringLiteral(" AND v.valid=") + QString::number(ReasonKey);
    }
    // The order of the lines is fixed here and does not follow the order of the look-ups above.
    Variables.SetParam(QStringLiteral("Scope"), reasonLine + studentLine + cathedraLine + facultyLine);

    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable35"));
    // Lessons store a weekday and no date, so the date is computed from the week's start. The same
    // expression stands in the column list and in the WHERE clause, and both must change together.
    // The left join keeps groups without a history entry, which then show their present name.
    // Placeholders are matched by number and not by place in the text: reason is %4 although it is
    // spliced in before group, %3.
    dm.ExecuteSQL(xp::format(
        QStringLiteral(
            "CREATE TEMPORARY TABLE ReportTable35 AS SELECT people.mid, xp_f_get_mid_fio(people.mid, 0) AS \"ФИО\", "
            "count(DISTINCT gr.id_sh_grade) AS \"Прогулы\", cs.title AS \"Дисциплина\", lower(v.text) AS \"Причина\", "
            "w.wstart_date- weekday(w.wstart_date)+sh.day_of_week-1 AS \"Дата\", "
            "coalesce(gh.name, grp.name) AS \"Группа\" "
            "FROM people JOIN qdm_sh_grades gr ON gr.student_mid = people.mid "
            "JOIN schedule_grades_values v ON v.value = gr.grade AND v.absent_sign = -1%4:s "
            "JOIN qdm_schedule sh ON sh.sheid = gr.sheid "
            "JOIN groupname grp ON grp.gid = sh.gid%3:s "
            "LEFT JOIN group_history gh ON gh.gid = grp.gid AND gh.school_year = %2:d "
            "JOIN cathedras c ON c.idcathedra = grp.idcathedra%6:s "
            "JOIN faculty f ON f.idfaculty = coalesce(grp.idfaculty, c.faculty)%7:s "
            "JOIN qdm_weeks w ON qdm_week_variant(w.week_id) = sh.sh_var_id AND w.week_id = gr.week_id "
            "JOIN courses cs ON cs.cid = sh.cid "
            "WHERE w.wstart_date- weekday(w.wstart_date)+sh.day_of_week-1 BETWEEN %0:s AND %1:s%5:s "
            "GROUP BY w.wstart_date, sh.day_of_week, cs.title, lower(v.text), people.mid, coalesce(gh.name, grp.name) "
            "ORDER BY w.wstart_date, sh.day_of_week, 2, lower(v.text), cs.title"),
        {SqlDateLiteral(DateFrom), SqlDateLiteral(DateTo), year.toInt(), group, reason, student, cathedra, faculty}));
    // Counts persons, not rows: three rows of one learner and one row of another give 2.
    QString total;
    dm.GetStringFromSQL(total, QStringLiteral("SELECT COUNT (*) as Total FROM (SELECT mid FROM ReportTable35 GROUP BY "
                                              "mid) t "));
    Variables.SetParam(QStringLiteral("TotalCount"), total.toInt());
}

} // namespace

bool BuildReport35Data(TxpMemParamManager &Variables, TxpMemParamManager * /*FormParams*/, TDateTime DateFrom,
                       TDateTime DateTo, int FacultyKey, int CathedraKey, int GroupKey, int StudentKey, int ReasonKey)
{
    // Variables set before a failure stay set, so the caller has to go by the result and not by
    // their presence.
    try {
        fillReport35(Variables, DateFrom, DateTo, FacultyKey, CathedraKey, GroupKey, StudentKey, ReasonKey);
        return true;
    } catch (const std::exception &e) {
        // After an error inside a transaction PostgreSQL refuses further statements until a
        // rollback. The rollback has its own try block so that its failure cannot keep the first
        // error from being logged and shown.
        try {
            dataModule().ExecuteSQL(QStringLiteral("ROLLBACK"), false);
        } catch (...) {
            // ExecuteSQL logged it; the first failure is the one to show.
        }
        TLogSystem::GetLogger(QStringLiteral("errors"))
            ->LogExceptionAs(QStringLiteral("BuildReport35Data"), e, QStringLiteral("ReportTable35"));
        ShowErrorReport(xp::exceptionMessage(e));
        return false;
    }
}
