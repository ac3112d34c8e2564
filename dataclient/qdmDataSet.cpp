/*
 * Fetches rows from a service into a client-side dataset, filters them by field values and, for
 * tables, sends edits back. Opening builds a command through the virtual CreateRequestCommand,
 * waits for its answer and loads the rows, with m_opening marking that stretch so that nested
 * opens do not send a second request. The query class supplies the statement and logs failed
 * opens. The table class also keeps a snapshot of the current row, taken on open, scroll, post and
 * cancel, from which it finds changed fields, the key and the lock to release.
 */
#include "qdmDataSet.h"

#include "Commands.h"
#include "Exception.h"
#include "Serializers.h"
#include "Streams.h"
#include "TextUtils.h"
#include "Variants.h"
#include "LogCategories.h"
#include "cxlogger.h"

#include <QUuid>

#include <chrono>
#include <thread>

namespace {

// KindEqual belongs to the field filter, where any other kind is treated as "not equal"; the two
// below are request kinds reported by GetRequestText.
constexpr qint32 KindEqual = 0;
constexpr qint32 KindQuery = 3;
constexpr qint32 KindTable = 4;

// A value counts as given when it is not Null and its text is not empty.
bool valueGiven(const QVariant &value)
{
    return !xp::varIsEmptyOrNull(value) && !xp::varToStr(value).isEmpty();
}

// Clears a flag on every way out.
class FlagScope
{
public:
    // The flag is held by reference, so it must outlive the scope object. Copying is deleted
    // because a destroyed copy would clear the flag too early.
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

// Pairs DisableControls with EnableControls, also when an exception leaves the block. Scopes may
// nest: SetFieldFilter holds one while CountAcceptedRows takes another.
class ControlsOff
{
public:
    explicit ControlsOff(TBufDataset &ds) : m_ds(ds) { m_ds.DisableControls(); }
    ~ControlsOff() { m_ds.EnableControls(); }
    ControlsOff(const ControlsOff &) = delete;
    ControlsOff &operator=(const ControlsOff &) = delete;

private:
    TBufDataset &m_ds;
};

// A text as the component writer stores it: a short string (6) with a
// length byte, or a long string (12) with a four-byte length.
void appendWriterString(QByteArray &out, const QString &text)
{
    // The length counts UTF-8 bytes, not characters. "abc" becomes 6, 3 and three bytes; 128
    // Cyrillic letters are 256 bytes and already need the long form.
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() <= 255) {
        out += char(6);
        out += char(quint8(bytes.size()));
    } else {
        out += char(12);
        const quint32 n = quint32(bytes.size());
        // The length goes out lowest byte first: 300 is written as 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            out += char((n >> (8 * i)) & 0xFF);
    }
    out += bytes;
}

} // namespace

// TqdmCustomClientDataSet

TqdmCustomClientDataSet::TqdmCustomClientDataSet()
{
    try {
        // The lambda keeps a plain this, so the handler is valid only as long as this object
        // lives.
        OnFilterRecord = [this](TBufDataset &ds, bool &accept) { FilterByFields(ds, accept); };
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("dbservice"))->LogException(nullptr, e, QStringLiteral("Create"));
        throw;
    }
}

TqdmCustomClientDataSet::~TqdmCustomClientDataSet()
{
    ReleaseFromConnection();
}

void TqdmCustomClientDataSet::ReleaseFromConnection()
{
    // Runs from destructors, where an escaping exception would end the program, so errors are
    // logged and swallowed. Derived destructors call it before their own part is gone, since
    // virtual calls then still reach their overrides; the base destructor's later call finds the
    // dataset closed.
    try {
        SetConnection(nullptr);
        // A pending edit or insert is dropped before closing, so nothing is posted during
        // destruction.
        if (State() == dsEdit || State() == dsInsert)
            Cancel();
        if (Active()) {
            Close();
            FieldDefs().Clear();
        }
    } catch (const std::exception &e) {
        krdbLog()->LogException(nullptr, e, ClassName() + QStringLiteral(".Destroy"));
    }
}

TqdmConnection *TqdmCustomClientDataSet::ServiceConnection() const
{
    // Gives nullptr without a connection, whereas IsNewService answers true in that case; the two
    // cannot stand in for each other.
    return Connection() && Connection()->NewService ? Connection() : nullptr;
}

