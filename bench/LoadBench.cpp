// Many clients at once against the real data-service program, through the
// client library, with faults in the middle of the work.
//
//   bench_load --service-env FILE --database NAME --round KIND [options]
//
// KIND: load (no fault), terminate (PostgreSQL backends of clients in a batch
// are terminated), cut (client sockets in a batch are cut without a
// farewell), restart (the service is stopped and started again by
// --restart-cmd). PGHOST/PGPORT name the cluster the service runs on; the
// bench reads and checks the database there directly.
//
// Each client runs on its own thread with its own connection, login and
// database session, and loops over a mixed workload until the time is up.
// Every batch and single insert carries the round's run key, the client and
// a sequence number, so that afterwards each one is found wholly present or
// wholly absent and compared with what its client was told.
#include "BenchLogin.h"
#include "BufDataset.h"
#include "Commands.h"
#include "Exceptions.h"
#include "Serializers.h"
#include "SqlText.h"
#include "Streams.h"
#include "TcpSocket.h"
#include "qdmDBClient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// prepareDatabase refills bench_rows when its row count differs from this, and query() relies on
// the ids running from 1 to this number without gaps.
constexpr int TableRows = 20000;
// The number of rows a whole batch leaves behind. checkWrites compares against it, so batch() and
// the final check have to share this constant.
constexpr int BatchItems = 5;
// Record keys several clients lock at once.
constexpr int LockKeys = 16;
// Used by the clients in lock() and again by the check at the end of runRound. Both must name the
// same table and field, or the check would probe locks nobody had taken.
const QString LockTable = QStringLiteral("bench_rows");
const QString LockField = QStringLiteral("id");

// ----- settings

struct Options
{
    QString serviceEnv;
    QString database;
    QString round = QStringLiteral("load");
    QString restartCommand;
    int clients = 50;
    int seconds = 60;
    // Mean pause between two operations of one client.
    int thinkMs = 100;
    // Faults: the first after this many seconds, then one every interval.
    int faultStartMs = 3000;
    int faultEveryMs = 1500;
    // A pause inside each batch, so that a fault can land in its middle.
    int batchPauseMs = 0;
    // Set by parseOptions, not by an option. It is stored in each row the round writes and is the
    // filter checkWrites uses.
    QString runKey;
};

// Exits with status 2, which keeps a wrong command line apart from a failed round (1). Being
// noreturn, it lets parseOptions carry on after a check without a branch for bad input.
[[noreturn]] void usage(const char *why)
{
    std::fprintf(stderr, "bench_load: %s\n"
                         "usage: bench_load --service-env FILE --database NAME [--round load|terminate|cut|restart]\n"
                         "       [--clients N] [--seconds S] [--think-ms MS] [--batch-pause-ms MS]\n"
                         "       [--fault-start-ms MS] [--fault-every-ms MS] [--restart-cmd CMD]\n",
                 why);
    std::exit(2);
}

// Reads the arguments as name and value pairs; there are no flags without a value. When an option
// is repeated, the last one wins. Checks that involve more than one option wait until all of them
// are read, so their order on the command line doesn't matter.
Options parseOptions(const QStringList &args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Tested before the option's name is looked at, so a lone unknown option at the end is
        // reported as a missing value.
        if (i + 1 >= args.size())
            usage("a value is missing");
        const QString v = args[++i];
        // Starts true and is changed only by the toInt calls, so text options pass the check below
        // and a malformed number ends the program.
        bool ok = true;
        if (a == QLatin1String("--service-env"))
            o.serviceEnv = v;
        else if (a == QLatin1String("--database"))
            o.database = v;
        else if (a == QLatin1String("--round"))
            o.round = v;
        else if (a == QLatin1String("--restart-cmd"))
            o.restartCommand = v;
        else if (a == QLatin1String("--clients"))
            o.clients = v.toInt(&ok);
        else if (a == QLatin1String("--seconds"))
            o.seconds = v.toInt(&ok);
        else if (a == QLatin1String("--think-ms"))
            o.thinkMs = v.toInt(&ok);
        else if (a == QLatin1String("--batch-pause-ms"))
            o.batchPauseMs = v.toInt(&ok);
        else if (a == QLatin1String("--fault-start-ms"))
            o.faultStartMs = v.toInt(&ok);
        else if (a == QLatin1String("--fault-every-ms"))
            o.faultEveryMs = v.toInt(&ok);
        else
            usage("unknown option");
        if (!ok)
            usage("not a number");
    }
    const QStringList rounds = {QStringLiteral("load"), QStringLiteral("terminate"), QStringLiteral("cut"),
                                QStringLiteral("restart")};
    if (o.serviceEnv.isEmpty() || o.database.isEmpty() || !rounds.contains(o.round))
        usage("--service-env, --database and a known --round are needed");
    if (o.round == QLatin1String("restart") && o.restartCommand.isEmpty())
        usage("the restart round needs --restart-cmd");
    if (o.clients < 1 || o.seconds < 1)
        usage("clients and seconds must be positive");
    // For example "load-50-" followed by the current time in milliseconds. The time keeps two
    // rounds of the same kind and client count apart in the tables, which are not emptied between
    // rounds.
    o.runKey = QStringLiteral("%1-%2-%3").arg(o.round).arg(o.clients).arg(QDateTime::currentMSecsSinceEpoch());
    return o;
}

// Splits each line at its first "=", so "A=b=c" gives the key "A" and the value "b=c". Lines
// without "=" or with nothing before it are skipped. Values are trimmed but keys are not, and a
// later line replaces an earlier one with the same key.
std::map<QString, QString> readEnvFile(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + name.toStdString());
    std::map<QString, QString> out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            out[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1)).trimmed();
    }
    return out;
}

