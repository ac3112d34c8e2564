/*
 * Builds a report grid from a JSON column description and a database table, then merges equal
 * neighbours, fits sizes and can export the result to a spreadsheet. Columns come first, because
 * their titles fix the number of header rows and their model objects decide where each record's
 * fields go. Data rows are appended below the header, and merging and fitting work on the finished
 * texts. The model objects belong to m_columns, while the cells of row 0 hold raw pointers to
 * them, so those pointers are cleared before the objects are destroyed. The grid variant decides
 * which fitting steps run.
 */
#include "ColumnModelGrid.h"

#include "Colors.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "ProgramMessages.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <climits>

// Lets a cell's UserObject variant carry a column model pointer. The variant holds only the
// address and does not own the object.
Q_DECLARE_METATYPE(TColumnModelData *)

namespace {

// Text margins of a fitted cell, in pixels.
constexpr int kCellMargin = 8;

// Looks up a required member. An absent name raises EColumnModelError with that name in the text,
// whereas a member present as JSON null is returned and left to the typed readers below, which
// reject it.
QJsonValue member(const QJsonObject &object, const char *name)
{
    const auto it = object.constFind(QLatin1String(name));
    if (it == object.constEnd())
        throw EColumnModelError(QStringLiteral("Отсутствует обязательный элемент JSON \"%1\"").arg(QLatin1String(name)));
    return *it;
}

QString stringMember(const QJsonObject &object, const char *name)
{
    const QJsonValue v = member(object, name);
    if (!v.isString())
        throw EColumnModelError(QStringLiteral("Элемент JSON \"%1\" должен быть строкой").arg(QLatin1String(name)));
    return v.toString();
}

// JSON has a single number type, so isDouble() accepts whole and fractional numbers alike.
// toInteger() gives 0 for a number that is not whole, so 2.5 is read as 0.
qint32 intMember(const QJsonObject &object, const char *name)
{
    const QJsonValue v = member(object, name);
    if (!v.isDouble())
        throw EColumnModelError(QStringLiteral("Элемент JSON \"%1\" должен быть числом").arg(QLatin1String(name)));
    return qint32(v.toInteger());
}

QJsonObject objectMember(const QJsonObject &object, const char *name)
{
    const QJsonValue v = member(object, name);
    if (!v.isObject())
        throw EColumnModelError(QStringLiteral("Элемент JSON \"%1\" должен быть объектом").arg(QLatin1String(name)));
    return v.toObject();
}

QJsonArray arrayMember(const QJsonObject &object, const char *name)
{
    const QJsonValue v = member(object, name);
    if (!v.isArray())
        throw EColumnModelError(QStringLiteral("Элемент JSON \"%1\" должен быть массивом").arg(QLatin1String(name)));
    return v.toArray();
}

// Ends a grid update however the step ends.
class GridUpdate
{
public:
    explicit GridUpdate(xp::StringGrid &grid) : m_grid(grid) { m_grid.BeginGridUpdate(); }
    ~GridUpdate() { m_grid.EndGridUpdate(); }
    GridUpdate(const GridUpdate &) = delete;
    GridUpdate &operator=(const GridUpdate &) = delete;

private:
    xp::StringGrid &m_grid;
};

xp::HorizontalAlignment sheetAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taCenter:
        return xp::HorizontalAlignment::Center;
    case taRightJustify:
        return xp::HorizontalAlignment::Right;
    default:
        return xp::HorizontalAlignment::Left;
    }
}

// Takes 72 units to the inch, so 36 gives 0.5. The export passes the grid's own row and column
// sizes through it.
double pointsToInches(int points) { return points / 72.0; }

} // namespace

