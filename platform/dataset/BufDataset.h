#pragma once

#include "BlobStream.h"
#include "DataLink.h"
#include "Field.h"
#include "FieldDefs.h"
#include "Prefault.h"

#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening
};

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// What a data link is told (TDataLink); info is a TField* for deFieldChange,
// the distance for deDataSetScroll, and for deUpdateState 1 when the dataset
// opened or closed, 0 for a change between browse and editing.
// deConnectChange is for datasets bound to a connection (info 0: disconnected).
enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    deConnectChange
};

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TFilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

namespace xp {
class TFilterExpression;
}

// Identity of a row, valid while the row stays in the dataset (across edits,
// inserts and deletes of other rows; not across Close).
struct TBookmark
{
    quint64 Id = 0;
    bool IsValid() const { return Id != 0; }
    bool operator==(const TBookmark &) const = default;
};

// One pending change of the change log. Values are in field order.
struct TChangeRecord
{
    TUpdateStatus Status = usUnmodified;
    // The row while it is still in the dataset; invalid for a deleted row.
    TBookmark Bookmark;
    // Current values; for a deleted row the values it had when deleted.
    std::vector<QVariant> Values;
    // Values as of the last merge; all Null for an inserted row.
    std::vector<QVariant> OldValues;
};

// Buffered in-memory dataset: the payload table of protocol commands and the
// base of the client datasets. Rows live in memory; edits go to a record
// buffer and reach the rows on Post. Every posted insert, edit and delete is
// kept in a change log until MergeChangeLog (they then count as loaded data)
// or CancelUpdates (they are undone).
//
// Event order follows the data-aware convention:
//   Open:   BeforeOpen, AfterOpen, AfterScroll (when not empty)
//   Close:  BeforeClose, AfterClose (a pending edit is dropped without events)
//   Append/Insert: BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   Edit:   BeforeEdit, AfterEdit          Post:   BeforePost, AfterPost
//   Cancel: BeforeCancel, AfterCancel
//   Delete: BeforeDelete, BeforeScroll, AfterDelete, AfterScroll
//   moves:  BeforeScroll, AfterScroll (MoveBy/Next/Prior: AfterScroll only
//           when the cursor moved)
// Moving, appending or inserting while a record is edited first posts it when
// it was modified and cancels it otherwise. Posting an edit that changed no
// value leaves the row unmodified in the change log.
// Field names are looked up ignoring ASCII case. Fields are made from
// FieldDefs on opening and freed on closing: TField pointers and blob streams
// must not outlive the open dataset. Changing FieldDefs takes effect at the
// next opening.
class TBufDataset
{
public:
    using TDataSetNotifyEvent = std::function<void(TBufDataset &)>;
    using TFilterRecordEvent = std::function<void(TBufDataset &, bool &accept)>;

    TBufDataset();
    TBufDataset(const TBufDataset &) = delete;
    TBufDataset &operator=(const TBufDataset &) = delete;
    // Frees rows and fields without raising events; detaches the data links.
    virtual ~TBufDataset();

    QString Name;

    // --- structure
    TFieldDefs &FieldDefs() { return m_fieldDefs; }
    const TFieldDefs &FieldDefs() const { return m_fieldDefs; }
    TFields &Fields() { return m_fields; }
    const TFields &Fields() const { return m_fields; }
    int FieldCount() const { return m_fields.Count(); }
    TField *FindField(QStringView name) const { return m_fields.FindField(name); }
    TField *FieldByName(QStringView name) const { return m_fields.FieldByName(name); }

    // Opens an empty dataset with fields made from FieldDefs.
    void CreateDataset();
    // Takes over the structure and rows of an open source (its pending
    // changes merged first) and opens with them. With move the rows are moved
    // out and the source is closed; otherwise they are copied.
    void LoadFromDataset(TBufDataset &source, bool move = true);

