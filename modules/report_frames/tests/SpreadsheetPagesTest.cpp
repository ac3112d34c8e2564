// The worksheets of a spreadsheet attachment as report pages: the pages and
// where they go, the bands of the row blocks, the memos of the cells, the
// limits, and what the painter makes of the alignments.
#include "rptSpreadsheetPagesUnit.h"

#include "Exception.h"
#include "PagePainter.h"
#include "PreparedReport.h"
#include "Report.h"
#include "ReportObjects.h"
#include "Workbook.h"
#include "WorkbookIO.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace xp::report;

// Builds small workbooks in memory or reads the golden files, lets the page-adding calls turn
// their sheets into report pages, and checks the result as a text dump or object by object.
// Fixture supplies the report, writeBook a file, and memo finds a cell by a name such as
// Sheet0_Row2_Col1, whose three numbers count from zero. The calls take the page pointer by
// reference and move it to the trailing empty page, so tests compare it with the one kept in
// Fixture. K turns millimetres into layout units: an inch, 25.4 * K, is about 96.
constexpr double K = 3.77953;

// One fixed decimal keeps floating-point noise out of the golden text: 3.77953 becomes 3.8. A
// smaller shift does not show in a dump, so the tests of sizes compare the doubles themselves to
// within 1e-6.
QString number(double v)
{
    return QString::number(v, 'f', 1);
}

// The enum values index the two arrays directly, so the order of the strings has to follow the
// order of the enumerators, and a new enumerator needs its string here before it can be dumped.
QString alignText(HAlign h, VAlign v)
{
    const char *hs[] = {"left", "center", "right", "justify"};
    const char *vs[] = {"top", "center", "bottom"};
    return QLatin1String(hs[int(h)]) + u'/' + QLatin1String(vs[int(v)]);
}

// Pages, bands and memos as lines of text, for the golden dumps.
QString dump(const Report &R)
{
    QStringList out;
    for (int i = 0; i < R.pageCount(); ++i) {
        const Page *p = R.page(i);
        out << QStringLiteral("page %1 %2x%3 width %4").arg(p->name, number(p->paperWidth), number(p->paperHeight),
                                                              number(p->width));
        // The bands are listed in the order the page holds them, with the name of the band each is
        // chained to. A broken chain therefore changes the dump even when every band is present.
        for (const Band *b : p->bands()) {
            out << QStringLiteral("  band %1 top %2 height %3 child %4")
                       .arg(b->name, number(b->top), number(b->height), b->child ? b->child->name : QStringLiteral("-"));
            for (const auto &o : b->objects()) {
                const auto *m = dynamic_cast<const Memo *>(o.get());
                if (!m)
                    continue;
                // The set edges become letters in the fixed order L, T, R, B, so a memo framed at
                // the left and bottom gives LB. Without an edge the dump shows a dash and leaves
                // the frame colour out, since the colour of an absent frame should not make two
                // dumps differ.
                QString frame;
                for (const auto &[on, letter] : {std::pair{m->frame.left, 'L'}, std::pair{m->frame.top, 'T'},
                                                 std::pair{m->frame.right, 'R'}, std::pair{m->frame.bottom, 'B'}})
                    if (on)
                        frame += QLatin1Char(letter);
                // The values go in by two calls: the first nine fill %1 to %9 in one pass, the
                // other seven then fill %10 to %16. The placeholder numbers have to stay in step
                // with both argument lists when a value is added, and the golden dump changes with
                // them.
                out << QStringLiteral("    memo %1 [%2,%3 %4x%5] \"%6\" %7 rot %8 font %9 %10 %11 %12 fill %13 frame %14 %15%16")
                           .arg(m->name, number(m->left), number(m->top), number(m->width), number(m->height), m->text,
                                alignText(m->hAlign, m->vAlign), QString::number(m->rotation), m->font.name)
                           .arg(number(m->font.size), QString::number(m->font.styleBits()), m->font.color.name(),
                                m->fill.name(), frame.isEmpty() ? QStringLiteral("-") : frame,
                                frame.isEmpty() ? QString() : m->frame.color.name(),
                                m->allowExpressions ? QStringLiteral(" expressions") : QString());
            }
        }
    }
    return out.join(u'\n') + u'\n';
}