// ----- PostgreSQL, directly

std::string envOr(const char *name, const char *fallback)
{
    const char *v = std::getenv(name);
    // A variable that is set but empty counts as unset, so the fallback applies there too.
    return v && *v ? v : fallback;
}

// One libpq connection, owned by the object and closed in its destructor, hence no copying.
// Failures come out as std::runtime_error. It reports itself as application_name bench_load, so
// the queries that look for the service's backends by name neither count nor terminate it.
class Pg
{
public:
    explicit Pg(const QString &database)
    {
        const std::string info = "host=" + envOr("PGHOST", "127.0.0.1") + " port=" + envOr("PGPORT", "5432")
            + " user=postgres application_name=bench_load dbname=" + database.toStdString();
        m_conn = PQconnectdb(info.c_str());
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error("PostgreSQL: " + std::string(PQerrorMessage(m_conn)));
    }
    ~Pg() { PQfinish(m_conn); }
    Pg(const Pg &) = delete;
    Pg &operator=(const Pg &) = delete;

    // Rows of a statement with text parameters, each row its values as texts.
    std::vector<QStringList> rows(const char *sql, const QStringList &params = {})
    {
        // The encoded texts must outlive the PQexecParams call, because values holds only pointers
        // into them. All are encoded first and the pointers taken afterwards, when the vector no
        // longer grows.
        std::vector<QByteArray> bytes;
        std::vector<const char *> values;
        for (const QString &p : params)
            bytes.push_back(p.toUtf8());
        for (const QByteArray &b : bytes)
            values.push_back(b.constData());
        // The extended protocol behind this call accepts one SQL command at a time, which is why
        // prepareDatabase makes a separate exec call for each statement. The final 0 asks for
        // results as text, as the conversion below expects.
        PGresult *r = PQexecParams(m_conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
            // Copied before PQclear, which frees the memory the message lives in.
            const std::string why = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(std::string(sql).substr(0, 60) + ": " + why);
        }
        std::vector<QStringList> out;
        for (int i = 0; i < PQntuples(r); ++i) {
            QStringList row;
            // PQgetvalue returns an empty string for SQL NULL, so callers can't tell NULL from an
            // empty text here.
            for (int j = 0; j < PQnfields(r); ++j)
                row << QString::fromUtf8(PQgetvalue(r, i, j));
            out.push_back(row);
        }
        PQclear(r);
        return out;
    }
    void exec(const char *sql, const QStringList &params = {}) { rows(sql, params); }
    // Gives the first column of the first row as a number, or 0 when there is no row or the text
    // is not a number.
    int scalarInt(const char *sql, const QStringList &params = {})
    {
        const auto r = rows(sql, params);
        return r.empty() ? 0 : r.front().value(0).toInt();
    }

private:
    PGconn *m_conn = nullptr;
};

// The bench's tables and users; rows of earlier rounds stay (each round has
// its own run key).
void prepareDatabase(Pg &pg, int clients)
{
    pg.exec("create table if not exists bench_rows (id int4 primary key, person_id int8, course int4, hours int4,"
            " last_name varchar(60), first_name varchar(60), note text, group_code varchar(20), born date,"
            " score numeric(6,2))");
    // The rows are rebuilt only when their number is off; a right count with changed contents is
    // left alone. Each value is derived from the id: row 100 gets person_id 100000000100, course
    // 1, hours 100 (700 % 300), group number 18 (100 % 41) and score 1.00.
    if (pg.scalarInt("select count(*) from bench_rows") != TableRows) {
        pg.exec("truncate bench_rows");
        pg.exec(("insert into bench_rows select i, 100000000000 + i, 1 + i % 5, (i * 7) % 300,"
                 " 'Иванов-' || i, 'Пётр ' || (i % 97), 'примечание к записи номер ' || i || ' группы ' || (i % 41),"
                 " 'ИС-' || (i % 41), date '1995-01-01' + (i % 4000), (i % 10000) / 100.0"
                 " from generate_series(1, "
                 + std::to_string(TableRows) + ") i")
                    .c_str());
        pg.exec("analyze bench_rows");
    }
    // No unique key on purpose: a batch applied twice must show as twice its rows.
    pg.exec("create table if not exists bench_batch (run_key text, client int4, seq int4, item int4,"
            " note text, made timestamp default now())");
    pg.exec("create index if not exists bench_batch_key on bench_batch (run_key, client, seq)");
    pg.exec("create table if not exists bench_single (run_key text, client int4, seq int4, note text)");
    pg.exec("create index if not exists bench_single_key on bench_single (run_key, client, seq)");
    // Adds just the logins that don't exist yet: after a round with 50 clients, one with 80
    // inserts 30 rows. Names and passwords count from 1 and must match what Client::run sends,
    // where the client with index 0 logs in as bench_1.
    pg.exec("insert into people (lastname, firstname, login, password)"
            " select 'Нагрузкин', 'Клиент ' || i, 'bench_' || i, 'BENCH-' || i"
            " from generate_series(1, $1::int) i"
            " where not exists (select 1 from people where login = 'bench_' || i)",
            {QString::number(clients)});
}

// Backends the service holds on the cluster.
int serviceBackends(Pg &pg)
{
    // Counts across the whole cluster, not just the bench's database. Callers therefore compare
    // with a count taken before the clients start instead of with zero.
    return pg.scalarInt("select count(*) from pg_stat_activity where application_name = 'qova-dataservice'");
}

// ----- the service process

struct Service
{
    QString envFile;
    QString host;
    quint16 port = 0;

