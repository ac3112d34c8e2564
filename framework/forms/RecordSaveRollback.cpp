#include "RecordSaveRollback.h"

#include "Field.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"

namespace xp::record_form {

QVariantList FieldValues(TqdmTable &Table)
{
    QVariantList values;
    for (int i = 0; i < Table.FieldCount(); ++i)
        values << Table.Fields()[i]->AsVariant();
    return values;
}

void RestoreAfterFailedSave(TxpEditForm &Form, bool WasNew, qint64 Key, const QVariantList &Values)
{
    TqdmTable *Table = Form.Table;
    if (WasNew)
        Form.ID = QVariant(qint32(0));
    Table->Close();
    Table->SetKeyFilter(WasNew ? QStringLiteral("0") : QString::number(Key));
    Table->Open();
    if (WasNew)
        Table->Append();
    else
        Table->Edit();
    for (int i = 0; i < Table->FieldCount() && i < Values.size(); ++i) {
        TField *f = Table->Fields()[i];
        if (f->FieldName().compare(Table->KeyField, Qt::CaseInsensitive) != 0)
            f->SetAsVariant(Values.at(i));
    }
    Form.Modified = true;
}

} // namespace xp::record_form
