// The cell formats, rotations and error cells the three readers read: the
// same formatted sheet through each format, an ODS of named styles with
// parents written by hand, patched XLS records, and malformed style data.
#include "NumberFormat.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace xp;

// One property change with its name. The name is also the key by which notWritten below skips a
// sample, so a renamed sample needs the same change there.
struct Sample
{
    const char *what;
    std::function<void(CellFormat &)> set;
};

// One formatted cell per row of column A, a text in each.
std::vector<Sample> samples()
{
    // The position here is the row: sampleBook() writes sample i to row i and the first test reads
    // it from there. A sample that some writer leaves out has to be listed in that file's
    // notWritten.
    return {
        {"bold", [](CellFormat &f) { f.bold = true; }},
        {"italic", [](CellFormat &f) { f.italic = true; }},
        {"underline", [](CellFormat &f) { f.underline = true; }},
        {"strike-out", [](CellFormat &f) { f.strikeOut = true; }},
        {"font", [](CellFormat &f) {
             f.fontName = QStringLiteral("Times New Roman");
             f.fontSize = 14;
         }},
        {"colour", [](CellFormat &f) { f.fontColor = qRgb(0xFF, 0, 0); }},
        {"centre, middle", [](CellFormat &f) {
             f.horizontal = HorizontalAlignment::Center;
             f.vertical = VerticalAlignment::Center;
         }},
        {"right, top", [](CellFormat &f) {
             f.horizontal = HorizontalAlignment::Right;
             f.vertical = VerticalAlignment::Top;
         }},
        {"wrap", [](CellFormat &f) { f.wrapText = true; }},
        {"background", [](CellFormat &f) { f.background = qRgb(0xFF, 0xFF, 0); }},
        {"borders", [](CellFormat &f) {
             // Two sides of the four, so that a reader mixing up sides or filling in all of them
             // shows as a difference.
             f.left.style = f.bottom.style = BorderStyle::Thin;
             f.left.color = f.bottom.color = qRgb(0, 0, 0xFF);
         }},
        {"number format", [](CellFormat &f) { f.numberFormat = QStringLiteral("#,##0.00"); }},
        {"counter-clockwise", [](CellFormat &f) { f.rotation = TextRotation::CounterClockwise; }},
        {"clockwise", [](CellFormat &f) { f.rotation = TextRotation::Clockwise; }},
        {"stacked", [](CellFormat &f) { f.rotation = TextRotation::Stacked; }},
    };
}

Workbook sampleBook()
{
    Workbook book;
    Worksheet &ws = book.addSheet(QStringLiteral("Форматы"));
    const std::vector<Sample> all = samples();
    for (size_t i = 0; i < all.size(); ++i) {
        CellFormat f;
        all[i].set(f);
        // The text carries the row number, which lets the test notice a shifted row.
        ws.setCell(int(i), 0, QStringLiteral("ячейка %1").arg(i), book.addFormat(f));
    }
    return book;
}

// What a reader gives back of the properties a sample set (the rest default).
CellFormat readBack(const CellFormat &Written, const CellFormat &Read)
{
    // Starts from what was read and resets only what a file may state though the sample left it
    // unset. A bold sample read back with a font of Arial 10 loses that font here and equals the
    // written format; a stray background would stay and fail.
    CellFormat out = Read;
    const CellFormat none;
    if (Written.fontName.isEmpty())
        out.fontName.clear();
    if (Written.fontSize == 0)
        out.fontSize = 0;
    if (!Written.fontColor)
        out.fontColor.reset();
    // Cells sit at the bottom by default, so a file that spells this out means the same as
    // Default. The other way round is not forgiven: a written Bottom must come back as Bottom.
    if (Written.vertical == VerticalAlignment::Default && Read.vertical == VerticalAlignment::Bottom)
        out.vertical = VerticalAlignment::Default;
    // Without a line the colour of a side means nothing, so a side with no line in either format
    // is set to the default one before operator== compares it. A side with a line in one of them
    // is compared as read.
    for (auto side : {&CellFormat::left, &CellFormat::top, &CellFormat::right, &CellFormat::bottom})
        if ((Written.*side).style == BorderStyle::None && (Read.*side).style == BorderStyle::None)
            out.*side = none.*side;
    return out;
}