    // The file is read anew on each call, so a pid written there by a restart is picked up.
    // Without the entry the result is 0, and memoryKiB then finds no status file and reports 0.
    qint64 pid() const { return readEnvFile(envFile)[QStringLiteral("QOVA_DS_PID")].toLongLong(); }
    // A memory figure of the process in KiB ("VmRSS", or "RssAnon": what is
    // not pages of its program and libraries), 0 when the process is gone.
    qint64 memoryKiB(const char *key = "VmRSS:") const
    {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid()));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }
    qint64 rssKiB() const { return memoryKiB(); }
    qint64 anonKiB() const { return memoryKiB("RssAnon:"); }
};

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    // Keeps the first three fields, the averages over 1, 5 and 15 minutes, and drops the process
    // counts behind them. Empty when the file can't be read.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

// ----- statistics

struct Latencies
{
    // One value for each operation that succeeded, in milliseconds. Raw values are kept because
    // percentiles of single clients can't be combined into one for all.
    std::vector<double> ms;
};

// What a client was told about a write. Unknown is an honest answer that allows the rows to be
// there or not, so checkWrites holds neither against it; Success and Failed are promises it
// checks.
enum class Outcome { Success, Failed, Unknown };

// One attempted write as its client saw it. client counts from 1, as in the tables, so that with
// the run key and seq it finds the rows again.
struct WriteRecord
{
    int client = 0;
    int seq = 0;
    Outcome outcome = Outcome::Success;
    QString error;
};

// Count of one kind of error and when it came, in seconds from the start.
struct ErrorInfo
{
    int count = 0;
    double first = 0, last = 0;
};

// Belongs to one client and is filled on its thread without locking. runRound reads it only after
// waiting for that thread to end.
struct ClientStats
{
    std::map<QString, Latencies> ops;
    std::map<QString, ErrorInfo> errors;
    int lockRefusals = 0;
    int messagesSent = 0;
    std::vector<WriteRecord> batches;
    std::vector<WriteRecord> singles;
    std::vector<qint64> deadIds;
};

// Builds the text errors are grouped by. Only the first line of a message is kept, at most 160
// characters, so that errors differing just in later detail lines are counted together. Other
// exceptions are cut at 70 characters.
QString errorKind(const std::exception &e)
{
    if (const auto *x = dynamic_cast<const Exception *>(&e)) {
        QString text = x->message().section(QLatin1Char('\n'), 0, 0);
        if (text.size() > 160)
            text = text.left(160) + QStringLiteral("…");
        return x->className() + QStringLiteral(": ") + text;
    }
    return QStringLiteral("std::exception: ") + QString::fromLocal8Bit(e.what()).left(70);
}

// ----- one client

struct Shared
{
    const Options *options = nullptr;
    Service *service = nullptr;
    // The round passes through three flags, each set once by runRound. go ends the wait after
    // login, stop ends the workload and the fault thread, and drain lets the clients close their
    // connections. Between stop and drain they go on processing events.
    std::atomic<bool> stop{false};
    // Everyone logged in (or the wait for it ended): the workload begins.
    std::atomic<bool> go{false};
    // Set only after the fault thread has been joined. Clients drop their sockets after seeing it,
    // so no cut can still be using one at that point.
    std::atomic<bool> drain{false};
    // Counts clients whose login attempt is over, whether it succeeded or not.
    std::atomic<int> ready{0};
    std::atomic<int> received{0};
    Clock::time_point start = Clock::now();
    // The service's number of each client, 0 while it has none.
    std::vector<std::atomic<qint64>> ids;
    // Whether each client is inside a batch now (the cut round aims at them).
    std::vector<std::atomic<bool>> inBatch;
    // Points into connection objects that live on the clients' stacks; null before a client has
    // started and once it is leaving.
    std::vector<std::atomic<xp::TcpSocket *>> sockets;
    // Uploaded file names and contents, per client.
    explicit Shared(int n) : ids(n), inBatch(n), sockets(n) {}
};

// One simulated user. run() is meant for the client's own thread and does everything there, from
// connecting to closing; the other threads see it only through the atomics in Shared. Operations
// go through timed(), which turns exceptions into statistics, so a fault costs an operation but
// doesn't end the client.
class Client
{
public:
    // The seed depends only on the index (17 for the first client, 7936 for the second), so a
    // client draws the same random sequence in each round, while different clients draw different
    // ones.
    Client(int index, Shared &shared) : m_index(index), m_shared(shared), m_rng(quint32(index * 7919 + 17)) {}

    void run()
    {
        const Options &o = *m_shared.options;
        TqdmConnection c;
        c.SetRemoteHost(m_shared.service->host);
        c.SetRemotePort(m_shared.service->port);
        c.Database = o.database;
        c.ClientRunMode = rmKiosk;
        c.ProgramName = QStringLiteral("bench_load");
        c.ProgramVersion = QStringLiteral("1.0.0.1");
        c.ConnectionTag = QStringLiteral("bench-%1").arg(m_index + 1);
        c.SetTimeOut(6);
        c.ReconnectTimeOut = 90;
        c.OnReceiveMessage = [this](QObject *, qint32, const QString &, const QString &, const QString &) {
            m_shared.received.fetch_add(1);
        };
        m_conn = &c;
        // Published before the login, but a cut also needs the inBatch flag, which is first raised
        // in the workload.
        m_shared.sockets[m_index].store(c.GetSocket());

        // A refusal is turned into an exception so that timed() records it as an error and not as
        // a login time.
        timed(QStringLiteral("login"), [&] {
            c.Open();
            const qint32 mid = c.Login(0, QStringLiteral("bench_%1").arg(m_index + 1),
                                       QStringLiteral("BENCH-%1").arg(m_index + 1));
            if (mid <= 0)
                throw Exception(QStringLiteral("login refused"));
        });
        m_shared.ids[m_index].store(c.GetClientID());
        // Raised after a failed login too; otherwise one refused client would hold up the start of
        // all others until the two minute cap in runRound.
        m_shared.ready.fetch_add(1);
        while (!m_shared.go.load() && !m_shared.stop.load()) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }

        while (!m_shared.stop.load()) {
            step();
            // Refreshed after each step, since a reconnect may bring a new number. Other clients
            // address their messages with it, and 0 makes them skip this one.
            m_shared.ids[m_index].store(c.Connected() ? c.GetClientID() : 0);
            QCoreApplication::processEvents();
            think();
        }
        // Messages still on their way are taken before leaving.
        while (!m_shared.drain.load()) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Withdrawn before Close and before the connection object goes out of scope at the end of
        // run().
        m_shared.sockets[m_index].store(nullptr);
        try {
            c.Close();
        } catch (const std::exception &e) {
            noteError(QStringLiteral("close — ") + errorKind(e));
        }
        m_conn = nullptr;
    }

    ClientStats &stats() { return m_stats; }

private:
    // Runs one operation and returns whether it succeeded. Only successes add a latency, so the
    // percentiles say nothing about how long failures took. A lock refusal is an expected answer:
    // it is counted apart and leaves no error entry. After any other failure m_lastUnknown and
    // m_lastError describe it until the next call.
    template <typename F> bool timed(const QString &kind, F &&f)
    {
        const auto t0 = Clock::now();
        m_lastUnknown = false;
        try {
            f();
        } catch (const QdmDbClientLockException &) {
            ++m_stats.lockRefusals;
            return false;
        } catch (const std::exception &e) {
            m_lastUnknown = dynamic_cast<const QdmDbClientOutcomeUnknownException *>(&e) != nullptr;
            m_lastError = errorKind(e);
            noteError(kind + QStringLiteral(" — ") + m_lastError);
            return false;
        }
        m_stats.ops[kind].ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        return true;
    }

    void noteError(const QString &key)
    {
        // Measured from before the logins, not from the start of the workload, so these times
        // include the login phase.
        const double at = std::chrono::duration<double>(Clock::now() - m_shared.start).count();
        ErrorInfo &e = m_stats.errors[key];
        if (e.count++ == 0)
            e.first = at;
        e.last = at;
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    void think()
    {
        const int ms = m_shared.options->thinkMs;
        // Even spread from half to one and a half times the setting: 100 gives 50 to 150 ms, with
        // 100 as the mean. The spread keeps clients from falling into step.
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(ms / 2, ms + ms / 2)));
    }

    // Draws one operation by weight. The bounds are cumulative: 45 % queries (20, 20 and 5), 10 %
    // single inserts, 12 % batches, 13 % locks, 5 % uploads, 5 % downloads and the remaining 10 %
    // messages. Changing one bound shifts weight between two neighbours.
    void step()
    {
        const int r = pick(0, 99);
        if (r < 20)
            query(QStringLiteral("query-10"), 10);
        else if (r < 40)
            query(QStringLiteral("query-100"), 100);
        else if (r < 45)
            query(QStringLiteral("query-2000"), 2000);
        else if (r < 55)
            single();
        else if (r < 67)
            batch();
        else if (r < 80)
            lock();
        else if (r < 85)
            upload();
        else if (r < 90)
            download();
        else
            message();
    }

    void query(const QString &kind, int rows)
    {
        // The range always lies inside the table, so the exact row count can be demanded below.
        // For 2000 rows the start is at most 18000 and the last id asked for 19999.
        const int from = pick(1, TableRows - rows);
        const QString sql = QStringLiteral("select id, person_id, course, hours, last_name, first_name, note, group_code,"
                                           " born, score from bench_rows where id between %1 and %2 order by id")
                                .arg(from)
                                .arg(from + rows - 1);
        timed(kind, [&] {
            TQueryCommand q(sql);
            m_conn->SendCommandAndWait(q);
            TBufDataset *set = q.InputData ? q.InputData->DataSet() : nullptr;
            // A missing result or a wrong number of rows counts as a failed query, even though the
            // call itself did not throw. The -1 in the message stands for no result set.
            if (!set || set->RecordCount() != rows)
                throw Exception(QStringLiteral("query gave %1 rows, not %2").arg(set ? set->RecordCount() : -1).arg(rows));
        });
    }

    // The three leading values of an insert: run key, client, sequence number. The arg calls apply
    // only to the second literal, so the run key is not searched for place markers.
    QString keyValues(int seq) const
    {
        return qdmDataSet::SqlStringLiteral(m_shared.options->runKey) + QStringLiteral(", %1, %2").arg(m_index + 1).arg(seq);
    }

    void single()
    {
        // One counter serves single inserts and batches, so the numbers in either table have gaps.
        // It rises before the attempt, and a failed write never shares its number with a later
        // one.
        const int seq = ++m_seq;
        WriteRecord rec;
        rec.client = m_index + 1;
        rec.seq = seq;
        // Both texts go into one arg call, which replaces the markers in a single pass; a percent
        // sign inside a value can't be taken for another marker.
        const QString sql = QStringLiteral("insert into bench_single (run_key, client, seq, note) values (%1, %2)")
                                .arg(keyValues(seq), qdmDataSet::SqlStringLiteral(QStringLiteral("одна запись")));
        const bool ok = timed(QStringLiteral("single"), [&] { m_conn->Exec(sql); });
        rec.outcome = ok ? Outcome::Success : classify();
        rec.error = ok ? QString() : m_lastError;
        m_stats.singles.push_back(rec);
    }

    // Sends a whole transaction as one string and records what came back. inBatch is raised just
    // around that call, which is the window the cut and restart rounds wait for. terminateOne
    // instead recognises the statement by its opening words and table name, so this text and the
    // pattern there must change together.
    void batch()
    {
        const int seq = ++m_seq;
        WriteRecord rec;
        rec.client = m_index + 1;
        rec.seq = seq;
        // The form the transaction helper gives a batch: every piece ends with ";".
        QString sql = QStringLiteral("start transaction; ");
        for (int item = 1; item <= BatchItems; ++item) {
            sql += QStringLiteral("insert into bench_batch (run_key, client, seq, item, note) values (%1, %2, %3);\r\n")
                       .arg(keyValues(seq), QString::number(item),
                            qdmDataSet::SqlStringLiteral(QStringLiteral("пакет, строка %1").arg(item)));
            // With five items the pause follows the third insert: three rows are written, two are
            // still to come and nothing is committed. A setting of 1500 ms becomes pg_sleep(1.5).
            if (item == BatchItems / 2 + 1 && m_shared.options->batchPauseMs > 0)
                sql += QStringLiteral("select pg_sleep(%1);\r\n").arg(m_shared.options->batchPauseMs / 1000.0);
        }
        sql += QStringLiteral("commit; ");
        m_shared.inBatch[m_index].store(true);
        const bool ok = timed(QStringLiteral("batch"), [&] { m_conn->Exec(sql); });
        m_shared.inBatch[m_index].store(false);
        // Outcome and error are taken before the rollback. That call also bypasses timed(), so it
        // can't overwrite them or add an operation to the statistics.
        rec.outcome = ok ? Outcome::Success : classify();
        rec.error = ok ? QString() : m_lastError;
        if (!ok) {
            // As the transaction helper does after a failed batch.
            try {
                m_conn->Exec(QStringLiteral("rollback; "));
            } catch (const std::exception &) {
                // The batch's failure is the one counted.
            }
        }
        m_stats.batches.push_back(rec);
    }

    // What the last failure told about the outcome.
    Outcome classify() const { return m_lastUnknown ? Outcome::Unknown : Outcome::Failed; }

    // Takes one of a few shared keys, so clients really collide. A refused or failed take ends the
    // step, as there is nothing to release; after a successful one the release is tried even when
    // the query in between failed.
    void lock()
    {
        const int key = pick(1, LockKeys);
        if (!timed(QStringLiteral("lock-take"), [&] { m_conn->AddLock(LockTable, LockField, key); }))
            return;
        // Held while the record is read and "edited".
        query(QStringLiteral("query-10"), 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(pick(5, 30)));
        timed(QStringLiteral("lock-release"), [&] { m_conn->RemoveLock(LockTable, LockField, key); });
    }

    // Derives a file's contents from its number and the client, so download() can rebuild what it
    // expects and nothing has to be kept in memory. Sizes run from 1 to 16 KiB: file 1 of the
    // client with index 0 has 6 KiB, as 37 % 16 is 5.
    QByteArray fileBytes(int n) const
    {
        QByteArray b;
        const int size = 1024 * (1 + (n * 37 + m_index) % 16);
        b.reserve(size);
        for (int i = 0; i < size; ++i)
            b.append(char((i * 31 + n * 7 + m_index) & 0xFF));
        return b;
    }

    QString filePath(int n) const { return QStringLiteral("bench/c%1/f%2.bin").arg(m_index + 1).arg(n); }

    void upload()
    {
        const int n = ++m_files;
        TMemoryStream s(fileBytes(n));
        // Only files whose upload was reported as done are remembered, so download() doesn't ask
        // for one that may not exist.
        if (timed(QStringLiteral("upload"), [&] { m_conn->UploadStream(s, filePath(n), false); }))
            m_uploaded.push_back(n);
    }

    void download()
    {
        // Before the first successful upload there is nothing to fetch, so the step uploads
        // instead and is counted as an upload.
        if (m_uploaded.empty()) {
            upload();
            return;
        }
        const int n = m_uploaded[size_t(pick(0, int(m_uploaded.size()) - 1))];
        timed(QStringLiteral("download"), [&] {
            TMemoryStream s;
            m_conn->DownloadFileDB(filePath(n), s);
            if (s.Bytes() != fileBytes(n))
                throw Exception(QStringLiteral("downloaded file differs"));
        });
    }

    void message()
    {
        const int to = pick(0, int(m_shared.ids.size()) - 1);
        const qint64 id = m_shared.ids[size_t(to)].load();
        // A client without a number, or the client itself, is no receiver. The step then does
        // nothing and adds to no statistic, so messages make up somewhat less than their share of
        // the draws.
        if (id <= 0 || to == m_index)
            return;
        if (timed(QStringLiteral("message"), [&] {
                m_conn->SendMessage(qint32(id), QStringLiteral("bench-%1").arg(m_index + 1),
                                    QStringLiteral("Проверка связи %1").arg(m_seq));
            }))
            ++m_stats.messagesSent;
    }

    const int m_index;
    Shared &m_shared;
    std::mt19937 m_rng;
    TqdmConnection *m_conn = nullptr;
    ClientStats m_stats;
    int m_seq = 0;
    int m_files = 0;
    std::vector<int> m_uploaded;
    // Valid only right after timed() returned false; classify() reads it there.
    bool m_lastUnknown = false;
    QString m_lastError;
};

