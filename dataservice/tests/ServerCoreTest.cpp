// The service core: framing, dispatch, errors, databases and the test hooks.
#include "ServerFixture.h"

#include "FixtureLogin.h"

#include "CountingGate.h"
#include "PgSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QThread>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace xp::ds::testing {
namespace {

using Core = ServerTest;

// Established connections whose local end is this port on 127.0.0.1: the
// service's side of them, accepted or still in the listen queue.
int establishedOnPort(quint16 port)
{
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray local = QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    int n = 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        // Column 1 is the local address and column 3 the state, where 01 means established. The
        // heading and the empty last line fail these tests and need no special case.
        if (cols.size() > 3 && cols[1] == local && cols[3] == "01")
            ++n;
    }
    return n;
}

// This process's resident memory in KiB.
qint64 selfRssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   12345 kB" loses its six-character label and the spaces, and the
    // first word left is the number.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

TEST_F(Core, TestEchoesWhenWithoutIdentifyOrDatabase)
{
    RawClient c = client(false);
    // The value does not fit in 32 bits, so a narrowing anywhere on the way would show.
    Reply r = c.call(1, {{QStringLiteral("when"), i64(394512345678)}}, {}, 0);
    EXPECT_EQ(r.code(), 0);
    EXPECT_EQ(r.var(QStringLiteral("when")).toLongLong(), 394512345678);
}

TEST_F(Core, IdentifyGivesIncreasingIdsAndTheEndPoint)
{
    RawClient a = client(false), b = client(false);
    // Code 1 is used for two commands, told apart by the message type: the default type 2
    // identifies the client, while type 0 is the echo.
    Reply ra = a.call(1, {{QStringLiteral("ClientType"), 1}, {QStringLiteral("ClientName"), QStringLiteral("A")}});
    Reply rb = b.call(1, {{QStringLiteral("ClientType"), 1}, {QStringLiteral("ClientName"), QStringLiteral("B")}});
    ASSERT_EQ(ra.code(), 0);
    ASSERT_EQ(ra.rowCount(), 1);
    EXPECT_EQ(ra.column(QStringLiteral("ID"))->type, ElementType::Int64);
    const qint64 ida = ra.field(QStringLiteral("ID")).toLongLong();
    EXPECT_GE(ida, 1);
    // Exactly one more, because no other client comes between these two.
    EXPECT_EQ(rb.field(QStringLiteral("ID")).toLongLong(), ida + 1);
    const QString ep = ra.field(QStringLiteral("EndPoint")).toString();
    EXPECT_TRUE(ep.startsWith(QStringLiteral("127.0.0.1:"))) << ep.toStdString();
    EXPECT_GT(ep.mid(10).toInt(), 0);
}

TEST_F(Core, UnknownCommandsAndMessageTypesAnswerTheirCodes)
{
    RawClient c = client(false);
    struct Case
    {
        qint32 type, code, expected;
        const char *message;
    };
    // Command 2 exists under type 2 but not under type 0, which gives 3. Command 5 exists too, yet
    // with type 7 the answer is 4: a wrong type is reported as such even when the code is a known
    // one.
    const Case cases[] = {
        {2, 999, 3, "Command not found."},
        {2, 11, 3, "Command not found."}, // disconnect-client: no program sends it
        {0, 2, 3, "Command not found."},
        {1, 1, 4, "Wrong message type."},
        {3, 1, 4, "Wrong message type."},
        {7, 5, 4, "Wrong message type."},
    };
    for (const Case &k : cases) {
        Reply r = c.call(k.code, {}, {}, k.type);
        EXPECT_EQ(r.code(), k.expected) << k.type << "/" << k.code;
        EXPECT_EQ(r.error(), QString::fromLatin1(k.message));
    }
    // The session is still usable after all of them.
    EXPECT_EQ(c.call(1, {{QStringLiteral("when"), i64(1)}}, {}, 0).code(), 0);
}

