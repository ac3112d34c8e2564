#include "ColRegistrySaver.h"

#include "Registry.h"
#include "cxlogger.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Savers started and not finished, so that the program can wait for them
// before the registry store goes away.
struct SaverCount
{
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
    bool exitHookInstalled = false;
    // Values of the running savers not yet handed to the registry (and, past
    // the exit wait, of those that stopped).
    std::atomic<int> valuesLeft{0};
    // How long program exit waits for running savers.
    std::atomic<int> exitWaitMs{5000};
    // Set when exit stops waiting: the savers hand over no more values.
    std::atomic<bool> givenUp{false};
};

// Never freed: a saver still running past the bounded wait at exit uses it.
SaverCount &saverCount()
{
    static auto *count = new SaverCount;
    return *count;
}

// Serialises the savers' "open key / write values / close".
std::mutex &registryWriteLock()
{
    static std::mutex lock;
    return lock;
}

TLogger *saverLog()
{
    return TLogSystem::GetLogger(QStringLiteral("TDBGridEh"));
}

// A stuck saver must not hang the program: the wait is bounded. Past it the
// savers stop at their next value and store what they have (a thread still
// writing while the process goes down would crash it), and what is given up
// is logged.
void waitAtExit()
{
    SaverCount &count = saverCount();
    const int bound = count.exitWaitMs.load();
    if (TSaveColumnsToRegistryThread::WaitForSavers(bound))
        return;
    count.givenUp = true;
    TSaveColumnsToRegistryThread::WaitForSavers(2000);
    saverLog()->Log(0, QStringLiteral("TSaveColumnsToRegistryThread: program exit gave up waiting after %1 ms; "
                                      "%2 values not written")
                           .arg(bound)
                           .arg(count.valuesLeft.load()));
}

} // namespace

TSaveColumnsToRegistryThread::TSaveColumnsToRegistryThread(const QString &KeyPath, const TColumns &Columns, int High)
    : m_keyPath(KeyPath)
{
    const int last = std::min(High, int(Columns.size()) - 1);
    for (int i = 0; i <= last; ++i)
        m_columns.push_back(Columns[size_t(i)]);
    m_valuesLeft = 2 * int(m_columns.size());
    setStackSize(4u * 1024u * 1024u);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TSaveColumnsToRegistryThread::~TSaveColumnsToRegistryThread()
{
    wait();
}

void TSaveColumnsToRegistryThread::Start()
{
    SaverCount &count = saverCount();
    {
        std::lock_guard<std::mutex> lock(count.mutex);
        ++count.running;
        count.valuesLeft += m_valuesLeft;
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
    return count.finished.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&count] { return count.running == 0; });
}

void TSaveColumnsToRegistryThread::SetExitWait(int TimeoutMs)
{
    saverCount().exitWaitMs = TimeoutMs;
}

int TSaveColumnsToRegistryThread::RunningSavers()
{
    SaverCount &count = saverCount();
    std::lock_guard<std::mutex> lock(count.mutex);
    return count.running;
}

void TSaveColumnsToRegistryThread::run()
{
    try {
        std::lock_guard<std::mutex> lock(registryWriteLock());
        Execute();
    } catch (const std::exception &e) {
        saverLog()->LogException(nullptr, e, QStringLiteral("TSaveColumnsToRegistryThread.Execute (") + m_keyPath + QLatin1Char(')'));
    } catch (...) {
        saverLog()->Log(0, QStringLiteral("TSaveColumnsToRegistryThread.Execute (") + m_keyPath + QLatin1Char(')'));
    }
    SaverCount &count = saverCount();
    {
        std::lock_guard<std::mutex> lock(count.mutex);
        --count.running;
        // A failed saver's rest is not waited for; once exit has given up,
        // what is left counts as not written.
        if (!count.givenUp)
            count.valuesLeft -= m_valuesLeft;
    }
    count.finished.notify_all();
}

void TSaveColumnsToRegistryThread::Execute()
{
    TRegistry registry(xp::RootCurrentUser);
    if (!registry.OpenKey(m_keyPath, true))
        throw ERegistryException(QStringLiteral("Failed to open the key \"%1\"").arg(m_keyPath));
    SaverCount &count = saverCount();
    for (const TColumnRegistryEntry &c : m_columns) {
        if (count.givenUp)
            break;
        registry.WriteInteger(c.FieldName, c.Position);
        registry.WriteInteger(c.FieldName + QStringLiteral("_width"), c.Width);
        m_valuesLeft -= 2;
        count.valuesLeft -= 2;
    }
    // Closing stores the layout in the file.
    registry.CloseKey();
}