TEST(FormatReading, EachReaderReadsTheFormatsOfTheSameSheet)
{
    struct Case
    {
        const char *file;
        // Properties the format's writer leaves out.
        std::vector<const char *> notWritten;
    } cases[] = {
        {"formats.xlsx", {}},
        // The ODS writer gives number codes to dates only (the hand-made
        // file below has a number style).
        {"formats.ods", {"number format"}},
        // The XLS writer leaves rotation out (patched records below).
        {"formats.xls", {"counter-clockwise", "clockwise", "stacked"}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Workbook book = sampleBook();
    const std::vector<Sample> all = samples();
    for (const Case &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.file));
        writeWorkbook(book, path);
        const Workbook read = readWorkbook(path);
        const Worksheet &ws = read.sheet(0);
        for (size_t i = 0; i < all.size(); ++i) {
            if (std::find_if(c.notWritten.begin(), c.notWritten.end(), [&](const char *w) {
                    return qstrcmp(w, all[i].what) == 0;
                }) != c.notWritten.end())
                continue;
            // Each format is looked up through its own workbook: format ids are indices into one
            // workbook's table and may differ after reading.
            const CellFormat &written = book.format(book.sheet(0).formatId(int(i), 0));
            const CellFormat got = readBack(written, read.format(ws.formatId(int(i), 0)));
            EXPECT_EQ(ws.value(int(i), 0).toString(), QStringLiteral("ячейка %1").arg(i)) << c.file;
            // The whole format is compared, so a property that appears uncalled for fails as well
            // as one that is lost; the fields printed help tell which.
            EXPECT_TRUE(got == written) << c.file << ": " << all[i].what << " bold " << got.bold << " italic "
                                        << got.italic << " size " << got.fontSize << " font "
                                        << got.fontName.toStdString() << " h " << int(got.horizontal) << " v "
                                        << int(got.vertical) << " rot " << int(got.rotation) << " code "
                                        << got.numberFormat.toStdString() << " bg " << got.background.value_or(0);
        }
    }
}

// The fixtures other programs made (tests/data, make-fixtures.py): their
// date cells' codes as each reader reads them, shown alike; the numbers
// without a code of their own keep the general form.
TEST(FormatReading, TheOtherProgramsFixturesDateCodes)
{
    struct Case
    {
        const char *file;
        const char *dateCode, *momentCode;
    } cases[] = {
        {"sheets.xlsx", "dd.mm.yyyy", "dd.mm.yyyy hh:mm:ss"},
        // Converted by LibreOffice, which escapes the separators.
        {"sheets.xls", "dd\\.mm\\.yyyy", "dd\\.mm\\.yyyy\\ hh:mm:ss"},
        {"sheets.ods", "dd.mm.yyyy", "dd.mm.yyyy hh:mm:ss"},
        {"sheets-xlwt.xls", "dd.mm.yyyy", "dd.mm.yyyy hh:mm:ss"},
    };
    for (const Case &c : cases) {
        const Workbook book = readWorkbook(QStringLiteral(QOVA_SPREADSHEET_TEST_DATA "/") + QLatin1String(c.file));
        const Worksheet &ws = book.sheet(0);
        // Row and column count from 0: (2, 1) is B3, (2, 2) is C3 and (1, 2) is C2.
        const auto code = [&](int Row, int Column) { return book.format(ws.formatId(Row, Column)).numberFormat; };
        EXPECT_EQ(code(2, 1), QLatin1String(c.dateCode)) << c.file;
        EXPECT_EQ(code(2, 2), QLatin1String(c.momentCode)) << c.file;
        EXPECT_EQ(code(1, 2), QString()) << c.file;
        // Escaped or not, the separators must show the same, so the expected text does not depend
        // on the file.
        EXPECT_EQ(formatSpreadsheetValue(ws.value(2, 1), code(2, 1)), QStringLiteral("29.02.2024")) << c.file;
        EXPECT_EQ(formatSpreadsheetValue(ws.value(2, 2), code(2, 2)), QStringLiteral("31.12.2023 23:59:58")) << c.file;
        EXPECT_EQ(formatSpreadsheetValue(ws.value(1, 2), code(1, 2)), QStringLiteral("-2,5")) << c.file;
    }
}

