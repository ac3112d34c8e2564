#include "PgTestDatabase.h"

#include "EnvFile.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>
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

void ignoreNotice(void *, const char *) {}

// The connection to the cluster's own database, for making and dropping the
// test databases: its notices ("does not exist, skipping") say nothing.
PGconn *connectAdmin(const QString &Host, int Port)
{
    PGconn *c = connectOrThrow(connInfoFor(Host, Port, QStringLiteral("postgres")));
    PQsetNoticeProcessor(c, ignoreNotice, nullptr);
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

QAtomicInt counter;

} // namespace

// The state of a database as the case isolation sees it.
namespace isolation {

// What the server counts per relation of a database, to tell what was
// written since the counts were taken. A session's counts reach the server
// when it ends (and when it asks, pg_stat_force_next_flush); so they are
// final once every other session on the database has left.
struct Counts
{
    QMap<qint64, qint64> tables;    // rows inserted, updated or deleted, by table oid
    QMap<qint64, qint64> files;     // the file of each table: a new one after TRUNCATE or a rewrite
    QMap<qint64, qint64> sequences; // blocks read, by sequence oid: nextval and setval read theirs
    QMap<qint64, qint64> catalogue; // rows written in the database's own catalogue, by catalogue table
};

bool sameCounts(const Counts &A, const Counts &B)
{
    return A.tables == B.tables && A.files == B.files && A.sequences == B.sequences && A.catalogue == B.catalogue;
}

// A state of the database to put it back to: the trace of each catalogue
// table and the sequences' values ("value, is_called").
struct Look
{
    QMap<qint64, QString> catalogue;
    QMap<qint64, QString> sequences;
};

// A database of the process, and the copy of its template that its rows
// come back from (one for the cluster, only read). Shared catalogues (pg_database, pg_authid ...) are written
// by every program of the run and do not count; the temporary tables of
// sessions neither.
struct PoolEntry
{
    QString templ;
    QString name;
    QString pristine;       // the template's copy
    Counts counts;          // taken when the database was last as the template
    Look look;              // the template's
    QString shared;         // the database's own settings and comment
};

} // namespace isolation

namespace {

using namespace isolation;

const char *const kCountsQuery = R"SQL(
SELECT c.oid,
       CASE WHEN c.relkind = 'S' THEN 's'
            WHEN n.nspname IN ('pg_catalog', 'information_schema') THEN 'c' ELSE 't' END,
       CASE WHEN c.relkind = 'S' THEN pg_stat_get_blocks_fetched(c.oid)
            ELSE pg_stat_get_tuples_inserted(c.oid) + pg_stat_get_tuples_updated(c.oid)
                 + pg_stat_get_tuples_deleted(c.oid) END,
       c.relfilenode
FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE c.relkind IN ('r', 'm', 'p', 'S') AND c.relpersistence <> 't' AND NOT c.relisshared AND n.nspname <> 'pg_toast'
ORDER BY c.oid
)SQL";

const char *const kSequenceValuesQuery =
    "SELECT c.oid, coalesce(pg_sequence_last_value(c.oid)::text || ', true', s.seqstart::text || ', false')"
    " FROM pg_sequence s JOIN pg_class c ON c.oid = s.seqrelid WHERE c.relpersistence <> 't'";

const char *const kSharedQuery =
    "SELECT concat_ws('|', d.datconnlimit, d.datallowconn, d.datistemplate, d.datdba,"
    " shobj_description(d.oid, 'pg_database'), (SELECT string_agg(s.setrole || ':' || array_to_string(s.setconfig, ','),"
    " ';' ORDER BY s.setrole) FROM pg_db_role_setting s WHERE s.setdatabase = d.oid))"
    " FROM pg_database d WHERE d.datname = current_database()";

