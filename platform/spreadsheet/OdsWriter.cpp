// ODS writer: a ZIP package with the "mimetype" entry first and stored, the
// manifest, a minimal styles part and the content part with automatic
// column, row, cell and date styles.
#include "WorkbookIO.h"

#include "OdsNames.h"
#include "Variants.h"
#include "ZipArchive.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamWriter>

#include <map>
#include <tuple>
#include <set>

namespace xp {

namespace {

// Written byte for byte as the "mimetype" entry, so it must not gain a line feed or any other
// character.
const QByteArray MimeType("application/vnd.oasis.opendocument.spreadsheet");

QString colorText(QRgb c)
{
    // The mask removes alpha, which would otherwise make eight digits, and the padding keeps
    // leading zeros: 0xFF0000FF becomes "#0000ff".
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString inchText(double inches)
{
    // QString::number always uses a point, whatever the locale, as the format demands: 1.5 becomes
    // "1.5000in".
    return QString::number(inches, 'f', 4) + QStringLiteral("in");
}

// Characters XML 1.0 cannot carry are dropped; ODS has no escape for them.
QString xmlSafe(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        // Tab, line feed and carriage return are the control characters below 0x20 that XML 1.0
        // allows; the other ones would make the document malformed.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

// A cell's paragraphs: line breaks start paragraphs, runs of blanks and tabs
// become their elements so the text reads back unchanged.
void writeParagraphs(QXmlStreamWriter &w, const QString &text)
{
    // Dropping the carriage returns makes "a\r\nb" two paragraphs without a stray character. Empty
    // text still splits into one empty line and so gives one empty paragraph.
    const QStringList lines = xmlSafe(text).remove(u'\r').split(u'\n');
    for (const QString &line : lines) {
        w.writeStartElement(NsText, "p");
        // Plain characters gather here and are written out before each element, which keeps text
        // and elements in their order.
        QString run;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'\t') {
                w.writeCharacters(run);
                run.clear();
                w.writeEmptyElement(NsText, "tab");
            } else if (c == u' ' && (i == 0 || line[i - 1] == u' ' || i + 1 == line.size())) {
                // Leading, trailing and repeated blanks would collapse.
                qsizetype n = 1;
                // Takes the rest of the blanks in one element. In "a   b" the first blank follows
                // a letter and stays plain text, and the other two become one element with a count
                // of 2.
                while (i + n < line.size() && line[i + n] == u' ')
                    ++n;
                w.writeCharacters(run);
                run.clear();
                w.writeEmptyElement(NsText, "s");
                if (n > 1)
                    w.writeAttribute(NsText, "c", QString::number(n));
                // The loop adds the last step itself, hence n - 1.
                i += n - 1;
            } else {
                run += c;
            }
        }
        w.writeCharacters(run);
        w.writeEndElement();
    }
}

// Date and time parts of an Excel format code, as ODS date-style elements.
void writeDateStyle(QXmlStreamWriter &w, const QString &name, const QString &code)
{
    // Scans the code in runs of equal letters. For "dd.mm.yyyy" it writes a long day, the text
    // ".", a long month, the text "." and a long year.
    w.writeStartElement(NsNumber, "date-style");
    w.writeAttribute(NsStyle, "name", name);
    QString literal;
    // Neighbouring literal pieces are joined into one text element. It has to run before each
    // field and at the end, or separators would come out in the wrong place or get lost.
    auto flush = [&] {
        if (!literal.isEmpty()) {
            w.writeTextElement(NsNumber, "text", literal);
            literal.clear();
        }
    };
    // Set by hours and cleared by the next field of another kind. Literals leave it alone, so the
    // ":" in "hh:mm" doesn't break the link between the two.
    bool afterHour = false;
    for (qsizetype i = 0; i < code.size();) {
        const QChar c = code[i].toLower();
        // Length of the run, ignoring case, so "DD" and "dd" are treated alike.
        qsizetype n = 1;
        while (i + n < code.size() && code[i + n].toLower() == c)
            ++n;
        if (c == u'"') {
            // Quoted text is taken over without being read as fields. If the closing quote is
            // missing, the rest of the code counts as text.
            const qsizetype end = code.indexOf(u'"', i + 1);
            literal += code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
            i = end < 0 ? code.size() : end + 1;
            continue;
        }
        // A backslash makes the next character a literal, even if it is a field letter.
        if (c == u'\\' && i + 1 < code.size()) {
            literal += code[i + 1];
            i += 2;
            continue;
        }
        // Has to be tested ahead of the single letters, otherwise the "M" would be taken for a
        // month or minutes.
        if (code.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            flush();
            w.writeEmptyElement(NsNumber, "am-pm");
            i += 5;
            continue;
        }
        const char *element = nullptr;
        // The default rule, used as it stands for hours and seconds; the other fields set their
        // own below.
        bool longForm = n >= 2;
        bool textual = false;
        if (c == u'd') {
            // One or two letters are the day of the month, three or more the weekday: "ddd" is its
            // short form, "dddd" its long one.
            element = n >= 3 ? "day-of-week" : "day";
            longForm = n == 2 || n >= 4;
            afterHour = false;
        } else if (c == u'y') {
            element = "year";
            // "yy" is the short year and "yyyy" the long one, so two letters are not enough here.
            longForm = n >= 3;
            afterHour = false;
        } else if (c == u'h') {
            element = "hours";
            afterHour = true;
        } else if (c == u's') {
            element = "seconds";
            afterHour = false;
        } else if (c == u'm') {
            // Minutes after an hour or before seconds, otherwise the month.
            qsizetype j = i + n;
            // Looks past separators to the next letter. In "mm:ss" it finds "s", so these are
            // minutes; in "mm.yyyy" it finds "y", so this is a month.
            while (j < code.size() && !code[j].isLetter())
                ++j;
            // Three or more letters are a month name even after an hour.
            const bool minutes = n <= 2 && (afterHour || (j < code.size() && code[j].toLower() == u's'));
            element = minutes ? "minutes" : "month";
            textual = !minutes && n >= 3;
            // "mm" and "mmmm" are long, "m" and "mmm" short; the textual flag separates the names
            // from the numbers.
            longForm = minutes ? n >= 2 : (n == 2 || n >= 4);
            afterHour = false;
        }
        // Separators and other characters that name no field join the pending literal.
        if (!element) {
            literal += code.mid(i, n);
            i += n;
            continue;
        }
        flush();
        w.writeStartElement(NsNumber, element);
        w.writeAttribute(NsNumber, "style", longForm ? QStringLiteral("long") : QStringLiteral("short"));
        if (textual)
            w.writeAttribute(NsNumber, "textual", QStringLiteral("true"));
        w.writeEndElement();
        i += n;
    }
    flush();
    w.writeEndElement();
}

// The kinds that need an ODS data style: dates one for each format code, booleans one shared
// style, and the rest none.
enum class ValueKind { Other, Date, Boolean };

ValueKind kindOf(const QVariant &v)
{
    if (isDateTimeValue(v))
        return ValueKind::Date;
    if (v.typeId() == QMetaType::Bool)
        return ValueKind::Boolean;
    return ValueKind::Other;
}

// Writes the content part from a workbook that it refers to and doesn't copy, so the workbook must
// outlive it. Style names are handed out first and looked up during the writing; pictures are
// numbered as their cells are reached. content() therefore has to run before pictures() has
// something to give.
class OdsExport
{
public:
    explicit OdsExport(const Workbook &wb) : m_wb(wb) {}

