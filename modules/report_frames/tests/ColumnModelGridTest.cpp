// The report grid built from a column description and a data table.
#include "ModuleTest.h"

#include "ColumnModelGrid.h"
#include "Colors.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A learner column fixed, two exam-grade pivot columns under one title, a
// direct note column; ranks 0, 0 and 1, the second row coloured.
const char *const kMeta = R"({"settings": {"fixed_cols": 1}, "columns": [
  {"field_name": "fio", "column_title": ["ФИО", null], "align": "left", "width": 0},
  {"pivot_field_name": "grade", "pivot_id": 5, "pivot_field_value": "cnt", "column_title": ["Экзамен", "5"],
   "align": "RIGHT", "width": 0},
  {"field_name": null, "pivot_field_name": "grade", "pivot_id": 3, "pivot_field_value": "cnt",
   "column_title": ["Экзамен", "3"], "align": "right", "width": 120},
  {"field_name": "note", "column_title": ["Примечание"], "align": "Center", "width": 0}]})";

// Temporary tables last as long as the database session, so the drops let SetUp run this again for
// the next test. No entry of kMeta names the column `other`. `cnt` is text because its content
// goes straight into the cell of the pivot column that `grade` selects.
const char *const kTablesSql = R"SQL(
DROP TABLE IF EXISTS tmp_grid_columns; DROP TABLE IF EXISTS tmp_grid_data;
CREATE TEMP TABLE tmp_grid_columns (meta text);
CREATE TEMP TABLE tmp_grid_data (sort integer, rank integer, line_color integer, fio text, grade integer,
  cnt text, note text, other integer);
)SQL";

// Counting in the constructor and the destructor makes ownership visible from outside. The
// destructor overrides the base's, so a deletion through a TColumnModelData pointer is counted
// too.
struct CountedColumn : TColumnModelData
{
    // Shared by all instances and reset nowhere: a column left alive by one test would shift the
    // numbers of a later one in the same process.
    static inline int live = 0;
    CountedColumn() { ++live; }
    ~CountedColumn() override { --live; }
};

// A test starts with kMeta as the description and an empty data table. The rows come from a
// separate call to fillRows, so that a grid without data can be tested as well.
class ColumnModelGridTest : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        dm().ExecuteSQL(QString::fromUtf8(kTablesSql));
        setMeta(QString::fromUtf8(kMeta));
    }
    // Replaces the whole description. The DELETE keeps the table at a single row, and
    // SqlStringLiteral quotes the JSON before it goes into the statement.
    void setMeta(const QString &meta)
    {
        dm().ExecuteSQL(QStringLiteral("DELETE FROM tmp_grid_columns; INSERT INTO tmp_grid_columns VALUES (%1);")
                            .arg(SqlStringLiteral(meta)));
    }
    // Three records make two grid rows, since both records of rank 0 share one. Grade 5 puts '2'
    // into the first pivot column, grade 3 puts '1' into the second, and rank 1 opens the next
    // row.
    void fillRows()
    {
        dm().ExecuteSQL(QStringLiteral(
            "INSERT INTO tmp_grid_data VALUES "
            "(1, 0, NULL, 'Алексеев А.А.', 5, '2', 'первая', 7),"
            "(2, 0, NULL, 'Алексеев А.А.', 3, '1', 'вторая', NULL),"
            "(3, 1, 255, 'Итого', 5, '4', NULL, NULL);"));
    }
    // Reads one grid row from left to right. A cell that was never filled equals "" in the
    // comparison, because Qt treats a null and an empty QString as equal.
    static QStringList texts(TColumnModelGrid &grid, int row)
    {
        QStringList out;
        for (int c = 0; c < grid.ColCount(); ++c)
            out << grid.Cells(c, row);
        return out;
    }
    // Joins the texts of the latest recorded dialog. Without a dialog the result is empty, so an
    // expected message fails in the comparison and back() is not called on an empty list.
    QString lastMessage() const
    {
        return m_dialogs.calls().isEmpty() ? QString() : m_dialogs.calls().back().texts.join(u'|');
    }
};

