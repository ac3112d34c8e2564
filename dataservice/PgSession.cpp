#include "PgSession.h"

#include "CommandHandler.h"
#include "PayloadWriter.h"

#include <libpq-fe.h>
#include <poll.h>

namespace xp::ds {

void PgResultDeleter::operator()(pg_result *r) const
{
    PQclear(r);
}

namespace {

void ignoreNotice(void *, const char *) {}

QString primaryMessage(const PGresult *r, const PGconn *c)
{
    if (r) {
        if (const char *m = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY))
            return QString::fromUtf8(m);
        const char *m = PQresultErrorMessage(r);
        if (m && *m)
            return QString::fromUtf8(m).trimmed();
    }
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

bool ok(const PGresult *r)
{
    const auto st = PQresultStatus(r);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY;
}

} // namespace

PgSession::~PgSession()
{
    if (m_conn)
        PQfinish(m_conn);
}

std::unique_ptr<PgSession> PgSession::open(const PgSettings &settings, const QString &database, OpenResult &result,
                                           QString &error)
{
    const QByteArray host = settings.host.toUtf8(), port = QByteArray::number(settings.port),
                     user = settings.user.toUtf8(), password = settings.password.toUtf8(), db = database.toUtf8(),
                     timeout = QByteArray::number(settings.connectTimeoutSeconds);
    // dbname is taken as a plain name, never as a connection string.
    const char *keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", "client_encoding",
                          "options", "application_name", nullptr};
    const char *values[] = {host.constData(), port.constData(), user.constData(),
                            password.isEmpty() ? nullptr : password.constData(), db.constData(),
                            timeout.constData(), "UTF8", "-c DateStyle=ISO,DMY -c bytea_output=hex",
                            "qova-dataservice", nullptr};
    // PQconnectdbParams stops at the first null value: list only those given.
    std::vector<const char *> k, v;
    for (int i = 0; keys[i]; ++i)
        if (values[i]) {
            k.push_back(keys[i]);
            v.push_back(values[i]);
        }
    k.push_back(nullptr);
    v.push_back(nullptr);

    PGconn *c = PQconnectdbParams(k.data(), v.data(), 0);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        error = c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QStringLiteral("out of memory");
        if (c)
            PQfinish(c);
        result = OpenResult::Failed;
        // The cluster's own word for a missing database (messages in any language
        // keep the quoted name; the English text is checked as well).
        if (error.contains(QStringLiteral("does not exist")) && error.contains(QLatin1String("database")))
            result = OpenResult::NotFound;
        return nullptr;
    }
    PQsetNoticeProcessor(c, ignoreNotice, nullptr);
    std::unique_ptr<PgSession> s(new PgSession);
    s->m_conn = c;
    s->m_database = database;
    result = OpenResult::Ok;
    return s;
}

int PgSession::backendPid() const
{
    return m_conn ? PQbackendPID(m_conn) : 0;
}

bool PgSession::broken() const
{
    return !m_conn || PQstatus(m_conn) != CONNECTION_OK;
}

pg_cancel *PgSession::makeCancel() const
{
    return m_conn ? PQgetCancel(m_conn) : nullptr;
}

void PgSession::checkAlive()
{
    if (broken())
        throwBroken(QString());
}

void PgSession::throwBroken(const QString &detail)
{
    const QString tail = detail.isEmpty() ? QString() : QLatin1Char(' ') + detail;
    if (m_reached) {
        // The client's transaction went with the connection: its next
        // statement must not be resent into a fresh session.
        m_transactionLost = m_transactionAtBegin;
        throw CommandError(TResultCode::Database, QString::fromLatin1(OutcomeUnknownText) + tail);
    }
    if (m_transactionLost) {
        m_transactionLost = false;
        throw CommandError(TResultCode::Database, QString::fromLatin1(TransactionLostText) + tail);
    }
    throw CommandError(TResultCode::Database, QString::fromLatin1(BrokenText) + tail);
}

void PgSession::throwError(const pg_result *result)
{
    const QString msg = primaryMessage(result, m_conn);
    if (broken())
        throwBroken(msg);
    throw CommandError(TResultCode::Database, msg);
}

void PgSession::beginCommand(bool KeepFailedTransaction)
{
    m_reached = false;
    m_transactionAtBegin = false;
    if (broken())
        return;
    // A backend that ended while the session was idle has sent its last
    // words and closed; reading them now shows the connection gone before
    // anything of this command is sent.
    const PGTransactionStatusType before = PQtransactionStatus(m_conn);
    m_transactionAtBegin = before == PQTRANS_INTRANS;
    pollfd p{PQsocket(m_conn), POLLIN, 0};
    for (int turn = 0; turn < 16 && ::poll(&p, 1, 0) > 0; ++turn) {
        if (!PQconsumeInput(m_conn))
            break;
        while (PGnotify *n = PQnotifies(m_conn))
            PQfreemem(n);
    }
    if (broken()) {
        m_transactionLost = m_transactionAtBegin;
        return;
    }
    if (PQtransactionStatus(m_conn) == PQTRANS_INERROR && !KeepFailedTransaction)
        PQclear(PQexec(m_conn, "ROLLBACK"));
}

