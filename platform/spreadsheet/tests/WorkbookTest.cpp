/*
 * Checks the rules the in-memory workbook keeps, and the helpers around it for sheet names, date
 * codes and PNG headers. Valid input must give exact ids, counts and sizes, while refused input
 * must throw ESpreadsheetError or, in the helpers, give an empty or false result. The tests share
 * no state: each sets up its own data, and pictures are drawn in memory. One test also writes a
 * binary file and searches its raw bytes for the row records.
 */
#include "Workbook.h"
#include "WorkbookIO.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace xp;

TEST(Workbook, FormatsAreKeptOnceAndDefaultIsZero)
{
    Workbook wb;
    CellFormat bold;
    bold.bold = true;
    CellFormat boldAgain;
    boldAgain.bold = true;
    CellFormat filled;
    filled.background = qRgb(0xC0, 0xC0, 0xC0);
    // The default format is present from the start, so adding it returns 0 and adds nothing. With
    // bold and filled the count becomes 3, which makes 0 to 2 the valid ids.
    EXPECT_EQ(wb.addFormat(CellFormat()), 0);
    const int a = wb.addFormat(bold);
    EXPECT_EQ(wb.addFormat(boldAgain), a);
    EXPECT_NE(wb.addFormat(filled), a);
    EXPECT_EQ(wb.formatCount(), 3);
    EXPECT_THROW(wb.format(7), ESpreadsheetError);
    Worksheet &ws = wb.addSheet("Лист");
    // The last argument is the format id; an unknown one is refused when the cell is set and not
    // later, when the file is written.
    EXPECT_THROW(ws.setCell(0, 0, 1, 9), ESpreadsheetError);
}

TEST(Workbook, SheetNamesAreUniqueIgnoringCaseAndNotEmpty)
{
    Workbook wb;
    wb.addSheet("Данные");
    // The names are Cyrillic, so a comparison that folds only ASCII case would let this duplicate
    // through.
    EXPECT_THROW(wb.addSheet("данные"), ESpreadsheetError);
    EXPECT_THROW(wb.addSheet(""), ESpreadsheetError);
    wb.addSheet("Итоги");
    EXPECT_THROW(wb.renameSheet(1, "ДАННЫЕ"), ESpreadsheetError);
    wb.renameSheet(1, "итоги"); // its own name in another case
    EXPECT_EQ(wb.sheetNames(), QStringList({"Данные", "итоги"}));
    EXPECT_EQ(wb.indexOfSheet("ИТОГИ"), 1);
    // With two sheets, index 2 is the first one past the end.
    EXPECT_THROW(wb.sheet(2), ESpreadsheetError);
}

TEST(Workbook, MovedWorkbookKeepsItsSheetsWorking)
{
    Workbook a;
    a.addSheet("A");
    const int f = a.addFormat([] { CellFormat c; c.italic = true; return c; }());
    Workbook b = std::move(a);
    b.sheet(0).setCell(0, 0, "x", f); // checks the format id against the new owner
    EXPECT_EQ(b.sheet(0).formatId(0, 0), f);
}

TEST(Workbook, MergesDropOverlappedRangesAndIgnoreSingleCells)
{
    Workbook wb;
    Worksheet &ws = wb.addSheet("S");
    ws.mergeCells({0, 0, 2, 2});
    // A range of one cell is ignored without an error and leaves no trace in the counts below.
    ws.mergeCells({5, 5, 5, 5});
    EXPECT_EQ(ws.mergedRanges().size(), 1u);
    ws.mergeCells({4, 0, 4, 3});
    // It shares cells (1,1) to (2,2) with the first range. The range in row 4 starts just below it
    // and stays, moving to index 0.
    ws.mergeCells({1, 1, 3, 3}); // overlaps the first one, which goes
    ASSERT_EQ(ws.mergedRanges().size(), 2u);
    EXPECT_EQ(ws.mergedRanges()[0], (CellRange{4, 0, 4, 3}));
    EXPECT_EQ(ws.mergedRangeAt(2, 2), (CellRange{1, 1, 3, 3}));
    // An overlapped range is dropped whole and not trimmed, so its corner is free again.
    EXPECT_FALSE(ws.mergedRangeAt(0, 0));
    EXPECT_THROW(ws.mergeCells({3, 3, 1, 1}), ESpreadsheetError);
    // No cell has a value here: the counts come from the merges alone, last row 4 + 1 = 5 and last
    // column 3 + 1 = 4.
    EXPECT_EQ(ws.rowCount(), 5);
    EXPECT_EQ(ws.columnCount(), 4);
}

