/*
 * Writes a report's prepared pages as a DOCX package, a zip of XML parts and PNG pictures. Each
 * page becomes a section of its own: a table built from the page grid carries the texts, and a
 * tiny paragraph after it holds the anchored drawings and, except on the last page, the section's
 * properties. Pictures are numbered from 1 across the whole document, and that number links a
 * drawing, its relationship and its media file, so the code that writes them must walk pages and
 * drawings in the same order.
 */
#include "DocxExport.h"

#include "DocumentPage.h"
#include "Report.h"
#include "ReportError.h"
#include "ZipArchive.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace xp::report {

namespace {

constexpr QLatin1String kDocxW("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
constexpr QLatin1String kDocxWp("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
constexpr QLatin1String kDocxA("http://schemas.openxmlformats.org/drawingml/2006/main");
constexpr QLatin1String kDocxPic("http://schemas.openxmlformats.org/drawingml/2006/picture");
constexpr QLatin1String kDocxR("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// English metric units: 9525 per engine pixel (96 dpi).
QString docxEmu(double px)
{
    // An inch has 914400 units, and 914400 / 96 = 9525. llround gives at least 64 bits, wide
    // enough for these large values.
    return QString::number(std::llround(px * 9525));
}

// Twentieths of a point: 15 per engine pixel (96 dpi).
QString docxTwipsPx(double px)
{
    // An inch is 1440 twips and 1440 / 96 = 15, so 10.5 pixels give 157.5, rounded to 158.
    return QString::number(std::lround(px * 15));
}

// For lengths kept in millimetres, such as paper and margins: 210 mm gives 210 * 1440 / 25.4 =
// 11905.5, written as 11906.
QString docxTwipsMm(double mm)
{
    return QString::number(std::lround(mm * 1440 / 25.4));
}

// Writes an element whose whole content is its val attribute. QXmlStreamWriter keeps an empty
// element's tag open until the next item is written, which is why attributes follow
// writeEmptyElement throughout.
void docxVal(QXmlStreamWriter &x, const QString &element, const QString &value)
{
    x.writeEmptyElement(kDocxW, element);
    x.writeAttribute(kDocxW, QStringLiteral("val"), value);
}

// Properties of one page's section; docxTinyParagraph writes them inside a paragraph, docxDocument
// at the end of the body.
void docxSection(QXmlStreamWriter &x, const DocumentPage &d)
{
    x.writeStartElement(kDocxW, QStringLiteral("sectPr"));
    x.writeEmptyElement(kDocxW, QStringLiteral("pgSz"));
    x.writeAttribute(kDocxW, QStringLiteral("w"), docxTwipsMm(d.page->paperWidth));
    x.writeAttribute(kDocxW, QStringLiteral("h"), docxTwipsMm(d.page->paperHeight));
    // Width and height are already those of the turned page, so orient only marks it as landscape
    // and swaps nothing.
    if (d.page->paperWidth > d.page->paperHeight)
        x.writeAttribute(kDocxW, QStringLiteral("orient"), QStringLiteral("landscape"));
    x.writeEmptyElement(kDocxW, QStringLiteral("pgMar"));
    x.writeAttribute(kDocxW, QStringLiteral("left"), docxTwipsMm(d.leftMargin));
    x.writeAttribute(kDocxW, QStringLiteral("top"), docxTwipsMm(d.topMargin));
    x.writeAttribute(kDocxW, QStringLiteral("right"), docxTwipsMm(d.rightMargin));
    x.writeAttribute(kDocxW, QStringLiteral("bottom"), docxTwipsMm(d.bottomMargin));
    x.writeAttribute(kDocxW, QStringLiteral("header"), QStringLiteral("0"));
    x.writeAttribute(kDocxW, QStringLiteral("footer"), QStringLiteral("0"));
    x.writeAttribute(kDocxW, QStringLiteral("gutter"), QStringLiteral("0"));
    x.writeEndElement();
}

// A drawing anchored to the page of the paragraph that holds it, at its
// place from the page's top-left; n counts the document's pictures from 1
// and names its relationship (rId<n>) and media part.
void docxDrawing(QXmlStreamWriter &x, const DocumentDrawing &d, int n)
{
    // The size is written twice, as the anchor's extent and as the picture's own ext; both take
    // these strings so that they cannot differ.
    const QString cx = docxEmu(d.area.width());
    const QString cy = docxEmu(d.area.height());
    // Offsets count from the page edge, so a drawing's place does not depend on the section's
    // margins.
    auto position = [&](const QString &element, double px) {
        x.writeStartElement(kDocxWp, element);
        x.writeAttribute(QStringLiteral("relativeFrom"), QStringLiteral("page"));
        x.writeTextElement(kDocxWp, QStringLiteral("posOffset"), docxEmu(px));
        x.writeEndElement();
    };
    x.writeStartElement(kDocxW, QStringLiteral("r"));
    x.writeStartElement(kDocxW, QStringLiteral("drawing"));
    x.writeStartElement(kDocxWp, QStringLiteral("anchor"));
    for (const char *a : {"distT", "distB", "distL", "distR", "simplePos", "locked"})
        x.writeAttribute(QLatin1String(a), QStringLiteral("0"));
    // Stacking order: a later drawing has the higher number and lies over an earlier one.
    x.writeAttribute(QStringLiteral("relativeHeight"), QString::number(n));
    x.writeAttribute(QStringLiteral("behindDoc"), d.behindText ? QStringLiteral("1") : QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("layoutInCell"), QStringLiteral("1"));
    x.writeAttribute(QStringLiteral("allowOverlap"), QStringLiteral("1"));
    // The schema demands this element, but with the simplePos attribute at 0 its coordinates are
    // not used. The anchor's children form a fixed sequence, so their order must stay.
    x.writeEmptyElement(kDocxWp, QStringLiteral("simplePos"));
    x.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    position(QStringLiteral("positionH"), d.area.left());
    position(QStringLiteral("positionV"), d.area.top());
    x.writeEmptyElement(kDocxWp, QStringLiteral("extent"));
    x.writeAttribute(QStringLiteral("cx"), cx);
    x.writeAttribute(QStringLiteral("cy"), cy);
    x.writeEmptyElement(kDocxWp, QStringLiteral("effectExtent"));
    for (const char *a : {"l", "t", "r", "b"})
        x.writeAttribute(QLatin1String(a), QStringLiteral("0"));
    // Text neither wraps around the drawing nor makes room for it.
    x.writeEmptyElement(kDocxWp, QStringLiteral("wrapNone"));
    x.writeEmptyElement(kDocxWp, QStringLiteral("docPr"));
    x.writeAttribute(QStringLiteral("id"), QString::number(n));
    x.writeAttribute(QStringLiteral("name"), QStringLiteral("Рисунок %1").arg(n));
    x.writeEmptyElement(kDocxWp, QStringLiteral("cNvGraphicFramePr"));
    x.writeStartElement(kDocxA, QStringLiteral("graphic"));
    x.writeStartElement(kDocxA, QStringLiteral("graphicData"));
    x.writeAttribute(QStringLiteral("uri"), kDocxPic);
    x.writeStartElement(kDocxPic, QStringLiteral("pic"));
    x.writeStartElement(kDocxPic, QStringLiteral("nvPicPr"));
    x.writeEmptyElement(kDocxPic, QStringLiteral("cNvPr"));
    x.writeAttribute(QStringLiteral("id"), QString::number(n));
    x.writeAttribute(QStringLiteral("name"), QStringLiteral("image%1.png").arg(n));
    x.writeEmptyElement(kDocxPic, QStringLiteral("cNvPicPr"));
    x.writeEndElement();
    x.writeStartElement(kDocxPic, QStringLiteral("blipFill"));
    x.writeEmptyElement(kDocxA, QStringLiteral("blip"));
    // Refers to the relationship that docxDocumentRelationships writes for the same number;
    // without it the picture has no data.
    x.writeAttribute(kDocxR, QStringLiteral("embed"), QStringLiteral("rId%1").arg(n));
    x.writeStartElement(kDocxA, QStringLiteral("stretch"));
    x.writeEmptyElement(kDocxA, QStringLiteral("fillRect"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeStartElement(kDocxPic, QStringLiteral("spPr"));
    x.writeStartElement(kDocxA, QStringLiteral("xfrm"));
    x.writeEmptyElement(kDocxA, QStringLiteral("off"));
    x.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    x.writeEmptyElement(kDocxA, QStringLiteral("ext"));
    x.writeAttribute(QStringLiteral("cx"), cx);
    x.writeAttribute(QStringLiteral("cy"), cy);
    x.writeEndElement();
    x.writeStartElement(kDocxA, QStringLiteral("prstGeom"));
    x.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    x.writeEmptyElement(kDocxA, QStringLiteral("avLst"));
    x.writeEndElement();
    x.writeEndElement(); // spPr
    x.writeEndElement(); // pic
    x.writeEndElement(); // graphicData
    x.writeEndElement(); // graphic
    x.writeEndElement(); // anchor
    x.writeEndElement(); // drawing
    x.writeEndElement(); // r
}

// A paragraph of no height: it ends a section or the body after a table,
// and holds the page's drawings (anchored to its page, so they take no room).
void docxTinyParagraph(QXmlStreamWriter &x, const DocumentPage *section, const DocumentPage &page, int &pictures)
{
    x.writeStartElement(kDocxW, QStringLiteral("p"));
    x.writeStartElement(kDocxW, QStringLiteral("pPr"));
    x.writeEmptyElement(kDocxW, QStringLiteral("spacing"));
    x.writeAttribute(kDocxW, QStringLiteral("before"), QStringLiteral("0"));
    x.writeAttribute(kDocxW, QStringLiteral("after"), QStringLiteral("0"));
    // Exactly 20 twips, one point, whatever the font; the paragraph mark's size of 2 half-points
    // is also one point.
    x.writeAttribute(kDocxW, QStringLiteral("line"), QStringLiteral("20"));
    x.writeAttribute(kDocxW, QStringLiteral("lineRule"), QStringLiteral("exact"));
    x.writeStartElement(kDocxW, QStringLiteral("rPr"));
    docxVal(x, QStringLiteral("sz"), QStringLiteral("2"));
    x.writeEndElement();
    // Section properties inside pPr end the section with this paragraph, so the next page's table
    // starts in a new section.
    if (section)
        docxSection(x, *section);
    x.writeEndElement();
    // The counter is the caller's, so numbering goes on from page to page.
    for (const DocumentDrawing &d : page.drawings)
        docxDrawing(x, d, ++pictures);
    x.writeEndElement();
}

void docxBorders(QXmlStreamWriter &x, const PreparedObject &o)
{
    x.writeStartElement(kDocxW, QStringLiteral("tcBorders"));
    const bool memo = o.kind == PreparedKind::Memo;
    const std::pair<const char *, bool> sides[] = {
        {"top", o.frame.top}, {"left", o.frame.left}, {"bottom", o.frame.bottom}, {"right", o.frame.right}};
    for (const auto &[side, on] : sides) {
        x.writeEmptyElement(kDocxW, QLatin1String(side));
        if (memo && on) {
            x.writeAttribute(kDocxW, QStringLiteral("val"), QStringLiteral("single"));
            // Border widths are in eighths of a point. A pixel is 0.75 point, hence 6 eighths; the
            // floor of 2, a quarter point, holds for a thin line of 0.2 pixels, which would round
            // to 1.
            x.writeAttribute(kDocxW, QStringLiteral("sz"), QString::number(std::max(2L, std::lround(o.frame.width * 6))));
            x.writeAttribute(kDocxW, QStringLiteral("color"), o.frame.color.name().mid(1).toUpper());
        } else {
            // Written out as nil, so sides without a frame, and items that are not memos, show no
            // line.
            x.writeAttribute(kDocxW, QStringLiteral("val"), QStringLiteral("nil"));
        }
    }
    x.writeEndElement();
}

// Writes one line of text with its font. The properties stand in the schema's order, so a new one
// must go in its proper place.
void docxRun(QXmlStreamWriter &x, const FontSpec &f, const QString &text)
{
    x.writeStartElement(kDocxW, QStringLiteral("r"));
    x.writeStartElement(kDocxW, QStringLiteral("rPr"));
    x.writeEmptyElement(kDocxW, QStringLiteral("rFonts"));
    // Word chooses among these by the script of each character, so all three get the same name.
    for (const char *a : {"ascii", "hAnsi", "cs"})
        x.writeAttribute(kDocxW, QLatin1String(a), f.name);
    if (f.bold)
        x.writeEmptyElement(kDocxW, QStringLiteral("b"));
    if (f.italic)
        x.writeEmptyElement(kDocxW, QStringLiteral("i"));
    if (f.strikeOut)
        x.writeEmptyElement(kDocxW, QStringLiteral("strike"));
    docxVal(x, QStringLiteral("color"), f.color.name().mid(1).toUpper());
    // Half-points: a 10.5 point font is written as 21.
    docxVal(x, QStringLiteral("sz"), QString::number(std::lround(f.size * 2)));
    if (f.underline)
        docxVal(x, QStringLiteral("u"), QStringLiteral("single"));
    x.writeEndElement();
    x.writeStartElement(kDocxW, QStringLiteral("t"));
    // Without this, leading and trailing blanks of the line could be dropped on loading.
    x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    x.writeCharacters(text);
    x.writeEndElement();
    x.writeEndElement();
}

// Writes the item's part in one table row. continued is true for rows below the item's first,
// which carry the merge and the look but no text.
void docxCell(QXmlStreamWriter &x, const PageGrid &g, const PageGrid::Item &item, bool continued)
{
    x.writeStartElement(kDocxW, QStringLiteral("tc"));
    x.writeStartElement(kDocxW, QStringLiteral("tcPr"));
    double w = 0;
    // A spanning cell is as wide as its columns together; an item on columns 1 to 3 also gets a
    // gridSpan of 3.
    for (int c = item.column; c <= item.lastColumn; ++c)
        w += g.columnWidth(c);
    x.writeEmptyElement(kDocxW, QStringLiteral("tcW"));
    x.writeAttribute(kDocxW, QStringLiteral("w"), docxTwipsPx(w));
    x.writeAttribute(kDocxW, QStringLiteral("type"), QStringLiteral("dxa"));
    if (item.lastColumn > item.column)
        docxVal(x, QStringLiteral("gridSpan"), QString::number(item.lastColumn - item.column + 1));
    // For an item on rows 2 to 4, row 2 says restart and rows 3 and 4 hold a bare vMerge, which
    // joins them to the cell above.
    if (item.lastRow > item.row) {
        if (continued)
            x.writeEmptyElement(kDocxW, QStringLiteral("vMerge"));
        else
            docxVal(x, QStringLiteral("vMerge"), QStringLiteral("restart"));
    }
    const PreparedObject &o = *item.object;
    docxBorders(x, o);
    // A fully transparent fill is left out: the colour's name carries no alpha, so it would come
    // out solid.
    if (o.kind == PreparedKind::Memo && o.fill.isValid() && o.fill.alpha() > 0) {
        x.writeEmptyElement(kDocxW, QStringLiteral("shd"));
        x.writeAttribute(kDocxW, QStringLiteral("val"), QStringLiteral("clear"));
        x.writeAttribute(kDocxW, QStringLiteral("color"), QStringLiteral("auto"));
        x.writeAttribute(kDocxW, QStringLiteral("fill"), o.fill.name().mid(1).toUpper());
    }
    // Indexed by the enum's number, so these names must follow the order of the vAlign values. The
    // same holds for the hAlign table below, where "both" is the format's word for justified text.
    static const char *const v[] = {"top", "center", "bottom"};
    docxVal(x, QStringLiteral("vAlign"), QLatin1String(v[int(o.vAlign)]));
    x.writeEndElement();
    // A cell must hold at least one paragraph: a continued one gets a single empty line, and an
    // empty text also splits into one empty line.
    const QStringList lines = continued ? QStringList{QString()} : DocumentPage::lines(o);
    for (const QString &line : lines) {
        x.writeStartElement(kDocxW, QStringLiteral("p"));
        x.writeStartElement(kDocxW, QStringLiteral("pPr"));
        x.writeEmptyElement(kDocxW, QStringLiteral("spacing"));
        x.writeAttribute(kDocxW, QStringLiteral("before"), QStringLiteral("0"));
        x.writeAttribute(kDocxW, QStringLiteral("after"), QStringLiteral("0"));
        x.writeEmptyElement(kDocxW, QStringLiteral("ind"));
        // The table's own cell margins are zero, so the memo's side gaps are given as indents.
        x.writeAttribute(kDocxW, QStringLiteral("left"), docxTwipsPx(o.gapLeft));
        x.writeAttribute(kDocxW, QStringLiteral("right"), docxTwipsPx(o.gapRight));
        static const char *const h[] = {"left", "center", "right", "both"};
        docxVal(x, QStringLiteral("jc"), QLatin1String(h[int(o.hAlign)]));
        x.writeEndElement();
        // A blank line keeps its paragraph and just lacks a run, so the lines below it do not move
        // up.
        if (!line.isEmpty())
            docxRun(x, o.font, line);
        x.writeEndElement();
    }
    x.writeEndElement();
}

// Fills a grid place that no item covers. Leaving the cell out would shift those after it to the
// left, and the empty paragraph is there because a cell needs one.
void docxEmptyCell(QXmlStreamWriter &x, double width)
{
    x.writeStartElement(kDocxW, QStringLiteral("tc"));
    x.writeStartElement(kDocxW, QStringLiteral("tcPr"));
    x.writeEmptyElement(kDocxW, QStringLiteral("tcW"));
    x.writeAttribute(kDocxW, QStringLiteral("w"), docxTwipsPx(width));
    x.writeAttribute(kDocxW, QStringLiteral("type"), QStringLiteral("dxa"));
    x.writeEndElement();
    x.writeEmptyElement(kDocxW, QStringLiteral("p"));
    x.writeEndElement();
}

// Turns the grid into a table with the same columns and rows. The grid must have lines, since
// xs.front() and xs.back() are read; docxDocument calls this only for pages with items.
void docxTable(QXmlStreamWriter &x, const PageGrid &g)
{
    x.writeStartElement(kDocxW, QStringLiteral("tbl"));
    x.writeStartElement(kDocxW, QStringLiteral("tblPr"));
    x.writeEmptyElement(kDocxW, QStringLiteral("tblW"));
    x.writeAttribute(kDocxW, QStringLiteral("w"), docxTwipsPx(g.xs.back() - g.xs.front()));
    x.writeAttribute(kDocxW, QStringLiteral("type"), QStringLiteral("dxa"));
    x.writeEmptyElement(kDocxW, QStringLiteral("tblInd"));
    x.writeAttribute(kDocxW, QStringLiteral("w"), QStringLiteral("0"));
    x.writeAttribute(kDocxW, QStringLiteral("type"), QStringLiteral("dxa"));
    x.writeEmptyElement(kDocxW, QStringLiteral("tblLayout"));
    // Fixed layout keeps the given column widths; otherwise the word processor may fit them to the
    // text.
    x.writeAttribute(kDocxW, QStringLiteral("type"), QStringLiteral("fixed"));
    x.writeStartElement(kDocxW, QStringLiteral("tblCellMar"));
    // Zero margins override the default side padding, which would shift the text and narrow its
    // room.
    for (const char *side : {"top", "left", "bottom", "right"}) {
        x.writeEmptyElement(kDocxW, QLatin1String(side));
        x.writeAttribute(kDocxW, QStringLiteral("w"), QStringLiteral("0"));
        x.writeAttribute(kDocxW, QStringLiteral("type"), QStringLiteral("dxa"));
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeStartElement(kDocxW, QStringLiteral("tblGrid"));
    for (int c = 0; c < g.columnCount(); ++c) {
        x.writeEmptyElement(kDocxW, QStringLiteral("gridCol"));
        x.writeAttribute(kDocxW, QStringLiteral("w"), docxTwipsPx(g.columnWidth(c)));
    }
    x.writeEndElement();
    for (int r = 0; r < g.rowCount(); ++r) {
        x.writeStartElement(kDocxW, QStringLiteral("tr"));
        x.writeStartElement(kDocxW, QStringLiteral("trPr"));
        x.writeEmptyElement(kDocxW, QStringLiteral("trHeight"));
        x.writeAttribute(kDocxW, QStringLiteral("val"), docxTwipsPx(g.rowHeight(r)));
        // A row may grow when its text needs more room than it had on the prepared page, instead
        // of cutting it.
        x.writeAttribute(kDocxW, QStringLiteral("hRule"), QStringLiteral("atLeast"));
        x.writeEndElement();
        int c = 0;
        while (c < g.columnCount()) {
            // An item spanning several rows turns up again in each of them; in a row other than
            // its first it makes a continued cell.
            const PageGrid::Item *owner = g.owner(r, c);
            if (!owner) {
                docxEmptyCell(x, g.columnWidth(c));
                ++c;
                continue;
            }
            // Cells right of an item's first column belong to its span.
            docxCell(x, g, *owner, owner->row != r);
            // With 5 columns and an item on 1 to 3, the row gets cells at 0, 1 and 4.
            c = owner->lastColumn + 1;
        }
        x.writeEndElement();
    }
    x.writeEndElement();
}

QByteArray docxDocument(const std::vector<DocumentPage> &pages)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument();
    // Namespaces written before the root element are declared on it, so the whole document shares
    // these prefixes.
    x.writeNamespace(kDocxW, QStringLiteral("w"));
    x.writeNamespace(kDocxWp, QStringLiteral("wp"));
    x.writeNamespace(kDocxA, QStringLiteral("a"));
    x.writeNamespace(kDocxPic, QStringLiteral("pic"));
    x.writeNamespace(kDocxR, QStringLiteral("r"));
    x.writeStartElement(kDocxW, QStringLiteral("document"));
    x.writeStartElement(kDocxW, QStringLiteral("body"));
    int pictures = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const DocumentPage &d = pages[i];
        // A page with no items gets no table but still its paragraph below, so its drawings and
        // its section are kept.
        if (!d.grid.items.empty())
            docxTable(x, d.grid);
        // Every page but the last ends its section in a paragraph; the last
        // one's section is the body's.
        docxTinyParagraph(x, i + 1 < pages.size() ? &d : nullptr, d, pictures);
    }
    // A report without pages still gives a body with one empty paragraph. Otherwise the last
    // page's section closes the body, where the format expects it.
    if (pages.empty())
        x.writeEmptyElement(kDocxW, QStringLiteral("p"));
    else
        docxSection(x, pages.back());
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

// The document's relationships: one per picture, rId<n> to media/image<n>.png.
QByteArray docxDocumentRelationships(int pictures)
{
    QByteArray out = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    // arg replaces both %1 at once, so the id and the file name carry the same number.
    for (int n = 1; n <= pictures; ++n)
        out += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                              "Target=\"media/image%1.png\"/>")
                   .arg(n)
                   .toLatin1();
    out += "</Relationships>";
    return out;
}

} // namespace

void DocxExport::write(Report &report, const QString &path)
{
    // Each entry keeps a pointer to its prepared page, so those pages must stay in place until
    // document.xml is written. This runs before the try, so an exception from it passes on
    // unchanged.
    std::vector<DocumentPage> pages;
    for (const PreparedPage &p : report.prepared().pages())
        pages.emplace_back(p);
    try {
        xp::ZipWriter zip(path);
        // Types by extension cover pictures and relationships; the main document needs an entry of
        // its own, as the plain xml type would not tell what it is.
        zip.add(QStringLiteral("[Content_Types].xml"),
                QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                  "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                                  "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                                  "</Types>"));
        // Leads from the package to the main document. Its rId1 does not clash with the first
        // picture's, since ids count within one relationships part.
        zip.add(QStringLiteral("_rels/.rels"),
                QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
                                  "</Relationships>"));
        zip.add(QStringLiteral("word/document.xml"), docxDocument(pages));
        // Counts again from 1 in the same order as docxDocument, so image n holds the drawing that
        // refers to rId n.
        int pictures = 0;
        for (const DocumentPage &d : pages)
            for (const DocumentDrawing &drawing : d.drawings)
                zip.add(QStringLiteral("word/media/image%1.png").arg(++pictures), drawing.png);
        // Added after the pictures, when their count is known.
        zip.add(QStringLiteral("word/_rels/document.xml.rels"), docxDocumentRelationships(pictures));
        // Closed inside the try, so an Exception thrown while finishing the file is reported like
        // the others.
        zip.close();
    } catch (const Exception &e) {
        throw EReportError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, e.message()));
    }
}

} // namespace xp::report
