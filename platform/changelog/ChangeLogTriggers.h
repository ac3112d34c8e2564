#pragma once
// The texts of the change-logging trigger functions of a table: three
// functions (insert, update, delete) that write xp_log and xp_log_fields and
// recreate their row triggers. The client program and the updater send the
// same texts.

#include <QString>
#include <QStringList>

namespace xp::changelog {

// A plain identifier, [A-Za-z_][A-Za-z0-9_]*. The texts hold their names
// unquoted (the updater's form), inside double quotes, in string literals
// and between $BODY$ markers: only such names are fit for all of them.
// Tables, key fields and logged fields alike; the others get no functions
// (a table or key) or are not logged (a field).
bool IsPlainName(const QString &Name);
// The plain names of Fields in order; the others are appended to Refused.
QStringList PlainNames(const QStringList &Fields, QStringList &Refused);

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