// Both variants load the same tables. Where they differ, the expectation depends on `variant`: the
// alignment of a pivot column, the width kept in the column data and the wrapping of the header.
TEST_F(ColumnModelGridTest, BuildsHeaderAndRowsInBothVariants)
{
    fillRows();
    for (const auto variant : {TColumnModelVariant::ExamSession, TColumnModelVariant::CurrentProgress}) {
        SCOPED_TRACE(int(variant));
        TColumnModelGrid grid(variant);
        grid.LoadGrid(QStringLiteral("tmp_grid_data"), QStringLiteral("tmp_grid_columns"));
        // The longest title has two parts, so the header takes two rows. Ranks 0 and 1 add two
        // more, which gives the four rows checked below although the table holds three records.
        EXPECT_EQ(grid.FixedRows(), 2);
        EXPECT_EQ(grid.FixedCols(), 1);
        ASSERT_EQ(grid.RowCount(), 4);
        EXPECT_EQ(texts(grid, 0), (QStringList{"ФИО", "Экзамен", "Экзамен", "Примечание"}));
        // A null second part ("ФИО") and a title with one part ("Примечание") both leave the lower
        // header cell empty.
        EXPECT_EQ(texts(grid, 1), (QStringList{"", "5", "3", ""}));
        // The second record of rank 0 overwrites the note; the unknown integer 7 is ignored.
        EXPECT_EQ(texts(grid, 2), (QStringList{"Алексеев А.А.", "2", "1", "вторая"}));
        // The record of rank 1 has grade 5 alone and a null note, so the column of grade 3 and the
        // note column stay empty.
        EXPECT_EQ(texts(grid, 3), (QStringList{"Итого", "4", "", ""}));
        // FixedColor is turned into an RGB value with the grid's palette first, because the Color
        // of a cell is compared with it as a plain number.
        const qint32 fixed = xp::colorToRgb(grid.FixedColor(), grid.palette());
        EXPECT_EQ(grid.GetCellProperties(1, 1)->Alignment, taCenter);
        EXPECT_EQ(grid.GetCellProperties(1, 1)->Color, fixed);
        EXPECT_EQ(grid.GetCellProperties(3, 2)->Alignment, taCenter);
        EXPECT_EQ(grid.GetCellProperties(0, 2)->Alignment, taLeftJustify);
        // The description says "RIGHT" for this pivot column. The progress grid follows it, while
        // the exam grid centres the cell.
        EXPECT_EQ(grid.GetCellProperties(1, 2)->Alignment,
                  variant == TColumnModelVariant::ExamSession ? taCenter : taRightJustify);
        for (int c = 0; c < grid.ColCount(); ++c) {
            // A TColor keeps red in its lowest byte, so the stored 255 is pure red. It colours the
            // whole row, the fixed column included, and the row above with a null line_color must
            // stay free of it.
            EXPECT_EQ(xp::tcolorToQColor(grid.GetCellProperties(c, 3)->Color), QColor(Qt::red)) << c;
            EXPECT_NE(xp::tcolorToQColor(grid.GetCellProperties(c, 2)->Color), QColor(Qt::red)) << c;
        }
        // The described width of 120 stays in the column data of the exam grid alone; the progress
        // grid holds 0 there. On screen the column is at least 120 wide in both.
        EXPECT_EQ(grid.ColumnData(2)->Width, variant == TColumnModelVariant::ExamSession ? 120 : 0);
        EXPECT_GE(grid.ColWidths(2), 120);
        // "ФИО" over its empty lower header cell; "Экзамен" over "5" and "3".
        EXPECT_EQ(grid.BlockOf(0, 1), (TGridRect{0, 0, 0, 1}));
        // Rectangles read left, top, right, bottom, so this one covers columns 1 and 2 of row 0.
        // Asking from the second cell of a block gives the same rectangle as asking from its
        // origin.
        EXPECT_EQ(grid.BlockOf(2, 0), (TGridRect{1, 0, 2, 0}));
        EXPECT_EQ(grid.BlockOf(1, 1), (TGridRect{1, 1, 1, 1}));
        // Header rows merge downwards only in the fixed columns.
        EXPECT_EQ(grid.BlockOf(3, 1), (TGridRect{3, 1, 3, 1}));
        EXPECT_EQ(grid.GetCellProperties(0, 0)->WordWrap, variant == TColumnModelVariant::ExamSession);
    }
}

