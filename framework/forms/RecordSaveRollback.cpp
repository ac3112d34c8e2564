#include "RecordSaveRollback.h"

#include "Field.h"
#include "VarUtils.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"

namespace xp::record_form {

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
    for (int i = 0; i < Table.FieldCount() && i < Values.size(); ++i) {
        TField *f = Table.Fields()[i];
        if (f->FieldName().compare(Table.KeyField, Qt::CaseInsensitive) != 0)
            f->SetAsVariant(Values.at(i));
    }
}

void RestoreAfterFailedSave(TxpEditForm &Form, bool WasNew, qint64 Key, const QVariantList &Values)
{
    if (WasNew)
        Form.ID = QVariant(qint32(0));
    ReopenWithValues(*Form.Table, WasNew ? 0 : Key, WasNew, Values);
    Form.Modified = true;
}

void SaveInOneTransaction(TxpEditForm &Form, const std::function<void()> &Body)
{
    TqdmTable &table = *Form.Table;
    const auto editing = [&table] { return table.Active() && (table.State() == dsEdit || table.State() == dsInsert); };
    const bool wasNew = Form.IsNewRecord();
    const qint64 key = wasNew ? 0 : xp::varToInt64(Form.ID);
    if (editing())
        table.UpdateRecord();
    const QVariantList values = table.Active() ? FieldValues(table) : QVariantList();
    bool joined = false;
    try {
        TxpTransaction transaction(dataModule());
        joined = transaction.Joined();
        Body();
        transaction.Commit();
    } catch (...) {
        // A failure before the post leaves the user's values in the record.
        if (!joined && !editing() && !values.isEmpty())
            RestoreAfterFailedSave(Form, wasNew, key, values);
        throw;
    }
}

} // namespace xp::record_form