// A report with a cover page, the placeholder (A4 landscape with a title
// band) and a page after it.
struct Fixture
{
    Report report;
    // Keeps the address of the original page. Tests copy it to a local pointer before a call,
    // because the call changes the pointer it is given.
    Page *placeholder = nullptr;
    // The cover gets index 0, the placeholder 1 and the last page 2, so pages inserted at a wrong
    // place show up as a shifted neighbour. The title band's top of 4 and height of 30 are the
    // numbers that the band positions are later computed from.
    Fixture()
    {
        report.addPage(QStringLiteral("Cover"))->addBand(BandKind::ReportTitle, QStringLiteral("CoverTitle"));
        placeholder = report.addPage(QStringLiteral("report_files1"));
        placeholder->paperWidth = 297;
        placeholder->paperHeight = 210;
        Band *t = placeholder->addBand(BandKind::ReportTitle, QStringLiteral("FilesTitle"));
        t->top = 4;
        t->height = 30;
        report.addPage(QStringLiteral("After"))->addBand(BandKind::ReportTitle, QStringLiteral("AfterTitle"));
    }
};

// The returned path is good only while Dir lives, since QTemporaryDir removes its files when it is
// destroyed. Callers keep the directory in the test's own scope for that reason.
QString writeBook(const QTemporaryDir &Dir, const xp::Workbook &Book, const QString &Name)
{
    const QString path = Dir.filePath(Name);
    xp::writeWorkbook(Book, path);
    return path;
}

// Gives null both when nothing has this name and when the object found is not a memo. Tests rely
// on that to check that a cell was left out, and assert the pointer before they read through it
// where the cell must exist.
const xp::report::Memo *memo(const Report &R, const QString &Name)
{
    return dynamic_cast<const Memo *>(R.findObject(Name));
}

// The sheets of the golden files and the pages they give (tests/data): the
// XLSX file and its hand-made ODS and XLS twins; and the XLSX written again
// as XLS by our writer.
TEST(SpreadsheetPages, GoldenWorkbooksGiveTheirPageDumps)
{
    // Every case is held against the same dump, so the pages may not depend on the file format.
    // The last case reads the XLSX, writes it as XLS and reads that, so anything the writer loses
    // also appears as a difference.
    struct Case
    {
        const char *file;
        const char *twin; // the extension it is written again with, or nothing
        const char *dump;
    } cases[] = {
        {"sheet-cells.xlsx", "", "sheet-cells.dump"},
        {"sheet-cells.ods", "", "sheet-cells.dump"},
        {"sheet-cells.xls", "", "sheet-cells.dump"},
        {"sheet-cells.xlsx", "xls", "sheet-cells.dump"},
    };
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    for (const Case &c : cases) {
        const QString dir = QStringLiteral(QOVA_REPORT_FRAMES_DATA);
        QString path = dir + u'/' + QLatin1String(c.file);
        if (*c.twin) {
            const QString twin = temp.filePath(QStringLiteral("twin.") + QLatin1String(c.twin));
            xp::writeWorkbook(xp::readWorkbook(path), twin);
            path = twin;
        }
        Fixture f;
        Page *page = f.placeholder;
        // The path serves as the attachment name too. The name is what tells the call whether this
        // is a spreadsheet, so it has to carry the right extension.
        AddSpreadsheetPagesToReport(path, path, f.report, page);
        QFile expected(dir + u'/' + QLatin1String(c.dump));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << c.dump;
        const QString actual = dump(f.report);
        // With this variable set the actual text is written beside the expected file for
        // comparison, never over it. The cases without a twin share the name
        // sheet-cells.dump.xlsx.actual, so the last of them to run leaves its text there; the twin
        // case writes sheet-cells.dump.xls.actual.
        if (qEnvironmentVariableIsSet("QOVA_WRITE_DUMPS")) {
            QFile out(expected.fileName() + QStringLiteral(".") + QLatin1String(*c.twin ? c.twin : "xlsx")
                      + QStringLiteral(".actual"));
            if (out.open(QIODevice::WriteOnly))
                out.write(actual.toUtf8());
        }
        EXPECT_EQ(actual.toStdString(), QString::fromUtf8(expected.readAll()).toStdString()) << c.file << " " << c.twin;
    }
}