// One grid goes through three loads in a row, so each load also has to replace what the one before
// it left behind.
TEST_F(ColumnModelGridTest, EdgesOfTheColumnModel)
{
    TColumnModelGrid grid(TColumnModelVariant::ExamSession);
    // No rows: the header only, nothing merged or fitted.
    grid.LoadGrid(QStringLiteral("tmp_grid_data"), QStringLiteral("tmp_grid_columns"));
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.BlockOf(1, 0), (TGridRect{1, 0, 1, 0}));
    // With rows present the same variant wraps this cell, as BuildsHeaderAndRowsInBothVariants
    // expects; a grid without rows does not get that far.
    EXPECT_FALSE(grid.GetCellProperties(0, 0)->WordWrap);

    // Titles all null: one empty header row; more fixed columns than columns: none fixed.
    setMeta(QStringLiteral(R"({"settings": {"fixed_cols": 3}, "columns": [
      {"field_name": "fio", "column_title": [null], "align": "", "width": 0},
      {"field_name": "note", "column_title": [], "align": "", "width": 0}]})"));
    // Filled only now, because the load above needed the empty table.
    fillRows();
    grid.LoadGrid(QStringLiteral("tmp_grid_data"), QStringLiteral("tmp_grid_columns"));
    // The header keeps one row even without a single title text, so the data starts at row 1.
    // Three fixed columns asked of a two-column grid become 0; the number is not cut down to what
    // would fit.
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ(grid.Cells(0, 0), QString());
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cells(0, 2), QStringLiteral("Итого"));

    // A required member missing: the reader's error; the update ended, the built part kept.
    setMeta(QStringLiteral(R"({"settings": {"fixed_cols": 0}, "columns": [
      {"field_name": "fio", "column_title": ["ФИО"], "align": "", "width": 0},
      {"pivot_field_name": "grade", "pivot_field_value": "cnt", "column_title": ["5"], "align": "", "width": 0}]})"));
    // The first column is complete and the second lacks pivot_id, so the error strikes in the
    // middle of the build. Another exception type is not caught here and fails the test.
    try {
        grid.LoadGrid(QStringLiteral("tmp_grid_data"), QStringLiteral("tmp_grid_columns"));
        ADD_FAILURE() << "no error";
    } catch (const EColumnModelError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("pivot_id"))) << e.message().toStdString();
    }
    EXPECT_FALSE(grid.GridUpdating());
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("ФИО"));
    EXPECT_EQ(grid.ColumnData(0)->FieldName, QStringLiteral("fio"));
}

// Follows the number of live column objects through load, clear, reload and the end of the grid,
// which shows that the grid owns what its factory returns.
TEST_F(ColumnModelGridTest, ColumnDataFreedByClearAndDestruction)
{
    {
        TColumnModelGrid grid(TColumnModelVariant::CurrentProgress);
        // The factory has to be in place before the load, since LoadColumns calls it for the four
        // columns that kMeta describes.
        grid.NewColumnData = [] { return std::make_unique<CountedColumn>(); };
        grid.LoadColumns(QStringLiteral("tmp_grid_columns"));
        EXPECT_EQ(CountedColumn::live, 4);
        grid.ClearGrid();
        EXPECT_EQ(CountedColumn::live, 0);
        // A cleared grid still has one row and one column. Column 0 therefore exists but carries
        // no data, and a caller of ColumnData must expect null.
        EXPECT_EQ(grid.ColCount(), 1);
        EXPECT_EQ(grid.RowCount(), 1);
        EXPECT_EQ(grid.FixedRows(), 0);
        EXPECT_EQ(grid.ColumnData(0), nullptr);
        grid.LoadColumns(QStringLiteral("tmp_grid_columns"));
        // Four again and not eight: the reload starts from nothing.
        EXPECT_EQ(CountedColumn::live, 4);
    }
    EXPECT_EQ(CountedColumn::live, 0);
}

