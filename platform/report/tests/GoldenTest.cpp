/*
 * Compares whole reports with stored files: the template as saved XML and the prepared pages as a
 * text dump. Reports come either from a case folder's template or from code that builds a
 * worksheet or a qualification document, and the two built ones share their folders with the
 * folder test. In each route the template is saved first, then data is supplied where needed, the
 * report is prepared and its dump is compared. When goldens are being updated, the same calls
 * write the files instead of checking them.
 */
#include "ReportTestSupport.h"

#include "PreparedReport.h"
#include "ReportXml.h"

#include "Clock.h"

#include <QJsonArray>
#include <QRect>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace xp::report;
using reporttest::CaseData;

namespace {

// Loads, saves, prepares and dumps one golden folder.
QString goldenPrepare(const QString &dir, Report &report, CaseData &data)
{
    const QJsonObject json = reporttest::readCaseJson(dir);
    // The data goes in before the first preparation, because the memos and bands refer to datasets
    // by name.
    data.load(json, report);
    QJsonArray preparations = json.value(u"preparations").toArray();
    // A case that lists no preparations gets one, with clear set. A listed preparation that omits
    // clear also counts as true.
    if (preparations.isEmpty())
        preparations.append(QJsonObject{{QStringLiteral("clear"), true}});
    for (const QJsonValue &pv : preparations) {
        const QJsonObject p = pv.toObject();
        reporttest::setVariables(report, p.value(u"variables"));
        report.prepare(p.value(u"clear").toBool(true));
    }
    // Dumped once, after the last preparation, so a case with several is judged by the pages they
    // leave together.
    return report.prepared().dumpText();
}

void goldenCompare(const QString &path, const QByteArray &actual)
{
    // In update mode nothing is compared: the new bytes become the expectation, and the resulting
    // file changes have to be read by a person.
    if (reporttest::updatingGolden()) {
        reporttest::writeBytes(path, actual);
        return;
    }
    const QByteArray expected = reporttest::readBytes(path);
    // An empty file counts as missing, so a golden result can't be empty. ASSERT leaves just this
    // helper; the calling test carries on with its next step.
    ASSERT_FALSE(expected.isEmpty()) << "missing " << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(actual).toStdString(), QString::fromUtf8(expected).toStdString()) << path.toStdString();
}

} // namespace

QDateTime goldenNow()
{
    return QDateTime(QDate(2026, 3, 5), QTime(10, 0));
}

// [Date] in a golden case reads a fixed day.
class GoldenFolder : public ::testing::TestWithParam<const char *>
{
protected:
    // The clock is shared by the whole program. TearDown also runs after a failed assertion in the
    // test body, so the fixed day doesn't reach other tests.
    void SetUp() override { xp::setClock(&goldenNow); }
    void TearDown() override { xp::setClock(nullptr); }
};

TEST_P(GoldenFolder, TemplateRoundTripsAndPreparesToTheExpectedPages)
{
    const QString dir = reporttest::caseDir(QString::fromLatin1(GetParam()));
    const QByteArray bytes = reporttest::readBytes(dir + QStringLiteral("/template.xml"));
    ASSERT_FALSE(bytes.isEmpty()) << dir.toStdString();
    Report report;
    ReportXml::load(report, bytes);
    // Saved before the case's data is loaded or anything is prepared, so the comparison covers
    // just what load read and save wrote. In update mode this normalized form replaces the
    // template on disk.
    const QByteArray saved = ReportXml::save(report);
    if (reporttest::updatingGolden())
        reporttest::writeBytes(dir + QStringLiteral("/template.xml"), saved);
    else
        EXPECT_EQ(saved.toStdString(), bytes.toStdString()) << "load then save changed the template";
    CaseData data;
    const QString dump = goldenPrepare(dir, report, data);
    goldenCompare(dir + QStringLiteral("/expected.txt"), dump.toUtf8());
}

