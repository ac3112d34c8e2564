/*
 * Saves workbooks through the spreadsheet writers, loads them again and compares the result with
 * what was put in. The parameterised tests run once for each of the three file extensions, so one
 * body states both the shared behaviour and, by branching on the extension, where the formats
 * differ. The plain tests cover choosing a format on save, recognising it from content on load,
 * the exceptions raised for bad files, and the compound file container on its own. Most
 * comparisons start from the shared sample workbook, so changing its sheets or cells can require
 * changing the literals expected here.
 */
#include "CompoundFile.h"
#include "DateUtils.h"
#include "SampleWorkbook.h"
#include "Variants.h"
#include "WorkbookIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef QOVA_HAVE_FREEXL
#include <freexl.h>
#endif

using namespace xp;

namespace {

// The parameter is a file extension with its leading dot. GoogleTest builds a new fixture for each
// test and parameter, so each run starts with an empty temporary folder that is deleted with the
// fixture.
class RoundTrip : public ::testing::TestWithParam<const char *>
{
protected:
    QString path(const QString &base = "book") const { return m_dir.filePath(base + GetParam()); }
    QTemporaryDir m_dir;
};

// Values as the readers give them back: numbers as double, dates as QDateTime.
QVariant normalised(const QVariant &v)
{
    // Expected and loaded values both pass through the same conversion to a day number and back,
    // so a difference in date type or in rounding during that conversion does not count as a
    // mismatch.
    if (isDateTimeValue(v))
        return daysToDateTime(dateTimeValueToDays(v));
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble();
    default:
        return v;
    }
}

} // namespace

namespace xp {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CellFormat. An unset colour prints as 0, and std::dec is restored after each colour so that the
// numbers after it are not printed in hex.
void PrintTo(const CellFormat &f, std::ostream *os)
{
    *os << f.fontName.toStdString() << "/" << f.fontSize << "/" << std::hex << f.fontColor.value_or(0) << std::dec
        << " b" << f.bold << " i" << f.italic << " u" << f.underline << " s" << f.strikeOut << " h" << int(f.horizontal)
        << " v" << int(f.vertical) << " w" << f.wrapText << " bg" << std::hex << f.background.value_or(0) << std::dec
        << " pattern " << int(f.fillPattern) << " borders " << int(f.left.style) << int(f.top.style) << int(f.right.style) << int(f.bottom.style) << " fmt "
        << f.numberFormat.toStdString();
}
} // namespace xp

TEST_P(RoundTrip, ValuesMergesAndSizesReadBack)
{
    const Workbook wb = xp::testing::sampleWorkbook();
    wb.save(path());
    const Workbook back = Workbook::load(path());
    // This has to stop the test on a mismatch, because the loop below uses the sheet indexes of
    // the saved workbook on the loaded one.
    ASSERT_EQ(back.sheetNames(), wb.sheetNames());
    EXPECT_EQ(readSheetNames(path()), wb.sheetNames());
    for (int s = 0; s < wb.sheetCount(); ++s) {
        const Worksheet &w = wb.sheet(s);
        const Worksheet &r = back.sheet(s);
        for (const auto &[key, cell] : w.cells())
            EXPECT_EQ(normalised(r.value(key.row, key.column)), normalised(cell.value))
                << GetParam() << " sheet " << s << " cell " << key.row << "," << key.column;
        // The reverse pass catches cells the reader invented. Empty ones are let through, so a
        // format may bring back blank cells that the source did not have.
        for (const auto &[key, cell] : r.cells())
            if (!varIsEmptyOrNull(cell.value))
                EXPECT_TRUE(w.cell(key.row, key.column)) << "extra cell " << key.row << "," << key.column;
        EXPECT_EQ(r.mergedRanges(), w.mergedRanges());
        // Sizes may shift slightly when converted to the units of a format, hence the tolerance. A
        // size that was lost becomes -1, which is far from any real width and so fails.
        for (const auto &[col, inches] : w.columnWidths())
            EXPECT_NEAR(r.columnWidth(col).value_or(-1), inches, 0.011) << GetParam() << " column " << col;
        for (const auto &[row, inches] : w.rowHeights())
            EXPECT_NEAR(r.rowHeight(row).value_or(-1), inches, 0.011) << GetParam() << " row " << row;
    }
}