TEST_F(Core, CommandsNeedingADatabaseAnswer503BeforeConnect)
{
    RawClient c = client(false);
    c.call(1, {{QStringLiteral("ClientName"), QStringLiteral("x")}});
    const Vars q = {{QStringLiteral("Query"), QStringLiteral("select 1")}};
    const Vars lock = {{QStringLiteral("Table"), QStringLiteral("t")},
                       {QStringLiteral("KeyField"), QStringLiteral("id")},
                       {QStringLiteral("KeyValue"), i64(1)}};
    // The query and lock commands carry their variables, so a missing value cannot be the reason
    // for their refusal.
    const std::pair<qint32, Vars> cases[] = {{5, q}, {6, q}, {18, lock}, {19, lock}, {20, lock}, {9, lock},
                                             {10, lock}, {28, {}}, {60, {}}, {62, {}}, {63, {}}, {58, {}}};
    for (const auto &k : cases) {
        Reply r = c.call(k.first, k.second);
        EXPECT_EQ(r.code(), 503) << "command " << k.first;
        EXPECT_EQ(r.error(), QStringLiteral("No database connection.")) << "command " << k.first;
    }
}

TEST_F(Core, ConnectAnswersProtocolAndTheErrorsOfUnknownAliasAndFailingDatabases)
{
    RawClient c = client(false);
    Reply ok = c.call(3, {{QStringLiteral("Database"), db().name()}});
    ASSERT_EQ(ok.code(), 0) << ok.error().toStdString();
    EXPECT_EQ(ok.field(QStringLiteral("Protocol")).toInt(), 0x0303);
    EXPECT_EQ(ok.column(QStringLiteral("Protocol"))->type, ElementType::Int32);
    // The login comes before the failing connects, so that the query after them can show that it
    // survived.
    ASSERT_EQ(c.loginAsFixture(), xp::testing::FixtureUserId);

    Reply missing = c.call(3, {{QStringLiteral("Database"), QStringLiteral("no_such_db")}});
    EXPECT_EQ(missing.code(), 100);
    Reply alias = c.call(3, {{QStringLiteral("Database"), QStringLiteral("old_db")}});
    EXPECT_EQ(alias.code(), 105);
    // For an alias the error text is not a message but the name of the real database, which the
    // client can then use to connect.
    EXPECT_EQ(alias.error(), db().name());
    // A failed Connect keeps the database that was open, and its login.
    EXPECT_EQ(c.call(5, {{QStringLiteral("Query"), QStringLiteral("select 1")}}).code(), 0);

    // The cluster does not answer: 101.
    ServerConfig bad = baseConfig();
    // No PostgreSQL is expected on port 1, and the short time-out keeps the test quick if the
    // attempt is not refused at once.
    bad.pg.port = 1;
    bad.pg.connectTimeoutSeconds = 2;
    restartWith(bad);
    RawClient d = client(false);
    Reply down = d.call(3, {{QStringLiteral("Database"), db().name()}});
    EXPECT_EQ(down.code(), 101);
    EXPECT_FALSE(down.error().isEmpty());
}

TEST_F(Core, AcceptAnyDatabaseOpensWhatTheClusterHasAndProtocolIsConfigurable)
{
    ServerConfig any = baseConfig();
    // With the list empty, the name can only be accepted because the cluster has such a database.
    any.databases.clear();
    any.acceptAnyDatabase = true;
    // Both settings are reported in one number: 0x0101 here, against 0x0303 with the base
    // configuration.
    any.protocolLevel = 1;
    any.features = 0x01;
    restartWith(any);
    RawClient c = client(false);
    Reply ok = c.call(3, {{QStringLiteral("Database"), db().name()}});
    ASSERT_EQ(ok.code(), 0) << ok.error().toStdString();
    EXPECT_EQ(ok.field(QStringLiteral("Protocol")).toInt(), 0x0101);
    EXPECT_EQ(c.call(3, {{QStringLiteral("Database"), QStringLiteral("surely_missing_db")}}).code(), 100);
    // PostgreSQL names hold at most 63 bytes by default, so 80 characters can match no database;
    // the answer is to be the same as for any other missing name.
    EXPECT_EQ(c.call(3, {{QStringLiteral("Database"), QString(80, QLatin1Char('x'))}}).code(), 100);
}

