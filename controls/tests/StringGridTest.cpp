/*
 * Exercises a string grid through its public calls and, for editing, through key events. The
 * fixture fills the cells so that a text and object tell where they started, which lets a test
 * follow a row through inserts, deletes and moves. The other tests check that geometry, selection
 * and the cell editor agree with the same row and column state. Where a test scrolls or types, it
 * shows the window first.
 */
#include "ControlsTestSupport.h"
#include "xpStringGrid.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class StringGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid = new xp::StringGrid(&window);
        grid->setGeometry(0, 0, 400, 300);
        window.resize(400, 300);
        grid->setColCount(4);
        grid->setRowCount(6);
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col) {
                // The text is column:row and the object is row * 10 + column, so column 1 of row 2
                // holds 1:2 and 21.
                grid->setCells(col, row, QStringLiteral("%1:%2").arg(col).arg(row));
                grid->setObjects(col, row, row * 10 + col);
            }
    }
    QWidget window;
    xp::StringGrid *grid = nullptr;
};

TEST_F(StringGridTest, RowsMoveWithTheirTextsObjectsAndHeights)
{
    grid->setRowHeights(3, 0);
    // Two empty rows go in ahead of row 2. The old row 2 becomes row 4, and the old row 3, hidden
    // by its height of 0, becomes row 5.
    grid->InsertRows(2, 2);
    EXPECT_EQ(grid->RowCount(), 8);
    EXPECT_EQ(grid->Cells(1, 2), QString());
    EXPECT_EQ(grid->Objects(1, 2), QVariant());
    EXPECT_EQ(grid->Cells(1, 4), QStringLiteral("1:2"));
    EXPECT_EQ(grid->Objects(1, 4), QVariant(21));
    EXPECT_EQ(grid->RowHeights(5), 0) << "the hidden row moved too";
    EXPECT_EQ(grid->RowHeights(2), grid->DefaultRowHeight());
    // Takes out the old row 1 and the two inserted rows, which leaves 8 - 3 = 5 rows and brings
    // the old row 2 to index 1.
    grid->DeleteRows(1, 3);
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("1:2"));
    // The moved row ends at index 4 and the rows between close up by one, so index 1 now holds the
    // old row 3.
    grid->MoveRow(1, 4);
    EXPECT_EQ(grid->Cells(1, 4), QStringLiteral("1:2"));
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("0:3"));
    EXPECT_EQ(grid->Cells(9, 1), QString()) << "outside the grid";
}

TEST_F(StringGridTest, GeometryCountsFixedRowsScrollingAndHiddenRows)
{
    grid->setDefaultRowHeight(20);
    grid->setColWidths(0, 30);
    grid->setRowHeights(2, 0);
    EXPECT_EQ(grid->CellRect(0, 0), QRect(0, 0, 30, 20));
    EXPECT_EQ(grid->CellRect(1, 1), QRect(30, 20, 64, 20));
    EXPECT_EQ(grid->CellRect(1, 3).top(), 40) << "a row of height 0 takes no room";
    // With row 2 taking no room, y = 45 falls into row 3, which spans 40 to 59. The corner point
    // below lies past the last column, which ends at 30 + 3 * 64 = 222, and so belongs to no cell.
    EXPECT_EQ(grid->MouseToCell(QPoint(35, 45)), QPoint(1, 3));
    EXPECT_EQ(grid->MouseToCell(QPoint(399, 299)), QPoint(-1, -1));
    // Forty rows of 20 pixels are far more than the 300 pixels of the grid, so there is something
    // to scroll.
    grid->setRowCount(40);
    xp::testing::showAndWait(&window);
    grid->setTopRow(5);
    EXPECT_EQ(grid->TopRow(), 5);
    EXPECT_EQ(grid->CellRect(1, 5).top(), 20) << "the first scrollable row follows the fixed one";
    EXPECT_EQ(grid->CellRect(1, 0).top(), 0);
    grid->MoveTo(1, 2 + 1);
    EXPECT_EQ(grid->TopRow(), 3) << "moving to a row above scrolls it into view";
}

TEST_F(StringGridTest, MovesAskSelectCellAndRangesGrowWithShift)
{
    int refused = 0;
    grid->setOnSelectCell([&](QObject *, int col, int, bool &can) {
        // The handler refuses column 3 and nothing else, so the later refusal of column 0 comes
        // from the grid itself.
        can = col != 3;
        refused += col == 3;
    });
    EXPECT_FALSE(grid->MoveTo(3, 2));
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_TRUE(grid->MoveTo(2, 2));
    EXPECT_FALSE(grid->MoveTo(0, 2)) << "fixed column";
    // The third argument extends the range: the anchor stays at row 2 and the selection reaches
    // row 4. The rectangle lists left, top, right, bottom.
    EXPECT_TRUE(grid->MoveTo(2, 4, true));
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 2, 2, 4}));
    // Row selection replaces that range by the current row alone, over the columns 1 to 3 beside
    // the fixed one.
    grid->setOptions(grid->Options().include(TGridOption::goRowSelect));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 4, 3, 4}));
    grid->AddSelectedRange(TGridRect{1, 1, 3, 1});
    EXPECT_EQ(grid->SelectedRangeCount(), 2);
    EXPECT_TRUE(grid->IsCellSelected(2, 1));
    EXPECT_FALSE(grid->IsCellSelected(2, 2));
}

TEST_F(StringGridTest, TheDefaultEditorWritesTheCellOnEnterAndEscapeKeepsIt)
{
    grid->setOptions(grid->Options().include(TGridOption::goEditing));
    xp::testing::showAndWait(&window);
    grid->setFocus();
    grid->MoveTo(2, 3);
    QTest::keyClick(grid, Qt::Key_Q);
    ASSERT_TRUE(grid->EditorVisible());
    QWidget *editor = grid->Editor();
    EXPECT_EQ(xp::gridEditorOf(editor)->valueText(), QStringLiteral("q")) << "the typed key replaces the text";
    xp::testing::typeText(editor, QStringLiteral("ж"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(grid->EditorVisible());
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("qж"));
    // F2 opens the editor on the existing text, unlike a typed letter, so what is typed here would
    // be added to it if Escape did not discard it.
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->EditorVisible());
    xp::testing::typeText(grid->Editor(), QStringLiteral("zz"));
    QTest::keyClick(grid->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorVisible());
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("qж"));
    // Down while editing takes the text and goes on editing below.
    QTest::keyClick(grid, Qt::Key_F2);
    xp::testing::typeText(grid->Editor(), QStringLiteral("!"));
    QTest::keyClick(grid->Editor(), Qt::Key_Down);
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("qж!"));
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_TRUE(grid->EditorVisible());
    EXPECT_EQ(xp::gridEditorOf(grid->Editor())->valueText(), QStringLiteral("2:4"));
}

} // namespace