// The trace of each catalogue table, as an expression: its rows' count and
// newest writer. pg_class by content: a table emptied (TRUNCATE) or
// rewritten gets a new file and so a new row there, which is no change of
// the catalogue; its rows are put back as the rows of a written table.
// Statistics are no part of the schema.
const char *const kCatalogueQuery = R"SQL(
SELECT c.oid,
       CASE WHEN c.oid = 'pg_class'::regclass
            THEN '(SELECT md5(string_agg(row('
                 || (SELECT string_agg('r.' || quote_ident(a.attname), ', ' ORDER BY a.attnum)
                     FROM pg_attribute a
                     WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
                       AND a.attname NOT IN ('relfilenode', 'relpages', 'reltuples', 'relallvisible',
                                             'relfrozenxid', 'relminmxid'))
                 || ')::text, '','' ORDER BY r.oid)) FROM pg_class r WHERE r.relpersistence <> ''t'')'
            ELSE format('(SELECT count(*) || ''/'' || coalesce(max(xmin::text::bigint), 0) FROM %s%s)',
                        c.oid::regclass,
                        CASE WHEN c.oid = 'pg_namespace'::regclass
                             THEN ' WHERE nspname !~ ''^pg_(toast_)?temp_''' ELSE '' END) END
FROM pg_class c
WHERE c.relnamespace = 'pg_catalog'::regnamespace AND c.relkind = 'r' AND NOT c.relisshared
  AND c.oid NOT IN ('pg_statistic'::regclass, 'pg_statistic_ext_data'::regclass)
)SQL";

// Taken around every case, on some thousand relations: read straight from
// the result, in oid order, each appended at the end of its map.
Counts countsOf(PGconn *C)
{
    PGresult *r = PQexec(C, kCountsQuery);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    const auto number = [r](int Row, int Column) { return qint64(std::strtoll(PQgetvalue(r, Row, Column), nullptr, 10)); };
    Counts n;
    for (int i = 0; i < PQntuples(r); ++i) {
        const qint64 oid = number(i, 0);
        const char kind = *PQgetvalue(r, i, 1);
        if (kind == 's')
            n.sequences.insert(n.sequences.cend(), oid, number(i, 2));
        else if (kind == 'c')
            n.catalogue.insert(n.catalogue.cend(), oid, number(i, 2));
        else {
            n.tables.insert(n.tables.cend(), oid, number(i, 2));
            n.files.insert(n.files.cend(), oid, number(i, 3));
        }
    }
    PQclear(r);
    return n;
}

QMap<qint64, QString> sequenceValuesOf(PGconn *C, const QList<qint64> &Oids)
{
    QString sql = QString::fromUtf8(kSequenceValuesQuery);
    if (!Oids.isEmpty()) {
        QStringList list;
        for (qint64 oid : Oids)
            list << QString::number(oid);
        sql += QStringLiteral(" AND c.oid IN (%1)").arg(list.join(u','));
    }
    QMap<qint64, QString> values;
    for (const QStringList &row : rowsOf(C, sql))
        values.insert(row[0].toLongLong(), row[1]);
    return values;
}

const char *const kDemoTemplate = "qova_demo_template";

// The databases the process is done with, its connection for making and
// dropping them, and what it found out once. Never destroyed: a database
// may still be handed back while statics go; the free ones are dropped at
// exit.
struct Pool
{
    QString host;
    int port = 0;
    PGconn *admin = nullptr;
    std::vector<PoolEntry> free;
    QStringList copies; // of the templates, known to exist
    QMap<QString, Look> looks; // of the templates
    bool demoReady = false;
    bool closed = false;
    QMap<qint64, QString> catalogueTraces; // the expression of each catalogue table's trace
};

void drainPool();

Pool &pool()
{
    static Pool *p = [] {
        auto *made = new Pool;
        std::atexit(drainPool);
        return made;
    }();
    return *p;
}