TEST(SpreadsheetPages, EachSheetAPageAfterThePreviousAtMostTwenty)
{
    // Up to the limit the number of pages equals the number of sheets; 25 sheets are cut to 20
    // pages. A report then has 20 + 3 = 23 pages.
    struct Case
    {
        int sheets, pages;
    } cases[] = {{1, 1}, {3, 3}, {25, 20}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        xp::Workbook book;
        for (int n = 0; n < c.sheets; ++n)
            book.addSheet(QStringLiteral("Лист%1").arg(n + 1)).setValue(0, 0, QStringLiteral("лист %1").arg(n));
        const QString path = writeBook(dir, book, QStringLiteral("many%1.xlsx").arg(c.sheets));
        Fixture f;
        Page *page = f.placeholder;
        // The attachment name is Cyrillic with an upper-case extension while the file on disk is
        // called something else. The format must be recognised without regard to case, and the
        // content must come from the path.
        AddSpreadsheetPagesToReport(QStringLiteral("книга.XLSX"), path, f.report, page);
        // The cover, the sheets, the trailing empty page, the page after.
        ASSERT_EQ(f.report.pageCount(), c.pages + 3) << c.sheets;
        EXPECT_EQ(f.report.page(0)->name, QStringLiteral("Cover"));
        // The first sheet fills the placeholder itself instead of a new page, and the passed
        // pointer ends on the empty page behind the last sheet. With three sheets the sheets are
        // pages 1 to 3 and the pointer is page 4.
        EXPECT_EQ(f.report.page(1), f.placeholder);
        EXPECT_EQ(f.report.page(c.pages + 1), page) << c.sheets;
        EXPECT_EQ(f.report.page(c.pages + 2)->name, QStringLiteral("After"));
        // The loop runs one past the sheets so that the trailing page is also checked for the
        // copied paper size and title band. Page i shows sheet i - 1, as page 0 is the cover.
        for (int i = 1; i <= c.pages + 1; ++i) {
            const Page *p = f.report.page(i);
            EXPECT_EQ(p->paperWidth, 297) << i;
            EXPECT_EQ(p->paperHeight, 210) << i;
            ASSERT_TRUE(p->findBand(BandKind::ReportTitle)) << i;
            const Memo *m = memo(f.report, QStringLiteral("Sheet%1_Row0_Col0").arg(i - 1));
            if (i <= c.pages) {
                ASSERT_TRUE(m) << i;
                // The memo is found by name in the whole report, so its band's page is compared as
                // well; otherwise a memo placed on a wrong page would pass.
                EXPECT_EQ(m->parent()->parent(), p) << i;
                EXPECT_EQ(m->text, QStringLiteral("лист %1").arg(i - 1));
            }
        }
        // The empty page holds nothing but its title band.
        EXPECT_EQ(page->bands().size(), 1u);
        EXPECT_TRUE(page->findBand(BandKind::ReportTitle)->objects().empty());
    }
}