    QByteArray content()
    {
        // Must come first: the automatic styles stand ahead of the tables in the document, and the
        // writing methods look up names that are assigned here.
        collectStyles();
        QByteArray out;
        QXmlStreamWriter w(&out);
        // Indentation would add white space between elements, and inside a cell that could be read
        // as text; readCellText, for one, takes all characters.
        w.setAutoFormatting(false);
        w.writeStartDocument();
        // Declared before the first element is opened, so QXmlStreamWriter puts them all on the
        // root with these prefixes and doesn't have to make up its own further down.
        w.writeNamespace(NsOffice, "office");
        w.writeNamespace(NsStyle, "style");
        w.writeNamespace(NsText, "text");
        w.writeNamespace(NsTable, "table");
        w.writeNamespace(NsFo, "fo");
        w.writeNamespace(NsNumber, "number");
        w.writeNamespace(NsSvg, "svg");
        w.writeNamespace(NsDraw, "draw");
        w.writeNamespace(NsXlink, "xlink");
        w.writeStartElement(NsOffice, "document-content");
        w.writeAttribute(NsOffice, "version", QStringLiteral("1.2"));
        writeFontFaces(w);
        writeAutomaticStyles(w);
        w.writeStartElement(NsOffice, "body");
        w.writeStartElement(NsOffice, "spreadsheet");
        for (int i = 0; i < m_wb.sheetCount(); ++i)
            writeTable(w, m_wb.sheet(i));
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
        return out;
    }

