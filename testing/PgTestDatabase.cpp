#include "PgTestDatabase.h"

#include "EnvFile.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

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

// The first column of the first row as text (empty for NULL or no rows).
QString execOrThrow(PGconn *c, const QString &sql)
{
    PGresult *r = PQexec(c, sql.toUtf8().constData());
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

// The error message of SQL, or an empty text on success.
QString errorOfSql(PGconn *c, const QByteArray &sql)
{
    PGresult *r = PQexec(c, sql.constData());
    const auto st = PQresultStatus(r);
    QString msg;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        msg = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
    PQclear(r);
    return msg;
}

// Runs each demo file as one text, in name order; the file and the error.
QString loadDemoFiles(PGconn *c)
{
    const QDir dir(QStringLiteral(QOVA_DEMO_SQL_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return dir.path() + QStringLiteral(": no demo files");
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return name + QStringLiteral(": cannot be read");
        const QString error = errorOfSql(c, f.readAll());
        if (!error.isEmpty())
            return name + QStringLiteral(": ") + error;
    }
    return QString();
}

QAtomicInt counter;

struct LiveDatabase
{
    PgTestDatabase *db;
    bool kept; // made outside a case, or outlived the case that made it
};

std::vector<LiveDatabase> &liveDatabases()
{
    static std::vector<LiveDatabase> list;
    return list;
}

bool insideCase()
{
    return ::testing::UnitTest::GetInstance()->current_test_info() != nullptr;
}

// Keeps each kept database as it was when a case started and puts it back
// after the case.
class CaseIsolation : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &Info) override
    {
        for (LiveDatabase &d : liveDatabases())
            if (d.kept)
                guard(Info, [&] { d.db->keepForCases(); });
    }
    void OnTestEnd(const ::testing::TestInfo &Info) override
    {
        for (LiveDatabase &d : liveDatabases()) {
            if (!d.kept) {
                d.kept = true; // the next case's start keeps it as it now is
                continue;
            }
            guard(Info, [&] { d.db->restoreAfterCase(); });
        }
    }
    template <typename F>
    static void guard(const ::testing::TestInfo &Info, F Do)
    {
        try {
            Do();
        } catch (const std::exception &e) {
            // Later cases would see this one's rows: stop the program.
            std::fprintf(stderr, "at %s.%s: a test database cannot be kept or put back: %s\n",
                         Info.test_suite_name(), Info.name(), e.what());
            std::fflush(stderr);
            std::abort();
        }
    }
};

void installCaseIsolation()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseIsolation);
}

const char *const kDemoTemplate = "qova_demo_template";

// Builds the demo template once for the cluster (the first test program
// that asks builds it, the others wait on the lock); an error text.
QString ensureDemoTemplate(const QString &Host, int Port, const QString &BaseTemplate)
{
    PGconn *admin = connectOrThrow(connInfoFor(Host, Port, QStringLiteral("postgres")));
    QString error;
    try {
        execOrThrow(admin, QStringLiteral("SELECT pg_advisory_lock(hashtext('qova_demo_template'))"));
        const QString exists = execOrThrow(
            admin, QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(kDemoTemplate));
        if (exists == QLatin1String("0")) {
            const QString build = QStringLiteral("qova_demo_build_%1").arg(QCoreApplication::applicationPid());
            execOrThrow(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(build));
            execOrThrow(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(build, BaseTemplate));
            execOrThrow(admin, QStringLiteral("ALTER DATABASE %1 SET datestyle = 'ISO, DMY'").arg(build));
            PGconn *c = connectOrThrow(connInfoFor(Host, Port, build));
            error = loadDemoFiles(c);
            PQfinish(c);
            if (error.isEmpty())
                execOrThrow(admin, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(build, kDemoTemplate));
            else
                execOrThrow(admin, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(build));
        }
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    PQfinish(admin); // the lock ends with the session
    return error;
}

// What a case can change. The rows of the tables come from the server's
// counts of rows written per table (final once every other session on the
// database has ended); the catalogue (a new or changed table, function,
// comment ...) from the number and newest writing transaction of the rows of
// each catalogue table, looked at only when the catalogue had writes, as
// the temporary tables of a session also write there; the sequences from
// their values. The temporary schemas that ended sessions leave behind do
// not count.
const char *const kRowWritesQuery = R"SQL(
SELECT s.relid, s.n_tup_ins + s.n_tup_upd + s.n_tup_del,
       CASE WHEN s.schemaname IN ('pg_catalog', 'information_schema') THEN 'c' ELSE 't' END
FROM pg_stat_all_tables s JOIN pg_class c ON c.oid = s.relid
WHERE c.relpersistence <> 't' AND s.schemaname <> 'pg_toast'
)SQL";

