/*
 * Holds the equipment report as a grid of text cells with merged blocks, row levels and
 * collapsible parents, and exports it to a worksheet. Load drives the work: FillGrid appends the
 * source rows and the total rows, BuildHierarchy links rows to parents, the three Sum methods
 * write the calculated columns, and SetAllExpanded sets the row heights last. Cells, row data and
 * heights are parallel vectors that must keep equal length. The sums are read back from the cell
 * texts, so those texts are data as well as display.
 */
#include "UMBReportModel.h"

#include "Workbook.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr QRgb UmbItemColour = 0xFFFFFF;
constexpr QRgb UmbElementColour = 0xD9D9E0;
constexpr QRgb UmbGroupColour = 0xE9E9F0;
constexpr QRgb UmbTotalColour = 0xC0C0C0;
// Sheet rows above the grid: grid row 0 is exported to sheet row 6.
constexpr int UmbTitleRows = 6;

// Returns the height of the word-wrapped text. The width is kept at 1 or more because the caller
// subtracts padding from it, and the tall rectangle leaves room for the wrapped lines.
int umbDefaultMeasure(const QString &Text, int Width, int FontStyle)
{
    QFont font;
    font.setBold(FontStyle & xp::TUMBReportModel::fsBold);
    font.setItalic(FontStyle & xp::TUMBReportModel::fsItalic);
    const QFontMetrics metrics(font);
    return metrics.boundingRect(QRect(0, 0, std::max(Width, 1), 100000), Qt::TextWordWrap, Text).height();
}

} // namespace