    // Package paths and bytes of the sheets' pictures, in the order written.
    const std::vector<std::pair<QString, QByteArray>> &pictures() const { return m_pictures; }

private:
    // In ODS the cell style carries the data style as well. One workbook format used for a date
    // and for a number therefore needs two styles, which the format id alone couldn't tell apart.
    struct CellStyleKey
    {
        int formatId;
        ValueKind kind;
        // Empty unless the kind is Date.
        QString code; // the date format used
        bool operator<(const CellStyleKey &o) const
        {
            // A strict order over all three fields, as std::map requires; leaving one out would
            // merge styles that differ in it.
            return std::tie(formatId, kind, code) < std::tie(o.formatId, o.kind, o.code);
        }
    };

    // Used both for collecting styles and for writing cells. The two must arrive at the same key,
    // or a cell would not find its style.
    CellStyleKey keyOf(const Cell &cell) const
    {
        const ValueKind kind = kindOf(cell.value);
        QString code;
        if (kind == ValueKind::Date) {
            // The format's own code is used if it is a date code; otherwise the default depends on
            // the value. Two cells of one format can thus have different codes, which is why the
            // code is part of the key.
            code = m_wb.format(cell.formatId).numberFormat;
            if (code.isEmpty() || !isDateFormatCode(code))
                code = defaultDateFormatCode(cell.value);
        }
        return {cell.formatId, kind, code};
    }

    void collectStyles()
    {
        for (int i = 0; i < m_wb.sheetCount(); ++i) {
            const Worksheet &ws = m_wb.sheet(i);
            for (const auto &[key, cell] : ws.cells()) {
                const CellStyleKey k = keyOf(cell);
                // A plain value in format 0 is written without a style, so writeCell has to cope
                // with a key that isn't in the map.
                if (k.formatId == 0 && k.kind == ValueKind::Other)
                    continue;
                // Names follow the number of styles found so far: ce1, ce2 and so on. The check
                // beforehand keeps a key from being named twice.
                if (!m_cellStyles.count(k))
                    m_cellStyles.emplace(k, QStringLiteral("ce%1").arg(m_cellStyles.size() + 1));
                // Date styles are shared by code, so cells that differ in font but not in date
                // format refer to the same one. Numbering starts at N100.
                if (k.kind == ValueKind::Date && !m_dateStyles.count(k.code))
                    m_dateStyles.emplace(k.code, QStringLiteral("N%1").arg(m_dateStyles.size() + 100));
                if (!m_wb.format(k.formatId).fontName.isEmpty())
                    m_fonts.insert(m_wb.format(k.formatId).fontName);
            }
            // Keyed by the exact width, so all columns of equal width in the whole workbook share
            // one style. writeTable looks them up by the same value.
            for (const auto &[c, inches] : ws.columnWidths())
                if (!m_columnStyles.count(inches))
                    m_columnStyles.emplace(inches, QStringLiteral("co%1").arg(m_columnStyles.size() + 1));
            for (const auto &[r, inches] : ws.rowHeights())
                if (!m_rowStyles.count(inches))
                    m_rowStyles.emplace(inches, QStringLiteral("ro%1").arg(m_rowStyles.size() + 1));
        }
    }