// pg_class by content: a table emptied (TRUNCATE) or rewritten gets a new
// file and so a new row there, which is no change of the catalogue; its
// rows are put back as the rows of a written table.
const char *const kCatalogueQuery = R"SQL(
SELECT 'SELECT md5(array_to_string(ARRAY['
       || string_agg(CASE WHEN c.oid = 'pg_class'::regclass
                          THEN '(SELECT md5(string_agg(r.oid || '':'' || (to_jsonb(r) - ''relfilenode'' - ''relpages'''
                               || ' - ''reltuples'' - ''relallvisible'' - ''relfrozenxid'' - ''relminmxid'')::text, '','''
                               || ' ORDER BY r.oid)) FROM pg_class r WHERE r.relpersistence <> ''t'')'
                          ELSE format('(SELECT count(*) || ''/'' || coalesce(max(xmin::text::bigint), 0) FROM %s%s)',
                                      c.oid::regclass,
                                      CASE WHEN c.oid = 'pg_namespace'::regclass
                                           THEN ' WHERE nspname !~ ''^pg_(toast_)?temp_''' ELSE '' END) END,
                     ', ' ORDER BY c.oid)
       || '], '',''))'
FROM pg_class c
WHERE c.relnamespace = 'pg_catalog'::regnamespace AND c.relkind = 'r' AND NOT c.relisshared
  AND c.oid NOT IN ('pg_statistic'::regclass, 'pg_statistic_ext_data'::regclass)
)SQL";

// The file of each table outside the catalogue.
const char *const kFilesQuery =
    "SELECT oid, relfilenode FROM pg_class WHERE relkind IN ('r', 'm') AND relpersistence <> 't'"
    " AND relnamespace NOT IN ('pg_catalog'::regnamespace, 'information_schema'::regnamespace, 'pg_toast'::regnamespace)";

const char *const kSequencesQuery =
    "SELECT quote_ident(schemaname) || '.' || quote_ident(sequencename),"
    " coalesce(last_value::text || ', true', start_value::text || ', false') FROM pg_sequences ORDER BY 1";

// The rows of a query, each a list of its texts.
QList<QStringList> rowsOf(PGconn *c, const QString &sql)
{
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    QList<QStringList> rows;
    for (int i = 0; i < PQntuples(r); ++i) {
        QStringList row;
        for (int j = 0; j < PQnfields(r); ++j)
            row << QString::fromUtf8(PQgetvalue(r, i, j));
        rows << row;
    }
    PQclear(r);
    return rows;
}

// Copies the rows of Table from one database into the other (same table).
void copyRows(PGconn *From, PGconn *To, const QString &Table, const QString &Columns)
{
    PGresult *out = PQexec(From, QStringLiteral("COPY (SELECT %1 FROM %2) TO STDOUT").arg(Columns, Table).toUtf8().constData());
    const bool outOk = PQresultStatus(out) == PGRES_COPY_OUT;
    const std::string outError = outOk ? std::string() : PQresultErrorMessage(out);
    PQclear(out);
    if (!outOk)
        throw std::runtime_error(outError);
    PGresult *in = PQexec(To, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(Table, Columns).toUtf8().constData());
    const bool inOk = PQresultStatus(in) == PGRES_COPY_IN;
    const std::string inError = inOk ? std::string() : PQresultErrorMessage(in);
    PQclear(in);
    if (!inOk)
        throw std::runtime_error(inError);
    char *buffer = nullptr;
    int n = 0;
    while ((n = PQgetCopyData(From, &buffer, 0)) > 0) {
        PQputCopyData(To, buffer, n);
        PQfreemem(buffer);
    }
    PQclear(PQgetResult(From));
    PQputCopyEnd(To, nullptr);
    PGresult *done = PQgetResult(To);
    const bool ok = PQresultStatus(done) == PGRES_COMMAND_OK;
    const std::string error = ok ? std::string() : PQresultErrorMessage(done);
    PQclear(done);
    if (!ok)
        throw std::runtime_error(error);
}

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
    m_template = info.templateName;
    m_name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    cloneFrom(m_template);
    installCaseIsolation();
    liveDatabases().push_back({this, !insideCase()});
}