// LoadColumnsFromText takes the description directly, so this test needs neither the tables nor
// the fixture.
TEST(ColumnModelGridLookup, FindsColumnsAndAlignments)
{
    TColumnModelGrid grid(TColumnModelVariant::ExamSession);
    grid.LoadColumnsFromText(QString::fromUtf8(kMeta));
    EXPECT_EQ(grid.FindColumnByField(QStringLiteral("note")), 3);
    // Field names are compared with case, unlike the alignment words further down.
    EXPECT_EQ(grid.FindColumnByField(QStringLiteral("Note")), -1);
    QString value;
    // Field name and pivot id must both match: two columns have "grade", and id 3 belongs to the
    // one at index 2. The optional last argument receives the pivot_field_value of the column
    // found.
    EXPECT_EQ(grid.FindPivotColumn(QStringLiteral("grade"), 3, &value), 2);
    EXPECT_EQ(value, QStringLiteral("cnt"));
    EXPECT_EQ(grid.FindPivotColumn(QStringLiteral("grade"), 4), -1);
    // Case does not matter, and a word that is not recognised falls back to left, as "centre" and
    // the empty text show.
    const std::pair<const char *, TAlignment> cases[] = {
        {"center", taCenter}, {"CENTER", taCenter}, {"Right", taRightJustify}, {"left", taLeftJustify},
        {"", taLeftJustify}, {"centre", taLeftJustify}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TColumnModelGrid::AlignmentFromText(QString::fromLatin1(text)), expected) << text;
}

// Golden grids: texts in (null as ""), blocks out.
struct MergeCase
{
    const char *name;
    TColumnModelVariant variant;
    int fixedCols;
    int fixedRows;
    // The outer index is the row. All rows must be as long as the first, because its length sets
    // the column count and the filling loop reads that many texts from each.
    std::vector<QStringList> rows;
    std::vector<TGridRect> blocks; // every block larger than one cell
};

