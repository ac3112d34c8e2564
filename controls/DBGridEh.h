#pragma once

#include "GridFilterSortProxy.h"
#include "MemTable.h"

#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTreeView>
#include <QVariant>

#include <memory>
#include <vector>

class QLineEdit;
class QMenu;
class TDBGridEh;

namespace xp {
class GridFooter;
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

    QSize sizeHint() const override;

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

    TDBGridEh *m_grid;
    bool m_filterRow = false;
    bool m_rebuilding = false;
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

    xp::GridHeader *gridHeader() const { return m_header; }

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

private:
    friend class TColumnEh;
    friend class xp::GridHeader;

    void rebuildColumns();
    void tableReset();
    void updateFooter();
    void sectionClicked(int logicalIndex);
    void filterEdited(int column, const QString &text);
    QModelIndex viewIndexOfRecord(int record, int column) const;
    int recordOfViewIndex(const QModelIndex &index) const;

    QPointer<xp::MemTable> m_table;
    std::unique_ptr<xp::GridFilterSortProxy> m_proxy;
    std::vector<std::unique_ptr<TColumnEh>> m_columns;
    QStringList m_columnNames;
    xp::GridHeader *m_header = nullptr;
    xp::GridFooter *m_footer = nullptr;
    QPointer<QMenu> m_popup;
    TColumnEh *m_countColumn = nullptr;
    QList<int> m_sortOrder;                 // columns with a marker, in marker order
    std::vector<TSortMarkerEh> m_markers;   // per column
    bool m_multiSelect = false;
    bool m_rowSelect = false;
    bool m_readOnly = true;
    bool m_dblClickTitle = false;
};