    // --- opening
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool Active() const { return m_state != dsInactive; }
    virtual void SetActive(bool value);
    TDataSetState State() const { return m_state; }
    // Asks for the rows anew (derived datasets fetch them; here it only resyncs).
    void Refresh();

    bool ReadOnly = false;
    bool CanModify() const { return !ReadOnly; }

    // --- navigation (over the rows the filter accepts)
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    // 1-based position; 0 when there is no current row (empty, inserting).
    int RecNo() const;
    void SetRecNo(int value);
    int RecordCount() const { return GetRecordCount(); }
    bool IsEmpty() const;

    // --- editing
    void Append();
    void Insert();
    void Edit();
    virtual void Post();
    void Cancel();
    void Delete();
    // Posts a modified record and cancels an unmodified one.
    void CheckBrowseMode();
    // Asks the data links to write their pending values (before a post).
    void UpdateRecord();
    // True when a field was set since Edit/Append/Insert (and OnNewRecord).
    bool Modified() const { return m_modified; }

    // Appends a row at the end without events or state change, each value
    // converted to its field's type; logged as inserted like a posted append.
    // values.size() must equal FieldCount().
    void AppendRow(const std::vector<QVariant> &values);
    // Bulk form of AppendRow for loading answers: each row's values must
    // already be what ConvertValue gives for its field (they are moved in
    // unconverted), and one deDataSetChange is sent for all of them.
    void AppendRows(std::vector<std::vector<QVariant>> &&rows);

    // --- search and bookmarks
    // keyFields separated by ';'; keyValues one value, or a QVariantList with
    // one per field. Moves to the first match (scroll events) and returns true.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = {});
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &bookmark);
    bool BookmarkValid(const TBookmark &bookmark) const;

    // --- row access for grids, which show many records without moving the
    // cursor. AcceptedRows lists the stored rows the filter accepts, in
    // order; the numbers hold until the next deDataSetChange. RowValue and
    // RowText read a field of one of them as the field would (the record
    // buffer for the current row while it is edited). CurrentRow is the
    // stored row of the current record, -1 when there is none or a new
    // record is being inserted.
    std::vector<qsizetype> AcceptedRows() const;
    qsizetype CurrentRow() const;
    QVariant RowValue(qsizetype row, int field) const;
    QString RowText(qsizetype row, int field) const;

    // --- blobs
    std::unique_ptr<TBlobStream> CreateBlobStream(TField *field, TBlobStreamMode mode);

    // --- filter: OnFilterRecord and the Filter expression, both when Filtered.
    // The expression: comparisons "[name] = value" (also <>, <, >, <=, >=),
    // "[name] is null", "[name] is not null", joined by and, or, not and
    // brackets; values are SQL-style literals ('text', E'text', numbers,
    // true, false, null). A text ending in '*' compares as a prefix unless
    // foNoPartialCompare.
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool value);
    const QString &Filter() const { return m_filterText; }
    // Raises EDatabaseError on a malformed expression (the old one stays).
    void SetFilter(const QString &text);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions options);
    // Call after changing OnFilterRecord's logic while Filtered.
    void Refilter();

    // --- change log
    TUpdateStatus UpdateStatus() const;
    int ChangeCount() const { return m_changedRows + m_deletedRows; }
    // Pending changes in the order they were first made (a row inserted and
    // then deleted is not among them).
    std::vector<TChangeRecord> GetChanges() const;
    void MergeChangeLog();
    // Undoes every pending change: inserted rows go, deleted rows come back
    // where they were, modified rows get their old values.
    void CancelUpdates();

    // --- data links
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    virtual void DataEvent(TDataEvent event, qintptr info = 0);

    // --- events (set by the owner)
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TFilterRecordEvent OnFilterRecord;