TColumnModelGrid::TColumnModelGrid(TColumnModelVariant variant, QWidget *parent)
    : TAdvStringGrid(parent), m_variant(variant)
{
    // A default factory, so the grid works without a frame. A frame that needs its own column
    // class must replace it before the columns are loaded, since existing objects are not rebuilt.
    NewColumnData = [] { return std::make_unique<TColumnModelData>(); };
    TGridOptions options = Options();
    options.include(TGridOption::goColSpanning);
    options.include(TGridOption::goSmoothScroll);
    options.include(TGridOption::goRowHighlight);
    options.include(TGridOption::goFixedVertLine);
    options.include(TGridOption::goFixedHorzLine);
    options.include(TGridOption::goVertLine);
    options.include(TGridOption::goHorzLine);
    // Fixed columns may be resized in both grids.
    options.include(TGridOption::goFixedColSizing);
    // Only the exam-session grid lets the user resize data columns, and each resize there fits the
    // row heights again. The other variant gets relaxed row selection instead.
    if (variant == TColumnModelVariant::ExamSession) {
        options.include(TGridOption::goColSizing);
    } else {
        options.include(TGridOption::goRelaxedRowSelect);
    }
    setOptions(options);
    ClearGrid();
}

TColumnModelGrid::~TColumnModelGrid()
{
    // Must run here while m_columns still exists: the base class destroys its cells only after
    // this class's members are gone, and by then the pointers in row 0 would dangle.
    ClearGrid();
}

// Reads the model pointer stored in the column's cell in row 0. The result stays owned by
// m_columns and is valid only until the next ClearGrid. A column out of range, an empty grid or a
// cell without a model gives nullptr.
TColumnModelData *TColumnModelGrid::ColumnData(int column) const
{
    if (column < 0 || column >= ColCount() || RowCount() == 0)
        return nullptr;
    const TCellProperties *p = ExistingProperties(column, 0);
    if (!p || !p->UserObject.canConvert<TColumnModelData *>())
        return nullptr;
    return p->UserObject.value<TColumnModelData *>();
}

void TColumnModelGrid::ClearGrid()
{
    // Drops the raw pointers from row 0 before m_columns.clear() frees the objects they point to.
    // Reversing the two steps would leave cells pointing at freed memory.
    for (int c = 0; c < ColCount() && RowCount() > 0; ++c)
        if (ExistingProperties(c, 0))
            SetCellObject(c, 0, QVariant());
    m_columns.clear();
    ClearCellProperties();
    if (ColCount() > 0 && RowCount() > 0)
        setCells(0, 0, QString());
    // The fixed counts go to 0 before the grid shrinks to one cell, so they never exceed the new
    // size. LoadColumnsFromText relies on the single row left here when it grows the header.
    setFixedCols(0);
    setFixedRows(0);
    setColCount(1);
    setRowCount(1);
    setCells(0, 0, QString());
    ResetColWidths();
}

// Replaces the whole content. The order matters: rows need the column models, merging needs the
// texts, and fitting needs the merged blocks. An exception from a step reaches the caller and
// leaves the grid as far as it was built.
void TColumnModelGrid::LoadGrid(const QString &dataTable, const QString &columnsTable)
{
    ClearGrid();
    LoadColumns(columnsTable);
    LoadRows(dataTable);
    // With no data rows the header stays as loaded, neither merged nor fitted.
    if (RowCount() <= FixedRows())
        return;
    MergeEqualCells();
    if (m_variant == TColumnModelVariant::ExamSession) {
        WrapFixedColumns();
        FitColumnWidths();
        FitRowHeights();
    }
}

void TColumnModelGrid::LoadColumns(const QString &columnsTable)
{
    QString meta;
    // The table names are the frames' own constants.
    xpDataModule()->GetStringFromSQL(meta, QStringLiteral("SELECT meta FROM ") + columnsTable);
    LoadColumnsFromText(meta);
}