TEST_F(Core, DatabasesListsTheConfiguredOnesWithoutAliases)
{
    RawClient c = client(false);
    Reply r = c.call(2);
    ASSERT_EQ(r.code(), 0);
    // One row only, although the service also knows the alias old_db.
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.field(QStringLiteral("Name")).toString(), db().name());
    EXPECT_EQ(r.field(QStringLiteral("Title")).toString(), QStringLiteral("Тестовая"));
    EXPECT_EQ(r.field(QStringLiteral("DbmsType")).toInt(), 3);

    c.call(3, {{QStringLiteral("Database"), db().name()}});
    ASSERT_EQ(c.loginAsFixture(), xp::testing::FixtureUserId);
    // Command 28 describes the database of this session, so it needs the connect and login above,
    // while command 2 works without either.
    Reply info = c.call(28);
    EXPECT_EQ(info.field(QStringLiteral("Name")).toString(), db().name());
    EXPECT_EQ(info.field(QStringLiteral("Title")).toString(), QStringLiteral("Тестовая"));
    EXPECT_EQ(info.field(QStringLiteral("DbmsType")).toInt(), 3);
}

TEST_F(Core, DisconnectAnswersAndClosesTheSession)
{
    RawClient c = client();
    // The client must be counted first; otherwise the wait for zero below could succeed before the
    // service had even registered it.
    ASSERT_TRUE(server().waitForClients([](size_t n) { return n == 1; }, 2000));
    // The call returns once the answer is there, so the answer has to come before the close.
    c.call(4);
    EXPECT_TRUE(c.waitClosed());
    EXPECT_TRUE(server().waitForClients([](size_t n) { return n == 0; }, 2000));
}

TEST_F(Core, FaultHooksDamageExactlyTheNextAnswer)
{
    RawClient c = client(false);
    const QByteArray payload = RawClient::encode({{QStringLiteral("when"), i64(7)}});
    // Each row states how the damaged answer differs from a sound one. The deltas are added to the
    // sequence and command code of the request: the third frame has sequence 103, so its answer
    // must carry 1103.
    struct Case
    {
        DataServer::Fault fault;
        bool headerOk, payloadOk;
        qint32 seqDelta, variant, version, codeDelta;
    };
    const Case cases[] = {
        {DataServer::Fault::PayloadCRC, true, false, 0, 1, 1, 0},
        {DataServer::Fault::HeaderCRC, false, true, 0, 1, 1, 0},
        {DataServer::Fault::WrongSequence, true, true, 1000, 1, 1, 0},
        {DataServer::Fault::WrongVariant, true, true, 0, 2, 1, 0},
        {DataServer::Fault::WrongVersion, true, true, 0, 1, 2, 0},
        {DataServer::Fault::WrongCode, true, true, 0, 1, 1, 1000},
    };
    qint32 seq = 100;
    for (const Case &k : cases) {
        server().hookNextAnswerFault(k.fault);
        // Sent raw because call() checks the sequence itself and would not hand over a
        // deliberately wrong one.
        ASSERT_TRUE(c.sendRaw(RawClient::frame(0, 1, ++seq, payload)));
        std::optional<Reply> r = c.readPacket();
        ASSERT_TRUE(r);
        // The client reports CRC failures as flags instead of discarding the packet, so every
        // other field can be compared as well.
        EXPECT_EQ(r->headerCRCValid, k.headerOk) << int(k.fault);
        EXPECT_EQ(r->payloadCRCValid, k.payloadOk) << int(k.fault);
        EXPECT_EQ(r->header.Sequence, seq + k.seqDelta) << int(k.fault);
        EXPECT_EQ(r->header.Variant, k.variant) << int(k.fault);
        EXPECT_EQ(r->header.Version, k.version) << int(k.fault);
        EXPECT_EQ(r->header.CommandCode, 1 + k.codeDelta) << int(k.fault);
        // The one after is sound again.
        Reply next = c.call(1, {{QStringLiteral("when"), i64(8)}}, {}, 0);
        EXPECT_EQ(next.var(QStringLiteral("when")).toLongLong(), 8);
    }
}