// ----- faults

class FaultThread
{
public:
    FaultThread(const Options &o, Shared &shared) : m_o(o), m_shared(shared) {}

    void run()
    {
        if (m_o.round == QLatin1String("load"))
            return;
        // Only the terminate round needs its own connection. It is opened here, on the thread that
        // uses it.
        std::unique_ptr<Pg> pg;
        if (m_o.round == QLatin1String("terminate"))
            pg = std::make_unique<Pg>(QStringLiteral("postgres"));
        std::mt19937 rng(4242);
        const auto start = Clock::now();
        auto next = start + std::chrono::milliseconds(m_o.faultStartMs);
        // No fault in the last seconds: the clients get time to come back.
        const auto last = start + std::chrono::milliseconds(qint64(m_o.seconds) * 1000 - 8000);
        // Polls every 5 ms. With the default 60 seconds, faults fall between 3 and 52 seconds
        // after this thread starts; a round of 10 seconds gets none, since its last moment (2 s)
        // comes before the first (3 s).
        while (!m_shared.stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = Clock::now();
            if (now < next || now > last)
                continue;
            bool done = false;
            if (m_o.round == QLatin1String("terminate"))
                done = terminateOne(*pg);
            else if (m_o.round == QLatin1String("cut"))
                done = cutOne(rng);
            else
                done = restartService();
            // The next fault is scheduled only when this one hit something. While no client is in
            // a batch, the attempt is repeated on the next pass instead of waiting out the
            // interval. The interval counts from before the fault, so after a restart longer than
            // it the next fault is due at once.
            if (done) {
                ++faults;
                next = now + std::chrono::milliseconds(m_o.faultEveryMs);
            }
        }
    }

