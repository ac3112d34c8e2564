#pragma once

#include "xpDataModuleUnit.h"

#include <QStringList>

// The temporary tables the demo report templates read, as their callers
// fill them before a print: the study card, the rating schema, the grade
// book, the (empty) review blanks and the pass.
inline void PrepareDemoReportTables(TxpDataModule &Dm)
{
    Dm.ExecuteSQL(QStringLiteral("SELECT xp_fill_report_card(0, false)"));
    Dm.ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE tmp_schema AS SELECT 0 AS id; "
                                 "CREATE TEMPORARY TABLE tmp_indicators AS SELECT 1 AS dnum, '1'::text AS number, "
                                 "'Учебная работа'::text AS title, 0.6::numeric AS weight"));
    Dm.ExecuteSQL(QStringLiteral("SELECT xp_fill_report_gradebook(0, 0, false)"));
    QStringList columns;
    for (const char *c : {"MilRank", "FIO", "Assignment", "MilRegion", "MilProf", "familystatus", "resume", "comment"})
        columns << QStringLiteral("NULL::text AS \"%1\"").arg(QString::fromLatin1(c));
    for (int i = 1; i <= 35; ++i)
        columns << QStringLiteral("NULL::text AS p_%1").arg(i);
    Dm.ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE tmp_blank AS SELECT %1 LIMIT 0").arg(columns.join(u',')));
    Dm.ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE tmp_pass_rpt AS SELECT NULL::text AS lastname, "
                                 "NULL::text AS \"FirstName\", NULL::text AS \"Patronymic\", NULL::text AS name, "
                                 "NULL::text AS \"EducationalInstitutionName\", NULL::text AS \"CertificateNumber\", "
                                 "NULL::text AS \"Phone cell\", NULL::bytea AS \"Photo\" LIMIT 0"));
}
