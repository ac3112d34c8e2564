/*
 * Implements a scrollable grid of text cells with its own storage, layout, painting, selection and
 * in-place editing. Mouse and key events become cell coordinates and reach MoveTo, which asks
 * SelectCell, commits an open editor, changes the current cell and selection, scrolls and
 * notifies. Texts, sizes and counts are parallel data that must change together, followed by
 * clampCurrent, updateScrollBars and a repaint. One editor widget lies over the current cell:
 * SelectEditor picks it, EditorShow opens it and EditorGetValue stores its text. Flags such as
 * m_committing, m_editorShowing and m_syncingScroll keep these paths from re-entering themselves.
 */
#include "xpStringGrid.h"

#include "Colors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <utility>

namespace xp {

// The cast crosses from the widget to the interface and gives nullptr for a null pointer or for a
// plain widget that does not implement it, so callers must test the result.
IGridEditor *gridEditorOf(QWidget *editor)
{
    return dynamic_cast<IGridEditor *>(editor);
}

// --- GridStringEditor ----------------------------------------------------------

GridStringEditor::GridStringEditor(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    // QLineEdit emits this on Return and also when it loses the focus, so clicking elsewhere
    // commits the text too.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (m_grid)
            m_grid->EditingDone();
    });
}

void GridStringEditor::setPosition(int col, int row)
{
    m_col = col;
    m_row = row;
}

void GridStringEditor::setCellBounds(const QRect &cell)
{
    setGeometry(cell);
}

void GridStringEditor::setValueText(const QString &text)
{
    setText(text);
    // The cursor goes behind the text so that typing continues it when the editor opens without a
    // selection.
    setCursorPosition(int(text.size()));
}

// --- StringGrid --------------------------------------------------------------------

StringGrid::StringGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // A viewport asked to take the focus hands it to the grid, which is where the key events are
    // handled.
    viewport()->setFocusProxy(this);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    m_options = TGridOptions{TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine,
                             TGridOption::goHorzLine, TGridOption::goRangeSelect, TGridOption::goSmoothScroll};
    m_cells.assign(size_t(m_rowCount), std::vector<Cell>(size_t(m_colCount)));
    // A size of -1 stands for the default width or height, so a later change of the default
    // reaches these columns and rows.
    m_colWidths.assign(size_t(m_colCount), -1);
    m_rowHeights.assign(size_t(m_rowCount), -1);
    m_ranges = {rangeFor(m_col, m_row)};
    // Both bars lead to the same handler, which reads both values itself.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncScrollBars(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncScrollBars(); });
    updateScrollBars();
}

StringGrid::~StringGrid()
{
    // Calls that arrive during teardown, for instance from an editor losing its focus, then return
    // at once from MoveTo, EditorShow and EditingDone.
    m_destroying = true;
}

// The one place where cell coordinates are checked. Storage is by row and then column, the reverse
// of the argument order, and the pointer is good only until rows or columns are added or removed.
StringGrid::Cell *StringGrid::cellAt(int col, int row)
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return nullptr;
    return &m_cells[size_t(row)][size_t(col)];
}

const StringGrid::Cell *StringGrid::cellAt(int col, int row) const
{
    return const_cast<StringGrid *>(this)->cellAt(col, row);
}

