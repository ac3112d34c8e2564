#pragma once

#include "BufDataset.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class TDataSourceLink;

// The link between a dataset and the controls of a form: controls and grids
// attach to the data source, which follows one dataset. Switching the
// dataset or disabling the source moves every attached link with it.
//
// Signals: dataChange(field) for a changed value of the current record
// (field set) and for any other change of what the record shows (field
// nullptr: scrolls, reloads, state changes); stateChange() when the dataset
// opens, closes or enters or leaves editing; updateData() before a post,
// after the links wrote their pending values.
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject *owner = nullptr);
    // Detaches every link first.
    ~TDataSource() override;

    TBufDataset *DataSet() const;
    void SetDataSet(TBufDataset *dataSet);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    // Controls put the dataset into edit state when the user starts typing.
    bool AutoEdit = true;

    // dsInactive without a dataset or while disabled.
    TDataSetState State() const;
    // Edit state from browse state when AutoEdit allows it.
    void Edit();
    bool IsLinkedTo(const TBufDataset *dataSet) const { return dataSet && DataSet() == dataSet; }

signals:
    void dataChange(TField *field);
    void stateChange();
    void updateData();

private:
    friend class TDataSourceLink;

    class Observer : public TDataLink
    {
    public:
        explicit Observer(TDataSource *owner) : m_owner(owner) {}
        void ActiveChanged() override;
        void DataSetChanged() override;
        void DataSetScrolled(int distance) override;
        void RecordChanged(TField *field) override;
        void EditingChanged() override;
        void UpdateData() override;

    private:
        TDataSource *m_owner;
    };

    void attach(TDataSourceLink *link);
    void detach(TDataSourceLink *link);

    Observer m_observer{this};
    std::vector<TDataSourceLink *> m_links;
    bool m_enabled = true;
};

// A dataset observer reached through a data source (the base of the
// controls' and grids' links). Active while the source is enabled and its
// dataset is open.
class TDataSourceLink : public TDataLink
{
public:
    TDataSourceLink() = default;
    ~TDataSourceLink() override;

    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *dataSource);

    bool Active() const;
    // In edit or insert state (and, for field links, able to modify).
    bool Editing() const { return m_editing; }
    // Refuses editing through this link.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);

    // Puts the dataset into edit state through the source (AutoEdit); true
    // when the link is editing afterwards.
    virtual bool Edit();
    // Asks the link to write its pending value now.
    void UpdateRecord();
    bool Updating() const { return m_updating; }

    void ActiveChanged() override;
    void EditingChanged() override;

protected:
    // What editing means for this link; dataset in edit or insert state here.
    virtual bool ComputeEditing() const;
    // Runs UpdateData with the updating flag set (value changes it makes do
    // not come back as record changes).
    void RunUpdating(const std::function<void()> &write);

private:
    friend class TDataSource;
    // The source's dataset changed or the source is going.
    void sourceDataSetChanged();

    TDataSource *m_dataSource = nullptr; // not owned
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
};

// The link of a control bound to one field of the source's dataset. The
// field is looked up by name (ASCII case ignored) whenever the dataset opens
// or the name changes; a name the dataset lacks binds no field.
//
// The control reports edits with Modified(); before a post the dataset asks
// for UpdateData, which hands a modified value to OnUpdateData once. Record
// changes of the field (or of the whole record) call OnDataChange and clear
// the modified flag, so that a control reloading its text from the field
// does not count as an edit.
class TFieldDataLink : public TDataSourceLink
{
public:
    TFieldDataLink() = default;

    const QString &FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    // nullptr without a bound field (also once the dataset is gone).
    TField *Field() const { return DataSet() ? m_field : nullptr; }

    // Not read-only, a field, the field writable and the dataset modifiable.
    bool CanModify() const;
    bool Edit() override;
    // The control's value differs from the field's.
    void Modified() { m_modified = true; }
    bool IsModified() const { return m_modified; }
    // Reloads the control from the field.
    void Reset();

    std::function<void()> OnDataChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnEditingChange;
    std::function<void()> OnActiveChange;

    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(TField *field) override;
    void EditingChanged() override;
    void UpdateData() override;

protected:
    bool ComputeEditing() const override;

private:
    void updateField();

    QString m_fieldName;
    TField *m_field = nullptr;
    bool m_modified = false;
};