TEST_P(RoundTrip, ExistingFileIsReplaced)
{
    // The old content is 100000 bytes of junk, and it must be closed, and so flushed, before the
    // save. Junk surviving in the file could keep the names from being read.
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100000, 'x'));
    f.close();
    xp::testing::sampleWorkbook().save(path());
    EXPECT_EQ(readSheetNames(path()), QStringList({"Сводка", "Данные 2"}));
}

TEST_P(RoundTrip, UncreatableFileRaisesCreateError)
{
    // Saving does not create parent folders, so the missing directories make opening the target
    // fail.
    const QString missingFolder = m_dir.filePath(QStringLiteral("нет/такой/папки/book") + GetParam());
    EXPECT_THROW(xp::testing::sampleWorkbook().save(missingFolder), EFCreateError);
}

TEST_P(RoundTrip, LongAndManyTextsSurvive)
{
    // Long texts cross the 8224-byte records of the XLS string table.
    Workbook wb;
    Worksheet &ws = wb.addSheet("Тексты");
    QString longText;
    // Each pass adds three characters, such as "Ж0 ", giving 9000 in all. Cyrillic text takes two
    // bytes per character in XLS, about 18000 bytes, so the string has to continue over more than
    // one record.
    for (int i = 0; i < 3000; ++i)
        longText += QStringLiteral("Ж%1 ").arg(i % 10);
    ws.setValue(0, 0, longText);
    // Starts at 1 because cell (0, 0) holds the long text. The row number is part of each text, so
    // all are distinct and a shifted string index would show up.
    for (int i = 1; i < 3000; ++i)
        ws.setValue(i, i % 7, QStringLiteral("строка %1").arg(i));
    ws.setValue(3000, 0, QStringLiteral("tab\there\u0001ctl"));
    wb.save(path());
    const Workbook back = Workbook::load(path());
    EXPECT_EQ(back.sheet(0).value(0, 0).toString(), longText);
    // Stops at the first mismatch, since one misplaced string could otherwise produce thousands of
    // failures.
    for (int i = 1; i < 3000; ++i)
        ASSERT_EQ(back.sheet(0).value(i, i % 7).toString(), QStringLiteral("строка %1").arg(i)) << i;
    // ODS cannot carry control characters; the others keep them.
    const QString ctl = back.sheet(0).value(3000, 0).toString();
    EXPECT_EQ(ctl, QString(GetParam()) == ".ods" ? QStringLiteral("tab\therectl") : QStringLiteral("tab\there\u0001ctl"));
}

TEST_P(RoundTrip, ExcelFormatsRefuseBadSheetNames)
{
    Workbook wb;
    // Excel allows at most 31 characters in a sheet name, so 40 is over the limit.
    wb.addSheet(QString(40, u'Я'));
    if (QString(GetParam()) == ".ods") {
        wb.save(path()); // ODS has no such limit
        EXPECT_EQ(readSheetNames(path()), QStringList{QString(40, u'Я')});
    } else {
        EXPECT_THROW(wb.save(path()), ESpreadsheetError);
        // The refusal must leave no file behind, not even an empty one.
        EXPECT_FALSE(QFileInfo::exists(path()));
    }
}