void StringGrid::setColCount(int count)
{
    // A negative count is taken as 0. Shrinking discards the contents of the dropped columns, and
    // growing again brings back empty ones.
    count = std::max(0, count);
    if (count == m_colCount)
        return;
    m_colCount = count;
    for (auto &row : m_cells)
        row.resize(size_t(count));
    m_colWidths.resize(size_t(count), -1);
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::setRowCount(int count)
{
    count = std::max(0, count);
    if (count == m_rowCount)
        return;
    m_rowCount = count;
    // New rows must have the full number of columns at once, because cellAt checks against the
    // counts and not against the length of the row.
    m_cells.resize(size_t(count), std::vector<Cell>(size_t(m_colCount)));
    m_rowHeights.resize(size_t(count), -1);
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::setFixedCols(int count)
{
    // The count may exceed the number of columns. The geometry methods therefore limit it when
    // they add up widths.
    m_fixedCols = std::max(0, count);
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::setFixedRows(int count)
{
    m_fixedRows = std::max(0, count);
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

// Keeps the current cell, the scroll position and the selected ranges inside the scrollable part
// after counts change. The editor is moved along because its cell may now be another one.
void StringGrid::clampCurrent()
{
    // The upper bound is never below the lower one, which std::clamp requires. With 1 fixed column
    // and 1 column in all both bounds are 1, so m_col becomes 1 and names no existing cell; cellAt
    // and CanEditShow check for that.
    const int maxCol = std::max(m_fixedCols, m_colCount - 1);
    const int maxRow = std::max(m_fixedRows, m_rowCount - 1);
    m_col = std::clamp(m_col, m_fixedCols, maxCol);
    m_row = std::clamp(m_row, m_fixedRows, maxRow);
    m_leftCol = std::clamp(m_leftCol, m_fixedCols, maxCol);
    m_topRow = std::clamp(m_topRow, m_fixedRows, maxRow);
    for (TGridRect &r : m_ranges) {
        r.Left = std::clamp(r.Left, m_fixedCols, maxCol);
        r.Right = std::clamp(r.Right, m_fixedCols, maxCol);
        r.Top = std::clamp(r.Top, m_fixedRows, maxRow);
        r.Bottom = std::clamp(r.Bottom, m_fixedRows, maxRow);
    }
    // After this call there is at least one range, so Selection has something to return.
    if (m_ranges.isEmpty())
        m_ranges = {rangeFor(m_col, m_row)};
    if (EditorVisible())
        placeEditor();
}

QString StringGrid::Cells(int col, int row) const
{
    const Cell *c = cellAt(col, row);
    return c ? c->text : QString();
}

void StringGrid::setCells(int col, int row, const QString &text)
{
    if (Cell *c = cellAt(col, row)) {
        // An unchanged text costs no repaint. Coordinates outside the grid are ignored without a
        // report.
        if (c->text == text)
            return;
        c->text = text;
        InvalidateCell(col, row);
    }
}

QVariant StringGrid::Objects(int col, int row) const
{
    const Cell *c = cellAt(col, row);
    return c ? c->object : QVariant();
}

void StringGrid::setObjects(int col, int row, const QVariant &object)
{
    // The attached object is not drawn by DefaultDrawCell, so no repaint is asked for.
    if (Cell *c = cellAt(col, row))
        c->object = object;
}

void StringGrid::Clean()
{
    // Fixed cells lose their texts and objects as well, while counts and sizes stay as they are.
    for (auto &row : m_cells)
        for (Cell &c : row)
            c = Cell();
    InvalidateGrid();
}

void StringGrid::setDefaultColWidth(int width)
{
    m_defaultColWidth = width;
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    updateScrollBars();
    InvalidateGrid();
}

int StringGrid::ColWidths(int col) const
{
    if (col < 0 || col >= m_colCount)
        return 0;
    const int w = m_colWidths[size_t(col)];
    // A stored 0 is a real width that hides the column; just negative values mean the default.
    // Columns outside the grid count as 0 wide.
    return w < 0 ? m_defaultColWidth : w;
}

void StringGrid::setColWidths(int col, int width)
{
    if (col < 0 || col >= m_colCount)
        return;
    // A negative width becomes 0 and not the default. ResetColWidths is the way back to the
    // default width.
    m_colWidths[size_t(col)] = std::max(0, width);
    updateScrollBars();
    if (EditorVisible())
        placeEditor();
    InvalidateGrid();
}

int StringGrid::RowHeights(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return 0;
    const int h = m_rowHeights[size_t(row)];
    return h < 0 ? m_defaultRowHeight : h;
}

void StringGrid::setRowHeights(int row, int height)
{
    if (row < 0 || row >= m_rowCount)
        return;
    // Height 0 hides the row: painting passes over it and the Up and Down keys step across it.
    m_rowHeights[size_t(row)] = std::max(0, height);
    updateScrollBars();
    if (EditorVisible())
        placeEditor();
    InvalidateGrid();
}

void StringGrid::ResetColWidths()
{
    std::fill(m_colWidths.begin(), m_colWidths.end(), -1);
    updateScrollBars();
    InvalidateGrid();
}

// --- current cell and selection -------------------------------------------------------

TGridRect StringGrid::rangeFor(int col, int row) const
{
    // With row selection the range covers the scrollable columns whatever col is. For 5 columns
    // with 1 fixed, row 3 gives {1, 3, 4, 3}; the order is left, top, right, bottom.
    if (m_options.contains(TGridOption::goRowSelect))
        return TGridRect{m_fixedCols, row, std::max(m_fixedCols, m_colCount - 1), row};
    return TGridRect{col, row, col, row};
}

// Moves the current cell and returns false if the target is not a scrollable cell, the move is
// refused or the open editor's text is rejected. In those cases the current cell and the selection
// stay. A move to the present cell returns true without asking SelectCell or notifying.
bool StringGrid::MoveTo(int col, int row, bool extend)
{
    if (m_destroying)
        return false;
    if (col < m_fixedCols || col >= m_colCount || row < m_fixedRows || row >= m_rowCount)
        return false;
    extend = extend && m_options.contains(TGridOption::goRangeSelect);
    if (col == m_col && row == m_row) {
        if (!extend) {
            m_ranges = {rangeFor(col, row)};
            m_anchor = QPoint(col, row);
        }
        return true;
    }
    if (!SelectCell(col, row))
        return false;
    // Noted before the editor is hidden so that editing can go on in the new cell.
    const bool editing = m_editorMode;
    if (EditorVisible()) {
        // The editor's text is stored at m_col, m_row, so this has to happen before those two
        // change.
        if (!EditorGetValue())
            return false;
        EditorHide();
    }
    const int prevCol = m_col;
    const int prevRow = m_row;
    m_col = col;
    m_row = row;
    // The last range becomes the box around the anchor and the target. With the anchor at column
    // 2, row 2 and the target at column 4, row 1 it is {2, 1, 4, 2}. The anchor stays, so a
    // further extension starts from the same cell, and earlier ranges are untouched.
    if (extend) {
        TGridRect r = rangeFor(col, row);
        TGridRect a = rangeFor(m_anchor.x(), m_anchor.y());
        TGridRect range{std::min(a.Left, r.Left), std::min(a.Top, r.Top), std::max(a.Right, r.Right),
                        std::max(a.Bottom, r.Bottom)};
        if (m_ranges.isEmpty())
            m_ranges.append(range);
        else
            m_ranges.last() = range;
    } else {
        m_ranges = {rangeFor(col, row)};
        m_anchor = QPoint(col, row);
    }
    // The scroll and repaint are asked for before the hook and the handler run, so these see the
    // new position.
    ScrollToCell(col, row);
    InvalidateGrid();
    AfterMoveSelection(prevCol, prevRow);
    if (m_OnSelection)
        m_OnSelection(this);
    // The mode is tested again because the hook or the handler may have ended editing in the
    // meantime.
    if (editing && m_editorMode && !m_destroying) {
        SelectEditor();
        EditorShow(false);
    }
    return true;
}

TGridRect StringGrid::Selection() const
{
    // The range added last is the active one, and it is also the one MoveTo extends.
    return m_ranges.isEmpty() ? rangeFor(m_col, m_row) : m_ranges.last();
}

void StringGrid::setSelection(const TGridRect &range)
{
    // The range is stored as given and the current cell does not move. The next clampCurrent pulls
    // it into the scrollable part.
    m_ranges = {range};
    InvalidateGrid();
}

TGridRect StringGrid::SelectedRange(int index) const
{
    return index >= 0 && index < m_ranges.size() ? m_ranges[index] : TGridRect();
}

void StringGrid::AddSelectedRange(const TGridRect &range)
{
    // Without range selection the new range replaces the old ones, so there is still a single
    // selection.
    if (m_options.contains(TGridOption::goRangeSelect))
        m_ranges.append(range);
    else
        m_ranges = {range};
    InvalidateGrid();
}

bool StringGrid::IsCellSelected(int col, int row) const
{
    // Ranges may overlap. A cell counts as selected as soon as one of them contains it.
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [col, row](const TGridRect &r) { return r.contains(col, row); });
}

void StringGrid::setOptions(TGridOptions options)
{
    m_options = options;
    // Rebuilt because goRowSelect decides whether a range is one cell or a whole row.
    m_ranges = {rangeFor(m_col, m_row)};
    if (!m_options.contains(TGridOption::goEditing) && EditorVisible())
        setEditorMode(false);
    InvalidateGrid();
}

// Sets the first scrollable column in view, limited so that the view does not scroll past the
// point where the last column fits.
void StringGrid::setLeftCol(int col)
{
    col = std::clamp(col, m_fixedCols, std::max(m_fixedCols, maxLeftCol()));
    if (col == m_leftCol)
        return;
    m_leftCol = col;
    // The flag keeps the bar's change from coming back through syncScrollBars. The bar counts from
    // 0, so with 2 fixed columns a left column of 5 is bar value 3.
    m_syncingScroll = true;
    horizontalScrollBar()->setValue(m_leftCol - m_fixedCols);
    m_syncingScroll = false;
    if (EditorVisible())
        placeEditor();
    InvalidateGrid();
}

void StringGrid::setTopRow(int row)
{
    // The limit depends on the viewport's height and the row heights, so a request near the end
    // may land on an earlier row than asked.
    row = std::clamp(row, m_fixedRows, std::max(m_fixedRows, maxTopRow()));
    if (row == m_topRow)
        return;
    m_topRow = row;
    m_syncingScroll = true;
    verticalScrollBar()->setValue(m_topRow - m_fixedRows);
    m_syncingScroll = false;
    if (EditorVisible())
        placeEditor();
    InvalidateGrid();
}

// Scrolls by whole rows and columns, no further than needed to show the cell. A cell before the
// view becomes its first one; for a cell behind it the start moves forward until the cell fits.
void StringGrid::ScrollToCell(int col, int row)
{
    // While the left button is held the scroll is postponed. Moving the cells under the pointer
    // would make the release hit another cell than the press, and MouseUp would not see a click.
    if (m_scrollHeld) {
        m_scrollPending = true;
        return;
    }
    const int availH = viewport()->height() - FixedHeight();
    if (row >= m_fixedRows && row < m_rowCount) {
        if (row < m_topRow) {
            setTopRow(row);
        } else {
            int top = m_topRow;
            auto bottomOf = [&](int t) {
                int y = 0;
                for (int r = t; r <= row; ++r)
                    y += RowHeights(r);
                return y;
            };
            // With 50 pixels free, rows of 20, top row 3 and target row 5, three rows need 60, so
            // the top becomes 4, where two rows need 40. The loop stops at the row itself, so a
            // row taller than the view is shown from its top.
            while (top < row && bottomOf(top) > availH)
                ++top;
            setTopRow(top);
        }
    }
    const int availW = viewport()->width() - FixedWidth();
    if (col >= m_fixedCols && col < m_colCount) {
        if (col < m_leftCol) {
            setLeftCol(col);
        } else {
            int left = m_leftCol;
            auto rightOf = [&](int l) {
                int x = 0;
                for (int c = l; c <= col; ++c)
                    x += ColWidths(c);
                return x;
            };
            // The same search for columns: the left column moves on until the target's right edge
            // fits or the target is itself the first.
            while (left < col && rightOf(left) > availW)
                ++left;
            setLeftCol(left);
        }
    }
}

void StringGrid::setColor(TColor color)
{
    m_color = color;
    InvalidateGrid();
}

void StringGrid::setFixedColor(TColor color)
{
    m_fixedColor = color;
    InvalidateGrid();
}

void StringGrid::setScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    // The automatic styles take precedence. A style naming just one direction switches the other
    // bar off: ssVertical gives a permanent vertical bar and no horizontal one.
    auto policy = [](bool on, bool automatic) {
        return automatic ? Qt::ScrollBarAsNeeded : (on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    };
    using S = TScrollStyle;
    setHorizontalScrollBarPolicy(policy(style == S::ssHorizontal || style == S::ssBoth,
                                        style == S::ssAutoHorizontal || style == S::ssAutoBoth));
    setVerticalScrollBarPolicy(policy(style == S::ssVertical || style == S::ssBoth,
                                      style == S::ssAutoVertical || style == S::ssAutoBoth));
}

// --- rows and columns ------------------------------------------------------------------

void StringGrid::InsertRows(int index, int count)
{
    // An index equal to the row count appends. The current cell keeps its row number, so rows
    // inserted above it put other contents under it.
    if (count <= 0 || index < 0 || index > m_rowCount)
        return;
    m_cells.insert(m_cells.begin() + index, size_t(count), std::vector<Cell>(size_t(m_colCount)));
    m_rowHeights.insert(m_rowHeights.begin() + index, size_t(count), -1);
    m_rowCount += count;
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::DeleteRows(int index, int count)
{
    if (count <= 0 || index < 0 || index >= m_rowCount)
        return;
    // The count is cut to the rows that exist: with 10 rows, index 8 and count 5, two rows go.
    count = std::min(count, m_rowCount - index);
    m_cells.erase(m_cells.begin() + index, m_cells.begin() + index + count);
    m_rowHeights.erase(m_rowHeights.begin() + index, m_rowHeights.begin() + index + count);
    m_rowCount -= count;
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

// The target index counts after the row has been taken out. Rows A B C D with from 0 and to 2
// become B C A D. The height travels with the row.
void StringGrid::MoveRow(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_rowCount || to >= m_rowCount || from == to)
        return;
    auto row = std::move(m_cells[size_t(from)]);
    const int h = m_rowHeights[size_t(from)];
    m_cells.erase(m_cells.begin() + from);
    m_rowHeights.erase(m_rowHeights.begin() + from);
    m_cells.insert(m_cells.begin() + to, std::move(row));
    m_rowHeights.insert(m_rowHeights.begin() + to, h);
    InvalidateGrid();
}

void StringGrid::InsertCols(int index, int count)
{
    if (count <= 0 || index < 0 || index > m_colCount)
        return;
    // Cells are stored by row, so each row gets the new cells before the shared width list and the
    // count follow.
    for (auto &row : m_cells)
        row.insert(row.begin() + index, size_t(count), Cell());
    m_colWidths.insert(m_colWidths.begin() + index, size_t(count), -1);
    m_colCount += count;
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::DeleteCols(int index, int count)
{
    if (count <= 0 || index < 0 || index >= m_colCount)
        return;
    // As with rows, a count reaching past the end is cut to the columns that exist.
    count = std::min(count, m_colCount - index);
    for (auto &row : m_cells)
        row.erase(row.begin() + index, row.begin() + index + count);
    m_colWidths.erase(m_colWidths.begin() + index, m_colWidths.begin() + index + count);
    m_colCount -= count;
    clampCurrent();
    updateScrollBars();
    InvalidateGrid();
}

void StringGrid::MoveCol(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_colCount || to >= m_colCount || from == to)
        return;
    // The cell is lifted out of each row and put back at its new place, with the target index
    // counted after the removal as in MoveRow.
    for (auto &row : m_cells) {
        Cell c = std::move(row[size_t(from)]);
        row.erase(row.begin() + from);
        row.insert(row.begin() + to, std::move(c));
    }
    const int w = m_colWidths[size_t(from)];
    m_colWidths.erase(m_colWidths.begin() + from);
    m_colWidths.insert(m_colWidths.begin() + to, w);
    InvalidateGrid();
}

// --- geometry -----------------------------------------------------------------------

int StringGrid::FixedWidth() const
{
    int w = 0;
    // The smaller number is taken because the fixed count may be larger than the number of
    // columns.
    for (int c = 0; c < std::min(m_fixedCols, m_colCount); ++c)
        w += ColWidths(c);
    return w;
}

int StringGrid::FixedHeight() const
{
    int h = 0;
    for (int r = 0; r < std::min(m_fixedRows, m_rowCount); ++r)
        h += RowHeights(r);
    return h;
}

int StringGrid::GridWidth() const
{
    // Covers the whole contents, fixed and scrolled-away columns included, and does not depend on
    // the viewport.
    int w = 0;
    for (int c = 0; c < m_colCount; ++c)
        w += ColWidths(c);
    return w;
}

int StringGrid::GridHeight() const
{
    int h = 0;
    for (int r = 0; r < m_rowCount; ++r)
        h += RowHeights(r);
    return h;
}

// Gives a column's left edge in viewport pixels. Fixed columns start from 0 and do not scroll; the
// rest are measured from m_leftCol, which sits right behind the fixed part. With 20 pixels fixed,
// widths of 50 and left column 3, column 5 is at 120 and column 2 at -30.
int StringGrid::colLeft(int col) const
{
    if (col < m_fixedCols) {
        int x = 0;
        for (int c = 0; c < col; ++c)
            x += ColWidths(c);
        return x;
    }
    int x = FixedWidth();
    if (col >= m_leftCol) {
        for (int c = m_leftCol; c < col; ++c)
            x += ColWidths(c);
    } else {
        for (int c = col; c < m_leftCol; ++c)
            x -= ColWidths(c);
    }
    return x;
}

// Works like colLeft for the vertical direction, so rows scrolled away above lie under or beyond
// the fixed rows.
int StringGrid::rowTop(int row) const
{
    if (row < m_fixedRows) {
        int y = 0;
        for (int r = 0; r < row; ++r)
            y += RowHeights(r);
        return y;
    }
    int y = FixedHeight();
    if (row >= m_topRow) {
        for (int r = m_topRow; r < row; ++r)
            y += RowHeights(r);
    } else {
        for (int r = row; r < m_topRow; ++r)
            y -= RowHeights(r);
    }
    return y;
}

QRect StringGrid::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return QRect();
    // The rectangle may lie partly or fully outside the viewport; it is not clipped here.
    return QRect(colLeft(col), rowTop(row), ColWidths(col), RowHeights(row));
}

// Leaves out the pixel on the right and bottom edge where DrawCellGrid draws its lines, so an
// editor placed here does not cover them.
QRect StringGrid::InnerCellRect(int col, int row) const
{
    QRect r = CellRect(col, row);
    const bool fixed = col < m_fixedCols || row < m_fixedRows;
    const bool vert = m_options.contains(fixed ? TGridOption::goFixedVertLine : TGridOption::goVertLine);
    const bool horz = m_options.contains(fixed ? TGridOption::goFixedHorzLine : TGridOption::goHorzLine);
    return r.adjusted(0, 0, vert ? -1 : 0, horz ? -1 : 0);
}

// Finds the cell under a viewport point. If either direction has no hit the result is (-1, -1), so
// callers need to test just one coordinate.
QPoint StringGrid::MouseToCell(const QPoint &pos) const
{
    int col = -1;
    int row = -1;
    for (int c = 0; c < m_colCount; ++c) {
        // Columns scrolled away have edges that run beneath the fixed part and could otherwise be
        // hit there.
        if (c >= m_fixedCols && c < m_leftCol)
            continue;
        const int x = colLeft(c);
        if (pos.x() >= x && pos.x() < x + ColWidths(c) && (c < m_fixedCols || pos.x() >= FixedWidth())) {
            col = c;
            break;
        }
        // The visible left edges do not decrease, so no later column can contain the point.
        if (x > pos.x())
            break;
    }
    for (int r = 0; r < m_rowCount; ++r) {
        if (r >= m_fixedRows && r < m_topRow)
            continue;
        const int y = rowTop(r);
        if (pos.y() >= y && pos.y() < y + RowHeights(r) && (r < m_fixedRows || pos.y() >= FixedHeight())) {
            row = r;
            break;
        }
        if (y > pos.y())
            break;
    }
    if (col < 0 || row < 0)
        return QPoint(-1, -1);
    return QPoint(col, row);
}

void StringGrid::InvalidateCell(int col, int row)
{
    // During a grid update the single requests are dropped, and EndGridUpdate repaints the whole
    // viewport instead.
    if (m_gridUpdate > 0)
        return;
    QRect r = CellRect(col, row);
    // A spanning cell may paint beyond its own column, so the hook gets to widen the area to be
    // refreshed.
    if (m_options.contains(TGridOption::goColSpanning))
        CalcCellExtent(col, row, r);
    viewport()->update(r);
}

void StringGrid::InvalidateRow(int row)
{
    if (m_gridUpdate > 0)
        return;
    const QRect r = CellRect(0, row);
    viewport()->update(QRect(0, r.top(), viewport()->width(), r.height()));
}

void StringGrid::InvalidateCol(int col)
{
    if (m_gridUpdate > 0)
        return;
    const QRect r = CellRect(col, 0);
    viewport()->update(QRect(r.left(), 0, r.width(), viewport()->height()));
}

void StringGrid::InvalidateGrid()
{
    if (m_gridUpdate > 0)
        return;
    viewport()->update();
}

void StringGrid::EndGridUpdate()
{
    // Updates nest, and the repaint comes with the outermost end. A surplus call leaves the
    // counter at 0.
    if (m_gridUpdate > 0 && --m_gridUpdate == 0)
        InvalidateGrid();
}

// --- scrolling ----------------------------------------------------------------------

int StringGrid::maxTopRow() const
{
    // Adds rows from the last one upwards while they still fit below the fixed rows. With 100
    // pixels free and 10 rows of 30, 1 of them fixed, rows 9, 8 and 7 take 90 and a fourth would
    // need 120, so the result is 7.
    const int avail = viewport()->height() - FixedHeight();
    int used = 0;
    int top = m_rowCount;
    while (top > m_fixedRows && used + RowHeights(top - 1) <= avail) {
        used += RowHeights(top - 1);
        --top;
    }
    // If not even the last row fits, top is still the row count; the limit turns that into the
    // last row.
    return std::min(std::max(top, m_fixedRows), std::max(m_fixedRows, m_rowCount - 1));
}

int StringGrid::maxLeftCol() const
{
    // The same count from the right, with column widths against the space beside the fixed
    // columns.
    const int avail = viewport()->width() - FixedWidth();
    int used = 0;
    int left = m_colCount;
    while (left > m_fixedCols && used + ColWidths(left - 1) <= avail) {
        used += ColWidths(left - 1);
        --left;
    }
    return std::min(std::max(left, m_fixedCols), std::max(m_fixedCols, m_colCount - 1));
}

void StringGrid::updateScrollBars()
{
    if (m_destroying)
        return;
    // Changing the range may make a bar cut its value and report it. With the flag up that does
    // not overwrite m_topRow and m_leftCol halfway through.
    m_syncingScroll = true;
    const int maxTop = maxTopRow();
    verticalScrollBar()->setRange(0, std::max(0, maxTop - m_fixedRows));
    // The bars count in rows, so the page is the number of default-height rows that fit, at least
    // 1.
    verticalScrollBar()->setPageStep(std::max(1, (viewport()->height() - FixedHeight()) / std::max(1, m_defaultRowHeight)));
    const int maxLeft = maxLeftCol();
    horizontalScrollBar()->setRange(0, std::max(0, maxLeft - m_fixedCols));
    horizontalScrollBar()->setPageStep(1);
    m_syncingScroll = false;
    // A larger view or fewer rows may leave the top row past the new limit. The setters raise and
    // lower m_syncingScroll themselves, which is why it has to be raised again below.
    if (m_topRow > std::max(maxTop, m_fixedRows))
        setTopRow(maxTop);
    if (m_leftCol > std::max(maxLeft, m_fixedCols))
        setLeftCol(maxLeft);
    m_syncingScroll = true;
    verticalScrollBar()->setValue(m_topRow - m_fixedRows);
    horizontalScrollBar()->setValue(m_leftCol - m_fixedCols);
    m_syncingScroll = false;
}

// Takes the scroll position over from the bars after the user has moved one. It is the counterpart
// of setTopRow and setLeftCol, which write to the bars.
void StringGrid::syncScrollBars()
{
    if (m_syncingScroll)
        return;
    const int top = m_fixedRows + verticalScrollBar()->value();
    const int left = m_fixedCols + horizontalScrollBar()->value();
    // One move of a bar arrives here through valueChanged and through scrollContentsBy; the later
    // call finds no difference and does nothing.
    if (top != m_topRow || left != m_leftCol) {
        m_topRow = std::clamp(top, m_fixedRows, std::max(m_fixedRows, m_rowCount - 1));
        m_leftCol = std::clamp(left, m_fixedCols, std::max(m_fixedCols, m_colCount - 1));
        if (EditorVisible())
            placeEditor();
        InvalidateGrid();
    }
}

void StringGrid::scrollContentsBy(int, int)
{
    // The bar values are row and column numbers and not pixels, so the viewport is repainted
    // rather than shifted by the given distance.
    syncScrollBars();
}

void StringGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes how many rows and columns fit and with that the limits of the bars.
    updateScrollBars();
}

// --- editor --------------------------------------------------------------------------

GridStringEditor *StringGrid::DefaultEditor()
{
    // Created on first use as a child of the viewport, which then owns it, and reused for later
    // cells.
    if (!m_defaultEditor) {
        m_defaultEditor = new GridStringEditor(viewport());
        m_defaultEditor->hide();
    }
    return m_defaultEditor;
}

// Swaps the widget used for editing. The previous one is hidden and detached from the key filter
// but not deleted, and a null editor simply removes it.
void StringGrid::setEditor(QWidget *editor)
{
    if (editor == m_editor)
        return;
    if (m_editor) {
        m_editor->removeEventFilter(this);
        if (m_editor->isVisible()) {
            // The focus is looked up before hiding, because hiding a focused widget moves the
            // focus away. Returning it to the grid keeps the keyboard working there.
            const bool hadFocus = m_editor->isAncestorOf(QApplication::focusWidget()) || m_editor->hasFocus();
            m_editor->hide();
            if (hadFocus)
                setFocus();
        }
    }
    m_editor = editor;
    if (!m_editor)
        return;
    // The editor must be a child of the viewport, since cell rectangles are in viewport
    // coordinates. It is hidden until EditorShow places it.
    if (m_editor->parentWidget() != viewport()) {
        m_editor->hide();
        m_editor->setParent(viewport());
    }
    if (IGridEditor *ge = gridEditorOf(m_editor)) {
        ge->setGrid(this);
        // Only editors that ask for key hooks have their keys filtered through KeyDown; others
        // keep their keys to themselves.
        if (ge->editorOptions() & (EO_HOOKKEYDOWN | EO_HOOKKEYPRESS))
            m_editor->installEventFilter(this);
    }
}

bool StringGrid::EditorVisible() const
{
    // Asks whether the editor was hidden explicitly. It therefore counts as open even while the
    // grid's window is itself not on screen.
    return m_editor && !m_editor->isHidden();
}

void StringGrid::setEditorMode(bool on)
{
    if (on) {
        SelectEditor();
        EditorShow(true);
        return;
    }
    // The mode is dropped as well as the widget, so a later MoveTo does not open the editor again.
    m_editorMode = false;
    EditorHide();
}

// Leaves m_editorMode as it is, which lets MoveTo hide the editor and open it again in the next
// cell.
void StringGrid::EditorHide()
{
    if (!EditorVisible())
        return;
    const bool hadFocus = m_editor->isAncestorOf(QApplication::focusWidget()) || m_editor->hasFocus();
    m_editor->hide();
    if (hadFocus && !m_destroying)
        setFocus();
}

void StringGrid::EditorPos()
{
    if (EditorVisible())
        placeEditor();
}

void StringGrid::placeEditor()
{
    if (!m_editor)
        return;
    IGridEditor *ge = gridEditorOf(m_editor);
    // Plain widgets and editors with EO_AUTOSIZE get the area inside the grid lines. The others
    // receive the full cell and set their own geometry from it.
    if (!ge || (ge->editorOptions() & EO_AUTOSIZE))
        m_editor->setGeometry(InnerCellRect(m_col, m_row));
    else
        ge->setCellBounds(CellRect(m_col, m_row));
}

bool StringGrid::CanEditShow()
{
    // The upper limits matter too, because clampCurrent may leave the current position outside a
    // grid without scrollable cells.
    return m_options.contains(TGridOption::goEditing) && m_col >= m_fixedCols && m_row >= m_fixedRows
           && m_col < m_colCount && m_row < m_rowCount;
}

bool StringGrid::EditorIsReadOnly()
{
    return false;
}

void StringGrid::SelectEditor()
{
    // Without goEditing the editor is taken away, after which EditorShow has nothing to open.
    setEditor(m_options.contains(TGridOption::goEditing) ? DefaultEditor() : nullptr);
}

void StringGrid::EditorShow(bool selectAll)
{
    // The last condition catches a call made while the editor is being opened, for example from a
    // handler set off by the focus change.
    if (m_destroying || !m_editor || m_editorShowing)
        return;
    if (!CanEditShow() || EditorIsReadOnly())
        return;
    m_editorShowing = true;
    IGridEditor *ge = gridEditorOf(m_editor);
    if (ge) {
        ge->setGrid(this);
        ge->setPosition(m_col, m_row);
    }
    // Scrolling precedes placing because the cell's rectangle depends on the scroll position. If
    // the scroll is postponed by a held button, setTopRow and setLeftCol move the editor later.
    ScrollToCell(m_col, m_row);
    placeEditor();
    EditorDoResetValue();
    // Read back from the editor and not from the cell, as an editor may present the text
    // differently. An untouched value then compares equal in EditorGetValue.
    m_editorOldText = ge ? ge->valueText() : QString();
    m_editorMode = true;
    m_editor->show();
    m_editor->raise();
    // The focus comes after show because a hidden widget cannot take it at once.
    m_editor->setFocus();
    if (selectAll && ge && (ge->editorOptions() & EO_SELECTALL))
        ge->selectAll();
    m_editorShowing = false;
}

void StringGrid::EditorShowChar(const QString &ch)
{
    SelectEditor();
    if (!m_editor)
        return;
    EditorShow(false);
    // If editing was refused the editor is still hidden and the character is dropped.
    if (EditorVisible())
        EditorApplyChar(ch);
}

void StringGrid::EditorApplyChar(const QString &ch)
{
    IGridEditor *ge = gridEditorOf(m_editor);
    // The old text is selected so that the character which opened the editor replaces it; a
    // backspace empties it.
    if (ge)
        ge->selectAll();
    // Backspace works through its key code, while for other characters the text carried by the
    // event is what a line edit inserts.
    const int key = ch == QLatin1String("\b") ? int(Qt::Key_Backspace) : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, ch);
    // A composite editor may name an inner widget as focus proxy, and that is the one able to
    // handle the key.
    QWidget *target = m_editor->focusProxy() ? m_editor->focusProxy() : m_editor;
    QApplication::sendEvent(target, &press);
}

void StringGrid::EditorDoResetValue()
{
    if (IGridEditor *ge = gridEditorOf(m_editor))
        ge->setValueText(Cells(m_col, m_row));
}

void StringGrid::EditorDoGetValue()
{
    if (IGridEditor *ge = gridEditorOf(m_editor))
        setCells(m_col, m_row, ge->valueText());
}

bool StringGrid::ValidateEntry(int col, int row, const QString &oldValue, QString &newValue)
{
    // The handler receives the new text by reference. This base version accepts the entry; an
    // override can return false to keep the editor open.
    if (m_OnValidateEntry)
        m_OnValidateEntry(this, col, row, oldValue, newValue);
    return true;
}

// Stores the editor's text in the current cell and leaves the editor open. It returns true when
// there is nothing to store or a commit is already running, and false when ValidateEntry rejects
// the text.
bool StringGrid::EditorGetValue()
{
    if (!EditorVisible() || m_committing)
        return true;
    // A validation handler that opens a window takes the focus from the editor, which calls
    // EditingDone. The flag makes that inner call return and does not validate twice.
    m_committing = true;
    const auto reset = qScopeGuard([this] { m_committing = false; });
    IGridEditor *ge = gridEditorOf(m_editor);
    QString text = ge ? ge->valueText() : QString();
    // Validation is passed over for an unchanged text, so just walking through cells in edit mode
    // does not trigger it.
    if (text != m_editorOldText && !ValidateEntry(m_col, m_row, m_editorOldText, text))
        return false;
    EditorDoGetValue();
    // The stored text becomes the new reference, so a second commit without further typing is not
    // validated again.
    m_editorOldText = ge ? ge->valueText() : QString();
    return true;
}

void StringGrid::EditorCancel()
{
    if (!EditorVisible())
        return;
    // The editor gets the cell's text back. The cell itself needs no restoring, since typed text
    // stays in the editor until EditorGetValue.
    EditorDoResetValue();
    m_editorMode = false;
    EditorHide();
}

void StringGrid::EditingDone()
{
    if (!EditorVisible() || m_committing || m_destroying)
        return;
    // A rejected text leaves the editor open with the mode still on, so the user can correct it.
    if (EditorGetValue()) {
        m_editorMode = false;
        EditorHide();
    }
}

void StringGrid::EditButtonClicked(QWidget *sender)
{
    if (m_OnEditButtonClick)
        m_OnEditButtonClick(sender);
}

// --- hooks -------------------------------------------------------------------------

bool StringGrid::SelectCell(int col, int row)
{
    // Moves are allowed unless the handler clears the flag, in which case MoveTo returns false
    // before touching the editor.
    bool can = true;
    if (m_OnSelectCell)
        m_OnSelectCell(this, col, row, can);
    return can;
}

void StringGrid::AfterMoveSelection(int, int) {}

// Does nothing here. An override enlarges the rectangle of a spanning cell when goColSpanning is
// set, both for painting and for refreshing.
void StringGrid::CalcCellExtent(int, int, QRect &) {}

void StringGrid::HeaderClick(bool isColumn, int index)
{
    if (m_OnHeaderClick)
        m_OnHeaderClick(this, isColumn, index);
}

void StringGrid::CellClick(int, int, Qt::MouseButton) {}

void StringGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos)
{
    const QPoint cell = MouseToCell(pos);
    // Remembered so that MouseUp can tell a click from a drag that ended in another cell.
    m_pressCell = cell;
    m_pressMoved = false;
    // A point outside the cells gives -1, which is below any fixed count, so it is turned away
    // together with the fixed cells.
    if (button != Qt::LeftButton || cell.x() < m_fixedCols || cell.y() < m_fixedRows)
        return;
    const bool ranges = m_options.contains(TGridOption::goRangeSelect);
    if (ranges && (shift & Qt::ControlModifier)) {
        const QPoint before(m_col, m_row);
        if (MoveTo(cell.x(), cell.y(), true)) {
            AddSelectedRange(rangeFor(cell.x(), cell.y()));
            m_anchor = cell;
        }
        m_pressMoved = before != QPoint(m_col, m_row);
        return;
    }
    const QPoint before(m_col, m_row);
    MoveTo(cell.x(), cell.y(), ranges && (shift & Qt::ShiftModifier));
    // Records whether this press changed the current cell. MouseUp opens the editor just when it
    // did not, so the first click selects and a second one edits.
    m_pressMoved = before != QPoint(m_col, m_row);
    // The focused cell pressed again comes whole into view as well.
    if (cell == QPoint(m_col, m_row))
        ScrollToCell(m_col, m_row);
}

