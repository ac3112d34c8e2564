// The file list of a folder of the store in tmp_report_files, on the data
// module's own connection.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "Streams.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpReportFilesUnit.h"

namespace {

class ReportFilesTable : public xp::testing::ModuleTest
{
protected:
    void put(const QString &Folder, const QString &Name)
    {
        TMemoryStream stream(QByteArray("sheet ") + Name.toUtf8());
        dm().qdmConnection()->UploadStream(stream, Folder + Name, false);
    }
    // "part|folder|filename" rows by name, on the connection that filled them.
    QString rows()
    {
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral("select coalesce(string_agg(concat_ws('|', part, folder, filename), ';' order by "
                                                   "filename), '<none>') from tmp_report_files"));
        return text;
    }
};

TEST_F(ReportFilesTable, ListsTheFolderFilesUnderThePartAndStartsAfreshEachTime)
{
    const QString folder = QStringLiteral("report_files_test\\1\\");
    put(folder, QStringLiteral("План.xlsx"));
    put(folder, QStringLiteral("O'Brien.ods"));
    FillReportFilesTable(3, folder);
    EXPECT_EQ(rows(), QStringLiteral("3|report_files_test\\1\\|O'Brien.ods;3|report_files_test\\1\\|План.xlsx"));
    // An empty folder leaves the table there and empty.
    FillReportFilesTable(1, QStringLiteral("report_files_test\\empty\\"));
    EXPECT_EQ(rows(), QStringLiteral("<none>"));
}

} // namespace
