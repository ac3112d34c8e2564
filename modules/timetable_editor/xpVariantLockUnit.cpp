#include "xpVariantLockUnit.h"

#include "Field.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <memory>

namespace xp {

qint32 OwnVariantLockRow(const QString &FindSQL, const QString &InsertSQL)
{
    qint32 own = sqlInt(FindSQL, 0);
    if (own == 0)
        own = sqlInt(InsertSQL, 0);
    return own;
}

qint32 VariantLockHolder(const QString &HolderSQL)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(HolderSQL);
    if (q->Eof())
        return 0;
    TField *f = q->FindField(QStringLiteral("user"));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

QString VariantLockHolderName(qint32 User)
{
    QString name;
    dataModule().GetStringFromSQL(name, format(QStringLiteral("SELECT xp_f_get_mid_fio(%d,1)"), {User}));
    return name;
}

void ConfirmVariantLockRow(qint32 LockId, qint32 User)
{
    dataModule().ExecuteSQL(
        format(QStringLiteral("UPDATE sh_var_lock SET flag = 1, userid=%d, confirm=NOW() WHERE id=%d"), {User, LockId}));
}

} // namespace xp
