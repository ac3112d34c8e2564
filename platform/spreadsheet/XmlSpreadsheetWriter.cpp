// The XML spreadsheet of Excel 2003: one text file, a style per workbook
// format, cells row by row with their merges.
#include "WorkbookIO.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QXmlStreamWriter>

#include <set>

namespace xp {

namespace {

// A default namespace never applies to attributes in XML, so the attributes below are written with
// this URI just as the elements are.
const QString NsSpreadsheet = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");

// Two hexadecimal digits per channel, zero-padded so that the text always has seven characters;
// the alpha byte is dropped. qRgb(255, 10, 0) gives #FF0A00.
QString colorText(QRgb c)
{
    return QStringLiteral("#%1%2%3")
        .arg(qRed(c), 2, 16, QLatin1Char('0'))
        .arg(qGreen(c), 2, 16, QLatin1Char('0'))
        .arg(qBlue(c), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// An inch has 72 points, so a width of 0.75 gives 54.00. QString::number() ignores the locale and
// writes a decimal point.
QString points(double inches)
{
    return QString::number(inches * 72.0, 'f', 2);
}

// Writes one Style element. Its ID is s plus the format's index in the workbook, which is what
// writeSheet() puts in StyleID; change the two together. A property left unset writes no
// attribute, so the program opening the file applies its own default.
void writeStyle(QXmlStreamWriter &w, int id, const CellFormat &f)
{
    w.writeStartElement(NsSpreadsheet, QStringLiteral("Style"));
    w.writeAttribute(NsSpreadsheet, QStringLiteral("ID"), QStringLiteral("s%1").arg(id));
    w.writeStartElement(NsSpreadsheet, QStringLiteral("Alignment"));
    switch (f.horizontal) {
    case HorizontalAlignment::Left: w.writeAttribute(NsSpreadsheet, QStringLiteral("Horizontal"), QStringLiteral("Left")); break;
    case HorizontalAlignment::Center: w.writeAttribute(NsSpreadsheet, QStringLiteral("Horizontal"), QStringLiteral("Center")); break;
    case HorizontalAlignment::Right: w.writeAttribute(NsSpreadsheet, QStringLiteral("Horizontal"), QStringLiteral("Right")); break;
    case HorizontalAlignment::General: break;
    }
    switch (f.vertical) {
    case VerticalAlignment::Top: w.writeAttribute(NsSpreadsheet, QStringLiteral("Vertical"), QStringLiteral("Top")); break;
    case VerticalAlignment::Center: w.writeAttribute(NsSpreadsheet, QStringLiteral("Vertical"), QStringLiteral("Center")); break;
    case VerticalAlignment::Bottom: w.writeAttribute(NsSpreadsheet, QStringLiteral("Vertical"), QStringLiteral("Bottom")); break;
    case VerticalAlignment::Default: break;
    }
    // Rotate is in degrees, positive counter-clockwise; stacked letters are not an angle and have
    // an attribute of their own.
    switch (f.rotation) {
    case TextRotation::CounterClockwise: w.writeAttribute(NsSpreadsheet, QStringLiteral("Rotate"), QStringLiteral("90")); break;
    case TextRotation::Clockwise: w.writeAttribute(NsSpreadsheet, QStringLiteral("Rotate"), QStringLiteral("-90")); break;
    case TextRotation::Stacked: w.writeAttribute(NsSpreadsheet, QStringLiteral("VerticalText"), QStringLiteral("1")); break;
    case TextRotation::None: break;
    }
    if (f.wrapText)
        w.writeAttribute(NsSpreadsheet, QStringLiteral("WrapText"), QStringLiteral("1"));
    w.writeEndElement();

    const std::pair<const char16_t *, const CellBorder *> sides[] = {
        {u"Left", &f.left}, {u"Top", &f.top}, {u"Right", &f.right}, {u"Bottom", &f.bottom}};
    bool anyBorder = false;
    for (const auto &side : sides)
        anyBorder = anyBorder || side.second->style != BorderStyle::None;
    if (anyBorder) {
        w.writeStartElement(NsSpreadsheet, QStringLiteral("Borders"));
        for (const auto &[position, border] : sides) {
            if (border->style == BorderStyle::None)
                continue;
            w.writeStartElement(NsSpreadsheet, QStringLiteral("Border"));
            w.writeAttribute(NsSpreadsheet, QStringLiteral("Position"), QString::fromUtf16(position));
            // The style only decides whether a side is written at all: each one written is a
            // continuous line of weight 1, and the colour alone varies.
            w.writeAttribute(NsSpreadsheet, QStringLiteral("LineStyle"), QStringLiteral("Continuous"));
            w.writeAttribute(NsSpreadsheet, QStringLiteral("Weight"), QStringLiteral("1"));
            w.writeAttribute(NsSpreadsheet, QStringLiteral("Color"), colorText(border->color));
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    w.writeStartElement(NsSpreadsheet, QStringLiteral("Font"));
    if (!f.fontName.isEmpty())
        w.writeAttribute(NsSpreadsheet, QStringLiteral("FontName"), f.fontName);
    if (f.fontSize > 0)
        w.writeAttribute(NsSpreadsheet, QStringLiteral("Size"), QString::number(f.fontSize));
    if (f.fontColor)
        w.writeAttribute(NsSpreadsheet, QStringLiteral("Color"), colorText(*f.fontColor));
    if (f.bold)
        w.writeAttribute(NsSpreadsheet, QStringLiteral("Bold"), QStringLiteral("1"));
    if (f.italic)
        w.writeAttribute(NsSpreadsheet, QStringLiteral("Italic"), QStringLiteral("1"));
    if (f.underline)
        w.writeAttribute(NsSpreadsheet, QStringLiteral("Underline"), QStringLiteral("Single"));
    if (f.strikeOut)
        w.writeAttribute(NsSpreadsheet, QStringLiteral("StrikeThrough"), QStringLiteral("1"));
    w.writeEndElement();

    if (f.background || f.fillPattern == FillPattern::Gray125) {
        w.writeStartElement(NsSpreadsheet, QStringLiteral("Interior"));
        if (f.background)
            w.writeAttribute(NsSpreadsheet, QStringLiteral("Color"), colorText(*f.background));
        const bool grey = f.fillPattern == FillPattern::Gray125;
        // Without the grey pattern the outer condition guarantees a background, so Solid always
        // has a colour to show. A pattern colour is written for the grey only.
        w.writeAttribute(NsSpreadsheet, QStringLiteral("Pattern"), grey ? QStringLiteral("Gray125") : QStringLiteral("Solid"));
        if (grey && f.patternColor)
            w.writeAttribute(NsSpreadsheet, QStringLiteral("PatternColor"), colorText(*f.patternColor));
        w.writeEndElement();
    }
    if (!f.numberFormat.isEmpty()) {
        w.writeStartElement(NsSpreadsheet, QStringLiteral("NumberFormat"));
        w.writeAttribute(NsSpreadsheet, QStringLiteral("Format"), f.numberFormat);
        w.writeEndElement();
    }
    w.writeEndElement();
}

// Writes the Data element of the cell currently open in w. The variant's stored type, not its
// text, picks the Type attribute: 12 held as a string stays a String, 12 held as an int becomes a
// Number.
void writeData(QXmlStreamWriter &w, const QVariant &value)
{
    QString type, text;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        type = QStringLiteral("Boolean");
        text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        type = QStringLiteral("Number");
        // 17 significant digits bring every finite double back bit for bit, at the price of texts
        // such as 0.10000000000000001 for 0.1. Integers pass through double too, which holds whole
        // numbers exactly up to 2 to the power 53.
        text = QString::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::QDate:
        type = QStringLiteral("DateTime");
        // DateTime wants a time part as well, so a plain date gets midnight:
        // 2024-02-29T00:00:00.000.
        text = value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000");
        break;
    case QMetaType::QDateTime:
        type = QStringLiteral("DateTime");
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        break;
    default:
        type = QStringLiteral("String");
        text = value.toString();
        break;
    }
    w.writeStartElement(NsSpreadsheet, QStringLiteral("Data"));
    w.writeAttribute(NsSpreadsheet, QStringLiteral("Type"), type);
    w.writeCharacters(text);
    w.writeEndElement();
}

// Writes a sheet as its columns, then its rows, the order the Table element asks for. Workbook
// indices count from 0 and the file's from 1, hence each + 1; since Index states the position,
// unused columns, rows and cells can be left out.
void writeSheet(QXmlStreamWriter &w, const Worksheet &ws)
{
    w.writeStartElement(NsSpreadsheet, QStringLiteral("Worksheet"));
    w.writeAttribute(NsSpreadsheet, QStringLiteral("Name"), ws.name());
    w.writeStartElement(NsSpreadsheet, QStringLiteral("Table"));
    for (const auto &[column, inches] : ws.columnWidths()) {
        w.writeStartElement(NsSpreadsheet, QStringLiteral("Column"));
        w.writeAttribute(NsSpreadsheet, QStringLiteral("Index"), QString::number(column + 1));
        w.writeAttribute(NsSpreadsheet, QStringLiteral("Width"), points(inches));
        w.writeEndElement();
    }
    // Every row that holds a cell, a merge origin or a height, in order.
    std::set<int> rows;
    for (const auto &[key, cell] : ws.cells())
        rows.insert(key.row);
    // A merge origin may hold no cell, and without its row here the merge would be lost. The lower
    // rows of a merge need no entry on its account.
    for (const CellRange &r : ws.mergedRanges())
        rows.insert(r.firstRow);
    for (const auto &[row, inches] : ws.rowHeights())
        rows.insert(row);
    for (int row : rows) {
        w.writeStartElement(NsSpreadsheet, QStringLiteral("Row"));
        w.writeAttribute(NsSpreadsheet, QStringLiteral("Index"), QString::number(row + 1));
        if (const auto h = ws.rowHeight(row))
            w.writeAttribute(NsSpreadsheet, QStringLiteral("Height"), points(*h));
        std::set<int> columns;
        // The cells are ordered by row and then column, so the walk starts at the row's first
        // possible key and stops at the first cell of another row.
        for (auto it = ws.cells().lower_bound(CellKey{row, 0}); it != ws.cells().end() && it->first.row == row; ++it)
            columns.insert(it->first.column);
        for (const CellRange &r : ws.mergedRanges())
            if (r.firstRow == row)
                columns.insert(r.firstColumn);
        for (int column : columns) {
            // For a merge over A1:B2, cell B1 finds the range but is not its origin and is
            // skipped; A1 is the origin and carries the merge.
            const std::optional<CellRange> merged = ws.mergedRangeAt(row, column);
            // The cells a merge covers are not written.
            if (merged && (merged->firstRow != row || merged->firstColumn != column))
                continue;
            w.writeStartElement(NsSpreadsheet, QStringLiteral("Cell"));
            w.writeAttribute(NsSpreadsheet, QStringLiteral("Index"), QString::number(column + 1));
            if (merged) {
                // The attributes count the cells added to the origin, not the total: B2:D2 has
                // columns 1 to 3, giving MergeAcross 2 and no MergeDown.
                if (merged->lastColumn > merged->firstColumn)
                    w.writeAttribute(NsSpreadsheet, QStringLiteral("MergeAcross"),
                                     QString::number(merged->lastColumn - merged->firstColumn));
                if (merged->lastRow > merged->firstRow)
                    w.writeAttribute(NsSpreadsheet, QStringLiteral("MergeDown"),
                                     QString::number(merged->lastRow - merged->firstRow));
            }
            const Cell *cell = ws.cell(row, column);
            if (cell)
                w.writeAttribute(NsSpreadsheet, QStringLiteral("StyleID"), QStringLiteral("s%1").arg(cell->formatId));
            // A cell without a value is still written for its style, so borders and backgrounds of
            // blank cells survive. Invalid and null variants and empty strings count as no value.
            if (cell && cell->value.isValid() && !cell->value.isNull()
                && !(cell->value.metaType().id() == QMetaType::QString && cell->value.toString().isEmpty()))
                writeData(w, cell->value);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
}

} // namespace

// Builds the whole document in memory first and passes it to commitFile() in one call, so an
// exception while building leaves before that call is reached.
void writeXmlSpreadsheet(const Workbook &workbook, const QString &fileName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // This instruction lets Windows hand an .xml file to Excel instead of the general XML program.
    w.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
    // Both declarations come before the root so that they land on it: elements then go without a
    // prefix, while attributes take ss, bound to the same URI.
    w.writeNamespace(NsSpreadsheet, QStringLiteral("ss"));
    w.writeDefaultNamespace(NsSpreadsheet);
    w.writeStartElement(NsSpreadsheet, QStringLiteral("Workbook"));
    w.writeStartElement(NsSpreadsheet, QStringLiteral("Styles"));
    // Every format is written, used or not, so that style numbers equal format indices and a
    // cell's formatId finds its style.
    for (int i = 0; i < workbook.formatCount(); ++i)
        writeStyle(w, i, workbook.format(i));
    w.writeEndElement();
    for (int i = 0; i < workbook.sheetCount(); ++i)
        writeSheet(w, workbook.sheet(i));
    w.writeEndElement();
    w.writeEndDocument();
    commitFile(fileName, bytes);
}

} // namespace xp
