/*
 * Holds a table in memory as a list of rows with a current position, and edits it through one
 * separate record buffer. Edit and Insert fill the buffer, field writes change it and Post moves
 * it into the rows; navigation, search and filter changes first post or cancel a pending edit.
 * Field reads go to a row under test, the buffer or the stored row, in that order. Row statuses,
 * saved original values and a journal let changes be listed, merged or undone, while data links
 * are told of events along the way.
 */
#include "BufDataset.h"

#include "DateUtils.h"
#include "Exception.h"
#include "FilterExpression.h"
#include "Variants.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

bool isEditing(TDataSetState s)
{
    return s == dsEdit || s == dsInsert;
}

} // namespace

// The null value is a member because fieldValue returns a reference, which must stay valid when
// there is no row to point into.
TBufDataset::TBufDataset() : m_null(xp::varNull()), m_dayZero(xp::dayZero())
{
    m_fields.m_owner = this;
}

TBufDataset::~TBufDataset()
{
    // A link may outlive the dataset; without this its pointer would lead to freed memory.
    for (TDataLink *link : m_links)
        link->m_dataSet = nullptr;
}

// --- checks

void TBufDataset::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(Name.isEmpty()
                                 ? QStringLiteral("Operation cannot be performed on an inactive dataset")
                                 : QStringLiteral("%1: Operation cannot be performed on an inactive dataset").arg(Name));
}

void TBufDataset::CheckInactive() const
{
    if (Active())
        throw EDatabaseError(Name.isEmpty()
                                 ? QStringLiteral("Operation cannot be performed on an active dataset")
                                 : QStringLiteral("%1: Operation cannot be performed on an active dataset").arg(Name));
}

void TBufDataset::CheckCanModify() const
{
    if (!CanModify())
        throw EDatabaseError(Name.isEmpty() ? QStringLiteral("Cannot modify a read-only dataset")
                                            : QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name));
}

// Does not return: callers go straight on to code that relies on an open record buffer.
void TBufDataset::notEditing(const QString &what) const
{
    const QString msg = QStringLiteral("%1: dataset is not in edit or insert mode").arg(what);
    throw EDatabaseError(Name.isEmpty() ? msg : Name + QStringLiteral(": ") + msg);
}

void TBufDataset::CheckRequiredFields()
{
    for (int i = 0; i < m_fields.Count(); ++i) {
        const TField *f = m_fields[i];
        if (f->Required && size_t(i) < m_buffer.size() && xp::varIsEmptyOrNull(m_buffer[size_t(i)]))
            throw EDatabaseError(QStringLiteral("Field \"%1\" must have a value").arg(f->FieldName()));
    }
}

// --- values

const std::vector<QVariant> *TBufDataset::activeRow() const
{
    // A row being filtered or read for a grid wins over the buffer, so that field reads inside
    // OnFilterRecord see the tested row even during an edit.
    if (m_filterRow)
        return m_filterRow;
    if (m_bufferShown)
        return &m_buffer;
    // The upper bound matters while rows are taken away under an open dataset: TakeDataFrom
    // empties the source before closing it, with the position still set.
    if (m_cur >= 0 && size_t(m_cur) < m_rows.size())
        return &m_rows[size_t(m_cur)].values;
    return nullptr;
}

const QVariant &TBufDataset::fieldValue(int index) const
{
    const std::vector<QVariant> *row = activeRow();
    // A negative index turns into a huge size_t and so ends here as Null too.
    if (!row || size_t(index) >= row->size())
        return m_null;
    return (*row)[size_t(index)];
}

QVariant TBufDataset::oldFieldValue(int index) const
{
    // During an insert the position still points at the row that was current before, whose values
    // are not the old values of the new one.
    if (m_state == dsInsert || m_cur < 0 || size_t(m_cur) >= m_rows.size())
        return m_null;
    const TRecord &rec = m_rows[size_t(m_cur)];
    if (rec.status == usInserted)
        return m_null;
    // The original is saved at the first change only, so this is the value before all edits since
    // the last merge, not before the latest post.
    const std::vector<QVariant> &vals = rec.original ? *rec.original : rec.values;
    return size_t(index) < vals.size() ? vals[size_t(index)] : m_null;
}

void TBufDataset::setFieldValue(TField *field, QVariant value)
{
    // The state is dsFilter while OnFilterRecord runs, so a handler that tries to write a field is
    // refused here as well.
    if (!isEditing(m_state))
        notEditing(QStringLiteral("Cannot set field \"%1\"").arg(field->FieldName()));
    if (field->ReadOnly)
        throw EDatabaseError(QStringLiteral("Field \"%1\" cannot be modified").arg(field->FieldName()));
    // The buffer has one value for each field while editing, which makes the field's index valid
    // without a check.
    m_buffer[size_t(field->Index())] = std::move(value);
    m_modified = true;
    DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
}

// --- structure and opening

void TBufDataset::createFields()
{
    m_fields.clear();
    for (int i = 0; i < m_fieldDefs.Count(); ++i)
        m_fields.add(std::make_unique<TField>(this, m_fieldDefs[i], i));
}

