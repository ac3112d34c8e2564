/*
 * Exports a small prepared report to a real PDF and reads the file back with the poppler command
 * line tools, then paints a prepared page into an image and examines its pixels. The PDF tests
 * share one sample template, which has to be prepared before it is exported. The tool output comes
 * back as plain text, and regular expressions, page splits and column positions pick the checked
 * values out of it. The painter test needs no outside tool and builds its page by hand, so it
 * depends on neither a template nor preparation.
 */
#include "ReportTestSupport.h"

#include "PagePainter.h"
#include "PdfExport.h"
#include "PreparedReport.h"
#include "ReportError.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace xp::report;

namespace {

// Runs a poppler tool and gives its output; empty when it failed.
QString pdfTool(const QString &tool, const QStringList &args)
{
    // The wait ends with false both when the tool can't start and when it runs past 30 seconds, so
    // a hanging tool can't block the test run.
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        // ADD_FAILURE marks the test as failed but doesn't stop it. The caller goes on with an
        // empty string, and its own checks then fail as well.
        ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The key is escaped because it is put into a pattern. The multiline option lets ^ and $ match at
// each line, so "Pages" is found at the start of its own line and not in the middle of another. A
// missing key gives an empty string, as captured(1) is null without a match.
QString pdfInfoValue(const QString &info, const QString &key)
{
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(key)),
                                QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

// Two sheets of different sizes with Cyrillic texts.
void pdfSampleReport(Report &report)
{
    Page *first = report.addPage(QStringLiteral("Первая"));
    Band *title = first->addBand(BandKind::ReportTitle, QStringLiteral("Title"));
    title->height = 40;
    Memo *heading = title->addMemo(QStringLiteral("Heading"));
    heading->setBounds(QRectF(0, 0, 600, 30));
    heading->text = QStringLiteral("Ведомость успеваемости");
    heading->font.name = QStringLiteral("Times New Roman");
    heading->font.size = 16;
    heading->font.bold = true;
    heading->frame.setAll(true);
    heading->fill = QColor(QStringLiteral("#eeeeee"));
    Band *rows = first->addBand(BandKind::MasterData, QStringLiteral("Rows"));
    rows->top = 50;
    rows->height = 20;
    // The band has no dataset; the row count alone makes it print three times, and [Line] becomes
    // 1, 2 and 3.
    rows->rowCount = 3;
    Memo *row = rows->addMemo(QStringLiteral("Row"));
    row->setBounds(QRectF(0, 0, 600, 20));
    row->text = QStringLiteral("Курсант номер [Line]");
    Memo *turned = rows->addMemo(QStringLiteral("Turned"));
    turned->setBounds(QRectF(620, 0, 20, 20));
    turned->text = QStringLiteral("↑");
    turned->rotation = 90;

    Page *second = report.addPage(QStringLiteral("Вторая"));
    // Paper sizes are in millimetres. The first page sets none, and the export test expects it to
    // come out as A4.
    second->paperWidth = 150;
    second->paperHeight = 100;
    Band *t2 = second->addBand(BandKind::ReportTitle, QStringLiteral("Title2"));
    t2->height = 20;
    Memo *end = t2->addMemo(QStringLiteral("End"));
    end->setBounds(QRectF(0, 0, 400, 20));
    end->text = QStringLiteral("Конец документа");
    end->font.name = QStringLiteral("Arial");
}

} // namespace

TEST(PdfExport, WritesPagesTextsFontsAndTheInformationSet)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    if (pdfinfo.isEmpty() || pdftotext.isEmpty() || pdffonts.isEmpty())
        GTEST_SKIP() << "poppler-utils (scripts/install-deps.sh) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Report report;
    pdfSampleReport(report);
    // The name has no extension; the test expects the export to add ".pdf" to it and to place the
    // file in the default folder.
    report.fileName = QStringLiteral("Ведомость");
    report.prepare(true);
    ASSERT_EQ(report.prepared().pageCount(), 2);

