// XLSX reader: sheet order and names from the workbook part and its
// relationships, shared strings (rich text runs joined), cell values typed by
// their cell type and number format, cell formats, merges and sizes.
#include "WorkbookIO.h"

#include "DateUtils.h"
#include "Variants.h"
#include "ZipArchive.h"

#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

namespace xp {

namespace {

struct SheetRef
{
    QString name;
    // Full name inside the package, already resolved, such as xl/worksheets/sheet1.xml, so that
    // readSheet can hand it straight to the ZipReader.
    QString part;
};

// For use after a read loop: atEnd() also turns true on a parse error, so a broken part leaves the
// loop just like a finished one and hasError() is what tells them apart.
[[noreturn]] void malformed(const QString &part, const QXmlStreamReader &xml)
{
    throw ESpreadsheetError(QStringLiteral("Ошибка в части \"%1\" файла XLSX: %2").arg(part, xml.errorString()));
}

// Compares local names, case included, so a relationship's Id and a sheet's r:id need different
// arguments. A missing attribute and an empty one look the same to isEmpty(), and toInt() on
// either gives 0, which readStyles and readSheet rely on as the default index.
QString attr(const QXmlStreamReader &xml, QStringView name)
{
    // Attributes without a prefix, or with any prefix (r:id).
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name() == name)
            return a.value().toString();
    return QString();
}

// The default stands in for a missing or empty attribute. In a font, a bare b element with default
// true means bold, while val="0" turns it off; a text other than 1 or true counts as false.
bool boolAttr(const QXmlStreamReader &xml, QStringView name, bool def)
{
    const QString v = attr(xml, name);
    if (v.isEmpty())
        return def;
    return v == u"1" || v == u"true";
}

// _xHHHH_ stands for a character XML cannot hold.
QString decodeEscapes(const QString &s)
{
    if (!s.contains(u"_x"))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The escape is seven characters long: _x000D_ gives a carriage return. An underscore can
        // itself be escaped, so _x005F_x000D_ yields an underscore, the scan goes on at the x
        // after it, and the result is the literal text _x000D_.
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                // Lands on the closing underscore; the loop's own ++i then steps past it.
                i += 6;
                continue;
            }
        }
        // Also reached when the four characters are not a hex number, so a text that merely
        // resembles an escape is kept as it is.
        out += s[i];
    }
    return out;
}

// Part names inside the package, from a target relative to the source's folder.
QString resolveTarget(const QString &baseFolder, const QString &target)
{
    // A leading slash means the package root, while names in the archive carry no slash in front:
    // /xl/styles.xml becomes xl/styles.xml.
    if (target.startsWith(u'/'))
        return target.mid(1);
    // With the base xl/ the target ../docProps/app.xml splits into xl, .., docProps, app.xml and
    // comes out as docProps/app.xml.
    QStringList parts = (baseFolder + target).split(u'/', Qt::SkipEmptyParts);
    QStringList out;
    for (const QString &p : parts) {
        if (p == u"..") {
            // A .. that would climb above the package root is ignored.
            if (!out.isEmpty())
                out.removeLast();
        } else if (p != u".") {
            out << p;
        }
    }
    return out.join(u'/');
}

