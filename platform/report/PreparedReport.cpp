/*
 * Holds the finished pages of a report and gives access to them by index and by object name, with
 * a text dump for comparing layouts. Access to a single page goes through one range check, so a
 * bad index throws instead of returning nothing. Lookups hand out pointers into the page itself,
 * so changes made through them show in the next painting or dump.
 */
#include "PreparedReport.h"
#include "ObjectsEnum.h"

#include "MemoLayout.h"
#include "ReportError.h"

namespace xp::report {

namespace {

// Two fixed decimals and a point in any locale, so dumps compare as text: 12.5 gives 12.50.
QString preparedNumber(double v)
{
    return QString::number(v, 'f', 2);
}

// Line breaks are escaped so that an object stays on one line of the dump. The backslash is
// escaped as well, which keeps a typed \n apart from a real line feed.
QString preparedQuoted(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        default: out += c;
        }
    }
    out += u'"';
    return out;
}

const char *preparedKindName(PreparedKind k)
{
    switch (k) {
    case PreparedKind::Memo: return "Memo";
    case PreparedKind::Picture: return "Picture";
    case PreparedKind::Line: return "Line";
    case PreparedKind::Shape: return "Shape";
    case PreparedKind::Barcode: return "Barcode";
    }
    return "?";
}

// The transparency is not shown: two colours differing only in alpha read the same.
QString preparedColor(const QColor &c)
{
    return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("none");
}

} // namespace

// The index counts from 0; the reference is to the stored page, not a copy.
const PreparedPage &PreparedReport::page(int index) const
{
    if (index < 0 || index >= pageCount())
        throw EReportError(QStringLiteral("Нет подготовленной страницы %1").arg(index));
    return m_pages[size_t(index)];
}

PreparedPage &PreparedReport::page(int index)
{
    // Reuses the range check of the const overload. Casting const away is sound here because this
    // object itself is not const.
    return const_cast<PreparedPage &>(static_cast<const PreparedReport *>(this)->page(index));
}

void PreparedReport::replacePage(int index, PreparedPage newPage)
{
    // A bad index throws before anything is replaced. Pointers to objects of the old page must not
    // be used afterwards.
    page(index) = std::move(newPage);
}