// Compares the complete list of blocks, so one block too many fails a case just as a missing one
// does.
TEST(ColumnModelGridMerge, MergePasses)
{
    using V = TColumnModelVariant;
    // In "run stops at the left block" the empty cells under "Г" reach down to row 2, but the
    // block to their left ends at row 1, and so does theirs. In "an empty cell joins the run above
    // it" rows 1 and 2 form one block and rows 3 and 4 the next, while an empty first data cell
    // leaves the equal pair below it unmerged. In "pass 4 from single cells" the two "Итого" join
    // across and the two "y" join down, and the two "z" stay apart.
    const std::vector<MergeCase> cases = {
        {"header titles across", V::ExamSession, 1, 2,
         {{"ФИО", "Экзамен", "Экзамен"}, {"", "5", "4"}, {"А", "1", "2"}},
         {{0, 0, 0, 1}, {1, 0, 2, 0}}},
        {"fixed header three rows high", V::ExamSession, 1, 3,
         {{"ФИО", "Экзамен"}, {"", "5"}, {"", "x"}, {"А", "1"}},
         {{0, 0, 0, 2}}},
        {"run stops at the left block", V::CurrentProgress, 2, 3,
         {{"Ф", "Г"}, {"", ""}, {"К", ""}, {"а", "b"}},
         {{0, 0, 0, 1}, {1, 0, 1, 1}}},
        {"pass 3 leaves the last fixed column of the exam grid", V::ExamSession, 2, 1,
         {{"Фак", "Группа"}, {"ф1", "г1"}, {"ф1", "г1"}, {"ф2", "г2"}},
         {{0, 1, 0, 2}}},
        {"pass 3 covers every fixed column of the progress grid", V::CurrentProgress, 2, 1,
         {{"Фак", "Группа"}, {"ф1", "г1"}, {"ф1", "г1"}, {"ф2", "г2"}},
         {{0, 1, 0, 2}, {1, 1, 1, 2}}},
        {"an empty start ends the column", V::CurrentProgress, 1, 1,
         {{"Фак"}, {""}, {"ф2"}, {"ф2"}},
         {}},
        {"an empty cell joins the run above it", V::CurrentProgress, 1, 1,
         {{"Фак"}, {"ф1"}, {""}, {"ф2"}, {"ф2"}},
         {{0, 1, 0, 2}, {0, 3, 0, 4}}},
        {"pass 4 from single cells", V::CurrentProgress, 3, 1,
         {{"a", "b", "c"}, {"Итого", "Итого", "x"}, {"y", "z", "z"}, {"y", "w", "v"}},
         {{0, 1, 1, 1}, {0, 2, 0, 3}}},
    };
    for (const MergeCase &mc : cases) {
        SCOPED_TRACE(mc.name);
        TColumnModelGrid grid(mc.variant);
        // The size comes first, because the cells and the numbers of fixed rows and columns refer
        // to it. The merge comes last, since it reads all of them.
        grid.setColCount(int(mc.rows.front().size()));
        grid.setRowCount(int(mc.rows.size()));
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c)
                grid.setCells(c, r, mc.rows[r][c]);
        grid.setFixedRows(mc.fixedRows);
        grid.setFixedCols(mc.fixedCols);
        grid.MergeEqualCells();
        std::vector<TGridRect> blocks;
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c) {
                TCellProperties *p = grid.GetCellProperties(c, r);
                const TGridRect b = p->GetCellRect();
                // The cells of a block share one rectangle, so the block is taken at its origin
                // alone; a block of three cells would otherwise be listed three times.
                if (p->IsMergeOrigin(c, r) && (b.Left != b.Right || b.Top != b.Bottom))
                    blocks.push_back(b);
            }
        // The scan above finds blocks by row and then by column. Sorting the expected list the
        // same way lets a case name its blocks in any order.
        const auto order = [](const TGridRect &a, const TGridRect &b) {
            return std::tie(a.Top, a.Left) < std::tie(b.Top, b.Left);
        };
        std::vector<TGridRect> expected = mc.blocks;
        std::sort(expected.begin(), expected.end(), order);
        EXPECT_EQ(blocks, expected);
    }
}

// The two blocks overlap in cell (1, 1). The second merge dissolves the whole first block: its
// other three cells become single again, and no smaller remainder of it stays. Cell (1, 1) then is
// the origin of the new block.
TEST(ColumnModelGridMerge, MergingOverABlockLeavesSingles)
{
    TColumnModelGrid grid(TColumnModelVariant::ExamSession);
    grid.setColCount(3);
    grid.setRowCount(3);
    grid.MergeBlock({0, 0, 1, 1});
    grid.MergeBlock({1, 1, 2, 1});
    EXPECT_EQ(grid.BlockOf(0, 0), (TGridRect{0, 0, 0, 0}));
    EXPECT_EQ(grid.BlockOf(0, 1), (TGridRect{0, 1, 0, 1}));
    EXPECT_EQ(grid.BlockOf(1, 0), (TGridRect{1, 0, 1, 0}));
    EXPECT_EQ(grid.BlockOf(2, 1), (TGridRect{1, 1, 2, 1}));
    EXPECT_TRUE(grid.GetCellProperties(1, 1)->IsMergeOrigin(1, 1));
}

