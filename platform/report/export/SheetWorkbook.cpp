/*
 * Converts prepared pages into a workbook, one sheet per page. Each page is laid on a PageGrid
 * that gives the column widths, the row heights and the cell ranges of its text; the text goes in
 * with a format derived from its object, and drawings are then anchored over the cells through the
 * same grid. Sheets are added one at a time because each new name is checked against those already
 * in the book.
 */
#include "SheetWorkbook.h"

#include "PageGrid.h"
#include "PagePainter.h"
#include "PreparedReport.h"

#include <algorithm>
#include <cmath>

namespace xp::report {

namespace {

// Tries the cleaned page name first, then numbered variants from 2 up until one is free. Sheet
// names may have at most 31 characters, so the base is shortened to make room for the suffix: "
// (2)" takes 4, which leaves 27 of a full-length name.
QString sheetUniqueName(const xp::Workbook &book, const QString &pageName, int pageNumber)
{
    const QString base = xp::sanitizeSheetName(pageName, QStringLiteral("Страница %1").arg(pageNumber));
    if (book.indexOfSheet(base) < 0)
        return base;
    for (int k = 2;; ++k) {
        const QString suffix = QStringLiteral(" (%1)").arg(k);
        const QString name = base.left(31 - suffix.size()) + suffix;
        if (book.indexOfSheet(name) < 0)
            return name;
    }
}

xp::CellFormat sheetCellFormat(const PreparedObject &o)
{
    xp::CellFormat f;
    f.fontName = o.font.name;
    f.fontSize = o.font.size;
    if (o.font.color != QColor(Qt::black))
        f.fontColor = o.font.color.rgb();
    f.bold = o.font.bold;
    f.italic = o.font.italic;
    f.underline = o.font.underline;
    f.strikeOut = o.font.strikeOut;
    switch (o.hAlign) {
    case HAlign::Left: f.horizontal = xp::HorizontalAlignment::Left; break;
    case HAlign::Center: f.horizontal = xp::HorizontalAlignment::Center; break;
    case HAlign::Right: f.horizontal = xp::HorizontalAlignment::Right; break;
    case HAlign::Justify: f.horizontal = xp::HorizontalAlignment::Left; break;
    }
    switch (o.vAlign) {
    case VAlign::Top: f.vertical = xp::VerticalAlignment::Top; break;
    case VAlign::Center: f.vertical = xp::VerticalAlignment::Center; break;
    case VAlign::Bottom: f.vertical = xp::VerticalAlignment::Bottom; break;
    }
    // A line break in the text shows as a new line only in a wrapping cell, so such text wraps
    // even if the object has word wrap off.
    f.wrapText = o.wordWrap || o.text.contains(u'\n');
    // The alpha test matters because rgb() drops transparency: a fully transparent fill would
    // otherwise turn into a solid background.
    if (o.kind == PreparedKind::Memo && o.fill.isValid() && o.fill.alpha() > 0)
        f.background = o.fill.rgb();
    // Frames, like fills, are taken from memos alone; a barcode's cell gets neither.
    if (o.kind == PreparedKind::Memo) {
        const xp::CellBorder on{xp::BorderStyle::Thin, o.frame.color.rgb()};
        if (o.frame.left)
            f.left = on;
        if (o.frame.top)
            f.top = on;
        if (o.frame.right)
            f.right = on;
        if (o.frame.bottom)
            f.bottom = on;
    }
    return f;
}

} // namespace

xp::Workbook reportWorkbook(const PreparedReport &pages)
{
    xp::Workbook book;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const PreparedPage &page = pages.page(i);
        xp::Worksheet &sheet = book.addSheet(sheetUniqueName(book, page.name, i + 1));
        const PageGrid grid = PageGrid::build(page, true);
        for (int c = 0; c < grid.columnCount(); ++c)
            sheet.setColumnWidthPixels(c, int(std::lround(grid.columnWidth(c))), 96);
        for (int r = 0; r < grid.rowCount(); ++r)
            sheet.setRowHeightPixels(r, int(std::lround(grid.rowHeight(r))), 96);
        for (const PageGrid::Item &item : grid.items) {
            const int format = book.addFormat(sheetCellFormat(*item.object));
            sheet.setCell(item.row, item.column, item.object->text, format);
            // An object within a single cell needs no merge.
            if (item.lastRow > item.row || item.lastColumn > item.column) {
                // The covered cells carry the frame too, so merged borders show whole.
                for (int r = item.row; r <= item.lastRow; ++r)
                    for (int c = item.column; c <= item.lastColumn; ++c)
                        if (r != item.row || c != item.column)
                            sheet.setFormatId(r, c, format);
                sheet.mergeCells({item.row, item.column, item.lastRow, item.lastColumn});
            }
        }
        // Pictures, lines and shapes float over the cells, each from the cell its corner lies in.
        for (const PreparedObject &o : page.objects) {
            // Objects without a picture come back with an empty png and are skipped here; this
            // loop visits the text objects too.
            ObjectPicture picture = PagePainter::drawingPicture(o);
            if (picture.png.isEmpty())
                continue;
            const PageGrid::Anchor at = grid.anchor(picture.area.topLeft());
            sheet.addImage({at.row, at.column, int(std::lround(at.dx)), int(std::lround(at.dy)),
                            std::max(1, int(std::lround(picture.area.width()))),
                            std::max(1, int(std::lround(picture.area.height()))), std::move(picture.png)});
        }
    }
    if (book.sheetCount() == 0)
        book.addSheet(QStringLiteral("Лист1"));
    return book;
}

} // namespace xp::report
