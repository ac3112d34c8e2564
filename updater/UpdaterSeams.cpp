/*
 * Backs the updater's replaceable surroundings with the real thread and process environment;
 * variables are read afresh on each call.
 */
#include "UpdaterSeams.h"

#include <QtGlobal>

#include <chrono>
#include <thread>

namespace updater {

void SleepMilliseconds(int Milliseconds)
{
    // Zero and negative pauses return at once.
    if (Milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

QString TEnvironment::UserName() const
{
#ifdef Q_OS_WIN
    const QString name = qEnvironmentVariable("USERNAME");
#else
    const QString name = qEnvironmentVariable("USER");
#endif
    // An unset variable and an empty one both read as empty, so either gives "Unknown".
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

QString TEnvironment::ComputerName() const
{
    return qEnvironmentVariable("COMPUTERNAME");
}

QString TEnvironment::HomeFolder() const
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERPROFILE");
#else
    return qEnvironmentVariable("HOME");
#endif
}

const TEnvironment &systemEnvironment()
{
    // Built on first use; it holds no state, so callers can share it.
    static const TEnvironment environment;
    return environment;
}

} // namespace updater