void StringGrid::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos)
{
    const QPoint cell = MouseToCell(pos);
    // Press and release have to be in the same cell. The last test drops the case where both were
    // outside the grid and compare equal as (-1, -1).
    if (button != Qt::LeftButton || cell != m_pressCell || cell.x() < 0)
        return;
    // A cell in both the fixed rows and the fixed columns matches none of the three branches, so
    // the corner reports no click.
    if (cell.y() < m_fixedRows && cell.x() >= m_fixedCols) {
        HeaderClick(true, cell.x());
    } else if (cell.x() < m_fixedCols && cell.y() >= m_fixedRows) {
        HeaderClick(false, cell.y());
    } else if (cell.x() >= m_fixedCols && cell.y() >= m_fixedRows) {
        CellClick(cell.x(), cell.y(), button);
        // CellClick comes first and may move the current cell or open an editor, so both are
        // checked after it.
        if (!m_pressMoved && m_options.contains(TGridOption::goEditing) && !EditorVisible()
            && cell == QPoint(m_col, m_row)) {
            SelectEditor();
            EditorShow(true);
        }
    }
}

void StringGrid::Click()
{
    if (m_OnClick)
        m_OnClick(this);
}

void StringGrid::DblClick()
{
    if (m_OnDblClick)
        m_OnDblClick(this);
}