TEST_F(Core, CutHookBreaksTheNextAnswerOffAtTheChosenByteAndClosesTheConnection)
{
    const QByteArray payload = RawClient::encode({{QStringLiteral("when"), i64(7)}});
    // Within the header, at its end and within the payload.
    for (const qint64 cut : {qint64(0), qint64(10), qint64(PacketHeaderSize), qint64(PacketHeaderSize) + 3}) {
        // A new client for each cut, as the cut ends the connection. It connects before the hook
        // is set, so that the cut falls on the request below.
        RawClient c = client(false);
        server().hookNextAnswerCut(cut);
        ASSERT_TRUE(c.sendRaw(RawClient::frame(0, 1, 1, payload)));
        // readPacket would give nothing for a partial packet; here the raw bytes are counted. A
        // cut of 0 must close without sending a single byte.
        const std::optional<QByteArray> got = c.readUntilClosed();
        ASSERT_TRUE(got) << "not closed after " << cut << " bytes";
        EXPECT_EQ(got->size(), cut);
    }
    // It fires once: the next client's answer is whole.
    RawClient d = client(false);
    EXPECT_EQ(d.call(1, {{QStringLiteral("when"), i64(8)}}, {}, 0).var(QStringLiteral("when")).toLongLong(), 8);
}

TEST_F(Core, FaultForAnotherClientLeavesThisOneAlone)
{
    RawClient a = client(false), b = client(false);
    const qint64 idb = b.call(1, {}).field(QStringLiteral("ID")).toLongLong();
    // Set with an id, the fault waits for that client. The answer to the other client comes first
    // and must not use it up.
    server().hookNextAnswerFault(DataServer::Fault::WrongSequence, idb);
    EXPECT_EQ(a.call(1, {{QStringLiteral("when"), i64(1)}}, {}, 0).code(), 0); // checks the sequence
    ASSERT_TRUE(b.sendRaw(RawClient::frame(0, 1, 55, QByteArray())));
    std::optional<Reply> r = b.readPacket();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header.Sequence, 1055);
}

TEST_F(Core, DelayHookHoldsBackOnlyThatCommand)
{
    RawClient a = client(false), b = client(false);
    // Answers to command 2 are held back for 1000 ms until the delay is set to 0 again further
    // down.
    server().hookDelayAnswers(2, 1000);
    // The clock starts before the send, so the time measured covers the whole delay and can only
    // be longer than it.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(a.sendRaw(RawClient::frame(2, 2, 1, QByteArray())));
    // Another command, on another session, is answered meanwhile.
    EXPECT_EQ(b.call(1, {{QStringLiteral("when"), i64(1)}}, {}, 0).code(), 0);
    // A time-out of 0 only looks whether something has come: the other client has its answer while
    // this one is still waiting.
    EXPECT_FALSE(a.readPacket(0));
    std::optional<Reply> late = a.readPacket(5000);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->header.CommandCode, 2);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
    server().hookDelayAnswers(2, 0);
    EXPECT_EQ(a.call(2).code(), 0);
}

TEST_F(Core, DropClientClosesThatSocketOnly)
{
    RawClient a = client(false), b = client(false);
    const qint64 ida = a.call(1).field(QStringLiteral("ID")).toLongLong();
    b.call(1);
    EXPECT_TRUE(server().hookDropClient(ida));
    EXPECT_TRUE(a.waitClosed());
    EXPECT_EQ(b.call(1, {{QStringLiteral("when"), i64(3)}}, {}, 0).code(), 0);
    // An id that no session has is reported with false.
    EXPECT_FALSE(server().hookDropClient(99999));
}