bool TqdmCustomClientDataSet::IsNewService() const
{
    return !Connection() || Connection()->NewService;
}

void TqdmCustomClientDataSet::CancelRequest()
{
    if (Connection())
        Connection()->CancelDataSetRequest(this);
}

int TqdmCustomClientDataSet::GetRecordCount() const
{
    // With entries set, the count is the one CountAcceptedRows took last; without them
    // m_filterCount is ignored.
    if (!m_filterNames.isEmpty())
        return m_filterCount;
    return TqdmIDDataSet::GetRecordCount();
}

void TqdmCustomClientDataSet::InternalRefresh()
{
    Close();
    Open();
}

void TqdmCustomClientDataSet::DoDataEvent(TDataEvent Event, qintptr Info)
{
    // An Info of 0 closes the dataset before the event goes on to the base class.
    if (Event == deConnectChange && Info == 0)
        Close();
    TqdmIDDataSet::DoDataEvent(Event, Info);
}

void TqdmCustomClientDataSet::SetActive(bool value)
{
    // While m_opening is set, an open caused by loading the rows goes straight to the base class.
    // Without this test it would start another request from inside the first.
    if (!value || Active() || m_opening) {
        TqdmIDDataSet::SetActive(value);
        return;
    }
    {
        // The flag is cleared on a throw as well, so a failed open can be tried again.
        FlagScope opening(m_opening);
        if (!Connection())
            throw QdmDbClientConnectionException(QStringLiteral("Не назначен компонент связи с сервером."));
        if (!Connection()->Connected())
            throw QdmDbClientConnectionException(QStringLiteral("Connection not opened"));
        if (Connection()->NewService)
            InternameRequestDataSet();
        // Loaded rows have opened the dataset already; without a row set it
        // opens with the field definitions it has.
        TqdmIDDataSet::SetActive(true);
    }
}

void TqdmCustomClientDataSet::InternameRequestDataSet()
{
    // Uses the connection unchecked: SetActive has tested it, and ReopenFromService must be called
    // with one set.
    TqdmConnection *connection = Connection();
    connection->Reconnect(false, connection->ReLoginByMode());
    // Each request drops the field filter, so an entry set before opening or refreshing does not
    // survive it; filters are set once the rows are there.
    ClearFieldFilters();
    const std::unique_ptr<TCommand> command = CreateRequestCommand();
    try {
        connection->SendCommandAndWait(*command);
    } catch (const std::exception &e) {
        krdbLog()->LogException(nullptr, e, QStringLiteral("InternameRequestDataSet"));
        // Blocks the calling thread for 100 ms before the error reaches the caller.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        throw;
    }
    // These rows are reached through the command's InputData, so the command has to stay alive
    // until they are loaded. An answer without an active row set is no error; the caller then
    // opens the dataset itself.
    TBufDataset *rows = command->InputData ? command->InputData->DataSet() : nullptr;
    if (rows && rows->Active()) {
        try {
            // The answer's rows move over as they are, fields and all.
            LoadFromDataset(*rows, true);
        } catch (const std::exception &e) {
            krdbLog()->LogException(nullptr, e, QStringLiteral("ClientDataSet.LoadFromStream"));
            throw;
        }
    }
}

void TqdmCustomClientDataSet::ReopenFromService()
{
    // Sets the mark itself because it goes round SetActive and its connection checks.
    FlagScope opening(m_opening);
    InternameRequestDataSet();
    if (!Active())
        TqdmIDDataSet::SetActive(true);
}

void TqdmCustomClientDataSet::CountAcceptedRows()
{
    // The filter is off during the walk so that every row is visited and tested here. Rows A, B, A
    // with the entry "equal A" give 2. The walk ends at the last row; a caller that needs a
    // certain row must move there.
    const bool filtered = Filtered();
    SetFiltered(false);
    ControlsOff disabled(*this);
    int count = 0;
    First();
    while (!Eof()) {
        bool accept = true;
        FilterByFields(*this, accept);
        if (accept)
            ++count;
        Next();
    }
    m_filterCount = count;
    SetFiltered(filtered);
}

