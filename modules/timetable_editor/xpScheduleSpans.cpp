/*
 * Joins and splits vertical runs of rows in one grid column, where a joined lesson is a single
 * cell object shown at several consecutive rows. No span length is kept here: SpanLastRow finds
 * the end by comparing cell pointers, so the grid's shown cells are the shared state. Merging
 * pushes one extra period per absorbed row, and unmerging pops one per released row.
 */
#include "xpScheduleSpans.h"

#include "xpCellInfoUnit.h"

namespace {

// R's cell joins the cell above it: lessons, period and row.
void spansAbsorbRow(TScheduleSpanGrid &grid, TxpCellInfo &cell, int row, int column)
{
    // A row already showing this cell is not absorbed, or the cell would be freed while still in
    // use.
    if (TxpCellInfo *other = grid.CellAt(row, column); other && other != &cell) {
        cell.AbsorbCell(*other);
        grid.FreeCell(other);
    }
    cell.PushExtraPeriod(grid.RowPeriod(row));
    grid.ShowCell(row, column, &cell);
}

} // namespace

int SpanLastRow(const TScheduleSpanGrid &Grid, int Row, int Column)
{
    TxpCellInfo *cell = Grid.CellAt(Row, Column);
    int last = Row;
    while (cell && last + 1 < Grid.RowCount() && Grid.CellAt(last + 1, Column) == cell)
        ++last;
    return last;
}

int UnmergeSpan(TScheduleSpanGrid &Grid, int Row, int Column, bool ClearAll)
{
    if (Row < 0 || Row >= Grid.RowCount())
        return -1;
    TxpCellInfo *cell = Grid.CellAt(Row, Column);
    const int last = SpanLastRow(Grid, Row, Column);
    const int next = last + 1 < Grid.RowCount() ? last + 1 : -1;
    if (!cell)
        return next;
    // Bottom up, the reverse of the order in which periods were pushed. For rows 4 to 6, rows 6
    // and 5 get fresh cells, row 4 keeps the old one and 7 is returned.
    for (int r = last; r > Row; --r) {
        TxpCellInfo *fresh = Grid.NewCell(Column);
        cell->PopExtraPeriod();
        cell->ReleaseHeldLesson(*fresh, Grid.RowPeriod(r));
        if (ClearAll)
            fresh->Clear();
        Grid.ShowCell(r, Column, fresh);
    }
    if (ClearAll) {
        cell->Clear();
        Grid.ShowCell(Row, Column, cell);
    }
    return next;
}

void UnmergeDaySpans(TScheduleSpanGrid &Grid, int Row, int Column, bool ClearAll)
{
    if (Row < 0 || Row >= Grid.RowCount())
        return;
    const int day = Grid.RowDay(Row);
    int row = Row;
    while (row >= 0 && Grid.RowDay(row) == day)
        row = UnmergeSpan(Grid, row, Column, ClearAll);
}

void MergeDaySpans(TScheduleSpanGrid &Grid, int Row, int Column)
{
    if (Row < 0 || Row >= Grid.RowCount())
        return;
    const int day = Grid.RowDay(Row);
    int x = Row;
    while (x >= 0 && x < Grid.RowCount() && Grid.RowDay(x) == day) {
        TxpCellInfo *cell = Grid.CellAt(x, Column);
        // Each row covers 2 hours, the first already counted: Hours 6 gives 4, so two more rows
        // are taken.
        int k = cell ? cell->Hours - 2 : 0;
        int r = x + 1;
        while (r < Grid.RowCount() && k > 0) {
            if (Grid.RowDay(r) != day)
                return;
            TxpCellInfo *next = Grid.CellAt(r, Column);
            // An occupied row ends the span and becomes the next start.
            if (next && next->ActiveLessonCount() > 0)
                break;
            spansAbsorbRow(Grid, *cell, r, Column);
            ++r;
            k -= 2;
        }
        x = r;
    }
}

void AbsorbFollowingRows(TScheduleSpanGrid &Grid, int Row, int Column, int Periods)
{
    TxpCellInfo *cell = Grid.CellAt(Row, Column);
    if (!cell)
        return;
    const int day = Grid.RowDay(Row);
    int r = SpanLastRow(Grid, Row, Column) + 1;
    for (int i = 0; i < Periods && r < Grid.RowCount(); ++i, ++r) {
        if (Grid.RowDay(r) != day)
            break;
        TxpCellInfo *next = Grid.CellAt(r, Column);
        if (next && next->ActiveLessonCount() > 0)
            break;
        spansAbsorbRow(Grid, *cell, r, Column);
    }
}