PgResult PgSession::execScript(const QByteArray &sql)
{
    checkAlive();
    if (!PQsendQuery(m_conn, sql.constData()))
        throwError(nullptr);
    sent();
    PgResult last, failure;
    while (PGresult *r = PQgetResult(m_conn)) {
        PgResult res(r);
        if (!ok(r)) {
            if (!failure)
                failure = std::move(res);
        } else if (PQresultStatus(r) == PGRES_TUPLES_OK) {
            last = std::move(res);
        }
    }
    if (failure)
        throwError(failure.get());
    if (broken())
        throwError(nullptr);
    return last;
}

std::optional<QByteArray> PgSession::queryPayload(const QByteArray &sql, const std::vector<PgParam> *params,
                                                  QByteArray buffer, quint32 *crc)
{
    checkAlive();
    int queued;
    if (params) {
        std::vector<const char *> values;
        std::vector<int> lengths, formats;
        for (const auto &p : *params) {
            values.push_back(p.isNull ? nullptr : p.value.constData());
            lengths.push_back(int(p.value.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
        queued = PQsendQueryParams(m_conn, sql.constData(), int(params->size()), nullptr, values.data(),
                                   lengths.data(), formats.data(), 0);
    } else {
        queued = PQsendQuery(m_conn, sql.constData());
    }
    if (!queued)
        throwError(nullptr);
    sent();
    PQsetSingleRowMode(m_conn);

    RowSetEncoder encoder(std::move(buffer));
    std::optional<QByteArray> last;
    PgResult failure;
    while (PGresult *r = PQgetResult(m_conn)) {
        PgResult res(r);
        switch (PQresultStatus(r)) {
        case PGRES_SINGLE_TUPLE:
            if (failure)
                break;
            if (!encoder.started())
                encoder.start(r);
            encoder.addRow(r, 0);
            break;
        case PGRES_TUPLES_OK: // the end of one row set
            if (failure)
                break;
            if (!encoder.started())
                encoder.start(r);
            encoder.addRows(r);
            last = encoder.finish();
            if (crc)
                *crc = encoder.payloadCRC();
            break;
        case PGRES_COMMAND_OK:
        case PGRES_EMPTY_QUERY:
            break;
        default:
            if (!failure)
                failure = std::move(res);
            break;
        }
    }
    if (failure)
        throwError(failure.get());
    if (broken())
        throwError(nullptr);
    return last;
}

PgResult PgSession::execParams(const QByteArray &sql, const std::vector<PgParam> &params)
{
    checkAlive();
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
    for (const auto &p : params) {
        values.push_back(p.isNull ? nullptr : p.value.constData());
        lengths.push_back(int(p.value.size()));
        formats.push_back(p.binary ? 1 : 0);
    }
    // Sent and read apart, so that a statement that never left is told from
    // one that did.
    if (!PQsendQueryParams(m_conn, sql.constData(), int(params.size()), nullptr, values.data(), lengths.data(),
                           formats.data(), 0))
        throwError(nullptr);
    sent();
    PgResult last, failure;
    while (PGresult *r = PQgetResult(m_conn)) {
        PgResult res(r);
        if (!ok(r)) {
            if (!failure)
                failure = std::move(res);
        } else {
            last = std::move(res);
        }
    }
    if (failure || !last)
        throwError(failure.get());
    return last;
}

PgResult PgSession::internalQuery(const QByteArray &sql, const std::vector<PgParam> &params, bool failOk)
{
    checkAlive();
    const bool inTransaction = PQtransactionStatus(m_conn) == PQTRANS_INTRANS;
    if (inTransaction)
        PQclear(PQexec(m_conn, "SAVEPOINT qova_ds_internal"));
    try {
        PgResult r = execParams(sql, params);
        if (inTransaction)
            PQclear(PQexec(m_conn, "RELEASE SAVEPOINT qova_ds_internal"));
        return r;
    } catch (const CommandError &) {
        if (inTransaction)
            PQclear(PQexec(m_conn, "ROLLBACK TO SAVEPOINT qova_ds_internal; RELEASE SAVEPOINT qova_ds_internal"));
        if (failOk && !broken())
            return nullptr;
        throw;
    }
}

bool PgSession::relationExists(const QString &name)
{
    PgResult r = internalQuery("SELECT pg_catalog.to_regclass($1) IS NOT NULL", {PgParam::text(name.toUtf8())}, true);
    return r && PQntuples(r.get()) == 1 && PQgetvalue(r.get(), 0, 0)[0] == 't';
}

QByteArray quoteIdentifier(const QString &name)
{
    QByteArray out = "\"";
    out += name.toUtf8().replace('"', "\"\"");
    out += '"';
    return out;
}

} // namespace xp::ds
