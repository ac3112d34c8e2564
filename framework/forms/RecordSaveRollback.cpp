#include "RecordSaveRollback.h"

#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpMessageUnit.h"

#include <QHash>

namespace xp::record_form {

namespace {

// Values into the fields but the key.
void putValues(TqdmTable &Table, const QVariantList &Values)
{
    for (int i = 0; i < Table.FieldCount() && i < Values.size(); ++i) {
        TField *f = Table.Fields()[i];
        if (f->FieldName().compare(Table.KeyField, Qt::CaseInsensitive) != 0)
            f->SetAsVariant(Values.at(i));
    }
}

// The save scopes open per form, on the thread of the forms.
thread_local QHash<const TxpEditForm *, int> saveScopes;

} // namespace

TSaveScope::TSaveScope(const TxpEditForm &Form) : m_form(&Form), m_depth(++saveScopes[&Form]) {}

TSaveScope::~TSaveScope()
{
    if (--saveScopes[m_form] <= 0)
        saveScopes.remove(m_form);
}

void TSaveScope::Rethrow() const
{
    try {
        throw;
    } catch (const ESavePartFailed &e) {
        if (m_depth > 1)
            throw;
        ShowErrorReport(e.message());
        throw EAbort(e.message());
    }
}

QVariantList FieldValues(TqdmTable &Table)
{
    QVariantList values;
    for (int i = 0; i < Table.FieldCount(); ++i)
        values << Table.Fields()[i]->AsVariant();
    return values;
}

void ReopenWithValues(TqdmTable &Table, qint64 Key, bool Append, const QVariantList &Values)
{
    Table.Close();
    Table.SetKeyFilter(QString::number(Key));
    Table.Open();
    // Edit appends as well when the rollback took the row away.
    if (Append)
        Table.Append();
    else
        Table.Edit();
    putValues(Table, Values);
}

void ReopenAfterFailedSave(const QObject *Sender, TqdmTable &Table, qint64 Key, bool Append, const QVariantList &Values)
{
    try {
        // Read where the reopen reads before the record is closed: a read
        // refused after the close would leave the form without the input.
        if (!Table.TableName().isEmpty() && !Table.KeyField.isEmpty()) {
            QVariant found;
            dataModule().GetValueFromSQL(found, xp::format(QStringLiteral("SELECT 1 FROM %s WHERE %s = %d"),
                                                           {Table.TableName(), Table.KeyField, Key}));
        }
        ReopenWithValues(Table, Key, Append, Values);
    } catch (const std::exception &e) {
        // The save's own error is the one the user is shown. The record
        // stays open for the next save where the table still is.
        TLogSystem::GetLogger(QStringLiteral("forms"))->LogException(Sender, e, QStringLiteral("ReopenAfterFailedSave"));
        if (!Table.Active() || Table.State() != dsBrowse || Table.ReadOnly)
            return;
        try {
            Append ? Table.Append() : Table.Edit();
            // The row holds what the failed save posted, not what is stored.
            if (!Append)
                Table.ForgetSnapshotValues();
            putValues(Table, Values);
        } catch (const std::exception &again) {
            TLogSystem::GetLogger(QStringLiteral("forms"))->LogException(Sender, again, QStringLiteral("ReopenAfterFailedSave"));
        }
    }
}

void RestoreAfterFailedSave(TxpEditForm &Form, bool WasNew, qint64 Key, const QVariantList &Values)
{
    if (WasNew)
        Form.ID = QVariant(qint32(0));
    Form.Modified = true;
    ReopenAfterFailedSave(&Form, *Form.Table, WasNew ? 0 : Key, WasNew, Values);
}

void SaveInOneTransaction(TxpEditForm &Form, const std::function<void()> &Body)
{
    SaveInOneTransaction(Form, {}, Body);
}

void SaveInOneTransaction(TxpEditForm &Form, const QList<TqdmTable *> &AlsoPosted, const std::function<void()> &Body)
{
    TqdmTable &table = *Form.Table;
    const auto editing = [](TqdmTable &t) { return t.Active() && (t.State() == dsEdit || t.State() == dsInsert); };
    const bool wasNew = Form.IsNewRecord();
    const qint64 key = wasNew ? 0 : xp::varToInt64(Form.ID);
    if (editing(table))
        table.UpdateRecord();
    const QVariantList values = table.Active() ? FieldValues(table) : QVariantList();
    // The other rows the save posts, as they stand before it.
    struct TPosted
    {
        TqdmTable *Table;
        bool New;
        qint64 Key;
        QVariantList Values;
    };
    QList<TPosted> posted;
    for (TqdmTable *other : AlsoPosted) {
        if (!other || other == &table || !editing(*other))
            continue;
        other->UpdateRecord();
        const bool isNew = other->State() == dsInsert;
        const TField *keyField = other->KeyField.isEmpty() ? nullptr : other->FindField(other->KeyField);
        posted.append({other, isNew, isNew || !keyField ? 0 : xp::varToInt64(keyField->AsVariant()), FieldValues(*other)});
    }
    const TSaveScope scope(Form);
    try {
        // Inside a transaction a caller holds, a savepoint of it: a failure
        // takes back this save alone, also when the caller goes on.
        TxpTransaction transaction(dataModule());
        Body();
        transaction.Commit();
    } catch (...) {
        // A failure before the post leaves the user's values in the record.
        for (const TPosted &p : posted)
            if (!editing(*p.Table))
                ReopenAfterFailedSave(&Form, *p.Table, p.Key, p.New, p.Values);
        if (!editing(table) && !values.isEmpty())
            RestoreAfterFailedSave(Form, wasNew, key, values);
        scope.Rethrow();
    }
}

} // namespace xp::record_form