// The mimetype part goes first and uncompressed, as the format asks, so that its text stands at a
// fixed place near the start of the file.
QByteArray odsFile(const QByteArray &Styles, const QByteArray &Content)
{
    ZipWriter zip;
    zip.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
    zip.add(QStringLiteral("styles.xml"), Styles);
    zip.add(QStringLiteral("content.xml"), Content);
    return zip.closeToBytes();
}

// Pasted into the root tag of both documents, where each prefix they use must be declared. The
// pieces join into one string, so the blank at the end of each one separates the attributes; the
// last needs none before the closing bracket.
const char *const OdsNs =
    R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
    R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
    R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
    R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
    R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" )"
    R"(xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" )"
    R"(xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0")";

TEST(FormatReading, OdsNamedStylesWithParentsDataStylesRotationsAndErrors)
{
    // Three levels to inherit from: the default style gives Arial 10, the first named style adds
    // bold, colours and a border, and the second adds italic and names the first as its parent.
    const QByteArray styles = QByteArray("<office:document-styles ") + OdsNs + R"(><office:styles>
<style:default-style style:family="table-cell"><style:text-properties style:font-name="Arial" fo:font-size="10pt"/></style:default-style>
<style:style style:name="Шапка" style:family="table-cell"><style:table-cell-properties fo:background-color="#d9d9d9" fo:border="0.06pt solid #0000ff"/>
<style:text-properties fo:font-weight="bold" fo:color="#000080"/></style:style>
<style:style style:name="Шапка курсивом" style:family="table-cell" style:parent-style-name="Шапка"><style:text-properties fo:font-style="italic"/></style:style>
</office:styles></office:document-styles>)";
    // Styles ce1 to ce6 belong to the first six rows in turn. Row seven has no style; its cell
    // says float with value 0, and only calcext:value-type marks the error.
    const QByteArray content = QByteArray("<office:document-content ") + OdsNs + R"(><office:automatic-styles>
