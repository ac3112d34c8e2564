#include "xpPersonPass.h"

#include "Format.h"
#include "ModuleContract.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

void PrintPass(qint32 PersonId, int Color)
{
    // The group a graduate or an expelled learner left, else the study
    // group's name of its highest course. The group joins are outer: a
    // learner who left has no membership any more and still gets his pass.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_pass_rpt; \r\n"
            "CREATE TEMP TABLE tmp_pass_rpt AS \r\n"
            "SELECT p.lastname, p.firstname AS \"FirstName\", p.patronymic AS \"Patronymic\", \r\n"
            "       CASE WHEN st.\"Type\" IN ('Выпуск', 'Отчисление') \r\n"
            "            THEN (SELECT t.group_from_text FROM groupuser_transfer t WHERE t.mid = p.mid AND t.group_from > 0 \r\n"
            "                   ORDER BY t.xp_date DESC, t.xp_status LIMIT 1) \r\n"
            "            ELSE coalesce((SELECT gh.name FROM group_history gh WHERE gh.gid = gn.gid \r\n"
            "                            ORDER BY gh.year DESC, gh.school_year DESC LIMIT 1), gn.name) END AS name, \r\n"
            "       pf.\"EducationalInstitutionName\", pf.certificatenumber AS \"CertificateNumber\", \r\n"
            "       pf.\"Phone cell\", pf.photo AS \"Photo\" \r\n"
            "  FROM people p \r\n"
            "  JOIN xp_personal_file pf ON pf.mid = p.mid \r\n"
            "  LEFT JOIN groupuser gu ON gu.mid = p.mid AND gu.cid = -1 \r\n"
            "  LEFT JOIN groupname gn ON gn.gid = gu.gid AND gn.cid = -1 AND gn.owner_gid = 0 \r\n"
            "  LEFT JOIN LATERAL (SELECT s.\"Type\" FROM groupuser_transfer t JOIN xp_status s ON s.xp_key = t.xp_status \r\n"
            "                      WHERE t.mid = p.mid ORDER BY t.xp_date DESC, t.xp_key DESC LIMIT 1) st ON true \r\n"
            " WHERE p.mid = %d \r\n"
            " LIMIT 1;"),
        {PersonId}));
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Color"), Color);
    xp::ShowReportWithParam(QStringLiteral("Пропуск"), params);
}
