#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

class QObject;
class TLogSystem;

// A named log category. The message level doubles as indentation: 0 for
// headlines and errors, 1..3 for the lines that belong under them.
class TLogger
{
public:
    TLogger(TLogSystem *owner, const QString &name, const QString &prefix, qint32 level);
    virtual ~TLogger();
    TLogger(const TLogger &) = delete;
    TLogger &operator=(const TLogger &) = delete;

    const QString &Name() const { return m_name; }
    const QString &FilePrefix() const { return m_filePrefix; }
    qint32 Level() const { return m_level.load(); }
    void SetLevel(qint32 level) { m_level.store(level); }
    TLogSystem *Owner() const { return m_owner; }

    // Writes one line when level <= Level() and the owner is enabled; a
    // logger without owner always writes.
    void Log(qint32 level, const QString &text);
    // The "!!!ERROR!!!" headline at level 0, then the exception's call stack.
    void LogException(const QObject *sender, const std::exception &exception, const QString &text);
    // Raise address at level 2, one line per stack frame at level 3.
    void LogCallStack(const std::exception &exception);
    // LogException for a sender that is no QObject, given by its description.
    void LogExceptionAs(const QString &senderDescription, const std::exception &exception,
                        const QString &text);

    // Description of a sender in error headlines: "Class(name)" for a named
    // object, the class name otherwise, empty without sender.
    static QString SenderDescription(const QObject *sender);

protected:
    // Called with one finished line, inside the owner's line lock.
    virtual void WriteLine(const QString &line) = 0;

private:
    friend class TLogSystem;
    bool Active() const;

    QString m_name;
    QString m_filePrefix;
    std::atomic<qint32> m_level;
    TLogSystem *m_owner;
};

// Writes its lines to "<folder>/<prefix><name>.log".
class TFileLogger : public TLogger
{
public:
    // Creates the folder and empties an existing file of that name; a missing
    // file is created by the first line. Raises EInOutError when the existing
    // file cannot be emptied.
    TFileLogger(TLogSystem *owner, const QString &folder, const QString &prefix, const QString &name,
                qint32 level);

    QString FileName() const;

    // A file that cannot be written moves the logger to the name with "_"
    // appended; after this many renames a failing line is dropped.
    static constexpr int MaxRenames = 2;

protected:
    void WriteLine(const QString &line) override;

private:
    bool TryWrite(const QByteArray &bytes) const;

    mutable std::mutex m_fileLock;
    QString m_fileName;
    int m_renames = 0;
};

// The process's log system: hands out loggers by category, keeps the log
// folder, the file-name prefix and the master switch, and serialises lines.
class TLogSystem
{
public:
    using Clock = QDateTime (*)();
    using EnvironmentLookup = QString (*)(const char *name);

    ~TLogSystem();
    TLogSystem(const TLogSystem &) = delete;
    TLogSystem &operator=(const TLogSystem &) = delete;

    // The single instance, made on first use.
    static TLogSystem &Instance();
    // Prefix of the log files made from now on.
    static void SetFilePrefix(const QString &prefix);
    static void Enable();
    static void Disable();
    // The first logger made with exactly this name, else a new file logger of
    // level 10 in the current folder with the current prefix.
    static TLogger *GetLogger(const QString &name);
    // Folder of the loggers made from now on.
    static void SetLogFolder(const QString &folder);
    // "%s: %s (%s) %x" at level 1 to "errors", then the call stack.
    static void LogError(const QObject *sender, const std::exception &exception);

    // The folder a new log system starts with: "<base>/logs/", the base
    // folder being created on the way.
    static QString DefaultLogFolder();
    // Seams for tests; nullptr restores the system clock and environment.
    static void SetClock(Clock clock);
    static void SetEnvironmentLookup(EnvironmentLookup lookup);
    static QDateTime Now();

    bool Enabled() const { return m_enabled.load(); }
    QString LogFolder() const;
    QString FilePrefix() const;
    // The log system's own failures go here ("loggers", level 5, no prefix).
    TLogger *InternalLogger();

private:
    friend class TLogger;
    TLogSystem();

    // Guards the logger list, the folder, the prefix and the internal logger.
    mutable std::mutex m_listLock;
    // Serialises the building and writing of lines.
    std::mutex m_lineLock;
    std::vector<std::unique_ptr<TLogger>> m_loggers;
    std::unique_ptr<TLogger> m_internal;
    QString m_logFolder;
    QString m_filePrefix;
    std::atomic<bool> m_enabled{false};
};
