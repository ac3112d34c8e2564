// A new personal file completed from an older one of the same person.
#include "PersonalDocumentsSync.h"

#include "Format.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

void MergePersonalFile(int Target, int Source)
{
    if (Target <= 0 || Source <= 0)
        return;
    TxpDataModule &dm = dataModule();
    // Reading all columns lets the loop follow the table's own structure, so a new column is
    // merged without a change here.
    const QString sql = QStringLiteral("select * from xp_personal_file pf where mid=%d ");
    const auto target = dm.CreateDataSetFromSQL(xp::format(sql, {Target}));
    const auto source = dm.CreateDataSetFromSQL(xp::format(sql, {Source}));
    if (target->Eof() || source->Eof())
        return;
    QStringList assignments;
    for (int i = 0; i < target->FieldCount(); ++i) {
        const TField *t = target->Fields()[i];
        const QString name = t->FieldName();
        // The two keys stay the target's own; copying them would turn its file into the source's.
        if (TextInArray(name, {QStringLiteral("mid"), QStringLiteral("xp_pf_id")}, false))
            continue;
        if (!VarIsEmptyOrZero(t->IsNull() ? QVariant() : t->AsVariant()))
            continue;
        const TField *s = source->FindField(name);
        // A column empty on both sides is left out. With inn null in the target and filled in the
        // source, the fragment is "inn" = s."inn", and the update itself copies the value.
        if (s && !VarIsEmptyOrZero(s->IsNull() ? QVariant() : s->AsVariant()))
            assignments << xp::format(QStringLiteral(" \"%0:s\" = s.\"%0:s\" "), {name});
    }
    if (assignments.isEmpty())
        return;
    dm.ExecuteSQL(xp::format(
        QStringLiteral("update xp_personal_file f SET %s FROM xp_personal_file s WHERE f.mid=%d AND s.mid=%d; "),
        {assignments.join(QLatin1Char(',')), Target, Source}));
}
