// One large query through client -> in-process service -> PostgreSQL,
// against the same query through libpq directly, in the same run.
//
// The cluster comes from PGHOST/PGPORT (scripts/bench.sh starts one); the
// bench creates a database of its own and drops it at the end.
#include "BufDataset.h"
#include "ClientConnection.h"
#include "Commands.h"
#include "DataServer.h"
#include "Serializers.h"
#include "SimpleEvent.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int Rows = 100000;
const char *const BenchQuery = "select id, person_id, course, hours, last_name, first_name, note, group_code,"
                               " born, score from bench_rows order by id";

std::string env(const char *name, const char *fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? v : fallback;
}

std::string connInfo(const std::string &database)
{
    return "host=" + env("PGHOST", "127.0.0.1") + " port=" + env("PGPORT", "5432") + " user=postgres dbname="
        + database;
}

PGconn *connectTo(const std::string &database)
{
    PGconn *c = PQconnectdb(connInfo(database).c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        const std::string why = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot connect to " + database + ": " + why);
    }
    return c;
}

void run(PGconn *c, const std::string &sql)
{
    PGresult *r = PQexec(c, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    const std::string why = PQresultErrorMessage(r);
    PQclear(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        throw std::runtime_error(sql.substr(0, 60) + ": " + why);
}

// The bench's own database with the table, made once, dropped at exit.
class BenchDatabase
{
public:
    BenchDatabase() : m_name("qova_bench_" + std::to_string(QCoreApplication::applicationPid()))
    {
        PGconn *admin = connectTo("postgres");
        run(admin, "drop database if exists " + m_name);
        run(admin, "create database " + m_name + " template template0 encoding 'UTF8'");
        PQfinish(admin);
        PGconn *c = connectTo(m_name);
        run(c, "create table bench_rows (id int4 primary key, person_id int8, course int4, hours int4,"
               " last_name varchar(60), first_name varchar(60), note text, group_code varchar(20), born date,"
               " score numeric(6,2))");
        run(c, "insert into bench_rows select i, 100000000000 + i, 1 + i % 5, (i * 7) % 300,"
               " 'Иванов-' || i, 'Пётр ' || (i % 97), 'примечание к записи номер ' || i || ' группы ' || (i % 41),"
               " 'ИС-' || (i % 41), date '1995-01-01' + (i % 4000), (i % 10000) / 100.0"
               " from generate_series(1, " + std::to_string(Rows) + ") i");
        run(c, "analyze bench_rows");
        PQfinish(c);
    }
    ~BenchDatabase()
    {
        try {
            PGconn *admin = connectTo("postgres");
            run(admin, "drop database if exists " + m_name + " with (force)");
            PQfinish(admin);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    const std::string &name() const { return m_name; }

private:
    std::string m_name;
};

// One client: sends a command and waits for its end, as the blocking
// connection component does.
class BenchClient
{
public:
    explicit BenchClient(quint16 port)
    {
        m_conn.SetHost(QStringLiteral("127.0.0.1"));
        m_conn.SetPort(port);
        if (!m_conn.Connect(true))
            throw std::runtime_error("cannot connect to the service");
    }

    // Sends and waits; the answer is not decoded yet.
    void send(TCommand &c)
    {
        xp::SimpleEvent ended;
        c.FormatFactory = m_conn.FormatFactory.get();
        c.OnFree = [this](TCommand *sender) { m_conn.ReleaseCommand(sender); };
        c.OnEnd = [&ended](TCommand *) { ended.SetEvent(); };
        m_conn.SendCommand(&c);
        if (ended.WaitFor(600000) != xp::SimpleEvent::WaitResult::Signaled) {
            m_conn.ReleaseCommand(&c);
            throw std::runtime_error("no answer");
        }
        c.OnEnd = nullptr;
    }

    void call(TCommand &c)
    {
        send(c);
        c.CheckAnswer();
    }

    TClientConnection m_conn;
};

struct Fixture
{
    std::unique_ptr<BenchDatabase> database;
    std::unique_ptr<QTemporaryDir> logs;
    std::unique_ptr<xp::ds::DataServer> server;
    std::unique_ptr<BenchClient> client;
    PGconn *direct = nullptr;
    // One answer as received, for the decode-only case.
    QByteArray answer;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void setUp()
{
    Fixture &f = fixture();
    f.database = std::make_unique<BenchDatabase>();
    f.logs = std::make_unique<QTemporaryDir>();
    xp::ds::ServerConfig config;
    config.port = 0;
    config.pg.host = QString::fromStdString(env("PGHOST", "127.0.0.1"));
    config.pg.port = std::stoi(env("PGPORT", "5432"));
    config.databases.push_back({QString::fromStdString(f.database->name()), QStringLiteral("Bench"), QString()});
    config.logFolder = f.logs->path();
    f.server = std::make_unique<xp::ds::DataServer>(config);
    f.server->start();
    f.client = std::make_unique<BenchClient>(f.server->port());
    TIdentifyCommand identify(QStringLiteral("bench"), QStringLiteral("1"), 1, 0, QStringLiteral("bench"));
    f.client->call(identify);
    TConnectCommand open(QString::fromStdString(f.database->name()));
    f.client->call(open);
    f.direct = connectTo(f.database->name());

    TQueryCommand q(QString::fromUtf8(BenchQuery));
    f.client->send(q);
    f.answer = q.InputBytes;
    std::printf("answer payload: %lld bytes for %d rows\n", static_cast<long long>(f.answer.size()), Rows);
}

void tearDown()
{
    Fixture &f = fixture();
    if (f.direct)
        PQfinish(f.direct);
    f.client.reset();
    f.server.reset();
    f.database.reset();
}

void countRows(benchmark::State &state)
{
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * Rows, benchmark::Counter::kIsRate);
}

// libpq: the query and every value read as text.
void directLibpq(benchmark::State &state)
{
    PGconn *c = fixture().direct;
    for (auto _ : state) {
        PGresult *r = PQexec(c, BenchQuery);
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != Rows) {
            state.SkipWithError(PQresultErrorMessage(r));
            PQclear(r);
            break;
        }
        size_t bytes = 0;
        const int rows = PQntuples(r), cols = PQnfields(r);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                const char *v = PQgetvalue(r, i, j);
                bytes += size_t(PQgetlength(r, i, j)) + size_t(v[0]);
            }
        benchmark::DoNotOptimize(bytes);
        PQclear(r);
    }
    countRows(state);
}

// The whole path: request, service, PostgreSQL, answer, decoded into the dataset.
void throughService(benchmark::State &state)
{
    Fixture &f = fixture();
    double wire = 0, decode = 0;
    for (auto _ : state) {
        TQueryCommand q(QString::fromUtf8(BenchQuery));
        const auto t0 = std::chrono::steady_clock::now();
        f.client->send(q);
        const auto t1 = std::chrono::steady_clock::now();
        q.CheckAnswer();
        const auto t2 = std::chrono::steady_clock::now();
        if (!q.InputData || q.InputData->DataSet()->RecordCount() != Rows) {
            state.SkipWithError("wrong row count");
            break;
        }
        wire += std::chrono::duration<double>(t1 - t0).count();
        decode += std::chrono::duration<double>(t2 - t1).count();
    }
    countRows(state);
    // Seconds per query of each half.
    state.counters["answer_s"] = wire / double(state.iterations());
    state.counters["decode_s"] = decode / double(state.iterations());
}

// The client's decoding alone: answer bytes into the dataset.
void decodeOnly(benchmark::State &state)
{
    Fixture &f = fixture();
    TDataFormatFactory factory(dfBSON);
    for (auto _ : state) {
        auto node = factory.Deserialize(f.answer, false);
        benchmark::DoNotOptimize(node.get());
    }
    countRows(state);
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds[r.run_name.function_name] = r.GetAdjustedRealTime() / 1e3; // reported in ms
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        setUp();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_query: %s\n", e.what());
        tearDown();
        return 1;
    }
    // Each query takes a second or more: a few iterations are enough.
    benchmark::RegisterBenchmark("query/libpq", directLibpq)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
    benchmark::RegisterBenchmark("query/service", throughService)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark("decode/client", decodeOnly)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    tearDown();

    const auto pq = reporter.seconds.find("query/libpq"), svc = reporter.seconds.find("query/service");
    if (pq != reporter.seconds.end() && svc != reporter.seconds.end() && pq->second > 0) {
        std::printf("\n%d rows x 10 columns\n", Rows);
        std::printf("  libpq:   %10.0f rows/s\n", Rows / pq->second);
        std::printf("  service: %10.0f rows/s\n", Rows / svc->second);
        std::printf("  ratio service/libpq time: %.2f (target: at most 1.5)\n", svc->second / pq->second);
    }
    return 0;
}
