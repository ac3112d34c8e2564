/*
 * Stores rows by record number and presents them to Qt views as a flat list or a tree. Whatever
 * replaces rows, columns or tree settings ends in buildTree, which derives the parent, child and
 * position tables from m_rows. Index creation and lookup, rowCount and parent rely on those tables
 * alone. So buildTree has to run after the data changes and before endResetModel, when views start
 * asking again. An index carries its parent record plus one as internal id, and indexOfRecord and
 * recordOf convert between the two forms of address.
 */
#include "MemTable.h"

#include "BufDataset.h"
#include "Field.h"
#include "VarUtils.h"

#include <QDateTime>

#include <unordered_map>

namespace xp {

namespace {

bool isIntegerValue(const QVariant &v)
{
    return varKindIsInteger(varKind(v));
}

// A tree key of a value: integers by number, anything else by lower-case text.
QString treeKeyOf(const QVariant &v)
{
    // An empty key means "no key": such a row cannot be found as a parent, and a row whose parent
    // field is empty is top level.
    if (varIsEmptyOrNull(v))
        return QString();
    // The integer 5 and the text "5" both give "5", so key and parent columns of different types
    // still meet.
    if (isIntegerValue(v))
        return QString::number(v.toLongLong());
    return v.toString().toLower();
}

} // namespace

MemTable::MemTable(QObject *parent) : QAbstractItemModel(parent) {}

MemTable::~MemTable() = default;

void MemTable::close()
{
    beginResetModel();
    // Raised inside the reset, so a view that reacts to its end already reads the new number.
    ++m_structureSerial;
    m_columns.clear();
    m_rows.clear();
    buildTree();
    endResetModel();
}

void MemTable::setColumns(std::vector<MemColumn> columns)
{
    beginResetModel();
    ++m_structureSerial;
    m_columns = std::move(columns);
    // Old rows were laid out for the old columns and would no longer fit them.
    m_rows.clear();
    buildTree();
    endResetModel();
}

int MemTable::indexOfField(QStringView name) const
{
    // With duplicate names the first column wins.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (QStringView(m_columns[i].Name).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void MemTable::setDisplayLabel(int column, const QString &label)
{
    // An unknown column is ignored. A new label is no new structure, so the serial stays and only
    // the header is told to repaint.
    if (column < 0 || column >= fieldCount())
        return;
    m_columns[size_t(column)].DisplayLabel = label;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void MemTable::setTreeFields(const QString &keyField, const QString &parentField)
{
    m_treeKey = keyField;
    m_treeParent = parentField;
    // A flat or empty table only remembers the names; the next buildTree picks them up.
    if (m_treeMode && !m_rows.empty()) {
        beginResetModel();
        buildTree();
        endResetModel();
    }
}

void MemTable::setTreeMode(bool on)
{
    if (m_treeMode == on)
        return;
    beginResetModel();
    m_treeMode = on;
    buildTree();
    endResetModel();
}

bool MemTable::hierarchical() const
{
    // Must stay the same condition as the one in buildTree, otherwise this answer and the shape
    // shown to views would disagree.
    return m_treeMode && indexOfField(m_treeKey) >= 0 && indexOfField(m_treeParent) >= 0;
}

void MemTable::setRows(std::vector<std::vector<QVariant>> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Short rows are filled up with invalid values and long ones cut, so value() finds an entry
    // for every column. With 3 columns, a row of 2 values gets a third, invalid one.
    for (auto &row : m_rows)
        row.resize(m_columns.size());
    buildTree();
    endResetModel();
}

const QVariant &MemTable::value(int record, int column) const
{
    // at() throws std::out_of_range for a bad record or column, a negative one included, as it
    // becomes a huge size_t. The returned reference lasts only until the rows are replaced.
    return m_rows.at(size_t(record)).at(size_t(column));
}

QString MemTable::text(int record, int column) const
{
    const QVariant &v = value(record, column);
    if (varIsEmptyOrNull(v))
        return QString();
    // Handled before toString, which would give "true" and "false" in lower case.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

int MemTable::findRecord(int column, const QVariant &wanted) const
{
    if (column < 0 || column >= fieldCount())
        return -1;
    // The type of the wanted value picks the comparison for all cells: with the integer 12 a text
    // cell "12" also matches, since it converts to a number.
    const bool byNumber = isIntegerValue(wanted);
    const qlonglong number = byNumber ? wanted.toLongLong() : 0;
    const QString textValue = byNumber ? QString() : wanted.toString();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows[r][size_t(column)];
        // A Null cell never matches, not even when 0 or an empty text is wanted.
        if (varIsEmptyOrNull(v))
            continue;
        if (byNumber) {
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            if (ok && n == number)
                return int(r);
        } else if (v.toString().compare(textValue, Qt::CaseInsensitive) == 0) {
            return int(r);
        }
    }
    return -1;
}

void MemTable::loadFrom(const TBufDataset &dataSet)
{
    // Columns and rows are collected in locals first, so the model keeps its old content until the
    // reset and views see a single change.
    std::vector<MemColumn> columns;
    const TFields &fields = dataSet.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const TField *f = fields[i];
        columns.push_back({f->FieldName(), f->DisplayLabel(), f->DataType(), f->Size()});
    }
    std::vector<std::vector<QVariant>> rows;
    const auto accepted = dataSet.AcceptedRows();
    rows.reserve(accepted.size());
    // The stored row numbers may have gaps, but records are numbered without them: for stored rows
    // 0, 2 and 5, record 1 holds stored row 2.
    for (qsizetype stored : accepted) {
        std::vector<QVariant> row;
        row.reserve(columns.size());
        for (int i = 0; i < fields.Count(); ++i)
            row.push_back(dataSet.RowValue(stored, i));
        rows.push_back(std::move(row));
    }
    beginResetModel();
    ++m_structureSerial;
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    buildTree();
    endResetModel();
}

// Works in three steps: find each row's parent by key, cut loops, then hand out the rows to their
// sibling lists. In flat mode every parent stays -1, so all rows land in m_top, and m_children
// stays empty, which other methods take as the sign of a flat table.
void MemTable::buildTree()
{
    const int n = recordCount();
    m_parent.assign(size_t(n), -1);
    m_rowInParent.assign(size_t(n), 0);
    m_children.clear();
    m_top.clear();
    const int keyCol = indexOfField(m_treeKey);
    const int parentCol = indexOfField(m_treeParent);
    const bool tree = m_treeMode && keyCol >= 0 && parentCol >= 0;
    if (tree) {
        std::unordered_map<QString, int> byKey;
        // All keys are gathered before any parent is looked up, so a child may be stored ahead of
        // its parent. With a duplicate key emplace keeps the first row, and that one gets the
        // children.
        for (int r = 0; r < n; ++r) {
            const QString k = treeKeyOf(m_rows[size_t(r)][size_t(keyCol)]);
            if (!k.isEmpty())
                byKey.emplace(k, r);
        }
        for (int r = 0; r < n; ++r) {
            const QString p = treeKeyOf(m_rows[size_t(r)][size_t(parentCol)]);
            auto it = p.isEmpty() ? byKey.end() : byKey.find(p);
            // An unknown parent key, or a row naming itself, leaves the row at top level.
            if (it != byKey.end() && it->second != r)
                m_parent[size_t(r)] = it->second;
        }
        // A parent chain that loops would hide its rows: cut it at the row
        // where the loop closes, so that row becomes top level.
        for (int r = 0; r < n; ++r) {
            int steps = 0;
            for (int p = m_parent[size_t(r)]; p >= 0; p = m_parent[size_t(p)]) {
                // Rows 0 and 1 naming each other: the walk from 0 goes to 1 and back to 0, so row
                // 0 becomes top level and row 1 remains its child. The step count ends a walk that
                // runs into a loop which does not contain r and so would never come back to it.
                if (p == r || ++steps > n) {
                    m_parent[size_t(r)] = -1;
                    break;
                }
            }
        }
        m_children.assign(size_t(n), {});
    }
    // Siblings keep storage order. Parents -1, 0, -1, 0 give m_top = {0, 2}, children of record 0
    // = {1, 3} and rows in parent 0, 0, 1, 1.
    for (int r = 0; r < n; ++r) {
        const int p = m_parent[size_t(r)];
        auto &siblings = p < 0 ? m_top : m_children[size_t(p)];
        m_rowInParent[size_t(r)] = int(siblings.size());
        siblings.push_back(r);
    }
}

QModelIndex MemTable::indexOfRecord(int record, int column) const
{
    if (record < 0 || record >= recordCount() || column < 0 || column >= fieldCount())
        return QModelIndex();
    // The id is unsigned, so the parent is shifted by one and 0 stands for top level. In a tree
    // where record 3 is the second child of record 0, its index has row 1 and id 1.
    return createIndex(m_rowInParent[size_t(record)], column, quintptr(m_parent[size_t(record)] + 1));
}

int MemTable::recordOf(const QModelIndex &index)
{
    if (!index.isValid())
        return -1;
    // An index of another model, such as a sort proxy in front of this one, gives -1; it must be
    // mapped to the source first.
    const auto *model = qobject_cast<const MemTable *>(index.model());
    if (!model)
        return -1;
    // Undoes the shift made by indexOfRecord: id 1 and row 1 lead to the children of record 0 and
    // there to the second one.
    const int parentRecord = int(index.internalId()) - 1;
    const auto &siblings = parentRecord < 0 ? model->m_top : model->m_children[size_t(parentRecord)];
    if (index.row() < 0 || index.row() >= int(siblings.size()))
        return -1;
    return siblings[size_t(index.row())];
}

int MemTable::parentRecord(int record) const
{
    if (record < 0 || record >= recordCount())
        return -1;
    return m_parent[size_t(record)];
}

QModelIndex MemTable::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= fieldCount() || row < 0)
        return QModelIndex();
    int parentRec = -1;
    if (parent.isValid()) {
        // Only cells of column 0 have children, as Qt's tree views expect; rowCount keeps to the
        // same rule.
        if (parent.column() != 0)
            return QModelIndex();
        parentRec = recordOf(parent);
        if (parentRec < 0 || m_children.empty())
            return QModelIndex();
    }
    const auto &siblings = parentRec < 0 ? m_top : m_children[size_t(parentRec)];
    if (row >= int(siblings.size()))
        return QModelIndex();
    return createIndex(row, column, quintptr(parentRec + 1));
}

