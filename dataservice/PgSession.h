#pragma once

#include "ProtocolCodes.h"
#include "ServerConfig.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace xp::ds {

struct PgResultDeleter
{
    void operator()(pg_result *r) const;
};
using PgResult = std::unique_ptr<pg_result, PgResultDeleter>;

// One statement parameter; null, text, or bytes sent in binary form (bytea).
struct PgParam
{
    bool isNull = true;
    bool binary = false;
    QByteArray value;

    static PgParam null() { return {}; }
    static PgParam text(QByteArray v) { return {false, false, std::move(v)}; }
    static PgParam bytes(QByteArray v) { return {false, true, std::move(v)}; }
};

// The PostgreSQL connection of one client session: opened by Connect, kept
// for the life of the socket so that temporary tables and session settings
// survive between the client's commands. Failures throw CommandError 104
// with the server's primary message.
//
// A broken connection says "The Connection is broken." only when nothing of
// the current command has reached PostgreSQL, for the client then reconnects
// and sends the command again. When the command's text had gone out, its
// outcome is unknown (a commit may have happened just before the end), and
// when the session had a transaction open, that transaction is gone: both are
// told in words of their own, once, so that the client does not resend.
class PgSession
{
public:
    enum class OpenResult { Ok, NotFound, Failed };

    ~PgSession();
    PgSession(const PgSession &) = delete;
    PgSession &operator=(const PgSession &) = delete;

    // Opens database on the configured cluster. On failure error holds the
    // reason; NotFound only when the cluster says there is no such database.
    static std::unique_ptr<PgSession> open(const PgSettings &settings, const QString &database,
                                           OpenResult &result, QString &error);

    pg_conn *conn() const { return m_conn; }
    const QString &database() const { return m_database; }
    int backendPid() const;
    bool broken() const;
    // Owned by the caller (PQfreeCancel).
    pg_cancel *makeCancel() const;

    // Before each command: takes note of a connection that ended while the
    // session was idle, and rolls back a transaction left failed by an
    // earlier command so that the next one does not fail for it; a command
    // that runs no SQL, or is the client's own rollback (to a savepoint,
    // too), leaves it to the client.
    void beginCommand(bool KeepFailedTransaction = false);

    // Runs a text of one or more statements as one simple query and returns
    // the last result that carries rows (nullptr when none did).
    PgResult execScript(const QByteArray &sql);
    // Runs a script (params null) or one statement with parameters and
    // encodes the last result that carries rows, row by row while PostgreSQL
    // still sends (single-row mode), into buffer's memory. Nothing when no
    // statement returned rows. crc, when given, gets the payload's CRC-32.
    std::optional<QByteArray> queryPayload(const QByteArray &sql, const std::vector<PgParam> *params,
                                           QByteArray buffer = QByteArray(), quint32 *crc = nullptr);
    // One statement with parameters; returns its result.
    PgResult execParams(const QByteArray &sql, const std::vector<PgParam> &params);
    // Service-internal statements (catalog and option look-ups) that must not
    // spoil a transaction the client has open: inside one they run under a
    // savepoint. Returns nullptr instead of throwing when failOk is true.
    PgResult internalQuery(const QByteArray &sql, const std::vector<PgParam> &params, bool failOk = false);

    // Whether a relation of that name is visible (no error, no transaction harm).
    bool relationExists(const QString &name);

    [[noreturn]] void throwError(const pg_result *result);

    static constexpr const char *BrokenText = TServiceText::ConnectionBroken;
    static constexpr const char *OutcomeUnknownText = TServiceText::OutcomeUnknown;
    static constexpr const char *TransactionLostText =
        "The database connection broke with a transaction open; the transaction was rolled back.";

private:
    PgSession() = default;
    // Throws the broken-connection error that fits what the command has done.
    void checkAlive();
    // What went to PostgreSQL: a statement of the command is on its way.
    void sent() { m_reached = true; }
    [[noreturn]] void throwBroken(const QString &detail);

    pg_conn *m_conn = nullptr;
    QString m_database;
    // Something of the current command has reached PostgreSQL.
    bool m_reached = false;
    // The client had a transaction open when the current command began.
    bool m_transactionAtBegin = false;
    // A transaction of the client's was open when the connection went:
    // told once, to the next command.
    bool m_transactionLost = false;
};

// Quotes an identifier for SQL text: "name" with inner quotes doubled.
QByteArray quoteIdentifier(const QString &name);

} // namespace xp::ds