// The id and sequence counters are left running, so a bookmark taken before the rows were dropped
// does not match a row loaded later.
void TBufDataset::clearRows()
{
    m_rows.clear();
    m_journal.clear();
    m_buffer.clear();
    m_bufferShown = false;
    m_cur = -1;
    m_changedRows = 0;
    m_deletedRows = 0;
}

TBufDataset::TRecord TBufDataset::makeRecord(std::vector<QVariant> values, TUpdateStatus status)
{
    TRecord r;
    r.values = std::move(values);
    r.id = m_nextId++;
    r.status = status;
    // Rows that arrive unmodified get no sequence number; it serves only to order real changes in
    // GetChanges.
    if (status != usUnmodified)
        r.changeSeq = m_nextSeq++;
    return r;
}

// Dropping the rows first makes the dataset open empty, whereas Open alone shows rows put in while
// it was closed.
void TBufDataset::CreateDataset()
{
    CheckInactive();
    clearRows();
    Open();
}

void TBufDataset::LoadFromDataset(TBufDataset &source, bool move)
{
    CheckInactive();
    TakeDataFrom(source, move);
    Open();
}

void TBufDataset::TakeDataFrom(TBufDataset &source, bool move)
{
    if (&source == this)
        throw EDatabaseError(QStringLiteral("A dataset cannot load from itself"));
    CheckInactive();
    source.CheckActive();
    source.CheckBrowseMode();
    // Merging after CheckBrowseMode includes the row just posted, and makes moved records arrive
    // as unmodified, without originals of their own.
    source.MergeChangeLog();

    // The source's fields, so that names changed after its opening are kept.
    m_fieldDefs.Clear();
    for (int i = 0; i < source.m_fields.Count(); ++i) {
        const TField *f = source.m_fields[i];
        m_fieldDefs.Add(f->FieldName(), f->DataType(), f->Size(), f->Required);
    }
    clearRows();
    if (move) {
        m_rows = std::move(source.m_rows);
        source.m_rows.clear();
        source.Close();
        // Moved rows carry ids from the source's counter, which could equal ids given out here, so
        // they are numbered anew.
        for (TRecord &r : m_rows)
            r.id = m_nextId++;
    } else {
        m_rows.reserve(source.m_rows.size());
        for (const TRecord &r : source.m_rows)
            m_rows.push_back(makeRecord(r.values, usUnmodified));
    }
}

void TBufDataset::InternalOpen()
{
    InternalInitFieldDefs();
    createFields();
    const size_t n = size_t(m_fields.Count());
    // Rows may have been loaded before the fields existed. Padding them with Null keeps the rule
    // that a stored row has one value for each field, on which Locate's unchecked indexing rests.
    for (TRecord &r : m_rows)
        if (r.values.size() != n)
            r.values.resize(n, m_null);
}

void TBufDataset::InternalClose()
{
    clearRows();
    m_fields.clear();
}

void TBufDataset::SetActive(bool value)
{
    if (value == Active())
        return;
    if (value) {
        DoBeforeOpen();
        try {
            InternalOpen();
        } catch (...) {
            InternalClose();
            throw;
        }
        // Set directly, not through SetState, so links hear nothing until the position is known.
        // It goes back to dsInactive below so that SetState sees a change and reports the dataset
        // as opened.
        m_state = dsBrowse; // filter callbacks may read fields while positioning
        try {
            m_cur = nextAccepted(0, 1);
        } catch (...) {
            m_state = dsInactive;
            InternalClose();
            throw;
        }
        m_bof = true;
        m_eof = m_cur < 0;
        m_state = dsInactive;
        SetState(dsBrowse);
        DoAfterOpen();
        if (!IsEmpty())
            DoAfterScroll();
    } else {
        DoBeforeClose();
        m_buffer.clear();
        m_bufferShown = false;
        m_filterRow = nullptr;
        // Links are told before InternalClose, while the fields and rows they may still refer to
        // exist.
        SetState(dsInactive);
        InternalClose();
        m_bof = m_eof = true;
        DoAfterClose();
    }
}

void TBufDataset::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeRefresh();
    InternalRefresh();
    Resync();
    DoAfterRefresh();
}

void TBufDataset::SetState(TDataSetState value)
{
    if (value == m_state)
        return;
    // True only when the change crosses dsInactive. Going from dsBrowse to dsEdit sends 0, which
    // links receive as EditingChanged; opening and closing send 1, received as ActiveChanged.
    const bool activeChanged = (m_state == dsInactive) != (value == dsInactive);
    m_state = value;
    DataEvent(deUpdateState, activeChanged ? 1 : 0);
}

void TBufDataset::Resync()
{
    // A pending edit keeps its buffer through a resync; otherwise typed values would be lost.
    if (!isEditing(m_state)) {
        m_bufferShown = false;
        m_buffer.clear();
    }
    // Rows may have become fewer: position 4 with 3 rows left moves to 2, and with none left to
    // -1.
    if (m_cur >= qsizetype(m_rows.size()))
        m_cur = m_rows.empty() ? -1 : qsizetype(m_rows.size()) - 1;
    DataEvent(deDataSetChange);
}