// The traces of the catalogue tables Oids (all of them when empty). Tables
// without a trace (statistics, the information schema) are left out.
QMap<qint64, QString> catalogueTraces(PGconn *C, const QList<qint64> &Oids)
{
    QMap<qint64, QString> &traces = pool().catalogueTraces;
    if (traces.isEmpty())
        for (const QStringList &row : rowsOf(C, QString::fromUtf8(kCatalogueQuery)))
            traces.insert(row[0].toLongLong(), row[1]);
    QStringList parts;
    for (auto it = traces.cbegin(); it != traces.cend(); ++it)
        if (Oids.isEmpty() || Oids.contains(it.key()))
            parts << QStringLiteral("SELECT %1, %2").arg(it.key()).arg(it.value());
    QMap<qint64, QString> found;
    if (parts.isEmpty())
        return found;
    for (const QStringList &row : rowsOf(C, parts.join(QStringLiteral(" UNION ALL "))))
        found.insert(row[0].toLongLong(), row[1]);
    return found;
}

// Whether the catalogue is as in Target, of which it was when the counts
// Since were taken: only the tables written since are traced again.
bool catalogueAsIn(PGconn *C, const Counts &Now, const Counts &Since, const Look &Target)
{
    QList<qint64> written;
    for (auto it = Now.catalogue.cbegin(); it != Now.catalogue.cend(); ++it)
        if (it.value() != Since.catalogue.value(it.key(), -1))
            written << it.key();
    if (written.isEmpty())
        return true;
    const QMap<qint64, QString> now = catalogueTraces(C, written);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (Target.catalogue.value(it.key()) != it.value())
            return false;
    return true;
}

// Runs SQL on the cluster's own database, again on a new connection when
// the kept one was lost.
QString adminScalar(const QString &Sql)
{
    Pool &p = pool();
    for (int attempt = 0;; ++attempt) {
        if (!p.admin || PQstatus(p.admin) != CONNECTION_OK) {
            if (p.admin)
                PQfinish(p.admin);
            p.admin = nullptr;
            p.admin = connectAdmin(p.host, p.port);
        }
        try {
            return execOrThrow(p.admin, Sql);
        } catch (const std::runtime_error &) {
            if (attempt > 0 || PQstatus(p.admin) == CONNECTION_OK)
                throw;
        }
    }
}

void adminExec(const QString &Sql)
{
    adminScalar(Sql);
}

// What every session did on a database, as the server counts it, read from
// the cluster's own database: the sessions on it and their transactions
// and rows. A session's counts are in once it has ended; ours are sent
// before it is read (PgTestDatabase::markQuiet).
QString activityOf(const QString &Database)
{
    return adminScalar(QStringLiteral("SELECT concat_ws('|', numbackends, xact_commit, xact_rollback, tup_inserted, tup_updated,"
                                      " tup_deleted, stats_reset) FROM pg_stat_database WHERE datname = '%1'")
                           .arg(Database));
}

void dropQuietly(const QString &Name)
{
    try {
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Name));
    } catch (const std::exception &) {
        // The cluster goes with the run.
    }
}

void finish(PGconn *&C)
{
    if (C)
        PQfinish(C);
    C = nullptr;
}

void dropEntry(PoolEntry &E)
{
    dropQuietly(E.name);
}

// Where the databases that ended programs handed back wait for the next
// program, each put back as its template made it: dropping a database
// costs the whole cluster a checkpoint, renaming one a row.
QString freeName(const QString &Template, const QString &Name = QString())
{
    return QStringLiteral("qova_free_%1_%2").arg(Template, Name);
}

void drainPool()
{
    Pool &p = pool();
    p.closed = true;
    for (PoolEntry &e : p.free) {
        try {
            adminExec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(e.name, freeName(e.templ, e.name)));
        } catch (const std::exception &) {
            dropQuietly(e.name);
        }
    }
    p.free.clear();
    finish(p.admin);
}

