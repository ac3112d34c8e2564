#include "ModuleSql.h"

#include "BufDataset.h"
#include "Field.h"
#include "Variants.h"
#include "xpDataModuleUnit.h"

namespace xp {

QVariant sqlValue(const QString &SQL)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, SQL);
    return v;
}

int sqlInt(const QString &SQL, int Default)
{
    const QVariant v = sqlValue(SQL);
    return varIsEmptyOrNull(v) ? Default : v.toInt();
}

QString sqlText(const QString &SQL)
{
    QString text;
    dataModule().GetStringFromSQL(text, SQL);
    return text;
}

namespace {

TField *presentField(TBufDataset &DataSet, const char *Name)
{
    TField *f = DataSet.FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f : nullptr;
}

} // namespace

QString fieldText(TBufDataset &DataSet, const char *Name)
{
    TField *f = presentField(DataSet, Name);
    return f ? f->AsString() : QString();
}

int fieldInt(TBufDataset &DataSet, const char *Name)
{
    TField *f = presentField(DataSet, Name);
    return f ? f->AsInteger() : 0;
}

double fieldNumber(TBufDataset &DataSet, const char *Name)
{
    TField *f = presentField(DataSet, Name);
    return f ? f->AsFloat() : 0;
}

QDate fieldDate(TBufDataset &DataSet, const char *Name)
{
    TField *f = presentField(DataSet, Name);
    return f ? f->AsDateTime().date() : QDate();
}

QDateTime fieldDateTime(TBufDataset &DataSet, const char *Name)
{
    TField *f = presentField(DataSet, Name);
    return f ? f->AsDateTime() : QDateTime();
}

} // namespace xp
