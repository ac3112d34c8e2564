/*
 * Copies a string grid into a worksheet, placed at a given column and row offset. Export sets row
 * heights and column widths first, then walks the cells, builds a format from the properties of
 * each block's origin cell, writes the text and merges the block's range. The grid takes its
 * arguments as column, row while the sheet takes row, column, so the order swaps within one
 * statement.
 */
#include "advhelperunit.h"

#include "Colors.h"

TAnvStringGridExportHelper::TAnvStringGridExportHelper(TAdvStringGrid *grid, xp::Workbook *workbook,
                                                       xp::Worksheet *sheet)
    : m_grid(grid), m_workbook(workbook), m_sheet(sheet)
{
}

void TAnvStringGridExportHelper::Export(int c0, int r0, double dpi)
{
    // Zero or a negative value falls back to the grid's horizontal resolution, which then serves
    // for heights as well as widths.
    if (dpi <= 0)
        dpi = m_grid->logicalDpiX();
    for (int i = 0; i < m_grid->RowCount(); ++i)
        m_sheet->setRowHeightPixels(r0 + i, m_grid->RowHeights(i), dpi);
    for (int j = 0; j < m_grid->ColCount(); ++j)
        m_sheet->setColumnWidthPixels(c0 + j, m_grid->ColWidths(j), dpi);

    for (int row = 0; row < m_grid->RowCount(); ++row)
        for (int col = 0; col < m_grid->ColCount(); ++col) {
            const TCellProperties *p = m_grid->GetCellProperties(col, row);
            if (!p->IsMergeOrigin(col, row))
                continue; // the rest of a block stays empty
            // A fresh format is filled for each written cell and registered with the workbook,
            // which returns what setCell needs to refer to it.
            xp::CellFormat f;
            f.setBorders(xp::BorderStyle::Thin);
            f.fontName = p->FontName;
            f.fontSize = p->FontSize;
            f.fontColor = xp::tcolorToQColor(p->FontColor).rgb();
            f.bold = p->FontStyle.contains(TFontStyle::fsBold);
            f.italic = p->FontStyle.contains(TFontStyle::fsItalic);
            f.underline = p->FontStyle.contains(TFontStyle::fsUnderline);
            f.strikeOut = p->FontStyle.contains(TFontStyle::fsStrikeOut);
            // Values other than centre and right end up as left; below, values other than centre
            // and bottom end up as top.
            f.horizontal = p->Alignment == taCenter        ? xp::HorizontalAlignment::Center
                : p->Alignment == taRightJustify ? xp::HorizontalAlignment::Right
                                                 : xp::HorizontalAlignment::Left;
            f.vertical = p->Layout == TcxAlignmentVert::vaCenter   ? xp::VerticalAlignment::Center
                : p->Layout == TcxAlignmentVert::vaBottom ? xp::VerticalAlignment::Bottom
                                                          : xp::VerticalAlignment::Top;
            f.background = xp::tcolorToQColor(p->Color).rgb();
            m_sheet->setCell(r0 + row, c0 + col, m_grid->Cells(col, row), m_workbook->addFormat(f));
            // The range includes its last row and column, hence the -1. With r0 = 5 and c0 = 0, a
            // cell at column 1, row 2 spanning 3 columns and 2 rows gives {7, 1, 8, 3}.
            if (p->ColSpan > 1 || p->RowSpan > 1)
                m_sheet->mergeCells({r0 + row, c0 + col, r0 + row + p->RowSpan - 1, c0 + col + p->ColSpan - 1});
        }
}
