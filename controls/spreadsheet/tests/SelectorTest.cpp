/*
 * Checks how AppSelector picks a spreadsheet back-end by extension and purpose, how TCSVTable
 * writes and reads tab-separated text, and how sheet names are listed from a file. The selector is
 * shared by the tests, so the Selector fixture empties it around each of its tests, which then
 * register the classes they need. Registration order decides which class is created. The CSV and
 * sheet-name tests build their objects directly and do not go through the selector.
 */
#include "TCSVTable.h"
#include "Variants.h"
#include "office_auto.h"
#include "xpSpreadsheetsOperator.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A workbook back-end stand-in: .xlsx and .ods always, .xls only to open.
class TestBook : public TTableApplication
{
public:
    using TTableApplication::TTableApplication;
    static bool SupportsFile(const QString &ext, int purpose)
    {
        // The comparison is exact, so only lower-case extensions with the leading dot match here.
        return ext == u".xlsx" || ext == u".ods" || (ext == u".xls" && purpose == PurposeOpen);
    }
    bool Start() override { return true; }
    void Quit() override {}
    // Open and SaveAs report failure and the counts stay 0: the selector tests ask which class was
    // created and never for its contents.
    bool Open(const QString &) override { return false; }
    bool SaveAs(const QString &) override { return false; }
    void NewDocument() override {}
    int SheetCount() override { return 0; }
    void SheetName(QString &, int) override {}
    void SelectSheet(int) override {}
    void SetSheetName(const QString &) override {}
    void GetCellText(QString &, int, int) override {}
    void GetCellValue(QVariant &, int, int) override {}
    void SetCellText(int, int, const QString &) override {}
    int RowCount() override { return 0; }
    int ColCount() override { return 0; }
};

// Also claims .csv, registered after TCSVTable.
class OtherCsv : public TestBook
{
public:
    using TestBook::TestBook;
    // Ignores the purpose and accepts the same extension as TCSVTable, which makes the effect of
    // registration order visible.
    static bool SupportsFile(const QString &ext, int) { return ext == u".csv"; }
};

QString fixture(const char *name)
{
    // The macro has to expand to a string literal, because it is joined with the slash at compile
    // time.
    return QStringLiteral(QOVA_SPREADSHEET_TEST_DATA "/") + QString::fromLatin1(name);
}

} // namespace

// Outside the unnamed namespace: the tests derive from it in a unity batch.
class Selector : public ::testing::Test
{
protected:
    // Clearing before as well as after keeps registrations made elsewhere out of a test and its
    // own from leaking into the next.
    void SetUp() override { AppSelector().Clear(); }
    void TearDown() override { AppSelector().Clear(); }
};

TEST_F(Selector, FilterWithOnlyTheTabSeparatedBackEnd)
{
    TCSVTable::Register();
    // The non-empty start value shows that GetFileFilter replaces the string and does not append
    // to it.
    QString filter = "old";
    AppSelector().GetFileFilter(filter, TTableApplication::PurposeOpen);
    EXPECT_EQ(filter, "Файл с разделителями (табуляция) CSV (*.csv)|*.csv|");
}

TEST_F(Selector, FilterFollowsTheKnownOrderAndThePurpose)
{
    QString filter = "old";
    AppSelector().GetFileFilter(filter, 1);
    EXPECT_TRUE(filter.isEmpty()); // callers then say "Нет установленных табличных приложений"
    AppSelector().RegisterApplication(TTableApplicationClass::of<TestBook>("TestBook"));
    TCSVTable::Register();
    AppSelector().GetFileFilter(filter, TTableApplication::PurposeOpen);
    EXPECT_EQ(filter, "Таблица Microsoft Excel 2007 (*.xlsx)|*.xlsx|"
                      "Таблица Microsoft Excel 97-2003 (*.xls)|*.xls|"
                      "Электронная таблица ODF (*.ods)|*.ods|"
                      "Файл с разделителями (табуляция) CSV (*.csv)|*.csv|");
    // The .xls entry drops out because TestBook::SupportsFile accepts it only for PurposeOpen.
    AppSelector().GetFileFilter(filter, TTableApplication::PurposeCreate);
    EXPECT_EQ(filter, "Таблица Microsoft Excel 2007 (*.xlsx)|*.xlsx|"
                      "Электронная таблица ODF (*.ods)|*.ods|"
                      "Файл с разделителями (табуляция) CSV (*.csv)|*.csv|");
}

TEST_F(Selector, FirstRegisteredClassThatAcceptsIsCreated)
{
    QObject owner;
    TCSVTable::Register();
    // Both TCSVTable and OtherCsv accept .csv; the cast below would fail if the later registration
    // won.
    AppSelector().RegisterApplication(TTableApplicationClass::of<OtherCsv>("OtherCsv"));
    AppSelector().RegisterApplication(TTableApplicationClass::of<TestBook>("TestBook"));
    auto csv = AppSelector().CreateApplication(&owner, ".csv", 0);
    ASSERT_TRUE(csv);
    EXPECT_TRUE(dynamic_cast<TCSVTable *>(csv.get()));
    EXPECT_EQ(csv->Owner, &owner);
    auto book = AppSelector().CreateApplication(&owner, ".xlsx", 0);
    EXPECT_TRUE(dynamic_cast<TestBook *>(book.get()));
    // TestBook takes .xls only for PurposeOpen, so purpose 0 yields an empty pointer and purpose 1
    // an object.
    EXPECT_FALSE(AppSelector().CreateApplication(&owner, ".xls", 0));
    EXPECT_TRUE(AppSelector().CreateApplication(&owner, ".xls", 1));
    EXPECT_FALSE(AppSelector().CreateApplication(&owner, ".docx", 1));
    EXPECT_TRUE(AppSelector().CanHandle(".CSV", 1));
    EXPECT_FALSE(AppSelector().CanHandle(".txt", 1));
}

