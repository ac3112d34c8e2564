#pragma once

// The material-base table without widgets: the rows of tmp_umb laid out as
// cells with merged blocks, the row hierarchy of the weapon categories and
// groups, the sums of groups, elements and bases, collapsing, row heights
// and the spreadsheet written from it.

#include <QList>
#include <QRgb>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace xp {

class Workbook;

class TUMBReportModel
{
public:
    static constexpr int ColCount = 16;
    static constexpr int FixedRows = 4;
    static constexpr int FixedCols = 5;
    static constexpr int DefaultRowHeight = 20;
    static constexpr int LvlTotal = 50;

    enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
    enum TAlign { taLeft = 0, taRight = 1, taCenter = 2 };

    // One row of tmp_umb.
    struct TSourceRow
    {
        QString sort;
        QString base_id;
        QString base_title;
        QString title;
        QString title2;
        int item_type = 0;
        int item_type_id = 0;
        int item_ek001_id = 0;
        int data_id = 0;
        int lvl = 0;
        QVariant req, total, broken, operable, canceled;
    };

    // The row's data, held by its column-0 cell.
    struct TRowData
    {
        int Row = 0;
        int Parent = 0;
        bool Expandable = false;
        bool Collapsed = false;
        QString Sort;
        QString BaseId;
        int ItemType = 0;
        int ItemTypeId = 0;
        int ItemEk001Id = 0;
        int DataId = 0;
        int Lvl = 0;
        bool IsItem() const { return DataId > 0; }
    };

    struct TCellData
    {
        QString Text;
        bool Merged = false;
        int StartCol = 0, StartRow = 0, EndCol = 0, EndRow = 0;
        int FontStyle = 0;
        int Align = taLeft;
        std::optional<QRgb> Background;
    };

    // The text height of a word-wrapped text in that width and font style.
    using TMeasure = std::function<int(const QString &Text, int Width, int FontStyle)>;

    TUMBReportModel();

    // The widths, the header, all header cells centred; no data rows.
    void InitGrid();
    // Back to the header rows.
    void Clear();
    // Lays the rows out, builds the hierarchy and the sums, and expands or
    // collapses every expandable row.
    void Load(const std::vector<TSourceRow> &Rows, bool Expanded);

    void FillGrid(const std::vector<TSourceRow> &Rows);
    void AddTotalRow();
    void BuildHierarchy();
    void SumGroups();
    void SumElements();
    void SumBases();
    void SetExpanded(int Row, bool Expanded);
    void SetAllExpanded(bool Expanded);
    bool IsHidden(int Row) const;
    void AutoSizeRows();
    // One press on column 0 of an expandable data row.
    bool Toggle(int Col, int Row);

    // What a double click on a data cell opens.
    enum class TTarget { None, ObjectForm, RoomForm, EquipmentForm, ObjectList, RoomList, EquipmentList };
    TTarget TargetAt(int Col, int Row, int &Id) const;

    // The spreadsheet: one sheet, the title rows, the grid from row 6.
    void Export(Workbook &Book, const QString &SheetName, const QString &InstitutionName) const;

    int RowCount() const { return int(m_cells.size()); }
    int DataRowCount() const { return RowCount() - FixedRows; }
    const TCellData &Cell(int Col, int Row) const { return m_cells[size_t(Row)][size_t(Col)]; }
    // The text of the cell's block (its start cell's text).
    QString BlockText(int Col, int Row) const;
    const TRowData &RowData(int Row) const { return m_rows[size_t(Row)]; }
    int ColWidth(int Col) const { return m_widths[size_t(Col)]; }
    int RowHeight(int Row) const { return m_heights[size_t(Row)]; }
    void SetMeasure(TMeasure Measure) { m_measure = std::move(Measure); }

    // The five weapon categories, in order.
    static const QStringList &Categories();

protected:
    TCellData &cell(int Col, int Row) { return m_cells[size_t(Row)][size_t(Col)]; }

private:
    int appendRow();
    void setText(int Col, int Row, const QString &Text) { cell(Col, Row).Text = Text; }
    void merge(int C1, int R1, int C2, int R2);
    // The block of the cell above grows down to this row.
    void extendDown(int Col, int Row);
    struct TItemSums
    {
        qint64 Units = 0, Wear = 0, Operable = 0, Canceled = 0;
    };
    void addItem(TItemSums &Sums, int Row) const;
    static int num(const QString &Text);
    static QString ratio(qint64 A, qint64 B);
    void rowKindColours(int Row);
    int textIndent(int Col, int Row) const;

    std::vector<std::vector<TCellData>> m_cells;
    std::vector<TRowData> m_rows;
    std::vector<int> m_widths;
    std::vector<int> m_heights;
    TMeasure m_measure;
};

} // namespace xp