QString folderOf(const QString &part)
{
    // The slash stays on the folder, so a target can be appended directly; a part at the root
    // gives an empty folder.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relsOf(const QString &part)
{
    // xl/workbook.xml gives xl/_rels/workbook.xml.rels, and an empty part name gives _rels/.rels,
    // the relationships of the package itself.
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
}

// Id -> (type, target part)
QHash<QString, QPair<QString, QString>> readRels(const ZipReader &zip, const QString &part)
{
    QHash<QString, QPair<QString, QString>> rels;
    const QString relsPart = relsOf(part);
    // A part without relationships is normal, so the absence gives an empty table and no error.
    if (!zip.contains(relsPart))
        return rels;
    QXmlStreamReader xml(zip.read(relsPart));
    while (!xml.atEnd()) {
        xml.readNext();
        // External targets are addresses outside the package and must not be resolved as part
        // names. Should an Id occur twice, the later entry replaces the earlier one.
        if (xml.isStartElement() && xml.name() == u"Relationship" && attr(xml, u"TargetMode") != u"External")
            rels.insert(attr(xml, u"Id"), {attr(xml, u"Type"), resolveTarget(folderOf(part), attr(xml, u"Target"))});
    }
    if (xml.hasError())
        malformed(relsPart, xml);
    return rels;
}

QString workbookPart(const ZipReader &zip)
{
    // The workbook need not sit at its usual place, so the package relationships are asked first.
    // Types are compared by their ending because the leading part of the URI differs between the
    // strict and transitional forms of the format.
    const auto rels = readRels(zip, QString());
    for (const auto &[type, target] : rels)
        if (type.endsWith(u"/officeDocument"))
            return target;
    return QStringLiteral("xl/workbook.xml");
}

std::vector<SheetRef> readSheetList(const ZipReader &zip, QString *wbPartOut = nullptr)
{
    // The part name is handed out as well because readXlsx needs it again to find the styles and
    // shared strings through the same relationships.
    const QString wbPart = workbookPart(zip);
    if (wbPartOut)
        *wbPartOut = wbPart;
    const auto rels = readRels(zip, wbPart);
    // Filled in document order, which is the order of the tabs.
    std::vector<SheetRef> sheets;
    QXmlStreamReader xml(zip.read(wbPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet") {
            // An unknown id gives an empty pair, whose type fails the test below, so such a sheet
            // is skipped without an error.
            const auto rel = rels.value(attr(xml, u"id"));
            // Chart sheets and dialog sheets are not worksheets.
            if (rel.first.endsWith(u"/worksheet"))
                sheets.push_back({attr(xml, u"name"), rel.second});
        }
    }
    if (xml.hasError())
        malformed(wbPart, xml);
    return sheets;
}

// Text of the <t> elements below the current element (skipping phonetic runs).
QString readRichText(QXmlStreamReader &xml)
{
    // The reader must stand on the start tag of the enclosing element, which depth 1 accounts for.
    // The loop stops on the matching end tag, so the caller can simply go on reading from there.
    QString text;
    int depth = 1;
    bool inT = false;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                inT = true;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == u"t")
                inT = false;
        } else if (xml.isCharacters() && inT) {
            // Appended, since one t element may arrive as several character tokens and a rich text
            // has a t in each run: runs Ab and c give Abc. Whitespace between the elements is
            // dropped because inT is false there.
            text += xml.text();
        }
    }
    // Decoded once, after joining. If the XML broke off, this is a partial text, and the error is
    // left for the caller's hasError() check.
    return decodeEscapes(text);
}

