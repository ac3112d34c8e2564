// The file list of a folder of the store in tmp_report_files, on the data
// module's own connection.
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestDataService.h"

#include "StringList.h"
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
    // The store outlives a run of the program (ctest --repeat).
    ASSERT_TRUE(xp::testing::TestDataService::emptyStoreFolder(folder));
    put(folder, QStringLiteral("План.xlsx"));
    put(folder, QStringLiteral("O'Brien.ods"));
    FillReportFilesTable(3, folder);
    EXPECT_EQ(rows(), QStringLiteral("3|report_files_test\\1\\|O'Brien.ods;3|report_files_test\\1\\|План.xlsx"));
    // In the order of the listing, all in one go (one transaction stamps them).
    put(folder, QStringLiteral("Ведомость; 2.xls"));
    FillReportFilesTable(3, folder);
    TStringList listing;
    dm().qdmConnection()->GetDirectoryListing(folder, listing);
    QStringList listed;
    for (int i = 0; i < listing.Count(); ++i)
        listed << listing.Strings(i);
    ASSERT_EQ(listed.size(), 3);
    QString stored;
    dm().GetStringFromSQL(stored, QStringLiteral("select string_agg(filename, '/' order by ctid) from tmp_report_files"));
    EXPECT_EQ(stored, listed.join(u'/'));
    QString stamps;
    dm().GetStringFromSQL(stamps, QStringLiteral("select count(distinct xmin::text) from tmp_report_files"));
    EXPECT_EQ(stamps, QStringLiteral("1"));
    // An empty folder leaves the table there and empty.
    FillReportFilesTable(1, QStringLiteral("report_files_test\\empty\\"));
    EXPECT_EQ(rows(), QStringLiteral("<none>"));
}

} // namespace
