/*
 * Draws a string grid whose cells can carry their own colours, font, alignment and merge block. A
 * cell's properties sit in the grid's object slot and wrap the user object found there:
 * GetCellProperties makes them on first request, ExistingProperties only looks. MergeCells writes
 * one origin and one pair of spans into the cells of a block, and CalcCellExtent, DrawCell and
 * KeyDown read them back to treat the block as a single cell. Text and look come from the block's
 * origin, whichever of its cells does the painting.
 */
#include "AdvStringGrid.h"

#include "Colors.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

TCellProperties::TCellProperties(TAdvStringGrid *grid, int column, int row, const QVariant &userObject)
    : Grid(grid), Column(column), Row(row), MergeColumn(column), MergeRow(row), UserObject(userObject)
{
    // Colours and font are copied from the grid now, so a later change to the grid's own does not
    // reach a cell that already has properties.
    const bool fixed = column < grid->FixedCols() || row < grid->FixedRows();
    Color = xp::colorToRgb(fixed ? grid->FixedColor() : grid->Color(), grid->palette());
    const QFont font = grid->font();
    // pointSize() is -1 for a font sized in pixels; DrawCell sets a size only when it is above 0.
    FontSize = font.pointSize();
    FontColor = xp::qcolorToTColor(grid->palette().color(QPalette::Text));
    FontName = font.family();
    if (font.bold())
        FontStyle.include(TFontStyle::fsBold);
    if (font.italic())
        FontStyle.include(TFontStyle::fsItalic);
    if (font.underline())
        FontStyle.include(TFontStyle::fsUnderline);
    if (font.strikeOut())
        FontStyle.include(TFontStyle::fsStrikeOut);
}

// Repaints the whole block and not just this cell, since another cell of a merge may be the one
// that draws it.
void TCellProperties::changed()
{
    Modified = true;
    Grid->viewport()->update(Grid->BlockRect(GetCellRect()));
}

void TCellProperties::SetColor(qint32 color)
{
    // An equal value leaves Modified as it was and causes no repaint; the other setters work
    // alike.
    if (Color == color)
        return;
    Color = color;
    changed();
}

void TCellProperties::SetAlignment(TAlignment alignment)
{
    if (Alignment == alignment)
        return;
    Alignment = alignment;
    changed();
}

void TCellProperties::SetLayout(TcxAlignmentVert layout)
{
    if (Layout == layout)
        return;
    Layout = layout;
    changed();
}

void TCellProperties::SetWordWrap(bool wordWrap)
{
    if (WordWrap == wordWrap)
        return;
    WordWrap = wordWrap;
    changed();
}

// MergeColumn 2 with ColSpan 3 gives columns 2 to 4; a span of 1 keeps the cell's own column or
// row.
TGridRect TCellProperties::GetCellRect() const
{
    TGridRect r{Column, Row, Column, Row};
    if (ColSpan > 1) {
        r.Left = MergeColumn;
        r.Right = MergeColumn + ColSpan - 1;
    }
    if (RowSpan > 1) {
        r.Top = MergeRow;
        r.Bottom = MergeRow + RowSpan - 1;
    }
    return r;
}

bool TCellProperties::IsMergeOrigin(int column, int row) const
{
    return column == MergeColumn && row == MergeRow;
}

TAdvStringGrid::TAdvStringGrid(QWidget *parent) : xp::StringGrid(parent)
{
    TGridOptions options = Options();
    options.include(TGridOption::goColSpanning);
    setOptions(options);
}

QString TAdvStringGrid::CellHint(int column, int row)
{
    QString hint;
    // The range check keeps the handler from being asked about a mouse position that is not on a
    // cell.
    if (Options().contains(TGridOption::goCellHints) && OnGetCellHint && column >= 0 && row >= 0
        && column < ColCount() && row < RowCount())
        OnGetCellHint(this, column, row, hint);
    return hint;
}

bool TAdvStringGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && Options().contains(TGridOption::goCellHints)) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QPoint cell = MouseToCell(help->pos());
        const QString hint = CellHint(cell.x(), cell.y());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport(), CellRect(cell.x(), cell.y()));
        return true;
    }
    return xp::StringGrid::viewportEvent(event);
}

TAdvStringGrid::~TAdvStringGrid()
{
    // The property objects point back to this grid, so the slots are emptied while it is still
    // whole.
    setDestroying();
    ClearCellProperties();
}

