/*
 * Turns the prepared pages of a report into an OpenDocument text package. Each page becomes a
 * DocumentPage, and that one vector feeds the pictures, styles.xml and content.xml, so the three
 * parts agree on page order and numbering. The parts refer to each other by generated names alone:
 * content.xml starts a page through the master page M<p> that styles.xml defines, and cells find
 * their styles by page and item number. The XML helpers append to a caller's stream writer and
 * depend on being called while the right parent element is open. OdtExport::write drives the whole
 * sequence and reports archive errors as EReportError.
 */
#include "OdtExport.h"

#include "DocumentPage.h"
#include "Report.h"
#include "ReportError.h"
#include "ZipArchive.h"

#include <QXmlStreamWriter>

namespace xp::report {

namespace {

// Elements and attributes are written by these URIs, not by prefix. Each URI used needs its
// writeNamespace call in odtStartDocument, otherwise QXmlStreamWriter makes up a prefix where the
// URI first appears.
constexpr QLatin1String kOdtOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr QLatin1String kOdtStyle("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
constexpr QLatin1String kOdtText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
constexpr QLatin1String kOdtTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
constexpr QLatin1String kOdtFo("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
constexpr QLatin1String kOdtDraw("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
constexpr QLatin1String kOdtSvg("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
constexpr QLatin1String kOdtXlink("http://www.w3.org/1999/xlink");

// Package path of the n-th picture of the document, counted from 1.
QString odtPicturePath(int n)
{
    // The same path names the archive entry, the manifest line and the image reference in
    // content.xml. All three take it from here, because a picture is found only if they are
    // identical.
    return QStringLiteral("Pictures/image%1.png").arg(n);
}

// Formats a length with three decimals and a point whatever the user's locale, as QString::number
// ignores it: 210 becomes "210.000mm".
QString odtMm(double mm)
{
    return QString::number(mm, 'f', 3) + QStringLiteral("mm");
}

// Grid, gap and drawing measures are in pixels and go through here; paper sizes and margins are
// already in millimetres and go to odtMm directly.
QString odtPx(double px)
{
    return odtMm(px / kPixelsPerMm);
}

// Begins a part and leaves its root element open, so the caller has to end it along with the
// document.
void odtStartDocument(QXmlStreamWriter &x, const QString &root)
{
    // Blanks and line breaks can count as content in a text document, so no indentation is added
    // between elements.
    x.setAutoFormatting(false);
    x.writeStartDocument();
    // Declarations made before the root is started are attached to the root, so every prefix is
    // valid throughout the part.
    x.writeNamespace(kOdtOffice, QStringLiteral("office"));
    x.writeNamespace(kOdtStyle, QStringLiteral("style"));
    x.writeNamespace(kOdtText, QStringLiteral("text"));
    x.writeNamespace(kOdtTable, QStringLiteral("table"));
    x.writeNamespace(kOdtFo, QStringLiteral("fo"));
    x.writeNamespace(kOdtDraw, QStringLiteral("draw"));
    x.writeNamespace(kOdtSvg, QStringLiteral("svg"));
    x.writeNamespace(kOdtXlink, QStringLiteral("xlink"));
    x.writeStartElement(kOdtOffice, root);
    x.writeAttribute(kOdtOffice, QStringLiteral("version"), QStringLiteral("1.2"));
}

// Gives the value of one border side. A width of 2 in red gives "1.50pt solid #ff0000"; a side
// that is switched off gives "none" whatever its width and colour.
QString odtBorder(bool on, const FrameSpec &f)
{
    if (!on)
        return QStringLiteral("none");
    return QStringLiteral("%1pt solid %2").arg(QString::number(f.width * 0.75, 'f', 2), f.color.name());
}

// Must be called inside an open style element. Weight and slant are written even when normal, so
// they are stated outright and not inherited; underline and strike-out appear only when set.
void odtTextProperties(QXmlStreamWriter &x, const FontSpec &font)
{
    x.writeStartElement(kOdtStyle, QStringLiteral("text-properties"));
    x.writeAttribute(kOdtFo, QStringLiteral("font-family"), font.name);
    x.writeAttribute(kOdtFo, QStringLiteral("font-size"), QString::number(font.size) + QStringLiteral("pt"));
    x.writeAttribute(kOdtFo, QStringLiteral("font-weight"), font.bold ? QStringLiteral("bold") : QStringLiteral("normal"));
    x.writeAttribute(kOdtFo, QStringLiteral("font-style"), font.italic ? QStringLiteral("italic") : QStringLiteral("normal"));
    x.writeAttribute(kOdtFo, QStringLiteral("color"), font.color.name());
    if (font.underline) {
        x.writeAttribute(kOdtStyle, QStringLiteral("text-underline-style"), QStringLiteral("solid"));
        x.writeAttribute(kOdtStyle, QStringLiteral("text-underline-width"), QStringLiteral("auto"));
        x.writeAttribute(kOdtStyle, QStringLiteral("text-underline-color"), QStringLiteral("font-color"));
    }
    if (font.strikeOut)
        x.writeAttribute(kOdtStyle, QStringLiteral("text-line-through-style"), QStringLiteral("solid"));
    x.writeEndElement();
}

// Builds styles.xml with a page layout and a master page for each prepared page, even when sizes
// and margins repeat. The first page gets layout PL1 and master M1; odtPageStyles refers to the
// same M numbers, so both must count from 1 in vector order.
QByteArray odtStyles(const std::vector<DocumentPage> &pages)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    odtStartDocument(x, QStringLiteral("document-styles"));
    x.writeStartElement(kOdtOffice, QStringLiteral("automatic-styles"));
    for (size_t i = 0; i < pages.size(); ++i) {
        const DocumentPage &d = pages[i];
        x.writeStartElement(kOdtStyle, QStringLiteral("page-layout"));
        x.writeAttribute(kOdtStyle, QStringLiteral("name"), QStringLiteral("PL%1").arg(i + 1));
        x.writeStartElement(kOdtStyle, QStringLiteral("page-layout-properties"));
        x.writeAttribute(kOdtFo, QStringLiteral("page-width"), odtMm(d.page->paperWidth));
        x.writeAttribute(kOdtFo, QStringLiteral("page-height"), odtMm(d.page->paperHeight));
        // A 297 by 210 page is landscape; a square one counts as portrait. The width and height
        // above are written as they are, never swapped to suit the orientation.
        x.writeAttribute(kOdtStyle, QStringLiteral("print-orientation"),
                         d.page->paperWidth > d.page->paperHeight ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        x.writeAttribute(kOdtFo, QStringLiteral("margin-left"), odtMm(d.leftMargin));
        x.writeAttribute(kOdtFo, QStringLiteral("margin-top"), odtMm(d.topMargin));
        x.writeAttribute(kOdtFo, QStringLiteral("margin-right"), odtMm(d.rightMargin));
        x.writeAttribute(kOdtFo, QStringLiteral("margin-bottom"), odtMm(d.bottomMargin));
        x.writeEndElement();
        x.writeEndElement();
    }
    x.writeEndElement();
    // Master pages belong to a different section from the layouts, hence a second loop over the
    // same pages, which ties M<n> to PL<n> by name.
    x.writeStartElement(kOdtOffice, QStringLiteral("master-styles"));
    for (size_t i = 0; i < pages.size(); ++i) {
        x.writeStartElement(kOdtStyle, QStringLiteral("master-page"));
        x.writeAttribute(kOdtStyle, QStringLiteral("name"), QStringLiteral("M%1").arg(i + 1));
        x.writeAttribute(kOdtStyle, QStringLiteral("page-layout-name"), QStringLiteral("PL%1").arg(i + 1));
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

// Automatic styles of one page: T<p> the table (it starts the page's
// master page), C<p>.<c> columns, R<p>.<r> rows, and per item a cell style
// X<p>.<i> and a paragraph style Q<p>.<i>.
void odtPageStyles(QXmlStreamWriter &x, const DocumentPage &d, int p)
{
    const PageGrid &g = d.grid;
    // Opens the style element and leaves it open for more attributes and property children. Every
    // use therefore needs its own closing writeEndElement, after the one that closes the
    // properties.
    auto style = [&](const QString &name, const QString &family) {
        x.writeStartElement(kOdtStyle, QStringLiteral("style"));
        x.writeAttribute(kOdtStyle, QStringLiteral("name"), name);
        x.writeAttribute(kOdtStyle, QStringLiteral("family"), family);
    };
    // A page without items gets no table, so its master page hangs on the paragraph style E<p>
    // instead. Returning here also keeps the grid's edges from being read below. odtPageTable
    // makes the same test and uses that style.
    if (g.items.empty()) {
        style(QStringLiteral("E%1").arg(p), QStringLiteral("paragraph"));
        x.writeAttribute(kOdtStyle, QStringLiteral("master-page-name"), QStringLiteral("M%1").arg(p));
        x.writeEndElement();
        return;
    }
    style(QStringLiteral("T%1").arg(p), QStringLiteral("table"));
    // A master page name on a style makes the content start a new page with that master. This is
    // what separates the prepared pages and gives each its own paper size; no other page break is
    // written.
    x.writeAttribute(kOdtStyle, QStringLiteral("master-page-name"), QStringLiteral("M%1").arg(p));
    x.writeStartElement(kOdtStyle, QStringLiteral("table-properties"));
    // The width spans from the first to the last vertical grid line. The left margin stays zero
    // because the page margin already puts the table where the objects begin.
    x.writeAttribute(kOdtStyle, QStringLiteral("width"), odtPx(g.xs.back() - g.xs.front()));
    x.writeAttribute(kOdtTable, QStringLiteral("align"), QStringLiteral("left"));
    x.writeAttribute(kOdtFo, QStringLiteral("margin-left"), QStringLiteral("0mm"));
    x.writeEndElement();
    x.writeEndElement();
    for (int c = 0; c < g.columnCount(); ++c) {
        style(QStringLiteral("C%1.%2").arg(p).arg(c), QStringLiteral("table-column"));
        x.writeStartElement(kOdtStyle, QStringLiteral("table-column-properties"));
        x.writeAttribute(kOdtStyle, QStringLiteral("column-width"), odtPx(g.columnWidth(c)));
        x.writeEndElement();
        x.writeEndElement();
    }
    for (int r = 0; r < g.rowCount(); ++r) {
        style(QStringLiteral("R%1.%2").arg(p).arg(r), QStringLiteral("table-row"));
        x.writeStartElement(kOdtStyle, QStringLiteral("table-row-properties"));
        // This is a minimum height, so a row can grow when its text needs more room than the grid
        // gave it.
        x.writeAttribute(kOdtStyle, QStringLiteral("min-row-height"), odtPx(g.rowHeight(r)));
        x.writeEndElement();
        x.writeEndElement();
    }
    // The index i into the grid's items becomes part of the style names, and odtPageTable works
    // out the same index again. Skipping or reordering items here would break that match.
    for (size_t i = 0; i < g.items.size(); ++i) {
        const PreparedObject &o = *g.items[i].object;
        style(QStringLiteral("X%1.%2").arg(p).arg(i), QStringLiteral("table-cell"));
        x.writeStartElement(kOdtStyle, QStringLiteral("table-cell-properties"));
        x.writeAttribute(kOdtFo, QStringLiteral("padding"), QStringLiteral("0mm"));
        // Only memos show a frame and a fill; for other kinds all four sides are written as
        // "none".
        const bool memo = o.kind == PreparedKind::Memo;
        x.writeAttribute(kOdtFo, QStringLiteral("border-left"), odtBorder(memo && o.frame.left, o.frame));
        x.writeAttribute(kOdtFo, QStringLiteral("border-top"), odtBorder(memo && o.frame.top, o.frame));
        x.writeAttribute(kOdtFo, QStringLiteral("border-right"), odtBorder(memo && o.frame.right, o.frame));
        x.writeAttribute(kOdtFo, QStringLiteral("border-bottom"), odtBorder(memo && o.frame.bottom, o.frame));
        // QColor::name() carries no alpha, so a fully transparent fill has to be left out or it
        // would be painted as a solid colour.
        if (memo && o.fill.isValid() && o.fill.alpha() > 0)
            x.writeAttribute(kOdtFo, QStringLiteral("background-color"), o.fill.name());
        // Indexed by the numeric value of vAlign, so its enumerators must stay in the order top,
        // middle, bottom, starting at 0. The array for hAlign below depends on its enum in the
        // same way, with four values.
        static const char *const v[] = {"top", "middle", "bottom"};
        x.writeAttribute(kOdtStyle, QStringLiteral("vertical-align"), QLatin1String(v[int(o.vAlign)]));
        x.writeEndElement();
        x.writeEndElement();
        style(QStringLiteral("Q%1.%2").arg(p).arg(i), QStringLiteral("paragraph"));
        x.writeStartElement(kOdtStyle, QStringLiteral("paragraph-properties"));
        static const char *const h[] = {"start", "center", "end", "justify"};
        x.writeAttribute(kOdtFo, QStringLiteral("text-align"), QLatin1String(h[int(o.hAlign)]));
        x.writeAttribute(kOdtFo, QStringLiteral("margin-top"), QStringLiteral("0mm"));
        x.writeAttribute(kOdtFo, QStringLiteral("margin-bottom"), QStringLiteral("0mm"));
        // The text's side gaps are paragraph margins, since the cell padding is zero.
        x.writeAttribute(kOdtFo, QStringLiteral("margin-left"), odtPx(o.gapLeft));
        x.writeAttribute(kOdtFo, QStringLiteral("margin-right"), odtPx(o.gapRight));
        x.writeEndElement();
        odtTextProperties(x, o.font);
        x.writeEndElement();
    }
}

// Writes one paragraph per line of the object, all in the same style. An empty line skips the
// inner loop and still yields an empty paragraph, which keeps its height in the cell.
void odtParagraphs(QXmlStreamWriter &x, const PreparedObject &o, const QString &styleName)
{
    for (const QString &line : DocumentPage::lines(o)) {
        x.writeStartElement(kOdtText, QStringLiteral("p"));
        x.writeAttribute(kOdtText, QStringLiteral("style-name"), styleName);
        // Runs of blanks are kept as the page showed them.
        qsizetype i = 0;
        while (i < line.size()) {
            // Finds the next run of two or more blanks; single blanks go out as ordinary
            // characters. ODF readers collapse a run to one blank, so the first is written as text
            // and the rest as a counted text:s element. For "a   b" with three blanks, j is 1, "a
            // " is written, k stops at 4, the count is 4 - 1 - 1 = 2, and the loop goes on at "b".
            qsizetype j = line.indexOf(QStringLiteral("  "), i);
            if (j < 0) {
                x.writeCharacters(line.mid(i));
                break;
            }
            x.writeCharacters(line.mid(i, j - i + 1));
            qsizetype k = j + 1;
            while (k < line.size() && line[k] == u' ')
                ++k;
            x.writeEmptyElement(kOdtText, QStringLiteral("s"));
            // An attribute written right after writeEmptyElement still belongs to that element.
            x.writeAttribute(kOdtText, QStringLiteral("c"), QString::number(k - j - 1));
            i = k;
        }
        x.writeEndElement();
    }
}

// Writes the table of page p, or its single empty paragraph. Every style name used here has to be
// defined by odtPageStyles for the same p.
void odtPageTable(QXmlStreamWriter &x, const DocumentPage &d, int p)
{
    const PageGrid &g = d.grid;
    if (g.items.empty()) {
        x.writeStartElement(kOdtText, QStringLiteral("p"));
        x.writeAttribute(kOdtText, QStringLiteral("style-name"), QStringLiteral("E%1").arg(p));
        x.writeEndElement();
        return;
    }
    x.writeStartElement(kOdtTable, QStringLiteral("table"));
    x.writeAttribute(kOdtTable, QStringLiteral("name"), QStringLiteral("Страница%1").arg(p));
    x.writeAttribute(kOdtTable, QStringLiteral("style-name"), QStringLiteral("T%1").arg(p));
    for (int c = 0; c < g.columnCount(); ++c) {
        x.writeEmptyElement(kOdtTable, QStringLiteral("table-column"));
        x.writeAttribute(kOdtTable, QStringLiteral("style-name"), QStringLiteral("C%1.%2").arg(p).arg(c));
    }
    for (int r = 0; r < g.rowCount(); ++r) {
        x.writeStartElement(kOdtTable, QStringLiteral("table-row"));
        x.writeAttribute(kOdtTable, QStringLiteral("style-name"), QStringLiteral("R%1.%2").arg(p).arg(r));
        for (int c = 0; c < g.columnCount(); ++c) {
            // Each row writes exactly one element per grid column: an item's cell, a covered cell
            // or an empty one. Leaving one out would shift the rest of the row to the left.
            if (const PageGrid::Item *item = g.itemAt(r, c)) {
                // Pointer distance gives the item's position in the grid's items, the number its X
                // and Q styles were named with. It holds because itemAt points into that same
                // array.
                const size_t index = size_t(item - g.items.data());
                x.writeStartElement(kOdtTable, QStringLiteral("table-cell"));
                x.writeAttribute(kOdtTable, QStringLiteral("style-name"), QStringLiteral("X%1.%2").arg(p).arg(index));
                // Last column and row are inclusive: an item from column 2 to column 4 spans 4 - 2
                // + 1 = 3. The attribute is left out for a span of one.
                if (item->lastColumn > item->column)
                    x.writeAttribute(kOdtTable, QStringLiteral("number-columns-spanned"),
                                     QString::number(item->lastColumn - item->column + 1));
                if (item->lastRow > item->row)
                    x.writeAttribute(kOdtTable, QStringLiteral("number-rows-spanned"),
                                     QString::number(item->lastRow - item->row + 1));
                odtParagraphs(x, *item->object, QStringLiteral("Q%1.%2").arg(p).arg(index));
                x.writeEndElement();
            } else if (g.covered(r, c)) {
                // Positions under a span still need a placeholder, of this special kind; a plain
                // cell here would add a column to the row.
                x.writeEmptyElement(kOdtTable, QStringLiteral("covered-table-cell"));
            } else {
                x.writeEmptyElement(kOdtTable, QStringLiteral("table-cell"));
            }
        }
        x.writeEndElement();
    }
    x.writeEndElement();
}

// Drawings sit on their page at their place, over or under the texts (G1, G2).
void odtDrawingStyles(QXmlStreamWriter &x)
{
    static const std::pair<const char *, const char *> styles[] = {{"G1", "foreground"}, {"G2", "background"}};
    for (const auto &[name, through] : styles) {
        x.writeStartElement(kOdtStyle, QStringLiteral("style"));
        x.writeAttribute(kOdtStyle, QStringLiteral("name"), QLatin1String(name));
        x.writeAttribute(kOdtStyle, QStringLiteral("family"), QStringLiteral("graphic"));
        x.writeStartElement(kOdtStyle, QStringLiteral("graphic-properties"));
        x.writeAttribute(kOdtStyle, QStringLiteral("wrap"), QStringLiteral("run-through"));
        x.writeAttribute(kOdtStyle, QStringLiteral("run-through"), QLatin1String(through));
        x.writeAttribute(kOdtStyle, QStringLiteral("vertical-pos"), QStringLiteral("from-top"));
        // Offsets count from the edge of the paper, not from the margins, which is why odtDrawings
        // can write a drawing's area without subtracting them.
        x.writeAttribute(kOdtStyle, QStringLiteral("vertical-rel"), QStringLiteral("page"));
        x.writeAttribute(kOdtStyle, QStringLiteral("horizontal-pos"), QStringLiteral("from-left"));
        x.writeAttribute(kOdtStyle, QStringLiteral("horizontal-rel"), QStringLiteral("page"));
        x.writeAttribute(kOdtFo, QStringLiteral("padding"), QStringLiteral("0mm"));
        x.writeAttribute(kOdtFo, QStringLiteral("border"), QStringLiteral("none"));
        x.writeEndElement();
        x.writeEndElement();
    }
}

// Numbers the drawings through the whole document, not per page. The order must be that of the
// loops in OdtExport::write, which name the picture entries. With two drawings on page 1 and one
// on page 3, the last is image3.png, anchored to page 3 with z-index 2.
void odtDrawings(QXmlStreamWriter &x, const std::vector<DocumentPage> &pages)
{
    int n = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const DocumentDrawing &d : pages[p].drawings) {
            ++n;
            x.writeStartElement(kOdtDraw, QStringLiteral("frame"));
            x.writeAttribute(kOdtDraw, QStringLiteral("style-name"), d.behindText ? QStringLiteral("G2") : QStringLiteral("G1"));
            x.writeAttribute(kOdtDraw, QStringLiteral("name"), QStringLiteral("Рисунок%1").arg(n));
            x.writeAttribute(kOdtText, QStringLiteral("anchor-type"), QStringLiteral("page"));
            // This counts pages of the finished document, so it relies on each prepared page
            // taking up one page there.
            x.writeAttribute(kOdtText, QStringLiteral("anchor-page-number"), QString::number(p + 1));
            x.writeAttribute(kOdtSvg, QStringLiteral("x"), odtPx(d.area.left()));
            x.writeAttribute(kOdtSvg, QStringLiteral("y"), odtPx(d.area.top()));
            x.writeAttribute(kOdtSvg, QStringLiteral("width"), odtPx(d.area.width()));
            x.writeAttribute(kOdtSvg, QStringLiteral("height"), odtPx(d.area.height()));
            // The z-index follows the running number, so a later drawing lies over an earlier one
            // in the same layer.
            x.writeAttribute(kOdtDraw, QStringLiteral("z-index"), QString::number(n - 1));
            x.writeEmptyElement(kOdtDraw, QStringLiteral("image"));
            x.writeAttribute(kOdtXlink, QStringLiteral("href"), odtPicturePath(n));
            x.writeAttribute(kOdtXlink, QStringLiteral("type"), QStringLiteral("simple"));
            x.writeAttribute(kOdtXlink, QStringLiteral("show"), QStringLiteral("embed"));
            x.writeAttribute(kOdtXlink, QStringLiteral("actuate"), QStringLiteral("onLoad"));
            x.writeEndElement();
        }
    }
}

// Builds content.xml. The automatic styles of all pages come first, then the body that uses them,
// both loops passing the same page number counted from 1.
QByteArray odtContent(const std::vector<DocumentPage> &pages)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    odtStartDocument(x, QStringLiteral("document-content"));
    x.writeStartElement(kOdtOffice, QStringLiteral("automatic-styles"));
    odtDrawingStyles(x);
    for (size_t i = 0; i < pages.size(); ++i)
        odtPageStyles(x, pages[i], int(i + 1));
    x.writeEndElement();
    x.writeStartElement(kOdtOffice, QStringLiteral("body"));
    x.writeStartElement(kOdtOffice, QStringLiteral("text"));
    // Frames anchored to a page come before the text.
    odtDrawings(x, pages);
    for (size_t i = 0; i < pages.size(); ++i)
        odtPageTable(x, pages[i], int(i + 1));
    // With no prepared pages, one empty paragraph gives the document some content.
    if (pages.empty())
        x.writeEmptyElement(kOdtText, QStringLiteral("p"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

// Lists the package's parts; the count must equal the number of pictures added to the archive.
// With 0 only the fixed entries remain.
QByteArray odtManifest(int pictures)
{
    QByteArray out = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
        " <manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n");
    // Picture paths are plain ASCII, so the Latin-1 conversion loses nothing and the text stays
    // valid UTF-8.
    for (int n = 1; n <= pictures; ++n)
        out += " <manifest:file-entry manifest:full-path=\"" + odtPicturePath(n).toLatin1()
             + "\" manifest:media-type=\"image/png\"/>\n";
    out += "</manifest:manifest>\n";
    return out;
}

} // namespace

void OdtExport::write(Report &report, const QString &path)
{
    // Pages are laid out before the archive is opened, so an exception here leaves the target path
    // untouched and reaches the caller unwrapped.
    std::vector<DocumentPage> pages;
    for (const PreparedPage &p : report.prepared().pages())
        pages.emplace_back(p);
    try {
        xp::ZipWriter zip(path);
        // ODF expects this entry first and uncompressed, so that a file's type can be recognised
        // from its leading bytes. Keep it ahead of every other add, and its text equal to the
        // media type of "/" in the manifest.
        zip.add(QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text"), true);
        // Pictures go in before the manifest because this loop also counts them for it.
        int pictures = 0;
        for (const DocumentPage &d : pages)
            for (const DocumentDrawing &drawing : d.drawings)
                zip.add(odtPicturePath(++pictures), drawing.png);
        zip.add(QStringLiteral("META-INF/manifest.xml"), odtManifest(pictures));
        zip.add(QStringLiteral("styles.xml"), odtStyles(pages));
        zip.add(QStringLiteral("content.xml"), odtContent(pages));
        // Closing stays inside the try block, so an Exception raised while finishing the archive
        // is also reported with the file's path.
        zip.close();
    } catch (const Exception &e) {
        throw EReportError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, e.message()));
    }
}

} // namespace xp::report