int TqdmCustomClientDataSet::SetFieldFilter(const QString &FieldName, const QVariant &Value, qint32 Kind)
{
    SetFiltered(false);
    int index = int(m_filterNames.indexOf(FieldName));
    // The three lists run in parallel: position i in each describes one entry, so they must grow
    // and shrink together. Replacing by name also keeps names unique.
    if (index >= 0) {
        m_filterValues[size_t(index)] = Value;
        m_filterKinds[size_t(index)] = Kind;
    } else {
        m_filterNames.append(FieldName);
        m_filterValues.push_back(Value);
        m_filterKinds.push_back(Kind);
        index = int(m_filterNames.size()) - 1;
    }
    ControlsOff disabled(*this);
    // Counting comes before the filter is switched on, so GetRecordCount already has the new
    // number when the filtered rows are shown.
    CountAcceptedRows();
    SetFiltered(true);
    First();
    return index;
}

void TqdmCustomClientDataSet::RemoveFieldFilter(const QString &FieldName)
{
    const int index = int(m_filterNames.lastIndexOf(FieldName));
    // An unknown name removes nothing, but the filter text and state below are still brought up to
    // date.
    if (index >= 0) {
        m_filterNames.removeAt(index);
        m_filterValues.erase(m_filterValues.begin() + index);
        m_filterKinds.erase(m_filterKinds.begin() + index);
    }
    SetFilter(BuildFilterText());
    // The count must follow the entries that are left.
    if (!m_filterNames.isEmpty() && Active())
        CountAcceptedRows();
    // With the last entry gone the filter goes off and GetRecordCount returns to the base class's
    // count.
    SetFiltered(!m_filterNames.isEmpty());
}

void TqdmCustomClientDataSet::ClearFieldFilters()
{
    m_filterNames.clear();
    m_filterValues.clear();
    m_filterKinds.clear();
    SetFiltered(false);
}

QString TqdmCustomClientDataSet::BuildFilterText() const
{
    QStringList parts;
    for (qsizetype i = 0; i < m_filterNames.size(); ++i) {
        const QString &name = m_filterNames[i];
        const QVariant &value = m_filterValues[size_t(i)];
        // Null needs its own wording, as SQL's = and <> never hold for it. A equal Null and B not
        // equal Null give "[A] is null and [B] is not null".
        const bool null = xp::varIsNull(value);
        if (m_filterKinds[size_t(i)] == KindEqual)
            parts.append(null ? QStringLiteral("[%1] is null").arg(name)
                              : QStringLiteral("[%1]=%2").arg(name, qdmDataSet::VariantAsSQL(value)));
        else
            parts.append(null ? QStringLiteral("[%1] is not null").arg(name)
                              : QStringLiteral("[%1]<>%2").arg(name, qdmDataSet::VariantAsSQL(value)));
    }
    return parts.join(QStringLiteral(" and "));
}

QString TqdmCustomClientDataSet::BuildFilterCaption() const
{
    QStringList parts;
    for (qsizetype i = 0; i < m_filterNames.size(); ++i) {
        const QString &name = m_filterNames[i];
        const QVariant &value = m_filterValues[size_t(i)];
        // Meant for reading, so values appear as plain text rather than SQL: A equal Null and B
        // not equal "x" give "([A] пусто) И ([B] не равно (x))".
        const bool null = xp::varIsNull(value);
        if (m_filterKinds[size_t(i)] == KindEqual)
            parts.append(null ? QStringLiteral("([%1] пусто)").arg(name)
                              : QStringLiteral("([%1] равно (%2))").arg(name, xp::varToStr(value)));
        else
            parts.append(null ? QStringLiteral("([%1] не пусто)").arg(name)
                              : QStringLiteral("([%1] не равно (%2))").arg(name, xp::varToStr(value)));
    }
    return parts.join(QStringLiteral(" И "));
}