TEST(SpreadsheetPages, CellTextsAlignmentsAndRotationsByContentAndFormat)
{
    xp::Workbook book;
    xp::Worksheet &ws = book.addSheet(QStringLiteral("Ячейки"));
    // Registers a format with the book and returns its index, which setCell takes. The indexes
    // belong to this book, and 0 stands for a cell without a format of its own. The lambda runs
    // while the table of cases is being built, so the book has to exist before it.
    const auto fmt = [&book](const std::function<void(xp::CellFormat &)> &Set) {
        xp::CellFormat f;
        Set(f);
        return book.addFormat(f);
    };
    // With no alignment set the content decides: text goes left, numbers and dates right, logical
    // values and errors to the centre. A set alignment wins, as the 7 aligned left shows. The rows
    // also fix the texts: true is -1, a division by zero is ERROR=7, and 1234.5 under #,##0.00 has
    // a no-break space and a decimal comma.
    struct Case
    {
        QVariant value;
        int format;
        QString text;
        HAlign h;
        VAlign v;
        // The memo's angle: clockwise text is 270, counter-clockwise 90, and stacked text is given
        // as 180.
        int rotation;
    } cases[] = {
        {QVariant(), 0, QString(), HAlign::Left, VAlign::Top, 0},
        {QStringLiteral("[x] и <b>"), 0, QStringLiteral("[x] и <b>"), HAlign::Left, VAlign::Top, 0},
        {1234.5, fmt([](xp::CellFormat &f) { f.numberFormat = QStringLiteral("#,##0.00"); }),
         QStringLiteral("1\u00A0234,50"), HAlign::Right, VAlign::Top, 0},
        {42, 0, QStringLiteral("42"), HAlign::Right, VAlign::Top, 0},
        {QDate(2026, 11, 11), fmt([](xp::CellFormat &f) { f.numberFormat = QStringLiteral("dd.mm.yyyy"); }),
         QStringLiteral("11.11.2026"), HAlign::Right, VAlign::Top, 0},
        {true, 0, QStringLiteral("-1"), HAlign::Center, VAlign::Top, 0},
        {false, 0, QStringLiteral("0"), HAlign::Center, VAlign::Top, 0},
        {xp::errorValue(xp::CellErrorCode::DivideByZero), 0, QStringLiteral("ERROR=7"), HAlign::Center, VAlign::Top, 0},
        {7, fmt([](xp::CellFormat &f) { f.horizontal = xp::HorizontalAlignment::Left; }), QStringLiteral("7"),
         HAlign::Left, VAlign::Top, 0},
        {QStringLiteral("в центре"), fmt([](xp::CellFormat &f) {
             f.horizontal = xp::HorizontalAlignment::Center;
             f.vertical = xp::VerticalAlignment::Center;
         }),
         QStringLiteral("в центре"), HAlign::Center, VAlign::Center, 0},
        {QStringLiteral("внизу"), fmt([](xp::CellFormat &f) {
             f.horizontal = xp::HorizontalAlignment::Right;
             f.vertical = xp::VerticalAlignment::Bottom;
         }),
         QStringLiteral("внизу"), HAlign::Right, VAlign::Bottom, 0},
        {QStringLiteral("по часовой"), fmt([](xp::CellFormat &f) { f.rotation = xp::TextRotation::Clockwise; }),
         QStringLiteral("по часовой"), HAlign::Left, VAlign::Top, 270},
        {QStringLiteral("против"), fmt([](xp::CellFormat &f) { f.rotation = xp::TextRotation::CounterClockwise; }),
         QStringLiteral("против"), HAlign::Left, VAlign::Top, 90},
        {QStringLiteral("столбиком"), fmt([](xp::CellFormat &f) { f.rotation = xp::TextRotation::Stacked; }),
         QStringLiteral("столбиком"), HAlign::Left, VAlign::Top, 180},
    };
    const int count = int(std::size(cases));
    for (int i = 0; i < count; ++i)
        ws.setCell(i, 0, cases[i].value, cases[i].format);
    const int styled = fmt([](xp::CellFormat &f) {
        f.fontName = QStringLiteral("Times New Roman");
        f.fontSize = 14;
        // All four style flags are set together, which the memo must report as 1 + 2 + 4 + 8 = 15;
        // one lost flag gives a smaller sum.
        f.bold = f.italic = f.underline = f.strikeOut = true;
        f.fontColor = qRgb(0x80, 0, 0);
        f.background = qRgb(0xFF, 0xFF, 0);
        // Only two edges get a style, so the check can tell copied edges from a frame switched on
        // as a whole. Both share one colour because the memo's frame has a single colour.
        f.left.style = f.bottom.style = xp::BorderStyle::Thin;
        f.left.color = f.bottom.color = qRgb(0, 0, 0xFF);
    });
    ws.setCell(0, 1, QStringLiteral("оформленная"), styled);

    Fixture f;
    Page *page = f.placeholder;
    AddWorkbookPagesToReport(book, f.report, page);
    for (int i = 0; i < count; ++i) {
        const Memo *m = memo(f.report, QStringLiteral("Sheet0_Row%1_Col0").arg(i));
        ASSERT_TRUE(m) << i;
        const Case &c = cases[i];
        EXPECT_EQ(m->text, c.text) << i;
        EXPECT_EQ(m->hAlign, c.h) << i;
        EXPECT_EQ(m->vAlign, c.v) << i;
        EXPECT_EQ(m->rotation, c.rotation) << i;
        // Cell text is data: with expressions off, the first text case keeps its bracketed [x] as
        // typed instead of having it evaluated.
        EXPECT_FALSE(m->allowExpressions) << i;
        EXPECT_EQ(m->fill, QColor(Qt::white)) << i;
    }
    const Memo *s = memo(f.report, QStringLiteral("Sheet0_Row0_Col1"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->font.name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(s->font.size, 14);
    EXPECT_EQ(s->font.styleBits(), 15);
    EXPECT_EQ(s->font.color, QColor(0x80, 0, 0));
    EXPECT_EQ(s->fill, QColor(0xFF, 0xFF, 0));
    EXPECT_TRUE(s->frame.left && s->frame.bottom && !s->frame.top && !s->frame.right);
    EXPECT_EQ(s->frame.color, QColor(0, 0, 0xFF));
}

TEST(SpreadsheetPages, RowBlocksMergesAndSizes)
{
    xp::Workbook book;
    xp::Worksheet &ws = book.addSheet(QStringLiteral("Блоки"));
    ws.setColumnWidth(0, 1.0);
    ws.setColumnWidth(1, 2.0);
    ws.setRowHeight(0, 0.25);
    for (int r = 1; r <= 3; ++r)
        ws.setRowHeight(r, 0.5);
    ws.setValue(0, 0, QStringLiteral("шапка"));
    // A block of three rows, its top-left cell empty; a value beside it.
    ws.mergeCells(xp::CellRange{1, 0, 3, 0});
    ws.setValue(2, 1, QStringLiteral("рядом"));
    ws.setValue(4, 0, QStringLiteral("после"));
    Fixture f;
    Page *page = f.placeholder;
    AddWorkbookPagesToReport(book, f.report, page);
    Page *p = f.report.page(1);
    std::vector<Band *> bands = p->bands();
    QStringList names;
    for (Band *b : bands)
        names << b->name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("FilesTitle"), QStringLiteral("Sheet0_Row0"), QStringLiteral("Sheet0_Row1"),
                                  QStringLiteral("Sheet0_Row4")}));
    ASSERT_EQ(bands.size(), 4u);
    // Chained in order, each right below the title band.
    EXPECT_EQ(bands[0]->child, bands[1]);
    EXPECT_EQ(bands[1]->child, bands[2]);
    EXPECT_EQ(bands[2]->child, bands[3]);
    // Each row band gets the same top, title top 4 plus height 30 plus 1, that is 35. The child
    // links, not the tops, give the order.
    for (size_t i = 1; i < bands.size(); ++i)
        EXPECT_DOUBLE_EQ(bands[i]->top, 4 + 30 + 1) << i;
    EXPECT_NEAR(bands[1]->height, 0.25 * 25.4 * K, 1e-6);
    EXPECT_NEAR(bands[2]->height, 1.5 * 25.4 * K, 1e-6);
    const Memo *merged = memo(f.report, QStringLiteral("Sheet0_Row1_Col0"));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->parent(), bands[2]);
    EXPECT_EQ(merged->text, QString());
    EXPECT_NEAR(merged->height, 1.5 * 25.4 * K, 1e-6);
    EXPECT_NEAR(merged->width, 1.0 * 25.4 * K, 1e-6);
    EXPECT_FALSE(memo(f.report, QStringLiteral("Sheet0_Row2_Col0")));
    const Memo *beside = memo(f.report, QStringLiteral("Sheet0_Row2_Col1"));
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->parent(), bands[2]);
    // Positions are relative to the band. Row 2 is the second row of its block, so the memo starts
    // below the half inch of row 1, and its left edge follows the one-inch first column.
    EXPECT_NEAR(beside->left, 1.0 * 25.4 * K, 1e-6);
    EXPECT_NEAR(beside->top, 0.5 * 25.4 * K, 1e-6);
    EXPECT_NEAR(beside->width, 2.0 * 25.4 * K, 1e-6);
    EXPECT_NEAR(beside->height, 0.5 * 25.4 * K, 1e-6);
    EXPECT_NEAR(p->width, 297 * K, 1e-6);
}