// Takes a database that an ended program handed back under Name; false
// when there is none.
bool claimFree(const QString &Template, const QString &Name)
{
    adminExec(QStringLiteral("SELECT 1"));
    const QList<QStringList> names = rowsOf(
        pool().admin,
        QStringLiteral("SELECT datname FROM pg_database WHERE starts_with(datname, '%1')").arg(freeName(Template)));
    for (const QStringList &row : names) {
        try {
            adminExec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(row[0], Name));
            return true;
        } catch (const std::runtime_error &) {
            // Another program took it first.
        }
    }
    return false;
}

// Makes Name a copy of Template.
void createDatabase(const QString &Name, const QString &Template)
{
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Name));
    adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(Name, Template));
    // Per-database settings are not copied from a template.
    adminExec(QStringLiteral("ALTER DATABASE %1 SET datestyle = 'ISO, DMY'").arg(Name));
}

// The copy of Template that the databases made from it get their rows back
// from: one for the cluster, made by the first program that needs it (the
// others wait on the lock), only ever read, so that the template itself has
// no sessions and stays free to be copied.
void ensureCopy(const QString &Template, const QString &Copy)
{
    Pool &p = pool();
    if (p.copies.contains(Copy))
        return;
    const QString unlock = QStringLiteral("SELECT pg_advisory_unlock(hashtext('%1'))").arg(Copy);
    adminExec(QStringLiteral("SELECT pg_advisory_lock(hashtext('%1'))").arg(Copy));
    try {
        const QString exists =
            execOrThrow(p.admin, QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(Copy));
        if (exists == QLatin1String("0")) {
            const QString build = Copy + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
            createDatabase(build, Template);
            adminExec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(build, Copy));
        }
    } catch (...) {
        adminExec(unlock);
        throw;
    }
    adminExec(unlock);
    p.copies << Copy;
}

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

// Builds the demo template once for the cluster (the first test program
// that asks builds it, the others wait on the lock); an error text.
QString ensureDemoTemplate(const QString &Host, int Port, const QString &BaseTemplate)
{
    PGconn *admin = connectAdmin(Host, Port);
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

} // namespace

struct PgTestDatabase::State
{
    isolation::PoolEntry entry;
    // False once the database may differ from the template in a way the
    // counts do not show (made again from a suite's own copy).
    bool reusable = true;
    PGconn *source = nullptr; // on the copy the rows come back from
    QString snapshot;         // that copy: the template's or the suite's own
    bool ownSnapshot = false;
    // The suite's own copy when it is one of the process's databases, its
    // set-up's rows written into it.
    std::unique_ptr<PgTestDatabase> copy;
    isolation::Counts since; // taken after the last put-back
    isolation::Look kept;    // the snapshot's
    bool touched = false; // the tests used our session since the last check
    // The database's activity (activityOf) just after it was last put back
    // or kept; empty when unknown. The same at a case's end: nobody used it.
    QString quiet;
};

bool PgTestDatabase::available()
{
    return readClusterInfo().port > 0;
}

PgTestDatabase::PgTestDatabase() : PgTestDatabase(QString(), true) {}

PgTestDatabase::PgTestDatabase(const QString &Template, bool ForCases) : m(std::make_unique<State>())
{
    const ClusterInfo info = readClusterInfo();
    if (info.port <= 0)
        throw std::runtime_error("QOVA_PG_ENV does not name a running test cluster");
    m_host = info.host;
    m_port = info.port;
    m_template = info.templateName;
    pool().host = m_host;
    pool().port = m_port;
    acquire(Template.isEmpty() ? m_template : Template);
    if (!ForCases)
        return;
    installCaseIsolation();
    liveDatabases().push_back({this, !insideCase()});
}

PgTestDatabase::~PgTestDatabase()
{
    auto &live = liveDatabases();
    live.erase(std::remove_if(live.begin(), live.end(), [this](const LiveDatabase &d) { return d.db == this; }),
               live.end());
    release();
}