TEST(ColumnLetters, OneAndTwoLetterNames)
{
    // Column numbers start at 1 and there is no zero digit: 27 = 1*26 + 1 is AA, 52 = 1*26 + 26 is
    // AZ, and 702 = 26*26 + 26 is ZZ, the last two-letter name.
    const std::pair<int, const char *> cases[] = {{1, "A"},   {2, "B"},   {26, "Z"},  {27, "AA"},
                                                  {52, "AZ"}, {53, "BA"}, {78, "BZ"}, {702, "ZZ"}};
    for (const auto &[n, name] : cases)
        EXPECT_EQ(TTableApplication::ColumnLetters(n), name) << n;
}

TEST(CSVTable, CellsRoundTripThroughTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("таблица.csv");
    TCSVTable t(nullptr);
    ASSERT_TRUE(t.Start());
    t.NewDocument();
    // SetCellText takes the column first, then the row, both from 1. Cells skipped on the way,
    // such as column 2 of row 1, must become empty fields.
    t.SetCellText(1, 1, "Фамилия");
    t.SetCellText(3, 1, "Год");
    t.SetCellText(1, 2, "Иванов\tИван"); // a tab would split the field
    t.SetCellText(3, 3, "2024");
    ASSERT_TRUE(t.SaveAs(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Empty fields are written only up to the last filled cell: row 1 has two tabs around its gap,
    // row 2 has none after its single field, row 3 has two before 2024. The last row also ends in
    // CR LF.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "Фамилия\t\tГод\r\nИванов Иван\r\n\t\t2024\r\n");

    TCSVTable r(nullptr);
    ASSERT_TRUE(r.Open(file));
    EXPECT_EQ(r.SheetCount(), 1);
    EXPECT_EQ(r.RowCount(), 3);
    EXPECT_EQ(r.ColCount(), 3);
    QString text;
    // CellText takes the row first, unlike GetCellText: row 1, column 3 is the cell set above with
    // column 3, row 1.
    r.CellText(text, 1, 3);
    EXPECT_EQ(text, "Год");
    r.GetCellText(text, 1, 2);
    EXPECT_EQ(text, "Иванов Иван");
    QVariant v;
    // A blank cell inside the 3 by 3 table and one far outside it both give a null value.
    r.GetCellValue(v, 2, 1);
    EXPECT_TRUE(xp::varIsNull(v));
    r.GetCellValue(v, 9, 9);
    EXPECT_TRUE(xp::varIsNull(v));
    r.GetCellValue(v, 3, 3);
    EXPECT_EQ(v, QVariant("2024"));
    EXPECT_EQ(r.CellRect(2, 3), (TRect{2, 3, 2, 3}));
    QString name;
    r.SheetName(name, 1);
    // The single sheet takes its name from the file name without the extension.
    EXPECT_EQ(name, "таблица");
    // A missing file is reported by the return value, not by an exception.
    EXPECT_FALSE(r.Open(dir.filePath("нет.csv")));
}

TEST(CSVTable, ReadsByteOrderMarkAndAnyLineEnd)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("a.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split after the byte order mark, otherwise the letter a would be read as
    // another digit of the hex escape. The rows end in LF, CR LF, CR and LF, which makes four; the
    // final line end does not open a fifth.
    f.write("\xEF\xBB\xBF" "a\tb\nc\r\nd\re\n");
    f.close();
    TCSVTable t(nullptr);
    ASSERT_TRUE(t.Open(f.fileName()));
    EXPECT_EQ(t.RowCount(), 4);
    QString s;
    t.GetCellText(s, 1, 1);
    EXPECT_EQ(s, "a");
    t.GetCellText(s, 1, 4);
    EXPECT_EQ(s, "e");
}

TEST(SheetNames, MissingFileAddsAndLogsNothing)
{
    QTemporaryDir dir;
    // An absent file, an empty name and a directory all fail the check in OpenFile, so
    // LoadSheetNames returns before it logs.
    for (const QString &name : {dir.filePath("нет.xlsx"), QString(), dir.path()}) {
        TStringList list;
        QStringList log;
        GetSpreadsheetSheetNames(name, list, [&](const QString &t) { log << t; });
        EXPECT_EQ(list.Count(), 0);
        EXPECT_TRUE(log.isEmpty());
    }
}

TEST(SheetNames, WorkbooksListTheirSheetsInOrder)
{
    for (const char *file : {"sheets.xlsx", "sheets.ods", "sheets.xls"}) {
        TStringList list;
        // An entry already present shows that names are appended and the list is not cleared.
        list.Add("уже было");
        QStringList log;
        GetSpreadsheetSheetNames(fixture(file), list, [&](const QString &t) { log << t; });
        EXPECT_EQ(list.toStringList(), QStringList({"уже было", "Первый лист", "Второй (итоги)"})) << file;
        EXPECT_EQ(log, QStringList{"Загрузка списка листов"}) << file;
    }
    TStringList quiet;
    // nullptr becomes an empty std::function, which DoLog tests before calling.
    GetSpreadsheetSheetNames(fixture("sheets.xlsx"), quiet, nullptr); // no log procedure
    EXPECT_EQ(quiet.Count(), 2);
}

TEST(SheetNames, UnreadableWorkbookRaises)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("bad.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists, so it passes the check in OpenFile and the error comes from reading it. The
    // space after the last escape also ends it; without the space the b would count as a hex
    // digit.
    f.write("PK\x03\x04 broken");
    f.close();
    TStringList list;
    EXPECT_THROW(GetSpreadsheetSheetNames(f.fileName(), list, nullptr), ESpreadsheetError);
}