TEST(SpreadsheetPages, TheLimitsOfASheet)
{
    // A gap is counted in rows without content. With values in rows 0 and 12 there are eleven
    // empty rows, 1 to 11: they still get bands, but row 12 is dropped. With the second value in
    // row 11 the gap is ten and the value is shown.
    struct Case
    {
        const char *what;
        std::function<void(xp::Worksheet &)> fill;
        QString lastBand;
        QString missingMemo;
    } cases[] = {
        {"eleven empty rows end the sheet",
         [](xp::Worksheet &ws) {
             ws.setValue(0, 0, QStringLiteral("до"));
             ws.setValue(12, 0, QStringLiteral("далеко"));
         },
         QStringLiteral("Sheet0_Row11"), QStringLiteral("Sheet0_Row12_Col0")},
        {"ten empty rows do not",
         [](xp::Worksheet &ws) {
             ws.setValue(0, 0, QStringLiteral("до"));
             ws.setValue(11, 0, QStringLiteral("ещё видно"));
         },
         QStringLiteral("Sheet0_Row11"), QString()},
        // The page is 210 mm high: rows of one inch stop past 420 mm.
        {"twice the page height ends it",
         [](xp::Worksheet &ws) {
             // Sixteen one-inch rows take 406.4 mm, which is within 420; the seventeenth reaches
             // 431.8. The row that crosses the limit is still shown, so Row16 is the last band and
             // row 17 has no memo.
             for (int r = 0; r < 40; ++r) {
                 ws.setRowHeight(r, 1.0);
                 ws.setValue(r, 0, r);
             }
         },
         QStringLiteral("Sheet0_Row16"), QStringLiteral("Sheet0_Row17_Col0")},
    };
    for (const Case &c : cases) {
        xp::Workbook book;
        c.fill(book.addSheet(QStringLiteral("Лист1")));
        Fixture f;
        Page *page = f.placeholder;
        AddWorkbookPagesToReport(book, f.report, page);
        const std::vector<Band *> bands = f.report.page(1)->bands();
        EXPECT_EQ(bands.back()->name, c.lastBand) << c.what;
        // An empty missingMemo marks the case where nothing is cut off. The other branch reads row
        // 11, so a further case of that kind has to fill that row with the same text.
        if (!c.missingMemo.isEmpty())
            EXPECT_FALSE(memo(f.report, c.missingMemo)) << c.what;
        else
            EXPECT_EQ(memo(f.report, QStringLiteral("Sheet0_Row11_Col0"))->text, QStringLiteral("ещё видно")) << c.what;
    }
}