// Takes a database made from Template that the process or an ended program
// handed back, or makes one.
void PgTestDatabase::acquire(const QString &Template)
{
    // The one handed back last first.
    auto &free = pool().free;
    const auto it = std::find_if(free.rbegin(), free.rend(), [&](const PoolEntry &e) { return e.templ == Template; });
    *m = State();
    m_used = false;
    if (it != free.rend()) {
        m->entry = *it;
        free.erase(std::next(it).base());
        m_name = m->entry.name;
        return;
    }
    m_name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    m->entry.templ = Template;
    m->entry.name = m_name;
    m->entry.pristine = Template + QStringLiteral("_rows");
    if (!claimFree(Template, m_name))
        createDatabase(m_name, Template);
    if (!pool().looks.contains(Template)) {
        Look look;
        look.catalogue = catalogueTraces(own(), {});
        look.sequences = sequenceValuesOf(own(), {});
        pool().looks.insert(Template, look);
    }
    m->entry.look = pool().looks.value(Template);
    m->entry.shared = ownScalar(QString::fromUtf8(kSharedQuery));
    settle();
    m->entry.counts = countsOf(own());
}

// Hands the database back to the process, put back to the template's
// state, or drops it when that cannot be done.
void PgTestDatabase::release()
{
    bool keep = m->reusable && !pool().closed;
    if (keep) {
        try {
            bool changed = false;
            keep = ownScalar(QString::fromUtf8(kSharedQuery)) == m->entry.shared && putBack(true, changed);
        } catch (const std::exception &) {
            keep = false;
        }
    }
    if (m->ownSnapshot) {
        finish(m->source);
        if (m->copy)
            m->copy.reset();
        else
            dropQuietly(m->snapshot);
    }
    // A database waiting for its next user keeps no session: a run of many
    // programs side by side stays far from the cluster's connection limit.
    finish(m->source);
    disconnect();
    if (keep)
        pool().free.push_back(m->entry);
    else
        dropEntry(m->entry);
    m->entry = PoolEntry();
}

void PgTestDatabase::disconnect()
{
    finish(m_conn);
}

pg_conn *PgTestDatabase::own()
{
    if (m_conn && PQstatus(m_conn) != CONNECTION_OK)
        disconnect();
    if (!m_conn)
        m_conn = connectOrThrow(connInfo());
    return m_conn;
}

QString PgTestDatabase::ownScalar(const QString &sql)
{
    return execOrThrow(own(), sql);
}

// Our session as a new one would be, its counts with the server; again on
// a new connection when a case ended it.
void PgTestDatabase::settle()
{
    for (int attempt = 0;; ++attempt) {
        try {
            PGconn *c = own();
            // A case may have left a transaction, settings, temporary tables or locks.
            if (PQtransactionStatus(c) != PQTRANS_IDLE)
                execOrThrow(c, QStringLiteral("ROLLBACK"));
            if (m->touched)
                execOrThrow(c, QStringLiteral("DISCARD ALL"));
            m->touched = false;
            execOrThrow(c, QStringLiteral("SELECT pg_stat_force_next_flush()"));
            return;
        } catch (const std::runtime_error &) {
            if (attempt > 0 || (m_conn && PQstatus(m_conn) == CONNECTION_OK))
                throw;
            disconnect();
        }
    }
}

namespace {
int g_sessionWaitMs = 10000;
}

int PgTestDatabase::setSessionWait(int Ms)
{
    return std::exchange(g_sessionWaitMs, Ms);
}

// False when another session is still on the database after WaitMs.
bool PgTestDatabase::othersLeft(int WaitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (int pause = 1;; pause = std::min(pause * 2, 20)) {
        settle();
        if (ownScalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                     " AND pid <> pg_backend_pid()"))
            == QLatin1String("0"))
            return true;
        if (waited.elapsed() > WaitMs)
            return false;
        QThread::msleep(pause);
    }
}

