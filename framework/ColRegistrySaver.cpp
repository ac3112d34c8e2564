/*
 * Stores the position and width of grid columns under a registry key of the current user, on a
 * background thread. Save copies the columns into a new thread object and starts it; the thread
 * writes the values and the object then deletes itself. A shared count of unfinished savers lets
 * the program wait for them when the application object is destroyed.
 */
#include "ColRegistrySaver.h"

#include "Registry.h"
#include "cxlogger.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Savers started and not finished, so that the program can wait for them
// before the registry store goes away.
struct SaverCount
{
    // Guards both running and exitHookInstalled.
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
    bool exitHookInstalled = false;
};

SaverCount &saverCount()
{
    static SaverCount count;
    return count;
}

// Serialises the savers' "open key / write values / close".
std::mutex &registryWriteLock()
{
    static std::mutex lock;
    return lock;
}

void waitAtExit()
{
    TSaveColumnsToRegistryThread::WaitForSavers();
}

} // namespace

TSaveColumnsToRegistryThread::TSaveColumnsToRegistryThread(const QString &KeyPath, const TColumns &Columns, int High)
    : m_keyPath(KeyPath)
{
    // High is the last index to take, not a count, and is cut to the list: 9 with three columns
    // becomes 2. An empty list gives -1 and copies nothing.
    const int last = std::min(High, int(Columns.size()) - 1);
    for (int i = 0; i <= last; ++i)
        m_columns.push_back(Columns[size_t(i)]);
    setStackSize(4u * 1024u * 1024u);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TSaveColumnsToRegistryThread::~TSaveColumnsToRegistryThread()
{
    // A QThread must not be destroyed while its thread still runs, and finished is emitted
    // slightly before the thread ends.
    wait();
}

void TSaveColumnsToRegistryThread::Start()
{
    SaverCount &count = saverCount();
    {
        std::lock_guard<std::mutex> lock(count.mutex);
        // Counted before start(), so a wait that begins right after this call already sees the
        // saver.
        ++count.running;
        if (!count.exitHookInstalled && QCoreApplication::instance()) {
            qAddPostRoutine(waitAtExit);
            count.exitHookInstalled = true;
        }
    }
    start();
}

void TSaveColumnsToRegistryThread::Save(const QString &KeyPath, const TColumns &Columns)
{
    auto *thread = new TSaveColumnsToRegistryThread(KeyPath, Columns, int(Columns.size()) - 1);
    thread->Start();
}

bool TSaveColumnsToRegistryThread::WaitForSavers(int TimeoutMs)
{
    SaverCount &count = saverCount();
    std::unique_lock<std::mutex> lock(count.mutex);
    // The mutex is released while waiting, so savers can count themselves down. False means that
    // the time ran out first.
    return count.finished.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&count] { return count.running == 0; });
}

int TSaveColumnsToRegistryThread::RunningSavers()
{
    SaverCount &count = saverCount();
    std::lock_guard<std::mutex> lock(count.mutex);
    return count.running;
}

void TSaveColumnsToRegistryThread::run()
{
    // An exception must not leave run(), and the count below has to drop after a failure too, or
    // waiters would sit out their whole timeout.
    try {
        std::lock_guard<std::mutex> lock(registryWriteLock());
        Execute();
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("TDBGridEh"))
            ->LogException(nullptr, e, QStringLiteral("TSaveColumnsToRegistryThread.Execute (") + m_keyPath + QLatin1Char(')'));
    } catch (...) {
        TLogSystem::GetLogger(QStringLiteral("TDBGridEh"))
            ->Log(0, QStringLiteral("TSaveColumnsToRegistryThread.Execute (") + m_keyPath + QLatin1Char(')'));
    }
    SaverCount &count = saverCount();
    {
        std::lock_guard<std::mutex> lock(count.mutex);
        --count.running;
    }
    count.finished.notify_all();
}

void TSaveColumnsToRegistryThread::Execute()
{
    TRegistry registry(xp::RootCurrentUser);
    if (!registry.OpenKey(m_keyPath, true))
        throw ERegistryException(QStringLiteral("Failed to open the key \"%1\"").arg(m_keyPath));
    for (const TColumnRegistryEntry &c : m_columns) {
        // A field NAME at position 2 with width 120 becomes NAME = 2 and NAME_width = 120.
        registry.WriteInteger(c.FieldName, c.Position);
        registry.WriteInteger(c.FieldName + QStringLiteral("_width"), c.Width);
    }
    registry.CloseKey();
}