// Names may repeat on a page, for instance when a band is printed several times; the result keeps
// the page's order. The pointers lead into the page's list, so fetch them again after addMemo() or
// replacePage().
std::vector<PreparedObject *> PreparedReport::objectsByName(int pageIndex, const QString &name)
{
    std::vector<PreparedObject *> out;
    for (PreparedObject &o : page(pageIndex).objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            out.push_back(&o);
    return out;
}

// The first match in page order, or null; a bad page index still throws.
PreparedObject *PreparedReport::findObject(int pageIndex, const QString &name)
{
    for (PreparedObject &o : page(pageIndex).objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

PreparedObject &PreparedReport::addMemo(int pageIndex, const PreparedObject &memo)
{
    PreparedPage &p = page(pageIndex);
    p.objects.push_back(memo);
    // The kind is forced, so a copy of another object is stored as a memo too. Being last in the
    // list, it is painted over the others.
    p.objects.back().kind = PreparedKind::Memo;
    return p.objects.back();
}

double PreparedReport::textHeight(const PreparedObject &memo)
{
    // Must wrap as painterMemo() does, or the height will not fit what is drawn. A memo of 200 x
    // 40 with side gaps of 2 wraps at 196 upright and at 36 when turned by 90. The result is
    // measured across the lines, so for a turned memo it compares with the width of the bounds.
    const bool sideways = memo.rotation == 90 || memo.rotation == 270;
    const double extent = sideways ? memo.bounds.height() : memo.bounds.width();
    const MemoLayout layout(memo.text, memo.font, extent - memo.gapLeft - memo.gapRight, memo.wordWrap,
                            memo.wordBreak, memo.hAlign);
    return layout.height() + memo.gapTop + memo.gapBottom;
}

QString PreparedReport::dumpText() const
{
    QString out;
    // A default object to compare with: a font or frame colour equal to its own is left out, which
    // keeps the dump short.
    const PreparedObject plain;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const PreparedPage &p = m_pages[i];
        // Pages are numbered from 1 here, while page() counts from 0.
        out += QStringLiteral("page %1 %2 %3x%4mm\n")
                   .arg(i + 1)
                   .arg(preparedQuoted(p.name), preparedNumber(p.paperWidth), preparedNumber(p.paperHeight));
        for (const PreparedObject &o : p.objects) {
            // All values go into one arg() call, so a name containing "%3" is not taken for a
            // placeholder. Lines and shapes get no more than this position and size.
            out += QStringLiteral("  %1 %2 %3,%4 %5x%6")
                       .arg(QLatin1String(preparedKindName(o.kind)), preparedQuoted(o.name),
                            preparedNumber(o.bounds.left()), preparedNumber(o.bounds.top()),
                            preparedNumber(o.bounds.width()), preparedNumber(o.bounds.height()));
            if (o.kind == PreparedKind::Memo) {
                out += u' ' + preparedQuoted(o.text);
                QStringList extra;
                // The font is written whole once any part of it differs. The style letters keep
                // the order B, I, U, S, so bold italic in red ends in ",BI,#ff0000".
                if (!(o.font == plain.font)) {
                    QString f = QStringLiteral("font=%1,%2").arg(o.font.name, AttributeList::numberText(o.font.size));
                    QString style;
                    if (o.font.bold)
                        style += u'B';
                    if (o.font.italic)
                        style += u'I';
                    if (o.font.underline)
                        style += u'U';
                    if (o.font.strikeOut)
                        style += u'S';
                    if (!style.isEmpty())
                        f += u',' + style;
                    if (o.font.color != plain.font.color)
                        f += u',' + preparedColor(o.font.color);
                    extra << f;
                }
                if (!o.styleName.isEmpty())
                    extra << QStringLiteral("style=%1").arg(preparedQuoted(o.styleName));
                if (o.frame.any()) {
                    const QString sides = frameSidesText(o.frame);
                    extra << QStringLiteral("frame=%1").arg(sides);
                    // A frame of width 1 in the default colour shows its sides alone.
                    if (o.frame.width != 1 || o.frame.color != plain.frame.color)
                        extra.back() += QStringLiteral(",%1,%2").arg(AttributeList::numberText(o.frame.width),
                                                                     preparedColor(o.frame.color));
                }
                if (o.fill.isValid())
                    extra << QStringLiteral("fill=%1").arg(preparedColor(o.fill));
                // Indexed by the numeric value of the enumerations, so the names must stand in the
                // order of HAlign and VAlign; a new value needs a name here.
                static const char *const h[] = {"left", "center", "right", "justify"};
                static const char *const v[] = {"top", "center", "bottom"};
                // Both parts are written when either differs: right and top gives align=right/top.
                if (o.hAlign != HAlign::Left || o.vAlign != VAlign::Top)
                    extra << QStringLiteral("align=%1/%2").arg(QLatin1String(h[int(o.hAlign)]), QLatin1String(v[int(o.vAlign)]));
                if (o.rotation != 0)
                    extra << QStringLiteral("rotation=%1").arg(o.rotation);
                if (!extra.isEmpty())
                    out += u' ' + extra.join(u' ');
            } else if (o.kind == PreparedKind::Picture) {
                // The size stands for the content, so different pictures of equal length look
                // alike in the dump.
                out += QStringLiteral(" bytes=%1").arg(o.picture.size());
            } else if (o.kind == PreparedKind::Barcode) {
                out += QStringLiteral(" %1 %2").arg(o.barcodeKind == BarcodeKind::QR ? QStringLiteral("QR") : QStringLiteral("Code128"),
                                                    preparedQuoted(o.text));
            }
            out += u'\n';
        }
    }
    return out;
}

} // namespace xp::report
