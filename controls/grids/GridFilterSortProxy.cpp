/*
 * Filters and sorts a source model without changing it. A typed text becomes a ColumnFilter
 * through parse, and rowMatches tests it against display texts, while sorting goes by the stored
 * values from MemTable::ValueRole. A change of filter ends in refilter, which only filters again
 * when no sort keys are set and otherwise goes through resort. There a short-lived cache of sort
 * values is filled, read by lessThan during the sort and emptied afterwards. The cache is indexed
 * by source row, so it must not outlive that sort.
 */
#include "GridFilterSortProxy.h"

#include "MemTable.h"
#include "VarUtils.h"

#include <QDateTime>

namespace xp {

QString ColumnFilter::displayText() const
{
    switch (Operator) {
    case FilterOperator::Equal:
        return QLatin1Char('=') + Value;
    case FilterOperator::NotEqual:
        return QStringLiteral("<>") + Value;
    case FilterOperator::Contains:
        break;
    }
    return Value;
}

// "<>5" gives NotEqual with "5", "=abc" gives Equal with "abc", and ">5" stays a Contains search
// for ">5". A bare "=" or "<>" keeps its operator with an empty Value, which setColumnFilter
// accepts as a real filter.
ColumnFilter ColumnFilter::parse(const QString &text)
{
    if (text.startsWith(QStringLiteral("<>")))
        return {FilterOperator::NotEqual, text.mid(2)};
    if (text.startsWith(QLatin1Char('=')))
        return {FilterOperator::Equal, text.mid(1)};
    return {FilterOperator::Contains, text};
}

GridFilterSortProxy::GridFilterSortProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    setRecursiveFilteringEnabled(true);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    // Qt then does not sort again on its own when source data changes; refilter and setSortKeys
    // start the sorts themselves.
    setDynamicSortFilter(false);
}

void GridFilterSortProxy::setColumnFilter(int column, const ColumnFilter &filter)
{
    // Only an empty Contains means "no filter". An empty Equal is stored and keeps the rows whose
    // cell shows nothing; an empty NotEqual keeps the rows whose cell shows something.
    if (filter.Value.isEmpty() && filter.Operator == FilterOperator::Contains) {
        clearColumnFilter(column);
        return;
    }
    m_filters.insert(column, filter);
    refilter();
}

void GridFilterSortProxy::clearColumnFilter(int column)
{
    // Without a stored filter nothing would change, so the costly filter and sort run is skipped.
    if (!m_filters.contains(column))
        return;
    m_filters.remove(column);
    refilter();
}

void GridFilterSortProxy::clearFilters()
{
    if (m_filters.isEmpty())
        return;
    m_filters.clear();
    refilter();
}

void GridFilterSortProxy::refilter()
{
    // Without dynamic sorting the rows a filter lets in again would not
    // take their sorted places: a sorted list is sorted anew.
    if (m_sortKeys.isEmpty())
        invalidateRowsFilter();
    else
        resort();
}

void GridFilterSortProxy::setSortKeys(const QList<SortKey> &keys)
{
    // Stored before the sort starts, because fillSortCache and lessThan read the keys from here.
    m_sortKeys = keys;
    if (keys.isEmpty())
        sort(-1);
    else
        resort();
}

// Needs at least one key, since first() is taken from the list; both callers check this.
void GridFilterSortProxy::resort()
{
    // Each sort starts from the source order; lessThan compares all keys.
    fillSortCache();
    invalidate();
    // Qt is given only the first key's column and a fixed ascending order. Passing a descending
    // order here would turn round the result that lessThan has already adjusted for each key.
    sort(m_sortKeys.first().Column, Qt::AscendingOrder);
    // Later source changes could leave old values under the same row numbers, so lessThan must
    // find the cache empty and read the model instead.
    m_sortCache.clear();
}

