/*
 * Writes prepared pages to a PDF in two passes. Qt's writer first produces a complete file, with
 * each page painted by the shared page painter at scale 1. The file is then opened again and a new
 * information dictionary is appended behind the existing bytes, which are not changed. The second
 * pass reads the trailer left by the first, so the order is fixed. Failures to open, parse or
 * write the file are thrown as report errors.
 */
#include "PdfExport.h"

#include "PagePainter.h"
#include "PreparedReport.h"
#include "Report.h"
#include "ReportError.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace xp::report {

namespace {

// Each UTF-16 unit becomes four digits: "Я" gives <FEFF042F>. A character outside the basic plane
// comes as its two surrogates. Hexadecimal form needs no escaping of brackets or backslashes.
QByteArray pdfTextString(const QString &s)
{
    // UTF-16BE with a byte-order mark, as a hexadecimal string.
    QByteArray out("<FEFF");
    for (QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    out += '>';
    return out;
}

QPageLayout pdfLayout(const PreparedPage &page)
{
    // ExactMatch keeps the given millimetres instead of snapping to a near standard size.
    const QPageSize size(QSizeF(page.paperWidth, page.paperHeight), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    // A page of 297 x 210 becomes the size 210 x 297 with landscape orientation; a square page
    // counts as portrait.
    const QPageLayout::Orientation o =
        page.paperWidth > page.paperHeight ? QPageLayout::Landscape : QPageLayout::Portrait;
    // A landscape layout turns the size, so give it the portrait form.
    const QPageSize portrait = o == QPageLayout::Landscape
                                   ? QPageSize(QSizeF(page.paperHeight, page.paperWidth), QPageSize::Millimeter,
                                               QString(), QPageSize::ExactMatch)
                                   : size;
    // Without margins the painter's origin is the corner of the paper, where page coordinates
    // start.
    return QPageLayout(portrait, o, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Appends a new information dictionary as an incremental update: one new
// object, a cross-reference section for it and a trailer that points at the
// previous one.
void pdfReplaceInfo(const QString &path, const QString &title, const QString &creator, const QString &producer)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        throw EReportError(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(path, f.errorString()));
    const QByteArray pdf = f.readAll();
    // The last occurrences count, because later sections of a PDF override earlier ones. The
    // trailer must come before startxref, as the text between them is searched for the keys.
    const qsizetype sx = pdf.lastIndexOf("startxref");
    const qsizetype tr = pdf.lastIndexOf("trailer");
    if (sx < 0 || tr < 0 || tr > sx)
        throw EReportError(QStringLiteral("Неожиданное строение файла PDF \"%1\"").arg(path));
    const QByteArray trailer = pdf.mid(tr, sx - tr);
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression xrefRe(QStringLiteral("startxref\\s+(\\d+)"));
    const QString trailerText = QString::fromLatin1(trailer);
    const auto size = sizeRe.match(trailerText);
    const auto root = rootRe.match(trailerText);
    const auto prev = xrefRe.match(QString::fromLatin1(pdf.mid(sx, 64)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        throw EReportError(QStringLiteral("Неожиданное строение файла PDF \"%1\"").arg(path));
    // Size is one more than the highest object number, hence the first free one. With a Size of 20
    // the new object is 20 and the new Size 21.
    const int objectNumber = size.captured(1).toInt();

    QByteArray update;
    if (!pdf.endsWith('\n'))
        update += '\n';
    // Offsets count from the start of the file and include the added line feed: after 1000 bytes
    // without a final one, the object starts at 1001. Anything put into the update before this
    // point must be counted too.
    const qint64 objectOffset = pdf.size() + update.size();
    update += QByteArray::number(objectNumber) + " 0 obj\n<<";
    if (!title.isEmpty())
        update += " /Title " + pdfTextString(title);
    if (!creator.isEmpty())
        update += " /Creator " + pdfTextString(creator);
    if (!producer.isEmpty())
        update += " /Producer " + pdfTextString(producer);
    update += " >>\nendobj\n";
    const qint64 xrefOffset = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(objectNumber) + " 1\n";
    // A cross-reference entry must be exactly 20 bytes: ten digits, five digits, the letter, two
    // spaces and a two-byte line end.
    update += QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n\r\n";
    // Prev links to the older table, through which all other objects are still found; Info here
    // takes the place of the earlier entry.
    update += "trailer\n<< /Size " + QByteArray::number(objectNumber + 1) + " /Root " + root.captured(1).toLatin1() +
              " /Info " + QByteArray::number(objectNumber) + " 0 R /Prev " + prev.captured(1).toLatin1() + " >>\n";
    update += "startxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    f.seek(pdf.size());
    if (f.write(update) != update.size())
        throw EReportError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, f.errorString()));
}

} // namespace

void PdfExport::writePdf(const PreparedReport &pages, const QString &path, const QString &title,
                         const QString &creator, const QString &producer)
{
    {
        // The block destroys the writer, so the file is finished and closed before
        // pdfReplaceInfo() opens it.
        QPdfWriter writer(path);
        writer.setResolution(96);
        writer.setCreator(creator);
        writer.setTitle(title);
        // The first page begins with the painter, so its layout must be set before begin().
        if (pages.pageCount() > 0)
            writer.setPageLayout(pdfLayout(pages.page(0)));
        QPainter painter;
        if (!painter.begin(&writer))
            throw EReportError(QStringLiteral("Не удалось создать файл \"%1\"").arg(path));
        for (int i = 0; i < pages.pageCount(); ++i) {
            if (i > 0) {
                // A layout applies to the next page started, hence before newPage().
                writer.setPageLayout(pdfLayout(pages.page(i)));
                writer.newPage();
            }
            PagePainter::paint(painter, pages.page(i), 1.0);
        }
        painter.end();
    }
    pdfReplaceInfo(path, title, creator, producer);
}

void PdfExport::write(Report &report, const QString &path)
{
    writePdf(report.prepared(), path, title, creator, producer);
}

} // namespace xp::report
