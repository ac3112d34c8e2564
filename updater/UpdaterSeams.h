#pragma once

#include <QString>

#include <functional>

class TUserDialogs;

// What the updater takes from its surroundings, replaceable by tests: the
// pauses of its runs, the environment of the workstation, the dialogs and the
// log sink. The clock is the platform's (xp::now, platform/rtl/Clock.h).
namespace updater {

// Waits the given milliseconds; the runs pause between retries and steps.
using TSleeper = std::function<void(int Milliseconds)>;
// The real pause of the thread.
void SleepMilliseconds(int Milliseconds);

// The workstation as the session records name it.
class TEnvironment
{
public:
    virtual ~TEnvironment() = default;
    // The logged-on user (USER on Linux); "Unknown" when the system gives none.
    virtual QString UserName() const;
    // COMPUTERNAME; empty when it is not set.
    virtual QString ComputerName() const;
    // HOME on Linux, the user's profile folder on Windows.
    virtual QString HomeFolder() const;
};
// The process's own environment.
const TEnvironment &systemEnvironment();

// A log line with its level; the result says whether it was taken. The main
// window's sink keeps the window alive (and can press stop) inside the call.
using TLogHandler = std::function<bool(const QString &Text, int Level)>;

// The dialogs a run may use; not owning (the program keeps one instance).
using TDialogsRef = TUserDialogs *;

} // namespace updater