// Expects an object with settings.fixed_cols and a columns array. Call it on a cleared grid,
// because it appends to m_columns and only ever raises the row count.
void TColumnModelGrid::LoadColumnsFromText(const QString &meta)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(meta.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        throw EColumnModelError(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                             : QStringLiteral("Ожидался объект JSON"));
    const QJsonObject root = doc.object();
    int fixedCols = 0;
    {
        GridUpdate update(*this);
        fixedCols = intMember(objectMember(root, "settings"), "fixed_cols");
        const QJsonArray columns = arrayMember(root, "columns");
        // The grid keeps at least one column, so an empty columns array leaves a single column
        // without a model.
        setColCount(std::max<int>(1, int(columns.size())));
        for (int i = 0; i < int(columns.size()); ++i) {
            if (!columns.at(i).isObject())
                throw EColumnModelError(QStringLiteral("Описание столбца должно быть объектом JSON"));
            const QJsonObject column = columns.at(i).toObject();
            m_columns.push_back(NewColumnData());
            TColumnModelData *data = m_columns.back().get();
            // The vector holds unique_ptrs, so this address stays valid while m_columns grows with
            // later columns.
            SetCellObject(i, 0, QVariant::fromValue(data));
            // An absent or null field_name makes this a pivot column, and then all three pivot
            // members are required. FieldName stays empty in that case, and the lookups below tell
            // the two kinds apart by this.
            const auto field = column.constFind(QLatin1String("field_name"));
            if (field != column.constEnd() && !field->isNull()) {
                data->FieldName = stringMember(column, "field_name");
            } else {
                data->PivotFieldName = stringMember(column, "pivot_field_name");
                data->PivotId = intMember(column, "pivot_id");
                data->PivotFieldValue = stringMember(column, "pivot_field_value");
            }
            const QJsonArray titles = arrayMember(column, "column_title");
            // The header is as high as the longest title list. With lists of 1, 3 and 2 titles it
            // ends with three rows, and the shorter columns keep empty cells below their titles.
            if (int(titles.size()) > RowCount())
                setRowCount(int(titles.size()));
            for (int j = 0; j < int(titles.size()); ++j) {
                // A null title leaves the cell empty. In a fixed column MergeEqualCells treats
                // such a cell as a continuation of the title above it.
                if (titles.at(j).isNull())
                    continue;
                setCells(i, j, titles.at(j).toString());
                TCellProperties *p = GetCellProperties(i, j);
                p->SetAlignment(taCenter);
                p->SetColor(xp::colorToRgb(FixedColor(), palette()));
            }
            data->Alignment = AlignmentFromText(stringMember(column, "align"));
            const qint32 width = intMember(column, "width");
            // A width of 0 or less keeps the grid's default. The exam-session grid also stores the
            // width in the model, where FitColumnWidths uses it as a lower bound.
            if (width > 0) {
                setColWidths(i, width);
                if (m_variant == TColumnModelVariant::ExamSession)
                    data->Width = width;
            }
        }
    }
    // At this point every row is a title row, so the row count is the header height. LoadRows adds
    // its rows after these.
    setFixedRows(RowCount());
    // A fixed_cols larger than the number of columns is ignored, and the grid then has no fixed
    // columns, as ClearGrid left it.
    if (ColCount() >= fixedCols)
        setFixedCols(fixedCols);
}