void GridFilterSortProxy::fillSortCache()
{
    m_sortCache.clear();
    const QAbstractItemModel *src = sourceModel();
    if (!src)
        return;
    // Counts top-level rows only; child rows in a tree are compared through the slower path of
    // lessThan.
    const int rows = src->rowCount();
    for (const SortKey &key : m_sortKeys) {
        std::vector<CachedKey> column(size_t(std::max(rows, 0)));
        for (int r = 0; r < rows; ++r) {
            const QModelIndex i = src->index(r, key.Column);
            column[size_t(r)].Value = i.data(MemTable::ValueRole);
            if (!column[size_t(r)].Value.isValid())
                column[size_t(r)].Display = i.data(Qt::DisplayRole);
        }
        m_sortCache.push_back(std::move(column));
    }
}

bool GridFilterSortProxy::rowMatches(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *src = sourceModel();
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        // A filter on a column the source does not have is passed over instead of hiding every
        // row. It stays in m_filters and works again once such a column exists.
        if (it.key() < 0 || it.key() >= src->columnCount(sourceParent))
            continue;
        // The shown text is compared, not the stored value, so Equal "5" does not accept a cell
        // showing "05".
        const QString text = src->index(sourceRow, it.key(), sourceParent).data(Qt::DisplayRole).toString();
        const ColumnFilter &f = it.value();
        switch (f.Operator) {
        case FilterOperator::Equal:
            if (text.compare(f.Value, Qt::CaseInsensitive) != 0)
                return false;
            break;
        case FilterOperator::NotEqual:
            if (text.compare(f.Value, Qt::CaseInsensitive) == 0)
                return false;
            break;
        case FilterOperator::Contains:
            if (!text.contains(f.Value, Qt::CaseInsensitive))
                return false;
            break;
        }
    }
    return true;
}

bool GridFilterSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return rowMatches(sourceRow, sourceParent);
}

namespace {

bool isNumber(const QVariant &v)
{
    const TVarKind kind = varKind(v);
    return varKindIsInteger(kind) || kind == TVarKind::Single || kind == TVarKind::Double;
}

// -1, 0, 1; Null and empty first.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = varIsEmptyOrNull(a);
    const bool bn = varIsEmptyOrNull(b);
    // Two missing values count as equal, so the next sort key decides between them.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // By number 9 comes before 10; as text "10" would come before "9". Both sides must be numbers,
    // otherwise the text comparison below is used.
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const int c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

bool GridFilterSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Always sorted "ascending" by Qt; each key's own direction is applied here.
    const QAbstractItemModel *src = sourceModel();
    const size_t l = size_t(left.row());
    const size_t r = size_t(right.row());
    // The cache serves only top-level rows within its range and only while it has one column per
    // key. Child rows have row numbers that start again under each parent and would pick up
    // another row's values.
    if (m_sortCache.size() == size_t(m_sortKeys.size()) && !m_sortCache.empty() && !left.parent().isValid()
        && !right.parent().isValid() && l < m_sortCache.front().size() && r < m_sortCache.front().size()) {
        for (size_t k = 0; k < m_sortCache.size(); ++k) {
            const std::vector<CachedKey> &column = m_sortCache[k];
            const CachedKey &a = column[l];
            const CachedKey &b = column[r];
            const bool display = !a.Value.isValid() && !b.Value.isValid();
            const int c = display ? compareValues(a.Display, b.Display) : compareValues(a.Value, b.Value);
            // The first key that differs decides. With 7 on the left and 3 on the right c is 1:
            // false for ascending, true for descending, so 7 goes first.
            if (c != 0)
                return m_sortKeys[qsizetype(k)].Order == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        // Equal rows keep their source order, for descending keys as well.
        return left.row() < right.row();
    }
    // Same comparison as above, with the values read from the model under each row's own parent.
    for (const SortKey &key : m_sortKeys) {
        const QModelIndex ia = src->index(left.row(), key.Column, left.parent());
        const QModelIndex ib = src->index(right.row(), key.Column, right.parent());
        QVariant a = ia.data(MemTable::ValueRole);
        QVariant b = ib.data(MemTable::ValueRole);
        if (!a.isValid() && !b.isValid()) {
            a = ia.data(Qt::DisplayRole);
            b = ib.data(Qt::DisplayRole);
        }
        const int c = compareValues(a, b);
        if (c != 0)
            return key.Order == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    return left.row() < right.row();
}

} // namespace xp