void TqdmCustomClientDataSet::FilterByFields(TBufDataset &DataSet, bool &Accept)
{
    // With no entries every row is accepted; otherwise the loop stops at the first entry that
    // refuses the row.
    Accept = true;
    for (qsizetype i = 0; i < m_filterNames.size() && Accept; ++i) {
        const TField *field = DataSet.FieldByName(m_filterNames[i]);
        const QVariant &value = m_filterValues[size_t(i)];
        const QString text = field->IsNull() ? QString() : field->AsString();
        const bool fieldBlank = field->IsNull() || text.isEmpty();
        // Comparison is by text, case included. Without a given value, "equal" looks for blank
        // fields and "not equal" for filled ones. A blank field does pass "not equal x", since its
        // text is empty; in SQL a Null would not.
        const bool given = valueGiven(value);
        if (m_filterKinds[size_t(i)] == KindEqual)
            Accept = given ? text == xp::varToStr(value) : fieldBlank;
        else
            Accept = given ? text != xp::varToStr(value) : !fieldBlank;
    }
}

// TCustomQDMQuery

TCustomQDMQuery::TCustomQDMQuery()
{
    ReadOnly = true;
}

TCustomQDMQuery::~TCustomQDMQuery()
{
    ReleaseFromConnection();
}

void TCustomQDMQuery::SetSQL(const TStringList &Value)
{
    // Also covers being handed the query's own list: its text is equal, so the Clear below never
    // empties the list it is about to copy from.
    if (Value.Text() == m_sql.Text())
        return;
    if (Active())
        Close();
    m_sql.Clear();
    m_sql.AddStrings(Value);
}

void TCustomQDMQuery::SetSQL(const QString &Text)
{
    TStringList lines;
    lines.SetText(Text);
    SetSQL(lines);
}

void TCustomQDMQuery::SetActive(bool value)
{
    try {
        TqdmCustomClientDataSet::SetActive(value);
    } catch (const std::exception &e) {
        // Only failed opens are logged; a failure while closing is passed on without an entry
        // here.
        if (value) {
            TLogger *log = TLogSystem::GetLogger(QStringLiteral("data"));
            const QString sql = m_sql.Text();
            const QString masked = xp::maskSecretLiterals(sql);
            const auto *own = dynamic_cast<const Exception *>(&e);
            // The exception is logged directly when masking changed nothing, or when it is not an
            // Exception and so cannot be cloned with another message.
            if (masked == sql || !own) {
                log->LogException(nullptr, e, QStringLiteral("qdmQuery ") + masked);
            } else {
                // The command's description in the message quotes the statement too.
                const std::unique_ptr<Exception> copy(own->clone());
                copy->setMessage(xp::maskSecretLiterals(own->message()));
                log->LogException(nullptr, *copy, QStringLiteral("qdmQuery ") + masked);
            }
        }
        // Rethrows the original exception; the changed message exists only in the logged copy.
        throw;
    }
}

void TCustomQDMQuery::GetRequestText(qint32 &Kind, QByteArray &Text) const
{
    Kind = KindQuery;
    Text = m_sql.Text().toUtf8();
}

std::unique_ptr<TCommand> TCustomQDMQuery::CreateRequestCommand()
{
    return std::make_unique<TQueryCommand>(m_sql.Text());
}

// TCustomQDMTable

TCustomQDMTable::TCustomQDMTable() = default;

TCustomQDMTable::~TCustomQDMTable()
{
    // Here, while the table's own closing still runs: it releases a lock held in edit.
    ReleaseFromConnection();
}

void TCustomQDMTable::SetTableName(const QString &Value)
{
    if (Value == m_tableName)
        return;
    if (Active())
        Close();
    m_tableName = Value;
}

void TCustomQDMTable::SetKeyFilter(const QString &Value)
{
    const bool wasOpen = Active();
    // The table is closed before the new filter is stored, and reopening sends a fresh request
    // with it.
    Close();
    m_keyFilter = Value;
    if (wasOpen)
        Open();
}

void TCustomQDMTable::GetRequestText(qint32 &Kind, QByteArray &Text) const
{
    Kind = KindTable;
    Text.clear();
    // Two strings follow each other: the table name, then the condition. KeyField "ID" with the
    // filter "7" gives "ID = 7"; without a filter the second is an empty short string, the bytes 6
    // and 0.
    appendWriterString(Text, m_tableName);
    appendWriterString(Text, m_keyFilter.isEmpty() ? QString() : KeyField + QStringLiteral(" = ") + m_keyFilter);
}

