#pragma once

#include "GridFilterSortProxy.h"
#include "GridFindDialog.h"
#include "MemTable.h"

#include <QColor>
#include <functional>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTreeView>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLineEdit;
class QMenu;
class TDBGridEh;

namespace xp {
class GridFooter;
class GridFindDialog;
class GridRowNumbers;
}

// The sort marker of a grid column.
enum class TSortMarkerEh { smNoneEh, smDownEh, smUpEh };

// One column of the list grid, bound to a column ("field") of the in-memory
// table by position. Visibility and width live in the grid's header; the
// rest is kept here. Owned by the grid; replaced when the table's columns
// change.
class TColumnEh
{
public:
    TColumnEh(TDBGridEh *grid, int index, const QString &fieldName);
    TColumnEh(const TColumnEh &) = delete;
    TColumnEh &operator=(const TColumnEh &) = delete;

    TDBGridEh *Grid() const { return m_grid; }
    // The column's index in the table (the model column).
    int Index() const { return m_index; }
    const QString &FieldName() const { return m_fieldName; }

    QString Title() const;
    void SetTitle(const QString &caption);
    bool Visible() const;
    void SetVisible(bool visible);
    int Width() const;
    // Never below MinWidth, nor above MaxWidth when that is set.
    void SetWidth(int width);
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int width);
    // 0: no cap.
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int width);
    // The position among all columns, hidden ones included (the visual index).
    int Position() const;

    // 0 system column, 1 ordinary, 2 pinned (set by the grid's data source).
    int Tag = 0;
    // Shown as a check box: ticked when the text equals CheckedValue.
    bool CheckBox = false;
    QString CheckedValue = QStringLiteral("True");
    QString UncheckedValue = QStringLiteral("False");
    bool ReadOnly = true;
    // Clicking the title sorts by the column.
    bool TitleSortButton = false;
    // The table column whose values order this one when it is sorted (a
    // hidden sort key, e.g. a natural-order key of a name); -1: its own.
    int SortKeyColumn = -1;

    TSortMarkerEh SortMarker() const;
    // Sets this column's marker; smNoneEh removes it. Does not sort.
    void SetSortMarker(TSortMarkerEh marker);

    // The filter-row value of the column; an empty value means no filter.
    xp::ColumnFilter Filter() const;
    void SetFilter(const xp::ColumnFilter &filter);

    // The display text of the current row's value.
    QString DisplayText() const;
    // The stored value in the current row (invalid without one).
    QVariant Value() const;

private:
    friend class TDBGridEh;

    TDBGridEh *m_grid;
    int m_index;
    QString m_fieldName;
    int m_minWidth = 0;
    int m_maxWidth = 0;
    int m_hiddenWidth = 0;
    xp::ColumnFilter m_filter;
};

namespace xp {

// The grid's header: titles with sort markers (and their order number when
// several columns are sorted) on top, and a row of filter cells, one per
// section, kept on the section geometry while columns move and resize.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(TDBGridEh *grid);

    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const { return m_filterRow; }
    // The height of the title part (the filter row lies below it).
    int titleHeight() const;
    // The filter cell of a model column (nullptr without the filter row).
    QLineEdit *filterEditor(int column) const;
    // Puts the columns' filters into the cells and the cells on their sections.
    void syncFilterEditors();
    // The height of the filter row (0 when hidden).
    int filterRowHeight() const;

    // Multi-line titles: a title wraps at word breaks to the lines it needs,
    // and "|" splits it into levels; neighbouring columns whose titles
    // begin with the same levels share one cell over them ("Адрес|Город",
    // "Адрес|Улица"). The title part grows to the highest column.
    void setMultiTitle(bool on);
    bool multiTitle() const { return m_multiTitle; }
    // The lower colour of the titles' fill (they shade from the button
    // colour to it); invalid: a plain fill.
    void setTitleSecondColor(const QColor &color);
    QColor titleSecondColor() const { return m_secondColor; }
    // Blank space above and below a title's text.
    void setTitleVerticalMargin(int margin);
    int titleVerticalMargin() const { return m_vMargin; }
    // With multi-line titles: the cell of a level of a column's title in
    // header coordinates (merged over the columns sharing it; the last
    // level reaches down to the title part's bottom); empty when the
    // column is hidden or has no such level.
    QRect titleCellRect(int logicalIndex, int level) const;
    // The levels of a column's title.
    QStringList titleLevels(int logicalIndex) const;

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel *model) override;

