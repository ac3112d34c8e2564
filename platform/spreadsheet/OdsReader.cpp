// ODS reader: table names, typed cell values, spans, column widths and row
// heights from content.xml, and the cell formats of its automatic styles
// and of the named styles of styles.xml (parents followed). Trailing
// repeated empty rows and cells (files often declare a million of them)
// only move the position.
#include "WorkbookIO.h"

#include "DateUtils.h"
#include "OdsNames.h"
#include "ZipArchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>
#include <tuple>

namespace xp {

namespace {

// Repeated cells holding data are expanded up to this many per sheet.
constexpr qint64 MaxExpandedCells = 4'000'000;

// Called once a read loop has ended. QXmlStreamReader reports atEnd() on a parse error too, so a
// loop alone can't tell a broken document from a finished one.
[[noreturn]] void odsMalformed(const QXmlStreamReader &xml)
{
    throw ESpreadsheetError(QStringLiteral("Ошибка в содержимом файла ODS: %1").arg(xml.errorString()));
}

// A missing attribute comes back as an empty string, so callers test isEmpty() for "not given" and
// can't tell it from an attribute given as "".
QString odsAttr(const QXmlStreamReader &xml, QLatin1String ns, const char *name)
{
    return xml.attributes().value(ns, QLatin1String(name)).toString();
}

int repeatAttr(const QXmlStreamReader &xml, const char *name)
{
    // toInt() yields 0 for a missing or non-numeric attribute, and the next line turns that into
    // one. So "3" gives 3, while "", "0" and "x" give 1, and callers can add the result to a
    // position without a check.
    const int n = xml.attributes().value(NsTable, QLatin1String(name)).toInt();
    return n > 1 ? n : 1;
}

// "1.25in", "2.54cm", "72pt", "25.4mm" -> inches
std::optional<double> lengthInches(const QString &text)
{
    // Compiled once and anchored at both ends. A relative size such as "120%" doesn't match and
    // gives nullopt, which callers treat as "not set", so an inherited value stays.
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
    // The pattern lets no other unit through, so this is px at 96 to the inch: "48px" gives 0.5.
    return v / 96.0;
}

// Text of a cell's paragraphs: text:s, text:tab and text:line-break expanded,
// paragraphs joined by line feeds, annotations skipped.
QString readCellText(QXmlStreamReader &xml)
{
    // The reader must stand on the cell's start element, which the initial depth of 1 stands for.
    // On return the cell's end element has been consumed, so its attributes have to be fetched
    // before the call.
    QString text;
    int depth = 1;
    int paragraphs = 0;
    // Counts open annotations. While it is above zero no text is collected, but depth is still
    // kept, otherwise the loop would miss the cell's own end element.
    int skip = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const auto n = xml.name();
            if (n == u"annotation")
                ++skip;
            // Tested after both counters have moved, so a paragraph inside an annotation neither
            // adds text nor counts as one of the cell's paragraphs.
            if (skip)
                continue;
            // The line feed goes before the second and later paragraphs, never after the last.
            // Empty paragraphs count as well: "a", "", "b" become "a\n\nb".
            if (n == u"p" || n == u"h") {
                if (paragraphs++ > 0)
                    text += u'\n';
            } else if (n == u"s") {
                // Without a count the element stands for one blank; toInt() gives 0 there, which
                // the next line raises to 1.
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
            // Text is taken at whatever depth it occurs, so the contents of spans and links inside
            // a paragraph are kept.
            text += xml.text();
        }
    }
    return text;
}

QDateTime parseDate(const QString &s)
{
    // The ten-character fallback below rescues a value whose date is good but whose time part
    // isn't: it becomes that date at midnight.
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
    // Rebuilding from the date and time parts drops a zone or offset. "2024-05-01T10:00:00Z" stays
    // 10:00 instead of being shifted to local time. A null QDateTime tells readRow to leave the
    // cell empty.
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
    // Everything is summed as fractions of a day: "PT36H15M" gives 36/24 + 15/1440, about 1.5104,
    // that is, half past noon and a quarter-hour... one day after day zero.
    const double days = m.captured(1).toDouble() + m.captured(2).toDouble() / 24 + m.captured(3).toDouble() / 1440
                        + m.captured(4).toDouble() / 86400;
    return daysToDateTime(days);
}

// What one cell style sets itself; the rest comes from its parent.
struct OdsCellStyle
{
    // Name of the parent style; empty ends the chain that formatOf follows.
    QString parent;
    // Key into the parser's data styles, resolved to a format code in applyStyle, not while the
    // style is read.
    QString dataStyle;
    // In this and the following fields nullopt means that the style says nothing, so the parent's
    // value shows through.
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<QRgb> fontColor;
    // An engaged false differs from nullopt: it lets a child switch off the bold or wrapping of
    // its parent.
    std::optional<bool> bold, italic, underline, strikeOut, wrapText;
    std::optional<HorizontalAlignment> horizontal;
    std::optional<VerticalAlignment> vertical;
    std::optional<TextRotation> rotation;
    // The outer optional says whether this style sets the fill, the inner one whether there is a
    // colour. "transparent" is set without a colour and so removes a parent's fill.
    std::optional<std::optional<QRgb>> background;
    // An engaged default CellBorder comes from "none" and replaces the line a parent draws on that
    // side.
    std::optional<CellBorder> left, top, right, bottom;
};

std::optional<QRgb> odsColor(const QString &text)
{
    // QColor also accepts names, "transparent" among them, hence the additional test for a leading
    // '#'. The result of rgb() is opaque.
    const QColor c(text.trimmed());
    if (text.trimmed().startsWith(u'#') && c.isValid())
        return c.rgb();
    return std::nullopt;
}

// "0.06pt solid #000000", "none".
std::optional<CellBorder> odsBorder(const QString &text)
{
    // An absent attribute must stay nullopt, so that it doesn't wipe out the parent's border as
    // "none" does.
    if (text.isEmpty())
        return std::nullopt;
    CellBorder b;
    const QStringList parts = text.simplified().split(u' ');
    if (text.trimmed() == u"none" || parts.contains(QStringLiteral("none")))
        return b;
    // Width and line kind are not kept: a line of whatever sort becomes Thin. The colour is the
    // word that parses as one, wherever it stands: "0.06pt solid #ff0000" gives Thin and red.
    b.style = BorderStyle::Thin;
    for (const QString &part : parts)
        if (const auto c = odsColor(part))
            b.color = *c;
    return b;
}

// The attributes of the number, date and time styles that make a format code.
class OdsDataStyle
{
public:
    // Grows from left to right as the child elements are read, so the calls must come in document
    // order.
    QString code;
    void number(const QXmlStreamReader &xml)
    {
        // Without a count of decimals a number shows as many as it needs.
        if (odsAttr(xml, NsNumber, "decimal-places").isEmpty() && odsAttr(xml, NsNumber, "min-decimal-places").isEmpty()
            && odsAttr(xml, NsNumber, "grouping") != u"true") {
            // formatOf later turns a code that consists of just this word into an empty one.
            code += QStringLiteral("General");
            return;
        }
        // The larger of the two counts wins, and a missing one counts as 0: decimal-places 2 alone
        // gives two decimals.
        const int decimals = std::max(odsAttr(xml, NsNumber, "decimal-places").toInt(),
                                      odsAttr(xml, NsNumber, "min-decimal-places").toInt());
        // At least one integer digit is kept, even if the file asks for 0, so a value below one
        // shows as "0.5" and not ".5".
        const int minInt = std::max(1, odsAttr(xml, NsNumber, "min-integer-digits").isEmpty()
                                           ? 1
                                           : odsAttr(xml, NsNumber, "min-integer-digits").toInt());
        // The caps of 30 here and for the decimals keep a huge count in a file from building a
        // huge string. With grouping, one integer digit and two decimals the code becomes
        // "#,##0.00".
        QString digits = QString(std::min(minInt, 30), u'0');
        if (odsAttr(xml, NsNumber, "grouping") == u"true")
            digits.prepend(QStringLiteral("#,##"));
        code += digits;
        if (decimals > 0)
            code += u'.' + QString(std::min(decimals, 30), u'0');
    }
    void scientific(const QXmlStreamReader &xml)
    {
        // The reader still stands on the scientific-number element, so number() finds the
        // mantissa's attributes there. Two decimals and two exponent digits give "0.00E+00".
        number(xml);
        const int exp = std::max(1, odsAttr(xml, NsNumber, "min-exponent-digits").toInt());
        code += QStringLiteral("E+") + QString(std::min(exp, 10), u'0');
    }
    void literal(const QString &text)
    {
        if (text.isEmpty())
            return;
        // These separators go in bare; in particular an unquoted "%" is what readDataStyle looks
        // for before adding one. Other text is quoted, and quotes inside it are dropped because
        // they would end the literal early.
        if (text == u"%" || text == u"." || text == u":" || text == u"-" || text == u"/" || text == u" "
            || text == u",")
            code += text;
        else
            code += u'"' + QString(text).remove(u'"') + u'"';
    }
    void datePart(const QXmlStreamReader &xml, QStringView name)
    {
        // An absent style attribute counts as short.
        const bool isLong = odsAttr(xml, NsNumber, "style") == u"long";
        // Minutes and months both yield "m" or "mm"; in a format code their neighbours tell them
        // apart. Long day, ".", long month, ".", long year add up to "dd.mm.yyyy". A name not
        // listed adds nothing.
        if (name == u"day")
            code += isLong ? QStringLiteral("dd") : QStringLiteral("d");
        else if (name == u"month")
            code += odsAttr(xml, NsNumber, "textual") == u"true" ? (isLong ? QStringLiteral("mmmm") : QStringLiteral("mmm"))
                                                                 : (isLong ? QStringLiteral("mm") : QStringLiteral("m"));
        else if (name == u"year")
            code += isLong ? QStringLiteral("yyyy") : QStringLiteral("yy");
        else if (name == u"day-of-week")
            code += isLong ? QStringLiteral("dddd") : QStringLiteral("ddd");
        else if (name == u"hours")
            code += m_elapsed ? QStringLiteral("[h]") : isLong ? QStringLiteral("hh") : QStringLiteral("h");
        else if (name == u"minutes")
            code += isLong ? QStringLiteral("mm") : QStringLiteral("m");
        else if (name == u"seconds") {
            code += isLong ? QStringLiteral("ss") : QStringLiteral("s");
            const int decimals = odsAttr(xml, NsNumber, "decimal-places").toInt();
            // At most three decimals, that is, milliseconds: a count of 5 gives "ss.000".
            if (decimals > 0)
                code += u'.' + QString(std::min(decimals, 3), u'0');
        } else if (name == u"am-pm")
            code += QStringLiteral("AM/PM");
    }
    // Must be set before datePart meets the hours. With it 36 hours show as 36 through "[h]",
    // without it as 12.
    bool m_elapsed = false;
};

// Reads one XML part with a single forward cursor. For a full read a second parser takes
// styles.xml through readNamedStyles, its result is passed to adoptStyles, and parse then walks
// content.xml. Each read method starts on its element's start tag and leaves with the end tag
// consumed; the loops' depth counts depend on that.
class OdsParser
{
public:
    OdsParser(const QByteArray &content, bool namesOnly) : m_xml(content), m_namesOnly(namesOnly) {}

