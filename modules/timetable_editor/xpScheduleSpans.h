#pragma once

// Merged spans of the weekly grid: a lesson longer than a pair shows one cell
// object over the rows of the following periods of its day. The grid is seen
// through a small interface so that the span rules do not depend on the
// tree-list control; rows are indices from 0, -1 is "none".

class TxpCellInfo;

class TScheduleSpanGrid
{
public:
    virtual ~TScheduleSpanGrid() = default;
    virtual int RowCount() const = 0;
    virtual int RowDay(int Row) const = 0;
    virtual int RowPeriod(int Row) const = 0;
    // The cell of the row in the column; nullptr when there is none.
    virtual TxpCellInfo *CellAt(int Row, int Column) const = 0;
    // The row shows the cell (and is redrawn).
    virtual void ShowCell(int Row, int Column, TxpCellInfo *Cell) = 0;
    // A new empty cell of the column (2 hours), owned by the grid's cell list.
    virtual TxpCellInfo *NewCell(int Column) = 0;
    // Takes the cell out of the grid's cell list and frees it.
    virtual void FreeCell(TxpCellInfo *Cell) = 0;
};

// The last row of the span that starts at Row (the rows after it holding the
// same cell).
int SpanLastRow(const TScheduleSpanGrid &Grid, int Row, int Column);
// Takes the span at Row apart; the row after the span, -1 at the end.
int UnmergeSpan(TScheduleSpanGrid &Grid, int Row, int Column, bool ClearAll);
// Every span of Row's day from Row on.
void UnmergeDaySpans(TScheduleSpanGrid &Grid, int Row, int Column, bool ClearAll);
// Merges again the cells of Row's day, from Row on, that have more than 2 hours.
void MergeDaySpans(TScheduleSpanGrid &Grid, int Row, int Column);
// Absorbs the free rows after Row into its cell, Periods of them at most,
// stopping at another day or at a row with an active lesson.
void AbsorbFollowingRows(TScheduleSpanGrid &Grid, int Row, int Column, int Periods);