// Handles navigation and editing keys and sets key to 0 when it has used one. keyPressEvent and
// eventFilter rely on that 0 to stop passing the key on.
void StringGrid::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        moveByKey(key, shift);
        key = 0;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (m_options.contains(TGridOption::goTabs)) {
            const bool back = key == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
            const int col = back ? m_col - 1 : m_col + 1;
            // At the first or last column Tab does not move, yet the key counts as used, so the
            // focus stays in the grid.
            if (col >= m_fixedCols && col < m_colCount)
                MoveTo(col, m_row);
            key = 0;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter closes an open editor with its text stored, or opens one with the text selected.
        // F2 opens without the request to select.
        if (EditorVisible()) {
            EditingDone();
            key = 0;
        } else if (m_options.contains(TGridOption::goEditing)) {
            SelectEditor();
            EditorShow(true);
            key = 0;
        }
        break;
    case Qt::Key_F2:
        if (m_options.contains(TGridOption::goEditing)) {
            SelectEditor();
            EditorShow(false);
            key = 0;
        }
        break;
    case Qt::Key_Escape:
        if (EditorVisible()) {
            EditorCancel();
            key = 0;
        }
        break;
    default:
        break;
    }
}

void StringGrid::moveByKey(int key, Qt::KeyboardModifiers shift)
{
    int col = m_col;
    int row = m_row;
    // The page is measured in default-height rows: 200 pixels less 20 fixed with a default of 20
    // gives 9. The inner maximum avoids a division by 0.
    const int page = std::max(1, (viewport()->height() - FixedHeight()) / std::max(1, m_defaultRowHeight));
    // Steps over rows of height 0. From row 3 with rows 4 and 5 hidden, Down leads to 6; if no
    // shown row follows, the starting row is returned.
    auto nextShown = [this](int r, int step) {
        int n = r + step;
        while (n >= m_fixedRows && n < m_rowCount && RowHeights(n) == 0)
            n += step;
        return n >= m_fixedRows && n < m_rowCount ? n : r;
    };
    switch (key) {
    case Qt::Key_Up: row = nextShown(row, -1); break;
    case Qt::Key_Down: row = nextShown(row, 1); break;
    case Qt::Key_Left:
        // With whole rows selected the column has no visible meaning, so Left and Right scroll the
        // view instead.
        if (m_options.contains(TGridOption::goRowSelect))
            setLeftCol(m_leftCol - 1);
        else
            col = std::max(m_fixedCols, col - 1);
        break;
    case Qt::Key_Right:
        if (m_options.contains(TGridOption::goRowSelect))
            setLeftCol(m_leftCol + 1);
        else
            col = std::min(m_colCount - 1, col + 1);
        break;
    case Qt::Key_PageUp: row = std::max(m_fixedRows, row - page); break;
    case Qt::Key_PageDown: row = std::min(m_rowCount - 1, row + page); break;
    case Qt::Key_Home:
        // Ctrl makes Home and End jump along the rows; without it they move within the current
        // row.
        if (shift & Qt::ControlModifier)
            row = m_fixedRows;
        else
            col = m_fixedCols;
        break;
    case Qt::Key_End:
        if (shift & Qt::ControlModifier)
            row = m_rowCount - 1;
        else
            col = m_colCount - 1;
        break;
    default: return;
    }
    // MoveTo checks the target again, which also covers a grid without scrollable cells, where the
    // values computed above name no cell.
    MoveTo(col, row, shift & Qt::ShiftModifier);
}