TEST_F(Core, StopAndStartKeepThePortAndEndEverySession)
{
    RawClient a = client();
    const quint16 port = server().port();
    server().stop();
    EXPECT_FALSE(server().running());
    EXPECT_TRUE(a.waitClosed());
    RawClient refused;
    // After stop() nothing may listen on the port any more, so the connect itself has to fail.
    EXPECT_FALSE(refused.connectTo(port));
    server().start();
    // A client that remembers the port can come back after a restart.
    EXPECT_EQ(server().port(), port);
    RawClient b = client();
    EXPECT_EQ(b.call(5, {{QStringLiteral("Query"), QStringLiteral("select 1")}}).code(), 0);
}

TEST_F(Core, StopEndsASessionThatWaitsOnALongStatement)
{
    RawClient c = client();
    // call() would wait for the answer, so the request is sent raw and the test goes on while the
    // statement sleeps.
    ASSERT_TRUE(c.sendRaw(RawClient::frame(2, 5, 1, RawClient::encode({{QStringLiteral("Query"),
                                                                         QStringLiteral("select pg_sleep(30)")}}))));
    // Gives the statement time to reach PostgreSQL, so that stop() meets a session that is really
    // waiting.
    QThread::msleep(300);
    const auto t0 = std::chrono::steady_clock::now();
    server().stop();
    // Far below the 30 seconds of the statement: stop() has to break it off and not wait for its
    // end.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

TEST_F(Core, RecordedRequestsHoldTheDecodedValues)
{
    RawClient c = client(false);
    server().hookRecordRequests(true);
    // The call returns only with its answer, so the request is recorded before recording is
    // switched off. Command 2 comes after that and must not appear, hence exactly one entry.
    c.call(59, {{QStringLiteral("ClientName"), QStringLiteral("Кафедра")}});
    server().hookRecordRequests(false);
    c.call(2);
    const auto rec = server().recordedRequests();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].header.CommandCode, 59);
    EXPECT_EQ(rec[0].data.var(QStringLiteral("ClientName")).toString(), QStringLiteral("Кафедра"));
}

TEST_F(Core, ATerminatedBackendGives104ConnectionBroken)
{
    RawClient c = client();
    // This is the only client, so the front entry is its session.
    const qint64 id = server().clients().front().id;
    ASSERT_TRUE(server().hookTerminateBackend(id));
    Reply r = c.call(5, {{QStringLiteral("Query"), QStringLiteral("select 1")}});
    EXPECT_EQ(r.code(), 104);
    EXPECT_TRUE(r.error().contains(QLatin1String(PgSession::BrokenText))) << r.error().toStdString();
    // And so on for every later command of that session, until the client reconnects.
    Reply again = c.call(18, {{QStringLiteral("Table"), QStringLiteral("t")}});
    EXPECT_EQ(again.code(), 104);
    EXPECT_TRUE(again.error().contains(QLatin1String(PgSession::BrokenText)));
    RawClient fresh = client();
    EXPECT_EQ(fresh.call(5, {{QStringLiteral("Query"), QStringLiteral("select 1")}}).code(), 0);
}

