/*
 * Exports a small in-memory dataset to spreadsheet files and reads them back, so the checks look
 * at the file's contents and not at the helper's inner state. The fixture supplies three records
 * and a temporary folder; a test binds a helper to the dataset, sets its options and then calls
 * Export, which writes the file. Options therefore have to be set before that call. Sheet names,
 * extensions, failures and the removal of NUL characters are covered too.
 */
#include "DateUtils.h"
#include "Variants.h"
#include "WorkbookIO.h"
#include "teegridexporthelperunit.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace xp;

namespace {

// Both kinds of call go into one list as text, so comparing it checks their order as well as their
// numbers.
class RecordingIndicator : public IProgressIndicator
{
public:
    void SetMax(int n) override { calls << QStringLiteral("max %1").arg(n); }
    void StepBy(int d) override { calls << QStringLiteral("step %1").arg(d); }
    QStringList calls;
};

// id (key), index_sort, name, d, b, n, then more types and a field to exclude.
void fill(TBufDataset &ds)
{
    ds.FieldDefs().Add("id", ftInteger);
    ds.FieldDefs().Add("index_sort", ftInteger);
    ds.FieldDefs().Add("name", ftString, 100);
    ds.FieldDefs().Add("d", ftDateTime);
    ds.FieldDefs().Add("b", ftBoolean);
    ds.FieldDefs().Add("n", ftFloat);
    ds.FieldDefs().Add("hidden", ftString, 10);
    ds.FieldDefs().Add("day", ftDate);
    ds.FieldDefs().Add("t", ftTime);
    ds.FieldDefs().Add("big", ftLargeint);
    ds.FieldDefs().Add("memo", ftMemo);
    ds.FieldDefs().Add("blob", ftBlob);
    ds.CreateDataset();
    const QVariant null = varNull();
    // The time sits on 30 December 1899, day zero of this date scale, which leaves only the
    // fraction of a day. The big number is 2^52 after the integer division, which a double holds
    // exactly. QStringLiteral keeps the text after an embedded NUL.
    ds.AppendRow({1, 10, QStringLiteral("Иванов"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)), true, 2.5,
                  QStringLiteral("x"), QDateTime(QDate(2024, 3, 2), QTime(0, 0)),
                  QDateTime(QDate(1899, 12, 30), QTime(8, 15, 30)), qlonglong(9007199254740993LL) / 2,
                  QStringLiteral("за\u0000мет\u0000ка"), QByteArray("bytes")});
    ds.AppendRow({2, 20, null, QDateTime(QDate(2024, 3, 1), QTime(13, 5, 7)), false, null, null, null, null, null,
                  null, null});
    // The zero and the nulls must stay distinct in the file: zero gives a cell, null gives none.
    ds.AppendRow({3, 30, QStringLiteral("Петров"), null, null, -1e-3, null, null, null, qlonglong(0), QString(), null});
    ds.MergeChangeLog();
}

class ExportTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture object for each test, so the rows are never added twice and
    // the folder starts empty.
    void SetUp() override { fill(ds); }
    QString file(const QString &name) const { return dir.filePath(name); }
    TBufDataset ds;
    QTemporaryDir dir;
};

