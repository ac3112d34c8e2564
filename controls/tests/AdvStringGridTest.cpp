/*
 * Exercises TAdvStringGrid through merged blocks, per-cell property objects, hints, keyboard moves
 * and the export to a workbook. The fixture supplies a 5 by 5 grid in a window that is not yet
 * shown; the drawing tests show it through shot() and then search the image for pixels of the text
 * colour. Grid calls take the column first, then the row, whereas the workbook checks take the row
 * first. GetCellProperties creates a missing property object, so tests that care whether one
 * exists ask ExistingProperties.
 */
#include "AdvStringGrid.h"
#include "Colors.h"
#include "WorkbookIO.h"
#include "advhelperunit.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AdvGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is the grid's parent and deletes it, so the fixture needs no TearDown.
        grid = new TAdvStringGrid(&window);
        grid->setGeometry(0, 0, 400, 200);
        window.resize(400, 200);
        grid->setColCount(5);
        grid->setRowCount(5);
        grid->setDefaultColWidth(60);
        grid->setDefaultRowHeight(24);
    }
    // Columns of the grid's viewport at row y where the text colour is painted.
    QList<int> inkColumns(const QImage &image, int y0, int y1, const QColor &ink) const
    {
        // Only exact colour matches count, which leaves out blended pixels at glyph edges. Row y1
        // itself is not searched.
        QList<int> xs;
        for (int x = 0; x < image.width(); ++x)
            for (int y = y0; y < y1; ++y)
                if (image.pixelColor(x, y) == ink) {
                    // One hit settles a column, so each x is listed once and the list stays in
                    // ascending order; the tests rely on this when they take its first and last
                    // entry.
                    xs << x;
                    break;
                }
        return xs;
    }
    QImage shot()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return grid->viewport()->grab().toImage();
    }
    QWidget window;
    TAdvStringGrid *grid = nullptr;
};

struct MergeCase
{
    // A span of 0 marks a request that must leave the grid without property objects; block is then
    // not looked at.
    int col, row, cols, rows;
    TGridRect block; // expected block of cell (block.Left, block.Top)
    int span;        // expected column span there
};

