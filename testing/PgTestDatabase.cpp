#include "PgTestDatabase.h"

#include "EnvFile.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <libpq-fe.h>
#include <stdexcept>

namespace xp::testing {

namespace {

struct ClusterInfo
{
    QString host;
    int port = 0;
    QString templateName;
};

ClusterInfo readClusterInfo()
{
    const QMap<QString, QString> env = readEnvFile(qEnvironmentVariable("QOVA_PG_ENV"));
    ClusterInfo info;
    info.host = env.value(QStringLiteral("PGHOST"));
    info.port = env.value(QStringLiteral("PGPORT")).toInt();
    info.templateName = env.value(QStringLiteral("QOVA_TEMPLATE_DB"));
    return info;
}

QString connInfoFor(const QString &host, int port, const QString &db)
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=postgres connect_timeout=10").arg(host).arg(port).arg(db);
}

PGconn *connectOrThrow(const QString &info)
{
    PGconn *c = PQconnectdb(info.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot connect to the test cluster: " + msg);
    }
    return c;
}

void execOrThrow(PGconn *c, const QString &sql)
{
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    PQclear(r);
}

QAtomicInt counter;

} // namespace

bool PgTestDatabase::available()
{
    return readClusterInfo().port > 0;
}

PgTestDatabase::PgTestDatabase()
{
    const ClusterInfo info = readClusterInfo();
    if (info.port <= 0)
        throw std::runtime_error("QOVA_PG_ENV does not name a running test cluster");
    m_host = info.host;
    m_port = info.port;
    m_name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));

    PGconn *admin = connectOrThrow(connInfoFor(m_host, m_port, QStringLiteral("postgres")));
    try {
        execOrThrow(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
        execOrThrow(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, info.templateName));
        // Per-database settings are not copied from a template.
        execOrThrow(admin, QStringLiteral("ALTER DATABASE %1 SET datestyle = 'ISO, DMY'").arg(m_name));
    } catch (...) {
        PQfinish(admin);
        throw;
    }
    PQfinish(admin);
}

PgTestDatabase::~PgTestDatabase()
{
    if (m_conn)
        PQfinish(m_conn);
    PGconn *admin = PQconnectdb(connInfoFor(m_host, m_port, QStringLiteral("postgres")).toUtf8().constData());
    if (PQstatus(admin) == CONNECTION_OK)
        PQclear(PQexec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name).toUtf8().constData()));
    PQfinish(admin);
}

QString PgTestDatabase::connInfo() const
{
    return connInfoFor(m_host, m_port, m_name);
}

pg_conn *PgTestDatabase::conn()
{
    if (!m_conn)
        m_conn = connectOrThrow(connInfo());
    return m_conn;
}

QString PgTestDatabase::scalar(const QString &sql)
{
    PGresult *r = PQexec(conn(), sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    QString value;
    if (st == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0 && !PQgetisnull(r, 0, 0))
        value = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return value;
}

QString PgTestDatabase::errorOf(const QString &sql)
{
    PGresult *r = PQexec(conn(), sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    QString msg;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        msg = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
    PQclear(r);
    return msg;
}

QString PgTestDatabase::loadDemo()
{
    const QDir dir(QStringLiteral(QOVA_DEMO_SQL_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return dir.path() + QStringLiteral(": no demo files");
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return name + QStringLiteral(": cannot be read");
        const QString error = errorOf(QString::fromUtf8(f.readAll()));
        if (!error.isEmpty())
            return name + QStringLiteral(": ") + error;
    }
    return QString();
}

RefusingTrigger::RefusingTrigger(PgTestDatabase &Db, const QString &Table, const QString &Event,
                                 const QString &Message)
    : m_db(Db), m_table(Table)
{
    QString text = Message;
    text.replace(u'\'', QStringLiteral("''"));
    m_db.scalar(QStringLiteral("CREATE FUNCTION test_refuse_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                               " RAISE EXCEPTION '%2'; END $$;"
                               "CREATE TRIGGER test_refuse_%1 BEFORE %3 ON %1 FOR EACH ROW EXECUTE FUNCTION test_refuse_%1();")
                    .arg(Table, text, Event));
}

RefusingTrigger::~RefusingTrigger()
{
    m_db.errorOf(QStringLiteral("DROP TRIGGER test_refuse_%1 ON %1; DROP FUNCTION test_refuse_%1();").arg(m_table));
}

} // namespace xp::testing