// Puts back the rows of the tables written since the counts were taken and
// the sequences that moved: to the kept state after a case, to the
// template's (ToPristine) when the database is handed back. False when the
// catalogue changed or a session stayed, which only a new copy puts back.
bool PgTestDatabase::putBack(bool ToPristine, bool &Changed)
{
    Changed = false;
    const Counts &since = ToPristine ? m->entry.counts : m->since;
    const Look &target = ToPristine ? m->entry.look : m->kept;
    const QString source = ToPristine ? m->entry.pristine : m->snapshot;
    if (!othersLeft(ToPristine ? 500 : g_sessionWaitMs))
        return false;
    settle();
    const Counts now = countsOf(own());
    if (!catalogueAsIn(own(), now, since, target))
        return false;
    QList<qint64> tables;
    for (auto it = now.tables.cbegin(); it != now.tables.cend(); ++it)
        if (it.value() != since.tables.value(it.key(), -1) || now.files.value(it.key()) != since.files.value(it.key(), -1))
            tables << it.key();
    QList<qint64> read;
    for (auto it = now.sequences.cbegin(); it != now.sequences.cend(); ++it) {
        if (!target.sequences.contains(it.key()))
            return false; // a sequence came
        if (it.value() != since.sequences.value(it.key(), -1))
            read << it.key();
    }
    if (now.sequences.size() != target.sequences.size())
        return false; // one went
    QStringList setvals;
    if (!read.isEmpty()) {
        const QMap<qint64, QString> values = sequenceValuesOf(own(), read);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.value() != target.sequences.value(it.key()))
                setvals << QStringLiteral("setval(%1::oid::regclass, %2)").arg(it.key()).arg(target.sequences.value(it.key()));
    }
    Counts &baseline = ToPristine ? m->entry.counts : m->since;
    if (tables.isEmpty() && setvals.isEmpty()) {
        // Only temporary tables came and went, or a sequence was read.
        if (read.isEmpty()) {
            baseline = now;
        } else {
            settle();
            baseline = countsOf(own());
        }
        return true;
    }
    Changed = true;
    if (!m->source || PQstatus(m->source) != CONNECTION_OK || QString::fromUtf8(PQdb(m->source)) != source) {
        finish(m->source);
        if (source == m->entry.pristine)
            ensureCopy(m->entry.templ, source);
        m->source = connectOrThrow(connInfoFor(m_host, m_port, source));
    }
    PGconn *work = own();
    // No triggers and no foreign-key checks: the rows are put back as they were.
    execOrThrow(work, QStringLiteral("SET session_replication_role = replica"));
    try {
        execOrThrow(work, QStringLiteral("BEGIN"));
        for (qint64 relid : tables) {
            const QStringList names = rowsOf(work, QStringLiteral(
                "SELECT c.oid::regclass::text, (SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum)"
                " FROM pg_attribute WHERE attrelid = c.oid AND attnum > 0 AND NOT attisdropped AND attgenerated = '')"
                " FROM pg_class c WHERE c.oid = %1").arg(relid)).value(0);
            if (names.size() != 2)
                throw std::runtime_error("a table of the case is gone");
            execOrThrow(work, QStringLiteral("DELETE FROM %1").arg(names[0]));
            if (!names[1].isEmpty())
                copyRows(m->source, work, names[0], names[1]);
        }
        if (!setvals.isEmpty())
            execOrThrow(work, QStringLiteral("SELECT ") + setvals.join(QStringLiteral(", ")));
        execOrThrow(work, QStringLiteral("COMMIT"));
    } catch (...) {
        m->touched = true; // the next settle rolls back and resets
        finish(m->source);
        throw;
    }
    execOrThrow(work, QStringLiteral("SET session_replication_role = DEFAULT"));
    // What we wrote counts too.
    settle();
    baseline = countsOf(work);
    return true;
}