void TAdvStringGrid::checkCell(int column, int row) const
{
    if (column < 0 || row < 0 || column >= ColCount() || row >= RowCount())
        throw EGridException(QStringLiteral("Index Out of range Cell[Col=%1 Row=%2]").arg(column).arg(row));
}

TCellProperties *TAdvStringGrid::ExistingProperties(int column, int row) const
{
    // The slot may hold a plain user object instead, so the stored type decides whether the cell
    // has properties.
    const QVariant slot = Objects(column, row);
    if (slot.metaType() != QMetaType::fromType<TCellPropertiesPtr>())
        return nullptr;
    return slot.value<TCellPropertiesPtr>().get();
}

TCellProperties *TAdvStringGrid::GetCellProperties(int column, int row)
{
    checkCell(column, row);
    if (TCellProperties *p = ExistingProperties(column, row))
        return p;
    // The object already in the slot becomes UserObject before the slot is overwritten, so it
    // stays reachable through GetCellObject.
    auto p = std::make_shared<TCellProperties>(this, column, row, Objects(column, row));
    setObjects(column, row, QVariant::fromValue(p));
    return p.get();
}

QVariant TAdvStringGrid::GetCellObject(int column, int row)
{
    return GetCellProperties(column, row)->UserObject;
}

void TAdvStringGrid::SetCellObject(int column, int row, const QVariant &object)
{
    GetCellProperties(column, row)->UserObject = object;
}

// Pointers from GetCellProperties must not be used after this. Slots holding a plain object are
// left alone.
void TAdvStringGrid::ClearCellProperties()
{
    for (int row = 0; row < RowCount(); ++row)
        for (int col = 0; col < ColCount(); ++col)
            if (ExistingProperties(col, row))
                setObjects(col, row, QVariant());
}

void TAdvStringGrid::MergeCells(int column, int row, int columnCount, int rowCount)
{
    // A negative start is moved without shortening the count: column -2 with a count of 3 covers
    // columns 0 to 2.
    column = std::max(column, 0);
    row = std::max(row, 0);
    if (column >= ColCount() || row >= RowCount())
        return;
    columnCount = std::min(columnCount, ColCount() - column);
    rowCount = std::min(rowCount, RowCount() - row);
    if (columnCount <= 0 || rowCount <= 0)
        return;
    for (int r = row; r < row + rowCount; ++r)
        for (int c = column; c < column + columnCount; ++c) {
            TCellProperties *p = GetCellProperties(c, r);
            // Column and Row take the origin too, so GetCellRect gives the same block from any of
            // its cells.
            p->Column = p->MergeColumn = column;
            p->Row = p->MergeRow = row;
            p->ColSpan = columnCount;
            p->RowSpan = rowCount;
        }
    viewport()->update(BlockRect({column, row, column + columnCount - 1, row + rowCount - 1}));
}

// Joins the rectangles of the two corner cells, with the far corner cut to the grid in case it has
// fewer rows or columns than the block expects.
QRect TAdvStringGrid::BlockRect(const TGridRect &block) const
{
    const int right = std::min(block.Right, ColCount() - 1);
    const int bottom = std::min(block.Bottom, RowCount() - 1);
    return CellRect(block.Left, block.Top).united(CellRect(right, bottom));
}

void TAdvStringGrid::CalcCellExtent(int col, int row, QRect &rect)
{
    xp::StringGrid::CalcCellExtent(col, row, rect);
    const TCellProperties *p = ExistingProperties(col, row);
    if (p && (p->ColSpan > 1 || p->RowSpan > 1))
        rect = BlockRect({p->MergeColumn, p->MergeRow, p->MergeColumn + p->ColSpan - 1,
                          p->MergeRow + p->RowSpan - 1});
}