// Folds consecutive records of equal rank into one grid row. Records with ranks 1, 1, 2 give two
// rows, the first filled from two records. The query's order by sort must therefore keep records
// of one rank together, since a rank that returns later starts a new row.
void TColumnModelGrid::LoadRows(const QString &dataTable)
{
    const std::unique_ptr<TqdmQuery> q =
        xpDataModule()->CreateDataSetFromSQL(QStringLiteral("SELECT * FROM ") + dataTable + QStringLiteral(" ORDER BY sort"));
    GridUpdate update(*this);
    TField *const rankField = q->FieldByName(u"rank");
    TField *const colorField = q->FindField(u"line_color");
    qint64 previousRank = -1;
    int row = RowCount() - 1;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint64 rank = rankField->AsInteger();
        if (rank != previousRank) {
            setRowCount(RowCount() + 1);
            row = RowCount() - 1;
            // line_color is optional. The colour is taken from the record that opens the row and
            // given to all its cells; later records of the same rank do not change it.
            if (colorField && !colorField->IsNull()) {
                const qint32 color = xp::colorToRgb(colorField->AsInteger(), palette());
                for (int c = 0; c < ColCount(); ++c)
                    GetCellProperties(c, row)->SetColor(color);
            }
        }
        previousRank = rank;
        for (int f = 0; f < q->FieldCount(); ++f) {
            TField *const field = q->Fields().Fields(f);
            // Each field is first tried as a direct column by name. When several records share a
            // row, the last one's text remains in the cell.
            const int col = FindColumnByField(field->FieldName());
            if (col >= 0 && col < ColCount()) {
                setCells(col, row, q->FieldByName(ColumnData(col)->FieldName)->AsString());
                GetCellProperties(col, row)->SetAlignment(ColumnData(col)->Alignment);
                continue;
            }
            // Otherwise the field may be a pivot key. If field "a" holds 7, the column with
            // PivotFieldName "a" and PivotId 7 receives this record's value from the field named
            // in its PivotFieldValue. Non-integer texts and keys without a column are skipped.
            bool isInteger = false;
            const qint32 key = field->AsString().toInt(&isInteger);
            if (!isInteger)
                continue;
            QString valueField;
            const int pivot = FindPivotColumn(field->FieldName(), key, &valueField);
            if (pivot < 0)
                continue;
            TField *const value = q->FindField(valueField);
            // A matched column that names a field absent from the data table is an error in the
            // description, so loading stops instead of leaving the cell blank.
            if (!value)
                throw EColumnModelError(QStringLiteral("Нет поля \"%1\"").arg(valueField));
            setCells(pivot, row, value->AsString());
            GetCellProperties(pivot, row)->SetAlignment(m_variant == TColumnModelVariant::ExamSession
                                                            ? taCenter
                                                            : ColumnData(pivot)->Alignment);
        }
    }
    // Widens each column to its longest text, titles included, and never narrows it. This runs
    // before merging, so each cell is measured against its own column only.
    if (m_variant == TColumnModelVariant::CurrentProgress) {
        for (int c = 0; c < ColCount(); ++c) {
            int need = ColWidths(c);
            for (int r = 0; r < RowCount(); ++r)
                need = std::max(need, MeasureTextWidth(Cells(c, r)) + kCellMargin);
            setColWidths(c, need);
        }
    }
}

// Compares names exactly, case included, and returns the first match. Pivot columns have an empty
// FieldName and are passed over; -1 means no direct column shows the field.
int TColumnModelGrid::FindColumnByField(const QString &name) const
{
    for (int c = 0; c < ColCount(); ++c)
        if (const TColumnModelData *d = ColumnData(c); d && !d->FieldName.isEmpty() && d->FieldName == name)
            return c;
    return -1;
}

int TColumnModelGrid::FindPivotColumn(const QString &name, qint32 key, QString *valueField) const
{
    for (int c = 0; c < ColCount(); ++c) {
        const TColumnModelData *d = ColumnData(c);
        if (d && d->FieldName.isEmpty() && d->PivotFieldName == name && d->PivotId == key) {
            if (valueField)
                *valueField = d->PivotFieldValue;
            return c;
        }
    }
    return -1;
}

// Ignores case. Texts other than "center" and "right" give left alignment, so an unknown word is
// not an error.
TAlignment TColumnModelGrid::AlignmentFromText(const QString &text)
{
    const QString lower = text.toLatin1().toLower();
    if (lower == QLatin1String("center"))
        return taCenter;
    if (lower == QLatin1String("right"))
        return taRightJustify;
    return taLeftJustify;
}

TGridRect TColumnModelGrid::BlockOf(int column, int row)
{
    return GetCellProperties(column, row)->GetCellRect();
}

// Makes each cell of the block its own origin with a span of one, undoing a merge. The whole block
// must be passed, otherwise the remaining cells would still refer to an origin that no longer
// spans them.
void TColumnModelGrid::dissolveBlock(const TGridRect &block)
{
    for (int r = block.Top; r <= block.Bottom; ++r)
        for (int c = block.Left; c <= block.Right; ++c) {
            TCellProperties *p = GetCellProperties(c, r);
            p->Column = p->MergeColumn = c;
            p->Row = p->MergeRow = r;
            p->ColSpan = 1;
            p->RowSpan = 1;
        }
}