TEST(Workbook, CellsOutsideTheSheetAreRefused)
{
    Workbook wb;
    Worksheet &ws = wb.addSheet("S");
    EXPECT_THROW(ws.setValue(-1, 0, 1), ESpreadsheetError);
    EXPECT_THROW(ws.setValue(0, Worksheet::MaxColumns, 1), ESpreadsheetError);
    // The last valid row. One cell there is enough for the full row count, which follows the
    // highest used row and not the number of cells.
    ws.setValue(Worksheet::MaxRows - 1, 0, 1);
    EXPECT_EQ(ws.rowCount(), Worksheet::MaxRows);
}

TEST(Workbook, PixelSizesAreKeptInInches)
{
    Workbook wb;
    Worksheet &ws = wb.addSheet("S");
    // The last argument is the dpi, and inches are pixels divided by it: 96 / 96 = 1.0, 48 / 96 =
    // 0.5 and 120 / 120 = 1.0.
    ws.setColumnWidthPixels(1, 96, 96);
    ws.setRowHeightPixels(2, 48, 96);
    ws.setColumnWidthPixels(3, 120, 120);
    EXPECT_DOUBLE_EQ(*ws.columnWidth(1), 1.0);
    EXPECT_DOUBLE_EQ(*ws.rowHeight(2), 0.5);
    EXPECT_DOUBLE_EQ(*ws.columnWidth(3), 1.0);
    EXPECT_FALSE(ws.columnWidth(0));
}

TEST(SheetNames, SanitizedNamesFollowTheExcelRules)
{
    // Each forbidden character becomes one underscore, so "]:" turns into two. Names longer than
    // 31 characters are cut, and an empty name gets a default.
    struct Case
    {
        QString in, out;
    } cases[] = {
        {"Список", "Список"},
        {"Отчёт [2024]: итоги/план?*\\", "Отчёт _2024__ итоги_план___"},
        {QString(40, u'Ж'), QString(31, u'Ж')},
        {"'в кавычках'", "_в кавычках_"},
        {"", "Лист1"},
        {QString(30, u'a') + "'b", QString(30, u'a') + "_"}, // cut, then the apostrophe at the end
    };
    // Every result also goes through the name check, which keeps the two functions in agreement.
    for (const Case &c : cases) {
        const QString s = sanitizeSheetName(c.in);
        EXPECT_EQ(s, c.out) << c.in.toStdString();
        EXPECT_TRUE(excelSheetNameError(s).isEmpty()) << s.toStdString();
    }
    EXPECT_FALSE(excelSheetNameError(QString(32, u'x')).isEmpty());
    EXPECT_TRUE(excelSheetNameError(QString(31, u'x')).isEmpty());
    EXPECT_FALSE(excelSheetNameError("a:b").isEmpty());
}

TEST(DateFormats, DateCodesAreRecognised)
{
    // Date letters do not count inside quotes, after a backslash or in a colour such as [Red],
    // although all three hold a "d". Bracketed hours like [h] do count, and a locale prefix does
    // not hide the letters after it.
    const std::pair<const char *, bool> cases[] = {
        {"dd.mm.yyyy", true},   {"hh:mm:ss", true},     {"dd.mm.yyyy hh:mm:ss", true}, {"[h]:mm", true},
        {"General", false},     {"0.00", false},        {"#,##0", false},              {"0.0\"d\"", false},
        {"[Red]0.00", false},   {"@", false},           {"\\d0", false},               {"", false},
        {"yyyy-mm-dd", true},   {"[$-419]d mmm", true}, {"0;[Red]-0", false},
    };
    for (const auto &[code, date] : cases)
        EXPECT_EQ(isDateFormatCode(code), date) << code;
}

namespace {

QByteArray workbookTestPng(int width, int height, int dotsPerMeter)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(Workbook, PngHeaderGivesSizeAndResolution)
{
    // PNG stores whole dots per metre, and 7559 * 0.0254 is 191.9986, hence the tolerance.
    const std::optional<PngInfo> info = pngInfo(workbookTestPng(160, 80, 7559)); // 192 dpi
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->width, 160);
    EXPECT_EQ(info->height, 80);
    EXPECT_NEAR(info->xDpi, 192, 0.1);
    EXPECT_NEAR(info->yDpi, 192, 0.1);
    // The text is longer than the cut PNG below, so it is the missing signature that has to refuse
    // it.
    EXPECT_FALSE(pngInfo(QByteArray("GIF89a not a png at all, but long enough")).has_value());
    // Twenty bytes end right after the width: 8 of signature, 8 of chunk length and type, 4 of
    // width. The height is missing.
    EXPECT_FALSE(pngInfo(workbookTestPng(4, 4, 3780).left(20)).has_value());
}