PgTestDatabase::~PgTestDatabase()
{
    auto &live = liveDatabases();
    live.erase(std::remove_if(live.begin(), live.end(), [this](const LiveDatabase &d) { return d.db == this; }),
               live.end());
    disconnect();
    PGconn *admin = PQconnectdb(connInfoFor(m_host, m_port, QStringLiteral("postgres")).toUtf8().constData());
    if (PQstatus(admin) == CONNECTION_OK) {
        PQclear(PQexec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name).toUtf8().constData()));
        if (!m_snapshot.isEmpty())
            PQclear(PQexec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_snapshot).toUtf8().constData()));
    }
    PQfinish(admin);
}

// Drops this database (with whoever is still on it) and makes it again as a
// copy of Template.
void PgTestDatabase::cloneFrom(const QString &Template)
{
    disconnect();
    PGconn *admin = connectOrThrow(connInfoFor(m_host, m_port, QStringLiteral("postgres")));
    try {
        execOrThrow(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        execOrThrow(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, Template));
        // Per-database settings are not copied from a template.
        execOrThrow(admin, QStringLiteral("ALTER DATABASE %1 SET datestyle = 'ISO, DMY'").arg(m_name));
    } catch (...) {
        PQfinish(admin);
        throw;
    }
    PQfinish(admin);
    m_used = false;
}

void PgTestDatabase::disconnect()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

// False when another session is still on the database after some seconds.
bool PgTestDatabase::othersLeft()
{
    for (int i = 0; i < 500; ++i) {
        if (scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                  " AND pid <> pg_backend_pid()"))
            == QLatin1String("0"))
            return true;
        QThread::msleep(20);
    }
    return false;
}

QString PgTestDatabase::catalogueTrace()
{
    if (m_catalogueSql.isEmpty())
        m_catalogueSql = scalar(QString::fromUtf8(kCatalogueQuery));
    return scalar(m_catalogueSql);
}

// The rows written per table so far, and in the catalogue together.
PgTestDatabase::Writes PgTestDatabase::writes()
{
    Writes w;
    for (const QStringList &row : rowsOf(conn(), QString::fromUtf8(kRowWritesQuery))) {
        if (row[2] == QLatin1String("c"))
            w.catalogue += row[1].toLongLong();
        else
            w.tables.insert(row[0], row[1].toLongLong());
    }
    return w;
}

QMap<QString, QString> PgTestDatabase::files()
{
    QMap<QString, QString> values;
    for (const QStringList &row : rowsOf(conn(), QString::fromUtf8(kFilesQuery)))
        values.insert(row[0], row[1]);
    return values;
}

QMap<QString, QString> PgTestDatabase::sequences()
{
    QMap<QString, QString> values;
    for (const QStringList &row : rowsOf(conn(), QString::fromUtf8(kSequencesQuery)))
        values.insert(row[0], row[1]);
    return values;
}

void PgTestDatabase::keepForCases()
{
    if (!m_snapshot.isEmpty())
        return;
    // Our own session, and those the suite's set-up left, first end.
    disconnect();
    if (!othersLeft())
        throw std::runtime_error("a session stays on the suite's database");
    m_writes = writes();
    m_files = files();
    m_catalogue = catalogueTrace();
    m_sequences = sequences();
    disconnect();
    const QString snapshot = m_name + QStringLiteral("_s");
    PGconn *admin = connectOrThrow(connInfoFor(m_host, m_port, QStringLiteral("postgres")));
    try {
        execOrThrow(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(snapshot));
        execOrThrow(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(snapshot, m_name));
    } catch (...) {
        PQfinish(admin);
        throw;
    }
    PQfinish(admin);
    m_snapshot = snapshot;
}