void TAdvStringGrid::DrawCell(QPainter &painter, int col, int row, const QRect &cellRect, TGridDrawState state)
{
    const TCellProperties *own = ExistingProperties(col, row);
    if (!own) {
        xp::StringGrid::DrawCell(painter, col, row, cellRect, state);
        return;
    }
    const int originCol = own->MergeColumn;
    const int originRow = own->MergeRow;
    // An origin in the fixed part counts as shown at any scroll position; another one only from
    // LeftCol or TopRow on.
    const bool originColShown = originCol < FixedCols() || originCol >= LeftCol();
    const bool originRowShown = originRow < FixedRows() || originRow >= TopRow();
    if (col != originCol || row != originRow) {
        // The origin, or the first cell of the block in view, draws the block.
        if (originColShown && originRowShown)
            return;
        // For a block over columns 2 to 5 with LeftCol at 4, column 4 is the first in view and
        // draws the block; columns 3 and 5 return below.
        const int firstCol = originColShown ? originCol : std::max(originCol, LeftCol());
        const int firstRow = originRowShown ? originRow : std::max(originRow, TopRow());
        if (col != firstCol || row != firstRow)
            return;
    }
    const TCellProperties *p = ExistingProperties(originCol, originRow);
    if (!p)
        p = own;

    QRect rect = cellRect;
    // With its origin scrolled out, the block begins somewhere under the fixed cells, so its edge
    // is moved to just past them.
    if (!originColShown && FixedCols() > 0)
        rect.setLeft(CellRect(FixedCols() - 1, 0).right() + 1);
    if (!originRowShown && FixedRows() > 0)
        rect.setTop(CellRect(0, FixedRows() - 1).bottom() + 1);

    QColor background = xp::tcolorToQColor(p->Color);
    QColor fontColor = xp::tcolorToQColor(p->FontColor);
    const bool highlighted = (state.contains(TGridDrawStateItem::gdSelected)
                              || state.contains(TGridDrawStateItem::gdFocused))
        && !EditorMode() && !state.contains(TGridDrawStateItem::gdFixed);
    if (highlighted) {
        background = palette().color(QPalette::Highlight);
        fontColor = palette().color(QPalette::HighlightedText);
    }
    painter.fillRect(rect, QBrush(background, highlighted ? Qt::SolidPattern : p->BrushStyle));
    DrawCellGrid(painter, col, row, rect, state);
    // The handler runs after background and grid lines, so what it paints lies on top of them.
    if (OnCustomDrawCell && OnCustomDrawCell(this, col, row, rect, state))
        return;

    // Only the origin's text is shown; text in the covered cells is not drawn.
    const QString text = Cells(originCol, originRow);
    if (text.isEmpty())
        return;
    QRect textRect = rect.adjusted(4, 3, -4, -3);
    // A cell too small for the margins gets an empty text rectangle at its centre.
    if (textRect.width() <= 0 || textRect.height() <= 0)
        textRect = QRect(rect.center(), QSize(0, 0));
    const int gridBottom = CellRect(0, RowCount() - 1).bottom();
    if (textRect.bottom() > gridBottom)
        textRect.setBottom(gridBottom);

    QFont font(p->FontName);
    if (p->FontSize > 0)
        font.setPointSize(p->FontSize);
    font.setBold(p->FontStyle.contains(TFontStyle::fsBold));
    font.setItalic(p->FontStyle.contains(TFontStyle::fsItalic));
    font.setUnderline(p->FontStyle.contains(TFontStyle::fsUnderline));
    font.setStrikeOut(p->FontStyle.contains(TFontStyle::fsStrikeOut));
    int flags = p->Alignment == taRightJustify ? Qt::AlignRight : p->Alignment == taCenter ? Qt::AlignHCenter
                                                                                             : Qt::AlignLeft;
    flags |= p->Layout == TcxAlignmentVert::vaBottom   ? Qt::AlignBottom
        : p->Layout == TcxAlignmentVert::vaCenter ? Qt::AlignVCenter
                                                  : Qt::AlignTop;
    flags |= p->WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    painter.save();
    painter.setClipRect(textRect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(fontColor);
    painter.drawText(textRect, flags, text);
    painter.restore();
}

void TAdvStringGrid::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base takes the key by reference and may change it, so it is kept here. The spans are
    // read before the move, from the cell being left.
    const int pressed = key;
    int colSpan = 1;
    int rowSpan = 1;
    if (const TCellProperties *p = ExistingProperties(Col(), Row())) {
        colSpan = p->ColSpan;
        rowSpan = p->RowSpan;
    }
    xp::StringGrid::KeyDown(key, shift);
    if (pressed != Qt::Key_Right && pressed != Qt::Key_Down)
        return;
    int col = Col();
    int row = Row();
    // Adds the rest of the span to the base's single step: from a block over columns 2 to 4, Right
    // first reaches 3, then 3 + 3 - 1 = 5, just past the block.
    if (pressed == Qt::Key_Right)
        col = std::min(col + colSpan - 1, ColCount() - 1);
    else
        row = std::min(row + rowSpan - 1, RowCount() - 1);
    // Landing inside another block goes to its origin, but not into the fixed cells.
    if (const TCellProperties *p = ExistingProperties(col, row)) {
        col = std::max(p->MergeColumn, FixedCols());
        row = std::max(p->MergeRow, FixedRows());
    }
    if ((col != Col() || row != Row()) && MoveTo(col, row))
        Click();
}
