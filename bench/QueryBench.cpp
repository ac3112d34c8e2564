// One large query through client -> data service -> PostgreSQL, against the
// same query through libpq directly, in the same run.
//
//   bench_query --service-env FILE [benchmark args]   the service as its own process
//   bench_query --in-process [benchmark args]         the service inside this process
//
// FILE is what scripts/dataservice-fixture.sh start writes (the service must
// accept any database of the cluster). As deployed, the service runs apart:
// it tunes the allocator process-wide when it starts, and inside the bench
// process those settings would apply to the libpq anchor as well.
//
// The cluster comes from PGHOST/PGPORT (scripts/bench.sh starts one); the
// bench creates a database of its own and drops it at the end.
#include "BenchService.h"
#include "BufDataset.h"
#include "ClientConnection.h"
#include "Commands.h"
#include "Serializers.h"
#include "SimpleEvent.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

// Where the service runs: its own process (the fixture's env file) or a
// DataServer inside this process.
struct Options
{
    std::string serviceEnv;
    bool inProcess = false;
};

Options &options()
{
    static Options o;
    return o;
}

std::map<std::string, std::string> readEnvFile(const std::string &name)
{
    QFile f(QString::fromStdString(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + name);
    std::map<std::string, std::string> out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            out[line.left(eq).toStdString()] = line.mid(eq + 1).trimmed().toStdString();
    }
    return out;
}

std::string valueOf(const std::map<std::string, std::string> &env, const std::string &key, const std::string &file)
{
    const auto it = env.find(key);
    if (it == env.end() || it->second.empty())
        throw std::runtime_error("no " + key + " in " + file);
    return it->second;
}

