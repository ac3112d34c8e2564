#pragma once
// The texts of the change-logging trigger functions of a table: three
// functions (insert, update, delete) that write xp_log and xp_log_fields and
// recreate their row triggers. The client program and the updater send the
// same texts.

#include <QString>
#include <QStringList>

namespace xp::changelog {

// A table name fit to stand inside the quotes of the texts (no quote of
// either kind, no backslash, not empty) and a key field that is a plain
// identifier. Tables that fail it get no functions.
bool IsSafeTableName(const QString &Table);
bool IsSafeKeyField(const QString &Key);

// Fields are the logged fields in the order of the field query.
QString InsertFunctionText(const QString &Table, const QString &Key, const QStringList &Fields);
QString UpdateFunctionText(const QString &Table, const QString &Key, const QStringList &Fields);
QString DeleteFunctionText(const QString &Table, const QString &Key);

// The updater's regeneration of the same functions: the five statements of
// one event (drop trigger, drop function, create function, owner, create
// trigger) with unquoted names.
QString UpdaterInsertText(const QString &Table, const QString &Key, const QStringList &Fields);
QString UpdaterUpdateText(const QString &Table, const QString &Key, const QStringList &Fields);
QString UpdaterDeleteText(const QString &Table, const QString &Key);

// Drops the table's triggers of both namings; the functions stay. A double
// quote in the name is doubled, so even an unfit name drops only them.
QString DropTriggersText(const QString &Table);

} // namespace xp::changelog