// The expected sizes are measured with the grid's own functions, so the test does not depend on
// the font. The number 8 is the margin around a text: it is added to a measured width, taken off
// the column width before wrapping and added to the wrapped height.
TEST(ColumnModelGridFit, WidthsAndHeights)
{
    TColumnModelGrid grid(TColumnModelVariant::ExamSession);
    grid.LoadColumnsFromText(QStringLiteral(R"({"settings": {"fixed_cols": 0}, "columns": [
      {"field_name": "a", "column_title": ["Итоги экзаменационной сессии по курсу", "Очень длинный заголовок"],
       "align": "", "width": 0},
      {"field_name": "b", "column_title": ["Итоги экзаменационной сессии по курсу", "б"], "align": "", "width": 0},
      {"field_name": "c", "column_title": ["Итоги экзаменационной сессии по курсу", "в"], "align": "", "width": 900}]})"));
    grid.setRowCount(3);
    grid.setCells(0, 2, QStringLiteral("слово слово слово слово слово слово слово слово слово"));
    grid.MergeEqualCells();
    // An ASSERT, because the arithmetic further down relies on the upper title covering all three
    // columns.
    ASSERT_EQ(grid.BlockOf(0, 0), (TGridRect{0, 0, 2, 0}));
    // Starting from 10 pixels makes the growth visible. It also serves as a lower bound, hence the
    // std::max for the one-letter title of column 1.
    for (int c = 0; c < 3; ++c)
        grid.setColWidths(c, 10);
    grid.FitColumnWidths();
    const int wide = grid.MeasureTextWidth(QStringLiteral("Очень длинный заголовок")) + 8;
    // The lower title decides. The longer text in data row 2 does not widen the column, and the
    // upper title already has room over the 900 pixels of column 2.
    EXPECT_EQ(grid.ColWidths(0), wide);
    EXPECT_EQ(grid.ColWidths(1), std::max(10, grid.MeasureTextWidth(QStringLiteral("б")) + 8));
    EXPECT_EQ(grid.ColWidths(2), 900); // the stored width wins

    // A block over three columns short by 10 pixels grows by 3, 3 and 4.
    const int need = grid.MeasureTextWidth(grid.Cells(0, 0)) + 8;
    // The three widths add up to need - 50 + 20 + 20 = need - 10, so the block is exactly 10
    // pixels short.
    grid.setColWidths(0, need - 10 - 2 * 20);
    grid.setColWidths(1, 20);
    grid.setColWidths(2, 20);
    // The stored 900 would win again and leave nothing short, so it is taken away before the
    // second fit.
    grid.ColumnData(2)->Width = 0;
    grid.ColumnData(0)->Width = 0;
    const int before0 = grid.MeasureTextWidth(QStringLiteral("Очень длинный заголовок")) + 8;
    // The numbers hold only if column 0 already has room for its own lower title. If it had not,
    // the fit would widen it first and the shortage would no longer be 10.
    if (need - 10 - 40 >= before0) {
        grid.FitColumnWidths();
        EXPECT_EQ(grid.ColWidths(0), need - 10 - 40 + 3);
        EXPECT_EQ(grid.ColWidths(1), 23);
        EXPECT_EQ(grid.ColWidths(2), 24);
    } else {
        ADD_FAILURE() << "the long title does not leave room for the case";
    }

    grid.setColWidths(0, 60);
    grid.FitRowHeights();
    // At a width of 60 the text wraps within 52 pixels, which takes more lines than the default
    // row height holds.
    EXPECT_EQ(grid.RowHeights(2), grid.MeasureTextHeight(grid.Cells(0, 2), 60 - 8) + 8);
    EXPECT_GT(grid.RowHeights(2), grid.DefaultRowHeight());
    // The default height is the lower bound. Column 0 alone decides this row, since the other two
    // lower titles are single letters.
    EXPECT_EQ(grid.RowHeights(1), std::max(grid.DefaultRowHeight(),
                                           grid.MeasureTextHeight(grid.Cells(0, 1), 60 - 8) + 8));
    // A wider column after a resize lowers the row again.
    grid.setColWidths(0, 2000);
    // Setting the width in code is followed by this call to get the rows fitted again.
    // DraggingAHeaderEdgeRefitsTheRows reaches the same result with the mouse.
    grid.ColumnResized();
    EXPECT_EQ(grid.RowHeights(2), std::max(grid.DefaultRowHeight(),
                                           grid.MeasureTextHeight(grid.Cells(0, 2), 2000 - 8) + 8));
    // An empty text or a width of zero measures 0 and not the height of one line.
    EXPECT_EQ(grid.MeasureTextHeight(QString(), 100), 0);
    EXPECT_EQ(grid.MeasureTextHeight(QStringLiteral("а"), 0), 0);
}