TEST_F(AdvGridTest, CellHintsComeFromTheEventWhileTheOptionIsOn)
{
    // Recording each call tells a hint that is empty because the event was not asked from one the
    // event left empty.
    QList<QPoint> asked;
    grid->OnGetCellHint = [&asked](QObject *, int ACol, int ARow, QString &HintStr) {
        asked << QPoint(ACol, ARow);
        HintStr = QStringLiteral("ячейка %1:%2").arg(ACol).arg(ARow);
    };
    // Off by default: the event is not asked.
    EXPECT_EQ(grid->CellHint(1, 2), QString());
    EXPECT_TRUE(asked.isEmpty());
    TGridOptions options = grid->Options();
    options.include(TGridOption::goCellHints);
    grid->setOptions(options);
    EXPECT_EQ(grid->CellHint(1, 2), QStringLiteral("ячейка 1:2"));
    EXPECT_EQ(asked, (QList<QPoint>{QPoint(1, 2)}));
    // Outside the cells nothing is asked.
    EXPECT_EQ(grid->CellHint(-1, -1), QString());
    // The grid has columns 0 to 4, so 5 is the first one outside.
    EXPECT_EQ(grid->CellHint(5, 0), QString());
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(AdvGridTest, MergeCellsClipsTheBlockToTheGrid)
{
    // The start is moved into the grid before the count is applied: column -2 with two columns
    // becomes 0 to 1, not an empty block. At the far side the block is cut: three columns from 4
    // leave only column 4, with a span of 1.
    const MergeCase cases[] = {
        {1, 1, 3, 2, {1, 1, 3, 2}, 3},
        {4, 0, 3, 1, {4, 0, 4, 0}, 1}, // cut to one cell: nothing merged
        {-2, 0, 2, 1, {0, 0, 1, 0}, 2},
        {5, 0, 1, 1, {}, 0},           // beyond the last column
        {1, 1, 0, 2, {}, 0},           // empty count
    };
    for (const MergeCase &c : cases) {
        TAdvStringGrid g;
        g.setColCount(5);
        g.setRowCount(5);
        g.MergeCells(c.col, c.row, c.cols, c.rows);
        // The check has to use ExistingProperties, because GetCellProperties would create the very
        // objects that must be absent.
        if (c.span == 0) {
            for (int r = 0; r < 5; ++r)
                for (int k = 0; k < 5; ++k)
                    EXPECT_EQ(g.ExistingProperties(k, r), nullptr) << c.col << "," << c.row;
            continue;
        }
        for (int r = c.block.Top; r <= c.block.Bottom; ++r)
            for (int k = c.block.Left; k <= c.block.Right; ++k) {
                const TCellProperties *p = g.GetCellProperties(k, r);
                // Each cell of a block carries the full span and rectangle, not only the origin,
                // so the block can be found from whichever cell is asked.
                EXPECT_EQ(p->ColSpan, c.span) << k << "," << r;
                EXPECT_EQ(p->GetCellRect(), c.block) << k << "," << r;
                EXPECT_EQ(p->IsMergeOrigin(c.block.Left, c.block.Top), true);
            }
        // a cell outside the block is not touched
        EXPECT_EQ(g.GetCellProperties(c.block.Left, 4)->ColSpan, 1);
    }
}

TEST_F(AdvGridTest, MergedBlockShowsTheOriginTextOnceAcrossTheBlock)
{
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            grid->setCells(c, r, QString());
    // The text is much wider than one 60 pixel column, so it would visibly stop at the first
    // column's edge if the merge did not widen its area.
    grid->setCells(1, 1, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWW"));
    grid->setCells(2, 1, QStringLiteral("hidden"));
    grid->MergeCells(1, 1, 3, 2);
    TCellProperties *p = grid->GetCellProperties(1, 1);
    p->FontColor = xp::qcolorToTColor(QColor(255, 0, 0));
    p->SetColor(xp::qcolorToTColor(QColor(255, 255, 255)));
    // The current cell is moved out of the block so that no highlight of it can alter the colours
    // checked below.
    grid->setCol(4);
    grid->setRow(4);
    const QImage image = shot();
    // Uniting the two opposite corner cells gives the rectangle of the whole block.
    const QRect block = grid->CellRect(1, 1).united(grid->CellRect(3, 2));
    const QList<int> xs = inkColumns(image, block.top(), block.bottom(), QColor(255, 0, 0));
    ASSERT_FALSE(xs.isEmpty());
    // one text, beyond the first column, starting at the block's left
    EXPECT_GE(xs.first(), block.left() + 4);
    // The slack of 4 pixels leaves room for blank space beside the first letter.
    EXPECT_LE(xs.first(), block.left() + 8);
    // Ink past the right edge of column 2 proves that the text runs on into column 3, the last one
    // of the block.
    EXPECT_GT(xs.last(), grid->CellRect(2, 1).right());
    EXPECT_LE(xs.last(), block.right() - 4);
    // the covered cell's own text is not drawn: the block is one background
    EXPECT_EQ(image.pixelColor(grid->CellRect(2, 2).center()), QColor(255, 255, 255));
}

TEST_F(AdvGridTest, BlockScrolledPartlyLeftDrawsFromTheFixedColumnEdge)
{
    // Twelve columns of 60 pixels need 720, more than the 400 the grid has, so there is something
    // to scroll.
    grid->setColCount(12);
    for (int c = 0; c < 12; ++c)
        grid->setCells(c, 1, QString());
    grid->setCells(1, 1, QStringLiteral("WWWW"));
    grid->MergeCells(1, 1, 4, 1);
    grid->GetCellProperties(1, 1)->FontColor = xp::qcolorToTColor(QColor(0, 0, 255));
    // Column 1, which holds the text, is scrolled away while columns 2 to 4 of the block stay in
    // view.
    grid->setLeftCol(2);
    ASSERT_EQ(grid->LeftCol(), 2);
    const QImage image = shot();
    const QRect row = grid->CellRect(2, 1);
    const QList<int> xs = inkColumns(image, row.top(), row.bottom(), QColor(0, 0, 255));
    ASSERT_FALSE(xs.isEmpty());
    // The ink is measured from the edge of the fixed column, where the visible part of the block
    // begins. Text drawn from the block's true left edge would start under the fixed column and
    // lose its beginning.
    const int fixedEdge = grid->CellRect(0, 1).right() + 1;
    EXPECT_GE(xs.first(), fixedEdge + 4);
    EXPECT_LE(xs.first(), fixedEdge + 8);
}

TEST_F(AdvGridTest, RightLeavesABlockInOneStepAndDownMovesOneRow)
{
    grid->setColCount(7);
    // The block covers columns 1 to 3 of row 1, so a single Right from column 1 must land on 4 and
    // raise one click, not one per column passed.
    grid->MergeCells(1, 1, 3, 1);
    int clicks = 0;
    grid->setOnClick([&](QObject *) { ++clicks; });
    window.show();
    grid->setFocus();
    grid->MoveTo(1, 1);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 4);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Col(), 4);
    EXPECT_EQ(grid->Row(), 2);
    // Left into a block selects its origin
    grid->MoveTo(4, 1);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 3);
}

