/*
 * Takes a form's field values before a save and, once that save has been rolled back, writes them
 * into the reopened record so that editing can go on. The caller holds the map between the two
 * calls.
 */
#include "UnsavedRecordUnit.h"

#include "Field.h"
#include "VarUtils.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"

#include <exception>

QVariantMap UnsavedFieldValues(const TxpEditForm &Form)
{
    QVariantMap values;
    TqdmTable *table = Form.Table;
    for (int i = 0; i < table->FieldCount(); ++i) {
        TField *f = table->Fields()[i];
        // The key is left out because a restored new record must not take back the key of the
        // failed insert.
        if (f->FieldName().compare(table->KeyField, Qt::CaseInsensitive) != 0)
            values.insert(f->FieldName(), f->IsNull() ? QVariant() : f->AsVariant());
    }
    return values;
}

void RestoreUnsavedRecord(TxpEditForm &Form, bool WasNew, const QVariant &OldId, const QVariantMap &Values,
                          const std::function<void()> &Rebind)
{
    Form.Accepted = false;
    Form.Modified = true;
    Form.ID = WasNew ? QVariant(qint32(0)) : OldId;
    TqdmTable *table = Form.Table;
    try {
        table->Close();
        table->SetKeyFilter(WasNew ? QStringLiteral("0") : QString::number(xp::varToInt64(OldId)));
        if (!table->Active())
            table->Open();
        if (WasNew)
            table->Append();
        else
            table->Edit();
        // Names the table does not know are skipped; empty values clear the field, so a default
        // set by Append does not survive where the user had none.
        for (auto it = Values.cbegin(); it != Values.cend(); ++it)
            if (TField *f = table->FindField(it.key())) {
                if (xp::varIsEmptyOrNull(it.value()))
                    f->Clear();
                else
                    f->SetAsVariant(it.value());
            }
        if (Rebind)
            Rebind();
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("forms"))->LogException(&Form, e, QStringLiteral("SaveData restore"));
    }
}