std::unique_ptr<TCommand> TCustomQDMTable::CreateRequestCommand()
{
    if (m_keyFilter.isEmpty())
        return std::make_unique<TTableCommand>(m_tableName, QString(), 0);
    // The filter text is turned into a number only here, when the table is opened, not when
    // SetKeyFilter stores it.
    return std::make_unique<TTableCommand>(m_tableName, KeyField, xp::strToInt64(m_keyFilter));
}

QVariant TCustomQDMTable::SnapshotKey() const
{
    // The key comes from the snapshot, not from the field, so a key typed over during an edit does
    // not change which record is addressed. Before a key field is known the index is -1 and the
    // answer is Null.
    if (m_keyIndex < 0 || size_t(m_keyIndex) >= m_oldValues.size())
        return xp::varNull();
    return m_oldValues[size_t(m_keyIndex)];
}

void TCustomQDMTable::StoreOldValues()
{
    const int n = FieldCount();
    // The list gets one entry per field even for an empty dataset, where all stay Null.
    m_oldValues.assign(size_t(n), xp::varNull());
    if (IsEmpty())
        return;
    for (int i = 0; i < n; ++i)
        m_oldValues[size_t(i)] = Fields()[i]->AsVariant();
}

void TCustomQDMTable::ForgetSnapshotValues()
{
    // A value no field holds, so that every field counts as changed.
    const QVariant unknown(QUuid::createUuid());
    for (size_t i = 0; i < m_oldValues.size(); ++i)
        if (int(i) != m_keyIndex)
            m_oldValues[i] = unknown;
}

void TCustomQDMTable::SetActive(bool value)
{
    // Done before closing, while the edit state and the snapshot still tell which lock is held.
    if (!value && Active() && State() == dsEdit)
        if (TqdmConnection *c = ServiceConnection())
            c->RemoveLock(m_tableName, KeyField, SnapshotKey());
    TqdmCustomClientDataSet::SetActive(value);
    // An open during loading stops here; the outer SetActive, or the post that caused the reload,
    // takes the key index and snapshot afterwards.
    if (!value || !Active() || Opening())
        return;
    TField *key = FindField(KeyField);
    if (!key) {
        m_keyIndex = -1;
        m_oldValues.clear();
        throw QdmDbClientCommandException(QStringLiteral("Не найдено ключевое поле таблицы."));
    }
    m_keyIndex = key->Index();
    StoreOldValues();
}

bool TCustomQDMTable::ValuesEqual(const QVariant &A, const QVariant &B)
{
    // Two absent values are equal and one absent value is a change, whatever the types.
    const bool aNull = xp::varIsEmptyOrNull(A), bNull = xp::varIsEmptyOrNull(B);
    if (aNull != bNull)
        return false;
    if (aNull)
        return true;
    if (A.typeId() == QMetaType::QByteArray && B.typeId() == QMetaType::QByteArray)
        return A.toByteArray() == B.toByteArray();
    // QVariant's own comparison also matches numbers of different widths, such as an int 5 and a
    // 64-bit 5.
    if (A.typeId() != QMetaType::QString || B.typeId() != QMetaType::QString)
        return A == B;
    return A.toString() == B.toString();
}

void TCustomQDMTable::DoBeforeEdit()
{
    // The lock is requested before the inherited step, so an exception from AddLock gets out
    // first.
    if (TqdmConnection *c = ServiceConnection(); c && !m_oldValues.empty())
        c->AddLock(m_tableName, KeyField, SnapshotKey());
    TqdmCustomClientDataSet::DoBeforeEdit();
}