QString builtinNumberFormat(int id)
{
    static const QHash<int, QString> codes = {
        {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"}, {11, "0.00E+00"},
        {12, "# ?/?"}, {13, "# ?\?/?\?"}, {14, "dd.mm.yyyy"}, {15, "d-mmm-yy"}, {16, "d-mmm"}, {17, "mmm-yy"},
        {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"}, {22, "dd.mm.yyyy h:mm"},
        {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
        {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"},
        {49, "@"}};
    return codes.value(id);
}

std::optional<QRgb> readColor(const QXmlStreamReader &xml)
{
    const QString rgb = attr(xml, u"rgb");
    // Eight digits are ARGB and the alpha is dropped: FF336699 is cut to 336699 and becomes 51,
    // 102, 153.
    if (rgb.size() == 8 || rgb.size() == 6) {
        bool ok = false;
        const uint v = rgb.right(6).toUInt(&ok, 16);
        if (ok)
            return qRgb(int(v >> 16) & 0xFF, int(v >> 8) & 0xFF, int(v) & 0xFF);
    }
    // Indexed and theme colours keep the default: only explicit RGB is exact.
    if (attr(xml, u"indexed") == u"64")
        return std::nullopt;
    return std::nullopt;
}

struct Styles
{
    // Indexed by the s attribute of a cell, so the order and count must match the cellXfs element
    // exactly.
    std::vector<CellFormat> xfs;
};

Styles readStyles(const ZipReader &zip, const QString &part)
{
    Styles styles;
    if (part.isEmpty() || !zip.contains(part))
        return styles;
    // These tables are looked up while the xf elements are read, so the code depends on number
    // formats, fonts, fills and borders standing before cellXfs, the order the format prescribes.
    QHash<int, QString> numFmts;
    std::vector<CellFormat> fonts, fills, borders; // only the fields each part sets
    QXmlStreamReader xml(zip.read(part));
    enum class Section { None, Fonts, Fills, Borders, CellXfs, Other } section = Section::None;
    // Points at the last element of one of the vectors. Growing a vector may move its elements, so
    // it is set anew after each emplace_back.
    CellFormat *current = nullptr;
    // LibreOffice writes vertical="bottom" into every xf, its default cell
    // too, and marks only a cell's own alignment as applied.
    bool alignmentApplied = true;
    // The open side of the current border; reset at its end tag so that a colour elsewhere is not
    // taken for this side.
    CellBorder *side = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            const auto n = xml.name();
            if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs" || n == u"cellStyleXfs"
                || n == u"dxfs")
                section = Section::None;
            else if (n == u"left" || n == u"right" || n == u"top" || n == u"bottom")
                side = nullptr;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const auto n = xml.name();
        if (n == u"numFmt") {
            numFmts.insert(attr(xml, u"numFmtId").toInt(), attr(xml, u"formatCode"));
        } else if (n == u"fonts") {
            section = Section::Fonts;
        } else if (n == u"fills") {
            section = Section::Fills;
        } else if (n == u"borders") {
            section = Section::Borders;
        } else if (n == u"cellXfs") {
            section = Section::CellXfs;
        } else if (n == u"cellStyleXfs" || n == u"dxfs") {
            // These sections hold font, fill and xf elements of their own. Counting them would
            // shift the indexes that cells and xfs use.
            section = Section::Other;
        } else if (section == Section::Fonts) {
            if (n == u"font") {
                fonts.emplace_back();
                current = &fonts.back();
            } else if (current) {
                if (n == u"b")
                    current->bold = boolAttr(xml, u"val", true);
                else if (n == u"i")
                    current->italic = boolAttr(xml, u"val", true);
                else if (n == u"strike")
                    current->strikeOut = boolAttr(xml, u"val", true);
                else if (n == u"u")
                    current->underline = attr(xml, u"val") != u"none";
                else if (n == u"sz")
                    current->fontSize = attr(xml, u"val").toDouble();
                else if (n == u"name")
                    current->fontName = attr(xml, u"val");
                else if (n == u"color")
                    current->fontColor = readColor(xml);
            }
        } else if (section == Section::Fills) {
            if (n == u"fill") {
                fills.emplace_back();
                current = &fills.back();
            } else if (current && n == u"patternFill") {
                // Marks a solid fill; its colour follows in fgColor. A grey
                // pattern has its dots in fgColor over bgColor.
                current->wrapText = attr(xml, u"patternType") == u"solid";
                // For other patterns neither the marker nor fillPattern is set, so their colours
                // are skipped and the fill counts as none.
                if (attr(xml, u"patternType") == u"gray125")
                    current->fillPattern = FillPattern::Gray125;
            } else if (current && n == u"fgColor" && current->wrapText) {
                // In a solid fill the visible colour is fgColor, so it becomes the model's
                // background; bgColor is not read for it.
                current->background = readColor(xml);
            } else if (current && n == u"fgColor" && current->fillPattern == FillPattern::Gray125) {
                current->patternColor = readColor(xml);
            } else if (current && n == u"bgColor" && current->fillPattern == FillPattern::Gray125) {
                current->background = readColor(xml);
            }
        } else if (section == Section::Borders) {
            if (n == u"border") {
                borders.emplace_back();
                current = &borders.back();
            } else if (current && (n == u"left" || n == u"right" || n == u"top" || n == u"bottom")) {
                side = n == u"left" ? &current->left : n == u"right" ? &current->right : n == u"top" ? &current->top
                                                                                                     : &current->bottom;
                const QString style = attr(xml, u"style");
                // The model is given two states, so a dashed, thick or double line also becomes
                // Thin.
                side->style = style.isEmpty() || style == u"none" ? BorderStyle::None : BorderStyle::Thin;
            } else if (side && n == u"color") {
                // A theme or indexed colour has no RGB here, and the line then falls back to
                // black.
                side->color = readColor(xml).value_or(qRgb(0, 0, 0));
            }
        } else if (section == Section::CellXfs) {
            if (n == u"xf") {
                styles.xfs.emplace_back();
                current = &styles.xfs.back();
                alignmentApplied = boolAttr(xml, u"applyAlignment", true);
                // A missing id reads as 0, the first entry. An id beyond its table leaves the
                // defaults of CellFormat in place.
                const int fontId = attr(xml, u"fontId").toInt();
                const int fillId = attr(xml, u"fillId").toInt();
                const int borderId = attr(xml, u"borderId").toInt();
                if (fontId >= 0 && size_t(fontId) < fonts.size()) {
                    const CellFormat &f = fonts[fontId];
                    current->fontName = f.fontName;
                    current->fontSize = f.fontSize;
                    current->fontColor = f.fontColor;
                    current->bold = f.bold;
                    current->italic = f.italic;
                    current->underline = f.underline;
                    current->strikeOut = f.strikeOut;
                }
                if (fillId >= 0 && size_t(fillId) < fills.size()) {
                    // Copied field by field on purpose: the fill's wrapText is the solid marker
                    // from above and must not reach the cell as text wrapping.
                    current->background = fills[fillId].background;
                    current->fillPattern = fills[fillId].fillPattern;
                    current->patternColor = fills[fillId].patternColor;
                }
                if (borderId >= 0 && size_t(borderId) < borders.size()) {
                    current->left = borders[borderId].left;
                    current->right = borders[borderId].right;
                    current->top = borders[borderId].top;
                    current->bottom = borders[borderId].bottom;
                }
                const int numFmtId = attr(xml, u"numFmtId").toInt();
                // The file's own codes win over the built-in ones, as a file may define an id that
                // the table also has.
                current->numberFormat = numFmts.contains(numFmtId) ? numFmts.value(numFmtId)
                                                                   : builtinNumberFormat(numFmtId);
                // General is stored as empty, so both spellings of no format end up equal and the
                // writer sets no code for them.
                if (current->numberFormat == u"General")
                    current->numberFormat.clear();
            } else if (current && n == u"alignment") {
                const QString h = attr(xml, u"horizontal");
                // Values without a counterpart, such as justify or fill, fall back to General.
                current->horizontal = h == u"left"     ? HorizontalAlignment::Left
                                      : h == u"center" ? HorizontalAlignment::Center
                                      : h == u"right"  ? HorizontalAlignment::Right
                                                       : HorizontalAlignment::General;
                const QString v = attr(xml, u"vertical");
                current->vertical = v == u"top"                             ? VerticalAlignment::Top
                                    : v == u"center"                        ? VerticalAlignment::Center
                                    : v == u"bottom" && alignmentApplied ? VerticalAlignment::Bottom
                                                                            : VerticalAlignment::Default;
                current->wrapText = boolAttr(xml, u"wrapText", false);
                // 1-90 counter-clockwise, 91-180 clockwise (less 90), 255 stacked.
                const int turn = attr(xml, u"textRotation").toInt();
                current->rotation = turn == 255                ? TextRotation::Stacked
                                    : turn > 90 && turn <= 180 ? TextRotation::Clockwise
                                    : turn > 0 && turn <= 90   ? TextRotation::CounterClockwise
                                                               : TextRotation::None;
            }
        }
    }
    if (xml.hasError())
        malformed(part, xml);
    return styles;
}

std::vector<QString> readSharedStrings(const ZipReader &zip, const QString &part)
{
    std::vector<QString> strings;
    if (part.isEmpty() || !zip.contains(part))
        return strings;
    QXmlStreamReader xml(zip.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        // An empty si still adds an entry, because cells refer to these strings by position.
        if (xml.isStartElement() && xml.name() == u"si")
            strings.push_back(readRichText(xml));
    }
    if (xml.hasError())
        malformed(part, xml);
    return strings;
}

// "AB12" -> row 11, column 27 (0-based); false when malformed.
bool parseCellRef(QStringView ref, int &row, int &column)
{
    // row and column are written on success alone; on failure they keep what the caller put there.
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        // Base 26 without a zero digit: A is 1, then B gives 1 * 26 + 2 = 28, so AB is column 27
        // counted from 0. Stopping at MaxColumns keeps a long run of letters from overflowing.
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > Worksheet::MaxColumns)
            return false;
        ++i;
    }
    bool ok = false;
    // The rest must be a number as a whole. A reference without letters, like 12, or without
    // digits, like AB, fails here.
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (col == 0 || !ok || r < 1 || r > Worksheet::MaxRows)
        return false;
    row = int(r - 1);
    column = int(col - 1);
    return true;
}

