#pragma once

#include <QString>
#include <QStringList>

namespace updater {
class TEnvironment;
}

// The updater's settings: the data service it last used, the package folder
// and the run switches, kept in updater.ini beside the program.
class TUpdaterSettings
{
public:
    // Admin from the first command-line argument (the program's name is the
    // zeroth): exactly "--admin".
    explicit TUpdaterSettings(const QStringList &Arguments);
    virtual ~TUpdaterSettings();

    QString Host;
    qint32 Port = 7079;
    QString Database;
    QString UpdateFolder;
    // Milliseconds, from minutes in the file, one to ten minutes.
    qint32 Interval = 0;
    qint32 ConnectionTimeout = 120;
    // The position of the level word in VerboseWords.
    qint32 Verbose = 0;
    // Keep the synchronisation's intermediate files.
    bool Log = true;
    // The demo run.
    bool Fictive = false;
    // The key text of the enciphered packages' table of contents.
    QString PackagePassphrase;
    // The publishing mode.
    const bool Admin;

    // Each value is stored as soon as it is read; an Interval that is not a
    // number raises "[Settings.Read] ...: " and its message, the values read
    // before it kept. True when all was read.
    bool ReadSettings(const QString &FileName);
    // Only Host, Port, Database and UpdateFolder; the rest of the file stays.
    void WriteSettings(const QString &FileName) const;

    static const QStringList &VerboseWords();
    // The settings file beside the program.
    static QString SettingsFileName();
};

// The working folder of the build, created with its parents; ends with the
// separator. EInOutError when it cannot be created.
QString ConfigFolder(const updater::TEnvironment &Environment);
QString ConfigFolder();