TEST(SpreadsheetPages, ACellCrossingThePageWidthIsCut)
{
    xp::Workbook book;
    xp::Worksheet &ws = book.addSheet(QStringLiteral("Широкий"));
    // 297 mm is 11.69 inches: the third column of 5 inches crosses it, a
    // fourth is not reached.
    for (int c = 0; c < 4; ++c) {
        ws.setColumnWidth(c, 5.0);
        ws.setValue(0, c, c);
    }
    Fixture f;
    Page *page = f.placeholder;
    AddWorkbookPagesToReport(book, f.report, page);
    const Memo *third = memo(f.report, QStringLiteral("Sheet0_Row0_Col2"));
    ASSERT_TRUE(third);
    EXPECT_NEAR(third->left, 10 * 25.4 * K, 1e-6);
    // The third column begins at 10 inches, or 254 mm, and keeps only the 43 mm left of the 297.
    // The memo ends exactly at the page edge instead of widening the page.
    EXPECT_NEAR(third->left + third->width, 297 * K, 1e-6);
    EXPECT_FALSE(memo(f.report, QStringLiteral("Sheet0_Row0_Col3")));
    EXPECT_NEAR(f.report.page(1)->width, 297 * K, 1e-6);
}

TEST(SpreadsheetPages, AnEmptySheetGivesOnePageWithOneBlock)
{
    xp::Workbook book;
    book.addSheet(QStringLiteral("Пустой"));
    Fixture f;
    Page *page = f.placeholder;
    AddWorkbookPagesToReport(book, f.report, page);
    ASSERT_EQ(f.report.pageCount(), 4);
    const std::vector<Band *> bands = f.report.page(1)->bands();
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[1]->name, QStringLiteral("Sheet0_Row0"));
    EXPECT_EQ(page, f.report.page(2));
}