    // A cell style names its font through one of these declarations, so each font that was
    // collected needs one. The font's name serves both as identifier and as family.
    void writeFontFaces(QXmlStreamWriter &w)
    {
        w.writeStartElement(NsOffice, "font-face-decls");
        for (const QString &font : m_fonts) {
            w.writeStartElement(NsStyle, "font-face");
            w.writeAttribute(NsStyle, "name", font);
            w.writeAttribute(NsSvg, "font-family", font);
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    void writeAutomaticStyles(QXmlStreamWriter &w)
    {
        w.writeStartElement(NsOffice, "automatic-styles");
        for (const auto &[inches, name] : m_columnStyles) {
            w.writeStartElement(NsStyle, "style");
            w.writeAttribute(NsStyle, "name", name);
            w.writeAttribute(NsStyle, "family", QStringLiteral("table-column"));
            w.writeStartElement(NsStyle, "table-column-properties");
            w.writeAttribute(NsFo, "break-before", QStringLiteral("auto"));
            w.writeAttribute(NsStyle, "column-width", inchText(inches));
            w.writeEndElement();
            w.writeEndElement();
        }
        for (const auto &[inches, name] : m_rowStyles) {
            w.writeStartElement(NsStyle, "style");
            w.writeAttribute(NsStyle, "name", name);
            w.writeAttribute(NsStyle, "family", QStringLiteral("table-row"));
            w.writeStartElement(NsStyle, "table-row-properties");
            w.writeAttribute(NsStyle, "row-height", inchText(inches));
            // Without an explicit "false" an application may fit the height to the contents; the
            // reader's readStyle also tests this attribute before it keeps a height.
            w.writeAttribute(NsStyle, "use-optimal-row-height", QStringLiteral("false"));
            w.writeEndElement();
            w.writeEndElement();
        }
        // Data styles are written before the cell styles that refer to them by name.
        for (const auto &[code, name] : m_dateStyles)
            writeDateStyle(w, name, code);
        // The shared boolean style is written just when some cell style needs it.
        bool booleanStyle = false;
        for (const auto &[key, name] : m_cellStyles)
            booleanStyle = booleanStyle || key.kind == ValueKind::Boolean;
        if (booleanStyle) {
            w.writeStartElement(NsNumber, "boolean-style");
            w.writeAttribute(NsStyle, "name", QStringLiteral("NB"));
            w.writeEmptyElement(NsNumber, "boolean");
            w.writeEndElement();
        }
        for (const auto &[key, name] : m_cellStyles)
            writeCellStyle(w, key, name);
        w.writeEndElement();
    }

    void writeCellStyle(QXmlStreamWriter &w, const CellStyleKey &key, const QString &name)
    {
        const CellFormat &f = m_wb.format(key.formatId);
        w.writeStartElement(NsStyle, "style");
        w.writeAttribute(NsStyle, "name", name);
        w.writeAttribute(NsStyle, "family", QStringLiteral("table-cell"));
        // The style that styles() defines in styles.xml; what isn't set here comes from there.
        w.writeAttribute(NsStyle, "parent-style-name", QStringLiteral("Default"));
        // at() can't miss: collectStyles registers the code of every date key along with the key
        // itself.
        if (key.kind == ValueKind::Date)
            w.writeAttribute(NsStyle, "data-style-name", m_dateStyles.at(key.code));
        else if (key.kind == ValueKind::Boolean)
            w.writeAttribute(NsStyle, "data-style-name", QStringLiteral("NB"));

        w.writeStartElement(NsStyle, "table-cell-properties");
        if (f.background)
            w.writeAttribute(NsFo, "background-color", colorText(*f.background));
        // Each side is written on its own, since the four may differ in colour. Sides without a
        // thin line get no attribute.
        const std::pair<const char *, const CellBorder *> sides[] = {
            {"border-left", &f.left}, {"border-right", &f.right}, {"border-top", &f.top}, {"border-bottom", &f.bottom}};
        for (const auto &[attrName, b] : sides)
            if (b->style == BorderStyle::Thin)
                w.writeAttribute(NsFo, attrName, QStringLiteral("0.06pt solid ") + colorText(b->color));
        switch (f.vertical) {
        case VerticalAlignment::Top: w.writeAttribute(NsStyle, "vertical-align", QStringLiteral("top")); break;
        case VerticalAlignment::Center: w.writeAttribute(NsStyle, "vertical-align", QStringLiteral("middle")); break;
        case VerticalAlignment::Bottom: w.writeAttribute(NsStyle, "vertical-align", QStringLiteral("bottom")); break;
        case VerticalAlignment::Default: break;
        }
        if (f.wrapText)
            w.writeAttribute(NsFo, "wrap-option", QStringLiteral("wrap"));
        // The angle counts counter-clockwise, so a clockwise quarter turn is 270. Stacked text
        // isn't an angle but a writing direction.
        switch (f.rotation) {
        case TextRotation::CounterClockwise: w.writeAttribute(NsStyle, "rotation-angle", QStringLiteral("90")); break;
        case TextRotation::Clockwise: w.writeAttribute(NsStyle, "rotation-angle", QStringLiteral("270")); break;
        case TextRotation::Stacked: w.writeAttribute(NsStyle, "direction", QStringLiteral("ttb")); break;
        case TextRotation::None: break;
        }
        // Belongs with the text-align written below: "fix" says that the alignment is the style's
        // own and doesn't follow the kind of value. For General both are left out.
        if (f.horizontal != HorizontalAlignment::General)
            w.writeAttribute(NsStyle, "text-align-source", QStringLiteral("fix"));
        w.writeEndElement();

        // Alignment is a paragraph property and needs an element of its own, after the cell
        // properties have been closed.
        if (f.horizontal != HorizontalAlignment::General) {
            w.writeStartElement(NsStyle, "paragraph-properties");
            w.writeAttribute(NsFo, "text-align",
                             f.horizontal == HorizontalAlignment::Left     ? QStringLiteral("start")
                             : f.horizontal == HorizontalAlignment::Center ? QStringLiteral("center")
                                                                           : QStringLiteral("end"));
            w.writeEndElement();
        }

        w.writeStartElement(NsStyle, "text-properties");
        if (!f.fontName.isEmpty())
            w.writeAttribute(NsStyle, "font-name", f.fontName);
        // A size of 0 stands for "not set" and is left to the parent style.
        if (f.fontSize > 0)
            w.writeAttribute(NsFo, "font-size", QString::number(f.fontSize) + QStringLiteral("pt"));
        if (f.fontColor)
            w.writeAttribute(NsFo, "color", colorText(*f.fontColor));
        if (f.bold)
            w.writeAttribute(NsFo, "font-weight", QStringLiteral("bold"));
        if (f.italic)
            w.writeAttribute(NsFo, "font-style", QStringLiteral("italic"));
        if (f.underline) {
            w.writeAttribute(NsStyle, "text-underline-style", QStringLiteral("solid"));
            w.writeAttribute(NsStyle, "text-underline-width", QStringLiteral("auto"));
            w.writeAttribute(NsStyle, "text-underline-color", QStringLiteral("font-color"));
        }
        if (f.strikeOut)
            w.writeAttribute(NsStyle, "text-line-through-style", QStringLiteral("solid"));
        w.writeEndElement();
        w.writeEndElement();
    }

    // A picture is a frame in the cell its corner lies in, placed from the cell's top-left.
    void writeImages(QXmlStreamWriter &w, int row, int column)
    {
        // Several pictures may share a cell; they come out in the order in which they were added
        // to the multimap. Without a picture the range is empty and nothing is written.
        const auto [from, to] = m_sheetImages.equal_range({row, column});
        for (auto it = from; it != to; ++it) {
            const SheetImage &image = *it->second;
            // The number runs on over all sheets, because the pictures share one folder in the
            // package. The first is image1.png, and since the entry is added next, the name below
            // gets 1 and the z-index 0.
            const QString path = QStringLiteral("Pictures/image%1.png").arg(m_pictures.size() + 1);
            m_pictures.emplace_back(path, image.png);
            w.writeStartElement(NsDraw, "frame");
            w.writeAttribute(NsDraw, "name", QStringLiteral("Рисунок %1").arg(m_pictures.size()));
            w.writeAttribute(NsDraw, "z-index", QString::number(m_pictures.size() - 1));
            // Sizes and offsets are pixels at 96 to the inch: 192 becomes "2.0000in".
            w.writeAttribute(NsSvg, "width", inchText(image.width / 96.0));
            w.writeAttribute(NsSvg, "height", inchText(image.height / 96.0));
            w.writeAttribute(NsSvg, "x", inchText(image.xOffset / 96.0));
            w.writeAttribute(NsSvg, "y", inchText(image.yOffset / 96.0));
            w.writeStartElement(NsDraw, "image");
            // Has to be the same path under which writeOds adds the bytes and the manifest lists
            // them.
            w.writeAttribute(NsXlink, "href", path);
            w.writeAttribute(NsXlink, "type", QStringLiteral("simple"));
            w.writeAttribute(NsXlink, "show", QStringLiteral("embed"));
            w.writeAttribute(NsXlink, "actuate", QStringLiteral("onLoad"));
            w.writeEndElement();
            w.writeEndElement();
        }
    }

    // Lets writeTable end a run of empty cells in front of a cell that carries a picture.
    bool hasImages(int row, int column) const { return m_sheetImages.count({row, column}) > 0; }

    void writeTable(QXmlStreamWriter &w, const Worksheet &ws)
    {
        w.writeStartElement(NsTable, "table");
        w.writeAttribute(NsTable, "name", xmlSafe(ws.name()));
        // Holds pointers to the pictures of this one sheet; entries left from the previous sheet
        // would show up here at the same positions.
        m_sheetImages.clear();
        int imageRows = 0;
        int imageColumns = 0;
        for (const SheetImage &image : ws.images()) {
            m_sheetImages.emplace(CellKey{image.row, image.column}, &image);
            // A picture may lie outside the filled cells. One anchored in row 9 (counted from 0)
            // needs ten rows, or its cell would never be written.
            imageRows = std::max(imageRows, image.row + 1);
            imageColumns = std::max(imageColumns, image.column + 1);
        }
        const int rows = std::max(ws.rowCount(), imageRows);
        const int columns = std::max({ws.columnCount(), imageColumns,
                                      ws.columnWidths().empty() ? 0 : ws.columnWidths().rbegin()->first + 1});
        // Columns: one element per run of equal width.
        for (int c = 0; c < std::max(columns, 1);) {
            // An unset width compares as a value too, so neighbouring columns without a width also
            // form a run. An empty sheet still gets one column.
            const auto width = ws.columnWidth(c);
            int n = 1;
            while (c + n < columns && ws.columnWidth(c + n) == width)
                ++n;
            w.writeStartElement(NsTable, "table-column");
            if (width)
                w.writeAttribute(NsTable, "style-name", m_columnStyles.at(*width));
            if (n > 1)
                w.writeAttribute(NsTable, "number-columns-repeated", QString::number(n));
            w.writeEndElement();
            c += n;
        }
        // Rows that have a height but no cells are written too, since the height would otherwise
        // be lost.
        const int lastRow = std::max(rows, ws.rowHeights().empty() ? 0 : ws.rowHeights().rbegin()->first + 1);
        // Moves through the cells once for the whole sheet instead of searching for each position.
        // This relies on the cells being sorted by row and then by column.
        auto cellIt = ws.cells().begin();
        for (int r = 0; r < std::max(lastRow, 1); ++r) {
            w.writeStartElement(NsTable, "table-row");
            if (const auto h = ws.rowHeight(r))
                w.writeAttribute(NsTable, "style-name", m_rowStyles.at(*h));
            int c = 0;
            while (cellIt != ws.cells().end() && cellIt->first.row < r)
                ++cellIt;
            // A copy for walking along this row; cellIt catches up at the start of the next one.
            auto rowIt = cellIt;
            // Covered cells of merges that start above or left are written as such.
            for (; c < std::max(columns, 1);) {
                // The cell where the merge starts is written by writeCell with its spans. The
                // other cells of the range still need an element each, so that the columns after
                // them keep their places.
                const auto merged = ws.mergedRangeAt(r, c);
                if (merged && !(merged->firstRow == r && merged->firstColumn == c)) {
                    w.writeStartElement(NsTable, "covered-table-cell");
                    writeImages(w, r, c);
                    w.writeEndElement();
                    ++c;
                    continue;
                }
                // Null where the position has no stored cell, be it a gap or the start of an empty
                // merge.
                const Cell *cell = (rowIt != ws.cells().end() && rowIt->first.row == r && rowIt->first.column == c)
                                       ? &rowIt->second
                                       : nullptr;
                if (cell)
                    ++rowIt;
                if (!cell && !merged) {
                    // A run of empty cells up to the next cell, merge or picture.
                    int n = 1;
                    // With ten columns, the next cell in column 4 and c at 1, the run is 3 long
                    // and covers columns 1 to 3. After the row's last cell it reaches to the end
                    // of the table.
                    const int next = (rowIt != ws.cells().end() && rowIt->first.row == r) ? rowIt->first.column : columns;
                    // A cell with a picture is written singly, since a repeated cell would repeat
                    // its picture as well.
                    if (!hasImages(r, c))
                        while (c + n < next && !ws.mergedRangeAt(r, c + n) && !hasImages(r, c + n))
                            ++n;
                    w.writeStartElement(NsTable, "table-cell");
                    if (n > 1)
                        w.writeAttribute(NsTable, "number-columns-repeated", QString::number(n));
                    writeImages(w, r, c);
                    w.writeEndElement();
                    c += n;
                    continue;
                }
                // Reached with a stored cell, with the start of a merge, or with both; so cell may
                // be null here.
                writeCell(w, cell, merged, r, c);
                ++c;
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    void writeCell(QXmlStreamWriter &w, const Cell *cell, const std::optional<CellRange> &merged, int row, int column)
    {
        w.writeStartElement(NsTable, "table-cell");
        if (cell) {
            // A key that isn't found belongs to a plain value in format 0, which collectStyles
            // left out; the cell then has no style attribute.
            const CellStyleKey k = keyOf(*cell);
            const auto style = m_cellStyles.find(k);
            if (style != m_cellStyles.end())
                w.writeAttribute(NsTable, "style-name", style->second);
        }
        if (merged) {
            // Both ends of the range are inclusive, hence the + 1: columns 1 to 3 span 3.
            w.writeAttribute(NsTable, "number-columns-spanned", QString::number(merged->lastColumn - merged->firstColumn + 1));
            w.writeAttribute(NsTable, "number-rows-spanned", QString::number(merged->lastRow - merged->firstRow + 1));
        }
        // Without a stored cell, or with an empty or null value, no type and no text are written,
        // but style, spans and pictures still are.
        const QVariant v = cell ? cell->value : QVariant();
        if (!varIsEmptyOrNull(v)) {
            switch (v.typeId()) {
            case QMetaType::Bool:
                w.writeAttribute(NsOffice, "value-type", QStringLiteral("boolean"));
                // The typed value is in the attribute; the paragraph is just the text shown.
                w.writeAttribute(NsOffice, "boolean-value", v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
                w.writeTextElement(NsText, "p", v.toBool() ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ"));
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Short:
            case QMetaType::UShort: {
                // Seventeen significant digits bring back exactly the same double, while the shown
                // text has 15 to avoid noise: 0.1 is stored as 0.10000000000000001 and shown as
                // 0.1.
                const QString text = QString::number(v.toDouble(), 'g', 17);
                w.writeAttribute(NsOffice, "value-type", QStringLiteral("float"));
                w.writeAttribute(NsOffice, "value", text);
                w.writeTextElement(NsText, "p", QString::number(v.toDouble(), 'g', 15));
                break;
            }
            case QMetaType::QDateTime:
            case QMetaType::QDate:
            case QMetaType::QTime: {
                // The date-value attribute needs a full date. A plain date gets midnight, and a
                // plain time is placed on 30 December 1899, day zero of spreadsheet dates.
                QDateTime dt = v.typeId() == QMetaType::QDateTime ? v.toDateTime()
                               : v.typeId() == QMetaType::QDate   ? QDateTime(v.toDate(), QTime(0, 0))
                                                                  : QDateTime(QDate(1899, 12, 30), v.toTime());
                w.writeAttribute(NsOffice, "value-type", QStringLiteral("date"));
                w.writeAttribute(NsOffice, "date-value", dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
                w.writeTextElement(NsText, "p", dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
                break;
            }
            // Strings and whatever else isn't listed above go out as text, with line breaks and
            // blanks preserved by writeParagraphs.
            default:
                w.writeAttribute(NsOffice, "value-type", QStringLiteral("string"));
                writeParagraphs(w, v.toString());
                break;
            }
        }
        // Has to come after all attributes, because the writer can't add one to the cell once a
        // child element has been started.
        writeImages(w, row, column);
        w.writeEndElement();
    }

    // A reference, not a copy; the pictures in m_sheetImages are pointed to in the same way.
    const Workbook &m_wb;
    // Filled by collectStyles and just read afterwards, like the three maps below. Being ordered,
    // they give the same sequence of styles for the same workbook.
    std::map<CellStyleKey, QString> m_cellStyles;
    std::map<QString, QString> m_dateStyles;
    std::map<double, QString> m_columnStyles;
    std::map<double, QString> m_rowStyles;
    std::set<QString> m_fonts;
    std::multimap<CellKey, const SheetImage *> m_sheetImages; // of the sheet being written
    // Grows while the tables are written, and its size supplies the next picture's number.
    std::vector<std::pair<QString, QByteArray>> m_pictures;
};

// Lists the package's parts with their types. The pictures must already be complete, so content()
// has to have run.
QByteArray manifest(const std::vector<std::pair<QString, QByteArray>> &pictures)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(NsManifest, "manifest");
    w.writeStartElement(NsManifest, "manifest");
    w.writeAttribute(NsManifest, "version", QStringLiteral("1.2"));
    const std::pair<const char *, const char *> entries[] = {
        {"/", "application/vnd.oasis.opendocument.spreadsheet"},
        {"content.xml", "text/xml"},
        {"styles.xml", "text/xml"}};
    for (const auto &[path, type] : entries) {
        w.writeStartElement(NsManifest, "file-entry");
        w.writeAttribute(NsManifest, "full-path", QString::fromLatin1(path));
        // The entry "/" stands for the package as a whole and is the one that carries the
        // document's version and type.
        if (QByteArray(path) == "/")
            w.writeAttribute(NsManifest, "version", QStringLiteral("1.2"));
        w.writeAttribute(NsManifest, "media-type", QString::fromLatin1(type));
        w.writeEndElement();
    }
    for (const auto &picture : pictures) {
        w.writeStartElement(NsManifest, "file-entry");
        w.writeAttribute(NsManifest, "full-path", picture.first);
        w.writeAttribute(NsManifest, "media-type", QStringLiteral("image/png"));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Has the one style that the cell styles of the content name as their parent.
QByteArray styles()
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(NsOffice, "office");
    w.writeNamespace(NsStyle, "style");
    w.writeStartElement(NsOffice, "document-styles");
    w.writeAttribute(NsOffice, "version", QStringLiteral("1.2"));
    w.writeStartElement(NsOffice, "styles");
    w.writeStartElement(NsStyle, "style");
    w.writeAttribute(NsStyle, "name", QStringLiteral("Default"));
    w.writeAttribute(NsStyle, "family", QStringLiteral("table-cell"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace

void writeOds(const Workbook &workbook, const QString &fileName)
{
    // Checked before the archive is opened, so an empty workbook doesn't get as far as the target
    // file.
    if (workbook.sheetCount() == 0)
        throw ESpreadsheetError(QStringLiteral("В книге нет листов"));
    OdsExport writer(workbook);
    // Built ahead of the archive, for two reasons: the manifest, which is added earlier than the
    // content, needs the list of pictures that this call fills, and an exception here comes before
    // the file is opened.
    const QByteArray content = writer.content();
    ZipWriter zip(fileName);
    // First and uncompressed, so that programs can recognise the file type from bytes at a fixed
    // place without unpacking anything.
    zip.add(QStringLiteral("mimetype"), MimeType, true);
    zip.add(QStringLiteral("META-INF/manifest.xml"), manifest(writer.pictures()));
    zip.add(QStringLiteral("styles.xml"), styles());
    zip.add(QStringLiteral("content.xml"), content);
    // The same list as in the manifest, so each picture listed there is also present under that
    // path.
    for (const auto &[path, png] : writer.pictures())
        zip.add(path, png);
    // A ZIP archive ends with its directory of entries, so closing has to follow the last add.
    zip.close();
}

} // namespace xp
