#pragma once

#include "AdvStringGrid.h"
#include "Exception.h"

#include <QString>

#include <memory>
#include <vector>

// Failures of the column model: a missing or mistyped member of the column
// description, a description that is not JSON.
XP_DECLARE_EXCEPTION(EColumnModelError, Exception)

// What one grid column shows: a data-table column (direct) or the value of a
// record whose key column holds the column's key (pivot).
struct TColumnModelData
{
    virtual ~TColumnModelData() = default;
    QString FieldName;
    QString PivotFieldName;
    qint32 PivotId = 0;
    QString PivotFieldValue;
    TAlignment Alignment = taLeftJustify;
    qint32 Width = 0;
};

// The two on-screen report grids differ in a few steps only.
enum class TColumnModelVariant {
    ExamSession,     // widths kept, pivot cells centred, fitted after merging
    CurrentProgress, // pivot cells by the column, columns widened to their text
};

// A report grid built from a columns table (one JSON description) and a data
// table left by a server function on the data-service connection.
class TColumnModelGrid : public TAdvStringGrid
{
    Q_OBJECT
public:
    explicit TColumnModelGrid(TColumnModelVariant variant, QWidget *parent = nullptr);
    ~TColumnModelGrid() override;

    TColumnModelVariant Variant() const { return m_variant; }
    // The frames make their own column class.
    std::function<std::unique_ptr<TColumnModelData>()> NewColumnData;

    void LoadGrid(const QString &dataTable, const QString &columnsTable);
    void ClearGrid();
    void LoadColumns(const QString &columnsTable);
    // The JSON description itself.
    void LoadColumnsFromText(const QString &meta);
    void LoadRows(const QString &dataTable);
    void MergeEqualCells();
    int FindColumnByField(const QString &name) const;
    // -1 when none; valueField gets the column's value column.
    int FindPivotColumn(const QString &name, qint32 key, QString *valueField = nullptr) const;
    static TAlignment AlignmentFromText(const QString &text);
    // Errors are shown, not raised.
    void ExportToSpreadsheet(const QString &fileName);
    void WrapFixedColumns();
    void FitColumnWidths();
    void FitRowHeights();
    int MeasureTextWidth(const QString &text) const;
    int MeasureTextHeight(const QString &text, int width) const;

    // nullptr for a column without one.
    TColumnModelData *ColumnData(int column) const;
    // The block the cell belongs to (the cell itself when unmerged).
    TGridRect BlockOf(int column, int row);
    // Merges the rectangle; blocks it meets are dissolved first, their cells
    // outside it become single.
    void MergeBlock(const TGridRect &block);
    // Column resizing re-fits the rows of the exam-session grid.
    void ColumnResized();

protected:
    void ColumnSized(int col) override;

private:
    void dissolveBlock(const TGridRect &block);
    void mergeFixedDataColumns();
    int blockWidth(const TGridRect &block) const;
    int blockHeight(const TGridRect &block) const;

    TColumnModelVariant m_variant;
    std::vector<std::unique_ptr<TColumnModelData>> m_columns;
};
