#include "ModuleSql.h"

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

} // namespace xp
