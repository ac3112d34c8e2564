#pragma once

// The fields of a record form's table as this module's forms write and read
// them: a write outside editing is dropped, a missing or null field reads 0.

#include "Field.h"
#include "qdm_data_components.h"

#include <QString>
#include <QVariant>

namespace methodical {

inline void setTableField(TqdmTable *Table, const char *Name, const QVariant &Value)
{
    if (!Table->Active() || (Table->State() != dsEdit && Table->State() != dsInsert))
        return;
    TField *f = Table->FieldByName(QString::fromLatin1(Name));
    if (!Value.isValid())
        f->Clear();
    else
        f->SetAsVariant(Value);
}

inline qint32 tableFieldInt(const TqdmTable *Table, const char *Name)
{
    if (!Table->Active())
        return 0;
    TField *f = Table->FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

} // namespace methodical
