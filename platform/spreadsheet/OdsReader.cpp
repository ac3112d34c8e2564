// ODS reader: table names, typed cell values, spans, column widths and row
// heights from content.xml. Trailing repeated empty rows and cells (files
// often declare a million of them) only move the position.
#include "WorkbookIO.h"

#include "DateUtils.h"
#include "OdsNames.h"
#include "ZipArchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace xp {

namespace {

// Repeated cells holding data are expanded up to this many per sheet.
constexpr qint64 MaxExpandedCells = 4'000'000;

[[noreturn]] void odsMalformed(const QXmlStreamReader &xml)
{
    throw ESpreadsheetError(QStringLiteral("Ошибка в содержимом файла ODS: %1").arg(xml.errorString()));
}

QString odsAttr(const QXmlStreamReader &xml, QLatin1String ns, const char *name)
{
    return xml.attributes().value(ns, QLatin1String(name)).toString();
}

int repeatAttr(const QXmlStreamReader &xml, const char *name)
{
    const int n = xml.attributes().value(NsTable, QLatin1String(name)).toInt();
    return n > 1 ? n : 1;
}

// "1.25in", "2.54cm", "72pt", "25.4mm" -> inches
std::optional<double> lengthInches(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9.]+)\\s*(in|cm|mm|pt|pc|px)\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double v = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    if (unit == u"in")
        return v;
    if (unit == u"cm")
        return v / 2.54;
    if (unit == u"mm")
        return v / 25.4;
    if (unit == u"pt")
        return v / 72.0;
    if (unit == u"pc")
        return v / 6.0;
    return v / 96.0;
}

// Text of a cell's paragraphs: text:s, text:tab and text:line-break expanded,
// paragraphs joined by line feeds, annotations skipped.
QString readCellText(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    int paragraphs = 0;
    int skip = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const auto n = xml.name();
            if (n == u"annotation")
                ++skip;
            if (skip)
                continue;
            if (n == u"p" || n == u"h") {
                if (paragraphs++ > 0)
                    text += u'\n';
            } else if (n == u"s") {
                const int c = xml.attributes().value(NsText, QLatin1String("c")).toInt();
                text += QString(c > 1 ? c : 1, u' ');
            } else if (n == u"tab") {
                text += u'\t';
            } else if (n == u"line-break") {
                text += u'\n';
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"annotation")
                --skip;
        } else if (xml.isCharacters() && !skip) {
            text += xml.text();
        }
    }
    return text;
}

QDateTime parseDate(const QString &s)
{
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
    return dt.isValid() ? QDateTime(dt.date(), dt.time()) : QDateTime();
}

