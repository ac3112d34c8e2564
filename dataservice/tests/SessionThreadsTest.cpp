// Session threads: idle ones asleep, arenas shared, and what ended sessions
// freed handed back to the system.
#include "ServerFixture.h"

#include "SessionMemory.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <thread>
#include <vector>

namespace xp::ds::testing {
namespace {

using SessionThreads = ServerTest;

// The allocator's arenas in this process, as malloc_info lists them.
int arenaCount()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *f = ::open_memstream(&text, &size);
    if (!f)
        return -1;
    ::malloc_info(0, f);
    std::fclose(f);
    const QByteArray xml(text, qsizetype(size));
    std::free(text);
    return int(xml.count("<heap nr="));
}

// A figure of /proc/self/status in KiB.
qint64 selfStatusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Voluntary context switches of each thread of this process, by thread id.
QHash<QString, qint64> voluntarySwitches()
{
    QHash<QString, qint64> switches;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(tid + QStringLiteral("/status")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                switches.insert(tid, line.mid(24).trimmed().toLongLong());
    }
    return switches;
}

// Sessions at once, each with a query whose rows the session thread
// allocates in its arena, then all gone.
void runCrowd(const std::function<RawClient()> &connect, int sessions, const QString &query,
              const std::function<void()> &whileAllAlive = {})
{
    std::vector<RawClient> cs;
    for (int i = 0; i < sessions; ++i)
        cs.push_back(connect());
    for (RawClient &c : cs)
        ASSERT_EQ(c.call(5, {{QStringLiteral("Query"), query}}).code(), 0);
    if (whileAllAlive)
        whileAllAlive();
}

// A bound only against a hang, far above any honest run on a busy machine.
constexpr int kHangGuardMs = 120000;

TEST_F(SessionThreads, IdleSessionsSleepUntilTheirClientSends)
{
    constexpr int Sessions = 40;
    std::vector<RawClient> cs;
    for (int i = 0; i < Sessions; ++i)
        cs.push_back(client());
    ASSERT_EQ(server().clientCount(), size_t(Sessions));
    // Each session has answered once, so its thread has started and waits
    // for its client.
    for (RawClient &c : cs)
        ASSERT_EQ(c.call(5, {{QStringLiteral("Query"), QStringLiteral("select 1")}}).code(), 0);
    // Every session idle for a second: the threads of the service's own
    // loop and of this test may wake, however busy the machine, the
    // sessions' not at all (a tick of each was 10 a second): fewer threads
    // woke than there are sessions.
    const QHash<QString, qint64> before = voluntarySwitches();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const QHash<QString, qint64> after = voluntarySwitches();
    int woke = 0;
    for (auto i = before.cbegin(); i != before.cend(); ++i)
        if (after.contains(i.key()) && after.value(i.key()) != i.value())
            ++woke;
    EXPECT_GE(before.size(), Sessions);
    EXPECT_LT(woke, Sessions / 4) << woke << " of " << before.size() << " threads woke";
    // They still answer, and a half go when their clients do.
    for (RawClient &c : cs)
        ASSERT_EQ(c.call(5, {{QStringLiteral("Query"), QStringLiteral("select 1")}}).code(), 0);
    cs.resize(Sessions / 2);
    // The bounds below only end a hang: an honest run takes milliseconds.
    EXPECT_TRUE(server().waitForClients([](size_t n) { return n == size_t(Sessions / 2); }, kHangGuardMs));
    // Stopping wakes the other half, asleep with their clients still there.
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        server().stop();
        stopped.store(true);
    });
    const bool ended = waitUntil([&] { return stopped.load(); }, kHangGuardMs);
    EXPECT_TRUE(ended);
    stopper.join();
    EXPECT_EQ(server().clientCount(), 0u);
}

TEST_F(SessionThreads, ShareOneArenaPerCore)
{
#if defined(QOVA_SANITIZER_ADDRESS) || defined(QOVA_SANITIZER_THREAD)
    GTEST_SKIP() << "the sanitizer has an allocator of its own";
#endif
    const int limit = SessionMemory::arenaLimit();
    ASSERT_GE(limit, 8);
    int alive = 0;
    runCrowd([&] { return client(); }, 3 * limit,
             QStringLiteral("select n, repeat('x', 50) from generate_series(1, 500) n"), [&] {
                 alive = int(server().clientCount());
                 const int arenas = arenaCount();
                 EXPECT_GT(arenas, 0);
                 EXPECT_LE(arenas, limit) << alive << " sessions";
             });
    EXPECT_EQ(alive, 3 * limit);
}

TEST_F(SessionThreads, EndedSessionsLeaveNoMoreThanALittlePerArena)
{
#if defined(QOVA_SANITIZER_ADDRESS) || defined(QOVA_SANITIZER_THREAD)
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory back on purpose";
#endif
    // Rows of a few hundred bytes: the session's result blocks and answer
    // pieces stay below the mapping bound, in the arenas.
    const QString query = QStringLiteral("select n, repeat('x', 300) from generate_series(1, 3000) n");
    constexpr int Sessions = 64;
    // One session first, so that what any session sets up once exists.
    runCrowd([&] { return client(); }, 1, query);
    ASSERT_TRUE(server().waitForClients([](size_t n) { return n == 0; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return server().sessionMemory().pending() == 0; }));
    // Left over: a little in each arena, never a share of every session.
    const qint64 allowedKiB = 1024 + 64 * std::min(Sessions, SessionMemory::arenaLimit());
    const qint64 before = selfStatusKiB("RssAnon:");
    ASSERT_GT(before, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        runCrowd([&] { return client(); }, Sessions, query);
        ASSERT_TRUE(server().waitForClients([](size_t n) { return n == 0; }, 30000));
        ASSERT_TRUE(waitUntil([&] { return server().sessionMemory().pending() == 0; }));
        const bool back = waitUntil([&] { return selfStatusKiB("RssAnon:") < before + allowedKiB; }, 5000);
        EXPECT_TRUE(back) << "before " << before << " KiB, now " << selfStatusKiB("RssAnon:") << " KiB";
    }
}

} // namespace
} // namespace xp::ds::testing