// For 9.140625 the sum is 2340 + 18 = 2358, divided by 256 and times 7 is 64.48, cut to 64 pixels,
// or about 0.667 inch.
double widthToInches(double width)
{
    // The stored width counts 7-pixel digits, the cell padding included; 96 dpi.
    return std::trunc(((256 * width + 18) / 256) * 7) / 96.0;
}

void readSheet(const ZipReader &zip, const QString &part, Worksheet &ws, const std::vector<QString> &strings,
               const std::vector<int> &xfToFormat, const Styles &styles)
{
    QXmlStreamReader xml(zip.read(part));
    // Starts before the first row, so that a first row without a number becomes row 0.
    int row = -1;
    int nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto n = xml.name();
        if (n == u"row") {
            const QString r = attr(xml, u"r");
            // The r attribute is optional; without it a row follows the previous one. Text that is
            // not a number gives 0 - 1 = -1 and is refused below.
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
            nextColumn = 0;
            if (row < 0 || row >= Worksheet::MaxRows)
                throw ESpreadsheetError(QStringLiteral("Неверный номер строки в части \"%1\"").arg(part));
            // Heights are stored in points, 72 to the inch. Automatic heights are not taken over.
            if (boolAttr(xml, u"customHeight", false))
                ws.setRowHeight(row, attr(xml, u"ht").toDouble() / 72.0);
        } else if (n == u"col") {
            if (!boolAttr(xml, u"customWidth", false) && attr(xml, u"width").isEmpty())
                continue;
            const int first = attr(xml, u"min").toInt() - 1;
            // min and max count from 1 and include both ends. The upper end is clipped to the
            // sheet; a run of 1024 columns is still applied, a run of 1025 is not.
            const int last = std::min(attr(xml, u"max").toInt() - 1, Worksheet::MaxColumns - 1);
            const double inches = widthToInches(attr(xml, u"width").toDouble());
            // Whole-sheet column runs are a default width, not per-column data.
            if (first >= 0 && last >= first && last - first < 1024)
                for (int c = first; c <= last; ++c)
                    ws.setColumnWidth(c, inches);
        } else if (n == u"mergeCell") {
            const QStringList ends = attr(xml, u"ref").split(u':');
            // A merge that cannot be parsed, has a single end or runs backwards is passed over,
            // unlike a bad cell reference, which stops the import.
            CellRange r;
            if (ends.size() == 2 && parseCellRef(ends[0], r.firstRow, r.firstColumn)
                && parseCellRef(ends[1], r.lastRow, r.lastColumn) && r.lastRow >= r.firstRow
                && r.lastColumn >= r.firstColumn)
                ws.mergeCells(r);
        } else if (n == u"c") {
            // Position for a cell without a reference: the current row, in the column after the
            // previous cell. A reference overrides both.
            int cRow = row, cCol = nextColumn;
            const QString ref = attr(xml, u"r");
            if (!ref.isEmpty() && !parseCellRef(ref, cRow, cCol))
                throw ESpreadsheetError(QStringLiteral("Неверная ссылка на ячейку \"%1\"").arg(ref));
            if (cRow < 0)
                cRow = 0;
            // Counted from the actual column, so after C5 a cell without a reference lands in D5.
            nextColumn = cCol + 1;
            const QString type = attr(xml, u"t");
            const int xf = attr(xml, u"s").toInt();
            // A missing s reads as 0, and 0 is accepted even when the file has no styles; any
            // other index must exist.
            if (xf < 0 || (xf > 0 && size_t(xf) >= xfToFormat.size()))
                throw ESpreadsheetError(QStringLiteral("Неверный номер формата в ячейке %1").arg(ref));
            const int formatId = xf >= 0 && size_t(xf) < xfToFormat.size() ? xfToFormat[xf] : 0;
            // Taken from the file's own xf, as this code decides below whether a number is a date.
            const QString code = xf >= 0 && size_t(xf) < styles.xfs.size() ? styles.xfs[xf].numberFormat : QString();
            QString v;
            QString inlineText;
            bool hasInline = false;
            bool formula = false;
            // Consumes the cell up to its end tag. readElementText() and readRichText() already
            // stop on the end tag of their element, so depth grows just for the elements they do
            // not handle.
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == u"v") {
                        v = xml.readElementText();
                    } else if (xml.name() == u"f") {
                        // The formula text is read and dropped; the cell keeps the result stored
                        // in the file and is marked as a formula.
                        formula = true;
                        xml.readElementText();
                    } else if (xml.name() == u"is") {
                        inlineText = readRichText(xml);
                        hasInline = true;
                    } else {
                        ++depth;
                    }
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            QVariant value;
            if (type == u"s") {
                bool ok = false;
                const int i = v.toInt(&ok);
                // An empty or non-numeric index is refused as well, not read as string 0.
                if (!ok || i < 0 || size_t(i) >= strings.size())
                    throw ESpreadsheetError(QStringLiteral("Неверный номер строки текста в ячейке %1").arg(ref));
                value = strings[i];
            } else if (type == u"inlineStr") {
                value = hasInline ? inlineText : decodeEscapes(v);
            } else if (type == u"e") {
                // A known error text is an error value; anything else stays text.
                const std::optional<CellErrorCode> error = cellErrorFromText(v);
                value = error ? errorValue(*error) : QVariant(decodeEscapes(v));
            } else if (type == u"str") {
                value = decodeEscapes(v);
            } else if (type == u"b") {
                if (!v.isEmpty())
                    value = v == u"1" || v == u"true";
            } else if (type == u"d") {
                // Rebuilt from date and time, so an offset or Z in the text is left out and the
                // clock reading stays as written.
                QDateTime dt = QDateTime::fromString(v, Qt::ISODateWithMs);
                if (dt.isValid())
                    value = QDateTime(dt.date(), dt.time());
            } else if (!v.isEmpty()) {
                // Untyped cells and type n. Text that is no number leaves the value unset.
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok)
                    value = isDateFormatCode(code) ? QVariant(daysToDateTime(d)) : QVariant(d);
            }
            // A cell without a value is still stored if it has a format, such as a border or fill
            // on a blank cell.
            if (value.isValid() || formatId != 0) {
                ws.setCell(cRow, cCol, value, formatId);
                if (formula)
                    ws.setFormula(cRow, cCol);
            }
        }
    }
    if (xml.hasError())
        malformed(part, xml);
}

} // namespace

