// Commands about the client itself: identity, databases, clients, locks, messages.
#include "BuiltinCommands.h"
#include "DataServer.h"
#include "PgSession.h"
#include "ServiceLog.h"

#include "DateUtils.h"

#include <QDateTime>

#include <libpq-fe.h>
#include <optional>

namespace xp::ds {

namespace {

// Reported for every database alike, in the list and in databaseInfo.
constexpr qint32 DbmsPostgreSQL = 3;

QVariant i64(qint64 v)
{
    return QVariant::fromValue<qlonglong>(v);
}

void test(Request &rq, Answer &a)
{
    // A "when" sent by the client goes back unchanged; the clock is read only if there is none.
    QVariant when = rq.var(QStringLiteral("when"));
    if (!when.isValid()) {
        // Tenths of a second since 1899-12-30, as the client counts them.
        const QDateTime now = QDateTime::currentDateTime();
        // Whole tenths, the rest cut off: a full day of 86,400,000 ms counts as 864,000.
        when = i64(xp::dayZero().msecsTo(QDateTime(now.date(), now.time())) / 100);
    }
    a.setVar(QStringLiteral("when"), when);
}

// Overwrites the identity fields in one go under the info lock, so the client list never shows
// half of an old and half of a new identity. The copy taken inside lets the log line be written
// after the lock is released. The ID in the answer is the one under which clients lists this
// session and under which its locks are kept.
void identify(Request &rq, Answer &a)
{
    ClientInfo updated;
    rq.session().updateInfo([&](ClientInfo &i) {
        i.clientType = rq.int32(QStringLiteral("ClientType"));
        i.clientName = rq.text(QStringLiteral("ClientName"));
        i.computerName = rq.text(QStringLiteral("ComputerName"));
        i.programName = rq.text(QStringLiteral("ProgramName"));
        i.programVersion = rq.text(QStringLiteral("ProgramVersion"));
        i.userName = rq.text(QStringLiteral("UserName"));
        i.macAddr = rq.text(QStringLiteral("MacAddr"));
        i.clientCode = rq.int32(QStringLiteral("ClientCode"));
        i.identified = true;
        updated = i;
    });
    rq.log(QStringLiteral("identified as %1 on %2 (%3 %4)")
               .arg(updated.clientName, updated.computerName, updated.programName, updated.programVersion));
    a.addColumn(QStringLiteral("ID"), ElementType::Int64);
    a.addColumn(QStringLiteral("EndPoint"), ElementType::String);
    a.addRow({i64(rq.session().clientId()), rq.session().endPoint()});
}

// Aliases are left out: connecting to one is answered with a redirect, not with a connection.
void databases(Request &rq, Answer &a)
{
    a.addColumn(QStringLiteral("Name"), ElementType::String);
    a.addColumn(QStringLiteral("Title"), ElementType::String);
    a.addColumn(QStringLiteral("DbmsType"), ElementType::Int32);
    for (const auto &d : rq.config().databases)
        if (d.aliasOf.isEmpty())
            a.addRow({d.name, d.title, DbmsPostgreSQL});
}

// Whether the cluster has the database; nullopt when that cannot be told.
std::optional<bool> databaseExists(const ServerConfig &config, const QString &name)
{
    PgSession::OpenResult r;
    QString error;
    // Asks over a second connection to the maintenance database, since the one to the wanted
    // database has just failed. If this one fails too, nothing is known about the name, which is
    // not the same as "missing".
    auto admin = PgSession::open(config.pg, config.pg.maintenanceDatabase, r, error);
    if (!admin)
        return std::nullopt;
    try {
        PgResult res = admin->execParams("SELECT 1 FROM pg_catalog.pg_database WHERE datname = $1",
                                         {PgParam::text(name.toUtf8())});
        return PQntuples(res.get()) > 0;
    } catch (const CommandError &) {
        return std::nullopt;
    }
}

// Opens the new connection before touching the session, so a refused or failed Connect leaves the
// client with its previous database, locks and login.
void connectDatabase(Request &rq, Answer &a)
{
    const QString name = rq.requiredText(QStringLiteral("Database"));
    // PostgreSQL names hold at most 63 bytes, so the UTF-8 length counts, not the characters: 40
    // Cyrillic letters are 80 bytes and are refused. A NUL would end the name early in a C string.
    if (name.toUtf8().size() > 63 || name.contains(QChar(0)))
        throw CommandError(TResultCode::DatabaseNotFound, QStringLiteral("Database not found."));
    const ServerConfig &config = rq.config();
    const DatabaseEntry *entry = config.findDatabase(name);
    // The error text is the real database name itself, for the client to connect to; no other
    // words may be added to it.
    if (entry && !entry->aliasOf.isEmpty())
        throw CommandError(TResultCode::ReconnectToDatabase, entry->aliasOf);
    if (!entry && !config.acceptAnyDatabase)
        throw CommandError(TResultCode::DatabaseNotFound, QStringLiteral("Database not found."));

    PgSession::OpenResult result;
    QString error;
    std::unique_ptr<PgSession> pg;
    {
        // The ticket lives just for this block, so the turn is not held during the existence check
        // or the session's set-up.
        const CountingGate::Ticket turn = rq.server().pgOpenGate().enter();
        pg = PgSession::open(config.pg, name, result, error);
    }
    if (!pg) {
        // An empty optional does not equal false, so "cannot be told" falls through to the
        // connection error. When open already reported NotFound, the second connection is not
        // tried.
        if (result == PgSession::OpenResult::NotFound || databaseExists(config, name) == false)
            throw CommandError(TResultCode::DatabaseNotFound, QStringLiteral("Database not found."));
        rq.log(QStringLiteral("cannot open database %1: %2").arg(name, error));
        throw CommandError(TResultCode::DatabaseConnection, QStringLiteral("Failed to connect to database. ") + error);
    }
    Session &s = rq.session();
    // Read before setPg, which overwrites the name in the client record. The locks go even when
    // the client connects to the same database again.
    const QString previous = s.database();
    if (!previous.isEmpty())
        rq.server().dropLocksOf(s.clientId(), previous);
    s.setPg(std::move(pg));
    // A login holds for the database it was made in.
    s.updateInfo([](ClientInfo &i) { i.userId = 0; });
    rq.log(QStringLiteral("opened database %1").arg(name));
    a.addColumn(QStringLiteral("Protocol"), ElementType::Int32);
    a.addRow({config.protocolValue()});
}

void disconnect(Request &rq, Answer &)
{
    // Just sets a flag; the empty answer to this request still goes out before the session ends.
    rq.session().requestClose();
}

void clients(Request &rq, Answer &a)
{
    // Names, types and the cells of each row are matched by position, so a new column has to be
    // put at the same place in all three.
    const QStringList names = {QStringLiteral("ID"),          QStringLiteral("ClientType"),   QStringLiteral("ClientName"),
                               QStringLiteral("ComputerName"), QStringLiteral("UserName"),     QStringLiteral("ProgramName"),
                               QStringLiteral("ProgramVersion"), QStringLiteral("MacAddr"),    QStringLiteral("Host"),
                               QStringLiteral("EndPoint"),    QStringLiteral("Database"),     QStringLiteral("UserID"),
                               QStringLiteral("ConnectTime"), QStringLiteral("LastActivity"), QStringLiteral("LocksCount")};
    const ElementType types[] = {ElementType::Int64,  ElementType::Int32,  ElementType::String,  ElementType::String,
                                 ElementType::String, ElementType::String, ElementType::String,  ElementType::String,
                                 ElementType::String, ElementType::String, ElementType::String,  ElementType::Int32,
                                 ElementType::DateTime, ElementType::DateTime, ElementType::Int32};
    for (int i = 0; i < names.size(); ++i)
        a.addColumn(names[i], types[i]);
    // A copy, so it can be sorted by ID here. Locks are counted afterwards, client by client, and
    // may be newer than the rest of the row.
    auto list = rq.server().clients();
    std::sort(list.begin(), list.end(), [](const ClientInfo &x, const ClientInfo &y) { return x.id < y.id; });
    for (const auto &c : list)
        a.addRow({i64(c.id), c.clientType, c.clientName, c.computerName, c.userName, c.programName, c.programVersion,
                  c.macAddr, c.host, c.endPoint(), c.database, c.userId, c.connectTime, c.lastActivity,
                  int(rq.server().locksOf(c.id).size())});
}

// The order must stay that of lockRow. With withResult a leading column is added, for which
// addLock inserts a cell at the front of the row.
void lockColumns(Answer &a, bool withResult)
{
    if (withResult)
        a.addColumn(QStringLiteral("Result"), ElementType::Int32);
    a.addColumn(QStringLiteral("ID"), ElementType::Int64);
    a.addColumn(QStringLiteral("LockID"), ElementType::Int64);
    a.addColumn(QStringLiteral("Time"), ElementType::DateTime);
    a.addColumn(QStringLiteral("Database"), ElementType::String);
    a.addColumn(QStringLiteral("Table"), ElementType::String);
    a.addColumn(QStringLiteral("KeyField"), ElementType::String);
    a.addColumn(QStringLiteral("KeyValue"), ElementType::Int64);
}

std::vector<QVariant> lockRow(const LockInfo &l)
{
    return {i64(l.clientId), i64(l.lockId), l.time, l.database, l.table, l.keyField, i64(l.keyValue)};
}

void clientLocks(Request &rq, Answer &a)
{
    // The ID comes from the request and may be that of another client in the list.
    const qint64 id = rq.int64(QStringLiteral("ID"));
    lockColumns(a, false);
    for (const auto &l : rq.server().locksOf(id))
        a.addRow(lockRow(l));
}

constexpr qsizetype MaxLockKeyField = 64 * 1024;

// Client and database come from the session, not from the request, so a lock always belongs to the
// caller and to the database it is connected to. Lengths are counted in UTF-16 units: a table name
// of 256 passes, one of 257 is refused.
LockInfo lockKey(Request &rq)
{
    LockInfo k;
    k.clientId = rq.session().clientId();
    k.database = rq.session().database();
    k.table = rq.requiredText(QStringLiteral("Table"));
    k.keyField = rq.requiredText(QStringLiteral("KeyField"));
    k.keyValue = rq.int64(QStringLiteral("KeyValue"));
    // A key field may be a label as long as a range's text; the table stays a name.
    if (k.table.size() > 256 || k.keyField.size() > MaxLockKeyField)
        throwParameter(QStringLiteral("name too long"));
    return k;
}

// Result is 0 when another client holds the lock and 1 for every other outcome. The row describes
// the holder in both cases, so a refused client can see whose lock is in the way.
void addLock(Request &rq, Answer &a)
{
    LockInfo holder;
    const auto outcome = rq.server().addLock(lockKey(rq), holder);
    lockColumns(a, true);
    std::vector<QVariant> row = lockRow(holder);
    row.insert(row.begin(), outcome == DataServer::LockOutcome::HeldByOther ? 0 : 1);
    a.addRow(std::move(row));
}

void removeLock(Request &rq, Answer &)
{
    // Builds the key with lockKey as addLock does, so the same names are accepted and the current
    // database is meant.
    rq.server().removeLock(lockKey(rq), rq.session().clientId(), rq.int64(QStringLiteral("ID")));
}

// Each row names one recipient, and all get the same text. Rows whose ID is not a positive number
// are skipped: of 5, 0 and "x" only client 5 is written to. An ID listed twice gets the message
// twice.
void message(Request &rq, Answer &)
{
    const QString author = rq.text(QStringLiteral("Author"));
    const QString text = rq.text(QStringLiteral("Message"));
    const Session &from = rq.session();
    for (size_t r = 0; r < rq.rows().size(); ++r) {
        const QVariant id = rq.value(int(r), QStringLiteral("ID"));
        bool ok = false;
        const qint64 to = id.toLongLong(&ok);
        if (ok && to > 0)
            rq.server().pushMessage(to, from.clientId(), from.host(), author, text);
    }
}

void databaseInfo(Request &rq, Answer &a)
{
    const QString name = rq.session().database();
    // With acceptAnyDatabase the session may be on a database that is not configured; the title is
    // then empty.
    const DatabaseEntry *entry = rq.config().findDatabase(name);
    a.addColumn(QStringLiteral("Name"), ElementType::String);
    a.addColumn(QStringLiteral("Title"), ElementType::String);
    a.addColumn(QStringLiteral("DbmsType"), ElementType::Int32);
    a.addRow({name, entry ? entry->title : QString(), DbmsPostgreSQL});
}

// The second count is part of the first: three sessions of which one has logged in give connect 3
// and register 1.
void clientInfo(Request &rq, Answer &a)
{
    int connected = 0, registered = 0;
    for (const auto &c : rq.server().clients()) {
        ++connected;
        if (c.userId > 0)
            ++registered;
    }
    a.setVar(QStringLiteral("connect"), connected);
    a.setVar(QStringLiteral("register"), registered);
}

// Changes clientName; the record's userName field is set by identify alone.
void userName(Request &rq, Answer &)
{
    const QString name = rq.text(QStringLiteral("ClientName"));
    rq.session().updateInfo([&](ClientInfo &i) { i.clientName = name; });
}

} // namespace

// NeedsDatabase marks the handlers that work on the session's current database: lockKey and
// databaseInfo take its name from the session. The handlers without a flag use no database.
void registerSessionCommands(CommandRegistry &r)
{
    constexpr auto Q = TMessageType::Query;
    // What a client sends on its way to the login: the ping, identify, the
    // database list, connect, and the goodbye of a client that closes.
    r.registerHandler(TMessageType::Test, TCommandCode::Test, test, BeforeLogin);
    r.registerHandler(Q, TCommandCode::Identify, identify, BeforeLogin);
    r.registerHandler(Q, TCommandCode::Databases, databases, BeforeLogin);
    r.registerHandler(Q, TCommandCode::Connect, connectDatabase, BeforeLogin);
    r.registerHandler(Q, TCommandCode::Disconnect, disconnect, BeforeLogin);
    r.registerHandler(Q, TCommandCode::Clients, clients);
    r.registerHandler(Q, TCommandCode::ClientLocks, clientLocks);
    r.registerHandler(Q, TCommandCode::AddLock, addLock, NeedsDatabase);
    r.registerHandler(Q, TCommandCode::RemoveLock, removeLock, NeedsDatabase);
    r.registerHandler(Q, TCommandCode::Message, message);
    r.registerHandler(Q, TCommandCode::GetDatabaseInfo, databaseInfo, NeedsDatabase);
    r.registerHandler(Q, TCommandCode::ClientInfo, clientInfo);
    r.registerHandler(Q, TCommandCode::UserName, userName);
}

} // namespace xp::ds