    // The named styles of styles.xml (a parser of its own), before the content.
    void readNamedStyles()
    {
        // startElement may consume a whole style, after which the loop goes on behind it. Elements
        // it doesn't know are entered, which is how styles nested in containers are reached.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                startElement();
        }
        if (m_xml.hasError())
            odsMalformed(m_xml);
    }
    // Replaces the tables instead of merging them, so it has to run before parse. Automatic styles
    // of the content are then added on top and win over a named style of the same name. Column
    // widths and row heights aren't taken over.
    void adoptStyles(const OdsParser &Named)
    {
        m_cellStyles = Named.m_cellStyles;
        m_dataStyles = Named.m_dataStyles;
        m_defaultStyle = Named.m_defaultStyle;
    }

    Workbook parse()
    {
        // A content part holds its automatic styles ahead of the body, so one pass is enough: the
        // styles are known when the first table is met.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (!m_xml.isStartElement())
                continue;
            if (m_xml.namespaceUri() == NsTable && m_xml.name() == u"table")
                readTable();
            else
                startElement();
        }
        if (m_xml.hasError())
            odsMalformed(m_xml);
        // A member isn't moved implicitly on return, hence std::move. It leaves the parser without
        // its workbook, so parse can be used once.
        return std::move(m_wb);
    }