TEST_F(Core, ACrowdConnectingAtOnceWaitsInTheListenQueueAndIsAcceptedWhole)
{
    constexpr int Crowd = 300;
    ServerConfig config = baseConfig();
    // Room for the whole crowd and 50 more, so the client limit plays no part in the result.
    config.maxClients = Crowd + 50;
    restartWith(config);
    // The service busy elsewhere: the connects pile up in the listen queue.
    server().hookHoldAccepts(true);
    std::vector<int> fds;
    // Set up before the first socket is opened, so the descriptors are closed even when an ASSERT
    // leaves the test early.
    const auto closeAll = qScopeGuard([&] {
        for (int fd : fds)
            ::close(fd);
    });
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server().port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < Crowd; ++i) {
        // Non-blocking, so connect() returns before the handshake is done. Its result is not
        // looked at; the connections are counted afterwards.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        fds.push_back(fd);
        ::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    }
    // The kernel completes handshakes without any accept(), so established connections can be
    // counted while the service takes none.
    EXPECT_TRUE(waitUntil([&] { return establishedOnPort(server().port()) >= Crowd; }))
        << establishedOnPort(server().port()) << " of " << Crowd << " queued";
    server().hookHoldAccepts(false);
    EXPECT_TRUE(server().waitForClients([](size_t n) { return n >= size_t(Crowd); }, 30000))
        << server().clientCount() << " of " << Crowd << " accepted";
}

TEST_F(Core, DatabaseSessionsAreOpenedAFewAtATimeAndTheRestWaitTheirTurn)
{
    CountingGate &gate = server().pgOpenGate();
    ASSERT_EQ(gate.limit(), DataServer::MaxOpeningSessions);
    // Every place taken, as by a crowd of opens under way.
    std::vector<CountingGate::Ticket> taken;
    // A ticket holds its place for as long as it lives; keeping them in the vector keeps the gate
    // full until clear().
    for (int i = 0; i < gate.limit(); ++i)
        taken.push_back(gate.enter());
    constexpr int Waiting = 3;
    std::atomic<int> answered{0};
    // The -1 remains when an opener cannot connect, and then fails the check for 0. Each thread
    // writes only its own element, and the vector is read after the joins, so no lock is needed.
    std::vector<qint32> codes(Waiting, -1);
    std::vector<std::thread> openers;
    for (int i = 0; i < Waiting; ++i)
        openers.emplace_back([&, i] {
            RawClient c;
            if (!c.connectTo(server().port()))
                return;
            codes[size_t(i)] = c.call(3, {{QStringLiteral("Database"), db().name()}}).code();
            answered.fetch_add(1);
        });
    const bool queued = waitUntil([&] { return gate.waiting() == Waiting; });
    // EXPECT and not ASSERT: leaving here would destroy threads that have not been joined, which
    // ends the program.
    EXPECT_TRUE(queued) << gate.waiting() << " waiting";
    // With every place taken, no Connect may have been answered yet.
    EXPECT_EQ(answered.load(), 0);
    EXPECT_EQ(gate.inside(), gate.limit());
    // Frees all the places at once and so lets the waiting openers through.
    taken.clear();
    for (auto &t : openers)
        t.join();
    for (qint32 code : codes)
        EXPECT_EQ(code, 0);
    EXPECT_EQ(gate.inside(), 0);
}

TEST_F(Core, TheMemoryOfSessionsThatEndedGoesBackOnceTheyAreGone)
{
#if defined(QOVA_SANITIZER_ADDRESS)
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory back on purpose";
#endif
    // Each answer has 20,000 rows of 100 characters, about 2 MB of text, so 32 sessions handle
    // about 64 MB.
    constexpr int Sessions = 32;
    const QString big = QStringLiteral("select n, repeat('x', 100) from generate_series(1, 20000) n");
    // The service runs inside the test process, so the process's own memory shows what it keeps.
    const qint64 before = selfRssKiB();
    {
        std::vector<RawClient> cs;
        for (int i = 0; i < Sessions; ++i)
            cs.push_back(client());
        // Each session keeps its long answer's memory while it lives.
        for (RawClient &c : cs)
            ASSERT_EQ(c.call(5, {{QStringLiteral("Query"), big}}).code(), 0);
    }
    ASSERT_TRUE(server().waitForClients([](size_t n) { return n == 0; }, 30000));
    // The margin is 16 MiB, about a quarter of the text sent, so keeping the answers of ended
    // sessions would exceed it. Polling allows for memory that goes back a little later.
    const bool back = waitUntil([&] { return selfRssKiB() < before + 16 * 1024; });
    EXPECT_TRUE(back) << "before " << before << " KiB, now " << selfRssKiB() << " KiB";
}

