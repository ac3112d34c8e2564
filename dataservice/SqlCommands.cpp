// Commands that run SQL in the client's PostgreSQL session.
#include "BuiltinCommands.h"
#include "DataServer.h"
#include "PayloadWriter.h"
#include "PgSession.h"
#include "ServiceLog.h"
#include "SqlScript.h"

#include "DateUtils.h"
#include "Variants.h"

#include <QDateTime>

#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>

namespace xp::ds {

namespace {

// Type numbers built into PostgreSQL, compared with atttypid from the catalog and with PQftype of
// results.
constexpr unsigned int BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, DateOid = 1082,
                       TimestampOid = 1114, TimestamptzOid = 1184;

PgSession &pgOf(Request &rq)
{
    return *rq.session().pg(); // NeedsDatabase guarantees it
}

// libpq takes statements as C strings, so a NUL would cut the text there and run just its first
// part. Such text is refused instead.
QByteArray sqlText(Request &rq, const QString &name)
{
    const QString text = rq.text(name);
    if (text.contains(QChar(0)))
        throwParameter(QStringLiteral("%1 holds a NUL character").arg(name));
    return text.toUtf8();
}

// Lends the session's spare buffer to the query, so that a long answer need not allocate anew. The
// CRC is handed on together with the payload it belongs to. Without a payload the answer stays as
// it is.
void query(Request &rq, Answer &a)
{
    quint32 crc = 0;
    std::optional<QByteArray> payload =
        pgOf(rq).queryPayload(sqlText(rq, QStringLiteral("Query")), nullptr, rq.session().takeAnswerBuffer(), &crc);
    if (payload)
        a.setPayload(std::move(*payload), crc);
}

void exec(Request &rq, Answer &)
{
    const QByteArray sql = sqlText(rq, QStringLiteral("Query"));
    const QString delimiter = rq.text(QStringLiteral("Delimiter"));
    PgSession &pg = pgOf(rq);
    // ";" keeps the text one simple query: one implicit transaction, so a
    // failing statement undoes the whole text.
    if (delimiter.isEmpty() || delimiter == QLatin1String(";")) {
        pg.execScript(sql);
        return;
    }
    // With another delimiter each piece runs as a script of its own, so the pieces before a
    // failing one stay done unless a transaction is open around them.
    for (const QString &piece : splitSqlScript(QString::fromUtf8(sql), delimiter))
        pg.execScript(piece.toUtf8());
}

// ----- Tables resolved against the catalog

struct ColumnRef
{
    // The plain name as the catalog spells it, for comparing; "quoted" is the form that goes into
    // SQL text.
    QString name;
    unsigned int typeOid = 0;
    QByteArray quoted;
};

struct TableRef
{
    // As the client wrote it, for error messages. "quoted" is the schema-qualified catalog name,
    // and the columns stand in table order.
    QString name;
    QByteArray quoted;
    std::vector<ColumnRef> columns;

