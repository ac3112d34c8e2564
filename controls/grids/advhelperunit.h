#pragma once

#include "AdvStringGrid.h"
#include "Workbook.h"

// Writes a TAdvStringGrid with its sizes, texts, merged blocks, fonts,
// colours and alignment into a worksheet.
class TAnvStringGridExportHelper
{
public:
    // Owns neither.
    TAnvStringGridExportHelper(TAdvStringGrid *grid, xp::Workbook *workbook, xp::Worksheet *sheet);

    // The grid's top-left cell goes to (startColumn, startRow). dpi is the
    // screen's pixels per inch; 0 takes the grid's own.
    void Export(int startColumn, int startRow, double dpi = 0);

private:
    TAdvStringGrid *m_grid;
    xp::Workbook *m_workbook;
    xp::Worksheet *m_sheet;
};