private:
    void startElement()
    {
        // Both branches consume the element to its end tag. The suffix test below takes in the
        // whole family: number-style, date-style, percentage-style and so on.
        if (m_xml.namespaceUri() == NsStyle && (m_xml.name() == u"style" || m_xml.name() == u"default-style"))
            readStyle();
        else if (m_xml.namespaceUri() == NsNumber && m_xml.name().endsWith(u"-style"))
            readDataStyle();
    }

    void readDataStyle()
    {
        // The name, the kind and the overflow flag are taken now, since the reader moves on to the
        // children in the loop.
        const QString name = odsAttr(m_xml, NsStyle, "name");
        OdsDataStyle d;
        const bool percent = m_xml.name() == u"percentage-style";
        const bool text = m_xml.name() == u"text-style" || m_xml.name() == u"boolean-style";
        // A clock that doesn't wrap at 24 hours is marked by an explicit "false"; a missing
        // attribute means ordinary hours.
        d.m_elapsed = odsAttr(m_xml, NsNumber, "truncate-on-overflow") == u"false";
        // Children are consumed whole in the branches below, so the first end element seen here is
        // the style's own and brings depth to 0.
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement()) {
                --depth;
                continue;
            }
            if (!m_xml.isStartElement())
                continue;
            const QStringView n = m_xml.name();
            // Elements of other namespaces, such as text properties inside a number style, don't
            // contribute to the code.
            if (m_xml.namespaceUri() != NsNumber) {
                m_xml.skipCurrentElement();
                continue;
            }
            // The attributes are read first, then the element is skipped. For text,
            // readElementText itself consumes the end tag, so no skip follows; a second one would
            // swallow what comes after.
            if (n == u"number")
                d.number(m_xml), m_xml.skipCurrentElement();
            else if (n == u"scientific-number")
                d.scientific(m_xml), m_xml.skipCurrentElement();
            else if (n == u"text" || n == u"currency-symbol")
                d.literal(m_xml.readElementText(QXmlStreamReader::IncludeChildElements));
            else if (n == u"text-content")
                d.code += u'@', m_xml.skipCurrentElement();
            else {
                // Must precede the skip: n is a view of the reader's current element name, and the
                // attributes belong to that element too.
                d.datePart(m_xml, n);
                m_xml.skipCurrentElement();
            }
        }
        // A percentage style without a literal sign still has to scale the value, so "0.00"
        // becomes "0.00%".
        if (percent && !d.code.contains(u'%'))
            d.code += u'%';
        // Text and boolean styles are left out. A cell style that refers to one finds no entry and
        // ends up with an empty number format.
        if (!name.isEmpty() && !text)
            m_dataStyles.insert(name, d.code);
    }

    void readStyle()
    {
        // These attributes are copied before the loop, as the reader leaves the style's start tag
        // there.
        const bool isDefault = m_xml.name() == u"default-style";
        const QString name = odsAttr(m_xml, NsStyle, "name");
        const QString family = odsAttr(m_xml, NsStyle, "family");
        OdsCellStyle cellStyle;
        cellStyle.parent = odsAttr(m_xml, NsStyle, "parent-style-name");
        cellStyle.dataStyle = odsAttr(m_xml, NsStyle, "data-style-name");
        // Unlike in readDataStyle, children are entered and not skipped, so depth has to count
        // each start and end element.
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                ++depth;
                if (family == u"table-cell")
                    readCellProperties(cellStyle);
                if (family == u"table-column" && m_xml.name() == u"table-column-properties") {
                    // A width that can't be parsed is not recorded, and columns with that style
                    // keep the sheet's default.
                    if (const auto w = lengthInches(odsAttr(m_xml, NsStyle, "column-width")))
                        m_columnWidths.insert(name, *w);
                } else if (family == u"table-row" && m_xml.name() == u"table-row-properties") {
                    // An optimal height is just the result of the last layout, so it isn't stored
                    // as a fixed one. A missing attribute counts as fixed.
                    if (odsAttr(m_xml, NsStyle, "use-optimal-row-height") != u"true")
                        if (const auto h = lengthInches(odsAttr(m_xml, NsStyle, "row-height")))
                            m_rowHeights.insert(name, *h);
                }
            } else if (m_xml.isEndElement()) {
                --depth;
            }
        }
        // The default style has no name to look it up by and therefore gets a field of its own;
        // formatOf puts it under each chain.
        if (family == u"table-cell") {
            if (isDefault)
                m_defaultStyle = cellStyle;
            else if (!name.isEmpty())
                m_cellStyles.insert(name, cellStyle);
        }
    }

    // Called for every start element inside a cell style, and ignores those it doesn't know. A
    // field is touched just when its attribute has a usable value, which keeps "not set" intact
    // for inheritance.
    void readCellProperties(OdsCellStyle &S)
    {
        const QStringView n = m_xml.name();
        const auto a = [this](QLatin1String ns, const char *attrName) { return odsAttr(m_xml, ns, attrName); };
        if (n == u"text-properties") {
            // The declared font name takes precedence; a plain family is the fallback, freed of
            // quotes: "'Liberation Sans'" becomes Liberation Sans.
            if (!a(NsStyle, "font-name").isEmpty())
                S.fontName = a(NsStyle, "font-name");
            else if (!a(NsFo, "font-family").isEmpty())
                S.fontName = a(NsFo, "font-family").remove(u'\'').remove(u'"');
            // Converted by way of inches back to points: "10pt" is 10/72 in, times 72 is 10.
            if (const auto size = lengthInches(a(NsFo, "font-size")))
                S.fontSize = *size * 72.0;
            if (const auto c = odsColor(a(NsFo, "color")))
                S.fontColor = *c;
            // Weights may be words or numbers: "bold" and "700" give true. "normal" has a numeric
            // value of 0 and gives an explicit false, which overrides a bold parent.
            if (!a(NsFo, "font-weight").isEmpty())
                S.bold = a(NsFo, "font-weight") == u"bold" || a(NsFo, "font-weight").toInt() >= 600;
            if (!a(NsFo, "font-style").isEmpty())
                S.italic = a(NsFo, "font-style") == u"italic" || a(NsFo, "font-style") == u"oblique";
            if (!a(NsStyle, "text-underline-style").isEmpty())
                S.underline = a(NsStyle, "text-underline-style") != u"none";
            if (!a(NsStyle, "text-line-through-style").isEmpty())
                S.strikeOut = a(NsStyle, "text-line-through-style") != u"none";
        } else if (n == u"table-cell-properties") {
            const QString bg = a(NsFo, "background-color");
            if (bg == u"transparent")
                S.background = std::optional<QRgb>();
            else if (const auto c = odsColor(bg))
                S.background = std::optional<QRgb>(*c);
            // The shorthand has to come first, so that a single side given next to it can override
            // it: border "none" with a border-top leaves a line just at the top.
            if (const auto all = odsBorder(a(NsFo, "border")))
                S.left = S.right = S.top = S.bottom = *all;
            if (const auto b = odsBorder(a(NsFo, "border-left")))
                S.left = *b;
            if (const auto b = odsBorder(a(NsFo, "border-right")))
                S.right = *b;
            if (const auto b = odsBorder(a(NsFo, "border-top")))
                S.top = *b;
            if (const auto b = odsBorder(a(NsFo, "border-bottom")))
                S.bottom = *b;
            // "automatic" sets Default explicitly and so undoes a parent's alignment, whereas an
            // unknown or missing value leaves the parent's in force.
            const QString v = a(NsStyle, "vertical-align");
            if (v == u"top")
                S.vertical = VerticalAlignment::Top;
            else if (v == u"middle")
                S.vertical = VerticalAlignment::Center;
            else if (v == u"bottom")
                S.vertical = VerticalAlignment::Bottom;
            else if (v == u"automatic")
                S.vertical = VerticalAlignment::Default;
            if (!a(NsFo, "wrap-option").isEmpty())
                S.wrapText = a(NsFo, "wrap-option") == u"wrap";
            // Stacked text takes precedence; the rotation angle is then not looked at.
            if (a(NsStyle, "direction") == u"ttb") {
                S.rotation = TextRotation::Stacked;
            } else if (!a(NsStyle, "rotation-angle").isEmpty()) {
                // Degrees counter-clockwise; a unit may follow.
                const int angle = int(std::lround(QString(a(NsStyle, "rotation-angle")).remove(QStringLiteral("deg")).toDouble()))
                                  % 360;
                // Angles are reduced to a direction: 90 and 45 give CounterClockwise, 270 gives
                // Clockwise, 0 and 180 give None.
                S.rotation = angle > 0 && angle < 180    ? TextRotation::CounterClockwise
                             : angle > 180 && angle < 360 ? TextRotation::Clockwise
                                                          : TextRotation::None;
            }
            // The alignment follows the kind of value, so an explicit General replaces a parent's.
            // A text-align in a later paragraph-properties element still overrides it.
            if (a(NsStyle, "text-align-source") == u"value-type")
                S.horizontal = HorizontalAlignment::General;
        } else if (n == u"paragraph-properties") {
            const QString h = a(NsFo, "text-align");
            if (h == u"start" || h == u"left")
                S.horizontal = HorizontalAlignment::Left;
            else if (h == u"center")
                S.horizontal = HorizontalAlignment::Center;
            else if (h == u"end" || h == u"right")
                S.horizontal = HorizontalAlignment::Right;
        }
    }

    // A style with its parents applied, the default style under all.
    void applyStyle(CellFormat &F, const OdsCellStyle &S) const
    {
        // Copies just the fields this style sets. Precedence therefore lies in the order of the
        // calls: whichever style is applied last wins.
        if (S.fontName)
            F.fontName = *S.fontName;
        if (S.fontSize)
            F.fontSize = *S.fontSize;
        if (S.fontColor)
            F.fontColor = *S.fontColor;
        if (S.bold)
            F.bold = *S.bold;
        if (S.italic)
            F.italic = *S.italic;
        if (S.underline)
            F.underline = *S.underline;
        if (S.strikeOut)
            F.strikeOut = *S.strikeOut;
        if (S.wrapText)
            F.wrapText = *S.wrapText;
        if (S.horizontal)
            F.horizontal = *S.horizontal;
        if (S.vertical)
            F.vertical = *S.vertical;
        if (S.rotation)
            F.rotation = *S.rotation;
        // The dereferenced value is itself an optional; an empty one clears the fill that an
        // earlier style gave.
        if (S.background)
            F.background = *S.background;
        if (S.left)
            F.left = *S.left;
        if (S.right)
            F.right = *S.right;
        if (S.top)
            F.top = *S.top;
        if (S.bottom)
            F.bottom = *S.bottom;
        // A name without an entry yields an empty code, which replaces an inherited number format.
        if (!S.dataStyle.isEmpty())
            F.numberFormat = m_dataStyles.value(S.dataStyle);
    }

    // The workbook format of a style name (0 for none or an unknown name).
    int formatOf(const QString &Name)
    {
        if (Name.isEmpty() || !m_cellStyles.contains(Name))
            return 0;
        // Each style name is resolved once; later cells with the same style get the stored id
        // without walking the chain again.
        const auto known = m_formatIds.constFind(Name);
        if (known != m_formatIds.cend())
            return *known;
        // Holds pointers into m_cellStyles, which stays unchanged while they are in use.
        std::vector<const OdsCellStyle *> chain;
        // The limit of 32 styles ends the walk when parents form a circle, such as A to B and back
        // to A. A parent that isn't defined ends it as well.
        for (QString n = Name; !n.isEmpty() && chain.size() < 32;) {
            const auto it = m_cellStyles.constFind(n);
            if (it == m_cellStyles.cend())
                break;
            chain.push_back(&*it);
            n = it->parent;
        }
        CellFormat f;
        // From the most general to the most specific: for a chain of ce1, Heading, Default the
        // order is the default style, Default, Heading, ce1.
        applyStyle(f, m_defaultStyle);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            applyStyle(f, **it);
        // An empty code and "General" mean the same here, so one spelling is kept. A longer code
        // containing the word is left alone.
        if (f.numberFormat.compare(u"General", Qt::CaseInsensitive) == 0)
            f.numberFormat.clear();
        const int id = m_wb.addFormat(f);
        m_formatIds.insert(Name, id);
        return id;
    }

    void readTable()
    {
        // Each attempt below starts again from the attribute, so suffixes don't pile up: a third
        // "Data" tries "Data (2)", finds it taken and becomes "Data (3)". An empty name gets a
        // suffix too.
        QString name = odsAttr(m_xml, NsTable, "name");
        // Keep the workbook readable when a file repeats a name.
        for (int n = 2; m_wb.indexOfSheet(name) >= 0 || name.isEmpty(); ++n)
            name = odsAttr(m_xml, NsTable, "name") + QStringLiteral(" (%1)").arg(n);
        Worksheet &ws = m_wb.addSheet(name);
        // The sheet is added before this exit, so the list of names has the same renamed
        // duplicates as a full read.
        if (m_namesOnly) {
            m_xml.skipCurrentElement();
            return;
        }
        // The cell budget and the column runs belong to one sheet and must not carry over from the
        // previous table.
        m_expanded = 0;
        m_columnStyles.clear();
        int row = 0;
        int column = 0;
        // Raised just for the grouping elements; the other branches consume their element whole. A
        // header-rows group takes it to 2, its end back to 1, and the table's own end to 0.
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
                const QString cellStyle = odsAttr(m_xml, NsTable, "default-cell-style-name");
                // Stores the run with both ends included: column 2 repeated 3 times is 2 to 4.
                // readRow uses it for cells that name no style.
                if (!cellStyle.isEmpty() && cellStyle != u"Default")
                    m_columnStyles.emplace_back(column, column + rep - 1, cellStyle);
                const auto w = m_columnWidths.constFind(odsAttr(m_xml, NsTable, "style-name"));
                // A run reaching the sheet's end is the default of unused columns.
                if (w != m_columnWidths.cend() && rep < 1024)
                    for (int i = 0; i < rep && column + i < Worksheet::MaxColumns; ++i)
                        ws.setColumnWidth(column + i, *w);
                // Advances by the full count even where no width was set, or later columns would
                // shift to the left.
                column += rep;
                m_xml.skipCurrentElement();
            } else if (n == u"table-row") {
                // Read together with the style name before readRow, which takes the reader past
                // the row's end tag.
                const int rep = repeatAttr(m_xml, "number-rows-repeated");
                const QString style = odsAttr(m_xml, NsTable, "style-name");
                const std::vector<std::pair<int, Cell>> cells = readRow(row, ws);
                const auto h = m_rowHeights.constFind(style);
                // An empty row repeated 1024 times or more has nothing to copy, neither cells nor
                // a height, so one pass replaces the long loop. Shorter empty runs are walked in
                // full because each row may get its height.
                const int copies = cells.empty() && rep >= 1024 ? 1 : rep;
                for (int i = 0; i < copies && row + i < Worksheet::MaxRows; ++i) {
                    if (h != m_rowHeights.cend() && rep < 1024)
                        ws.setRowHeight(row + i, *h);
                    for (const auto &[c, cell] : cells) {
                        // Going over the budget fails the whole read instead of returning a sheet
                        // cut short.
                        if (++m_expanded > MaxExpandedCells)
                            throw ESpreadsheetError(QStringLiteral("Слишком много ячеек на листе \"%1\"").arg(name));
                        ws.setCell(row + i, c, cell.value, cell.formatId);
                        if (cell.formula)
                            ws.setFormula(row + i, c);
                    }
                }
                // Counts the rows not written as well: after row 5 repeated 3 times the next one
                // is row 8.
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
        // Values are returned and not stored, because the caller may have to copy them into
        // several repeated rows. Merges go straight to the sheet, for this row alone.
        std::vector<std::pair<int, Cell>> cells;
        int column = 0;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            // Each child is consumed completely below, so the first end element met here can only
            // be the row's.
            if (m_xml.isEndElement())
                break; // the row ends
            if (!m_xml.isStartElement())
                continue;
            // A cell hidden under a merge takes up its columns but contributes no value.
            const bool covered = m_xml.name() == u"covered-table-cell";
            if (m_xml.namespaceUri() != NsTable || (!covered && m_xml.name() != u"table-cell")) {
                m_xml.skipCurrentElement();
                continue;
            }
            const int rep = repeatAttr(m_xml, "number-columns-repeated");
            const int spanC = m_xml.attributes().value(NsTable, QLatin1String("number-columns-spanned")).toInt();
            const int spanR = m_xml.attributes().value(NsTable, QLatin1String("number-rows-spanned")).toInt();
            const QString type = odsAttr(m_xml, NsOffice, "value-type");
            const bool error = m_xml.attributes().value(QLatin1String("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"),
                                                        QLatin1String("value-type")) == u"error";
            // A style named by the cell itself comes first; the column's default cell style stands
            // in when there is none.
            QString styleName = odsAttr(m_xml, NsTable, "style-name");
            if (styleName.isEmpty())
                for (const auto &[first, last, name] : m_columnStyles)
                    if (column >= first && column <= last)
                        styleName = name;
            // Remains invalid for a cell without a type and without text, and such cells are not
            // stored. A percentage is kept as its fraction, 0.25 for 25%.
            QVariant value;
            if (type == u"float" || type == u"percentage" || type == u"currency")
                value = odsAttr(m_xml, NsOffice, "value").toDouble();
            else if (type == u"boolean")
                value = odsAttr(m_xml, NsOffice, "boolean-value") == u"true";
            else if (type == u"date")
                value = parseDate(odsAttr(m_xml, NsOffice, "date-value"));
            else if (type == u"time")
                value = parseDuration(odsAttr(m_xml, NsOffice, "time-value"));
            // Just the fact that there is a formula is recorded; the value stored is the result
            // saved in the file.
            const bool formula = m_xml.attributes().hasAttribute(NsTable, QLatin1String("formula"));
            const QString stringValue = odsAttr(m_xml, NsOffice, "string-value");
            // Moves the reader to the cell's end tag, so every attribute has to be fetched above
            // this line.
            const QString text = readCellText(m_xml);
            // An untyped cell with text counts as a string. The string-value attribute, where
            // present, takes precedence over the shown paragraphs.
            if (type == u"string" || (type.isEmpty() && !text.isEmpty()))
                value = stringValue.isEmpty() ? text : stringValue;
            // A date or duration that couldn't be parsed leaves the cell empty. The type is
            // checked first so that strings aren't converted to dates.
            if (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid())
                value = QVariant();
            // A formula's error result: its shown text names the error.
            if (error)
                if (const std::optional<CellErrorCode> code = cellErrorFromText(text))
                    value = errorValue(*code);
            // A missing span reads as 0 and is raised to 1, and the last row and column are
            // inclusive. Row 4, column 1 with 2 rows and 3 columns gives the range 4,1 to 5,3, cut
            // off at the sheet's limits.
            if (!covered && (spanC > 1 || spanR > 1) && column < Worksheet::MaxColumns)
                ws.mergeCells({row, column, std::min(row + std::max(spanR, 1) - 1, Worksheet::MaxRows - 1),
                               std::min(column + std::max(spanC, 1) - 1, Worksheet::MaxColumns - 1)});
            // Cells without a value are dropped even if they have a style, so a long run of empty
            // ones costs no memory.
            if (value.isValid() && !covered) {
                for (int i = 0; i < rep && column + i < Worksheet::MaxColumns; ++i) {
                    if (++m_expanded > MaxExpandedCells)
                        throw ESpreadsheetError(QStringLiteral("Слишком много ячеек на листе \"%1\"").arg(ws.name()));
                    cells.emplace_back(column + i, Cell{value, formatOf(styleName), formula});
                }
            }
            // Also done for covered and empty cells, since the position of the following cells
            // depends on it.
            column += rep;
        }
        return cells;
    }

    // Shared by all the read methods; its position is the state they hand to one another.
    QXmlStreamReader m_xml;
    bool m_namesOnly;
    Workbook m_wb;
    // Inches by column style name, filled by readStyle; m_rowHeights does the same for rows.
    QHash<QString, double> m_columnWidths;
    QHash<QString, double> m_rowHeights;
    QHash<QString, OdsCellStyle> m_cellStyles;
    OdsCellStyle m_defaultStyle;
    QHash<QString, QString> m_dataStyles;
    // Workbook format ids by style name, the cache of formatOf.
    QHash<QString, int> m_formatIds;
    // First column, last column (inclusive) and cell style of the current table's column runs.
    std::vector<std::tuple<int, int, QString>> m_columnStyles;
    qint64 m_expanded = 0;
};

} // namespace

Workbook readOds(const QString &fileName)
{
    ZipReader zip(fileName);
    OdsParser parser(zip.read(QStringLiteral("content.xml")), false);
    // The named styles have to be adopted before parse, because cells are resolved to formats
    // while the tables are read. The part is optional; without it the automatic styles stand
    // alone.
    if (zip.contains(QStringLiteral("styles.xml"))) {
        OdsParser named(zip.read(QStringLiteral("styles.xml")), false);
        named.readNamedStyles();
        parser.adoptStyles(named);
    }
    return parser.parse();
}

QStringList readOdsSheetNames(const QString &fileName)
{
    ZipReader zip(fileName);
    // Names need no formats, so styles.xml isn't opened, and each table's contents are skipped.
    return OdsParser(zip.read(QStringLiteral("content.xml")), true).parse().sheetNames();
}

} // namespace xp