// Puts back the rows of the tables the case wrote to and the sequences it
// moved, from the kept copy; false when the catalogue changed (or a session
// stayed), which only a new copy of the whole database puts back.
bool PgTestDatabase::putBackRows(bool &Changed)
{
    Changed = false;
    disconnect();
    if (!othersLeft())
        return false;
    const Writes now = writes();
    if (now.catalogue != m_writes.catalogue) {
        if (catalogueTrace() != m_catalogue)
            return false;
    }
    QStringList tables;
    for (auto it = now.tables.cbegin(); it != now.tables.cend(); ++it)
        if (it.value() != m_writes.tables.value(it.key(), -1))
            tables << it.key();
    const QMap<QString, QString> refiled = files();
    for (auto it = refiled.cbegin(); it != refiled.cend(); ++it)
        if (it.value() != m_files.value(it.key()) && !tables.contains(it.key()))
            tables << it.key();
    const QMap<QString, QString> moved = sequences();
    QStringList setvals;
    for (auto it = m_sequences.cbegin(); it != m_sequences.cend(); ++it)
        if (moved.value(it.key()) != it.value())
            setvals << QStringLiteral("setval('%1', %2)").arg(QString(it.key()).replace(u'\'', QStringLiteral("''")),
                                                             it.value());
    if (moved.size() != m_sequences.size())
        return false;
    if (tables.isEmpty() && setvals.isEmpty()) {
        m_writes.catalogue = now.catalogue; // only temporary tables came and went
        disconnect();
        return true;
    }
    Changed = true;
    PGconn *work = conn();
    // No triggers and no foreign-key checks: the rows are put back as they were.
    execOrThrow(work, QStringLiteral("SET session_replication_role = replica; BEGIN"));
    PGconn *kept = connectOrThrow(connInfoFor(m_host, m_port, m_snapshot));
    try {
        for (const QString &relid : tables) {
            const QStringList names = rowsOf(work, QStringLiteral(
                "SELECT c.oid::regclass::text, (SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum)"
                " FROM pg_attribute WHERE attrelid = c.oid AND attnum > 0 AND NOT attisdropped AND attgenerated = '')"
                " FROM pg_class c WHERE c.oid = %1").arg(relid.toLongLong())).value(0);
            if (names.size() != 2)
                throw std::runtime_error("a table of the case is gone");
            execOrThrow(work, QStringLiteral("DELETE FROM %1").arg(names[0]));
            if (!names[1].isEmpty())
                copyRows(kept, work, names[0], names[1]);
        }
        if (!setvals.isEmpty())
            execOrThrow(work, QStringLiteral("SELECT ") + setvals.join(QStringLiteral(", ")));
        execOrThrow(work, QStringLiteral("COMMIT"));
    } catch (...) {
        PQfinish(kept);
        disconnect();
        throw;
    }
    PQfinish(kept);
    // What we wrote counts too: the counts after our session has ended.
    disconnect();
    if (!othersLeft())
        return false;
    m_writes = writes();
    m_files = files();
    disconnect();
    return true;
}

bool PgTestDatabase::restoreAfterCase()
{
    if (m_snapshot.isEmpty())
        return false;
    bool changed = false;
    try {
        if (putBackRows(changed))
            return changed;
    } catch (const std::exception &) {
        // Made again whole below.
    }
    cloneFrom(m_snapshot);
    m_writes = writes();
    m_files = files();
    disconnect();
    return true;
}

QString PgTestDatabase::connInfo() const
{
    return connInfoFor(m_host, m_port, m_name);
}

pg_conn *PgTestDatabase::conn()
{
    if (!m_conn)
        m_conn = connectOrThrow(connInfo());
    m_used = true;
    return m_conn;
}

QString PgTestDatabase::scalar(const QString &sql)
{
    return execOrThrow(conn(), sql);
}

QString PgTestDatabase::errorOf(const QString &sql)
{
    return errorOfSql(conn(), sql.toUtf8());
}

QString PgTestDatabase::loadDemo()
{
    // Loading the files takes seconds, a copy of the demo template a fraction.
    if (!m_used && m_snapshot.isEmpty()) {
        const QString error = ensureDemoTemplate(m_host, m_port, m_template);
        if (!error.isEmpty())
            return error;
        cloneFrom(QString::fromLatin1(kDemoTemplate));
        return QString();
    }
    return loadDemoFiles(conn());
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