void TCustomQDMTable::DoBeforePost()
{
    TqdmCustomClientDataSet::DoBeforePost();
    // Both flags are cleared before the early returns, so Post cannot act on the result of an
    // earlier post.
    m_written = false;
    m_reloaded = false;
    TqdmConnection *connection = ServiceConnection();
    if (!connection)
        return;
    const QVariant snapshotKey = SnapshotKey();
    // A blank key in the snapshot marks a new row, sent with key 0; otherwise the command carries
    // the stored key.
    const bool isNew = xp::varIsEmptyOrNull(snapshotKey);
    const qint64 key = isNew ? 0 : xp::varToInt64(snapshotKey);

    TTableInsertUpdateCommand command(m_tableName, KeyField, key);
    TBufDataset &row = *command.OutputData->DataSet();
    std::vector<QVariant> values;
    for (int i = 0; i < FieldCount(); ++i) {
        TField *f = Fields()[i];
        const QVariant old = size_t(i) < m_oldValues.size() ? m_oldValues[size_t(i)] : xp::varNull();
        const QVariant now = f->AsVariant();
        if (ValuesEqual(now, old))
            continue;
        // Columns and values are added in step, so values[k] belongs to column k. If only one of
        // ten fields changed, the row sent has a single column.
        row.FieldDefs().Add(f->FieldName(), f->DataType(), f->Size());
        values.push_back(now);
    }
    // Nothing changed: no command goes out and m_written stays false.
    if (values.empty())
        return;
    row.CreateDataset();
    row.AppendRow(values);
    // Cleared before sending, so a failed command does not leave the key of an earlier insert. An
    // exception here also keeps m_written false and ends the post.
    m_returnedKey = xp::varNull();
    connection->SendCommandAndWait(command);
    m_written = true;
    if (TBufDataset *answer = command.InputData ? command.InputData->DataSet() : nullptr;
        answer && answer->Active() && !answer->IsEmpty()) {
        answer->First();
        if (TField *id = answer->FindField(u"ID"))
            m_returnedKey = id->AsVariant();
    }
    if (!isNew)
        return;
    // A new row: every row again from the service, then onto the new one.
    ControlsOff disabled(*this);
    Close();
    ReopenFromService();
    if (TField *keyField = FindField(KeyField))
        m_keyIndex = keyField->Index();
    m_reloaded = true;
    // Without a returned key the cursor stays where the reload left it.
    if (!xp::varIsEmptyOrNull(m_returnedKey))
        Locate(KeyField, m_returnedKey);
}

void TCustomQDMTable::Post()
{
    // Does the whole posting itself, without the inherited Post. The service is asked before the
    // local row is written, so an exception from DoBeforePost leaves the row in its editing state.
    CheckActive();
    // Raises when the row is not being edited.
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    DoBeforePost();
    if (m_reloaded) {
        // The rows came anew from the service, the new one among them.
    } else if (m_written) {
        // The service took the values: the row shows them from now on.
        WriteRecordBuffer();
        MergeChangeLog();
    } else {
        // Nothing was sent, so the edit buffer is discarded and the stored row stays as it was.
        DropRecordBuffer();
    }
    SetState(dsBrowse);
    Resync();
    DoAfterPost();
}

void TCustomQDMTable::DoAfterPost()
{
    // Taken anew so that the next edit is compared with the posted values, not with those from
    // before.
    StoreOldValues();
    if (TqdmConnection *c = ServiceConnection())
        c->RemoveLock(m_tableName, KeyField, SnapshotKey());
    TqdmCustomClientDataSet::DoAfterPost();
}

void TCustomQDMTable::DoAfterCancel()
{
    // The lock goes first, while the snapshot still holds the key of the cancelled row.
    if (TqdmConnection *c = ServiceConnection())
        c->RemoveLock(m_tableName, KeyField, SnapshotKey());
    // A cancelled insert leaves the new row's snapshot behind: the row shown
    // now is another one.
    StoreOldValues();
    TqdmCustomClientDataSet::DoAfterCancel();
}

void TCustomQDMTable::DoAfterScroll()
{
    // The snapshot follows the cursor; otherwise a post would compare this row with the values of
    // another.
    StoreOldValues();
    TqdmCustomClientDataSet::DoAfterScroll();
}

void TCustomQDMTable::DoBeforeDelete()
{
    const QVariant key = SnapshotKey();
    if (xp::varIsEmptyOrNull(key))
        return;
    if (TqdmConnection *c = ServiceConnection()) {
        TTableDeleteCommand command(m_tableName, KeyField, xp::varToInt64(key));
        // The service deletes first; if it refuses with an exception, the inherited step is not
        // reached.
        c->SendCommandAndWait(command);
    }
    TqdmCustomClientDataSet::DoBeforeDelete();
}