QStringList readXlsxSheetNames(const QString &fileName)
{
    ZipReader zip(fileName);
    QStringList names;
    for (const SheetRef &s : readSheetList(zip))
        names << s.name;
    return names;
}

Workbook readXlsx(const QString &fileName)
{
    ZipReader zip(fileName);
    QString wbPart;
    const std::vector<SheetRef> sheets = readSheetList(zip, &wbPart);
    QString stylesPart, stringsPart;
    // Both parts are optional: a name left empty makes readStyles and readSharedStrings return an
    // empty result.
    for (const auto &[type, target] : readRels(zip, wbPart)) {
        if (type.endsWith(u"/styles"))
            stylesPart = target;
        else if (type.endsWith(u"/sharedStrings"))
            stringsPart = target;
    }
    Workbook wb;
    const Styles styles = readStyles(zip, stylesPart);
    // Maps an xf index of the file to a format id of the workbook. One entry is pushed per xf,
    // duplicates too, or later cells would get the wrong format.
    std::vector<int> xfToFormat;
    for (const CellFormat &f : styles.xfs) {
        // The default font of the file is the writer's default, not a format of its own.
        CellFormat mine = f;
        // Name and size are compared separately. If the first xf has Calibri 11, an xf with Arial
        // 11 keeps the name Arial while its size becomes 0, which the writer treats as unset.
        if (!styles.xfs.empty()) {
            const CellFormat &base = styles.xfs.front();
            if (mine.fontName == base.fontName)
                mine.fontName.clear();
            if (mine.fontSize == base.fontSize)
                mine.fontSize = 0;
        }
        xfToFormat.push_back(wb.addFormat(mine));
    }
    // Styles and strings must be complete before the first sheet, since cells hold just indexes
    // into them.
    const std::vector<QString> strings = readSharedStrings(zip, stringsPart);
    for (const SheetRef &s : sheets) {
        Worksheet &ws = wb.addSheet(s.name);
        readSheet(zip, s.part, ws, strings, xfToFormat, styles);
    }
    return wb;
}

} // namespace xp