// --- navigation

bool TBufDataset::accepts(qsizetype row) const
{
    if (!m_filtered || (!OnFilterRecord && !m_filterExpr))
        return true;
    const std::vector<QVariant> &vals = m_rows[size_t(row)].values;
    // The expression is tested first, so the handler is asked only about rows that passed it; a
    // row must satisfy both.
    if (m_filterExpr && !m_filterExpr->Accepts(*this, vals, m_filterOptions))
        return false;
    if (!OnFilterRecord)
        return true;
    // The handler reads fields of the tested row, not of the current one.
    auto *self = const_cast<TBufDataset *>(this);
    // The guard restores the state and the former row even when the handler throws. Saving the row
    // instead of clearing it also lets filter tests nest.
    const auto restore = qScopeGuard([self, state = m_state, row = m_filterRow] {
        self->m_state = state;
        self->m_filterRow = row;
    });
    self->m_state = dsFilter;
    self->m_filterRow = &vals;
    bool accept = true;
    self->OnFilterRecord(*self, accept);
    return accept;
}

// Includes the starting row itself and gives -1 when the end is reached. A start outside the rows,
// such as -1 or the row count, is allowed and finds nothing.
qsizetype TBufDataset::nextAccepted(qsizetype from, int step) const
{
    for (qsizetype i = from; i >= 0 && i < qsizetype(m_rows.size()); i += step)
        if (accepts(i))
            return i;
    return -1;
}

// Does not post: a buffer still open is discarded, so callers run CheckBrowseMode beforehand. Both
// end flags are cleared, and callers that want one set it afterwards.
void TBufDataset::setCursor(qsizetype row)
{
    m_cur = row;
    m_bof = m_eof = false;
    m_bufferShown = false;
    m_buffer.clear();
}

void TBufDataset::First()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    setCursor(nextAccepted(0, 1));
    m_bof = true;
    // When no row is accepted, both flags are true, which is how an empty dataset looks.
    m_eof = m_cur < 0;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void TBufDataset::Last()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    setCursor(nextAccepted(qsizetype(m_rows.size()) - 1, -1));
    m_eof = true;
    m_bof = m_cur < 0;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

int TBufDataset::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    // A buffer can still be shown in browse state after a post that skipped the row store; moving
    // on drops it.
    if (m_bufferShown) {
        m_bufferShown = false;
        m_buffer.clear();
    }
    int moved = 0;
    if (m_cur < 0) {
        m_bof = m_eof = true;
        return 0;
    }
    const int step = distance > 0 ? 1 : -1;
    // Steps over accepted rows only. From index 3 of 5 unfiltered rows, a distance of 3 reaches
    // index 4, finds nothing at 5, sets the end flag and returns 1. A distance of -2 counts down
    // to index 1 and returns -2.
    while (moved != distance) {
        const qsizetype n = nextAccepted(m_cur + step, step);
        if (n < 0) {
            (step > 0 ? m_eof : m_bof) = true;
            break;
        }
        m_cur = n;
        moved += step;
    }
    if (moved != 0) {
        (step > 0 ? m_bof : m_eof) = false;
        // After a full move the flag ahead is cleared even when the row reached is the last one;
        // it is set only by an attempt to go beyond it.
        if (moved == distance)
            (step > 0 ? m_eof : m_bof) = false;
        DataEvent(deDataSetScroll, moved);
        DoAfterScroll();
    }
    return moved;
}

// Counts from 1, with 0 for no row or a row being inserted. Under a filter it is the place among
// accepted rows: if rows 0, 2 and 4 pass and the position is 4, the result is 3. That runs the
// filter on every row up to the position.
int TBufDataset::RecNo() const
{
    if (!Active() || m_state == dsInsert || m_cur < 0)
        return 0;
    if (!m_filtered)
        return int(m_cur) + 1;
    int n = 0;
    for (qsizetype i = 0; i <= m_cur; ++i)
        if (accepts(i))
            ++n;
    return n;
}

// Moves by the difference, so a number past the end stops at the last accepted row. The current
// number is read after CheckBrowseMode, since posting an insert changes it.
void TBufDataset::SetRecNo(int value)
{
    CheckActive();
    CheckBrowseMode();
    const int cur = RecNo();
    if (value != cur)
        MoveBy(value - cur);
}

int TBufDataset::GetRecordCount() const
{
    if (!Active())
        return 0;
    if (!m_filtered || (!OnFilterRecord && !m_filterExpr))
        return int(m_rows.size());
    int n = 0;
    for (qsizetype i = 0; i < qsizetype(m_rows.size()); ++i)
        if (accepts(i))
            ++n;
    return n;
}

bool TBufDataset::IsEmpty() const
{
    if (!Active())
        return true;
    // Judged by the position, so a filter that rejects every row makes the dataset empty although
    // rows are stored, while a first row being inserted does not count as empty.
    return m_state != dsInsert && m_cur < 0;
}

// --- editing

