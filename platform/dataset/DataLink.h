#pragma once

class TBufDataset;
class TField;

// Observer of a dataset for bound controls and grids. Attach with SetDataSet;
// the link detaches itself when destroyed, and the dataset clears the link's
// pointer when the dataset goes first. Notifications run on the thread that
// changed the dataset; while the dataset's controls are disabled only
// ActiveChanged, UpdateData and CheckBrowseMode arrive, and one
// DataSetChanged follows EnableControls when something was held back.
class TDataLink
{
public:
    TDataLink() = default;
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;
    virtual ~TDataLink();

    TBufDataset *DataSet() const { return m_dataSet; }
    void SetDataSet(TBufDataset *dataSet);

    // Opened or closed.
    virtual void ActiveChanged() {}
    // Rows added, removed or reloaded; anything may have changed.
    virtual void DataSetChanged() {}
    // The current record moved by distance (0 when unknown).
    virtual void DataSetScrolled(int distance) {}
    // A value of the current record changed; field is nullptr for all of them.
    virtual void RecordChanged(TField *field) {}
    // Entered or left edit or insert state.
    virtual void EditingChanged() {}
    // About to post: write the control's pending value into its field.
    virtual void UpdateData() {}
    // About to leave edit or insert state (post, cancel, delete).
    virtual void CheckBrowseMode() {}

private:
    friend class TBufDataset;
    TBufDataset *m_dataSet = nullptr;
};
