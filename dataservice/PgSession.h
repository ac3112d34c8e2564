#pragma once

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
// with the server's primary message; a connection that broke says
// "The Connection is broken." so that the client reconnects.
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

    // Before each command: a transaction left failed by an earlier command
    // is rolled back so that the next one does not fail for it.
    void rollbackIfAborted();

    // Runs a text of one or more statements as one simple query and returns
    // the last result that carries rows (nullptr when none did).
    PgResult execScript(const QByteArray &sql);
    // Runs a script (params null) or one statement with parameters and
    // encodes the last result that carries rows, row by row while PostgreSQL
    // still sends (single-row mode), into buffer's memory. Nothing when no
    // statement returned rows.
    std::optional<QByteArray> queryPayload(const QByteArray &sql, const std::vector<PgParam> *params,
                                           QByteArray buffer = QByteArray());
    // One statement with parameters; returns its result.
    PgResult execParams(const QByteArray &sql, const std::vector<PgParam> &params);
    // Service-internal statements (catalog and option look-ups) that must not
    // spoil a transaction the client has open: inside one they run under a
    // savepoint. Returns nullptr instead of throwing when failOk is true.
    PgResult internalQuery(const QByteArray &sql, const std::vector<PgParam> &params, bool failOk = false);

    // Whether a relation of that name is visible (no error, no transaction harm).
    bool relationExists(const QString &name);

    [[noreturn]] void throwError(const pg_result *result) const;

    static constexpr const char *BrokenText = "The Connection is broken.";

private:
    PgSession() = default;
    void checkAlive() const;

    pg_conn *m_conn = nullptr;
    QString m_database;
};

// Quotes an identifier for SQL text: "name" with inner quotes doubled.
QByteArray quoteIdentifier(const QString &name);

} // namespace xp::ds
