/*
 * Finds the tables whose triggers call a trigger_log_ function, builds new insert, update and
 * delete trigger texts for them, appends these to a script file and, outside a demo run, executes
 * them. UpdateLogTriggers drives the work. The Build functions differ just in the event they pass
 * to buildLogTrigger, which takes key and fields from the qdm_ dictionary tables and the text from
 * xp::changelog. PrepareTriggerFields creates the temporary table that UpdateLogTriggers drops, so
 * both must run on one database session.
 */
#include "log_triggers.h"

#include "ChangeLogTriggers.h"
#include "Exception.h"
#include "Format.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "updater_dm.h"

#include <QFile>
#include <QStringList>

namespace {

// The update trigger's text has one blank fewer before ORDER BY.
QStringList readLoggedFields(TUpdaterData *Dm, const QString &Table, bool Update)
{
    // A field qualifies when it is outside the key, has a non-empty ftranslate, is neither bytea
    // nor text, and exists as a column in schema public; a dictionary entry without a real column
    // thus stays out of the trigger. With 120 such fields, the 90 lowest by fnum are kept.
    const QString sql = xp::format(
        QStringLiteral("SELECT fname FROM qdm_fields f  JOIN qdm_datasets d ON d.dataset_id=f.dataset_id WHERE f.finprimarykey=0 AND "
                       "d.dsname=%0:s AND f.ftranslate<>'' AND f.ftype NOT IN ('bytea','text')  AND f.FName  IN (   SELECT   "
                       "COLUMN_NAME   FROM information_schema.COLUMNS   WHERE TABLE_catalog=current_DATABASE() and "
                       "table_schema='public' AND TABLE_NAME = %0:s )")
            + (Update ? QStringLiteral(" ORDER BY fnum LIMIT 90 ") : QStringLiteral("  ORDER BY fnum LIMIT 90 ")),
        {TUpdaterData::QuoteSQLString(Table)});
    QStringList fields;
    const auto query = Dm->CreateDataSetFromSQL(sql);
    if (!query->IsEmpty())
        for (query->First(); !query->Eof(); query->Next())
            fields << query->Fields()[0]->AsString();
    QStringList refused;
    // A refused field name costs just that field: it is logged and the trigger is built from the
    // rest. A refused table or key name stops the whole trigger in buildLogTrigger.
    fields = xp::changelog::PlainNames(fields, refused);
    for (const QString &f : refused)
        Dm->Log(xp::format(QStringLiteral("Поле %s таблицы %s не годится для триггеров журнализации"), {f, Table}), 2);
    return fields;
}

// Adds to the end of the file, so the texts of all tables and events collect in one script and a
// second run follows the first. Throws when the file can't be opened.
void appendToLogTriggersScript(const QString &ScriptPath, const QString &Table, const QString &Text)
{
    QFile file(ScriptPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Exception(QStringLiteral("Не удалось записать файл ") + ScriptPath);
#ifdef Q_OS_WIN
    // The file is opened without QIODevice::Text, so Qt translates no line ends and the platform's
    // own must be written here.
    const QByteArray lineEnd = "\r\n";
#else
    const QByteArray lineEnd = "\n";
#endif
    file.write((QStringLiteral("-- ") + Table).toUtf8() + lineEnd + Text.toUtf8() + lineEnd);
}

enum class TLogEvent { Insert, Update, Delete };

void buildLogTrigger(TUpdaterData *Dm, const QString &Table, const QString &ScriptPath, TLogEvent Event, bool NoExecute)
{
    // A table without a key field in the dictionary is passed over: nothing is written and nothing
    // is run.
    const QString key = ReadKeyFields(Dm, Table);
    if (key.isEmpty())
        return;
    // The names stand unquoted inside the texts.
    if (!xp::changelog::IsPlainName(Table) || !xp::changelog::IsPlainName(key)) {
        Dm->Log(QStringLiteral("Имя таблицы или ключа не годится для триггеров журнализации: ") + Table, 2);
        return;
    }
    QString text;
    switch (Event) {
    case TLogEvent::Insert:
        Dm->Log(xp::format(QStringLiteral("Обновление триггера журнализации на добавление для таблицы %s"), {Table}), 5);
        text = xp::changelog::UpdaterInsertText(Table, key, readLoggedFields(Dm, Table, false));
        break;
    case TLogEvent::Update:
        Dm->Log(xp::format(QStringLiteral("Обновление триггера журнализации на изменение для таблицы %s"), {Table}), 5);
        text = xp::changelog::UpdaterUpdateText(Table, key, readLoggedFields(Dm, Table, true));
        break;
    case TLogEvent::Delete:
        Dm->Log(xp::format(QStringLiteral("Обновление триггера журнализации на удаление для таблицы %s"), {Table}), 5);
        text = xp::changelog::UpdaterDeleteText(Table, key);
        break;
    }
    // The script is written before the statements run, so a text that the database rejects can
    // still be read there, and a script that can't be opened stops the execution.
    appendToLogTriggersScript(ScriptPath, Table, text);
    if (!NoExecute)
        Dm->Connection()->Exec(text, QStringLiteral(";"));
}

} // namespace

// The leading drop lets this run twice in one session. GROUP BY is needed because the join yields
// a field once per trigger: with three triggers on a table, each of its fields would come three
// times.
void PrepareTriggerFields(TUpdaterData *Dm)
{
    Dm->Connection()->Exec(
        QStringLiteral("DROP TABLE IF EXISTS tmp_trigger_fields; CREATE TEMPORARY TABLE tmp_trigger_fields AS select "
                       "f.dataset_id,f.fname from information_schema.triggers t join qdm_datasets d on "
                       "d.dsname=t.event_object_table join qdm_fields f ON f.dataset_id=d.dataset_id where "
                       "t.trigger_schema=current_schema group by f.dataset_id,f.fname; "),
        QStringLiteral(";"));
}

// Of a compound key just the field with the lowest fNum is returned; fName and field_id settle
// ties, so repeated calls agree.
QString ReadKeyFields(TUpdaterData *Dm, const QString &Table)
{
    return Dm
        ->ReadValueFromSQL(xp::format(QStringLiteral("SELECT fname FROM qdm_fields f  JOIN qdm_datasets d ON d.dataset_id=f.dataset_id "
                                                     "WHERE f.finprimarykey<>0 AND d.dsname=%0:s ORDER BY f.fNum, f.fName, f.field_id LIMIT 1"),
                                      {TUpdaterData::QuoteSQLString(Table)}),
                           QString())
        .toString();
}

void BuildInsertLogTrigger(TUpdaterData *Dm, const QString &Table, const QString &ScriptPath, bool NoExecute)
{
    buildLogTrigger(Dm, Table, ScriptPath, TLogEvent::Insert, NoExecute);
}

void BuildUpdateLogTrigger(TUpdaterData *Dm, const QString &Table, const QString &ScriptPath, bool NoExecute)
{
    buildLogTrigger(Dm, Table, ScriptPath, TLogEvent::Update, NoExecute);
}

void BuildDeleteLogTrigger(TUpdaterData *Dm, const QString &Table, const QString &ScriptPath, bool NoExecute)
{
    buildLogTrigger(Dm, Table, ScriptPath, TLogEvent::Delete, NoExecute);
}

void UpdateLogTriggers(TUpdaterData *Dm, const QString &ScriptPath, bool NoExecute)
{
    // Servers write every action statement as EXECUTE FUNCTION, also for
    // triggers made with EXECUTE PROCEDURE; letter case counts in both.
    QStringList tables;
    {
        // Just tables that already have a logging trigger are found, so this renews logging but
        // doesn't introduce it. GROUP BY reduces a table's several triggers to one row.
        const auto query = Dm->CreateDataSetFromSQL(QStringLiteral(
            "select d.dataset_id, d.dsname from information_schema.triggers t join qdm_datasets d on d.dsname=t.event_object_table "
            "join qdm_fields f ON f.dataset_id=d.dataset_id where t.trigger_schema=current_schema and "
            "(left(t.action_statement,length('EXECUTE PROCEDURE trigger_log_'))='EXECUTE PROCEDURE trigger_log_' or "
            "left(t.action_statement,length('EXECUTE FUNCTION trigger_log_'))='EXECUTE FUNCTION trigger_log_') "
            "group by d.dataset_id, d.dsname "));
        if (!query->IsEmpty())
            for (query->First(); !query->Eof(); query->Next())
                tables << query->FieldByName(QStringLiteral("dsname"))->AsString();
    }
    // The names were all read beforehand, so replacing triggers here can't disturb the query that
    // lists them.
    for (const QString &table : tables) {
        Dm->Log(QStringLiteral("Обновление триггеров журнализации ") + table, 3);
        BuildInsertLogTrigger(Dm, table, ScriptPath, NoExecute);
        BuildUpdateLogTrigger(Dm, table, ScriptPath, NoExecute);
        BuildDeleteLogTrigger(Dm, table, ScriptPath, NoExecute);
    }
    if (NoExecute && !tables.isEmpty())
        Dm->Log(TUpdaterData::DemoNotRunText() + ScriptPath, 4);
    // Runs in a demo run too, as it touches just the session's temporary table; IF EXISTS covers a
    // run without PrepareTriggerFields.
    Dm->Connection()->Exec(QStringLiteral("DROP TABLE IF EXISTS tmp_trigger_fields; "), QStringLiteral(";"));
}