    int faults = 0;
    std::vector<qint64> cutIds;
    std::vector<double> restartMs;

private:
    // A backend of the service that is running a batch right now.
    bool terminateOne(Pg &pg)
    {
        const auto r = pg.rows("select pg_terminate_backend(pid) from pg_stat_activity"
                               " where application_name = 'qova-dataservice' and state = 'active'"
                               " and query like 'start transaction;%bench_batch%' limit 1");
        // "t" means the signal was sent to the backend, not that it has already ended. No row
        // means no batch was running, and the caller tries again.
        return !r.empty() && r.front().value(0) == QLatin1String("t");
    }

    // The socket of a client in a batch, cut from the client's side.
    bool cutOne(std::mt19937 &rng)
    {
        const int n = int(m_shared.inBatch.size());
        // Starts at a random client and walks once around the ring, so the low indexes aren't
        // favoured. With 50 clients and a start at 48 the order is 48, 49, 0, 1 and so on.
        const int from = std::uniform_int_distribution<int>(0, n - 1)(rng);
        for (int k = 0; k < n; ++k) {
            const int i = (from + k) % n;
            if (!m_shared.inBatch[i].load())
                continue;
            xp::TcpSocket *s = m_shared.sockets[i].load();
            if (!s)
                continue;
            // Noted before the cut, because the client publishes another number once it has
            // reconnected. The check at the end asks for locks left under this old one.
            cutIds.push_back(m_shared.ids[i].load());
            s->Disconnect();
            return true;
        }
        return false;
    }

    bool restartService()
    {
        // Only while someone is in a batch.
        bool busy = false;
        for (const auto &b : m_shared.inBatch)
            busy = busy || b.load();
        if (!busy)
            return false;
        const auto t0 = Clock::now();
        // Blocks until the command returns, so the time noted is that of the command itself. A
        // non-zero status is reported on stderr, and the attempt still counts as a fault.
        const int rc = std::system(m_o.restartCommand.toLocal8Bit().constData());
        restartMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (rc != 0)
            std::fprintf(stderr, "bench_load: the restart command failed (%d)\n", rc);
        return true;
    }

    const Options &m_o;
    Shared &m_shared;
};

// ----- the report

double percentile(std::vector<double> &v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t at = size_t(std::ceil(p * double(v.size()))) - 1;
    return v[std::min(at, v.size() - 1)];
}

// Totals for one table. The four counters partial, twice, falseSuccess and failedButPresent are
// contradictions, and any of them above zero fails the round. The others are only for information.
struct WriteCheck
{
    int total = 0, present = 0, absent = 0;
    int success = 0, failed = 0, unknown = 0;
    int partial = 0, twice = 0, falseSuccess = 0, failedButPresent = 0;
    QStringList examples;
};

// Compares each client's record with the rows found under its run key, where items is the row
// count of a whole write. It goes through the records, so it judges only writes that some client
// noted down.
WriteCheck checkWrites(Pg &pg, const char *table, int items, const QString &runKey,
                       const std::vector<WriteRecord> &records)
{
    std::map<std::pair<int, int>, int> found;
    const std::string sql = std::string("select client, seq, count(*) from ") + table
        + " where run_key = $1 group by client, seq";
    for (const QStringList &row : pg.rows(sql.c_str(), {runKey}))
        found[{row[0].toInt(), row[1].toInt()}] = row[2].toInt();
    WriteCheck c;
    for (const WriteRecord &r : records) {
        ++c.total;
        // A write without any rows has no group in the result, so a missing entry means 0.
        const int n = found.count({r.client, r.seq}) ? found[{r.client, r.seq}] : 0;
        (n > 0 ? c.present : c.absent) += 1;
        switch (r.outcome) {
        case Outcome::Success: ++c.success; break;
        case Outcome::Failed: ++c.failed; break;
        case Outcome::Unknown: ++c.unknown; break;
        }
        QString bad;
        // Row counts are judged before outcomes, so a broken write is counted once, whatever its
        // client was told. For batches of 5, 10 rows mean applied twice and 3 mean partial. Only a
        // count of 0 or exactly items goes on to the comparison with the outcome.
        if (n != 0 && n != items) {
            if (n == 2 * items) {
                ++c.twice;
                bad = QStringLiteral("applied twice");
            } else {
                ++c.partial;
                bad = QStringLiteral("%1 of %2 rows").arg(n).arg(items);
            }
        } else if (r.outcome == Outcome::Success && n == 0) {
            ++c.falseSuccess;
            bad = QStringLiteral("told success, absent");
        } else if (r.outcome == Outcome::Failed && n != 0) {
            ++c.failedButPresent;
            bad = QStringLiteral("told failed, present");
        }
        // Five examples at most, so a badly failing round still gives a readable report; the
        // counters include the rest.
        if (!bad.isEmpty() && c.examples.size() < 5)
            c.examples << QStringLiteral("client %1 #%2: %3%4")
                              .arg(r.client)
                              .arg(r.seq)
                              .arg(bad, r.error.isEmpty() ? QString() : QStringLiteral(" (") + r.error + QLatin1Char(')'));
    }
    return c;
}