protected:
    // Event hooks; each calls its event. Override to add work around it.
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoOnNewRecord();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();

    // Structure and row-store steps. InternalOpen runs InternalInitFieldDefs
    // and makes the fields from FieldDefs; rows loaded beforehand stay.
    virtual void InternalInitFieldDefs() {}
    virtual void InternalOpen();
    virtual void InternalClose();
    // Writes the record buffer into the rows (after the required-field check).
    // A derived dataset that writes to a server instead may skip it: the
    // buffer then stays the shown record until the next move or Resync.
    virtual void InternalPost();
    // InternalPost without the required-field check: the record buffer goes
    // into the rows (a posted insert or edit, logged as such).
    void WriteRecordBuffer();
    // Drops the record buffer as Cancel does, leaving the state to the caller.
    void DropRecordBuffer();
    virtual void InternalDelete();
    virtual void InternalCancel() {}
    virtual void InternalRefresh() {}
    virtual int GetRecordCount() const;

    // LoadFromDataset without the opening, for an InternalOpen override that
    // fills the dataset from an answer: call it, then TBufDataset::InternalOpen.
    void TakeDataFrom(TBufDataset &source, bool move = true);
    // Raises EDatabaseError for a Null required field of the record buffer.
    void CheckRequiredFields();
    void CheckActive() const;
    void CheckInactive() const;
    void CheckCanModify() const;
    // Sets the state and tells the data links.
    void SetState(TDataSetState value);
    // Shows the stored current row again, dropping a buffer left after a post.
    void Resync();

private:
    friend class TField;

    struct TRecord
    {
        std::vector<QVariant> values;
        std::unique_ptr<std::vector<QVariant>> original; // values at last merge, once modified
        quint64 id = 0;
        quint64 changeSeq = 0;
        TUpdateStatus status = usUnmodified;
    };
    // Structural steps since the last merge, for CancelUpdates. Inserts are
    // journaled only once a delete is: before that, undoing them is removing
    // the rows marked inserted.
    struct TJournalEntry
    {
        bool inserted = false;           // else deleted
        quint64 id = 0;
        qsizetype index = 0;
        quint64 seq = 0;                 // when deleted
        std::unique_ptr<TRecord> record; // the deleted row
    };

    const std::vector<QVariant> *activeRow() const;
    const QVariant &fieldValue(int index) const;
    QVariant oldFieldValue(int index) const;
    void setFieldValue(TField *field, QVariant value);

    void createFields();
    void clearRows();
    TRecord makeRecord(std::vector<QVariant> values, TUpdateStatus status);
    qsizetype indexOfId(quint64 id, qsizetype hint = -1) const;
    bool accepts(qsizetype row) const;
    qsizetype nextAccepted(qsizetype from, int step) const;
    void setCursor(qsizetype row);
    void beginInsertAppend(bool append);
    void refilter();
    [[noreturn]] void notEditing(const QString &what) const;
    void notifyLinks(TDataEvent event, qintptr info);

    TFieldDefs m_fieldDefs;
    TFields m_fields;
    // Filled in one go by a load: the pages are touched in parallel first.
    std::vector<TRecord, xp::PrefaultAllocator<TRecord>> m_rows;
    std::vector<TJournalEntry> m_journal;
    std::vector<QVariant> m_buffer;  // record being edited or inserted
    bool m_bufferShown = false;      // reads come from m_buffer
    quint64 m_editId = 0;            // row being edited
    qsizetype m_insertAt = 0;
    qsizetype m_cur = -1;            // row index of the current record
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    TDataSetState m_state = dsInactive;
    const std::vector<QVariant> *m_filterRow = nullptr;
    QVariant m_null;
    QDateTime m_dayZero; // what a Null date reads as; made once, as building one is slow
    quint64 m_nextId = 1;
    quint64 m_nextSeq = 1;
    int m_changedRows = 0;
    int m_deletedRows = 0;
    bool m_filtered = false;
    QString m_filterText;
    TFilterOptions m_filterOptions;
    std::unique_ptr<xp::TFilterExpression> m_filterExpr;
    int m_disableCount = 0;
    bool m_eventPending = false;
    std::vector<TDataLink *> m_links;

    friend class TDataLink;
    friend class xp::TFilterExpression;
};
