/*
 * Builds a table's change-logging functions from its description in qdm_datasets and qdm_fields
 * and runs them as DDL. The key field is read and checked first, and only then are the insert,
 * delete and update texts sent. Each name is checked for being plain before it enters a text.
 */
#include "ChangeLogGeneration.h"

#include "ChangeLogTriggers.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace {

// Takes the first primary-key field by number, name and id, so a table with a composite key is
// logged by one column. The caller reads an empty result as "no key field".
QString logKeyField(const QString &Table)
{
    QString key;
    dataModule().GetStringFromSQL(
        key, QStringLiteral("SELECT fname FROM qdm_fields f  JOIN qdm_datasets d ON d.dataset_id=f.dataset_id WHERE f.finprimarykey<>0 "
                            "AND d.dsname=%1 ORDER BY f.fNum, f.fName, f.field_id LIMIT 1")
                 .arg(SqlStringLiteral(Table)));
    return key;
}

// The update's variant of the query has one blank fewer before ORDER BY.
QStringList logFields(const QString &Table, bool Update)
{
    const QString literal = SqlStringLiteral(Table);
    // A field needs a non-empty ftranslate (NULL fails too) and must exist as a column of the
    // public table. %1 stands twice and one arg() fills both.
    const QString sql =
        QStringLiteral("SELECT fname FROM qdm_fields f  JOIN qdm_datasets d ON d.dataset_id=f.dataset_id WHERE f.finprimarykey=0 AND "
                       "d.dsname=%1 AND f.ftranslate<>'' AND f.ftype NOT IN ('bytea','text')  AND f.FName  IN (   SELECT   "
                       "COLUMN_NAME   FROM information_schema.COLUMNS   WHERE TABLE_catalog=current_DATABASE() and "
                       "table_schema='public' AND TABLE_NAME = %1 )")
        + (Update ? QStringLiteral(" ORDER BY fnum LIMIT 90 ") : QStringLiteral("  ORDER BY fnum LIMIT 90 "));
    QStringList out;
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(sql.arg(literal)));
    for (q->First(); !q->Eof(); q->Next())
        out << q->Fields()[0]->AsString();
    QStringList refused;
    // An unfit field is only left out with a warning; an unfit table or key name stops the whole
    // generation.
    out = xp::changelog::PlainNames(out, refused);
    for (const QString &f : refused)
        qWarning("change logging: field %s of table %s is not a plain name; not logged", qUtf8Printable(f), qUtf8Printable(Table));
    return out;
}

} // namespace

bool GenerateChangeLogFunctions(const QString &Table)
{
    using namespace xp::changelog;
    const QString key = logKeyField(Table);
    if (key.isEmpty())
        return false;
    // These texts are DDL run with the service's rights: only plain names.
    if (!IsPlainName(Table) || !IsPlainName(key)) {
        qWarning("change logging: table %s or its key field is not a plain name; not logged", qUtf8Printable(Table));
        return false;
    }
    dataModule().ExecuteSQL(InsertFunctionText(Table, key, logFields(Table, false)));
    dataModule().ExecuteSQL(DeleteFunctionText(Table, key));
    dataModule().ExecuteSQL(UpdateFunctionText(Table, key, logFields(Table, true)));
    return true;
}