namespace xp {

// The measure must be set before the body runs, since InitGrid ends by sizing the rows with it.
TUMBReportModel::TUMBReportModel() : m_measure(umbDefaultMeasure)
{
    InitGrid();
}

// BuildHierarchy compares these texts with column 3 for equality, so a changed word here stops the
// matching rows from becoming parents. The first entry also marks where that section starts.
const QStringList &TUMBReportModel::Categories()
{
    static const QStringList items{
        QStringLiteral("современные (новейшие) образцы вооружения и военной техники"),
        QStringLiteral("перспективные образцы вооружения и военной (специальной) техники планируемые к принятию на "
                       "вооружение Кетлаки"),
        QStringLiteral("образцы вооружения и военной (специальной) техники, снятые с вооружения Кетлаки и используемые в "
                       "процессе обучения"),
        QStringLiteral("трофейные образцы вооружения и военной (специальной) техники, используемые в процессе обучения"),
        QStringLiteral("иные (иностранные, кустарные и др.) образцы вооружения и военной (специальной) техники, "
                       "используемые в процессе обучения")};
    return items;
}

int TUMBReportModel::appendRow()
{
    const int row = RowCount();
    std::vector<TCellData> cells(ColCount);
    for (int c = 0; c < ColCount; ++c) {
        // Until it is merged, a cell is a block of its own, with start and end on itself.
        cells[size_t(c)].StartCol = cells[size_t(c)].EndCol = c;
        cells[size_t(c)].StartRow = cells[size_t(c)].EndRow = row;
    }
    m_cells.push_back(std::move(cells));
    TRowData data;
    data.Row = row;
    m_rows.push_back(data);
    m_heights.push_back(DefaultRowHeight);
    return row;
}

void TUMBReportModel::merge(int C1, int R1, int C2, int R2)
{
    for (int r = R1; r <= R2; ++r)
        for (int c = C1; c <= C2; ++c) {
            // Every cell of the block stores the same corners, so the block can be found from any
            // of them. Only the start cell's text counts; texts in the others stay but are not
            // shown through BlockText.
            TCellData &d = cell(c, r);
            d.Merged = true;
            d.StartCol = C1;
            d.StartRow = R1;
            d.EndCol = C2;
            d.EndRow = R2;
        }
}

void TUMBReportModel::extendDown(int Col, int Row)
{
    // Grows the block above by one row, keeping its columns: a block over rows 4 and 5 becomes 4
    // to 6. The corners are passed by value, so merge may overwrite this cell while it works.
    const TCellData &above = Cell(Col, Row - 1);
    merge(above.StartCol, above.StartRow, above.EndCol, Row);
}

QString TUMBReportModel::BlockText(int Col, int Row) const
{
    const TCellData &d = Cell(Col, Row);
    return Cell(d.StartCol, d.StartRow).Text;
}

void TUMBReportModel::Clear()
{
    // Keeps the header rows and their heights. The minimum stops resize from adding rows without
    // proper corners when there are fewer than FixedRows.
    m_cells.resize(std::min<size_t>(m_cells.size(), FixedRows));
    m_rows.resize(m_cells.size());
    m_heights.resize(m_cells.size());
}

void TUMBReportModel::InitGrid()
{
    m_cells.clear();
    m_rows.clear();
    m_heights.clear();
    m_widths.assign(ColCount, 80);
    m_widths[0] = 20;
    m_widths[1] = 30;
    m_widths[2] = m_widths[3] = m_widths[4] = 200;
    m_widths[15] = 150;
    for (int r = 0; r < FixedRows; ++r)
        appendRow();
    struct THeader
    {
        int C1, R1, C2, R2;
        const char *Text;
    };
    // Columns and rows are inclusive: {5, 0, 15, 0} is one caption over columns 5 to 15 of row 0,
    // while {11, 3, 11, 3} is a single cell and is not merged.
    const THeader header[] = {
        {0, 0, 0, 3, ""},
        {1, 0, 1, 3, "№ п/п"},
        {2, 0, 4, 3, "Основные элементы УМБ"},
        {5, 0, 15, 0, "Фактическое состояние УМБ"},
        {5, 1, 5, 3, "Требуется, ед."},
        {6, 1, 15, 1, "наличие"},
        {6, 2, 6, 3, "всего, ед."},
        {7, 2, 7, 3, "износ (выработка) %"},
        {8, 2, 8, 3, "обеспеченность, %"},
        {9, 2, 9, 3, "исправность, %"},
        {10, 2, 10, 3, "подлежит списанию, ед."},
        {11, 2, 12, 2, "включено в план на очередной календарный год"},
        {11, 3, 11, 3, "поставки (строительства), ед"},
        {12, 3, 12, 3, "ремонта, ед."},
        {13, 2, 14, 2, "выполнено по плану за текущий календарный год"},
        {13, 3, 13, 3, "поставлено (построено), ед."},
        {14, 3, 14, 3, "отремонтировано, ед."},
        {15, 2, 15, 3, "примечание"},
    };
    for (const THeader &h : header) {
        setText(h.C1, h.R1, QString::fromUtf8(h.Text));
        if (h.C1 != h.C2 || h.R1 != h.R2)
            merge(h.C1, h.R1, h.C2, h.R2);
    }
    for (int r = 0; r < FixedRows; ++r)
        for (int c = 0; c < ColCount; ++c)
            cell(c, r).Align = taCenter;
    AutoSizeRows();
}

void TUMBReportModel::Load(const std::vector<TSourceRow> &Rows, bool Expanded)
{
    // The order matters: the sums need the levels and texts from FillGrid, and the last step needs
    // the parents marked by BuildHierarchy and measures the texts after the sums are in.
    Clear();
    FillGrid(Rows);
    BuildHierarchy();
    SumGroups();
    SumElements();
    SumBases();
    SetAllExpanded(Expanded);
}

void TUMBReportModel::rowKindColours(int Row)
{
    const TRowData &d = RowData(Row);
    // Stays unset for a level that matches no case, and such a row keeps the background it had.
    std::optional<QRgb> colour;
    int style = 0;
    if (d.IsItem())
        colour = UmbItemColour;
    else if (d.Lvl >= 1 && d.Lvl <= 9)
        colour = UmbElementColour;
    else if (d.Lvl == 10) {
        colour = UmbGroupColour;
        style = fsUnderline;
    } else if (d.Lvl >= LvlTotal) {
        colour = UmbTotalColour;
        style = fsBold;
    }
    for (int c = 3; c < ColCount; ++c) {
        if (colour)
            cell(c, Row).Background = colour;
        // Added to the style rather than assigned, so a style set earlier on the cell survives.
        cell(c, Row).FontStyle |= style;
    }
}

void TUMBReportModel::FillGrid(const std::vector<TSourceRow> &Rows)
{
    for (const TSourceRow &s : Rows) {
        // The first data row is never compared.
        if (DataRowCount() > 1 && s.base_id != m_rows.back().BaseId)
            AddTotalRow();
        const int r = appendRow();
        // This reference holds only until the next appendRow, which may move m_rows.
        TRowData &d = m_rows[size_t(r)];
        d.Sort = s.sort;
        d.BaseId = s.base_id;
        d.ItemType = s.item_type;
        d.ItemTypeId = s.item_type_id;
        d.ItemEk001Id = s.item_ek001_id;
        d.DataId = s.data_id;
        d.Lvl = s.lvl;
        setText(1, r, s.base_id);
        setText(2, r, s.base_title);
        for (int c : {1, 2}) {
            cell(c, r).Align = taCenter;
            cell(c, r).FontStyle |= fsBold;
        }
        setText(3, r, s.title);
        setText(4, r, s.title2);
        // Level 1 rows show the required number, which SumElements later uses as the divisor for
        // column 8.
        if (s.lvl == 1) {
            setText(5, r, s.req.toString());
            cell(5, r).Align = taCenter;
        }
        // Rows with a record show their own figures. The dashes read as 0 in num, so they add
        // nothing to a sum.
        if (s.data_id > 0) {
            setText(5, r, QStringLiteral("-"));
            setText(6, r, s.total.toString());
            setText(7, r, s.broken.toString());
            setText(8, r, QStringLiteral("-"));
            setText(9, r, s.operable.toString());
            setText(10, r, s.canceled.toString());
        }
        rowKindColours(r);
        // Without a second title the first one takes both title columns.
        if (s.title2.isEmpty())
            merge(3, r, 4, r);
        // The first data row has only the header above it, and must not be joined to that.
        if (r > FixedRows) {
            if (BlockText(1, r - 1) == s.base_id)
                for (int c : {1, 2})
                    extendDown(c, r);
            // A title that is empty or repeats the block above continues that block, but only one
            // level below it. A row already merged across columns 3 and 4 is left alone.
            const TRowData &above = RowData(r - 1);
            if ((s.title.isEmpty() || s.title == BlockText(3, r - 1)) && above.Lvl == s.lvl - 1 && !Cell(3, r).Merged)
                extendDown(3, r);
        }
    }
    // The loop closes a base only when the next one begins, so the last base gets its total row
    // here.
    if (DataRowCount() > 0)
        AddTotalRow();
    for (int r = FixedRows; r < RowCount(); ++r)
        for (int c = 5; c < ColCount; ++c)
            cell(c, r).Align = taCenter;
    AutoSizeRows();
}

void TUMBReportModel::AddTotalRow()
{
    // Copied before appendRow, after which back() would be the new, still empty row.
    const QString base = m_rows.back().BaseId;
    const int r = appendRow();
    TRowData &d = m_rows[size_t(r)];
    d.Lvl = LvlTotal;
    d.BaseId = base;
    setText(3, r, QStringLiteral("Итого"));
    rowKindColours(r);
    // The total row joins the base's block in columns 1 and 2, so BlockText still gives the base's
    // id there.
    if (r > FixedRows)
        for (int c : {1, 2})
            extendDown(c, r);
    merge(3, r, 4, r);
}

void TUMBReportModel::BuildHierarchy()
{
    const QStringList &categories = Categories();
    int first = -1;
    for (int r = FixedRows; r < RowCount() && first < 0; ++r)
        if (Cell(3, r).Text == categories.first())
            first = r;
    if (first >= 0) {
        int current = 0;
        // The category section lasts while the base column is empty. The row at first is itself a
        // category, so current is set before any other row uses it.
        for (int r = first; r < RowCount() && BlockText(1, r).isEmpty(); ++r) {
            const QString title = Cell(3, r).Text;
            if (categories.contains(title))
                current = r;
            else if (title != QStringLiteral("Итого"))
                m_rows[size_t(r)].Parent = current;
        }
    }
    for (int r = FixedRows + 1; r < RowCount(); ++r) {
        if (!RowData(r).IsItem())
            continue;
        const TRowData &above = RowData(r - 1);
        // A run of items hangs under the row just above it. With a category in row 20, a group in
        // 21 and items in 22 and 23, both items get parent 21, and 21 has parent 20.
        m_rows[size_t(r)].Parent = above.IsItem() ? above.Parent : r - 1;
    }
    for (int r = FixedRows; r < RowCount(); ++r) {
        const int p = RowData(r).Parent;
        // The first child marks its parent; further children find it marked already.
        if (p >= FixedRows && !m_rows[size_t(p)].Expandable) {
            m_rows[size_t(p)].Expandable = true;
            setText(0, p, QStringLiteral("+"));
            cell(0, p).Align = taCenter;
        }
    }
    // Joins the blank cells of the expander column into one block. A cell with "+" starts a new
    // block, and so does the row after a total.
    for (int r = FixedRows + 1; r < RowCount(); ++r)
        if (Cell(0, r).Text.isEmpty() && BlockText(0, r - 1).isEmpty() && RowData(r - 1).Lvl < LvlTotal)
            extendDown(0, r);
}

int TUMBReportModel::num(const QString &Text)
{
    bool ok = false;
    // An empty text, a dash or anything else that is not a whole number counts as 0.
    const int v = Text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// An item row shows its own percentages; a sum weights them by the item's
// units, so that divided by all units it is a percentage again.
void TUMBReportModel::addItem(TItemSums &Sums, int Row) const
{
    // Three units at 50 and one at 10 add up to 160 over 4 units, which ratio turns into 40.
    // Canceled is a count, not a percentage, and is added unweighted.
    const qint64 units = num(Cell(6, Row).Text);
    Sums.Units += units;
    Sums.Wear += units * num(Cell(7, Row).Text);
    Sums.Operable += units * num(Cell(9, Row).Text);
    Sums.Canceled += num(Cell(10, Row).Text);
}

QString TUMBReportModel::ratio(qint64 A, qint64 B)
{
    // Whole division cuts the fraction: 500 over 8 gives 62. A zero divisor gives "0".
    return B == 0 ? QStringLiteral("0") : QString::number(A / B);
}

void TUMBReportModel::SumGroups()
{
    for (int r = FixedRows; r < RowCount(); ++r) {
        if (RowData(r).Lvl != 10)
            continue;
        TItemSums sums;
        // A group's items follow it directly, so the first row that is not an item ends the group.
        // A group without items shows zeros.
        for (int i = r + 1; i < RowCount() && RowData(i).IsItem(); ++i)
            addItem(sums, i);
        setText(6, r, QString::number(sums.Units));
        setText(7, r, ratio(sums.Wear, sums.Units));
        setText(9, r, ratio(sums.Operable, sums.Units));
        setText(10, r, QString::number(sums.Canceled));
    }
}

void TUMBReportModel::SumElements()
{
    // Begins one row late: the first data row gets its figures from SumBases.
    for (int r = FixedRows + 1; r < RowCount(); ++r) {
        if (RowData(r).Lvl != 1)
            continue;
        TItemSums sums;
        for (int i = r + 1; i < RowCount(); ++i) {
            const int lvl = RowData(i).Lvl;
            // The element ends at the next level 1 row or at a total. Groups in between are passed
            // over and only their items added, so no unit is counted twice.
            if (!(lvl == 0 || (lvl >= 2 && lvl < LvlTotal)))
                break;
            if (RowData(i).IsItem())
                addItem(sums, i);
        }
        setText(6, r, QString::number(sums.Units));
        setText(7, r, ratio(sums.Wear, sums.Units));
        // Provision in percent: 5 units of 8 required give 62. With nothing required it shows 0.
        setText(8, r, ratio(sums.Units * 100, num(Cell(5, r).Text)));
        setText(9, r, ratio(sums.Operable, sums.Units));
        setText(10, r, QString::number(sums.Canceled));
    }
}

void TUMBReportModel::SumBases()
{
    bool first = true;
    qint64 req = 0;
    TItemSums sums;
    for (int r = FixedRows; r < RowCount(); ++r) {
        const TRowData &d = RowData(r);
        // Rows are gathered until a total row comes; it receives the sums, and gathering starts
        // again from zero for the next base.
        if (d.Lvl < LvlTotal) {
            if (d.Lvl == 1)
                req += num(Cell(5, r).Text);
            if (d.IsItem())
                addItem(sums, r);
            continue;
        }
        const qint64 units = sums.Units;
        const QString texts[] = {QString::number(req), QString::number(units), ratio(sums.Wear, units),
                                 ratio(units * 100, req), ratio(sums.Operable, units), QString::number(sums.Canceled)};
        for (int c = 5; c <= 10; ++c) {
            setText(c, r, texts[c - 5]);
            // The first total is repeated in the first data row. That row has been read by then,
            // so the overwritten texts do not enter the sums.
            if (first)
                setText(c, FixedRows, texts[c - 5]);
        }
        first = false;
        req = 0;
        sums = TItemSums();
    }
}

void TUMBReportModel::SetExpanded(int Row, bool Expanded)
{
    // Rows without children and positions outside the data are ignored.
    if (Row < FixedRows || Row >= RowCount() || !RowData(Row).Expandable)
        return;
    m_rows[size_t(Row)].Collapsed = !Expanded;
    setText(0, Row, Expanded ? QStringLiteral("-") : QStringLiteral("+"));
    AutoSizeRows();
}

void TUMBReportModel::SetAllExpanded(bool Expanded)
{
    for (int r = FixedRows; r < RowCount(); ++r)
        if (RowData(r).Expandable) {
            // Set directly rather than through SetExpanded, which would size the whole grid again
            // for each row.
            m_rows[size_t(r)].Collapsed = !Expanded;
            setText(0, r, Expanded ? QStringLiteral("-") : QStringLiteral("+"));
        }
    AutoSizeRows();
}

bool TUMBReportModel::Toggle(int Col, int Row)
{
    if (Col != 0 || Row < FixedRows || Row >= RowCount() || !RowData(Row).Expandable)
        return false;
    // A collapsed row passes true and opens; an open one passes false and closes. The result tells
    // the caller whether the click was used.
    SetExpanded(Row, RowData(Row).Collapsed);
    return true;
}

bool TUMBReportModel::IsHidden(int Row) const
{
    const int p = RowData(Row).Parent;
    if (p < FixedRows)
        return false;
    if (RowData(p).Collapsed)
        return true;
    // Two steps up are enough, as BuildHierarchy nests no deeper than item, group and category. An
    // item is thus hidden when its category is closed, even if its group is open.
    const int pp = RowData(p).Parent;
    return pp >= FixedRows && RowData(pp).Collapsed;
}

int TUMBReportModel::textIndent(int Col, int Row) const
{
    if ((Col != 3 && Col != 4) || Row < FixedRows)
        return 0;
    const int lvl = RowData(Row).Lvl;
    return lvl == 0 ? 12 : lvl == 10 ? 6 : 0;
}

void TUMBReportModel::AutoSizeRows()
{
    for (int r = 0; r < RowCount(); ++r) {
        if (r >= FixedRows && RowData(r).Parent >= FixedRows && IsHidden(r)) {
            m_heights[size_t(r)] = 0;
            continue;
        }
        // A shown row only grows: it starts from its present height, or from the default when it
        // was hidden at 0, so an earlier larger height is kept.
        int height = std::max(m_heights[size_t(r)], DefaultRowHeight);
        for (int c = 0; c < ColCount; ++c) {
            const TCellData &d = Cell(c, r);
            // Blocks over several rows leave the row's own height alone.
            if (d.StartRow != d.EndRow || d.StartCol != c || Cell(d.StartCol, d.StartRow).Text.isEmpty())
                continue;
            int width = 0;
            for (int i = d.StartCol; i <= d.EndCol; ++i)
                width += ColWidth(i);
            // Room for padding and indent: a level 0 title over columns 3 and 4 has 400 - 8 - 12 =
            // 380 to wrap in.
            width -= 8 + textIndent(c, r);
            height = std::max(height, m_measure(d.Text, width, d.FontStyle) + 8);
        }
        m_heights[size_t(r)] = height;
    }
}

TUMBReportModel::TTarget TUMBReportModel::TargetAt(int Col, int Row, int &Id) const
{
    Id = 0;
    if ((Col != 3 && Col != 4) || Row < FixedRows || Row >= RowCount())
        return TTarget::None;
    // Uses the first row of the merged block, so a click anywhere on a joined title refers to the
    // row that holds its text.
    const TRowData &d = RowData(Cell(Col, Row).StartRow);
    const bool equipment = d.BaseId == QStringLiteral("1") || d.ItemType == 3 || d.ItemEk001Id >= 1;
    if (d.IsItem()) {
        // Types 1 and 2 are tested before the equipment condition, so a room under base "1" still
        // opens the room form. Id is filled only when a record form is chosen, and stays 0 for
        // lists.
        const TTarget t = d.ItemType == 1   ? TTarget::ObjectForm
                          : d.ItemType == 2 ? TTarget::RoomForm
                          : equipment       ? TTarget::EquipmentForm
                                            : TTarget::None;
        if (t != TTarget::None)
            Id = d.DataId;
        return t;
    }
    if (d.ItemType == 1)
        return TTarget::ObjectList;
    if (d.ItemType == 2)
        return TTarget::RoomList;
    return equipment ? TTarget::EquipmentList : TTarget::None;
}

void TUMBReportModel::Export(Workbook &Book, const QString &SheetName, const QString &InstitutionName) const
{
    Worksheet &sheet = Book.addSheet(SheetName);
    const auto format = [&Book](bool Bold, bool Italic, HorizontalAlignment H, bool Borders) {
        CellFormat f;
        f.fontName = QStringLiteral("Times New Roman");
        f.fontSize = 12;
        f.bold = Bold;
        f.italic = Italic;
        f.horizontal = H;
        f.vertical = VerticalAlignment::Center;
        f.wrapText = true;
        if (Borders)
            f.setBorders(BorderStyle::Thin);
        return Book.addFormat(f);
    };
    const int plain = format(false, false, HorizontalAlignment::General, false);
    sheet.setCell(0, 15, QStringLiteral("Таблица 10А\r\nк форме № 1/ВУЗ"), plain);
    sheet.setCell(1, 1,
                  QStringLiteral("Сведения\r\nо состоянии учебно-материальной базы, необходимой для выполнения требований ФГОС "
                                 "(ВО, СПО) и квалификационных требований к военно-профессиональной подготовке выпускников"),
                  format(true, false, HorizontalAlignment::General, false));
    sheet.mergeCells({1, 1, 2, 16});
    sheet.mergeCells({3, 1, 3, 16});
    sheet.setCell(4, 1, InstitutionName, plain);
    sheet.mergeCells({4, 1, 4, 16});
    for (int r = 0; r < RowCount(); ++r) {
        // Column 0 holds the expander signs and is left out; the other columns keep their index in
        // the sheet.
        for (int c = 1; c < ColCount; ++c) {
            const TCellData &d = Cell(c, r);
            const bool start = d.StartCol == c && d.StartRow == r;
            const TCellData &s = Cell(d.StartCol, d.StartRow);
            // Covered cells get the format of the block's start cell, so the borders run round the
            // whole block, while the text goes only into the start cell. Underline and background
            // are not passed on.
            const int id = format(s.FontStyle & fsBold, s.FontStyle & fsItalic,
                                  s.Align == taCenter ? HorizontalAlignment::Center : HorizontalAlignment::General, true);
            sheet.setCell(r + UmbTitleRows, c, start ? QVariant(s.Text) : QVariant(), id);
            if (start && d.Merged && (d.EndCol > d.StartCol || d.EndRow > d.StartRow))
                sheet.mergeCells({r + UmbTitleRows, std::max(d.StartCol, 1), d.EndRow + UmbTitleRows, d.EndCol});
        }
    }
    for (int r = 0; r < UmbTitleRows; ++r)
        sheet.setRowHeight(r, 23.0 / 72.0);
    for (int c = 1; c < ColCount; ++c)
        sheet.setColumnWidth(c, (ColWidth(c) + 2) / 72.0);
    // Collapsed rows are written too: their height of 0 becomes 2 / 72.
    for (int r = 0; r < RowCount(); ++r)
        sheet.setRowHeight(r + UmbTitleRows, (RowHeight(r) + 2) / 72.0);
}

} // namespace xp