    // An exact match anywhere wins over one that differs in case: with columns "Id" and "ID",
    // asking for "ID" finds the second, while "id" gets the first of the two. The reference points
    // into this TableRef and is valid only as long as it lives and its columns are not changed.
    const ColumnRef &column(const QString &wanted) const
    {
        for (const auto &c : columns)
            if (c.name == wanted)
                return c;
        for (const auto &c : columns)
            if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
                return c;
        throw CommandError(TResultCode::Database,
                           QStringLiteral("column \"%1\" of relation \"%2\" does not exist").arg(wanted, name));
    }
};

// Names as the client spells them: exact first, then folded as PostgreSQL
// folds unquoted names; "schema.table" names the schema.
TableRef resolveTable(PgSession &pg, const QString &wanted)
{
    if (wanted.isEmpty() || wanted.size() > 256 || wanted.contains(QChar(0)))
        throwParameter(QStringLiteral("Table"));
    QString schema, rel = wanted;
    // Split at the first dot: "a.b.c" means relation "b.c" in schema "a". A leading dot does not
    // split, so ".x" is looked up whole.
    if (const qsizetype dot = wanted.indexOf(QLatin1Char('.')); dot > 0) {
        schema = wanted.left(dot);
        rel = wanted.mid(dot + 1);
    }
    // Without a schema only relations visible on the search path count; with one, its name is
    // matched regardless of case. If several fit, the exact spelling comes first, then the order
    // of the search path. System columns (attnum below 1) and dropped columns are left out. A
    // relation with no columns yields no rows and so is reported as missing.
    constexpr const char *sql =
        "WITH rel AS (SELECT c.oid, n.nspname, c.relname FROM pg_catalog.pg_class c"
        " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
        " WHERE c.relkind IN ('r','v','m','p','f')"
        " AND (c.relname = $1 OR lower(c.relname) = lower($1))"
        " AND (($2 = '' AND pg_catalog.pg_table_is_visible(c.oid)) OR lower(n.nspname) = lower($2))"
        " ORDER BY (c.relname = $1) DESC, array_position(pg_catalog.current_schemas(true), n.nspname) NULLS LAST"
        " LIMIT 1)"
        " SELECT rel.nspname, rel.relname, a.attname, a.atttypid FROM rel"
        " JOIN pg_catalog.pg_attribute a ON a.attrelid = rel.oid AND a.attnum > 0 AND NOT a.attisdropped"
        " ORDER BY a.attnum";
    PgResult r = pg.internalQuery(sql, {PgParam::text(rel.toUtf8()), PgParam::text(schema.toUtf8())});
    const int n = PQntuples(r.get());
    if (n == 0)
        throw CommandError(TResultCode::Database, QStringLiteral("relation \"%1\" does not exist").arg(wanted));
    TableRef t;
    t.name = wanted;
    // Built from the catalog's names, not from the client's text, and qualified with the schema,
    // so later statements hit this very relation whatever the search path says.
    t.quoted = quoteIdentifier(QString::fromUtf8(PQgetvalue(r.get(), 0, 0))) + '.'
               + quoteIdentifier(QString::fromUtf8(PQgetvalue(r.get(), 0, 1)));
    for (int i = 0; i < n; ++i) {
        ColumnRef c;
        c.name = QString::fromUtf8(PQgetvalue(r.get(), i, 2));
        c.typeOid = unsigned(std::strtoul(PQgetvalue(r.get(), i, 3), nullptr, 10));
        c.quoted = quoteIdentifier(c.name);
        t.columns.push_back(std::move(c));
    }
    return t;
}

bool isIntegerType(unsigned int oid)
{
    return oid == Int2Oid || oid == Int4Oid || oid == Int8Oid;
}

// A request value as a parameter for a column of the given type.
PgParam toParam(const QVariant &v, unsigned int typeOid)
{
    // Missing and null values become SQL NULL whatever the column type.
    if (!v.isValid() || xp::varIsNull(v))
        return PgParam::null();
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        // For a column that is not bytea the bytes are taken as text.
        return typeOid == ByteaOid ? PgParam::bytes(v.toByteArray()) : PgParam::text(v.toByteArray());
    case QMetaType::Bool:
        // Integer columns do not accept the word "true", so everywhere but in a boolean column 1
        // or 0 is sent.
        if (typeOid == BoolOid)
            return PgParam::text(v.toBool() ? "true" : "false");
        return PgParam::text(v.toBool() ? "1" : "0");
    case QMetaType::Int:
    case QMetaType::LongLong:
        // PostgreSQL reads "1" as a boolean but not "2"; here any number but zero becomes true.
        if (typeOid == BoolOid)
            return PgParam::text(v.toLongLong() != 0 ? "true" : "false");
        return PgParam::text(QByteArray::number(v.toLongLong()));
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Whole numbers for an integer column are written without an exponent: 1e17 would
        // otherwise go out as "1e+17", which integer input refuses. The bound of 9e18 lies below
        // the largest qint64, so the cast cannot overflow. A fraction such as 2.5 is passed on as
        // it is, and 17 digits are enough to give back the same double.
        if (isIntegerType(typeOid) && d == std::trunc(d) && std::fabs(d) < 9e18)
            return PgParam::text(QByteArray::number(qint64(d)));
        return PgParam::text(QByteArray::number(d, 'g', 17));
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // The client writes an empty date as the zero date: not entered.
        if (!dt.isValid() || dt == xp::dayZero())
            return (typeOid == DateOid || typeOid == TimestampOid || typeOid == TimestamptzOid)
                       ? PgParam::null()
                       : PgParam::text(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
        // Whole seconds only: 12:00:01.750 is sent as 12:00:01.
        return PgParam::text(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
    }
    case QMetaType::QString:
        // A string for a bytea column is stored as its UTF-8 bytes.
        return typeOid == ByteaOid ? PgParam::bytes(v.toString().toUtf8()) : PgParam::text(v.toString().toUtf8());
    default:
        return PgParam::text(v.toString().toUtf8());
    }
}

PgParam keyParam(qint64 key)
{
    return PgParam::text(QByteArray::number(key));
}

// Builds one SELECT from names checked against the catalog; the key value is its only parameter.
// Columns come in the order the client asked for, or in table order if it named none, and under
// the catalog's spelling rather than the client's.
void table(Request &rq, Answer &a)
{
    PgSession &pg = pgOf(rq);
    const TableRef t = resolveTable(pg, rq.requiredText(QStringLiteral("Table")));
    QByteArray select;
    if (rq.columns().empty()) {
        for (const auto &c : t.columns)
            select += (select.isEmpty() ? "" : ", ") + c.quoted;
    } else {
        for (const auto &wanted : rq.columns())
            select += (select.isEmpty() ? "" : ", ") + t.column(wanted.name).quoted;
    }
    QByteArray sql = "SELECT " + select + " FROM " + t.quoted;
    std::vector<PgParam> params;
    const QString keyField = rq.text(QStringLiteral("KeyField"));
    // Without a KeyField the whole table is read, and KeyValue is not looked at.
    if (!keyField.isEmpty()) {
        sql += " WHERE " + t.column(keyField).quoted + " = $1";
        params.push_back(keyParam(rq.int64(QStringLiteral("KeyValue"))));
    }
    quint32 crc = 0;
    std::optional<QByteArray> payload = pg.queryPayload(sql, &params, rq.session().takeAnswerBuffer(), &crc);
    if (payload)
        a.setPayload(std::move(*payload), crc);
}

// A non-zero KeyValue first tries an UPDATE and, if that returns no row, goes on to an INSERT with
// the same values; zero goes straight to the INSERT. Either way the answer is the row's key under
// the name "ID".
void tableInsertUpdate(Request &rq, Answer &a)
{
    PgSession &pg = pgOf(rq);
    const TableRef t = resolveTable(pg, rq.requiredText(QStringLiteral("Table")));
    const ColumnRef &key = t.column(rq.requiredText(QStringLiteral("KeyField")));
    const qint64 keyValue = rq.int64(QStringLiteral("KeyValue"));

    std::vector<const ColumnRef *> cols;
    std::vector<PgParam> values;
    bool keyGiven = false;
    if (!rq.rows().empty()) {
        // Only the first row is used. A row shorter than the column list is filled up with nulls.
        const auto &row = rq.rows().front();
        for (size_t i = 0; i < rq.columns().size(); ++i) {
            const ColumnRef &c = t.column(rq.columns()[i].name);
            // Compares addresses, which works because all references point into the same
            // t.columns. This also catches "Name" and "name" when both resolve to one column;
            // PostgreSQL would refuse a column assigned twice. keyGiven is found the same way.
            for (const ColumnRef *seen : cols)
                if (seen == &c)
                    throwParameter(QStringLiteral("column %1 given twice").arg(c.name));
            cols.push_back(&c);
            values.push_back(toParam(i < row.size() ? row[i] : QVariant(), c.typeOid));
            keyGiven = keyGiven || &c == &key;
        }
    }
    // RETURNING reads the row as stored, so a key filled in by a default is reported, and so is
    // one changed by the UPDATE.
    const QByteArray returning = " RETURNING " + key.quoted + " AS \"ID\"";

    if (keyValue != 0) {
        // Nothing to set: the key is echoed without checking that the row exists.
        if (cols.empty()) {
            a.addColumn(QStringLiteral("ID"), ElementType::Int64);
            a.addRow({QVariant::fromValue<qlonglong>(keyValue)});
            return;
        }
        QByteArray sql = "UPDATE " + t.quoted + " SET ";
        for (size_t i = 0; i < cols.size(); ++i)
            sql += (i ? ", " : "") + cols[i]->quoted + " = $" + QByteArray::number(qulonglong(i + 1));
        // The key takes the number after the last value: two columns give "SET a = $1, b = $2
        // WHERE id = $3".
        sql += " WHERE " + key.quoted + " = $" + QByteArray::number(qulonglong(cols.size() + 1)) + returning;
        std::vector<PgParam> params = values;
        params.push_back(keyParam(keyValue));
        PgResult r = pg.execParams(sql, params);
        if (PQntuples(r.get()) > 0) {
            a.setPayload(encodePgResult(r.get()));
            return;
        }
        // A key the client chose itself for a new row: insert it with that key.
        if (!keyGiven) {
            // With key 7 and one column "name" this makes the INSERT below (name, id) with $2 = 7.
            // If the row already carries the key column, its own value is used instead of
            // KeyValue.
            cols.push_back(&key);
            values.push_back(keyParam(keyValue));
        }
    }
    QByteArray sql = "INSERT INTO " + t.quoted;
    if (cols.empty()) {
        // PostgreSQL has no empty column list; this form makes a row of defaults alone.
        sql += " DEFAULT VALUES";
    } else {
        QByteArray names, marks;
        for (size_t i = 0; i < cols.size(); ++i) {
            names += (i ? ", " : "") + cols[i]->quoted;
            marks += (i ? ", $" : "$") + QByteArray::number(qulonglong(i + 1));
        }
        sql += " (" + names + ") VALUES (" + marks + ")";
    }
    PgResult r = pg.execParams(sql + returning, values);
    a.setPayload(encodePgResult(r.get()));
}

void tableDelete(Request &rq, Answer &)
{
    PgSession &pg = pgOf(rq);
    const TableRef t = resolveTable(pg, rq.requiredText(QStringLiteral("Table")));
    const ColumnRef &key = t.column(rq.requiredText(QStringLiteral("KeyField")));
    // The result is dropped, so a key that matches no row gets the same empty answer as a deleted
    // one.
    pg.execParams("DELETE FROM " + t.quoted + " WHERE " + key.quoted + " = $1",
                  {keyParam(rq.int64(QStringLiteral("KeyValue")))});
}

// ----- Login, options, version, server log

qint32 passwordLogin(Request &rq, const QString &login, const QString &password)
{
    // Returns the user's mid, or 0 for an empty login, a missing people table, a failed look-up or
    // no match. Several matches give the lowest mid.
    PgSession &pg = pgOf(rq);
    if (login.isEmpty() || !pg.relationExists(QStringLiteral("people")))
        return 0;
    PgResult r = pg.internalQuery("SELECT mid FROM people WHERE upper(login) = upper($1)"
                                  " AND upper(password) = upper($2) ORDER BY mid LIMIT 1",
                                  {PgParam::text(login.toUtf8()), PgParam::text(password.toUtf8())}, true);
    if (!r) {
        rq.log(QStringLiteral("login look-up failed: the people table lacks login, password or mid"));
        return 0;
    }
    return PQntuples(r.get()) == 1 ? qint32(std::strtol(PQgetvalue(r.get(), 0, 0), nullptr, 10)) : 0;
}

// Mode 0 checks login and password in the people table, mode -1 looks the account up in the
// configured domain logins, and any other mode ends as user 0. A refusal is not an error: the
// client sees it from UserID 0.
void login(Request &rq, Answer &a)
{
    const qint32 mode = rq.int32(QStringLiteral("Mode"));
    const QString name = rq.text(QStringLiteral("Login"));
    qint32 userId = 0;
    if (mode == 0) {
        userId = passwordLogin(rq, name, rq.text(QStringLiteral("Password")));
    } else if (mode == -1) {
        // "DOM\User" becomes "dom/user", so a configured key must be in lower case with a forward
        // slash to be found.
        QString account = name.toLower();
        account.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const auto &map = rq.config().domainLogins;
        if (auto it = map.find(account); it != map.end())
            userId = it->second;
    }
    // A refused login leaves the session logged in to nobody.
    rq.session().updateInfo([&](ClientInfo &i) { i.userId = userId; });
    // The password is never logged, not even its stored form.
    rq.log(QStringLiteral("login %1 (mode %2): user %3").arg(name).arg(mode).arg(userId));
    a.addColumn(QStringLiteral("UserID"), ElementType::Int32);
    a.addRow({userId});
}

// SQL NULL gives a null string. bytea arrives in its escaped text form and has to be decoded
// before it can be read as UTF-8; the decoded copy belongs to libpq and is freed with PQfreemem,
// which accepts null.
QString textOfValue(const PGresult *r, int row, int col)
{
    if (PQgetisnull(r, row, col))
        return QString();
    if (PQftype(r, col) == ByteaOid) {
        size_t n = 0;
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(PQgetvalue(r, row, col)), &n);
        const QString s = raw ? QString::fromUtf8(reinterpret_cast<const char *>(raw), qsizetype(n)) : QString();
        PQfreemem(raw);
        return s;
    }
    return QString::fromUtf8(PQgetvalue(r, row, col), PQgetlength(r, row, col));
}

void optionRead(Request &rq, Answer &a)
{
    PgSession &pg = pgOf(rq);
    const QString option = rq.text(QStringLiteral("Option"));
    // Added before the first return, so that a missing table or option still gives a well-formed
    // answer with no rows. A stored NULL or empty value gives one row, which the client can tell
    // apart.
    a.addColumn(QStringLiteral("value"), ElementType::String);
    if (!pg.relationExists(QStringLiteral("options")))
        return;
    PgResult r = pg.internalQuery("SELECT value FROM options WHERE name = $1 LIMIT 1",
                                  {PgParam::text(option.toUtf8())}, true);
    if (r && PQntuples(r.get()) > 0)
        a.addRow({textOfValue(r.get(), 0, 0)});
}

void versionInfo(Request &rq, Answer &a)
{
    PgSession &pg = pgOf(rq);
    if (pg.relationExists(QStringLiteral("xp_version"))) {
        // COALESCE around the subquery always yields one row, with an empty text if no version is
        // stored. A missing table or a failed query instead ends below, with the column and no
        // rows.
        PgResult r = pg.internalQuery(
            "SELECT COALESCE((SELECT xml FROM xp_version WHERE xml<>'' LIMIT 1),'') as xml", {}, true);
        if (r) {
            a.setPayload(encodePgResult(r.get()));
            return;
        }
    }
    a.addColumn(QStringLiteral("xml"), ElementType::String);
}

// Who reports is taken from the session's record, and only the type and the two texts come from
// the request. The entry goes to the security_log table if the database has one with usable
// columns, otherwise to the service's own security log.
void serverLog(Request &rq, Answer &)
{
    PgSession &pg = pgOf(rq);
    const ClientInfo who = rq.session().info();
    const qint32 type = rq.int32(QStringLiteral("Type"));
    const QString logType = rq.text(QStringLiteral("LogType"));
    const QString message = rq.text(QStringLiteral("LogMessage"));

    if (pg.relationExists(QStringLiteral("security_log"))) {
        const TableRef t = resolveTable(pg, QStringLiteral("security_log"));
        // Candidate columns, matched by exact name. The loop below runs over the table's real
        // columns, so a table that lacks some of these still gets an entry with the others.
        const std::vector<std::pair<const char *, PgParam>> wanted = {
            {"fromip", PgParam::text(who.host.toUtf8())},
            {"computername", PgParam::text(who.computerName.toUtf8())},
            {"subsystem", PgParam::text(who.programName.toUtf8())},
            {"version", PgParam::text(who.programVersion.toUtf8())},
            {"issue_type", PgParam::text(QByteArray::number(type))},
            {"messagetype", PgParam::text(logType.toUtf8())},
            {"message", PgParam::text(message.toUtf8())},
            {"frommac", PgParam::text(who.macAddr.toUtf8())},
            {"mid", PgParam::text(QByteArray::number(who.userId))},
        };
        QByteArray names, marks;
        std::vector<PgParam> params;
        for (const auto &c : t.columns) {
            // The server's clock fills this one and takes no parameter. Marks are therefore
            // numbered by params.size(), not by column: issue_time, message, mid give "now(), $1,
            // $2".
            if (c.name == QLatin1String("issue_time")) {
                names += (names.isEmpty() ? "" : ", ") + c.quoted;
                marks += QByteArray(marks.isEmpty() ? "" : ", ") + "now()";
                continue;
            }
            for (const auto &w : wanted)
                if (c.name == QLatin1String(w.first)) {
                    params.push_back(w.second);
                    names += (names.isEmpty() ? "" : ", ") + c.quoted;
                    marks += (marks.isEmpty() ? "$" : ", $") + QByteArray::number(qulonglong(params.size()));
                }
        }
        if (!names.isEmpty()) {
            pg.internalQuery("INSERT INTO " + t.quoted + " (" + names + ") VALUES (" + marks + ")", params);
            return;
        }
    }
    // The three free texts go in with a single arg call, so a "%5" inside a message is not taken
    // for a place marker.
    rq.server().log().securityLine(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                                       .arg(who.endPoint())
                                       .arg(who.userId)
                                       .arg(type)
                                       .arg(logType, message, who.computerName));
}

} // namespace

// Every handler here works through the session's PostgreSQL connection, hence NeedsDatabase
// throughout; pgOf dereferences it without a check. Login alone is also allowed before login, so a
// client has to connect to a database first and then log in there.
void registerSqlCommands(CommandRegistry &r)
{
    constexpr auto Q = TMessageType::Query;
    r.registerHandler(Q, TCommandCode::Query, query, NeedsDatabase);
    r.registerHandler(Q, TCommandCode::Exec, exec, NeedsDatabase);
    r.registerHandler(Q, TCommandCode::Table, table, NeedsDatabase);
    r.registerHandler(Q, TCommandCode::TableInsertUpdate, tableInsertUpdate, NeedsDatabase);
    r.registerHandler(Q, TCommandCode::TableDelete, tableDelete, NeedsDatabase);
    r.registerHandler(Q, TCommandCode::ServerLog, serverLog, NeedsDatabase);
    r.registerHandler(Q, TCommandCode::OptionRead, optionRead, NeedsDatabase);
    r.registerHandler(Q, TCommandCode::VersionInfo, versionInfo, NeedsDatabase);
    r.registerHandler(Q, TCommandCode::Login, login, NeedsDatabase | BeforeLogin);
}

} // namespace xp::ds