void StringGrid::UTF8KeyPress(QString &key)
{
    if (key.isEmpty() || !m_options.contains(TGridOption::goEditing) || EditorVisible())
        return;
    const QChar c = key.at(0);
    // Printable characters and backspace open the editor. The delete character 0x7F lies above the
    // space and is left out by name.
    if ((c >= u' ' && c != QChar(0x7F)) || c == u'\b') {
        // The text is copied first because clearing key is how the caller learns that it was used.
        const QString ch = key;
        key.clear();
        EditorShowChar(ch);
    }
}

void StringGrid::DoEnter()
{
    // The focus frame is drawn just while the grid has the focus, so the current cell needs a
    // repaint.
    InvalidateCell(m_col, m_row);
    if (m_OnEnter)
        m_OnEnter(this);
}

// --- painting ------------------------------------------------------------------------

void StringGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    DefaultDrawCell(painter, col, row, rect, state);
}

void StringGrid::DefaultDrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    const QPalette pal = palette();
    QColor bg;
    QColor fg = pal.color(QPalette::Text);
    const bool fixed = state.contains(TGridDrawStateItem::gdFixed);
    const bool selected = state.contains(TGridDrawStateItem::gdSelected);
    const bool focused = state.contains(TGridDrawStateItem::gdFocused);
    // Fixed colours come before selection colours. The focused cell keeps the normal background
    // within a selection unless goDrawFocusSelected or goRowSelect is set, which makes it stand
    // out from the rest of the range.
    if (fixed) {
        bg = tcolorToQColor(m_fixedColor, pal);
        fg = pal.color(QPalette::ButtonText);
    } else if (selected && (!focused || m_options.contains(TGridOption::goDrawFocusSelected)
                            || m_options.contains(TGridOption::goRowSelect))) {
        bg = pal.color(QPalette::Highlight);
        fg = pal.color(QPalette::HighlightedText);
    } else {
        bg = tcolorToQColor(m_color, pal);
    }
    painter.fillRect(rect, bg);
    const QString text = Cells(col, row);
    if (!text.isEmpty()) {
        painter.save();
        const QRect textRect = rect.adjusted(2, 0, -2, 0);
        // The clip is intersected so that the text also respects the limits paintArea has set, and
        // does not run into the fixed cells.
        painter.setClipRect(textRect, Qt::IntersectClip);
        painter.setPen(fg);
        painter.setFont(font());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter.restore();
    }
    // The lines are drawn after the background, which fills the whole rectangle and would cover
    // them.
    DrawCellGrid(painter, col, row, rect, state);
    // The frame is left out while the editor lies over the cell and in row selection, where no
    // single cell stands out.
    if (focused && !fixed && hasFocus() && !m_options.contains(TGridOption::goRowSelect) && !EditorVisible()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect.adjusted(1, 1, -2, -2);
        option.backgroundColor = bg;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void StringGrid::DrawCellGrid(QPainter &painter, int, int, const QRect &rect, TGridDrawState state)
{
    const bool fixed = state.contains(TGridDrawStateItem::gdFixed);
    const bool vert = m_options.contains(fixed ? TGridOption::goFixedVertLine : TGridOption::goVertLine);
    const bool horz = m_options.contains(fixed ? TGridOption::goFixedHorzLine : TGridOption::goHorzLine);
    if (!vert && !horz)
        return;
    painter.save();
    painter.setPen(fixed ? tcolorToQColor(clBtnShadow, palette()) : tcolorToQColor(clSilver));
    // A cell draws its right and bottom edge and leaves the other two to its neighbours, so lines
    // are 1 pixel wide and not doubled.
    if (vert)
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    if (horz)
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter.restore();
}

// Paints one of the four parts of the grid, restricted to what needs repainting. Hidden rows and
// columns are passed over, and the loops end at the first row or column behind the area.
void StringGrid::paintArea(QPainter &painter, const QRect &area, int firstCol, int lastCol, int firstRow,
                           int lastRow, const QRect &dirty)
{
    const QRect clip = area & dirty;
    if (clip.isEmpty())
        return;
    painter.save();
    painter.setClipRect(clip);
    const bool spanning = m_options.contains(TGridOption::goColSpanning);
    const bool rowSelect = m_options.contains(TGridOption::goRowSelect);
    for (int row = firstRow; row <= lastRow && row < m_rowCount; ++row) {
        const int h = RowHeights(row);
        if (h <= 0)
            continue;
        const int y = rowTop(row);
        // QRect's bottom is the last pixel inside, so the first one outside is one further.
        if (y >= area.bottom() + 1)
            break;
        for (int col = firstCol; col <= lastCol && col < m_colCount; ++col) {
            const int w = ColWidths(col);
            if (w <= 0)
                continue;
            const int x = colLeft(col);
            if (x >= area.right() + 1)
                break;
            QRect rect(x, y, w, h);
            // The extent is settled before the test against the clip, since a spanning cell may
            // reach into the dirty area from a column outside it.
            if (spanning)
                CalcCellExtent(col, row, rect);
            if (!rect.intersects(clip))
                continue;
            TGridDrawState state;
            const bool fixed = col < m_fixedCols || row < m_fixedRows;
            if (fixed)
                state.include(TGridDrawStateItem::gdFixed);
            else if (IsCellSelected(col, row))
                state.include(TGridDrawStateItem::gdSelected);
            // In row selection the state applies to the scrollable cells of the current row and
            // not just to one.
            if (!fixed && row == m_row && (col == m_col || rowSelect))
                state.include(TGridDrawStateItem::gdFocused);
            DrawCell(painter, col, row, rect, state);
        }
    }
    painter.restore();
}

void StringGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const QRect view = viewport()->rect();
    // Limited to the viewport so that a fixed part larger than the window does not give the other
    // areas a negative size.
    const int fw = std::min(FixedWidth(), view.width());
    const int fh = std::min(FixedHeight(), view.height());
    // Beyond the last column and row: the window colour.
    painter.fillRect(view, palette().color(QPalette::Base));
    const QRect scrollArea(fw, fh, view.width() - fw, view.height() - fh);
    // The scrollable cells, the fixed rows, the fixed columns and the corner are painted
    // separately, each with its own clip, so scrolled cells cannot draw over the headers. Without
    // fixed rows or columns the last index is -1 and the loops are empty.
    paintArea(painter, scrollArea, m_leftCol, m_colCount - 1, m_topRow, m_rowCount - 1, dirty);
    paintArea(painter, QRect(fw, 0, view.width() - fw, fh), m_leftCol, m_colCount - 1, 0, m_fixedRows - 1, dirty);
    paintArea(painter, QRect(0, fh, fw, view.height() - fh), 0, m_fixedCols - 1, m_topRow, m_rowCount - 1, dirty);
    paintArea(painter, QRect(0, 0, fw, fh), 0, m_fixedCols - 1, 0, m_fixedRows - 1, dirty);
}

