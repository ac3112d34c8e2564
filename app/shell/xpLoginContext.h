#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TPECReader;

// The access sections of which the user must hold one to start the program:
// each the parent section's name, "/" and the section's name.
using TAccessModes = QStringList;

namespace xp {

// What the login needs of start-up, handed to it so that the login never
// calls back into start-up. Empty members mean: no arguments, no test
// option, no card reader, nothing started, no updater, no title.
struct TLoginContext
{
    // The program's command line.
    std::function<QStringList()> CommandLine;
    // Whether a command line has -t or --test.
    std::function<bool(const QStringList &Arguments)> HasTestOption;
    // The card reader that runs while the login is shown.
    std::function<TPECReader *()> CardReader;
    // Starts a program without waiting for it.
    std::function<bool(const QString &Program, const QStringList &Arguments)> StartDetached;
    // The updater's path; true when it exists.
    std::function<bool(QString &Path)> FindUpdater;
    // The subsystem name the session is registered under.
    QString ApplicationTitle;

    QStringList commandLine() const { return CommandLine ? CommandLine() : QStringList(); }
    bool hasTestOption(const QStringList &Arguments) const { return HasTestOption && HasTestOption(Arguments); }
    TPECReader *cardReader() const { return CardReader ? CardReader() : nullptr; }
    bool startDetached(const QString &Program, const QStringList &Arguments) const
    {
        return StartDetached && StartDetached(Program, Arguments);
    }
    bool findUpdater(QString &Path) const { return FindUpdater && FindUpdater(Path); }
};

} // namespace xp