TEST(SpreadsheetPages, NothingChangesWithoutAFormatATitleBandOrAReadableFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    xp::Workbook book;
    book.addSheet(QStringLiteral("Лист1")).setValue(0, 0, 1);
    const QString good = writeBook(dir, book, QStringLiteral("good.xlsx"));
    QFile bad(dir.filePath(QStringLiteral("bad.xlsx")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The content starts like a ZIP archive, the container of XLSX, but no archive follows. The
    // name and the first bytes look right, so the failure has to come from reading the workbook.
    bad.write("PK\x03\x04 not a workbook");
    bad.close();
    {
        Fixture f;
        const QString before = dump(f.report);
        Page *page = f.placeholder;
        AddSpreadsheetPagesToReport(QStringLiteral("notes.txt"), good, f.report, page);
        EXPECT_EQ(dump(f.report), before);
        EXPECT_EQ(page, f.placeholder);
        // The two failures have their own exception types: unreadable content raises
        // ESpreadsheetError, an absent file EFOpenError. In both cases the report has to be as it
        // was, which requires reading the workbook before the first page is touched.
        EXPECT_THROW(AddSpreadsheetPagesToReport(QStringLiteral("bad.xlsx"), bad.fileName(), f.report, page),
                     ESpreadsheetError);
        EXPECT_EQ(dump(f.report), before);
        EXPECT_EQ(page, f.placeholder);
        EXPECT_THROW(AddSpreadsheetPagesToReport(QStringLiteral("absent.xlsx"), dir.filePath(QStringLiteral("absent.xlsx")),
                                                 f.report, page),
                     EFOpenError);
        EXPECT_EQ(dump(f.report), before);
    }
    {
        Fixture f;
        Page *page = f.report.page(1);
        // Without a title band there is nothing to place the rows under, so even a readable
        // workbook changes nothing, raises nothing and leaves the pointer alone.
        page->removeObject(page->findBand(BandKind::ReportTitle));
        const QString before = dump(f.report);
        AddSpreadsheetPagesToReport(QStringLiteral("good.xlsx"), good, f.report, page);
        EXPECT_EQ(dump(f.report), before);
        EXPECT_EQ(page, f.report.page(1));
    }
    {
        // The bytes of the file store go the same way.
        Fixture f;
        Page *page = f.placeholder;
        QFile in(good);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        AddSpreadsheetBytesToReport(QStringLiteral("вложение.xlsx"), in.readAll(), f.report, page);
        EXPECT_EQ(f.report.pageCount(), 4);
        EXPECT_EQ(memo(f.report, QStringLiteral("Sheet0_Row0_Col0"))->text, QStringLiteral("1"));
    }
}

// The painted page: a top-aligned text at the top of its memo, a
// bottom-aligned one at the bottom, and an expression bracket as typed.
TEST(SpreadsheetPages, ThePainterHonoursTheVerticalAlignment)
{
    xp::Workbook book;
    xp::Worksheet &ws = book.addSheet(QStringLiteral("Высокий"));
    ws.setRowHeight(0, 1.0);
    xp::CellFormat top, bottom;
    top.vertical = xp::VerticalAlignment::Top;
    bottom.vertical = xp::VerticalAlignment::Bottom;
    ws.setCell(0, 0, QStringLiteral("ВЕРХ"), book.addFormat(top));
    ws.setCell(0, 1, QStringLiteral("НИЗ"), book.addFormat(bottom));
    ws.setValue(0, 2, QStringLiteral("[x]"));
    Report r;
    Page *page = r.addPage(QStringLiteral("report_files1"));
    page->addBand(BandKind::ReportTitle, QStringLiteral("T"))->height = 10;
    AddWorkbookPagesToReport(book, r, page);
    // After the call the pointer stands on the trailing empty page, not on the sheet, so this
    // hides the empty one before the report is prepared.
    page->visible = false;
    r.prepare();
    ASSERT_GE(r.prepared().pages().size(), 1u);
    const PreparedPage &sheet = r.prepared().pages().front();
    QImage image(sheet.sizePixels().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read. At scale 1.0 the bounds of
        // the prepared objects serve directly as pixel coordinates of the image.
        QPainter painter(&image);
        PagePainter::paint(painter, sheet, 1.0);
    }
    // Returns the first and last pixel row of the box that hold a dark pixel, or -1 for both if
    // there is none. The two pixels left out at each side keep lines along the box's edges from
    // being taken for text.
    const auto inkRows = [&image](const QRectF &Box) {
        int first = -1, last = -1;
        for (int y = int(Box.top()) + 2; y < int(Box.bottom()) - 2; ++y)
            for (int x = int(Box.left()) + 2; x < int(Box.right()) - 2; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        return std::pair{first, last};
    };
    QStringList texts;
    for (const PreparedObject &o : sheet.objects) {
        texts << o.text;
        if (o.text == QStringLiteral("ВЕРХ") || o.text == QStringLiteral("НИЗ")) {
            const auto [first, last] = inkRows(o.bounds);
            // Has to come before the comparison: a box without text gives -1, and -1 minus the top
            // would pass the check for text near the top.
            ASSERT_GE(first, 0) << o.text.toStdString();
            if (o.text == QStringLiteral("ВЕРХ"))
                EXPECT_LT(first - o.bounds.top(), o.bounds.height() / 4);
            else
                EXPECT_GT(last - o.bounds.top(), o.bounds.height() * 3 / 4);
        }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("[x]"))) << texts.join(u'|').toStdString();
}

} // namespace