signals:
    // The user finished typing in a filter cell.
    void filterEdited(int column, const QString &text);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void rebuildEditors();
    void placeEditors();
    // Level heights of the multi-line title part, computed when the
    // columns changed.
    const std::vector<int> &levelHeights() const;
    void titlesChanged();
    int wrappedHeight(const QString &text, int width) const;
    // Visual span [first, last] of the shown columns sharing levels 0..level
    // with a column.
    std::pair<int, int> levelSpan(int logicalIndex, int level) const;
    void paintMultiTitle(QPainter *painter, const QRect &rect, int logicalIndex) const;

    TDBGridEh *m_grid;
    bool m_filterRow = false;
    bool m_rebuilding = false;
    bool m_multiTitle = false;
    QColor m_secondColor;
    int m_vMargin = 0;
    mutable bool m_levelsValid = false;
    mutable std::vector<int> m_levelHeights;
    int m_lastTitleHeight = -1;
    QList<QMetaObject::Connection> m_modelConnections;
    std::vector<QPointer<QLineEdit>> m_editors;
};

} // namespace xp

// The list grid over an in-memory table: one row per record (a tree in the
// table's tree mode), columns with titles, marks and check boxes, sort
// markers on several columns (the title as sort button, Ctrl adds a
// column), a filter row, a footer line that shows the record count under the
// first visible column, marked rows (extended selection, remembered by
// record while the rows stay loaded), whole-row or cell selection, Ctrl+C,
// a popup menu and a double click reported with whether it hit a title.
class TDBGridEh : public QTreeView
{
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget *parent = nullptr);
    ~TDBGridEh() override;

    // --- data
    // Not owned; nullptr detaches. Columns are rebuilt whenever the table's
    // columns change (a reset with another structure).
    void setMemTable(xp::MemTable *table);
    xp::MemTable *memTable() const { return m_table; }
    xp::GridFilterSortProxy *proxy() const { return m_proxy.get(); }
    // Rows shown (after filtering; in tree mode all shown nodes).
    int dataRowCount() const;
    bool hasDataRows() const { return dataRowCount() > 0; }

    // --- columns (in table order)
    int columnsCount() const { return int(m_columns.size()); }
    TColumnEh *Column(int index) const;
    // Case-insensitive; nullptr when none.
    TColumnEh *ColumnByField(const QString &fieldName) const;
    QList<TColumnEh *> Columns() const;
    // In displayed order, hidden ones included.
    QList<TColumnEh *> ColumnsByPosition() const;
    TColumnEh *FirstVisibleColumn() const;
    // Moves a column to a position (visual index); emits columnMoved.
    void MoveColumn(TColumnEh *column, int position);

    // --- current row and cell
    // The record of the current row, -1 when none.
    int currentRecord() const;
    // Makes the record's row current (expanding its parents); false when it
    // is not shown. Marks do not change.
    bool setCurrentRecord(int record);
    // The column of the current cell (the first visible column when none).
    TColumnEh *SelectedColumn() const;
    void SetSelectedColumn(TColumnEh *column);
    // The current row's value and text of a field.
    QVariant FieldValue(const QString &fieldName) const;
    QString FieldText(const QString &fieldName) const;
    // Moves to the first shown row.
    void First();

    // --- marked rows
    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }
    // Marked records in displayed order; empty without multi-select.
    QList<int> markedRecords() const;
    int markedCount() const { return int(markedRecords().size()); }
    void setMarked(int record, bool marked);
    void clearMarks();
    // Whole-row selection (the row is the unit of the cursor and of Ctrl+C).
    void setRowSelect(bool on);
    bool rowSelect() const { return m_rowSelect; }

    // --- editing
    void setReadOnly(bool on) { m_readOnly = on; }
    bool readOnly() const { return m_readOnly; }

    // --- sort
    // Columns carrying a marker, in the order the markers were set.
    QList<TColumnEh *> SortMarkedColumns() const;
    void ClearSortMarkers();
    // Sorts the rows by the marked columns (all markers, in marker order).
    void ApplySorting();

    // --- filter row
    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const;
    // Applies the columns' filters and emits filterApplied.
    void ApplyFilter();
    // Removes every column's filter (the rows are shown again).
    void ClearFilter();

    // --- footer
    void setFooterVisible(bool visible);
    bool footerVisible() const;
    // The column whose footer shows the record count (nullptr: none).
    void SetRecordCountColumn(TColumnEh *column);
    TColumnEh *RecordCountColumn() const { return m_countColumn; }
    // The footer text under a column.
    QString FooterText(const TColumnEh *column) const;

    // --- row numbers
    // A column left of the cells numbering the shown rows from 1 in
    // displayed order (in a tree, its top-level rows).
    void setRowNumbersVisible(bool visible);
    bool rowNumbersVisible() const;
    // The number beside a record's row; 0 when it shows none.
    int RowNumber(int record) const;

    // --- popup menu, clipboard, hit tests
    // Not owned; shown on the context menu request.
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const;
    // The text Ctrl+C copies: with row select one blank + text per visible
    // column in displayed order, otherwise the current cell's text.
    QString CellTextForCopy() const;
    // Puts CellTextForCopy on the clipboard.
    void CopyCellText();
    // Whether a point in grid (widget) coordinates lies in the title area.
    bool IsTitlePoint(const QPoint &point) const;
    // Whether the last double click hit the title area.
    bool lastDoubleClickOnTitle() const { return m_dblClickTitle; }
    // Fits a column to its title and shown texts.
    void OptimizeColumnWidth(TColumnEh *column);

    // --- titles
    // See GridHeader::setMultiTitle.
    void setMultiTitle(bool on);
    bool multiTitle() const;

    // --- search
    // Moves to the next row (in displayed order, collapsed tree nodes
    // included) with a cell matching; the current row itself is looked at
    // last, and only when the search runs through everything. The cell
    // found becomes the current one. False when nothing matched (the
    // position stays).
    bool Find(const TGridFindOptions &options);
    // Ctrl+F opens the find dialog, F3 repeats the last search.
    void setFindDialogEnabled(bool on) { m_findEnabled = on; }
    bool findDialogEnabled() const { return m_findEnabled; }
    // Opens (or raises) the find dialog.
    void ShowFindDialog();
    xp::GridFindDialog *findDialog() const { return m_findDialog; }
    // Repeats the last search; false when there was none or it missed.
    bool FindNext();

    // Typing in the grid moves to the next row whose cell in the current
    // column matches the typed text: from its start (the view's own search)
    // or anywhere in it.
    void setIncrementalSearchMatch(TGridFindOptions::Match match) { m_incrementalMatch = match; }
    TGridFindOptions::Match incrementalSearchMatch() const { return m_incrementalMatch; }
    void keyboardSearch(const QString &search) override;

    // --- hot tracking
    // The row under the mouse is shaded.
    void setHotTrack(bool on);
    bool hotTrack() const { return m_hotTrack; }
    // The record under the mouse, -1 when none (or hot tracking is off).
    int hotRecord() const;

    // --- lines and selection
    // Lines between the columns and between the rows of the cells.
    void setGridLines(bool columns, bool rows);
    bool columnLines() const { return m_columnLines; }
    bool rowLines() const { return m_rowLines; }
    // The selection keeps its colours while the grid has no focus.
    void setAlwaysShowSelection(bool on);
    bool alwaysShowSelection() const { return m_alwaysShowSelection; }

    // --- row-detail panel
    // A panel that opens under the current row (Ctrl+Down opens it,
    // Ctrl+Up closes it) and moves along with the current row. Its
    // control is the container its owner fills.
    QFrame *RowDetailPanelControl() const { return m_detailPanel; }
    void setRowDetailPanelActive(bool on);
    bool rowDetailPanelActive() const { return m_detailActive; }
    void setRowDetailPanelHeight(int height);
    int rowDetailPanelHeight() const { return m_detailHeight; }
    // Opens or closes the panel (opens only when active, with a current row).
    void setRowDetailPanelVisible(bool visible);
    bool rowDetailPanelVisible() const { return m_detailOpen; }
    // The record the open panel belongs to, -1 when closed.
    int rowDetailRecord() const;
    // Whether a view index lies in the row showing the panel.
    bool isRowDetailRow(const QModelIndex &index) const;

    xp::GridHeader *gridHeader() const { return m_header; }

    // --- cell parameters
    // Asked while a data cell is painted: the background of the cell of a
    // record and column (left invalid for the grid's own).
    using CellParamsEvent = std::function<void(TColumnEh *column, int record, QColor &background)>;
    void setOnGetCellParams(CellParamsEvent handler) { m_onGetCellParams = std::move(handler); }
    // The background the event gives the cell; invalid without one.
    QColor CellBackground(TColumnEh *column, int record) const;
    // The same for a view index, as the painting asks.
    QColor CellBackgroundAt(const QModelIndex &index) const;