// After a backend ends, the client is told "broken" (and resends) only when
// nothing of its command reached PostgreSQL and no transaction of its was
// open; otherwise it learns, once, that the outcome is unknown or that its
// transaction is gone. Each case: the statements run first, whether the
// backend is then terminated from outside while idle, the statements sent
// next with the first words of each answer, and the rows left behind.
TEST_F(Core, AfterTheBackendEndsOnlyACommandThatNeverReachedItIsCalledBroken)
{
    const QString broken = QString::fromLatin1(PgSession::BrokenText);
    const QString unknown = QString::fromLatin1(PgSession::OutcomeUnknownText);
    const QString lost = QString::fromLatin1(PgSession::TransactionLostText);
    // Appended to a batch, this ends the backend from within, after the statements before it have
    // run.
    const QString selfEnd = QStringLiteral("select pg_terminate_backend(pg_backend_pid()); ");
    struct Step
    {
        QString sql;
        QString answer;
    };
    struct Case
    {
        const char *name;
        QStringList before;
        bool terminateIdle;
        std::vector<Step> steps;
        const char *rows;
    };
    // In the second case the batch commits before its backend ends, so row 1 stays although the
    // client can only be told "unknown"; the insert of 2 never arrives and the count remains 1. In
    // the last two cases the insert belongs to an open transaction, which PostgreSQL rolls back
    // when the backend ends, so 0 rows remain.
    const std::vector<Case> cases = {
        {"ended while idle, no transaction", {}, true,
         {{QStringLiteral("insert into core_after_end values (1); "), broken},
          {QStringLiteral("insert into core_after_end values (1); "), broken}}, "0"},
        {"ended right after the batch's commit", {}, false,
         {{QStringLiteral("start transaction; insert into core_after_end values (1); commit; ") + selfEnd, unknown},
          {QStringLiteral("insert into core_after_end values (2); "), broken}}, "1"},
        {"ended while idle in a transaction", {QStringLiteral("start transaction; "),
                                               QStringLiteral("insert into core_after_end values (1); ")}, true,
         {{QStringLiteral("insert into core_after_end values (2); "), lost},
          {QStringLiteral("commit; "), broken}}, "0"},
        {"ended during a statement of a transaction", {QStringLiteral("start transaction; ")}, false,
         {{QStringLiteral("insert into core_after_end values (1); ") + selfEnd, unknown},
          {QStringLiteral("insert into core_after_end values (2); "), lost},
          {QStringLiteral("commit; "), broken}}, "0"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A new table for each case, so that the counts do not add up.
        sql(QStringLiteral("drop table if exists core_after_end; create table core_after_end (n int)"));
        RawClient c = client();
        // The session of the case before may still be listed, because its socket has only just
        // closed; the newest one is expected at the end.
        const qint64 id = server().clients().back().id;
        for (const QString &text : k.before)
            ASSERT_EQ(c.call(6, {{QStringLiteral("Query"), text}}).code(), 0) << text.toStdString();
        if (k.terminateIdle) {
            ASSERT_TRUE(server().hookTerminateBackend(id));
        }
        for (const Step &step : k.steps) {
            const Reply r = c.call(6, {{QStringLiteral("Query"), step.sql}});
            EXPECT_EQ(r.code(), 104) << step.sql.toStdString();
            EXPECT_TRUE(r.error().startsWith(step.answer)) << step.sql.toStdString() << " -> " << r.error().toStdString();
            // The broken text must not appear anywhere in the other answers: a client that found
            // it there would send the statement again and could run it twice.
            if (step.answer != broken) {
                EXPECT_FALSE(r.error().contains(broken)) << r.error().toStdString();
            }
        }
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from core_after_end")), QLatin1String(k.rows));
    }
}

} // namespace
} // namespace xp::ds::testing