// Makes the database again from the kept copy, under the same name.
void PgTestDatabase::makeAgain()
{
    finish(m->source);
    disconnect();
    if (m->copy)
        m->copy->disconnect();
    // The template's copy is read by other programs' sessions: it cannot be copied.
    createDatabase(m_name, m->ownSnapshot ? m->snapshot : m->entry.templ);
    m_used = false;
    m->touched = false;
    settle();
    m->since = countsOf(own());
    if (m->ownSnapshot)
        m->reusable = false;
    else
        m->entry.counts = m->since;
}

void PgTestDatabase::keepForCases()
{
    if (!m->snapshot.isEmpty())
        return;
    // The sessions the suite's set-up left first end.
    if (!othersLeft(10000))
        throw std::runtime_error("a session stays on the suite's database");
    settle();
    const Counts now = countsOf(own());
    if (m->reusable && sameCounts(now, m->entry.counts)) {
        // As the template: the rows come back from the template's copy.
        m->snapshot = m->entry.pristine;
        m->kept = m->entry.look;
        m->since = now;
        return;
    }
    // The set-up wrote rows: a database of the process gets them. Or the
    // catalogue: a copy of its own.
    if (m->reusable && copySetUpRows(now))
        return;
    Look look;
    look.catalogue = catalogueTraces(own(), {});
    look.sequences = sequenceValuesOf(own(), {});
    disconnect(); // a database is copied with no session on it
    const QString snapshot = m_name + QStringLiteral("_s");
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(snapshot));
    adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(snapshot, m_name));
    m->snapshot = snapshot;
    m->ownSnapshot = true;
    m->kept = look;
    settle();
    m->since = countsOf(own());
}

// Writes the tables and sequences the suite's set-up wrote into another
// database of the process; false when the set-up did more than that.
bool PgTestDatabase::copySetUpRows(const Counts &Now)
{
    const Counts &made = m->entry.counts;
    if (Now.tables.keys() != made.tables.keys() || Now.sequences.keys() != made.sequences.keys()
        || m->entry.look.sequences.size() != Now.sequences.size())
        return false;
    if (!catalogueAsIn(own(), Now, made, m->entry.look))
        return false;
    QList<qint64> tables;
    for (auto it = Now.tables.cbegin(); it != Now.tables.cend(); ++it)
        if (it.value() != made.tables.value(it.key()) || Now.files.value(it.key()) != made.files.value(it.key()))
            tables << it.key();
    QList<qint64> read;
    for (auto it = Now.sequences.cbegin(); it != Now.sequences.cend(); ++it)
        if (it.value() != made.sequences.value(it.key()))
            read << it.key();
    Look look = m->entry.look;
    QStringList setvals;
    const QMap<qint64, QString> values = sequenceValuesOf(own(), read);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.value() != look.sequences.value(it.key())) {
            look.sequences.insert(it.key(), it.value());
            setvals << QStringLiteral("setval(%1::oid::regclass, %2)").arg(it.key()).arg(it.value());
        }
    auto copy = std::unique_ptr<PgTestDatabase>(new PgTestDatabase(m->entry.templ, false));
    copy->m->touched = true; // its session is reset before it is handed on
    PGconn *from = own();
    PGconn *to = copy->own();
    execOrThrow(to, QStringLiteral("SET session_replication_role = replica"));
    execOrThrow(to, QStringLiteral("BEGIN"));
    for (qint64 relid : tables) {
        const QStringList names = rowsOf(from, QStringLiteral(
            "SELECT c.oid::regclass::text, (SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum)"
            " FROM pg_attribute WHERE attrelid = c.oid AND attnum > 0 AND NOT attisdropped AND attgenerated = '')"
            " FROM pg_class c WHERE c.oid = %1").arg(relid)).value(0);
        if (names.size() != 2)
            throw std::runtime_error("a table of the set-up is gone");
        execOrThrow(to, QStringLiteral("DELETE FROM %1").arg(names[0]));
        if (!names[1].isEmpty())
            copyRows(from, to, names[0], names[1]);
    }
    if (!setvals.isEmpty())
        execOrThrow(to, QStringLiteral("SELECT ") + setvals.join(QStringLiteral(", ")));
    execOrThrow(to, QStringLiteral("COMMIT"));
    execOrThrow(to, QStringLiteral("SET session_replication_role = DEFAULT"));
    m->snapshot = copy->name();
    m->ownSnapshot = true;
    m->copy = std::move(copy);
    m->kept = look;
    settle();
    m->since = countsOf(own());
    return true;
}