signals:
    // Double click in the grid (on the titles, on a row or below the rows);
    // lastDoubleClickOnTitle tells which.
    void DblClick();
    // A column moved from one position to another (by the user or MoveColumn).
    void ColumnMoved(int fromPosition, int toPosition);
    // The filters were applied (ApplyFilter or the user's filter cell).
    void FilterApplied();
    // The sort markers changed by a title click and the rows were sorted.
    void SortChanged();
    // A title was clicked (before any sorting).
    void TitleClicked(TColumnEh *column);
    // The current row changed.
    void CurrentRecordChanged(int record);
    // A key press the grid did not consume itself; set accepted to stop it.
    void KeyDown(QKeyEvent *event);
    // Columns were rebuilt for a new table structure.
    void ColumnsRebuilt();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public:
    void doItemsLayout() override;

private:
    friend class TColumnEh;
    friend class xp::GridHeader;

    void rebuildColumns();
    void tableReset();
    void updateFooter();
    void placeRowNumbers();
    void sectionClicked(int logicalIndex);
    void filterEdited(int column, const QString &text);
    QModelIndex viewIndexOfRecord(int record, int column) const;
    int recordOfViewIndex(const QModelIndex &index) const;
    CellParamsEvent m_onGetCellParams;
    // Every shown row (column 0) in displayed order, collapsed nodes included.
    QModelIndexList rowsInOrder() const;
    void setHotIndex(const QModelIndex &index);
    void moveRowDetail(const QModelIndex &row);
    void placeRowDetail();

    QPointer<xp::MemTable> m_table;
    std::unique_ptr<xp::GridFilterSortProxy> m_proxy;
    std::vector<std::unique_ptr<TColumnEh>> m_columns;
    QStringList m_columnNames;
    xp::GridHeader *m_header = nullptr;
    xp::GridFooter *m_footer = nullptr;
    xp::GridRowNumbers *m_rowNumbers = nullptr;
    QPointer<QMenu> m_popup;
    TColumnEh *m_countColumn = nullptr;
    QList<int> m_sortOrder;                 // columns with a marker, in marker order
    std::vector<TSortMarkerEh> m_markers;   // per column
    bool m_multiSelect = false;
    bool m_rowSelect = false;
    bool m_readOnly = true;
    bool m_dblClickTitle = false;
    bool m_findEnabled = false;
    QPointer<xp::GridFindDialog> m_findDialog;
    std::optional<TGridFindOptions> m_lastFind;
    TGridFindOptions::Match m_incrementalMatch = TGridFindOptions::Match::FromStart;
    QString m_incrementalText;
    QElapsedTimer m_incrementalTyped;
    bool m_hotTrack = false;
    bool m_columnLines = false;
    bool m_rowLines = false;
    bool m_alwaysShowSelection = false;
    QPersistentModelIndex m_hot;
    QFrame *m_detailPanel = nullptr;
    bool m_detailActive = false;
    bool m_detailOpen = false;
    int m_detailHeight = 120;
    QPersistentModelIndex m_detailRow;
};