TEST_F(AdvGridTest, UserObjectsLiveThroughThePropertyObject)
{
    // setObjects stores the bare value, so there is no property object yet. Reading it with
    // GetCellObject creates one and carries the 42 over into it.
    grid->setObjects(2, 2, 42);
    EXPECT_EQ(grid->ExistingProperties(2, 2), nullptr);
    EXPECT_EQ(grid->GetCellObject(2, 2), QVariant(42));
    ASSERT_NE(grid->ExistingProperties(2, 2), nullptr);
    grid->SetCellObject(3, 3, QStringLiteral("x"));
    EXPECT_EQ(grid->GetCellObject(3, 3), QVariant(QStringLiteral("x")));
    // Cells outside the grid throw here, whereas MergeCells clips or ignores them.
    EXPECT_THROW(grid->GetCellProperties(5, 0), EGridException);
    EXPECT_THROW(grid->SetCellObject(0, -1, 1), EGridException);
    // User values held by the property objects go with them, so the cell's object is empty
    // afterwards as well.
    grid->ClearCellProperties();
    EXPECT_EQ(grid->ExistingProperties(2, 2), nullptr);
    EXPECT_FALSE(grid->Objects(2, 2).isValid());
}

TEST_F(AdvGridTest, RemovedRowsAndColumnsFreeTheirPropertyObjects)
{
    auto weak = [&](int c, int r) {
        // Called only to create the object. The shared pointer returned below is a temporary that
        // ends up in a weak_ptr, so the grid alone keeps the object alive and expired() shows when
        // it lets go.
        grid->GetCellProperties(c, r);
        return grid->Objects(c, r).value<TCellPropertiesPtr>();
    };
    std::weak_ptr<TCellProperties> row4 = weak(1, 4), kept = weak(1, 1), col4 = weak(4, 1);
    // Four rows leave 0 to 3, so the object in row 4 must go while the one at (1, 1) stays; the
    // columns are then tested the same way.
    grid->setRowCount(4);
    EXPECT_TRUE(row4.expired());
    EXPECT_FALSE(kept.expired());
    grid->setColCount(4);
    EXPECT_TRUE(col4.expired());
    EXPECT_FALSE(kept.expired());
    grid->DeleteRows(1, 1);
    EXPECT_TRUE(kept.expired());
}

TEST_F(AdvGridTest, PropertySettersMarkModifiedOnlyOnChange)
{
    TCellProperties *p = grid->GetCellProperties(1, 1);
    // A new property object takes its colour from its position: column 0 is fixed and starts with
    // FixedColor, an ordinary cell with the grid's Color, both resolved through the palette.
    EXPECT_EQ(p->Color, xp::colorToRgb(grid->Color(), grid->palette()));
    EXPECT_EQ(grid->GetCellProperties(0, 1)->Color, xp::colorToRgb(grid->FixedColor(), grid->palette()));
    // These three calls repeat the values a new object already has, so Modified must stay false
    // until the word wrap really changes.
    p->SetAlignment(taLeftJustify);
    p->SetLayout(TcxAlignmentVert::vaTop);
    p->SetWordWrap(false);
    EXPECT_FALSE(p->Modified);
    p->SetWordWrap(true);
    EXPECT_TRUE(p->Modified);
}