void TColumnModelGrid::MergeBlock(const TGridRect &block)
{
    for (int r = block.Top; r <= block.Bottom; ++r)
        for (int c = block.Left; c <= block.Right; ++c) {
            // met is a copy of the rectangle, so it stays intact while dissolveBlock rewrites the
            // cells it was read from.
            const TGridRect met = BlockOf(c, r);
            if (met.Left != met.Right || met.Top != met.Bottom)
                dissolveBlock(met);
        }
    // MergeCells takes a size, not the far corner: the block with columns 2 to 4 in row 0 is
    // passed as width 3 and height 1.
    MergeCells(block.Left, block.Top, block.Right - block.Left + 1, block.Bottom - block.Top + 1);
}

// Merges in four steps that build on each other, so their order matters. A later step may dissolve
// an earlier block through MergeBlock. Texts are compared with the first cell of the run, not with
// the previous cell.
void TColumnModelGrid::MergeEqualCells()
{
    GridUpdate update(*this);
    const int headerRows = FixedRows();
    const int fixedCols = FixedCols();
    // A run in a fixed column stays inside the block of its left neighbour.
    const auto sameLeftBlock = [this](int c, int r, int start) {
        if (c == 0)
            return true;
        const TGridRect left = BlockOf(c - 1, r);
        return left.Top <= start && start <= left.Bottom;
    };
    // 1: header rows of the fixed columns, downwards.
    for (int c = 0; c < fixedCols; ++c) {
        int s = 0;
        while (s < headerRows) {
            int r = s + 1;
            while (r < headerRows && (Cells(c, r) == Cells(c, s) || Cells(c, r).isEmpty()) && sameLeftBlock(c, r, s))
                ++r;
            if (r - s >= 2)
                MergeBlock({c, s, c, r - 1});
            s = r;
        }
    }
    // 2: header rows, across, from the last fixed column.
    for (int r = 0; r < headerRows; ++r) {
        int s = fixedCols > 0 ? fixedCols - 1 : 0;
        while (s < ColCount()) {
            int c = s + 1;
            while (c < ColCount() && Cells(c, r) == Cells(s, r)) {
                // Below the first row, a run may not reach past the block above its start. If row
                // 0 has a block over columns 2 and 3, equal titles in row 1 starting at column 2
                // stop before column 4.
                if (r > 0) {
                    const TGridRect above = BlockOf(c, r - 1);
                    if (above.Left > s || s > above.Right)
                        break;
                }
                ++c;
            }
            if (c - s >= 2)
                MergeBlock({s, r, c - 1, r});
            s = c;
        }
    }
    // 3: data rows of the fixed columns, downwards.
    const int lastColumn = m_variant == TColumnModelVariant::ExamSession ? fixedCols - 2 : fixedCols - 1;
    for (int c = 0; c <= lastColumn; ++c) {
        int s = headerRows;
        while (s < RowCount()) {
            // An empty start cell ends the work on this column. Empty cells further down normally
            // join the run above; one can start a run only in the first data row or where the left
            // block cut the previous run.
            if (Cells(c, s).isEmpty())
                break;
            int r = s + 1;
            while (r < RowCount() && (Cells(c, r) == Cells(c, s) || Cells(c, r).isEmpty()) && sameLeftBlock(c, r, s))
                ++r;
            if (r - s >= 2)
                MergeBlock({c, s, c, r - 1});
            s = r;
        }
    }
    // 4: data rows of the fixed columns, across, from single cells only.
    for (int r = headerRows; r < RowCount(); ++r) {
        int s = 0;
        while (s < fixedCols) {
            const TGridRect start = BlockOf(s, r);
            // The first start cell that already belongs to a block ends the row, so the cells to
            // its right are not joined across.
            if (start.Left != start.Right || start.Top != start.Bottom)
                break;
            int c = s + 1;
            while (c < fixedCols && Cells(c, r) == Cells(s, r))
                ++c;
            if (c - s >= 2)
                MergeBlock({s, r, c - 1, r});
            s = c;
        }
    }
}