// The grey pattern over a background keeps both colours where the format
// has patterns; ODS has none and keeps the background as a solid fill.
TEST_P(RoundTrip, GreyPatternFillReadsBack)
{
    Workbook wb;
    Worksheet &s = wb.addSheet("Лист1");
    CellFormat grey;
    grey.bold = true;
    grey.fillPattern = FillPattern::Gray125;
    grey.background = qRgb(0xC0, 0xC0, 0xC0);
    grey.setBorders(BorderStyle::Thin);
    // Differs from the first format only in its pattern colour, so the two cells show whether an
    // unset colour stays unset and a set one is kept.
    CellFormat dotted = grey;
    dotted.patternColor = qRgb(0xFF, 0, 0);
    // Only a background is given, with no pattern, and it is expected to load as a solid fill.
    CellFormat solid;
    solid.background = qRgb(0xC0, 0xC0, 0xC0);
    s.setCell(3, 0, QStringLiteral("Название"), wb.addFormat(grey));
    s.setCell(3, 1, QStringLiteral("Код"), wb.addFormat(dotted));
    s.setCell(3, 2, QStringLiteral("Сплошная"), wb.addFormat(solid));
    wb.save(path());
    const Workbook back = Workbook::load(path());
    const Worksheet &b = back.sheet(0);
    const bool patterns = QString::fromLatin1(GetParam()) != QLatin1String(".ods");
    struct Case { int column; std::optional<QRgb> pattern; };
    for (const Case &c : {Case{0, std::nullopt}, Case{1, qRgb(0xFF, 0, 0)}}) {
        // Format ids belong to a workbook, so the id from the loaded sheet is looked up in the
        // loaded workbook and not in the saved one.
        const CellFormat &got = back.format(b.formatId(3, c.column));
        EXPECT_EQ(got.fillPattern, patterns ? FillPattern::Gray125 : FillPattern::Solid) << c.column;
        ASSERT_TRUE(got.background.has_value()) << c.column;
        // The mask drops the alpha byte: qRgb gives 0xFFC0C0C0, of which 0xC0C0C0 is compared.
        EXPECT_EQ(*got.background & 0xFFFFFF, qRgb(0xC0, 0xC0, 0xC0) & 0xFFFFFF) << c.column;
        if (patterns)
            EXPECT_EQ(got.patternColor.has_value(), c.pattern.has_value()) << c.column;
        if (patterns && c.pattern)
            EXPECT_EQ(*got.patternColor & 0xFFFFFF, *c.pattern & 0xFFFFFF) << c.column;
        EXPECT_TRUE(got.bold);
        EXPECT_EQ(got.left.style, BorderStyle::Thin);
        EXPECT_EQ(got.bottom.style, BorderStyle::Thin);
    }
    const CellFormat &plain = back.format(b.formatId(3, 2));
    EXPECT_EQ(plain.fillPattern, FillPattern::Solid);
    EXPECT_FALSE(plain.patternColor.has_value());
    ASSERT_TRUE(plain.background.has_value());
    EXPECT_EQ(*plain.background & 0xFFFFFF, qRgb(0xC0, 0xC0, 0xC0) & 0xFFFFFF);
}

// Test names may not contain a dot, so the generator skips the first character: ".xlsx" becomes
// "xlsx".
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::Values(".xlsx", ".ods", ".xls"),
                         [](const auto &info) { return std::string(info.param + 1); });

TEST(WorkbookIO, UnknownExtensionRaisesAndWritesNothing)
{
    QTemporaryDir dir;
    // Covers an unsupported extension, no extension at all, and a known-looking one that is not
    // the last.
    for (const char *name : {"book.csv", "book", "book.xlsm.txt"}) {
        EXPECT_THROW(xp::testing::sampleWorkbook().save(dir.filePath(name)), ESpreadsheetError) << name;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(name)));
    }
    xp::testing::sampleWorkbook().save(dir.filePath("UPPER.XLSX"));
    EXPECT_EQ(detectFormat(dir.filePath("UPPER.XLSX")), SpreadsheetFormat::Xlsx);
}

TEST(WorkbookIO, ContentDecidesOverTheExtension)
{
    QTemporaryDir dir;
    const Workbook wb = xp::testing::sampleWorkbook();
    wb.save(dir.filePath("a.ods"));
    wb.save(dir.filePath("b.xls"));
    wb.save(dir.filePath("c.xlsx"));
    // The base names differ because QFile::rename refuses to overwrite an existing file; with a
    // shared name the swaps would collide.
    ASSERT_TRUE(QFile::rename(dir.filePath("a.ods"), dir.filePath("a.xlsx")));
    ASSERT_TRUE(QFile::rename(dir.filePath("b.xls"), dir.filePath("b.ods")));
    ASSERT_TRUE(QFile::rename(dir.filePath("c.xlsx"), dir.filePath("c.xls")));
    EXPECT_EQ(detectFormat(dir.filePath("a.xlsx")), SpreadsheetFormat::Ods);
    EXPECT_EQ(detectFormat(dir.filePath("b.ods")), SpreadsheetFormat::Xls);
    EXPECT_EQ(detectFormat(dir.filePath("c.xls")), SpreadsheetFormat::Xlsx);
    for (const char *name : {"a.xlsx", "b.ods", "c.xls"})
        EXPECT_EQ(readSheetNames(dir.filePath(name)), wb.sheetNames()) << name;
}

