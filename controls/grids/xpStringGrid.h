#pragma once

#include "cxCommonTypes.h"
#include "cxproperties.h"
#include "xpComponent.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QMenu;
class QPainter;

// The options of the string grid, bit i for the element with ordinal i.
XP_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
        goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goAutoAddRows,
        goTabs, goRowSelect, goAlwaysShowEditor, goThumbTracking, goColSpanning, goRelaxedRowSelect,
        goDblClickAutoSize, goSmoothScroll, goFixedRowNumbering, goScrollKeepVisible, goHeaderHotTracking,
        goHeaderPushedLook, goSelectionActive, goFixedColSizing, goDontScrollPartCell, goCellHints,
        goTruncCellHints, goCellEllipsis, goAutoAddRowsSkipContentCheck, goRowHighlight)
using TGridOptions = xp::TSet<TGridOption>;
XP_ENUM(TGridOption2, goScrollToLastCol, goScrollToLastRow)
using TGridOptions2 = xp::TSet<TGridOption2>;
XP_ENUM(TGridDrawStateItem, gdSelected, gdFocused, gdFixed, gdHot, gdPushed, gdRowHighlight)
using TGridDrawState = xp::TSet<TGridDrawStateItem>;
XP_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth, ssAutoHorizontal, ssAutoVertical, ssAutoBoth)

// A block of cells: columns Left..Right, rows Top..Bottom (inclusive).
struct TGridRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
    bool operator==(const TGridRect &) const = default;
};

namespace xp {

class StringGrid;

// What an in-place editor tells the grid about itself (editorOptions).
constexpr quint32 EO_AUTOSIZE = 1;     // the grid sets the editor's bounds to the cell
constexpr quint32 EO_HOOKKEYDOWN = 2;  // the grid sees the editor's key presses first
constexpr quint32 EO_HOOKKEYPRESS = 4; // ... and its characters
constexpr quint32 EO_HOOKKEYUP = 8;
constexpr quint32 EO_SELECTALL = 16;   // the grid selects the text when it shows the editor
constexpr quint32 EO_IMPLEMENTED = 32; // the editor speaks this protocol

// The in-place editor protocol: the grid places the editor over a cell and
// exchanges the cell text with it. The grid owns the editor widget.
class IGridEditor
{
public:
    virtual ~IGridEditor() = default;
    virtual void setGrid(StringGrid *grid) = 0;
    virtual void setPosition(int col, int row) = 0;
    // The cell's rectangle in the grid's viewport coordinates.
    virtual void setCellBounds(const QRect &cell) = 0;
    virtual void setValueText(const QString &text) = 0;
    virtual QString valueText() const = 0;
    virtual void selectAll() = 0;
    virtual void setMask(const QString &mask) = 0;
    virtual quint32 editorOptions() const = 0;
};

// The protocol of an editor widget, nullptr when it has none.
IGridEditor *gridEditorOf(QWidget *editor);

// The editor the grid uses when a descendant chooses none: a line edit that
// lets the grid size it, see its keys and select its text.
class GridStringEditor : public QLineEdit, public IGridEditor
{
    Q_OBJECT
public:
    explicit GridStringEditor(QWidget *parent = nullptr);