void TColumnModelGrid::WrapFixedColumns()
{
    for (int c = 0; c < FixedCols(); ++c)
        for (int r = 0; r < RowCount(); ++r)
            if (TCellProperties *p = GetCellProperties(c, r); p->IsMergeOrigin(c, r))
                p->SetWordWrap(true);
}

int TColumnModelGrid::MeasureTextWidth(const QString &text) const
{
    return QFontMetrics(font()).horizontalAdvance(text);
}

// Height of the text wrapped to the given width in the grid's font. The nearly unlimited rectangle
// height leaves room for any number of lines. Empty text or a width of 0 or less gives 0.
int TColumnModelGrid::MeasureTextHeight(const QString &text, int width) const
{
    if (text.isEmpty() || width <= 0)
        return 0;
    return QFontMetrics(font()).boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, text).height();
}

int TColumnModelGrid::blockWidth(const TGridRect &block) const
{
    int sum = 0;
    for (int c = block.Left; c <= block.Right; ++c)
        sum += ColWidths(c);
    return sum;
}

int TColumnModelGrid::blockHeight(const TGridRect &block) const
{
    int sum = 0;
    for (int r = block.Top; r <= block.Bottom; ++r)
        sum += RowHeights(r);
    return sum;
}

// Sizes the data columns by their titles, in two passes. Single-column titles and the described
// width come first; then spanning titles widen their columns only by what is still missing. Data
// texts are not measured, and no column is narrowed.
void TColumnModelGrid::FitColumnWidths()
{
    GridUpdate update(*this);
    for (int c = FixedCols(); c < ColCount(); ++c) {
        // Goes from the lowest title row upwards, so a narrower group below has already widened
        // its columns when a wider title above is checked.
        for (int r = FixedRows() - 1; r >= 0; --r) {
            TCellProperties *p = GetCellProperties(c, r);
            const TGridRect block = p->GetCellRect();
            if (!p->IsMergeOrigin(c, r) || block.Left != block.Right)
                continue;
            const int need = MeasureTextWidth(Cells(c, r)) + kCellMargin;
            if (ColWidths(c) < need)
                setColWidths(c, need);
        }
        if (const TColumnModelData *d = ColumnData(c); d && d->Width > ColWidths(c))
            setColWidths(c, d->Width);
    }
    for (int c = FixedCols(); c < ColCount(); ++c) {
        for (int r = FixedRows() - 1; r >= 0; --r) {
            TCellProperties *p = GetCellProperties(c, r);
            const TGridRect block = p->GetCellRect();
            const int n = block.Right - block.Left + 1;
            if (!p->IsMergeOrigin(c, r) || n < 2)
                continue;
            const int need = MeasureTextWidth(Cells(c, r)) + kCellMargin;
            const int sum = blockWidth(block);
            if (sum >= need)
                continue;
            // Spreads the shortage evenly and gives the remainder to the last column. If three
            // columns total 100 and the title needs 110, they grow by 3, 3 and 4.
            const int d = need - sum;
            for (int k = block.Left; k <= block.Right; ++k)
                setColWidths(k, ColWidths(k) + d / n + (k == block.Right ? d % n : 0));
        }
    }
}

void TColumnModelGrid::FitRowHeights()
{
    GridUpdate update(*this);
    // Starts again from the default height, so rows can shrink after a column has been widened.
    // Without this reset repeated fitting could only make them taller.
    for (int r = 0; r < RowCount(); ++r)
        setRowHeights(r, DefaultRowHeight());
    // Blocks of one row are fitted first, then those of several rows, which add only the height
    // still missing. In the opposite order a tall block could stretch rows that their own cells
    // would have made high enough.
    for (const bool tall : {false, true}) {
        for (int r = 0; r < RowCount(); ++r)
            for (int c = 0; c < ColCount(); ++c) {
                TCellProperties *p = GetCellProperties(c, r);
                if (!p->IsMergeOrigin(c, r))
                    continue;
                const TGridRect block = p->GetCellRect();
                const int n = block.Bottom - block.Top + 1;
                if ((n >= 2) != tall)
                    continue;
                // The margin is taken off the width available for wrapping and added to the
                // measured height. The full block width counts, so a merged title wraps less than
                // it would in one column.
                const int need = MeasureTextHeight(Cells(c, r), blockWidth(block) - kCellMargin) + kCellMargin;
                const int sum = blockHeight(block);
                if (sum >= need)
                    continue;
                const int d = need - sum;
                for (int k = block.Top; k <= block.Bottom; ++k)
                    setRowHeights(k, RowHeights(k) + d / n + (k == block.Bottom ? d % n : 0));
            }
    }
}