// Sends real mouse events through the viewport, so the test covers the way from the drag to the
// callback and to the new row heights.
TEST(ColumnModelGridFit, DraggingAHeaderEdgeRefitsTheRows)
{
    for (const auto variant : {TColumnModelVariant::ExamSession, TColumnModelVariant::CurrentProgress}) {
        SCOPED_TRACE(int(variant));
        TColumnModelGrid grid(variant);
        grid.LoadColumnsFromText(QStringLiteral(R"({"settings": {"fixed_cols": 0}, "columns": [
          {"field_name": "a", "column_title": ["Итоги", "а"], "align": "", "width": 0},
          {"field_name": "b", "column_title": ["Итоги", "б"], "align": "", "width": 0}]})"));
        grid.setRowCount(3);
        grid.setCells(0, 2, QStringLiteral("слово слово слово слово слово слово слово слово слово"));
        grid.setColWidths(0, 60);
        grid.setColWidths(1, 60);
        grid.FitRowHeights();
        const int tall = grid.RowHeights(2);
        // The window must be wider than 1000 pixels, so that the point where the drag ends lies
        // inside the viewport.
        grid.resize(1400, 400);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        int sized = -1;
        // The value -1 stays when the callback is not called, which tells "no column sized" apart
        // from "column 0 sized".
        grid.setOnColumnSized([&sized](QObject *, bool, int col) { sized = col; });

        // The right edge of the first column, in the first header row.
        QWidget *view = grid.viewport();
        const int y = grid.RowHeights(0) / 2;
        // Column 0 starts at x = 0 and is 60 wide, so the press at 60 catches its right edge.
        // Letting go at 1000 makes the column exactly 1000 wide.
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(60, y));
        QTest::mouseMove(view, QPoint(600, y));
        QTest::mouseMove(view, QPoint(1000, y));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(1000, y));
        if (variant == TColumnModelVariant::ExamSession) {
            EXPECT_EQ(sized, 0);
            EXPECT_EQ(grid.ColWidths(0), 1000);
            // The wider column needs fewer lines: the row is fitted again.
            EXPECT_LT(grid.RowHeights(2), tall);
            EXPECT_EQ(grid.RowHeights(2), std::max(grid.DefaultRowHeight(),
                                                   grid.MeasureTextHeight(grid.Cells(0, 2), 1000 - 8) + 8));
        } else {
            // Report 6 resizes no column that is not fixed.
            EXPECT_EQ(sized, -1);
            EXPECT_EQ(grid.ColWidths(0), 60);
        }
    }
}

