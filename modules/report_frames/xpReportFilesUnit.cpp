/*
 * Lists a folder through the database connection and rebuilds the temporary table tmp_report_files
 * with one row per listed name.
 */
#include "xpReportFilesUnit.h"

#include "Format.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

void FillReportFilesTable(int Part, const QString &Folder)
{
    TxpDataModule &dm = dataModule();
    TStringList files;
    dm.qdmConnection()->GetDirectoryListing(Folder, files);
    // Dropping the table first removes the rows of an earlier call. It is created even when the
    // folder is empty, so a query on it still works.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_report_files; CREATE TEMPORARY TABLE tmp_report_files (part "
                                 "integer,folder character varying,filename character varying); "));
    QString inserts;
    // The values become part of the SQL text, so folder and file names are turned into literals
    // first.
    const QString folder = SqlStringLiteral(Folder);
    for (int i = 0; i < files.Count(); ++i)
        inserts += xp::format(QStringLiteral("insert into  tmp_report_files(part,folder,filename) values (%d,%s,%s); "),
                              {Part, folder, SqlStringLiteral(files.Strings(i))});
    // One statement for all the files; none for an empty folder.
    if (!inserts.isEmpty())
        dm.ExecuteSQL(inserts);
}