void printWriteCheck(const char *name, const WriteCheck &c)
{
    std::printf("  %-8s %d: present %d, absent %d; told success %d, failed %d, unknown %d\n", name, c.total, c.present,
                c.absent, c.success, c.failed, c.unknown);
    std::printf("           partial %d, applied twice %d, told success but absent %d, told failed but present %d\n",
                c.partial, c.twice, c.falseSuccess, c.failedButPresent);
    for (const QString &e : c.examples)
        std::printf("           e.g. %s\n", qPrintable(e));
}

// Waits for pred with a cap; returns how long it took, or -1.
template <typename F> double waitFor(F &&pred, int capMs)
{
    const auto t0 = Clock::now();
    // The condition is tested at least once, even with a cap of 0, and then about every 50 ms. An
    // exception from it passes through to the caller.
    while (!pred()) {
        if (Clock::now() - t0 > std::chrono::milliseconds(capMs))
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Runs one round from preparation to verdict and returns the exit status. The order matters:
// baselines before any client connects, workload, faults stopped, clients gone, and only then the
// checks, when no write is under way any more. Failed operations are listed, but they alone don't
// make the round fail.
int runRound(const Options &o)
{
    const auto env = readEnvFile(o.serviceEnv);
    Service service;
    service.envFile = o.serviceEnv;
    // at() throws when the entry is missing, and main turns that into an error message and status
    // 1.
    service.host = env.at(QStringLiteral("QOVA_DS_HOST"));
    service.port = quint16(env.at(QStringLiteral("QOVA_DS_PORT")).toUInt());

    Pg pg(o.database);
    prepareDatabase(pg, o.clients);
    // A second connection, to the postgres database, for counting the service's backends; pg stays
    // with the bench's own tables.
    Pg cluster(QStringLiteral("postgres"));

    const int backendsBefore = serviceBackends(cluster);
    const qint64 rssBefore = service.rssKiB(), anonBefore = service.anonKiB();

    Shared shared(o.clients);
    shared.options = &o;
    shared.service = &service;
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<QThread *> threads;
    for (int i = 0; i < o.clients; ++i) {
        clients.push_back(std::make_unique<Client>(i, shared));
        Client *c = clients.back().get();
        // QThread::create leaves the thread object with the caller, hence the delete after wait
        // below. The lambda holds a bare pointer, which stays valid because clients lives until
        // the function ends.
        QThread *t = QThread::create([c] { c->run(); });
        threads.push_back(t);
    }
    const auto t0 = Clock::now();
    // Written before any thread starts, so the clients can read it without synchronisation.
    shared.start = t0;
    for (QThread *t : threads)
        t->start();
    // The result is not used: if the cap is reached, the round goes on with the clients that are
    // ready.
    waitFor([&] { return shared.ready.load() == o.clients; }, 120000);
    const double loggedInMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const qint64 rssLoggedIn = service.rssKiB();
    // The workload's time starts only here, so slow logins don't shorten it.
    const auto runStart = Clock::now();
    shared.go.store(true);

    FaultThread faults(o, shared);
    std::thread faultThread([&] { faults.run(); });

    qint64 rssPeak = 0;
    int backendsPeak = 0;
    while (Clock::now() - runStart < std::chrono::seconds(o.seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Sampled twice a second, so shorter peaks can go unnoticed. While the service is down
        // during a restart the reading is 0, which the maximum ignores.
        rssPeak = std::max(rssPeak, service.rssKiB());
        try {
            backendsPeak = std::max(backendsPeak, serviceBackends(cluster));
        } catch (const std::exception &) {
        }
    }
    shared.stop.store(true);
    // Joined before the clients are told to leave, and before its counters are read. A restart in
    // progress is waited for.
    faultThread.join();
    // Let messages in flight arrive, then everyone leaves.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    shared.drain.store(true);
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    // The service may give up its backends a little after the clients have closed, so they get up
    // to 30 seconds to fall to the earlier level. -1 means they didn't, and the report says so.
    const double leftMs = waitFor([&] { return serviceBackends(cluster) <= backendsBefore; }, 30000);
    const int backendsAfter = serviceBackends(cluster);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const qint64 rssAfter = service.rssKiB(), anonAfter = service.anonKiB();
    const QString load = loadAverage();

    // ----- merge and print
    ClientStats all;
    for (auto &c : clients) {
        ClientStats &s = c->stats();
        for (auto &op : s.ops)
            all.ops[op.first].ms.insert(all.ops[op.first].ms.end(), op.second.ms.begin(), op.second.ms.end());
        for (auto &e : s.errors) {
            ErrorInfo &to = all.errors[e.first];
            // A new entry starts with first at 0, which would win any minimum, so the first
            // client's time is taken as it is. The count is added last because this line uses it
            // to recognise a new entry.
            to.first = to.count ? std::min(to.first, e.second.first) : e.second.first;
            to.last = std::max(to.last, e.second.last);
            to.count += e.second.count;
        }
        all.lockRefusals += s.lockRefusals;
        all.messagesSent += s.messagesSent;
        all.batches.insert(all.batches.end(), s.batches.begin(), s.batches.end());
        all.singles.insert(all.singles.end(), s.singles.begin(), s.singles.end());
    }

    std::printf("\n== round %s: %d clients, %d s, think %d ms, run key %s\n", qPrintable(o.round), o.clients,
                o.seconds, o.thinkMs, qPrintable(o.runKey));
    std::printf("  all logged in after %.0f ms; then the workload for %d s; load average at the end %s\n",
                loggedInMs, o.seconds, qPrintable(load));
    std::printf("  %-14s %8s %9s %9s %9s\n", "operation", "count", "p50 ms", "p99 ms", "max ms");
    qint64 total = 0;
    for (auto &op : all.ops) {
        auto &v = op.second.ms;
        // Counts successful operations, logins included, as only these have a latency. The rate
        // printed below divides this by the length of the workload.
        total += qint64(v.size());
        const double p50 = percentile(v, 0.50), p99 = percentile(v, 0.99);
        std::printf("  %-14s %8zu %9.2f %9.2f %9.2f\n", qPrintable(op.first), v.size(), p50, p99,
                    v.empty() ? 0.0 : v.back());
    }
    std::printf("  %-14s %8lld (%.0f per second)\n", "all", static_cast<long long>(total), double(total) / o.seconds);
    std::printf("  lock refusals (intended): %d\n", all.lockRefusals);
    std::printf("  messages: sent %d, received %d\n", all.messagesSent, shared.received.load());
    int errorCount = 0;
    for (const auto &e : all.errors)
        errorCount += e.second.count;
    std::printf("  errors: %d\n", errorCount);
    for (const auto &e : all.errors)
        std::printf("    %6d  (%.0f-%.0f s)  %s\n", e.second.count, e.second.first, e.second.last, qPrintable(e.first));
    // Change in percent, or 0 when there was no starting value, which avoids a division by zero if
    // the process couldn't be read.
    const auto change = [](qint64 from, qint64 to) { return from > 0 ? 100.0 * double(to - from) / double(from) : 0.0; };
    std::printf("  service RSS: before %.1f MiB, all logged in %.1f MiB, peak %.1f MiB, after the clients left %.1f MiB"
                " (%+.1f%%)\n",
                rssBefore / 1024.0, rssLoggedIn / 1024.0, std::max(rssPeak, rssLoggedIn) / 1024.0, rssAfter / 1024.0,
                change(rssBefore, rssAfter));
    std::printf("  of it anonymous (not program or library pages): before %.1f MiB, after %.1f MiB\n", anonBefore / 1024.0,
                anonAfter / 1024.0);
    std::printf("  PostgreSQL backends of the service: before %d, peak %d, after %d (%s)\n", backendsBefore,
                backendsPeak, backendsAfter,
                leftMs < 0 ? "still there after 30 s" : qPrintable(QStringLiteral("gone within %1 ms").arg(leftMs, 0, 'f', 0)));
    if (o.round != QLatin1String("load"))
        std::printf("  faults injected: %d\n", faults.faults);
    for (double ms : faults.restartMs)
        std::printf("  restart took %.0f ms\n", ms);

    bool failed = false;
    std::printf("  checks against the database:\n");
    const WriteCheck b = checkWrites(pg, "bench_batch", BatchItems, o.runKey, all.batches);
    const WriteCheck s = checkWrites(pg, "bench_single", 1, o.runKey, all.singles);
    printWriteCheck("batches", b);
    printWriteCheck("singles", s);
    // From here on failed only gathers: write checks, leftover locks and surplus backends can each
    // set it and nothing clears it, so all checks are run and printed.
    for (const WriteCheck *c : {&b, &s})
        failed = failed || c->partial || c->twice || c->falseSuccess || c->failedButPresent;

    // Locks of the clients that were cut are gone, and every contended key is free.
    {
        // A fresh connection with its own login, made after the clients have left, so it sees the
        // locks as another user would.
        TqdmConnection checker;
        checker.SetRemoteHost(service.host);
        checker.SetRemotePort(service.port);
        checker.Database = o.database;
        checker.ClientRunMode = rmKiosk;
        checker.SetTimeOut(6);
        checker.Open();
        xp::bench::logIn(checker);
        int left = 0;
        for (qint64 id : faults.cutIds) {
            std::unique_ptr<TqdmIDDataSet> locks = checker.GetClientLocks(qint32(id));
            left += locks ? locks->RecordCount() : 0;
        }
        int busy = 0;
        for (int key = 1; key <= LockKeys; ++key) {
            try {
                // Taking the lock is the test itself; it is given back at once, so the check
                // leaves none of its own behind. Only a refusal counts as busy, while any other
                // exception ends the round through main.
                checker.AddLock(LockTable, LockField, key);
                checker.RemoveLock(LockTable, LockField, key);
            } catch (const QdmDbClientLockException &) {
                ++busy;
            }
        }
        checker.Close();
        std::printf("  locks: %d left by %zu cut clients; %d of %d contended keys still held\n", left,
                    faults.cutIds.size(), busy, LockKeys);
        failed = failed || left > 0 || busy > 0;
    }
    if (backendsAfter > backendsBefore) {
        std::printf("  FAIL: backends did not return to their level\n");
        failed = true;
    }
    std::printf("  result: %s\n", failed ? "FAIL" : "ok");
    std::fflush(stdout);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Outside the try block, since bad options end the program in usage() rather than by an
    // exception.
    const Options o = parseOptions(app.arguments());
    try {
        return runRound(o);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_load: %s\n", e.what());
        return 1;
    }
}