    void setGrid(StringGrid *grid) override { m_grid = grid; }
    void setPosition(int col, int row) override;
    void setCellBounds(const QRect &cell) override;
    void setValueText(const QString &text) override;
    QString valueText() const override { return text(); }
    void selectAll() override { QLineEdit::selectAll(); }
    void setMask(const QString &mask) override { setInputMask(mask); }
    quint32 editorOptions() const override
    {
        return EO_AUTOSIZE | EO_HOOKKEYDOWN | EO_HOOKKEYPRESS | EO_SELECTALL | EO_IMPLEMENTED;
    }

private:
    StringGrid *m_grid = nullptr;
    int m_col = 0;
    int m_row = 0;
};

// A grid of text cells with fixed (header) rows and columns, each cell also
// holding an object that the grid does not own. Rows and columns count from
// the top-left corner including the fixed ones. A row of height 0 is hidden.
// Descendants change the behaviour through the virtual hooks below; the
// current cell moves through MoveTo, which asks SelectCell first and calls
// AfterMoveSelection after.
class StringGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);
    ~StringGrid() override;

    // --- size and cells ---
    int ColCount() const { return m_colCount; }
    void setColCount(int count);
    int RowCount() const { return m_rowCount; }
    void setRowCount(int count);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int count);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int count);

    // Empty text and no object outside the grid.
    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString &text);
    QVariant Objects(int col, int row) const;
    void setObjects(int col, int row, const QVariant &object);
    // Empties every cell's text and object.
    void Clean();

    // --- sizes ---
    int DefaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int width);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void setColWidths(int col, int width);
    int RowHeights(int row) const;
    void setRowHeights(int row, int height);
    // Every column back to DefaultColWidth.
    void ResetColWidths();

    // --- current cell and selection ---
    int Col() const { return m_col; }
    void setCol(int col) { MoveTo(col, m_row); }
    int Row() const { return m_row; }
    void setRow(int row) { MoveTo(m_col, row); }
    // Moves the current cell (false when refused or out of range). Extend
    // grows the last selected range to the cell (goRangeSelect).
    bool MoveTo(int col, int row, bool extend = false);
    // The last selected range.
    TGridRect Selection() const;
    void setSelection(const TGridRect &range);
    int SelectedRangeCount() const { return int(m_ranges.size()); }
    TGridRect SelectedRange(int index) const;
    // Adds a range (goRangeSelect); with a single range it only replaces it.
    void AddSelectedRange(const TGridRect &range);
    bool IsCellSelected(int col, int row) const;

    TGridOptions Options() const { return m_options; }
    virtual void setOptions(TGridOptions options);
    TGridOptions2 Options2() const { return m_options2; }
    void setOptions2(TGridOptions2 options) { m_options2 = options; }

    int LeftCol() const { return m_leftCol; }
    void setLeftCol(int col);
    int TopRow() const { return m_topRow; }
    void setTopRow(int row);
    void ScrollToCell(int col, int row);

    TColor Color() const { return m_color; }
    void setColor(TColor color);
    TColor FixedColor() const { return m_fixedColor; }
    void setFixedColor(TColor color);
    // Shown on a right click; not owned.
    QMenu *PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void setScrollBars(TScrollStyle style);

    // --- rows and columns ---
    void InsertColRow(bool isColumn, int index) { isColumn ? InsertCols(index, 1) : InsertRows(index, 1); }
    void DeleteColRow(bool isColumn, int index) { isColumn ? DeleteCols(index, 1) : DeleteRows(index, 1); }
    void MoveColRow(bool isColumn, int from, int to) { isColumn ? MoveCol(from, to) : MoveRow(from, to); }
    // Rows from index on move down by count with their texts, objects and
    // heights; the new rows are empty and of the default height.
    void InsertRows(int index, int count);
    void DeleteRows(int index, int count);
    void MoveRow(int from, int to);
    void InsertCols(int index, int count);
    void DeleteCols(int index, int count);
    void MoveCol(int from, int to);

    // --- geometry (viewport coordinates) ---
    // The cell's rectangle as laid out now (also for cells scrolled out of
    // view); empty outside the grid.
    QRect CellRect(int col, int row) const;
    QRect cellRect(int col, int row) const { return CellRect(col, row); }
    // The cell's rectangle without its right and bottom grid line.
    QRect InnerCellRect(int col, int row) const;
    // The cell under a point; (-1, -1) outside the cells.
    QPoint MouseToCell(const QPoint &pos) const;
    int GridWidth() const;
    int GridHeight() const;
    int FixedWidth() const;
    int FixedHeight() const;
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGrid();

    // --- in-place editor ---
    QWidget *Editor() const { return m_editor; }
    void setEditor(QWidget *editor);
    bool EditorMode() const { return m_editorMode; }
    // Switching off hides the editor without taking its value.
    void setEditorMode(bool on);
    bool EditorVisible() const;
    // Takes the shown editor's value into the cell (after ValidateEntry when
    // the text changed); false when the entry was refused.
    bool EditorGetValue();
    // Puts the cell's value back into the editor, hides it, ends editor mode.
    void EditorCancel();
    // The editor tells the grid that the user finished: take the value and
    // hide the editor.
    virtual void EditingDone();
    // Shows the editor of the current cell (when SelectEditor gives one and
    // editing is allowed).
    virtual void EditorShow(bool selectAll);
    void EditorHide();
    // Puts a shown editor over the current cell again (after size changes).
    void EditorPos();
    // Asks the grid to show its editor with a typed character.
    void EditorShowChar(const QString &ch);
    // The standard editor, made on first use.
    GridStringEditor *DefaultEditor();

    // --- updates ---
    void BeginGridUpdate() { ++m_gridUpdate; }
    void EndGridUpdate();
    bool GridUpdating() const { return m_gridUpdate > 0; }

    // --- events ---
    using TOnSelectCellEvent = std::function<void(QObject *sender, int col, int row, bool &canSelect)>;
    using TOnDrawCell = std::function<void(QObject *sender, int col, int row, const QRect &rect, TGridDrawState)>;
    using THdrEvent = std::function<void(QObject *sender, bool isColumn, int index)>;
    using TValidateEntryEvent =
        std::function<void(QObject *sender, int col, int row, const QString &oldValue, QString &newValue)>;
    XP_EVENT(TOnSelectCellEvent, OnSelectCell)
    XP_EVENT(THdrEvent, OnHeaderClick)
    // A column the user resized by dragging its right edge in the header.
    XP_EVENT(THdrEvent, OnColumnSized)
    XP_EVENT(TNotifyEvent, OnClick)
    XP_EVENT(TNotifyEvent, OnDblClick)
    XP_EVENT(TNotifyEvent, OnEnter)
    XP_EVENT(TNotifyEvent, OnSelection)
    XP_EVENT(TNotifyEvent, OnEditButtonClick)
    XP_EVENT(TValidateEntryEvent, OnValidateEntry)