// "PT12H30M15.5S" (hours may pass 24) -> a date-time on day zero and beyond
QDateTime parseDuration(const QString &s)
{
    static const QRegularExpression re(
        QStringLiteral("^-?P(?:(\\d+)D)?T?(?:(\\d+)H)?(?:(\\d+)M)?(?:([0-9.]+)S)?$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return QDateTime();
    const double days = m.captured(1).toDouble() + m.captured(2).toDouble() / 24 + m.captured(3).toDouble() / 1440
                        + m.captured(4).toDouble() / 86400;
    return daysToDateTime(days);
}

class OdsParser
{
public:
    OdsParser(const QByteArray &content, bool namesOnly) : m_xml(content), m_namesOnly(namesOnly) {}

    Workbook parse()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (!m_xml.isStartElement())
                continue;
            if (m_xml.namespaceUri() == NsStyle && m_xml.name() == u"style")
                readStyle();
            else if (m_xml.namespaceUri() == NsTable && m_xml.name() == u"table")
                readTable();
        }
        if (m_xml.hasError())
            odsMalformed(m_xml);
        return std::move(m_wb);
    }

private:
    void readStyle()
    {
        const QString name = odsAttr(m_xml, NsStyle, "name");
        const QString family = odsAttr(m_xml, NsStyle, "family");
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                ++depth;
                if (family == u"table-column" && m_xml.name() == u"table-column-properties") {
                    if (const auto w = lengthInches(odsAttr(m_xml, NsStyle, "column-width")))
                        m_columnWidths.insert(name, *w);
                } else if (family == u"table-row" && m_xml.name() == u"table-row-properties") {
                    if (odsAttr(m_xml, NsStyle, "use-optimal-row-height") != u"true")
                        if (const auto h = lengthInches(odsAttr(m_xml, NsStyle, "row-height")))
                            m_rowHeights.insert(name, *h);
                }
            } else if (m_xml.isEndElement()) {
                --depth;
            }
        }
    }

    void readTable()
    {
        QString name = odsAttr(m_xml, NsTable, "name");
        // Keep the workbook readable when a file repeats a name.
        for (int n = 2; m_wb.indexOfSheet(name) >= 0 || name.isEmpty(); ++n)
            name = odsAttr(m_xml, NsTable, "name") + QStringLiteral(" (%1)").arg(n);
        Worksheet &ws = m_wb.addSheet(name);
        if (m_namesOnly) {
            m_xml.skipCurrentElement();
            return;
        }
        m_expanded = 0;
        int row = 0;
        int column = 0;
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement()) {
                --depth;
                continue;
            }
            if (!m_xml.isStartElement())
                continue;
            const auto n = m_xml.name();
            if (m_xml.namespaceUri() != NsTable) {
                m_xml.skipCurrentElement();
                continue;
            }
            if (n == u"table-column") {
                const int rep = repeatAttr(m_xml, "number-columns-repeated");
                const auto w = m_columnWidths.constFind(odsAttr(m_xml, NsTable, "style-name"));
                // A run reaching the sheet's end is the default of unused columns.
                if (w != m_columnWidths.cend() && rep < 1024)
                    for (int i = 0; i < rep && column + i < Worksheet::MaxColumns; ++i)
                        ws.setColumnWidth(column + i, *w);
                column += rep;
                m_xml.skipCurrentElement();
            } else if (n == u"table-row") {
                const int rep = repeatAttr(m_xml, "number-rows-repeated");
                const QString style = odsAttr(m_xml, NsTable, "style-name");
                const std::vector<std::pair<int, Cell>> cells = readRow(row, ws);
                const auto h = m_rowHeights.constFind(style);
                const int copies = cells.empty() && rep >= 1024 ? 1 : rep;
                for (int i = 0; i < copies && row + i < Worksheet::MaxRows; ++i) {
                    if (h != m_rowHeights.cend() && rep < 1024)
                        ws.setRowHeight(row + i, *h);
                    for (const auto &[c, cell] : cells) {
                        if (++m_expanded > MaxExpandedCells)
                            throw ESpreadsheetError(QStringLiteral("Слишком много ячеек на листе \"%1\"").arg(name));
                        ws.setCell(row + i, c, cell.value, 0);
                        if (cell.formula)
                            ws.setFormula(row + i, c);
                    }
                }
                row += rep;
            } else if (n == u"table-header-rows" || n == u"table-rows" || n == u"table-row-group"
                       || n == u"table-header-columns" || n == u"table-columns" || n == u"table-column-group") {
                ++depth; // rows and columns inside groups count as the table's own
            } else {
                m_xml.skipCurrentElement();
            }
        }
    }

    // Cells of one row with their values; merges are registered on the sheet.
    std::vector<std::pair<int, Cell>> readRow(int row, Worksheet &ws)
    {
        std::vector<std::pair<int, Cell>> cells;
        int column = 0;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement())
                break; // the row ends
            if (!m_xml.isStartElement())
                continue;
            const bool covered = m_xml.name() == u"covered-table-cell";
            if (m_xml.namespaceUri() != NsTable || (!covered && m_xml.name() != u"table-cell")) {
                m_xml.skipCurrentElement();
                continue;
            }
            const int rep = repeatAttr(m_xml, "number-columns-repeated");
            const int spanC = m_xml.attributes().value(NsTable, QLatin1String("number-columns-spanned")).toInt();
            const int spanR = m_xml.attributes().value(NsTable, QLatin1String("number-rows-spanned")).toInt();
            const QString type = odsAttr(m_xml, NsOffice, "value-type");
            QVariant value;
            if (type == u"float" || type == u"percentage" || type == u"currency")
                value = odsAttr(m_xml, NsOffice, "value").toDouble();
            else if (type == u"boolean")
                value = odsAttr(m_xml, NsOffice, "boolean-value") == u"true";
            else if (type == u"date")
                value = parseDate(odsAttr(m_xml, NsOffice, "date-value"));
            else if (type == u"time")
                value = parseDuration(odsAttr(m_xml, NsOffice, "time-value"));
            const bool formula = m_xml.attributes().hasAttribute(NsTable, QLatin1String("formula"));
            const QString stringValue = odsAttr(m_xml, NsOffice, "string-value");
            const QString text = readCellText(m_xml);
            if (type == u"string" || (type.isEmpty() && !text.isEmpty()))
                value = stringValue.isEmpty() ? text : stringValue;
            if (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid())
                value = QVariant();
            if (!covered && (spanC > 1 || spanR > 1) && column < Worksheet::MaxColumns)
                ws.mergeCells({row, column, std::min(row + std::max(spanR, 1) - 1, Worksheet::MaxRows - 1),
                               std::min(column + std::max(spanC, 1) - 1, Worksheet::MaxColumns - 1)});
            if (value.isValid() && !covered) {
                for (int i = 0; i < rep && column + i < Worksheet::MaxColumns; ++i) {
                    if (++m_expanded > MaxExpandedCells)
                        throw ESpreadsheetError(QStringLiteral("Слишком много ячеек на листе \"%1\"").arg(ws.name()));
                    cells.emplace_back(column + i, Cell{value, 0, formula});
                }
            }
            column += rep;
        }
        return cells;
    }

    QXmlStreamReader m_xml;
    bool m_namesOnly;
    Workbook m_wb;
    QHash<QString, double> m_columnWidths;
    QHash<QString, double> m_rowHeights;
    qint64 m_expanded = 0;
};

} // namespace

Workbook readOds(const QString &fileName)
{
    ZipReader zip(fileName);
    return OdsParser(zip.read(QStringLiteral("content.xml")), false).parse();
}

QStringList readOdsSheetNames(const QString &fileName)
{
    ZipReader zip(fileName);
    return OdsParser(zip.read(QStringLiteral("content.xml")), true).parse().sheetNames();
}

} // namespace xp
