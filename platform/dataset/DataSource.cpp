/*
 * Connects one dataset to many controls by two routes: a private observer turns the dataset's
 * notifications into signals, while each attached link registers with the dataset itself and is
 * told directly. The source keeps its own list of links to move or refresh them when its dataset
 * or enabled flag changes. A link caches whether it is editing and recomputes that in
 * EditingChanged(). Field links add a cached field pointer and a modified flag that decides
 * whether UpdateData() writes anything.
 */
#include "DataSource.h"

#include <algorithm>

namespace {

bool isEditingState(TDataSetState s)
{
    return s == dsEdit || s == dsInsert;
}

} // namespace

// --- TDataSource

TDataSource::TDataSource(QObject *owner) : QObject(owner) {}

TDataSource::~TDataSource()
{
    // Nobody listens to a source that is going.
    blockSignals(true);
    m_observer.SetDataSet(nullptr);
    // Iterates over a copy because SetDataSource(nullptr) calls detach(), which erases from
    // m_links during the loop.
    const std::vector<TDataSourceLink *> links = m_links;
    for (TDataSourceLink *link : links)
        link->SetDataSource(nullptr);
}

TBufDataset *TDataSource::DataSet() const
{
    return m_observer.DataSet();
}

void TDataSource::SetDataSet(TBufDataset *dataSet)
{
    if (dataSet == DataSet())
        return;
    // The observer moves first: links read their new target from DataSet(), which is the
    // observer's pointer.
    m_observer.SetDataSet(dataSet);
    const std::vector<TDataSourceLink *> links = m_links;
    for (TDataSourceLink *link : links)
        link->sourceDataSetChanged();
}

void TDataSource::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    const std::vector<TDataSourceLink *> links = m_links;
    // The links stay attached to the same dataset; only their Active() result changes, so they are
    // told directly.
    for (TDataSourceLink *link : links)
        link->ActiveChanged();
    emit stateChange();
    emit dataChange(nullptr);
}

TDataSetState TDataSource::State() const
{
    TBufDataset *ds = DataSet();
    if (!ds || !m_enabled)
        return dsInactive;
    return ds->State();
}

void TDataSource::Edit()
{
    // State() is dsInactive without a dataset, so DataSet() is not null once dsBrowse has matched.
    if (AutoEdit && State() == dsBrowse)
        DataSet()->Edit();
}

void TDataSource::attach(TDataSourceLink *link)
{
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
        m_links.push_back(link);
}

void TDataSource::detach(TDataSourceLink *link)
{
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

void TDataSource::Observer::ActiveChanged()
{
    emit m_owner->stateChange();
    emit m_owner->dataChange(nullptr);
}

void TDataSource::Observer::DataSetChanged()
{
    emit m_owner->dataChange(nullptr);
}

void TDataSource::Observer::DataSetScrolled(int)
{
    emit m_owner->dataChange(nullptr);
}

void TDataSource::Observer::RecordChanged(TField *field)
{
    emit m_owner->dataChange(field);
}

void TDataSource::Observer::EditingChanged()
{
    emit m_owner->stateChange();
    emit m_owner->dataChange(nullptr);
}

void TDataSource::Observer::UpdateData()
{
    emit m_owner->updateData();
}

// --- TDataSourceLink

TDataSourceLink::~TDataSourceLink()
{
    if (m_dataSource)
        m_dataSource->detach(this);
}

void TDataSourceLink::SetDataSource(TDataSource *dataSource)
{
    if (dataSource == m_dataSource)
        return;
    if (m_dataSource)
        m_dataSource->detach(this);
    m_dataSource = dataSource;
    if (m_dataSource)
        m_dataSource->attach(this);
    sourceDataSetChanged();
}

void TDataSourceLink::sourceDataSetChanged()
{
    TBufDataset *target = m_dataSource ? m_dataSource->DataSet() : nullptr;
    // SetDataSet() returns silently for an unchanged dataset, yet Active() may differ, for example
    // when moving from an enabled source to a disabled one on the same dataset.
    if (target == DataSet())
        ActiveChanged();
    else
        SetDataSet(target); // tells ActiveChanged itself
}

bool TDataSourceLink::Active() const
{
    return m_dataSource && m_dataSource->Enabled() && DataSet() && DataSet()->Active();
}

void TDataSourceLink::SetReadOnly(bool value)
{
    if (value == m_readOnly)
        return;
    m_readOnly = value;
    EditingChanged();
}

bool TDataSourceLink::ComputeEditing() const
{
    return Active() && isEditingState(DataSet()->State());
}

bool TDataSourceLink::Edit()
{
    if (!m_readOnly && m_dataSource && Active())
        m_dataSource->Edit();
    // Reflects the EditingChanged() received during the call, not a fresh look at the dataset's
    // state.
    return m_editing;
}

void TDataSourceLink::UpdateRecord()
{
    UpdateData();
}

void TDataSourceLink::RunUpdating(const std::function<void()> &write)
{
    const bool was = m_updating;
    m_updating = true;
    try {
        write();
    } catch (...) {
        // A flag left set after a throw would make a field link ignore later record changes.
        m_updating = was;
        throw;
    }
    m_updating = was;
}

void TDataSourceLink::ActiveChanged()
{
    EditingChanged();
}

void TDataSourceLink::EditingChanged()
{
    m_editing = ComputeEditing();
}

// --- TFieldDataLink

void TFieldDataLink::SetFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    updateField();
}

void TFieldDataLink::updateField()
{
    TField *field = nullptr;
    if (Active() && !m_fieldName.isEmpty())
        field = DataSet()->FindField(m_fieldName);
    // Set before EditingChanged(), whose ComputeEditing() reads the field through CanModify().
    m_field = field;
    EditingChanged();
    m_modified = false;
    if (OnDataChange)
        OnDataChange();
    // Cleared again because the handler may call Modified() while loading the control.
    m_modified = false;
}

bool TFieldDataLink::CanModify() const
{
    TField *field = Field();
    return !ReadOnly() && field && !field->ReadOnly && field->DataSet()->CanModify();
}

bool TFieldDataLink::ComputeEditing() const
{
    return CanModify() && TDataSourceLink::ComputeEditing();
}

bool TFieldDataLink::Edit()
{
    if (CanModify())
        TDataSourceLink::Edit();
    return Editing();
}

void TFieldDataLink::Reset()
{
    RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged()
{
    updateField();
    if (OnActiveChange)
        OnActiveChange();
}

void TFieldDataLink::DataSetChanged()
{
    RecordChanged(nullptr);
}

void TFieldDataLink::DataSetScrolled(int)
{
    RecordChanged(nullptr);
}

void TFieldDataLink::RecordChanged(TField *field)
{
    // A field set by OnUpdateData would otherwise reload the control in the middle of its own
    // write.
    if (Updating())
        return;
    if (field && field != Field())
        return;
    if (OnDataChange)
        OnDataChange();
    m_modified = false;
}

void TFieldDataLink::EditingChanged()
{
    const bool was = Editing();
    TDataSourceLink::EditingChanged();
    // A direct step from dsInsert to dsEdit keeps Editing() true and raises no event.
    if (was == Editing())
        return;
    if (!Editing())
        m_modified = false;
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::UpdateData()
{
    if (!m_modified)
        return;
    if (Field() && OnUpdateData)
        RunUpdating(OnUpdateData);
    // Reached only if the write did not throw; after an exception the value still counts as
    // pending. Without a bound field the pending edit is dropped.
    m_modified = false;
}
