#pragma once

#include <QList>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

#include <vector>

namespace xp {

// How one column's filter compares a cell's display text with its value;
// every comparison ignores case.
enum class FilterOperator { Equal, NotEqual, Contains };

// The filter of one column: an operator and a plain value, never an
// expression built from cell text.
struct ColumnFilter
{
    FilterOperator Operator = FilterOperator::Contains;
    QString Value;

    bool operator==(const ColumnFilter &) const = default;
    // The text a filter cell shows: "=v", "<>v", or v for Contains.
    QString displayText() const;
    // The filter a user typed into a filter cell: a leading "=" or "<>"
    // selects the operator, anything else is Contains. Empty text gives
    // an empty Value (no filter).
    static ColumnFilter parse(const QString &text);
};

// One sort key: a source column and its direction.
struct SortKey
{
    int Column = -1;
    Qt::SortOrder Order = Qt::AscendingOrder;

    bool operator==(const SortKey &) const = default;
};

// Filter and sort in front of the in-memory table: per-column (operator,
// value) filters joined by "and", and a stable sort by several columns in
// the order of their keys. In tree mode a parent stays when a descendant
// matches. Values compare by type (numbers as numbers, texts ignoring case);
// Null sorts first.
class GridFilterSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GridFilterSortProxy(QObject *parent = nullptr);

    // An empty value removes the column's filter. Applied at once.
    void setColumnFilter(int column, const ColumnFilter &filter);
    void clearColumnFilter(int column);
    void clearFilters();
    bool hasColumnFilter(int column) const { return m_filters.contains(column); }
    ColumnFilter columnFilter(int column) const { return m_filters.value(column); }
    const QMap<int, ColumnFilter> &columnFilters() const { return m_filters; }

    // Sorts by the keys; an empty list restores the source order.
    void setSortKeys(const QList<SortKey> &keys);
    const QList<SortKey> &sortKeys() const { return m_sortKeys; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool rowMatches(int sourceRow, const QModelIndex &sourceParent) const;
    // The top-level rows' sort values, read once for the sort that
    // setSortKeys runs instead of twice per comparison.
    void fillSortCache();
    void resort();
    void refilter();

    QMap<int, ColumnFilter> m_filters;
    QList<SortKey> m_sortKeys;
    struct CachedKey
    {
        QVariant Value;
        // Only where the value is invalid: compared when both are.
        QVariant Display;
    };
    std::vector<std::vector<CachedKey>> m_sortCache;
};

} // namespace xp