<number:number-style style:name="N1"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
<number:date-style style:name="D1"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
<style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Шапка курсивом"><style:paragraph-properties fo:text-align="center"/></style:style>
<style:style style:name="ce2" style:family="table-cell" style:data-style-name="N1"/>
<style:style style:name="ce3" style:family="table-cell" style:data-style-name="D1"/>
<style:style style:name="ce4" style:family="table-cell"><style:table-cell-properties style:rotation-angle="90"/></style:style>
<style:style style:name="ce5" style:family="table-cell"><style:table-cell-properties style:rotation-angle="270" style:vertical-align="top"/></style:style>
<style:style style:name="ce6" style:family="table-cell"><style:table-cell-properties style:direction="ttb"/><style:text-properties style:text-underline-style="solid" style:text-line-through-style="solid"/></style:style>
</office:automatic-styles><office:body><office:spreadsheet><table:table table:name="Лист1">
<table:table-row><table:table-cell table:style-name="ce1" office:value-type="string"><text:p>Итоги</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ce2" office:value-type="float" office:value="1234.5"><text:p>1 234,50</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ce3" office:value-type="date" office:date-value="2026-11-11"><text:p>11.11.2026</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ce4" office:value-type="string"><text:p>вверх</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ce5" office:value-type="string"><text:p>вниз</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ce6" office:value-type="string"><text:p>столбиком</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document-content>)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("styles.ods"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(odsFile(styles, content));
    f.close();
    const Workbook book = readOds(path);
    const Worksheet &ws = book.sheet(0);
    const auto fmt = [&](int Row) { return book.format(ws.formatId(Row, 0)); };
    // Inherited from the named parent and its parent, plus its own.
    const CellFormat head = fmt(0);
    // Cell style ce1 itself holds only the centring: bold and the colours come from two levels up,
    // italic from one, the font from the default style.
    EXPECT_TRUE(head.bold);
    EXPECT_TRUE(head.italic);
    EXPECT_EQ(head.fontColor, qRgb(0, 0, 0x80));
    EXPECT_EQ(head.background, qRgb(0xD9, 0xD9, 0xD9));
    // fo:border covers four sides at once; the left one and the bottom one are checked here. A
    // width of 0.06pt counts as Thin.
    EXPECT_EQ(head.left.style, BorderStyle::Thin);
    EXPECT_EQ(head.bottom.color, qRgb(0, 0, 0xFF));
    EXPECT_EQ(head.horizontal, HorizontalAlignment::Center);
    EXPECT_EQ(head.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(head.fontSize, 10);
    // Built from the parts of N1: grouping gives the comma, the minimum of one digit the 0 before
    // the point, two decimal places the .00.
    EXPECT_EQ(fmt(1).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(fmt(2).numberFormat, QStringLiteral("dd.mm.yyyy"));
    // Angles run counter-clockwise, so 90 reads upwards and 270 downwards; stacking comes from the
    // direction ttb, not from an angle.
    EXPECT_EQ(fmt(3).rotation, TextRotation::CounterClockwise);
    EXPECT_EQ(fmt(4).rotation, TextRotation::Clockwise);
    EXPECT_EQ(fmt(4).vertical, VerticalAlignment::Top);
    EXPECT_EQ(fmt(5).rotation, TextRotation::Stacked);
    EXPECT_TRUE(fmt(5).underline);
    EXPECT_TRUE(fmt(5).strikeOut);
    // The stored 0 must not win over the error mark. The assertion comes first so that the code is
    // only asked of an error value.
    ASSERT_TRUE(isErrorValue(ws.value(6, 0)));
    EXPECT_EQ(errorCodeOf(ws.value(6, 0)), CellErrorCode::DivideByZero);
}

// A workbook of one sheet whose sheet part is given, without styles.
QByteArray xlsxFile(const QByteArray &sheet)
{
    // The parts form a chain from the package root: _rels/.rels names the workbook, and the
    // workbook's rId1 leads through its own relationships to sheet1.xml. None of them holds
    // styles.
    ZipWriter zip;
    zip.add(QStringLiteral("[Content_Types].xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)");
    zip.add(QStringLiteral("_rels/.rels"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    zip.add(QStringLiteral("xl/workbook.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Лист1" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)");
    zip.add(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    return zip.closeToBytes();
}

TEST(FormatReading, XlsxErrorCellsAndAStyleIndexOutOfRange)
{
    // The rotations go through the writer above; error cells are written by hand.
    const QByteArray head = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file closes as the lambda returns, so a reader given the path finds it complete. The
    // lambda returns a value, which rules out ASSERT_TRUE: that macro leaves with a bare return.
    const auto file = [&dir, &head](const char *Name, const QByteArray &Rows) {
        const QString path = dir.filePath(QLatin1String(Name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xlsxFile(head + Rows + "</sheetData></worksheet>"));
        return path;
    };
    const Workbook book = readXlsx(file("errors.xlsx", R"(
<row r="1"><c r="A1" t="e"><v>#N/A</v></c><c r="B1" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="C1" t="e"><v>#ЧТО?</v></c></row>)"));
    const Worksheet &ws = book.sheet(0);
    EXPECT_EQ(errorCodeOf(ws.value(0, 0)), CellErrorCode::NotAvailable);
    EXPECT_TRUE(isErrorValue(ws.value(0, 1)));
    EXPECT_EQ(errorCodeOf(ws.value(0, 1)), CellErrorCode::DivideByZero);
    // An unknown error text stays text.
    EXPECT_EQ(ws.value(0, 2), QVariant(QStringLiteral("#ЧТО?")));
    // The package has no styles part, so style index 3 points past the formats and must throw
    // rather than be used as an index.
    EXPECT_THROW(readXlsx(file("style.xlsx", R"(<row r="1"><c r="A1" s="3"><v>1</v></c></row>)")), ESpreadsheetError);
}

// XLS records patched in a file of the writer: the XF's rotation byte, a
// BOOLERR turned into an error, an XF's font index out of range.
class XlsPatch : public ::testing::Test
{
protected:
    QByteArray written(const Workbook &Book)
    {
        const QString path = m_dir.filePath(QStringLiteral("w.xls"));
        writeXls(Book, path);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    Workbook reread(const QByteArray &Bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("p.xls"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        f.close();
        return readXls(path);
    }
    // The offset of the data of the last record of that type and length.
    static qsizetype lastRecord(const QByteArray &Bytes, quint16 Type, quint16 Length)
    {
        // A record starts with its type and the length of its data, two bytes each, low byte
        // first: type 0x00E0 with length 20 is E0 00 14 00.
        const char head[4] = {char(Type & 0xFF), char(Type >> 8), char(Length & 0xFF), char(Length >> 8)};
        // A plain byte search, not a walk over the records: the record wanted must be the last
        // place where these four bytes occur.
        const qsizetype at = Bytes.lastIndexOf(QByteArray(head, 4));
        // Past the 4-byte header, so offsets into the data can be added directly; -1 when there is
        // no such record.
        return at < 0 ? -1 : at + 4;
    }
    QTemporaryDir m_dir;
};

TEST_F(XlsPatch, RotationBytesErrorsAndAMissingFont)
{
    Workbook book;
    CellFormat bold;
    bold.bold = true;
    Worksheet &ws = book.addSheet(QStringLiteral("Лист1"));
    // Bold marks the cell's own XF, so the test can tell that the patched record is still read for
    // the rest of its content.
    ws.setCell(0, 0, QStringLiteral("повёрнутый"), book.addFormat(bold));
    ws.setValue(0, 1, true);
    const QByteArray original = written(book);
    // The last XF written is the bold cell's.
    const qsizetype xf = lastRecord(original, 0x00E0, 20);
    ASSERT_GT(xf, 0);
    struct Case
    {
        // The rotation byte: 1 to 90 are degrees counter-clockwise, 91 to 180 are 90 plus the
        // degrees clockwise, 255 is stacked. So 180 is 90 degrees clockwise, while 45 has no exact
        // counterpart and counts as counter-clockwise.
        quint8 value;
        TextRotation rotation;
    } cases[] = {{45, TextRotation::CounterClockwise},
                 {90, TextRotation::CounterClockwise},
                 {180, TextRotation::Clockwise},
                 {255, TextRotation::Stacked},
                 {0, TextRotation::None}};
    for (const Case &c : cases) {
        // A fresh copy, so each case differs from the written file in at most one byte.
        QByteArray bytes = original;
        // In the XF data bytes 0 and 1 are the font index, 2 and 3 the number format, 6 the
        // alignment and 7 the rotation.
        bytes[xf + 7] = char(c.value);
        const Workbook read = reread(bytes);
        EXPECT_EQ(read.format(read.sheet(0).formatId(0, 0)).rotation, c.rotation) << int(c.value);
        EXPECT_TRUE(read.format(read.sheet(0).formatId(0, 0)).bold);
    }
    // BOOLERR: value 0x07 with the error flag is #DIV/0!.
    const qsizetype boolerr = lastRecord(original, 0x0205, 8);
    ASSERT_GT(boolerr, 0);
    QByteArray error = original;
    // The data is row, column and XF index, two bytes each, then the value at 6 and the flag at 7
    // that makes it an error code instead of a boolean.
    error[boolerr + 6] = char(0x07);
    error[boolerr + 7] = char(1);
    const Workbook withError = reread(error);
    ASSERT_TRUE(isErrorValue(withError.sheet(0).value(0, 1)));
    EXPECT_EQ(errorCodeOf(withError.sheet(0).value(0, 1)), CellErrorCode::DivideByZero);
    // A font index past the fonts, a number format that is not there.
    QByteArray badFont = original;
    // Low byte first, this is font index 0x0FFF, or 4095, far beyond the fonts of this small
    // workbook.
    badFont[xf] = char(0xFF);
    badFont[xf + 1] = char(0x0F);
    EXPECT_THROW(reread(badFont), ESpreadsheetError);
    QByteArray badFormat = original;
    // Number format 0x0FF0, or 4080, which the workbook does not define; the font index stays
    // valid here, so only the format can cause the throw.
    badFormat[xf + 2] = char(0xF0);
    badFormat[xf + 3] = char(0x0F);
    EXPECT_THROW(reread(badFormat), ESpreadsheetError);
}

TEST_F(XlsPatch, ACustomPaletteColoursTheFont)
{
    Workbook book;
    CellFormat red;
    red.fontColor = qRgb(0xFF, 0, 0);
    book.addSheet(QStringLiteral("Лист1")).setCell(0, 0, QStringLiteral("красный"), book.addFormat(red));
    // Reread without a patch. XLS fonts name a colour by palette index, so the same red comes back
    // only if the index and the palette it points into agree.
    const QByteArray bytes = written(book);
    const Workbook read = reread(bytes);
    // The built-in palette's red, or the writer's own palette entry.
    EXPECT_EQ(read.format(read.sheet(0).formatId(0, 0)).fontColor, qRgb(0xFF, 0, 0));
}

} // namespace