void TColumnModelGrid::ColumnResized()
{
    if (m_variant == TColumnModelVariant::ExamSession)
        FitRowHeights();
}

void TColumnModelGrid::ColumnSized(int col)
{
    ColumnResized();
    TAdvStringGrid::ColumnSized(col);
}

// Writes each merge block once, from its origin cell, and skips the cells it covers. Failures of
// the two caught kinds end in a message, and success is reported only after the file has been
// written.
void TColumnModelGrid::ExportToSpreadsheet(const QString &fileName)
{
    try {
        xp::Workbook book;
        const QString name = xpApp().GOUShort.trimmed().isEmpty() ? xpApp().GOUName : xpApp().GOUShort;
        // Excel allows at most 31 characters in a sheet name, so the name is cut to 30.
        xp::Worksheet &sheet = book.addSheet(name.left(30));
        for (int c = 0; c < ColCount(); ++c) {
            for (int r = 0; r < RowCount(); ++r) {
                TCellProperties *p = GetCellProperties(c, r);
                if (!p->IsMergeOrigin(c, r))
                    continue;
                const TGridRect block = p->GetCellRect();
                xp::CellFormat format;
                const TColumnModelData *d = ColumnData(c);
                format.horizontal = sheetAlignment(d ? d->Alignment : taLeftJustify);
                format.vertical = xp::VerticalAlignment::Center;
                format.wrapText = p->WordWrap;
                // Gives a cell borders only on the sides that lie on the block's edge, so no lines
                // cross the inside of a merged area. In a block over columns 1 to 3 the middle
                // cell gets top and bottom lines only.
                const auto outline = [&](int row, int column) {
                    xp::CellFormat f = format;
                    const xp::CellBorder thin{xp::BorderStyle::Thin};
                    if (row == block.Top)
                        f.top = thin;
                    if (row == block.Bottom)
                        f.bottom = thin;
                    if (column == block.Left)
                        f.left = thin;
                    if (column == block.Right)
                        f.right = thin;
                    return book.addFormat(f);
                };
                sheet.setCell(r, c, Cells(c, r), outline(r, c));
                sheet.setRowHeight(r, pointsToInches(RowHeights(r) + 2));
                sheet.setRowHeightAutomatic(r, m_variant == TColumnModelVariant::CurrentProgress);
                if (r == 0)
                    sheet.setColumnWidth(c, pointsToInches(ColWidths(c) + 2));
                if (block.Left != block.Right || block.Top != block.Bottom) {
                    sheet.mergeCells({block.Top, block.Left, block.Bottom, block.Right});
                    // The covered cells need formats of their own, because a spreadsheet draws the
                    // border of a merged area from each cell along its edge. The origin cell
                    // already has its format from setCell.
                    for (int rr = block.Top; rr <= block.Bottom; ++rr)
                        for (int cc = block.Left; cc <= block.Right; ++cc)
                            if (rr != r || cc != c)
                                sheet.setFormatId(rr, cc, outline(rr, cc));
                }
            }
        }
        xp::writeXls(book, fileName);
    } catch (const Exception &e) {
        program_messages::Information(QStringLiteral("Ошибка:") + e.message());
        return;
    } catch (const std::exception &e) {
        program_messages::Information(QStringLiteral("Ошибка:") + QString::fromUtf8(e.what()));
        return;
    }
    program_messages::Information(QStringLiteral("Экспорт выполнен"));
}