QModelIndex MemTable::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    const int parentRec = int(child.internalId()) - 1;
    if (parentRec < 0)
        return QModelIndex();
    // Column 0 is used whatever the child's column, so that all cells of a row report the same
    // parent.
    return indexOfRecord(parentRec, 0);
}

int MemTable::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_top.size());
    // An empty m_children means a flat table, and this test also guards the access by record
    // below.
    if (parent.column() != 0 || m_children.empty())
        return 0;
    const int rec = recordOf(parent);
    return rec < 0 ? 0 : int(m_children[size_t(rec)].size());
}

int MemTable::columnCount(const QModelIndex &) const
{
    return fieldCount();
}

QVariant MemTable::data(const QModelIndex &index, int role) const
{
    const int rec = recordOf(index);
    if (rec < 0 || index.column() >= fieldCount())
        return QVariant();
    switch (role) {
    // The display text is what GridFilterSortProxy filters by; its sort asks for ValueRole to get
    // the typed value.
    case Qt::DisplayRole:
        return text(rec, index.column());
    case Qt::EditRole:
    case ValueRole:
        return value(rec, index.column());
    case RecordRole:
        return rec;
    default:
        return QVariant();
    }
}

QVariant MemTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range are left to Qt's default.
    if (orientation != Qt::Horizontal || section < 0 || section >= fieldCount())
        return QAbstractItemModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].Caption();
    return QVariant();
}

Qt::ItemFlags MemTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Tells views that no row of a flat table can be expanded, so they need not ask for children.
    // No editable flag is set, which keeps the cells read-only.
    if (m_children.empty())
        f |= Qt::ItemNeverHasChildren;
    return f;
}

} // namespace xp
