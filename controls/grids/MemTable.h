#pragma once

#include "FieldDefs.h"

#include <QAbstractItemModel>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <vector>

class TBufDataset;

namespace xp {

// One column of the in-memory table.
struct MemColumn
{
    QString Name;
    // The caption shown for the column; the name when empty.
    QString DisplayLabel;
    TFieldType DataType = ftString;
    int Size = 0;

    QString Caption() const { return DisplayLabel.isEmpty() ? Name : DisplayLabel; }
};

// The rows a list grid shows, copied once from a query: typed columns and rows
// of QVariant (xp::varNull() for Null). Read-only for views. Flat by default;
// with tree fields set and tree mode on, a row whose parent field holds the
// key of another row is that row's child (rows without a known parent are
// top level). A row is addressed by its storage index ("record"), which stays
// the same until the rows are replaced. Field lookups ignore ASCII case.
class MemTable : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The storage index of a record (Qt::UserRole + 1).
    static constexpr int RecordRole = Qt::UserRole + 1;
    // The stored value as it is (Qt::UserRole + 2).
    static constexpr int ValueRole = Qt::UserRole + 2;

    explicit MemTable(QObject *parent = nullptr);
    ~MemTable() override;

    // --- structure
    // No columns and no rows: the table is closed.
    void close();
    bool active() const { return !m_columns.empty(); }
    // Replaces columns and rows (the rows are dropped).
    void setColumns(std::vector<MemColumn> columns);
    const std::vector<MemColumn> &columns() const { return m_columns; }
    int fieldCount() const { return int(m_columns.size()); }
    const MemColumn &column(int index) const { return m_columns.at(size_t(index)); }
    // -1 when no column has that name.
    int indexOfField(QStringView name) const;
    void setDisplayLabel(int column, const QString &label);
    // Counts the replacements of the column structure (close, setColumns,
    // loadFrom), so that views can tell a new structure from new rows.
    int structureSerial() const { return m_structureSerial; }

    // --- tree
    void setTreeFields(const QString &keyField, const QString &parentField);
    const QString &treeKeyField() const { return m_treeKey; }
    const QString &treeParentField() const { return m_treeParent; }
    // Takes effect with the next setRows (or at once when rows are loaded).
    void setTreeMode(bool on);
    bool treeMode() const { return m_treeMode; }
    // True when tree mode is on and both tree fields exist.
    bool hierarchical() const;

    // --- rows
    // Replaces all rows; each row has one value per column.
    void setRows(std::vector<std::vector<QVariant>> rows);
    void clearRows() { setRows({}); }
    int recordCount() const { return int(m_rows.size()); }
    const QVariant &value(int record, int column) const;
    // Null and empty give "", Booleans "True"/"False", numbers and texts
    // as QVariant::toString.
    QString text(int record, int column) const;
    // The first record whose column equals the value (integers compared as
    // integers, texts ignoring case); -1 when none.
    int findRecord(int column, const QVariant &value) const;

    // Copies the columns (name, label, type, size) and all rows of an open
    // dataset; the dataset's cursor does not move.
    void loadFrom(const TBufDataset &dataSet);

    // --- model addressing
    QModelIndex indexOfRecord(int record, int column = 0) const;
    // -1 for an invalid index.
    static int recordOf(const QModelIndex &index);
    // Parent record in tree mode, -1 for a top-level record.
    int parentRecord(int record) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void buildTree();

    std::vector<MemColumn> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    QString m_treeKey;
    QString m_treeParent;
    bool m_treeMode = false;
    int m_structureSerial = 0;
    // Tree shape: parent record per record (-1 top level), children per
    // record and the top-level records, row of each record under its parent.
    std::vector<int> m_parent;
    std::vector<std::vector<int>> m_children;
    std::vector<int> m_top;
    std::vector<int> m_rowInParent;
};

} // namespace xp