TEST_F(ColumnModelGridTest, ExportsBinaryWorkbookWithBlocks)
{
    fillRows();
    // This name becomes the name of the sheet. It is longer than 30 characters on purpose, so that
    // the cut to 30 is covered.
    xpApp().GOUShort = QStringLiteral("Военная академия связи имени маршала Советского Союза");
    TColumnModelGrid grid(TColumnModelVariant::ExamSession);
    grid.LoadGrid(QStringLiteral("tmp_grid_data"), QStringLiteral("tmp_grid_columns"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("итоги.xlsx"));
    grid.ExportToSpreadsheet(file);
    EXPECT_EQ(lastMessage(), QStringLiteral("Экспорт выполнен"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // These are the first bytes of a compound file, the container of the binary .xls format. The
    // content is binary although the file name ends in .xlsx.
    EXPECT_EQ(f.read(4), QByteArray::fromHex("D0CF11E0"));
    f.close();
    const xp::Workbook book = xp::readXls(file);
    const xp::Worksheet &sheet = book.sheet(0);
    EXPECT_EQ(sheet.name(), xpApp().GOUShort.left(30));
    // The sheet is addressed by row and then column, the reverse of the grid's Cells(column, row):
    // (0, 1) here is Cells(1, 0) there.
    EXPECT_EQ(sheet.value(0, 1).toString(), QStringLiteral("Экзамен"));
    EXPECT_EQ(sheet.value(2, 0).toString(), QStringLiteral("Алексеев А.А."));
    std::vector<xp::CellRange> merged = sheet.mergedRanges();
    const auto order = [](const xp::CellRange &a, const xp::CellRange &b) {
        return std::tie(a.firstRow, a.firstColumn) < std::tie(b.firstRow, b.firstColumn);
    };
    std::sort(merged.begin(), merged.end(), order);
    // A range reads first row, first column, last row, last column. The first is "ФИО" over both
    // header rows, the second "Экзамен" over columns 1 and 2.
    EXPECT_EQ(merged, (std::vector<xp::CellRange>{{0, 0, 1, 0}, {0, 1, 0, 2}}));
    const xp::CellFormat &origin = book.format(sheet.formatId(0, 1));
    EXPECT_EQ(origin.horizontal, xp::HorizontalAlignment::Right);
    EXPECT_EQ(origin.vertical, xp::VerticalAlignment::Center);
    EXPECT_EQ(origin.top.style, xp::BorderStyle::Thin);
    EXPECT_EQ(origin.left.style, xp::BorderStyle::Thin);
    // The block goes on to the right, so its first cell has no line on that side; a line there
    // would cut through the merged cell.
    EXPECT_EQ(origin.right.style, xp::BorderStyle::None);
    EXPECT_EQ(origin.bottom.style, xp::BorderStyle::Thin);
    // Down the fixed block: its top cell has no bottom edge.
    EXPECT_EQ(book.format(sheet.formatId(0, 0)).bottom.style, xp::BorderStyle::None);
    const xp::CellFormat &single = book.format(sheet.formatId(2, 1));
    EXPECT_TRUE(single.top.style == xp::BorderStyle::Thin && single.bottom.style == xp::BorderStyle::Thin
                && single.left.style == xp::BorderStyle::Thin && single.right.style == xp::BorderStyle::Thin);
    EXPECT_TRUE(book.format(sheet.formatId(0, 0)).wrapText);
    EXPECT_FALSE(single.wrapText);
    // The optional is asserted first, because reading an empty one is undefined. Times 72, the
    // height read back equals the pixel height in the grid plus 2; the column width follows the
    // same rule with a wider tolerance.
    ASSERT_TRUE(sheet.rowHeight(2).has_value());
    EXPECT_NEAR(*sheet.rowHeight(2) * 72, grid.RowHeights(2) + 2, 0.1);
    ASSERT_TRUE(sheet.columnWidth(1).has_value());
    EXPECT_NEAR(*sheet.columnWidth(1) * 72, grid.ColWidths(1) + 2, 1.0);
}

TEST_F(ColumnModelGridTest, ExportFailuresAreShown)
{
    TColumnModelGrid grid(TColumnModelVariant::CurrentProgress);
    grid.LoadColumns(QStringLiteral("tmp_grid_columns"));
    xpApp().GOUShort = QStringLiteral("ВАС");
    QTemporaryDir dir;
    // The folder "нет" is never created inside the temporary directory, so the file cannot be
    // written.
    const QString missing = dir.filePath(QStringLiteral("нет/отчёт.xls"));
    grid.ExportToSpreadsheet(missing);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Ошибка:"))) << lastMessage().toStdString();
    // Some text must follow the prefix, so that the user learns the reason and not just that there
    // was an error.
    EXPECT_GT(lastMessage().size(), QStringLiteral("Ошибка:").size());
    EXPECT_FALSE(QFile::exists(missing));

    // A sheet of the binary format has 256 columns at most, so 257 is the smallest count that
    // cannot be exported. No partly written file may remain.
    grid.setColCount(257);
    const QString wide = dir.filePath(QStringLiteral("широкий.xls"));
    grid.ExportToSpreadsheet(wide);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Ошибка:"))) << lastMessage().toStdString();
    EXPECT_FALSE(QFile::exists(wide));
}

} // namespace