public:
    // Hook names as the descendants know them; public so that editors and
    // tests can reach the protocol points.
    virtual void EditButtonClicked(QWidget *sender);

protected:
    // Paints one cell into rect (its extent with goColSpanning).
    virtual void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state);
    // The standard painting: background, text, grid lines, focus frame.
    void DefaultDrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state);
    void DrawCellGrid(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state);
    // Widens a cell rectangle to the cell's merged extent (goColSpanning).
    virtual void CalcCellExtent(int col, int row, QRect &rect);
    // May the current cell move to (col, row)?
    virtual bool SelectCell(int col, int row);
    // Chooses the editor of the current cell (setEditor).
    virtual void SelectEditor();
    virtual bool EditorIsReadOnly();
    virtual bool CanEditShow();
    // Cell text -> editor and editor -> cell.
    virtual void EditorDoResetValue();
    virtual void EditorDoGetValue();
    // Hands a typed character to the shown editor.
    virtual void EditorApplyChar(const QString &ch);
    virtual bool ValidateEntry(int col, int row, const QString &oldValue, QString &newValue);
    virtual void HeaderClick(bool isColumn, int index);
    // The user finished resizing column col (goColSizing, goFixedColSizing).
    virtual void ColumnSized(int col);
    virtual void CellClick(int col, int row, Qt::MouseButton button);
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos);
    virtual void Click();
    virtual void DblClick();
    // Key set to 0 when handled.
    virtual void KeyDown(int &key, Qt::KeyboardModifiers shift);
    // Key emptied when handled.
    virtual void UTF8KeyPress(QString &key);
    virtual void DoEnter();
    // The current cell has moved from (prevCol, prevRow).
    virtual void AfterMoveSelection(int prevCol, int prevRow);

    // Set by a descendant's destructor first: hooks then do nothing.
    void setDestroying() { m_destroying = true; }
    bool Destroying() const { return m_destroying; }
    // The cell under the last mouse press, (-1, -1) when none.
    QPoint PressedCell() const { return m_pressCell; }

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Cell
    {
        QString text;
        QVariant object;
    };

    Cell *cellAt(int col, int row);
    const Cell *cellAt(int col, int row) const;
    int colLeft(int col) const;
    int rowTop(int row) const;
    void clampCurrent();
    void updateScrollBars();
    void syncScrollBars();
    void moveByKey(int key, Qt::KeyboardModifiers shift);
    TGridRect rangeFor(int col, int row) const;
    void placeEditor();
    void paintArea(QPainter &painter, const QRect &area, int firstCol, int lastCol, int firstRow, int lastRow,
                   const QRect &dirty);
    int lastVisibleRowFrom(int top) const;
    int maxTopRow() const;
    int maxLeftCol() const;
    // The column whose right edge in the header rows is at pos and that the
    // options let the user resize; -1 when none.
    int sizingColumnAt(const QPoint &pos) const;

    int m_colCount = 5;
    int m_rowCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    std::vector<std::vector<Cell>> m_cells; // [row][col]
    std::vector<int> m_colWidths;           // -1: default
    std::vector<int> m_rowHeights;          // -1: default
    int m_sizingCol = -1; // the column being resized by the mouse
    int m_sizingFrom = 0;  // the press position and the width then
    int m_sizingWidth = 0;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 20;
    int m_col = 1;
    int m_row = 1;
    int m_leftCol = 1;
    int m_topRow = 1;
    QList<TGridRect> m_ranges;
    QPoint m_anchor{1, 1};
    TGridOptions m_options;
    TGridOptions2 m_options2;
    TColor m_color = clWindow;
    TColor m_fixedColor = clBtnFace;
    TScrollStyle m_scrollBars = TScrollStyle::ssAutoBoth;
    QMenu *m_popupMenu = nullptr;
    QWidget *m_editor = nullptr;
    GridStringEditor *m_defaultEditor = nullptr;
    bool m_editorMode = false;
    bool m_editorShowing = false;
    bool m_committing = false;
    QString m_editorOldText;
    int m_gridUpdate = 0;
    bool m_destroying = false;
    bool m_syncingScroll = false;
    QPoint m_pressCell{-1, -1};
    bool m_pressMoved = false;
    // From a press to its release the cells stay where the user aimed: the
    // cell pressed is scrolled into view after the release.
    bool m_scrollHeld = false;
    bool m_scrollPending = false;
    void ReleaseHeldScroll();
};

} // namespace xp