// --- events --------------------------------------------------------------------------

int StringGrid::sizingColumnAt(const QPoint &pos) const
{
    constexpr int grip = 3;
    // Column edges can be gripped in the fixed rows alone, so a grid without them offers no
    // resizing by mouse.
    if (pos.y() < 0 || pos.y() >= FixedHeight())
        return -1;
    for (int c = 0; c < m_colCount; ++c) {
        if (c >= m_fixedCols && c < m_leftCol)
            continue;
        const int edge = colLeft(c) + ColWidths(c);
        // With a grip of 3, an edge at 100 reacts from 97 to 103. The first edge within reach
        // decides, even if the options forbid resizing that column.
        if (qAbs(pos.x() - edge) <= grip)
            return m_options.contains(c < m_fixedCols ? TGridOption::goFixedColSizing : TGridOption::goColSizing) ? c : -1;
        if (edge > pos.x() + grip)
            break;
    }
    return -1;
}

void StringGrid::ColumnSized(int col)
{
    if (m_OnColumnSized)
        m_OnColumnSized(this, true, col);
}

void StringGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (m_sizingCol >= 0) {
        // Computed from the width and position at the press, so rounding does not add up over many
        // moves. A width of 80 gripped at 200 becomes 50 at 170. The minimum of 4 keeps the column
        // from vanishing.
        setColWidths(m_sizingCol, qMax(4, m_sizingWidth + event->position().toPoint().x() - m_sizingFrom));
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void StringGrid::ReleaseHeldScroll()
{
    // Lowered before the scroll, which ScrollToCell would otherwise postpone again.
    m_scrollHeld = false;
    if (std::exchange(m_scrollPending, false))
        ScrollToCell(m_col, m_row);
}

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    // Ends a hold whose release never arrived here, so that a postponed scroll takes place before
    // the new point is turned into a cell.
    ReleaseHeldScroll();
    if (focusPolicy() != Qt::NoFocus && !hasFocus() && !(m_editor && m_editor->isAncestorOf(focusWidget())))
        setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        // A press on a column edge starts resizing and does not reach MouseDown, so it neither
        // moves the current cell nor counts as a header click.
        if (const int col = sizingColumnAt(event->position().toPoint()); col >= 0) {
            m_sizingCol = col;
            m_sizingFrom = event->position().toPoint().x();
            m_sizingWidth = ColWidths(col);
            viewport()->setCursor(Qt::SplitHCursor);
            event->accept();
            return;
        }
    }
    // Set before MouseDown, because the MoveTo inside it is what asks for the scroll to be held
    // back.
    m_scrollHeld = event->button() == Qt::LeftButton;
    MouseDown(event->button(), event->modifiers(), event->position().toPoint());
    event->accept();
}

void StringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_sizingCol >= 0 && event->button() == Qt::LeftButton) {
        const int col = m_sizingCol;
        // The drag is over before the notification, so a handler that starts its own event
        // processing does not meet a resize still in progress.
        m_sizingCol = -1;
        viewport()->unsetCursor();
        event->accept();
        ColumnSized(col);
        return;
    }
    if (event->button() == Qt::LeftButton)
        Click();
    // The click is evaluated before the held scroll is released, while the cells still lie where
    // they were pressed.
    MouseUp(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        ReleaseHeldScroll();
    event->accept();
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Qt sends this event in place of the second press, so MouseDown does not run. The pressed
        // cell is renewed for the coming release, while m_pressMoved keeps the value from the
        // first press.
        m_pressCell = MouseToCell(event->position().toPoint());
        DblClick();
    }
    event->accept();
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    ReleaseHeldScroll();
    int key = event->key();
    // Shift+Tab may arrive under either key code; from here on it is one case.
    if (key == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier))
        key = Qt::Key_Backtab;
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_options.contains(TGridOption::goTabs)) {
        event->ignore();
        return;
    }
    KeyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    QString text = event->text();
    // Combinations with Ctrl or Alt are commands and not text, so they go to the base class and do
    // not open an editor.
    if (!text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        UTF8KeyPress(text);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void StringGrid::focusOutEvent(QFocusEvent *event)
{
    // A window opened on the press takes its release.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        ReleaseHeldScroll();
    QAbstractScrollArea::focusOutEvent(event);
}

void StringGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    DoEnter();
}

bool StringGrid::focusNextPrevChild(bool next)
{
    // Returning false stops Qt from using Tab to change the focus, and the key then arrives in
    // keyPressEvent.
    if (m_options.contains(TGridOption::goTabs))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void StringGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_popupMenu) {
        m_popupMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    QAbstractScrollArea::contextMenuEvent(event);
}

// Lets the grid see certain keys before its editor does. Moving up or down this way goes through
// MoveTo, which stores the text and reopens the editor in the next row. Left, Right, Home and End
// are not listed and keep moving the cursor within the text.
bool StringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        int key = ke->key();
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_options.contains(TGridOption::goTabs))
                break;
            KeyDown(key, ke->modifiers());
            // A used key must not reach the editor as well. By now the editor may be hidden or
            // stand in another cell.
            if (key == 0)
                return true;
            break;
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

} // namespace xp