// Each value is both a folder name and the suffix of the test's name, so it must be unique and
// made of ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GoldenFolder,
                         ::testing::Values("master_only", "master_detail", "group_sum", "stretch_break",
                                           "page_numbers", "child_chain", "hidden", "previous_sheet",
                                           "append_mode", "spreadsheet_page", "qualification_print", "crosstab_totals",
                                           "crosstab_wide", "crosstab_tall"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// --- a worksheet turned into report pages, cell by cell, as the caller that
// shows spreadsheet attachments does

namespace {

struct SheetCell
{
    QString text;
    // Has one effect: a cell without an alignment of its own is set right instead of left.
    bool number = false;
    FontSpec font = [] {
        FontSpec f;
        f.name = QStringLiteral("Arial");
        f.size = 10;
        return f;
    }();
    // Left invalid when the cell has no fill; sheetRender then keeps the memo white.
    QColor fill;
    FrameSpec borders;
    std::optional<HAlign> hAlign;
    VAlign vAlign = VAlign::Top;
    int rotation = 0;
};

struct SheetSpec
{
    std::vector<double> columnWidths; // mm
    std::vector<double> rowHeights;   // mm
    // Keyed by (row, column), both from 0, which is the reverse of the x, y order used by merges.
    // Cells without an entry still become empty memos.
    std::map<std::pair<int, int>, SheetCell> cells;
    std::vector<QRect> merges; // x = column, y = row, inclusive
};

// Gives the merge that covers the cell, or null. QRect::contains counts the edges, which fits the
// inclusive ranges, and the first match wins. The pointer leads into s.merges, so it holds only
// while that vector is unchanged.
const QRect *sheetMergeAt(const SheetSpec &s, int row, int col)
{
    for (const QRect &m : s.merges)
        if (m.contains(col, row))
            return &m;
    return nullptr;
}

// Turns one sheet into a chain of child bands below the page's title. Rows tied together by a
// vertical merge share one band, so that the merged memo fits inside a single band. The page must
// already have a report title band, since it is used without a check.
void sheetRender(const SheetSpec &s, int n, Page &page)
{
    Band *title = page.findBand(BandKind::ReportTitle);
    Band *last = title;
    Band *block = nullptr;
    double blockHeight = 0; // mm
    double usedWidth = page.printableWidth();
    for (int r = 0; r < int(s.rowHeights.size()); ++r) {
        bool mayBegin = true;
        // A row can't begin a block if a merge from above reaches into it. With rows 1-2 merged,
        // row 2 sees top 1 < 2 and bottom 2 >= 2, so it stays in the block that row 1 began.
        for (const QRect &m : s.merges)
            if (m.top() < r && m.bottom() >= r)
                mayBegin = false;
        if (mayBegin) {
            // A block's height is known only when the next one begins, so the previous block is
            // closed here and the last one after the loop.
            if (block)
                block->height = blockHeight * kPixelsPerMm;
            block = page.addBand(BandKind::Child, QStringLiteral("Sheet%1_Row%2").arg(n).arg(r));
            // The blocks of a sheet all get this same top; what puts them in sequence is the child
            // link set below. The height of 20 is provisional and replaced when the block is
            // closed.
            block->top = title->top + title->height + 1;
            block->height = 20;
            last->child = block;
            last = block;
            blockHeight = 0;
        }
        double x = 0;
        // A column that would start at or beyond the printable width is dropped together with
        // those to its right.
        for (int c = 0; c < int(s.columnWidths.size()) && x * kPixelsPerMm < page.printableWidth(); ++c) {
            const QRect *m = sheetMergeAt(s, r, c);
            // Cells covered by a merge get no memo of their own, just the step to the next column.
            // The merge's top left cell draws the whole area.
            if (m && (m->top() != r || m->left() != c)) {
                x += s.columnWidths[size_t(c)];
                continue;
            }
            double w = s.columnWidths[size_t(c)];
            double h = s.rowHeights[size_t(r)];
            if (m) {
                // The size is summed over the merged range. The sample heading spans 30 + 25 + 40
                // = 95 mm in one row of 8 mm; the merge over rows 1-2 is 40 mm wide and 6 + 6 = 12
                // mm high.
                w = h = 0;
                for (int i = m->left(); i <= m->right(); ++i)
                    w += s.columnWidths[size_t(i)];
                for (int i = m->top(); i <= m->bottom(); ++i)
                    h += s.rowHeights[size_t(i)];
            }
            Memo *memo = block->addMemo(QStringLiteral("Sheet%1_Row%2_Col%3").arg(n).arg(r).arg(c));
            memo->left = x * kPixelsPerMm;
            // Tops are measured from the start of the block, not of the sheet: the memos of row 2
            // sit 6 mm down in the block begun by row 1.
            memo->top = blockHeight * kPixelsPerMm;
            // A memo that starts inside the page but would cross its right edge is cut off there.
            memo->width = std::min(w * kPixelsPerMm, page.printableWidth() - memo->left);
            memo->height = h * kPixelsPerMm;
            // Texts from a file print as they stand.
            memo->allowExpressions = false;
            memo->fill = QColor(Qt::white);
            auto it = s.cells.find({r, c});
            if (it != s.cells.end()) {
                const SheetCell &cell = it->second;
                memo->text = cell.text;
                memo->font = cell.font;
                if (cell.fill.isValid())
                    memo->fill = cell.fill;
                memo->frame = cell.borders;
                memo->hAlign = cell.hAlign ? *cell.hAlign : (cell.number ? HAlign::Right : HAlign::Left);
                memo->vAlign = cell.vAlign;
                memo->rotation = cell.rotation;
            }
            usedWidth = std::max(usedWidth, memo->left + memo->width);
            x += s.columnWidths[size_t(c)];
        }
        blockHeight += s.rowHeights[size_t(r)];
    }
    // Closes the last block. It is null when the sheet has no rows.
    if (block)
        block->height = blockHeight * kPixelsPerMm;
    page.setPrintableWidth(usedWidth);
}

// Each sheet onto the current page, then a new page with a title band after
// it; the last page made stays empty.
Page *sheetAddPages(Report &report, Page *page, const std::vector<SheetSpec> &sheets)
{
    const double paperWidth = page->paperWidth;
    const double paperHeight = page->paperHeight;
    for (size_t n = 0; n < sheets.size(); ++n) {
        sheetRender(sheets[n], int(n), *page);
        // Inserted directly behind the current page, so pages already following it stay behind the
        // new sheets. With no sheets the loop doesn't run and the page passed in is returned.
        Page *next = report.insertPage(report.indexOfPage(page) + 1);
        next->paperWidth = paperWidth;
        next->paperHeight = paperHeight;
        // The next round's sheetRender hangs its blocks on this title. The name must be unique in
        // the report, hence ReportTitle2 after the caller's ReportTitle1.
        next->addBand(BandKind::ReportTitle, report.uniqueName(QStringLiteral("ReportTitle")));
        page = next;
    }
    return page;
}

std::vector<SheetSpec> sheetSamples()
{
    SheetSpec first;
    first.columnWidths = {30, 25, 40};
    first.rowHeights = {8, 6, 6, 12};
    SheetCell head;
    head.text = QStringLiteral("Ведомость  расхода");
    head.font.bold = true;
    head.font.size = 12;
    head.hAlign = HAlign::Center;
    head.borders.setAll(true);
    first.cells[{0, 0}] = head;
    // Built from two corner points, columns 0 to 2 in row 0. A width and height constructor would
    // need 3 and 1 for the same range.
    first.merges.push_back(QRect(QPoint(0, 0), QPoint(2, 0)));
    SheetCell name;
    // The brackets would be read as an expression if sheetRender didn't switch expressions off for
    // its memos.
    name.text = QStringLiteral("Бумага [A4]");
    name.borders.left = name.borders.bottom = true;
    first.cells[{1, 0}] = name;
    SheetCell qty;
    qty.text = QStringLiteral("12");
    // Has no alignment of its own, so it shows the right alignment given to numbers.
    qty.number = true;
    qty.font.italic = true;
    qty.fill = QColor(QStringLiteral("#ffff99"));
    qty.borders.top = qty.borders.right = true;
    first.cells[{1, 1}] = qty;
    SheetCell note;
    note.text = QStringLiteral("две строки\nподряд");
    note.font.name = QStringLiteral("Times New Roman");
    note.font.underline = true;
    note.font.color = QColor(QStringLiteral("#0000ff"));
    note.vAlign = VAlign::Bottom;
    first.cells[{1, 2}] = note;
    // Column 2, rows 1 to 2. This merge is what joins the two rows into one band; row 3 begins a
    // new one.
    first.merges.push_back(QRect(QPoint(2, 1), QPoint(2, 2)));
    SheetCell up;
    up.text = QStringLiteral("вверх");
    up.rotation = 90;
    first.cells[{3, 0}] = up;
    SheetCell down;
    down.text = QStringLiteral("вниз");
    down.rotation = 270;
    down.vAlign = VAlign::Center;
    first.cells[{3, 1}] = down;
    SheetCell stacked;
    stacked.text = QStringLiteral("кверху ногами");
    stacked.rotation = 180;
    stacked.font.strikeOut = true;
    stacked.hAlign = HAlign::Right;
    first.cells[{3, 2}] = stacked;

    SheetSpec second;
    second.columnWidths = {50, 50};
    second.rowHeights = {7};
    SheetCell a;
    a.text = QStringLiteral("Второй лист");
    second.cells[{0, 0}] = a;
    SheetCell b;
    b.text = QStringLiteral("3,5");
    b.number = true;
    second.cells[{0, 1}] = b;
    return {first, second};
}

} // namespace

TEST(GoldenInCode, SpreadsheetPagesBuiltInCodePrepareAsTheirGoldenTemplate)
{
    Report report;
    Page *placeholder = report.addPage(QStringLiteral("report_files1"));
    placeholder->paperWidth = 150;
    placeholder->paperHeight = 100;
    Band *title = placeholder->addBand(BandKind::ReportTitle, QStringLiteral("ReportTitle1"));
    title->height = 10;
    Page *last = sheetAddPages(report, placeholder, sheetSamples());

    // Pages are inserted right after the one they follow; the empty last one is returned.
    ASSERT_EQ(report.pageCount(), 3);
    EXPECT_EQ(report.page(2), last);
    EXPECT_EQ(report.page(1)->name, QStringLiteral("Page1"));
    EXPECT_EQ(report.page(2)->name, QStringLiteral("Page2"));
    EXPECT_EQ(report.page(1)->objects().front()->name, QStringLiteral("ReportTitle2"));
    // The chain: title, then one child band per row block (the merged rows 1-2 share one).
    QStringList chain;
    for (Band *b = title->child; b; b = b->child)
        chain << b->name;
    EXPECT_EQ(chain.join(u','), QStringLiteral("Sheet0_Row0,Sheet0_Row1,Sheet0_Row3"));

    const QString dir = reporttest::caseDir(QStringLiteral("spreadsheet_page"));
    goldenCompare(dir + QStringLiteral("/template.xml"), ReportXml::save(report));
    report.prepare(true);
    goldenCompare(dir + QStringLiteral("/expected.txt"), report.prepared().dumpText().toUtf8());
}

// --- a qualification-requirement document built in code: styles, a title
// page, a page per tab with its paragraphs and a table with groups, and the
// script that hides a tab's band when it has no child

namespace {

// Position and size are in pixels here, while kqTitleMemo takes centimetres and converts them
// before calling this.
Memo *kqMemo(Band *band, const QString &name, double left, double top, double width, double height)
{
    Memo *m = band->addMemo(name);
    m->setBounds(QRectF(left, top, width, height));
    m->font.name = QStringLiteral("Times New Roman");
    m->font.size = 12;
    return m;
}

Memo *kqTitleMemo(Band *band, Report &report, double l, double t, double w, double h, HAlign align, const QString &text)
{
    Memo *m = kqMemo(band, report.uniqueName(QStringLiteral("Memo")), l * kPixelsPerCm, t * kPixelsPerCm,
                     w * kPixelsPerCm, h * kPixelsPerCm);
    m->hAlign = align;
    m->text = text;
    return m;
}

// Replaces the report's styles with the ones the bands below refer to by name. kqTableBands gives
// its k-th group the style numbered k + 1, so groupLevels must be at least one more than the
// deepest grouping in use.
void kqStyles(Report &report, int groupLevels)
{
    report.styles.clear();
    auto add = [&](const QString &name, double size, bool bold, bool frame) {
        Style s;
        s.name = name;
        s.font.name = QStringLiteral("Times New Roman");
        s.font.size = size;
        s.font.bold = bold;
        s.fill = QColor(Qt::white);
        s.frame.setAll(frame);
        report.styles.push_back(s);
    };
    add(QStringLiteral("Страница"), 14, true, false);
    add(QStringLiteral("Заголовок поля"), 12, false, false);
    add(QStringLiteral("Значение поля"), 12, false, false);
    add(QStringLiteral("Заголовок таблицы"), 12, true, false);
    add(QStringLiteral("Заголовок колонки"), 12, true, true);
    add(QStringLiteral("Значение колонки"), 12, false, true);
    for (int k = 1; k <= groupLevels; ++k)
        add(QStringLiteral("Группировка %1").arg(k), 12, false, true);
}

void kqTitlePage(Report &report)
{
    Page *page = report.addPage(QStringLiteral("Title_page"));
    page->printOnPreviousPage = true;
    Band *header = page->addBand(BandKind::PageHeader, report.uniqueName(QStringLiteral("PageHeader")));
    header->height = 9 * kPixelsPerCm;
    kqTitleMemo(header, report, 0, 0, 19, 0.6, HAlign::Right, QStringLiteral("Не секретно"))->font.underline = true;
    kqTitleMemo(header, report, 0, 1.1, 19, 0.6, HAlign::Center, QStringLiteral("Тирса"))->font.underline = true;
    kqTitleMemo(header, report, 1, 2.7, 7, 0.6, HAlign::Center, QStringLiteral("СОГЛАСОВАНО"));
    kqTitleMemo(header, report, 11, 2.7, 7, 0.6, HAlign::Center, QStringLiteral("УТВЕРЖДАЮ"));
    kqTitleMemo(header, report, 1, 3.4, 7, 1.5, HAlign::Center, QStringLiteral("[DSTitlePage.\"sogl_doljn\"]"));
    kqTitleMemo(header, report, 11, 3.4, 7, 1.5, HAlign::Center, QStringLiteral("[DSTitlePage.\"utverd_doljn\"]"));
    kqTitleMemo(header, report, 1, 5.0, 7, 0.6, HAlign::Left, QStringLiteral("[DSTitlePage.\"sogl_rank\"]"));
    kqTitleMemo(header, report, 11, 5.0, 7, 0.6, HAlign::Left, QStringLiteral("[DSTitlePage.\"utverd_rank\"]"));
    kqTitleMemo(header, report, 1, 5.7, 7, 0.6, HAlign::Right, QStringLiteral("[DSTitlePage.\"sogl_name\"]"));
    kqTitleMemo(header, report, 11, 5.7, 7, 0.6, HAlign::Right, QStringLiteral("[DSTitlePage.\"utverd_name\"]"));
    kqTitleMemo(header, report, 1, 6.4, 7, 0.6, HAlign::Center, QStringLiteral("[DSTitlePage.\"sogl_date\"]"));
    kqTitleMemo(header, report, 11, 6.4, 7, 0.6, HAlign::Center, QStringLiteral("[DSTitlePage.\"utverd_date\"]"));

    Band *caption = page->addBand(BandKind::Child, report.uniqueName(QStringLiteral("Child")));
    caption->top = 10 * kPixelsPerCm;
    caption->height = 5 * kPixelsPerCm;
    caption->stretched = true;
    // Child bands print through this link, so each later row has to be hung on the band before it,
    // starting from the caption.
    header->child = caption;
    kqTitleMemo(caption, report, 0, 0, 19, 1.2, HAlign::Center,
                QStringLiteral("КВАЛИФИКАЦИОННЫЕ ТРЕБОВАНИЯ\r\nК ВОЕННО-ПРОФЕССИОНАЛЬНОЙ ПОДГОТОВКЕ ВЫПУСКНИКОВ"))
        ->font.bold = true;
    Memo *intake = kqTitleMemo(caption, report, 0, 1.2, 19, 0.6, HAlign::Center, QStringLiteral("(для набора 2025 г.)"));
    intake->font.bold = intake->font.italic = true;
    Memo *gou = kqTitleMemo(caption, report, 0, 2.0, 19, 0.6, HAlign::Center,
                            QStringLiteral("Военный институт связи имени А. С. Попова"));
    gou->font.bold = gou->font.italic = true;
    gou->stretchMode = StretchMode::ActualHeight;

    const std::pair<const char *, const char *> rows[] = {
        {"Укрупненная группа \r\nспециальностей \r\nи направлений подготовки", "great_group"},
        {"Направление подготовки\r\nили специальность", "direct"},
        {"Специализация", "specialization"},
        {"Военная специальность", "milprof"},
        {"Военная специализация", "milspec"},
    };
    Band *prev = caption;
    bool firstRow = true;
    for (const auto &[label, field] : rows) {
        Band *b = page->addBand(BandKind::Child, report.uniqueName(QStringLiteral("Child")));
        b->height = 2 * kPixelsPerCm;
        b->stretched = true;
        prev->child = b;
        prev = b;
        // The first row leaves 2 cm above its texts to set it apart from the caption; the others
        // leave 1 cm.
        const double y = firstRow ? 2.0 : 1.0;
        firstRow = false;
        // A braced list is evaluated from left to right, so the label takes its unique memo name
        // before the value does. The names end up in the golden template, so swapping the two
        // would change it.
        for (Memo *m : {kqTitleMemo(b, report, 0, y, 7, 0.6, HAlign::Left, QString::fromUtf8(label)),
                        kqTitleMemo(b, report, 9, y, 10, 0.6, HAlign::Left,
                                    QStringLiteral("[DSTitlePage.\"%1\"]").arg(QLatin1String(field)))})
            m->stretchMode = StretchMode::ActualHeight;
    }
}

struct KqParagraph
{
    // Becomes part of the variable name paragraph_<id>, so two paragraphs with the same id would
    // overwrite each other's value.
    int id;
    QString heading;
    QString value;
    // True puts heading and value side by side in one band; false gives the heading a band of its
    // own above the value.
    bool newLine;
};

struct KqTable
{
    // Ties the table's parts together: id 3 gives the dataset Q3, the bands QOVA_TabHeader3 and
    // QOVA_DataBand3, and the header's tag.
    int id;
    QString name;
    std::vector<std::pair<int, QString>> columns; // id, caption
    // Read by column index, so there must be at least as many widths as columns. In pixels.
    std::vector<double> widths;
    std::vector<int> groupLevels;                 // level ids below the root
};

// Appends a stretching band to the chain and moves last on to it, so the next call continues from
// there. The caller advances y itself.
Band *kqChild(Page *page, Report &report, Band *&last, double y)
{
    Band *b = page->addBand(BandKind::Child, report.uniqueName(QStringLiteral("Child")));
    b->top = y;
    b->height = 20;
    b->stretched = true;
    last->child = b;
    last = b;
    return b;
}

void kqParagraph(Report &report, Page *page, Band *&last, double &y, const KqParagraph &p)
{
    // The value is stored as a quoted string with its apostrophes doubled, the form readValue
    // turns back into the plain text. A copy is made first because replace changes the string it
    // is called on.
    report.variables.setVariable(QStringLiteral("paragraph_%1").arg(p.id),
                                 u'\'' + QString(p.value).replace(u'\'', QStringLiteral("''")) + u'\'');
    if (!p.newLine) {
        Band *b = kqChild(page, report, last, y);
        Memo *m = kqMemo(b, report.uniqueName(QStringLiteral("Memo")), 0, 0, 0, 20);
        m->align = BandAlign::Width;
        m->stretchMode = StretchMode::ActualHeight;
        m->wordBreak = true;
        m->hAlign = HAlign::Justify;
        m->style = QStringLiteral("Заголовок поля");
        m->text = p.heading;
        y += b->height;
    }
    Band *b = kqChild(page, report, last, y);
    double x = 0;
    if (p.newLine) {
        // The starting width is 6 pixels per UTF-8 byte, and a Cyrillic letter takes two bytes:
        // "Срок:" has 9 bytes and gets 54 pixels. The value memo then starts at that x.
        Memo *h = kqMemo(b, report.uniqueName(QStringLiteral("Memo")), 0, 0, p.heading.toUtf8().size() * 6, 20);
        h->align = BandAlign::Left;
        h->stretchMode = StretchMode::ActualHeight;
        h->wordBreak = true;
        h->autoWidth = true;
        h->style = QStringLiteral("Заголовок поля");
        h->text = p.heading;
        x = h->width;
    }
    Memo *v = kqMemo(b, report.uniqueName(QStringLiteral("Memo")), x, 0, 0, 20);
    // The memo refers to the variable instead of holding the value, so brackets typed in a
    // paragraph print as text and don't run as an expression.
    v->text = QStringLiteral("[paragraph_%1]").arg(p.id);
    v->description = p.heading;
    v->align = BandAlign::Width;
    v->stretchMode = StretchMode::ActualHeight;
    v->wordBreak = true;
    v->style = QStringLiteral("Значение поля");
    y += b->height;
}

// Adds the bands in the order group headers, table header with its captions, then data, and moves
// y past them for the next block. The same dataset name appears in conditions, texts and the data
// band, and has to stay the same in each.
void kqTableBands(Report &report, Page *page, double &y, const KqTable &t)
{
    double w = 0;
    // Group rows span the full table: 80 + 500 gives 580 pixels.
    for (double cw : t.widths)
        w += cw;
    for (size_t k = 1; k <= t.groupLevels.size(); ++k) {
        const int level = t.groupLevels[k - 1];
        Band *g = page->addBand(BandKind::GroupHeader, report.uniqueName(QStringLiteral("GroupHeader")));
        g->top = y;
        g->height = 20;
        g->condition = QStringLiteral("Q%1.\"kt_grp_fld%2\"").arg(t.id).arg(level);
        g->stretched = true;
        Memo *m = kqMemo(g, report.uniqueName(QStringLiteral("Memo")), 0, 0, w, 19);
        m->align = BandAlign::Left;
        m->stretchMode = StretchMode::ActualHeight;
        m->frame.setAll(true);
        m->wordBreak = true;
        m->hAlign = HAlign::Justify;
        m->style = QStringLiteral("Группировка %1").arg(k + 1);
        m->dataField = QStringLiteral("kt_grp_fld%1").arg(level);
        m->text = QStringLiteral("[Q%1.\"kt_grp_fld%2\"]").arg(t.id).arg(level);
        // Each deeper group is indented by 10 more pixels: the first gets 2, the second 12.
        m->gapLeft = (int(k) - 1) * 10 + 2;
        y += g->height + 10;
    }
    Band *header = page->addBand(BandKind::Header, report.uniqueName(QStringLiteral("Header")));
    header->top = y;
    header->height = 22;
    header->stretched = true;
    header->tag = QString::number(t.id);
    y += 22 + 10;
    Memo *name = kqMemo(header, report.uniqueName(QStringLiteral("Memo")), 0, 2, 0, 20);
    name->align = BandAlign::Width;
    name->stretchMode = StretchMode::ActualHeight;
    name->wordBreak = true;
    name->hAlign = HAlign::Justify;
    name->style = QStringLiteral("Заголовок таблицы");
    name->text = t.name;
    // The name is fixed by the table id and not made unique, so an id may be used for one table in
    // the report.
    Band *captions = page->addBand(BandKind::Child, QStringLiteral("QOVA_TabHeader%1").arg(t.id));
    captions->height = 22;
    captions->stretched = true;
    header->child = captions;
    y += captions->height + 10;
    double x = 0;
    for (size_t c = 0; c < t.columns.size(); ++c) {
        Memo *m = kqMemo(captions, report.uniqueName(QStringLiteral("Memo")), x, 2, t.widths[c], 20);
        m->text = t.columns[c].second;
        m->align = BandAlign::Left;
        m->stretchMode = StretchMode::MaxHeight;
        m->frame.setAll(true);
        m->wordBreak = true;
        m->hAlign = HAlign::Center;
        m->vAlign = VAlign::Center;
        m->style = QStringLiteral("Заголовок колонки");
        x += t.widths[c];
    }
    y += captions->height + 10;
    const QString dataName = QStringLiteral("QOVA_DataBand%1").arg(t.id);
    // The cast gives null both when nothing has this name and when the object found isn't a band;
    // a new data band is added in either case.
    auto *data = dynamic_cast<Band *>(page->findObject(dataName));
    if (!data)
        data = page->addBand(BandKind::MasterData, dataName);
    data->top = y;
    data->height = 20;
    x = 0;
    for (size_t c = 0; c < t.columns.size(); ++c) {
        Memo *m = kqMemo(data, report.uniqueName(QStringLiteral("Memo")), x, 0, t.widths[c], 19);
        m->dataField = QStringLiteral("kt_field%1").arg(t.columns[c].first);
        m->text = QStringLiteral("[Q%1.\"kt_field%2\"]").arg(t.id).arg(t.columns[c].first);
        m->description = t.columns[c].second;
        m->align = BandAlign::Left;
        m->stretchMode = StretchMode::MaxHeight;
        m->frame.setAll(true);
        m->wordBreak = true;
        m->style = QStringLiteral("Значение колонки");
        x += t.widths[c];
    }
    data->stretched = true;
    y += data->height + 10;
    // The link is by name alone: a dataset called Q3 must be registered with the report before
    // table 3 is prepared.
    data->dataSetName = QStringLiteral("Q%1").arg(t.id);
}

void kqTabPage(Report &report, int tabId, const QString &tabName, bool first,
               const std::vector<KqParagraph> &paragraphs, const std::vector<KqTable> &tables)
{
    Page *page = report.addPage(QStringLiteral("Page_%1").arg(tabId));
    page->tag = QString::number(tabId);
    page->printOnPreviousPage = !first;
    Band *band = page->addBand(BandKind::MasterData, report.uniqueName(QStringLiteral("MasterData")));
    // No dataset drives this band; the row count makes it print once, as the heading of the tab.
    band->rowCount = 1;
    band->height = 20;
    band->keepChild = true;
    band->stretched = true;
    Memo *m = kqMemo(band, report.uniqueName(QStringLiteral("Memo")), 0, 0, 0, 20);
    m->align = BandAlign::Width;
    m->stretchMode = StretchMode::ActualHeight;
    m->wordWrap = true;
    m->wordBreak = false;
    m->hAlign = HAlign::Center;
    m->style = QStringLiteral("Страница");
    m->text = QStringLiteral("\r\n") + tabName + QStringLiteral("\r\n ");
    // Must equal the name of the procedure written to the script below, since the name is what
    // connects band and handler. Both are built from the band's unique name, so tabs don't share a
    // handler.
    band->onBeforePrint = band->name + QStringLiteral("OnBeforePrint");
    report.script << QStringLiteral(" ") << QStringLiteral("procedure %1OnBeforePrint(Sender: TObject);").arg(band->name)
                  << QStringLiteral("begin")
                  << QStringLiteral("  if %1.Child = nil then %1.Visible := False; ").arg(band->name)
                  << QStringLiteral("end;") << QStringLiteral(" ");
    // Laying out: everything but the page's first object goes, then the blocks.
    Band *last = dynamic_cast<Band *>(page->object(0));
    // Removing index 1 repeatedly works because later objects move up. The first object, the tab's
    // band, is kept as the start of the chain that last points to.
    while (page->objectCount() > 1)
        page->removeObject(page->object(1));
    double y = 30;
    for (const KqParagraph &p : paragraphs) {
        kqParagraph(report, page, last, y, p);
        y += 20;
    }
    // Tables bring their own bands and aren't linked to last. A tab with tables but no paragraphs
    // would therefore have no child on its first band, and the handler would hide the tab's name.
    for (const KqTable &t : tables) {
        kqTableBands(report, page, y, t);
        y += 20;
    }
}

void kqBuild(Report &report)
{
    // Two group styles for a table with one level, because the first level already uses the style
    // numbered 2.
    kqStyles(report, 2);
    kqTitlePage(report);
    kqTabPage(report, 7, QStringLiteral("Общие положения"), true,
              {{11, QStringLiteral("Назначение документа"), QStringLiteral("Документ определяет требования к \"выпускнику\" и его 'подготовке'."), false},
               {12, QStringLiteral("Срок:"), QStringLiteral("5 лет"), true}},
              {{3, QStringLiteral("Перечень компетенций"), {{1, QStringLiteral("Код")}, {2, QStringLiteral("Содержание")}},
                {80, 500}, {1}}});
    kqTabPage(report, 8, QStringLiteral("Пустая вкладка"), false, {}, {});
    // The script: the new report's empty main block goes, a main block ends it.
    report.script.erase(report.script.begin(), report.script.begin() + 3);
    report.script << QStringLiteral("begin \r\nend.");
}

} // namespace

TEST(GoldenInCode, QualificationDocumentBuiltInCodePreparesAsItsGoldenTemplate)
{
    Report report;
    kqBuild(report);
    // The leading blank belongs to the first handler, so this fails if the erase above took too
    // few or too many lines.
    ASSERT_EQ(report.script.front(), QStringLiteral(" "));
    ASSERT_EQ(report.script.back(), QStringLiteral("begin \r\nend."));

    const QString dir = reporttest::caseDir(QStringLiteral("qualification_print"));
    // Must come before the preparation: the script sets Visible on the band itself, and a template
    // saved afterwards would record the empty tab's band as hidden.
    goldenCompare(dir + QStringLiteral("/template.xml"), ReportXml::save(report));
    CaseData data;
    // The caller empties the report's dataset list and fills it again.
    report.clearDataSets();
    const QString dump = goldenPrepare(dir, report, data);
    goldenCompare(dir + QStringLiteral("/expected.txt"), dump.toUtf8());

    // The empty tab's band has no child: its handler hid it, so that page printed nothing.
    auto *emptyBand = dynamic_cast<Band *>(report.findPage(QStringLiteral("Page_8"))->object(0));
    // Page_8 got neither paragraphs nor tables, so its band has no child and the handler's
    // condition holds. On Page_7 the first paragraph is the child, and the band stays visible.
    ASSERT_NE(emptyBand, nullptr);
    EXPECT_FALSE(emptyBand->visible);
    auto *fullBand = dynamic_cast<Band *>(report.findPage(QStringLiteral("Page_7"))->object(0));
    EXPECT_TRUE(fullBand->visible);
}
