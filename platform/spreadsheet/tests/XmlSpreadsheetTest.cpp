// The XML spreadsheet writer against its golden file: styles, merges,
// sizes and the kinds of values.

#include "Workbook.h"
#include "WorkbookIO.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace xp;

namespace {

// A file that cannot be opened gives an empty array and no error, so callers have to tell that
// apart from real content themselves.
QByteArray readAll(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Workbook sample()
{
    Workbook book;
    // The ampersand and angle brackets must be escaped in XML, and they do so here inside a sheet
    // name.
    Worksheet &ws = book.addSheet(QStringLiteral("Лист & <1>"));
    CellFormat turned;
    turned.horizontal = HorizontalAlignment::Center;
    turned.vertical = VerticalAlignment::Center;
    turned.rotation = TextRotation::CounterClockwise;
    turned.wrapText = true;
    turned.background = qRgb(0xFF, 0, 0);
    turned.setBorders(BorderStyle::Thin);
    CellFormat bold;
    bold.bold = true;
    bold.fontName = QStringLiteral("Arial");
    bold.fontSize = 12;
    bold.numberFormat = QStringLiteral("0.00");
    ws.setCell(0, 0, QStringLiteral("Курс"), book.addFormat(turned));
    ws.mergeCells(CellRange{0, 0, 1, 0});
    ws.setCell(0, 1, 2.5, book.addFormat(bold));
    // No format id is passed here, unlike for the two cells before it. Column 2 of this row stays
    // empty, so the writer has to deal with a gap.
    ws.setValue(0, 3, QDate(2026, 9, 1));
    ws.setValue(2, 2, true);
    ws.setValue(2, 4, QStringLiteral("a \"b\""));
    ws.mergeCells(CellRange{2, 4, 2, 6});
    ws.setColumnWidth(1, 1.0);
    ws.setRowHeight(2, 0.25);
    return book;
}

TEST(XmlSpreadsheet, WritesTheGoldenFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("book.xml"));
    // Makes sure the file name alone leads writeWorkbook() to the XML writer.
    ASSERT_EQ(formatFromExtension(file), SpreadsheetFormat::XmlSpreadsheet);
    writeWorkbook(sample(), file);
    const QByteArray expected = readAll(QStringLiteral(QOVA_SPREADSHEET_TEST_DATA "/book.expected.xml"));
    // Without this check, a missing golden file and a missing output would both read as empty and
    // compare equal.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(readAll(file).toStdString(), expected.toStdString());
}

// The file is written successfully first, so the error can only come from reading it.
TEST(XmlSpreadsheet, IsWrittenOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.xml"));
    writeWorkbook(sample(), file);
    EXPECT_THROW(readWorkbook(file), ESpreadsheetError);
}

} // namespace
