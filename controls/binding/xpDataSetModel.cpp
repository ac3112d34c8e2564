/*
 * Presents a dataset's records as table rows through m_rows, a list that gives the stored row
 * number for each view row. Notifications from the data link drive the model: a changed dataset
 * rebuilds the list in reload, while scrolling and record edits only emit signals. Reads fetch
 * text by stored row and leave the cursor alone. Writes first move the cursor to the edited row,
 * then go through the field of the current record.
 */
#include "xpDataSetModel.h"

#include "xpComponent.h"

#include <algorithm>

namespace xp {

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

DataSetModel::~DataSetModel()
{
    // Detaching happens here, while m_rows and the title lists still exist, because m_link is
    // declared before them and so is destroyed after them. Blocked signals keep views from hearing
    // of any reload this sets off.
    blockSignals(true);
    m_link.SetDataSource(nullptr);
}

void DataSetModel::Link::ActiveChanged()
{
    TDataSourceLink::ActiveChanged();
    m_owner->reload();
}

void DataSetModel::Link::DataSetChanged()
{
    m_owner->reload();
}

void DataSetModel::Link::DataSetScrolled(int)
{
    m_owner->currentChanged();
}

void DataSetModel::Link::RecordChanged(TField *)
{
    // The field is ignored and the whole current row is refreshed. When the current record is not
    // among the shown rows there is nothing to repaint.
    const int row = m_owner->currentRow();
    if (row >= 0)
        emit m_owner->dataChanged(m_owner->index(row, 0), m_owner->index(row, m_owner->columnCount() - 1));
}

void DataSetModel::Link::EditingChanged()
{
    TDataSourceLink::EditingChanged();
    RecordChanged(nullptr);
}

void DataSetModel::reload()
{
    TBufDataset *ds = dataSet();
    std::vector<qsizetype> rows = ds ? ds->AcceptedRows() : std::vector<qsizetype>();
    // An unchanged row list only needs a repaint, which spares views the loss of selection that a
    // reset brings. Without a dataset the model resets even if the list was already empty, because
    // the columns vanish too.
    if (rows == m_rows && ds) {
        if (!m_rows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    } else {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // Must follow the update of m_rows, since currentRow searches that list.
    currentChanged();
}

void DataSetModel::currentChanged()
{
    emit currentRowChanged(currentRow());
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    beginResetModel();
    m_columns = fieldNames;
    endResetModel();
    // A reset clears the current index in views, so the row is announced again.
    currentChanged();
}

void DataSetModel::setColumnTitle(int column, const QString &title)
{
    if (column < 0)
        return;
    // Fills the gap with empty titles, which headerData treats as not set. Titling column 2 of an
    // empty list appends three entries, and 0 and 1 stay empty.
    while (m_titles.size() <= column)
        m_titles.append(QString());
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int DataSetModel::fieldIndex(int column) const
{
    TBufDataset *ds = dataSet();
    if (!ds || column < 0)
        return -1;
    // Without named columns, column and field index are the same number.
    if (m_columns.isEmpty())
        return column < ds->FieldCount() ? column : -1;
    if (column >= m_columns.size())
        return -1;
    TField *f = ds->FindField(m_columns[column]);
    return f ? f->Index() : -1;
}

TField *DataSetModel::columnField(int column) const
{
    const int i = fieldIndex(column);
    // A non-negative index proves that dataSet() is not null, so it is used without a test.
    return i < 0 ? nullptr : dataSet()->Fields()[i];
}

int DataSetModel::currentRow() const
{
    TBufDataset *ds = dataSet();
    if (!ds)
        return -1;
    const qsizetype cur = ds->CurrentRow();
    // The binary search relies on m_rows being in ascending order. With rows 0, 2, 5 a cursor on 2
    // gives row 1; a cursor on 3 lands on 5, which differs, so the answer is -1.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), cur);
    if (cur < 0 || it == m_rows.end() || *it != cur)
        return -1;
    return int(it - m_rows.begin());
}

qsizetype DataSetModel::storedRow(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)] : -1;
}

void DataSetModel::moveTo(int row)
{
    TBufDataset *ds = dataSet();
    if (!ds || row < 0 || size_t(row) >= m_rows.size())
        return;
    const int cur = currentRow();
    if (cur == row)
        return;
    // With no known starting row the move counts from the first record. Otherwise it is relative:
    // from row 4 to row 1 is MoveBy(-3).
    if (cur < 0) {
        ds->First();
        ds->MoveBy(row);
    } else {
        ds->MoveBy(row - cur);
    }
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (!m_columns.isEmpty())
        return int(m_columns.size());
    TBufDataset *ds = dataSet();
    return ds ? ds->FieldCount() : 0;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int field = fieldIndex(index.column());
    const qsizetype row = storedRow(index.row());
    if (field < 0 || row < 0)
        return QVariant();
    return dataSet()->RowText(row, field);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    // A title set by hand wins, then the field's label, then the bare column name, which still
    // works while no dataset is open.
    if (section < m_titles.size() && !m_titles[section].isEmpty())
        return m_titles[section];
    if (TField *f = columnField(section))
        return f->DisplayLabel();
    return section < m_columns.size() ? QVariant(m_columns[section]) : QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable)
        if (TField *field = columnField(index.column()); field && !field->ReadOnly && field->DataSet()->CanModify())
            f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid())
        return false;
    // Becomes true only after the field has taken the text, so every early exit from the lambda
    // reports failure to the view.
    bool done = false;
    runGuarded(this, QStringLiteral("setData"), QStringLiteral("forms"), [&] {
        TField *field = columnField(index.column());
        if (!field)
            return;
        // The field writes to the current record, so the cursor has to be on the edited row before
        // edit state is entered.
        moveTo(index.row());
        if (!m_link.Editing())
            m_link.Edit();
        // Checked again because the request to edit may not have been granted.
        if (!m_link.Editing())
            return;
        field->SetAsString(value.toString());
        done = true;
    });
    return done;
}

} // namespace xp