bool PgTestDatabase::restoreAfterCase()
{
    if (m->snapshot.isEmpty())
        return false;
    // A program's other databases mostly sit out a case: nobody connected
    // to them, our session unused. Those need no counting.
    if (!m->touched && !m->quiet.isEmpty() && m_conn && PQstatus(m_conn) == CONNECTION_OK
        && PQtransactionStatus(m_conn) == PQTRANS_IDLE && activityOf(m_name) == m->quiet)
        return false;
    m->quiet.clear();
    bool changed = false;
    try {
        if (putBack(false, changed)) {
            markQuiet();
            return changed;
        }
    } catch (const std::exception &) {
        // Made again whole below.
    }
    makeAgain();
    markQuiet();
    return true;
}

// Our session's counts sent now, not when it next works, and the activity
// taken to compare at the next case's end.
void PgTestDatabase::markQuiet()
{
    execOrThrow(own(), QStringLiteral("SELECT pg_stat_force_next_flush()"));
    m->touched = false;
    m->quiet = activityOf(m_name);
}

QString PgTestDatabase::connInfo() const
{
    return connInfoFor(m_host, m_port, m_name);
}

pg_conn *PgTestDatabase::conn()
{
    m_used = true;
    m->touched = true;
    return own();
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
    if (!m_used && m->snapshot.isEmpty()) {
        if (!pool().demoReady) {
            const QString error = ensureDemoTemplate(m_host, m_port, m_template);
            if (!error.isEmpty())
                return error;
            pool().demoReady = true;
        }
        if (m->entry.templ != QLatin1String(kDemoTemplate)) {
            release();
            acquire(QString::fromLatin1(kDemoTemplate));
        }
        return QString();
    }
    return loadDemoFiles(conn());
}

RefusingTrigger::RefusingTrigger(PgTestDatabase &Db, const QString &Table, const QString &Event,
                                 const QString &Message, TWhen When, int Nth)
    : m_db(Db), m_table(Table)
{
    QString text = Message;
    text.replace(u'\'', QStringLiteral("''"));
    const QString trigger = When == AtCommit
                                ? QStringLiteral("CREATE CONSTRAINT TRIGGER test_refuse_%1 AFTER %3 ON %1 DEFERRABLE INITIALLY "
                                                 "DEFERRED FOR EACH ROW EXECUTE FUNCTION test_refuse_%1();")
                                : QStringLiteral("CREATE TRIGGER test_refuse_%1 BEFORE %3 ON %1 FOR EACH ROW EXECUTE FUNCTION "
                                                 "test_refuse_%1();");
    const QString condition = Nth > 0 ? QStringLiteral(" IF nextval('test_refuse_%1_seq') <> ") + QString::number(Nth)
                                            + QStringLiteral(" THEN IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END IF;")
                                      : QString();
    m_db.scalar((QStringLiteral("CREATE SEQUENCE IF NOT EXISTS test_refuse_%1_seq;"
                                "CREATE FUNCTION test_refuse_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN")
                 + condition + QStringLiteral(" RAISE EXCEPTION '%2'; END $$;") + trigger)
                    .arg(Table, text, Event));
}

RefusingTrigger::~RefusingTrigger()
{
    m_db.errorOf(QStringLiteral("DROP TRIGGER test_refuse_%1 ON %1; DROP FUNCTION test_refuse_%1(); "
                                "DROP SEQUENCE test_refuse_%1_seq;")
                     .arg(m_table));
}

} // namespace xp::testing