TEST(Workbook, ImagesNeedAPlaceInTheSheetASizeAndPngBytes)
{
    Workbook wb;
    Worksheet &ws = wb.addSheet("Рисунки");
    const QByteArray png = workbookTestPng(10, 10, 3780);
    // Each refused case breaks one field of an otherwise valid picture, so no other rule can hide
    // the one under test.
    struct Case
    {
        SheetImage image;
        bool accepted;
    } cases[] = {
        {{2, 1, 3, 4, 10, 10, png}, true},
        {{-1, 0, 0, 0, 10, 10, png}, false},
        {{0, Worksheet::MaxColumns, 0, 0, 10, 10, png}, false},
        {{0, 0, -1, 0, 10, 10, png}, false},
        {{0, 0, 0, 0, 0, 10, png}, false},
        {{0, 0, 0, 0, 10, 0, png}, false},
        {{0, 0, 0, 0, 10, 10, QByteArray()}, false},
        {{0, 0, 0, 0, 10, 10, QByteArray("\xff\xd8\xff\xe0 a jpeg header")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.image.row << "," << c.image.column << " " << c.image.width << "x"
                                          << c.image.height << " bytes " << c.image.png.size());
        if (c.accepted)
            EXPECT_NO_THROW(ws.addImage(c.image));
        else
            EXPECT_THROW(ws.addImage(c.image), ESpreadsheetError);
    }
    // Only the first case may be stored; a refused picture must leave nothing behind.
    ASSERT_EQ(ws.images().size(), 1u);
    EXPECT_EQ(ws.images()[0].row, 2);
    EXPECT_EQ(ws.images()[0].xOffset, 3);
    // Pictures hold no cell.
    EXPECT_EQ(ws.rowCount(), 0);
}

// The option word of each ROW record of a small binary file, by row.
static std::map<int, quint32> xlsRowOptions(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // Record type 0x0208 and body length 16, each with the low byte first.
    const QByteArray header = QByteArray::fromHex("08021000");
    std::map<int, quint32> out;
    // A record takes 20 bytes, 4 of header and 16 of body, so a match too near the end stops the
    // search before anything is read past it.
    for (qsizetype at = bytes.indexOf(header); at >= 0 && at + 20 <= bytes.size(); at = bytes.indexOf(header, at + 1)) {
        // The cast to quint8 comes first because char may be signed, and a byte such as 0xC0 would
        // otherwise fill the upper bits with ones.
        const auto u8 = [&](qsizetype i) { return quint32(quint8(bytes[at + i])); };
        out[int(u8(4) | u8(5) << 8)] = u8(16) | u8(17) << 8 | u8(18) << 16 | u8(19) << 24;
    }
    return out;
}

TEST(Workbook, AutomaticRowHeightsLoseTheCustomFlagInBinaryFiles)
{
    Workbook book;
    Worksheet &ws = book.addSheet(QStringLiteral("Лист"));
    ws.setValue(0, 0, QStringLiteral("a"));
    ws.setValue(1, 0, QStringLiteral("b"));
    // Both rows get the same height, so the automatic setting is the only difference in how they
    // were sized.
    ws.setRowHeight(0, 0.5);
    ws.setRowHeight(1, 0.5);
    ws.setRowHeightAutomatic(1, true);
    EXPECT_FALSE(ws.rowHeightAutomatic(0));
    EXPECT_TRUE(ws.rowHeightAutomatic(1));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rows.xls"));
    writeXls(book, file);
    const std::map<int, quint32> rows = xlsRowOptions(file);
    // Both rows must be present before at() is used, since it throws for a missing key.
    ASSERT_EQ(rows.size(), 2u);
    constexpr quint32 customHeight = 0x40;
    EXPECT_NE(rows.at(0) & customHeight, 0u);
    EXPECT_EQ(rows.at(1) & customHeight, 0u);
    ws.setRowHeightAutomatic(1, false);
    EXPECT_FALSE(ws.rowHeightAutomatic(1));
}
