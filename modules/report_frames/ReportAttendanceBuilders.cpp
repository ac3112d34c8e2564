#include "ReportAttendanceBuilders.h"

#include "DateFormat.h"
#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

bool BuildReport40Data(TxpMemParamManager &Variables, TxpMemParamManager * /*FormParams*/, TDateTime ReportDate,
                       int GroupKey)
{
    TxpDataModule &dm = dataModule();
    const QString group = QString::number(GroupKey);
    Variables.SetParam(QStringLiteral("pDate"), xp::dateToStr(ReportDate));
    QString name;
    QString year;
    dm.GetStringFromSQL(name, QStringLiteral("SELECT name FROM groupname WHERE gid=") + group);
    dm.GetStringFromSQL(year, QStringLiteral("SELECT year FROM groupname WHERE gid=") + group);
    Variables.SetParam(QStringLiteral("Group"), name + QStringLiteral(" группы ") + year + QStringLiteral("-го курса"));

    const QString date = SqlDateLiteral(ReportDate);
    // The report's own texts, without the separators of the shared forms.
    static const TxpTransaction::Texts texts{QStringLiteral("START TRANSACTION"), QStringLiteral("COMMIT"),
                                             QStringLiteral("ROLLBACK")};
    TxpTransaction transaction(dm, texts);
    dm.ExecuteSQL(xp::format(QStringLiteral("call xp_fill_groupuser_period(%0:s,%0:s,%1:d)"), {date, GroupKey}));
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable40"));
    dm.ExecuteSQL(xp::format(
        QStringLiteral(
            "CREATE TEMPORARY TABLE ReportTable40 AS SELECT p.name AS Period, c.title AS Course, sh.sheid AS SheID, "
            "count(DISTINCT gp.mid) AS ReqCount, (SELECT count(*) FROM qdm_sh_grades gr "
            "JOIN schedule_grades_values v ON v.value = gr.grade AND v.absent_sign <> 0 "
            "WHERE gr.sheid = sh.sheid AND gr.week_id = w.week_id) AS AbsentCount "
            "FROM groupname g JOIN qdm_schedule sh ON sh.gid = g.gid JOIN courses c ON c.cid = sh.cid "
            "JOIN periods p ON p.lid = sh.period JOIN qdm_schedule_variants sv ON sv.sh_var_id = sh.sh_var_id "
            "JOIN qdm_weeks w ON w.sh_var_id = sv.sh_var_id JOIN groupuser_period gp ON gp.gid = g.gid "
            "JOIN people pe ON pe.mid = gp.mid "
            "WHERE g.gid = %1:d AND sh.day_of_week = EXTRACT(ISODOW FROM TIMESTAMP %0:s) "
            "AND %0:s BETWEEN w.wstart_date AND w.wend_date "
            "GROUP BY p.name, c.title, sh.sheid, w.week_id ORDER BY p.name"),
        {date, GroupKey}));
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable40_sub"));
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
    transaction.Commit();
    return true;
}
