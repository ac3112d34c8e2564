// The memory of session threads: arenas shared, and what ended sessions
// freed handed back to the system.
#include "ServerFixture.h"

#include "SessionMemory.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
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

using SessionMemoryTest = ServerTest;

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

bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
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

TEST_F(SessionMemoryTest, SessionThreadsShareOneArenaPerCore)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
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

TEST_F(SessionMemoryTest, EndedSessionsLeaveNoMoreThanALittlePerArena)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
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