TEST(WorkbookIO, MissingAndForeignFilesRaise)
{
    QTemporaryDir dir;
    // A file that cannot be opened raises a different exception from one that opens but holds no
    // readable workbook, as the cases below do.
    EXPECT_THROW(readSheetNames(dir.filePath("none.xlsx")), EFOpenError);
    EXPECT_THROW(Workbook::load(QString()), EFOpenError);
    QFile f(dir.filePath("text.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    EXPECT_THROW(readSheetNames(dir.filePath("text.xlsx")), ESpreadsheetError);
    QFile g(dir.filePath("broken.xls"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\xFF'));
    g.close();
    EXPECT_THROW(readSheetNames(dir.filePath("broken.xls")), ESpreadsheetError);
}

TEST(WorkbookIO, XlsxFormatsReadBack)
{
    QTemporaryDir dir;
    const Workbook wb = xp::testing::sampleWorkbook();
    wb.save(dir.filePath("f.xlsx"));
    const Workbook back = Workbook::load(dir.filePath("f.xlsx"));
    for (const auto &[key, cell] : wb.sheet(0).cells()) {
        CellFormat want = wb.format(cell.formatId);
        // Bottom is the default vertical alignment in XLSX, so the reader reports it as Default
        // and the expected format is adjusted to match.
        if (want.vertical == VerticalAlignment::Bottom)
            want.vertical = VerticalAlignment::Default;
        const CellFormat &got = back.format(back.sheet(0).formatId(key.row, key.column));
        EXPECT_EQ(got, want) << "cell " << key.row << "," << key.column;
    }
}

TEST(CompoundFile, StreamsOfAnySizeReadBack)
{
    // Small streams are padded past the mini-stream cutoff; large ones need DIFAT sectors.
    for (qsizetype size : {qsizetype(10), qsizetype(4096), qsizetype(70000), qsizetype(8 * 1024 * 1024)}) {
        QByteArray data(size, '\0');
        // The second term shifts the pattern as the data goes on. Without it the bytes would
        // repeat every 256, and swapped 512-byte sectors would go unnoticed.
        for (qsizetype i = 0; i < size; ++i)
            data[i] = char(i * 7 + i / 511);
        const QByteArray file = buildCompoundFile("Workbook", data);
        QByteArray back;
        ASSERT_TRUE(readCompoundStream(file, "Workbook", back)) << size;
        // Padding can make the returned stream longer than the input, so only the first bytes are
        // compared.
        EXPECT_EQ(back.left(size), data) << size;
        EXPECT_FALSE(readCompoundStream(file, "Book", back));
    }
}

#ifdef QOVA_HAVE_FREEXL
// An independent BIFF reader sees the same sheets and values.
TEST(WorkbookIO, FreeXlReadsTheXlsWriterOutput)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("x.xls");
    const Workbook wb = xp::testing::sampleWorkbook();
    wb.save(file);
    const void *h = nullptr;
    ASSERT_EQ(freexl_open(QFile::encodeName(file).constData(), &h), FREEXL_OK);
    unsigned int sheets = 0;
    ASSERT_EQ(freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets), FREEXL_OK);
    ASSERT_EQ(sheets, 2u);
    for (unsigned short s = 0; s < 2; ++s) {
        const char *name = nullptr;
        ASSERT_EQ(freexl_get_worksheet_name(h, s, &name), FREEXL_OK);
        EXPECT_EQ(QString::fromUtf8(name), wb.sheet(s).name());
    }
    // FreeXL reads cells from the active worksheet, so one must be selected before the value
    // calls.
    ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
    FreeXL_CellValue v;
    ASSERT_EQ(freexl_get_cell_value(h, 0, 0, &v), FREEXL_OK);
    EXPECT_EQ(v.type, FREEXL_CELL_SST_TEXT);
    EXPECT_EQ(QString::fromUtf8(v.value.text_value), "Объединено");
    ASSERT_EQ(freexl_get_cell_value(h, 2, 2, &v), FREEXL_OK);
    EXPECT_EQ(v.type, FREEXL_CELL_DOUBLE);
    EXPECT_DOUBLE_EQ(v.value.double_value, -1.5);
    ASSERT_EQ(freexl_get_cell_value(h, 3, 0, &v), FREEXL_OK);
    // XLS stores a date as a plain number, and FreeXL reports a date only if the cell's number
    // format says so. This therefore checks the written format as well as the value.
    EXPECT_EQ(v.type, FREEXL_CELL_DATE);
    EXPECT_STREQ(v.value.text_value, "2024-02-29");
    ASSERT_EQ(freexl_get_cell_value(h, 3, 1, &v), FREEXL_OK);
    EXPECT_EQ(v.type, FREEXL_CELL_DATETIME);
    EXPECT_STREQ(v.value.text_value, "2023-12-31 23:59:58");
    // Closing comes last because the names and texts returned above belong to the handle.
    freexl_close(h);
}
#endif