void TBufDataset::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (isEditing(m_state)) {
        // Links deliver their pending values first, since these can set the modified flag that
        // decides between Post and Cancel. An untouched insert or edit is thus dropped quietly.
        UpdateRecord();
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void TBufDataset::UpdateRecord()
{
    if (!isEditing(m_state))
        notEditing(QStringLiteral("Cannot update the record"));
    DataEvent(deUpdateRecord);
}

void TBufDataset::beginInsertAppend(bool append)
{
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
    // Insert takes the place of the current row: at position 1 of 3 the new row gets index 1 and
    // the old one moves to 2. Append and an empty dataset use the end. The position itself does
    // not move until the post, so Cancel falls back to the former row.
    m_insertAt = append || m_cur < 0 ? qsizetype(m_rows.size()) : m_cur;
    m_buffer.assign(size_t(m_fields.Count()), m_null);
    m_bufferShown = true;
    m_bof = m_eof = false;
    SetState(dsInsert);
    // A failing OnNewRecord must not leave a half-filled insert open, so the dataset returns to
    // browsing before the exception goes on.
    try {
        DoOnNewRecord();
    } catch (...) {
        m_buffer.clear();
        m_bufferShown = false;
        SetState(dsBrowse);
        Resync();
        throw;
    }
    // Defaults from OnNewRecord alone do not make the row worth keeping.
    m_modified = false;
    DataEvent(deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void TBufDataset::Append()
{
    beginInsertAppend(true);
}

void TBufDataset::Insert()
{
    beginInsertAppend(false);
}

void TBufDataset::Edit()
{
    CheckActive();
    if (isEditing(m_state))
        return;
    CheckCanModify();
    // Nothing to edit turns the call into an append.
    if (IsEmpty()) {
        Append();
        return;
    }
    DoBeforeEdit();
    // A buffer left by a post that skipped the row store is what is shown,
    // so editing starts from it.
    if (!m_bufferShown)
        m_buffer = m_rows[size_t(m_cur)].values;
    m_bufferShown = true;
    // The row is remembered by id because its index may shift before the post.
    m_editId = m_rows[size_t(m_cur)].id;
    SetState(dsEdit);
    m_modified = false;
    DataEvent(deRecordChange);
    DoAfterEdit();
}

void TBufDataset::Post()
{
    CheckActive();
    if (!isEditing(m_state))
        notEditing(QStringLiteral("Cannot post"));
    // Brings in the values links still hold before BeforePost and the required-field check look at
    // the buffer.
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    DoBeforePost();
    // A missing required value throws here, before the state changes, so the dataset stays in edit
    // or insert with its buffer and can be corrected.
    InternalPost();
    SetState(dsBrowse);
    Resync();
    DoAfterPost();
}

void TBufDataset::InternalPost()
{
    CheckRequiredFields();
    WriteRecordBuffer();
}

// Forgets the buffer without storing it, so reads fall back to the row at the position. The state
// is left to the caller.
void TBufDataset::DropRecordBuffer()
{
    m_buffer.clear();
    m_bufferShown = false;
    m_bof = m_eof = m_cur < 0;
}

void TBufDataset::WriteRecordBuffer()
{
    if (m_state == dsInsert) {
        const qsizetype at = std::clamp<qsizetype>(m_insertAt, 0, qsizetype(m_rows.size()));
        TRecord rec = makeRecord(std::move(m_buffer), usInserted);
        // Inserts are journaled only once a deletion is in the journal, because only then do they
        // shift an index needed for undoing. Say B is deleted from A B C at index 1 and X inserted
        // at 0: X must go out before B returns to index 1. Earlier inserts are recognised by their
        // status alone.
        if (!m_journal.empty())
            m_journal.push_back({true, rec.id, at, 0, nullptr});
        m_rows.insert(m_rows.begin() + at, std::move(rec));
        ++m_changedRows;
        m_cur = at;
    } else {
        const qsizetype at = indexOfId(m_editId, m_cur);
        if (at < 0)
            throw EDatabaseError(QStringLiteral("The record being edited is no longer in the dataset"));
        TRecord &rec = m_rows[size_t(at)];
        // Posting without a real difference leaves the row's status and the change count alone.
        if (rec.values != m_buffer) {
            // Only the first change of an unmodified row saves the original and takes a sequence
            // number. Further edits keep both, and an inserted row stays usInserted whatever is
            // edited in it.
            if (rec.status == usUnmodified) {
                rec.original = std::make_unique<std::vector<QVariant>>(std::move(rec.values));
                rec.status = usModified;
                rec.changeSeq = m_nextSeq++;
                ++m_changedRows;
            }
            rec.values = std::move(m_buffer);
        }
        m_cur = at;
    }
    m_buffer.clear();
    m_bufferShown = false;
    m_bof = m_eof = false;
}

void TBufDataset::Cancel()
{
    CheckActive();
    if (!isEditing(m_state))
        return;
    DataEvent(deCheckBrowseMode);
    DoBeforeCancel();
    // Runs while the state is still edit or insert and the buffer is intact; both are reset only
    // afterwards.
    InternalCancel();
    m_buffer.clear();
    m_bufferShown = false;
    SetState(dsBrowse);
    m_bof = m_eof = m_cur < 0;
    Resync();
    DoAfterCancel();
}

void TBufDataset::Delete()
{
    CheckActive();
    // A row being inserted is not stored yet, so deleting it just cancels the insert.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (m_cur < 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify();
    DataEvent(deCheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    InternalDelete();
    m_buffer.clear();
    m_bufferShown = false;
    SetState(dsBrowse);
    Resync();
    DoAfterDelete();
    DoAfterScroll();
}

void TBufDataset::InternalDelete()
{
    // During an edit the row is found by its id, so the one removed is the one being edited even
    // if the position has changed.
    const qsizetype at = m_state == dsEdit ? indexOfId(m_editId, m_cur) : m_cur;
    if (at < 0 || at >= qsizetype(m_rows.size()))
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    auto rec = std::make_unique<TRecord>(std::move(m_rows[size_t(at)]));
    m_rows.erase(m_rows.begin() + at);
    // An inserted row that is deleted leaves no trace in the counts. A modified one passes from
    // the changed to the deleted count.
    if (rec->status == usInserted) {
        --m_changedRows;
    } else {
        if (rec->status == usModified)
            --m_changedRows;
        ++m_deletedRows;
    }
    const quint64 id = rec->id;
    // The whole record, with its id, status and original, goes into the journal, so undoing can
    // put it back as it was.
    m_journal.push_back({false, id, at, m_nextSeq++, std::move(rec)});

    // After the erase the same index holds the following row. Deleting index 2 of 3 finds nothing
    // there, so the search goes back from 1; with no accepted row left the position becomes -1.
    qsizetype next = nextAccepted(at, 1);
    if (next < 0)
        next = nextAccepted(at - 1, -1);
    m_cur = next;
    m_bof = m_eof = m_cur < 0;
}

void TBufDataset::AppendRow(const std::vector<QVariant> &values)
{
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    if (values.size() != size_t(m_fields.Count()))
        throw EDatabaseError(QStringLiteral("AppendRow: %1 values for %2 fields")
                                 .arg(values.size())
                                 .arg(m_fields.Count()));
    std::vector<std::vector<QVariant>> rows(1);
    rows[0].resize(values.size());
    // Converts to the field types here, because AppendRows stores what it is given unchanged.
    for (size_t i = 0; i < values.size(); ++i)
        rows[0][i] = m_fields[int(i)]->ConvertValue(values[i]);
    AppendRows(std::move(rows));
}

void TBufDataset::AppendRows(std::vector<std::vector<QVariant>> &&rows)
{
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    const size_t n = size_t(m_fields.Count());
    // All rows are checked before the first is added, so a wrong length leaves the dataset
    // untouched.
    for (const std::vector<QVariant> &values : rows) {
        if (values.size() != n)
            throw EDatabaseError(QStringLiteral("AppendRow: %1 values for %2 fields").arg(values.size()).arg(n));
    }
    if (rows.empty())
        return;
    m_rows.reserve(m_rows.size() + rows.size());
    for (std::vector<QVariant> &values : rows) {
        TRecord rec = makeRecord(std::move(values), usInserted);
        if (!m_journal.empty())
            m_journal.push_back({true, rec.id, qsizetype(m_rows.size()), 0, nullptr});
        m_rows.push_back(std::move(rec));
        ++m_changedRows;
        // An empty view takes the first accepted new row as its current one; otherwise the
        // position stays where it was.
        if (m_cur < 0 && accepts(qsizetype(m_rows.size()) - 1)) {
            m_cur = qsizetype(m_rows.size()) - 1;
            m_bof = true;
            m_eof = false;
        }
    }
    rows.clear();
    // One event covers the whole batch, and no scroll or post handlers run for its rows.
    DataEvent(deDataSetChange);
}

// --- row access for grids

std::vector<qsizetype> TBufDataset::AcceptedRows() const
{
    std::vector<qsizetype> rows;
    if (!Active())
        return rows;
    rows.reserve(m_rows.size());
    for (qsizetype i = 0; i < qsizetype(m_rows.size()); ++i)
        if (accepts(i))
            rows.push_back(i);
    return rows;
}

qsizetype TBufDataset::CurrentRow() const
{
    if (!Active() || m_state == dsInsert)
        return -1;
    return m_cur;
}

namespace {

// Points the dataset's field reads at one stored row while it lives.
class RowReadScope
{
public:
    // Takes a reference to the pointer itself and changes it for its lifetime. A null row leaves
    // it alone, so reads go on to the buffer; the destructor restores the saved value in both
    // cases, also when a field read throws.
    RowReadScope(const std::vector<QVariant> *&slot, const std::vector<QVariant> *row) : m_slot(slot), m_saved(slot)
    {
        if (row)
            m_slot = row;
    }
    ~RowReadScope() { m_slot = m_saved; }
    RowReadScope(const RowReadScope &) = delete;
    RowReadScope &operator=(const RowReadScope &) = delete;

private:
    const std::vector<QVariant> *&m_slot;
    const std::vector<QVariant> *m_saved;
};

} // namespace

QVariant TBufDataset::RowValue(qsizetype row, int field) const
{
    if (row < 0 || row >= qsizetype(m_rows.size()) || field < 0 || field >= m_fields.Count())
        return m_null;
    // The current row under edit is read from the buffer, so a grid shows what is being typed.
    // During an insert the buffer belongs to the new row, not to the one at the position, and
    // inside a filter test the stored values are used.
    const bool edited = row == m_cur && m_bufferShown && m_state != dsInsert && !m_filterRow;
    auto *self = const_cast<TBufDataset *>(this);
    RowReadScope scope(self->m_filterRow, edited ? nullptr : &m_rows[size_t(row)].values);
    return m_fields[field]->AsVariant();
}

QString TBufDataset::RowText(qsizetype row, int field) const
{
    if (row < 0 || row >= qsizetype(m_rows.size()) || field < 0 || field >= m_fields.Count())
        return QString();
    const bool edited = row == m_cur && m_bufferShown && m_state != dsInsert && !m_filterRow;
    auto *self = const_cast<TBufDataset *>(this);
    RowReadScope scope(self->m_filterRow, edited ? nullptr : &m_rows[size_t(row)].values);
    return m_fields[field]->AsString();
}

// --- search and bookmarks

qsizetype TBufDataset::indexOfId(quint64 id, qsizetype hint) const
{
    // Id 0 stands for no row, so an empty bookmark is never found.
    if (id == 0)
        return -1;
    // Tries the likely index first; the full scan is needed only when insertions or deletions have
    // moved the row.
    if (hint >= 0 && hint < qsizetype(m_rows.size()) && m_rows[size_t(hint)].id == id)
        return hint;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return qsizetype(i);
    return -1;
}

bool TBufDataset::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    std::vector<const TField *> fields;
    for (const QString &name : keyFields.split(u';', Qt::SkipEmptyParts)) {
        const QString n = name.trimmed();
        if (!n.isEmpty())
            fields.push_back(FieldByName(n));
    }
    if (fields.empty())
        throw EDatabaseError(QStringLiteral("Locate: no key fields given"));

    QVariantList raw;
    // A lone key may be given as a plain value. Two fields such as "Name;City" need a list of two
    // values, in the same order.
    if (fields.size() == 1 && keyValues.typeId() != QMetaType::QVariantList)
        raw.append(keyValues);
    else
        raw = keyValues.toList();
    if (raw.size() != qsizetype(fields.size()))
        throw EDatabaseError(QStringLiteral("Locate: %1 key values for %2 key fields")
                                 .arg(raw.size())
                                 .arg(fields.size()));

    const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    std::vector<QVariant> keys;
    // Keys are converted to the field types before the scan, so that a number given as text can
    // equal a stored number.
    for (size_t k = 0; k < fields.size(); ++k)
        keys.push_back(fields[k]->ConvertValue(raw[qsizetype(k)]));

    auto matches = [&](const std::vector<QVariant> &row) {
        for (size_t k = 0; k < fields.size(); ++k) {
            const QVariant &v = row[size_t(fields[k]->Index())];
            const bool vNull = xp::varIsEmptyOrNull(v), kNull = xp::varIsNull(keys[k]);
            // Null matches only Null: a Null key finds rows without a value, and with a partial
            // key too a row without a value is not found by text.
            if (vNull || kNull) {
                if (vNull != kNull)
                    return false;
                continue;
            }
            if (xp::isTextFieldType(fields[k]->DataType())) {
                const QString a = v.toString(), b = keys[k].toString();
                // With both options set, the key "ab" finds "Abacus"; without the partial option
                // the whole text must agree.
                const bool ok = options.testFlag(loPartialKey) ? a.startsWith(b, cs)
                                                               : a.compare(b, cs) == 0;
                if (!ok)
                    return false;
            } else if (v != keys[k]) {
                return false;
            }
        }
        return true;
    };

    for (qsizetype i = 0; i < qsizetype(m_rows.size()); ++i) {
        // Keys are compared before the filter is asked, so OnFilterRecord runs only for rows that
        // match. The first hit from the top wins, wherever the position was, and a failed search
        // leaves the position alone.
        if (matches(m_rows[size_t(i)].values) && accepts(i)) {
            DoBeforeScroll();
            setCursor(i);
            DataEvent(deDataSetChange);
            DoAfterScroll();
            return true;
        }
    }
    return false;
}

TBookmark TBufDataset::GetBookmark() const
{
    if (!Active() || m_state == dsInsert || m_cur < 0)
        return {};
    // The bookmark holds the row's id, not its index, so it survives insertions and deletions
    // around it.
    return {m_rows[size_t(m_cur)].id};
}

bool TBufDataset::BookmarkValid(const TBookmark &bookmark) const
{
    return Active() && indexOfId(bookmark.Id) >= 0;
}

void TBufDataset::GotoBookmark(const TBookmark &bookmark)
{
    CheckActive();
    CheckBrowseMode();
    const qsizetype at = indexOfId(bookmark.Id);
    if (at < 0)
        throw EDatabaseError(QStringLiteral("Bookmark not found"));
    DoBeforeScroll();
    setCursor(at);
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

// --- blobs

std::unique_ptr<TBlobStream> TBufDataset::CreateBlobStream(TField *field, TBlobStreamMode mode)
{
    if (!field || field->DataSet() != this)
        throw EDatabaseError(QStringLiteral("CreateBlobStream: the field is not of this dataset"));
    CheckActive();
    // Refused when the stream is opened, since an error from the field write at the stream's
    // destruction would be swallowed.
    if (mode != TBlobStreamMode::bmRead && !isEditing(m_state))
        notEditing(QStringLiteral("Cannot write field \"%1\"").arg(field->FieldName()));
    return std::make_unique<TBlobStream>(field, mode);
}

// --- filter

void TBufDataset::refilter()
{
    if (!Active())
        return;
    // A current row that still passes stays current; otherwise the view starts again at its first
    // accepted row.
    if (m_cur < 0 || !accepts(m_cur)) {
        setCursor(nextAccepted(0, 1));
        m_bof = true;
        m_eof = m_cur < 0;
    }
    DataEvent(deDataSetChange);
}

void TBufDataset::SetFiltered(bool value)
{
    if (value == m_filtered)
        return;
    // The pending edit is settled under the old filter, before refilter can move the position and
    // discard the buffer.
    if (Active())
        CheckBrowseMode();
    m_filtered = value;
    refilter();
}

void TBufDataset::SetFilter(const QString &text)
{
    // The new expression is built before anything changes, so if that throws, the old filter stays
    // in force. Blank text means no expression.
    std::unique_ptr<xp::TFilterExpression> expr;
    if (!text.trimmed().isEmpty())
        expr = std::make_unique<xp::TFilterExpression>(text);
    if (m_filtered && Active())
        CheckBrowseMode();
    m_filterExpr = std::move(expr);
    m_filterText = text;
    if (m_filtered)
        refilter();
}

void TBufDataset::SetFilterOptions(TFilterOptions options)
{
    if (options == m_filterOptions)
        return;
    if (m_filtered && Active())
        CheckBrowseMode();
    // The options are read anew at each test, so the expression need not be rebuilt.
    m_filterOptions = options;
    if (m_filtered)
        refilter();
}

void TBufDataset::Refilter()
{
    if (!Active())
        return;
    CheckBrowseMode();
    refilter();
}

// --- change log

TUpdateStatus TBufDataset::UpdateStatus() const
{
    if (m_state == dsInsert)
        return usInserted;
    if (!Active() || m_cur < 0)
        return usUnmodified;
    return m_rows[size_t(m_cur)].status;
}

std::vector<TChangeRecord> TBufDataset::GetChanges() const
{
    std::vector<std::pair<quint64, TChangeRecord>> out;
    const size_t n = size_t(m_fields.Count());
    for (const TRecord &r : m_rows) {
        if (r.status == usUnmodified)
            continue;
        TChangeRecord c;
        c.Status = r.status;
        c.Bookmark = {r.id};
        c.Values = r.values;
        // An inserted row has no original and reports Null for each field as its old values.
        c.OldValues = r.original ? *r.original : std::vector<QVariant>(n, m_null);
        out.emplace_back(r.changeSeq, std::move(c));
    }
    for (const TJournalEntry &e : m_journal) {
        // Insert entries hold no record, so they must be skipped before the record is looked at.
        // Rows both inserted and deleted since the last merge are left out.
        if (e.inserted || e.record->status == usInserted)
            continue;
        TChangeRecord c;
        c.Status = usDeleted;
        c.Values = e.record->values;
        // A row modified and then deleted reports its last values, and as old values those from
        // before its first change.
        c.OldValues = e.record->original ? *e.record->original : e.record->values;
        out.emplace_back(e.seq, std::move(c));
    }
    // Puts stored rows and deletions into one order of change. A row modified as 5, an insert as 6
    // and a deletion as 7 come out in that order, wherever the rows lie; editing the first again
    // leaves it at 5.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<TChangeRecord> result;
    result.reserve(out.size());
    for (auto &p : out)
        result.push_back(std::move(p.second));
    return result;
}

// Accepts the present values as the new baseline: originals and journal are dropped, so
// CancelUpdates can no longer go back past this point.
void TBufDataset::MergeChangeLog()
{
    if (m_changedRows == 0 && m_journal.empty())
        return;
    for (TRecord &r : m_rows) {
        r.status = usUnmodified;
        r.original.reset();
        r.changeSeq = 0;
    }
    m_journal.clear();
    m_changedRows = 0;
    m_deletedRows = 0;
}

void TBufDataset::CancelUpdates()
{
    if (!Active())
        return;
    Cancel();
    // Taken by id after Cancel, since the steps below move indexes and can remove the row or bring
    // others back.
    const TBookmark keep = GetBookmark();
    // Undo the journaled steps newest first, so that each index is valid again.
    for (auto it = m_journal.rbegin(); it != m_journal.rend(); ++it) {
        if (it->inserted) {
            const qsizetype at = indexOfId(it->id, it->index);
            if (at >= 0)
                m_rows.erase(m_rows.begin() + at);
        } else {
            const qsizetype at = std::clamp<qsizetype>(it->index, 0, qsizetype(m_rows.size()));
            // The record comes back with its status and original, so the passes below treat it
            // like a row that was never deleted: an inserted one is removed, a modified one gets
            // its old values.
            m_rows.insert(m_rows.begin() + at, std::move(*it->record));
        }
    }
    m_journal.clear();
    // Catches the inserts made while the journal was empty, which have no entry of their own.
    std::erase_if(m_rows, [](const TRecord &r) { return r.status == usInserted; });
    for (TRecord &r : m_rows) {
        if (r.original)
            r.values = std::move(*r.original);
        r.original.reset();
        r.status = usUnmodified;
        r.changeSeq = 0;
    }
    m_changedRows = 0;
    m_deletedRows = 0;

    const qsizetype at = indexOfId(keep.Id);
    // The former row may be gone or, with its old values back, no longer pass the filter; then the
    // first accepted row becomes current.
    if (at >= 0 && accepts(at)) {
        setCursor(at);
    } else {
        setCursor(nextAccepted(0, 1));
        m_bof = true;
        m_eof = m_cur < 0;
    }
    DataEvent(deDataSetChange);
}

// --- data links

void TBufDataset::DisableControls()
{
    ++m_disableCount;
}

void TBufDataset::EnableControls()
{
    if (m_disableCount == 0)
        return;
    // Calls nest, and only the last one releases the events. However many were held back, links
    // get a single full change notice.
    if (--m_disableCount == 0 && m_eventPending) {
        m_eventPending = false;
        notifyLinks(deDataSetChange, 0);
    }
}

void TBufDataset::DataEvent(TDataEvent event, qintptr info)
{
    notifyLinks(event, info);
}

void TBufDataset::notifyLinks(TDataEvent event, qintptr info)
{
    if (m_links.empty())
        return;
    // These events pass even while controls are disabled: the first two collect or settle values
    // before a post, and a link must learn at once that the dataset opened or closed.
    const bool passes = event == deUpdateRecord || event == deCheckBrowseMode
                        || (event == deUpdateState && info != 0);
    if (m_disableCount > 0 && !passes) {
        m_eventPending = true;
        return;
    }
    // A link may detach itself (or another) while being told.
    const std::vector<TDataLink *> links = m_links;
    for (TDataLink *link : links) {
        // Looks for the pointer in the live list without touching the link, which may already be
        // destroyed.
        if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
            continue;
        switch (event) {
        case deFieldChange:
            // For this event the number carries the field pointer that setFieldValue put in.
            link->RecordChanged(reinterpret_cast<TField *>(info));
            break;
        case deRecordChange:
            link->RecordChanged(nullptr);
            break;
        case deDataSetChange:
        case deLayoutChange:
            link->DataSetChanged();
            break;
        case deDataSetScroll:
            link->DataSetScrolled(int(info));
            break;
        case deUpdateRecord:
            link->UpdateData();
            break;
        case deUpdateState:
            if (info != 0)
                link->ActiveChanged();
            else
                link->EditingChanged();
            break;
        case deCheckBrowseMode:
            link->CheckBrowseMode();
            break;
        case deConnectChange:
            break;
        }
    }
}

// --- event hooks

#define XP_DATASET_HOOK(Hook, Event) \
    void TBufDataset::Hook()         \
    {                                \
        if (Event)                   \
            Event(*this);            \
    }

// Each of these methods calls its handler if one is set, and an exception from it passes to the
// caller. A BeforePost that throws therefore stops Post before anything is stored, and a
// BeforeDelete keeps the row.
XP_DATASET_HOOK(DoBeforeOpen, BeforeOpen)
XP_DATASET_HOOK(DoAfterOpen, AfterOpen)
XP_DATASET_HOOK(DoBeforeClose, BeforeClose)
XP_DATASET_HOOK(DoAfterClose, AfterClose)
XP_DATASET_HOOK(DoBeforeInsert, BeforeInsert)
XP_DATASET_HOOK(DoAfterInsert, AfterInsert)
XP_DATASET_HOOK(DoOnNewRecord, OnNewRecord)
XP_DATASET_HOOK(DoBeforeEdit, BeforeEdit)
XP_DATASET_HOOK(DoAfterEdit, AfterEdit)
XP_DATASET_HOOK(DoBeforePost, BeforePost)
XP_DATASET_HOOK(DoAfterPost, AfterPost)
XP_DATASET_HOOK(DoBeforeCancel, BeforeCancel)
XP_DATASET_HOOK(DoAfterCancel, AfterCancel)
XP_DATASET_HOOK(DoBeforeDelete, BeforeDelete)
XP_DATASET_HOOK(DoAfterDelete, AfterDelete)
XP_DATASET_HOOK(DoBeforeScroll, BeforeScroll)
XP_DATASET_HOOK(DoAfterScroll, AfterScroll)
XP_DATASET_HOOK(DoBeforeRefresh, BeforeRefresh)
XP_DATASET_HOOK(DoAfterRefresh, AfterRefresh)

#undef XP_DATASET_HOOK