TEST_F(ExportTest, HeaderRowsAndTypesReadBackFromXlsx)
{
    // The helper gets only the address of this list, so the list is declared outside its block.
    // Upper case here and in the key field must still match the lower-case field names.
    TStringList excluded{"HIDDEN"};
    RecordingIndicator indicator;
    {
        TeeGridExportHelper h(&ds);
        h.KeyField = "ID";
        h.Excluded = &excluded;
        h.Captions.Add("name=Фамилия");
        // An empty caption falls back to the field name, so the header expects "d".
        h.Captions.Add("d=");
        h.Export(QStringLiteral("Список"), file("list.xlsx"), &indicator);
        // Moves off the first record, so that finding record 1 after the block shows the helper
        // moved it back.
        ds.Last();
    } // the helper takes the dataset back to its first record
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(indicator.calls, QStringList({"max 20", "step 1", "step 3", "max 12", "step 1", "step 1", "step 1"}));

    const Workbook wb = Workbook::load(file("list.xlsx"));
    ASSERT_EQ(wb.sheetNames(), QStringList{"Список"});
    const Worksheet &ws = wb.sheet(0);
    const QStringList header = {"Фамилия", "d", "b", "n", "day", "t", "big", "memo", "blob"};
    for (int c = 0; c < header.size(); ++c) {
        EXPECT_EQ(ws.value(0, c).toString(), header[c]) << c;
        const CellFormat &f = wb.format(ws.formatId(0, c));
        EXPECT_TRUE(f.bold);
        EXPECT_EQ(f.background, qRgb(0xC0, 0xC0, 0xC0));
    }
    // Twelve fields less the key, index_sort and the excluded one leave nine, in columns 0 to 8.
    EXPECT_FALSE(ws.cell(0, int(header.size())));

    auto fmt = [&](int r, int c) { return wb.format(ws.formatId(r, c)).numberFormat; };
    // row 1
    EXPECT_EQ(ws.value(1, 0), QVariant("Иванов"));
    EXPECT_EQ(ws.value(1, 1).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(fmt(1, 1), "dd.mm.yyyy"); // midnight: the date alone
    EXPECT_EQ(ws.value(1, 2), QVariant(true));
    EXPECT_EQ(ws.value(1, 3), QVariant(2.5));
    EXPECT_EQ(ws.value(1, 4).toDateTime(), QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
    EXPECT_EQ(fmt(1, 4), "dd.mm.yyyy");
    // 8:15:30 is 29730 seconds, about 0.3441 of a day. The tolerance is under a tenth of a
    // millisecond and absorbs rounding in the stored fraction.
    EXPECT_NEAR(dateTimeToDays(ws.value(1, 5).toDateTime()), (8 * 3600 + 15 * 60 + 30) / 86400.0, 1e-9);
    EXPECT_EQ(fmt(1, 5), "hh:mm:ss");
    EXPECT_EQ(ws.value(1, 6).toDouble(), double(9007199254740993LL / 2));
    EXPECT_EQ(ws.value(1, 7), QVariant("заметка"));
    EXPECT_FALSE(ws.cell(1, 8)); // a blob is no cell type
    // row 2: nulls stay empty, a time part gives the date-time format
    EXPECT_FALSE(ws.cell(2, 0));
    EXPECT_EQ(ws.value(2, 1).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(13, 5, 7)));
    EXPECT_EQ(fmt(2, 1), "dd.mm.yyyy hh:mm:ss");
    EXPECT_EQ(ws.value(2, 2), QVariant(false));
    for (int c = 3; c < 9; ++c)
        EXPECT_FALSE(ws.cell(2, c)) << c;
    // row 3
    EXPECT_EQ(ws.value(3, 0), QVariant("Петров"));
    EXPECT_FALSE(ws.cell(3, 1));
    EXPECT_EQ(ws.value(3, 3), QVariant(-1e-3));
    EXPECT_EQ(ws.value(3, 6), QVariant(0.0));
    EXPECT_EQ(ws.rowCount(), 4);
}

TEST_F(ExportTest, EmptyCaptionsGiveFieldNamesAndKeepIndexFieldsOut)
{
    TeeGridExportHelper h(&ds);
    // With no key field set, id is exported too, while index_sort is still dropped.
    h.Export("S", file("plain.xlsx"), nullptr);
    const Workbook wb = Workbook::load(file("plain.xlsx"));
    QStringList header;
    for (int c = 0; c < wb.sheet(0).columnCount(); ++c)
        header << wb.sheet(0).value(0, c).toString();
    EXPECT_EQ(header, QStringList({"id", "name", "d", "b", "n", "hidden", "day", "t", "big", "memo", "blob"}));
}

TEST_F(ExportTest, SheetNamesAreCutAndMended)
{
    // Forty letters are cut to 31, Excel's limit for a sheet name. Each forbidden character
    // becomes one underscore, so "]:" gives two. An empty name gets a default.
    const std::pair<QString, QString> cases[] = {
        {QString(40, u'Щ'), QString(31, u'Щ')},
        {QStringLiteral("Приказы [2024/25]: список?"), QStringLiteral("Приказы _2024_25__ список_")},
        {QString(), QStringLiteral("Лист1")},
    };
    for (const auto &[name, want] : cases) {
        TeeGridExportHelper h(&ds);
        h.Export(name, file("names.xlsx"), nullptr);
        EXPECT_EQ(readSheetNames(file("names.xlsx")), QStringList{want});
    }
}

TEST_F(ExportTest, EveryWorkbookFormatByExtension)
{
    // One extension is in upper case, so the choice of format must ignore case both in writing and
    // in loading.
    for (const char *ext : {".xls", ".ods", ".XLSX"}) {
        TeeGridExportHelper h(&ds);
        h.KeyField = "id";
        const QString name = file(QStringLiteral("out") + ext);
        h.Export("Данные", name, nullptr);
        const Workbook wb = Workbook::load(name);
        EXPECT_EQ(wb.sheet(0).value(1, 0), QVariant("Иванов")) << ext;
        EXPECT_EQ(wb.sheet(0).value(2, 1).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(13, 5, 7))) << ext;
    }
}

TEST_F(ExportTest, ExistingFileIsOverwrittenAndUnknownExtensionRaises)
{
    QFile old(file("list.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // This is no valid workbook, so the sheet name can be read below only if the old bytes were
    // replaced.
    old.write("old contents");
    old.close();
    {
        TeeGridExportHelper h(&ds);
        h.Export("Новый", file("list.xlsx"), nullptr);
    }
    EXPECT_EQ(readSheetNames(file("list.xlsx")), QStringList{"Новый"});
    TeeGridExportHelper h(&ds);
    // An unknown extension must fail before any file is left on disk; a missing folder raises a
    // different exception class.
    EXPECT_THROW(h.Export("S", file("list.txt"), nullptr), ESpreadsheetError);
    EXPECT_FALSE(QFileInfo::exists(file("list.txt")));
    TeeGridExportHelper busy(&ds);
    EXPECT_THROW(busy.Export("S", file("no/such/folder/list.xlsx"), nullptr), EFCreateError);
}

TEST(CleanText, NulCharactersAreRemoved)
{
    EXPECT_EQ(TeeGridExportHelper::CleanText(QStringLiteral("a\u0000b\u0000")), "ab");
    EXPECT_EQ(TeeGridExportHelper::CleanText("без нулей"), "без нулей");
    // QString's == treats null and empty strings as equal, so either result passes.
    EXPECT_EQ(TeeGridExportHelper::CleanText(QString()), QString());
}

} // namespace
