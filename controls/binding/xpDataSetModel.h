#pragma once

#include "DataSource.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace xp {

// A table model over the rows of a data source's dataset, one column per
// field (or per named field), for grids and drop-down lists. Reading never
// moves the dataset's cursor; the current record is reported as a row, and
// moveTo makes a row current. Editable models write through the fields
// (the dataset enters edit state through the source's AutoEdit).
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override;

    TDataSource *dataSource() const { return m_link.DataSource(); }
    void setDataSource(TDataSource *source) { m_link.SetDataSource(source); }
    TBufDataset *dataSet() const { return m_link.Active() ? m_link.DataSet() : nullptr; }

    // Field names of the columns; empty shows every field.
    void setColumns(const QStringList &fieldNames);
    const QStringList &columns() const { return m_columns; }
    // A title shown instead of the field's display label (empty: the label).
    void setColumnTitle(int column, const QString &title);
    // The field of a column, nullptr when the dataset lacks it.
    TField *columnField(int column) const;
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }

    // The row of the current record, -1 when none.
    int currentRow() const;
    // Moves the cursor to the record of a row.
    void moveTo(int row);
    // The stored row of the dataset shown in a row.
    qsizetype storedRow(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The current record moved (or the rows were reloaded).
    void currentRowChanged(int row);

private:
    class Link : public TDataSourceLink
    {
    public:
        explicit Link(DataSetModel *owner) : m_owner(owner) {}
        void ActiveChanged() override;
        void DataSetChanged() override;
        void DataSetScrolled(int distance) override;
        void RecordChanged(TField *field) override;
        void EditingChanged() override;

    private:
        DataSetModel *m_owner;
    };

    void reload();
    void currentChanged();
    int fieldIndex(int column) const;

    Link m_link{this};
    QStringList m_columns;
    QStringList m_titles;
    std::vector<qsizetype> m_rows;
    bool m_editable = false;
};

} // namespace xp