    PdfExport pdf;
    QStringList order;
    const QString path = dir.filePath(QStringLiteral("Ведомость.pdf"));
    pdf.onBeforeExport = [&](ExportFilter &filter) {
        order << QStringLiteral("before");
        filter.defaultFolder = dir.path();
        // The cast holds because the callback is installed on a PdfExport and receives that same
        // object.
        auto &p = static_cast<PdfExport &>(filter);
        p.creator = QStringLiteral("Иванов Иван Иванович");
        p.producer = QStringLiteral("Люмера 2.4.1");
        p.title = QStringLiteral("Ведомость № 5");
        p.embedFonts = true;
    };
    pdf.onBeginExport = [&](ExportFilter &filter) {
        // The order list records each call, so a callback that ran twice or in the wrong turn
        // would show up in the comparison below.
        order << QStringLiteral("begin");
        EXPECT_EQ(filter.report(), &report);
        EXPECT_FALSE(QFile::exists(path)) << "written before the callbacks ran";
    };
    // No path: the report's file name in the default folder the callback set.
    pdf.exportReport(report);
    EXPECT_EQ(order, (QStringList{QStringLiteral("before"), QStringLiteral("begin")}));
    // The filter knows its report just while an export runs: the begin callback sees it, and
    // afterwards the pointer is null again.
    EXPECT_EQ(pdf.report(), nullptr);
    ASSERT_TRUE(QFile::exists(path));

