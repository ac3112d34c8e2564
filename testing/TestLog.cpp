/*
 * Gives tests a log of their own and lets them count a text in it, at once or by polling until it
 * has come up often enough.
 */
#include "TestLog.h"

#include "cxlogger.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace xp::testing {

void useTestLogFolder()
{
    // Static, so the folder lasts until the process ends; QTemporaryDir deletes it when destroyed.
    static QTemporaryDir folder;
    static const bool ready = [] {
        TLogSystem::SetLogFolder(folder.path());
        TLogSystem::Enable();
        return true;
    }();
    (void)ready;
}

int logOccurrences(const QString &logger, const QString &text)
{
    auto *file = dynamic_cast<TFileLogger *>(TLogSystem::GetLogger(logger));
    if (!file)
        return -1;
    QFile f(file->FileName());
    // A file that cannot be opened counts as no occurrences, so waitForLog keeps trying.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromUtf8(f.readAll()).count(text));
}

bool waitForLog(const QString &logger, const QString &text, int count)
{
    for (int i = 0; i < 400; ++i) {
        // The whole file is counted, so count must include earlier occurrences.
        if (logOccurrences(logger, text) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace xp::testing