// One client: sends a command and waits for its end, as the blocking
// connection component does.
class BenchClient
{
public:
    BenchClient(const QString &host, quint16 port)
    {
        m_conn.SetHost(host);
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

    // The service checks logins, as deployed: the fixtures' account, which
    // both the in-process service and the fixture's service map.
    void logIn()
    {
        TLoginCommand login(1, xp::testing::DomainLoginMode, xp::testing::fixtureAccount(), QString());
        call(login);
        if (login.InputData->DataSet()->FieldByName(u"UserID")->AsInteger() != xp::testing::FixtureUserId)
            throw std::runtime_error("the data service refused the bench's login");
    }

    TClientConnection m_conn;
};

struct Fixture
{
    std::unique_ptr<BenchDatabase> database;
    std::unique_ptr<xp::bench::BenchService> server;
    std::unique_ptr<BenchClient> client;
    PGconn *direct = nullptr;
    // One answer as received, for the decode-only case.
    QByteArray answer;
    // How the summary names where the service ran.
    std::string where;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void setUp()
{
    Fixture &f = fixture();
    const Options &o = options();
    if (o.inProcess) {
        f.database = std::make_unique<BenchDatabase>();
        f.server = std::make_unique<xp::bench::BenchService>(QString::fromStdString(env("PGHOST", "127.0.0.1")),
                                                              std::stoi(env("PGPORT", "5432")),
                                                              QString::fromStdString(f.database->name()));
        f.client = std::make_unique<BenchClient>(QStringLiteral("127.0.0.1"), f.server->port());
        f.where = "inside the bench process (its allocator settings apply to libpq too)";
    } else {
        // The service first: no table of 100 000 rows for a bench that cannot run.
        const auto service = readEnvFile(o.serviceEnv);
        const std::string host = valueOf(service, "QOVA_DS_HOST", o.serviceEnv);
        const std::string port = valueOf(service, "QOVA_DS_PORT", o.serviceEnv);
        const int portNumber = std::stoi(port);
        if (portNumber <= 0 || portNumber > 65535)
            throw std::runtime_error("not a port in " + o.serviceEnv + ": " + port);
        f.client = std::make_unique<BenchClient>(QString::fromStdString(host), quint16(portNumber));
        f.where = "its own process on " + host + ":" + port;
        const auto pid = service.find("QOVA_DS_PID");
        if (pid != service.end())
            f.where += " (pid " + pid->second + ")";
        f.database = std::make_unique<BenchDatabase>();
    }
    std::printf("data service: %s\n", f.where.c_str());
    TIdentifyCommand identify(QStringLiteral("bench"), QStringLiteral("1"), 1, 0, QStringLiteral("bench"));
    f.client->call(identify);
    TConnectCommand open(QString::fromStdString(f.database->name()));
    f.client->call(open);
    f.client->logIn();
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

// libpq: the query and every value read as text; false with the reason
// when it failed.
bool runLibpq(std::string &why)
{
    PGresult *r = PQexec(fixture().direct, BenchQuery);
    if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != Rows) {
        why = PQresultErrorMessage(r);
        PQclear(r);
        return false;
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
    return true;
}

// The whole path: request, service, PostgreSQL, answer, decoded into the
// dataset; the seconds of the answer and of the decoding.
bool runService(double &answer, double &decode)
{
    Fixture &f = fixture();
    TQueryCommand q(QString::fromUtf8(BenchQuery));
    const auto t0 = std::chrono::steady_clock::now();
    f.client->send(q);
    const auto t1 = std::chrono::steady_clock::now();
    q.CheckAnswer();
    const auto t2 = std::chrono::steady_clock::now();
    answer = std::chrono::duration<double>(t1 - t0).count();
    decode = std::chrono::duration<double>(t2 - t1).count();
    return q.InputData && q.InputData->DataSet()->RecordCount() == Rows;
}

void directLibpq(benchmark::State &state)
{
    std::string why;
    for (auto _ : state) {
        if (!runLibpq(why)) {
            state.SkipWithError(why.c_str());
            break;
        }
    }
    countRows(state);
}

void throughService(benchmark::State &state)
{
    double wire = 0, decode = 0;
    for (auto _ : state) {
        double a = 0, d = 0;
        if (!runService(a, d)) {
            state.SkipWithError("wrong row count");
            break;
        }
        wire += a;
        decode += d;
    }
    countRows(state);
    // Seconds per query of each half.
    state.counters["answer_s"] = wire / double(state.iterations());
    state.counters["decode_s"] = decode / double(state.iterations());
}

// Both ways in turn, so that a machine busy with other work weighs on both
// alike; the fastest of each is compared.
struct Paired
{
    double libpq = 1e9, service = 1e9, answer = 0, decode = 0;
    std::vector<double> ratios;
};

Paired &paired()
{
    static Paired p;
    return p;
}

void alternating(benchmark::State &state)
{
    Paired &p = paired();
    std::string why;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!runLibpq(why)) {
            state.SkipWithError(why.c_str());
            break;
        }
        const double pq = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        double a = 0, d = 0;
        if (!runService(a, d)) {
            state.SkipWithError("wrong row count");
            break;
        }
        p.libpq = std::min(p.libpq, pq);
        if (a + d < p.service) {
            p.service = a + d;
            p.answer = a;
            p.decode = d;
        }
        p.ratios.push_back((a + d) / pq);
    }
    state.counters["libpq_ms"] = p.libpq * 1e3;
    state.counters["service_ms"] = p.service * 1e3;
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

// Takes our switches out of argv, leaving the benchmark library's.
bool parseOptions(int &argc, char **argv)
{
    Options &o = options();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--in-process") == 0) {
            o.inProcess = true;
        } else if (std::strcmp(argv[i], "--service-env") == 0) {
            if (i + 1 >= argc)
                return false;
            o.serviceEnv = argv[++i];
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return o.inProcess != !o.serviceEnv.empty();
}

} // namespace

int main(int argc, char **argv)
{
    if (!parseOptions(argc, argv)) {
        std::fprintf(stderr, "usage: bench_query (--service-env FILE | --in-process) [benchmark args]\n"
                             "  --service-env FILE  the data service as its own process, as\n"
                             "                      scripts/dataservice-fixture.sh start describes it\n"
                             "  --in-process        the data service inside the bench process\n");
        return 2;
    }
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
    benchmark::RegisterBenchmark("query/alternating", alternating)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown();

    const Paired &p = paired();
    if (!(p.libpq > 0 && p.libpq < 1e9 && p.service < 1e9)) {
        std::fprintf(stderr, "bench_query: no pair of runs completed\n");
        return 1;
    }
    std::vector<double> ratios = p.ratios;
    std::sort(ratios.begin(), ratios.end());
    std::printf("\n%d rows x 10 columns, fastest of %zu alternating runs; data service %s\n", Rows,
                p.ratios.size(), fixture().where.c_str());
    std::printf("  libpq:   %8.1f ms %10.0f rows/s\n", p.libpq * 1e3, Rows / p.libpq);
    std::printf("  service: %8.1f ms %10.0f rows/s (answer %.1f ms, decode %.1f ms)\n", p.service * 1e3,
                Rows / p.service, p.answer * 1e3, p.decode * 1e3);
    std::printf("  ratio service/libpq time: %.2f fastest, %.2f median of pairs (target: median at most 1.10)\n",
                p.service / p.libpq, ratios[ratios.size() / 2]);
    return 0;
}