    // With a page range pdfinfo prints a size line for each page, "Page 1 size:" and so on,
    // instead of one size for the document. The pageSize helper relies on that form.
    const QString info = pdfTool(pdfinfo, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), path});
    EXPECT_EQ(pdfInfoValue(info, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(pdfInfoValue(info, QStringLiteral("Creator")), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(pdfInfoValue(info, QStringLiteral("Producer")), QStringLiteral("Люмера 2.4.1"));
    EXPECT_EQ(pdfInfoValue(info, QStringLiteral("Title")), QStringLiteral("Ведомость № 5"));
    // A4 is 595.28 x 841.89 points; 150 x 100 mm is 425.2 x 283.46.
    auto pageSize = [&](int n) {
        const QRegularExpression re(QStringLiteral("^Page\\s+%1 size:\\s*([0-9.]+) x ([0-9.]+) pts").arg(n),
                                    QRegularExpression::MultilineOption);
        const auto m = re.match(info);
        // A default QSizeF is -1 x -1, so a missing size line fails the checks below instead of
        // passing as zero.
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    };
    EXPECT_NEAR(pageSize(1).width(), 595.28, 1);
    EXPECT_NEAR(pageSize(1).height(), 841.89, 1);
    EXPECT_NEAR(pageSize(2).width(), 425.2, 1);
    EXPECT_NEAR(pageSize(2).height(), 283.46, 1);
    const QStringList pages =
        pdfTool(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})
            .split(u'\f');
    // pdftotext ends each page with a form feed, so two pages split into three parts, the last one
    // empty. Hence the check for at least two and not for exactly two.
    ASSERT_GE(pages.size(), 2);
    // The layout mode pads text with blanks to keep its position; simplified() folds these so that
    // whole phrases can be searched.
    const QString page1 = pages[0].simplified();
    EXPECT_TRUE(page1.contains(QStringLiteral("Ведомость успеваемости"))) << page1.toStdString();
    const qsizetype r1 = page1.indexOf(QStringLiteral("Курсант номер 1"));
    const qsizetype r3 = page1.indexOf(QStringLiteral("Курсант номер 3"));
    EXPECT_GE(r1, 0) << page1.toStdString();
    // indexOf gives -1 for a missing text, so with r1 at 0 or more this proves both that the third
    // row exists and that it follows the first.
    EXPECT_GT(r3, r1);
    EXPECT_FALSE(page1.contains(QStringLiteral("Конец")));
    EXPECT_TRUE(pages[1].simplified().contains(QStringLiteral("Конец документа"))) << pages[1].toStdString();

    const QStringList fontLines = pdfTool(pdffonts, {path}).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(fontLines.size(), 2) << "no fonts listed";
    // The first two lines are the column titles and the dashes below them.
    for (qsizetype i = 2; i < fontLines.size(); ++i) {
        // name type encoding emb sub uni object ID: the embedded column reads yes.
        const QStringList cols = fontLines[i].split(u' ', Qt::SkipEmptyParts);
        // Columns are counted from the end because the type can hold a blank. "F CID TrueType
        // Identity-H yes yes yes 12 0" has 9 parts; the object ID takes the last two, so the
        // embedded flag is part 9 - 5 = 4.
        ASSERT_GE(cols.size(), 7) << fontLines[i].toStdString();
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << fontLines[i].toStdString();
    }
}

TEST(PdfExport, UnwritableTargetRaises)
{
    Report report;
    pdfSampleReport(report);
    report.prepare(true);
    PdfExport pdf;
    // An explicit path is used here. A missing folder must end in an exception, so that a caller
    // can't take the failed export for a written file.
    EXPECT_THROW(pdf.exportReport(report, QStringLiteral("/nonexistent-folder/x/report.pdf")), EReportError);
}

TEST(PagePainter, PaintsFillsFramesAndTextInsideTheirBounds)
{
    PreparedPage page;
    page.paperWidth = 50;
    page.paperHeight = 30;
    PreparedObject memo;
    memo.name = QStringLiteral("M");
    memo.bounds = QRectF(10, 10, 120, 40);
    memo.fill = QColor(Qt::yellow);
    memo.frame.setAll(true);
    memo.frame.color = QColor(Qt::red);
    memo.frame.width = 2;
    memo.text = QStringLiteral("ЖЖЖ");
    memo.font.size = 14;
    memo.vAlign = VAlign::Center;
    memo.hAlign = HAlign::Center;
    page.objects.push_back(memo);
    // The copy keeps the font, the colours of the text and the centring; only what differs is set
    // below.
    PreparedObject turned = memo;
    turned.bounds = QRectF(140, 10, 30, 90);
    // An invalid colour means no fill and a fresh FrameSpec no frame, so the only dark pixels in
    // this area come from its text.
    turned.fill = QColor();
    turned.frame = FrameSpec();
    turned.rotation = 90;
    turned.text = QStringLiteral("ЖЖЖЖЖЖ");
    page.objects.push_back(turned);

    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        QImage image(int(200 * scale), int(120 * scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter p(&image);
            PagePainter::paint(p, page, scale);
        }
        auto at = [&](double x, double y) { return QColor(image.pixel(int(x * scale), int(y * scale))); };
        // The points are given in unscaled page units. (14, 14) lies inside the 2 wide frame but
        // away from the centred text, (10, 30) and (70, 10) lie on the left and top edges, and (5,
        // 5) is outside the memo.
        EXPECT_EQ(at(14, 14), QColor(Qt::yellow));
        EXPECT_EQ(at(10, 30), QColor(Qt::red));
        EXPECT_EQ(at(70, 10), QColor(Qt::red));
        EXPECT_EQ(at(5, 5), QColor(Qt::white));
        // Dark text pixels stand inside the memo, around its centre line.
        auto darkIn = [&](const QRectF &r) {
            // The limit of 80 separates text from the rest: qGray gives 87 for pure red and 215
            // for yellow, so neither frame nor fill counts as ink.
            int dark = 0;
            for (int y = int(r.top() * scale); y < int(r.bottom() * scale); ++y)
                for (int x = int(r.left() * scale); x < int(r.right() * scale); ++x)
                    dark += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
            return dark;
        };
        // The memo's centre is (10 + 60, 10 + 20) = (70, 30), the middle of this area. The next
        // check finds the upper left corner empty, which fails if the text isn't centred.
        EXPECT_GT(darkIn(QRectF(40, 20, 60, 20)), 0);
        EXPECT_EQ(darkIn(QRectF(12, 12, 20, 8)), 0);
        // The turned text runs up the narrow memo: taller than wide.
        QRect ink;
        // Collects the bounding box of the ink within the turned memo's bounds. Joining with an
        // empty QRect gives the other rectangle, so the first dark pixel starts the box.
        for (int y = int(10 * scale); y < int(100 * scale); ++y)
            for (int x = int(140 * scale); x < int(170 * scale); ++x)
                if (qGray(image.pixel(x, y)) < 80)
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        // A ratio is compared because the exact glyph sizes depend on the installed fonts; it also
        // holds at both scales.
        EXPECT_GT(ink.height(), 2 * ink.width());
    }
}