TEST_F(AdvGridTest, ExportWritesSizesMergesAndFormats)
{
    grid->setColCount(4);
    grid->setRowCount(3);
    grid->setColWidths(0, 96);
    grid->setRowHeights(1, 48);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            grid->setCells(c, r, QStringLiteral("%1%2").arg(c).arg(r));
    grid->MergeCells(0, 0, 3, 2); // two rows of three columns
    TCellProperties *p = grid->GetCellProperties(0, 0);
    p->FontName = QStringLiteral("Arial");
    p->FontSize = 14;
    p->FontStyle = TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline,
                               TFontStyle::fsStrikeOut};
    p->FontColor = xp::qcolorToTColor(QColor(0x11, 0x22, 0x33));
    p->SetColor(xp::qcolorToTColor(QColor(0xAA, 0xBB, 0xCC)));
    p->SetAlignment(taCenter);
    p->SetLayout(TcxAlignmentVert::vaBottom);
    TCellProperties *q = grid->GetCellProperties(3, 2);
    q->SetAlignment(taRightJustify);
    q->SetLayout(TcxAlignmentVert::vaCenter);

    xp::Workbook wb;
    xp::Worksheet &ws = wb.addSheet(QStringLiteral("Лист1"));
    // The first two arguments shift the output by 1 column and 2 rows, so grid cell (0, 0) lands
    // at row 2, column 1. With 96 as the last one, a 96 pixel column is expected back as 1.0 and a
    // 48 pixel row as 0.5.
    TAnvStringGridExportHelper(grid, &wb, &ws).Export(1, 2, 96);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("grid.xlsx"));
    wb.save(name);

    const xp::Workbook back = xp::Workbook::load(name);
    const xp::Worksheet &s = back.sheet(0);
    ASSERT_EQ(s.mergedRanges().size(), 1u);
    // The range reads first row, first column, last row, last column: 2 to 3 and 1 to 3 are the
    // two rows of three columns merged in the grid.
    EXPECT_EQ(s.mergedRanges()[0], (xp::CellRange{2, 1, 3, 3}));
    EXPECT_EQ(s.value(2, 1), QVariant(QStringLiteral("00")));
    // The covered grid cells hold texts such as 10 and 01, which must not reach the sheet. A
    // covered cell may be absent or blank.
    for (int r = 2; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (r != 2 || c != 1)
                EXPECT_TRUE(!s.cell(r, c) || s.value(r, c).toString().isEmpty()) << r << "," << c;
    // The texts are column, then row: 32 is grid column 3, row 2, shifted to row 4, column 4.
    EXPECT_EQ(s.value(4, 4), QVariant(QStringLiteral("32")));
    EXPECT_EQ(s.value(4, 1), QVariant(QStringLiteral("02")));
    ASSERT_TRUE(s.columnWidth(1));
    // XLSX keeps widths in character units and heights in points, so the sizes come back slightly
    // rounded.
    EXPECT_NEAR(*s.columnWidth(1), 1.0, 0.02);
    ASSERT_TRUE(s.rowHeight(3));
    EXPECT_NEAR(*s.rowHeight(3), 0.5, 0.02);

    const xp::CellFormat &f = back.format(s.formatId(2, 1));
    EXPECT_EQ(f.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(f.fontSize, 14);
    EXPECT_TRUE(f.bold && f.italic && f.underline && f.strikeOut);
    EXPECT_EQ(f.fontColor, qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(f.background, qRgb(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(f.horizontal, xp::HorizontalAlignment::Center);
    // XLSX keeps bottom as its default alignment; the model had it explicitly.
    EXPECT_EQ(f.vertical, xp::VerticalAlignment::Default);
    // The workbook in memory is asked as well, because the file alone could not tell an exported
    // bottom alignment from one that was never set.
    EXPECT_EQ(wb.format(ws.formatId(2, 1)).vertical, xp::VerticalAlignment::Bottom);
    // The test sets no border, yet the exported cell is expected to have a thin line on its four
    // sides.
    for (const xp::CellBorder *b : {&f.left, &f.top, &f.right, &f.bottom})
        EXPECT_EQ(b->style, xp::BorderStyle::Thin);
    const xp::CellFormat &g = back.format(s.formatId(4, 4));
    EXPECT_EQ(g.horizontal, xp::HorizontalAlignment::Right);
    EXPECT_EQ(g.vertical, xp::VerticalAlignment::Center);
    // The bold font of the merged cell must not spread to a cell with its own properties.
    EXPECT_FALSE(g.bold);
}

} // namespace
