/*
 * Turns log calls into lines of per-category text files and keeps the process-wide list of those
 * categories. GetLogger finds or makes a logger in the single TLogSystem; Log filters by level and
 * master switch, builds the line under the system's shared line lock and passes it to WriteLine,
 * which TFileLogger implements by opening, appending to and closing its file for every line.
 * Exceptions take the same path as a headline followed by stack lines. The line lock is taken
 * before a logger's file lock, while the list lock covers only lookup, creation and settings.
 * Clock and environment are read through replaceable hooks.
 */
#include "cxlogger.h"

#include "Exception.h"
#include "SqlText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <typeinfo>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#include <cstdlib>
#endif

namespace xp {
namespace {

// A function-local static is initialised on first use and thread-safely, so the hook can be used
// while other statics are still being constructed.
std::atomic<TLogSystem::Clock> &clockHook()
{
    static std::atomic<TLogSystem::Clock> hook{nullptr};
    return hook;
}

std::atomic<TLogSystem::EnvironmentLookup> &environmentHook()
{
    static std::atomic<TLogSystem::EnvironmentLookup> hook{nullptr};
    return hook;
}

QString environmentValue(const char *name)
{
    if (const auto lookup = environmentHook().load())
        return lookup(name);
    return qEnvironmentVariable(name);
}

#ifdef Q_OS_WIN
constexpr char LineEnd[] = "\r\n";
#else
constexpr char LineEnd[] = "\n";
#endif

QString timeStamp(const QDateTime &now)
{
    const QTime t = now.time();
    // The first second after midnight shows the date alone.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return now.date().toString(QStringLiteral("dd.MM.yyyy"));
    return now.toString(QStringLiteral("dd.MM.yyyy hh.mm.ss.zzz"));
}

// A component's name path ("Form.Panel.Button"), another object's class name.
QString namePath(const QObject *sender)
{
    if (sender->objectName().isEmpty())
        return QString::fromLatin1(sender->metaObject()->className());
    QString path = sender->objectName();
    // The walk ends at the first unnamed parent, and names above it are left out: Form, an unnamed
    // object, Panel, Button gives "Panel.Button".
    for (const QObject *p = sender->parent(); p && !p->objectName().isEmpty(); p = p->parent())
        path = p->objectName() + QLatin1Char('.') + path;
    return path;
}

} // namespace
} // namespace xp

// --- TLogger ---------------------------------------------------------------

TLogger::TLogger(TLogSystem *owner, const QString &name, const QString &prefix, qint32 level)
    : m_name(name), m_filePrefix(prefix), m_level(level), m_owner(owner)
{
}

TLogger::~TLogger() = default;

bool TLogger::Active() const
{
    return !m_owner || m_owner->Enabled();
}

void TLogger::Log(qint32 level, const QString &text)
{
    if (level > Level() || !Active())
        return;
    // Stays empty for a logger without owner. The mutex is not recursive, so a WriteLine override
    // must not log through the same owner, or it would deadlock.
    std::unique_lock<std::mutex> lock;
    if (m_owner)
        lock = std::unique_lock<std::mutex>(m_owner->m_lineLock);
    // Categories whose name starts with an underscore get the bare text, without time or
    // indentation.
    if (m_name.startsWith(QLatin1Char('_'))) {
        WriteLine(text);
        return;
    }
    // The level sets the number of spaces after the tab: 3 gives three, and a negative level is
    // raised to 0 because it cannot be a length.
    WriteLine(xp::timeStamp(TLogSystem::Now()) + QLatin1Char('\t')
              + QString(qMax(level, 0), QLatin1Char(' ')) + text);
}

QString TLogger::SenderDescription(const QObject *sender)
{
    if (!sender)
        return QString();
    const QString className = QString::fromLatin1(sender->metaObject()->className());
    if (sender->objectName().isEmpty())
        return className;
    return className + QLatin1Char('(') + sender->objectName() + QLatin1Char(')');
}

void TLogger::LogException(const QObject *sender, const std::exception &exception, const QString &text)
{
    LogExceptionAs(SenderDescription(sender), exception, text);
}

void TLogger::LogExceptionAs(const QString &senderDescription, const std::exception &exception,
                             const QString &text)
{
    // Log would refuse the line anyway; leaving here spares the masking and text building while
    // logging is off.
    if (!Active())
        return;
    // A failed command's message quotes its statement, which may carry a
    // stored password form.
    Log(0, QStringLiteral("!!!ERROR!!!\t") + senderDescription + QLatin1Char('(') + xp::maskSecretLiterals(text)
               + QStringLiteral(")\t") + xp::exceptionClassName(exception) + QStringLiteral(": ")
               + xp::maskSecretLiterals(xp::exceptionMessage(exception)));
    LogCallStack(exception);
}

void TLogger::LogCallStack(const std::exception &exception)
{
    // Only our own exceptions carry frames; a foreign one has no known raise
    // address and no frames.
    const auto *own = dynamic_cast<const Exception *>(&exception);
    // This marker remains when the exception has no frames or when resolving the first one throws,
    // so the level 2 line is written in every case.
    QString where = QStringLiteral("!!ERROR!!");
    if (own && !own->stackFrames().empty()) {
        try {
            where = xp::addressText(own->stackFrames().front());
        } catch (...) {
        }
    }
    Log(2, where);
    if (!own)
        return;
    // The first frame appears twice, as the raise address above and again here. Each frame has its
    // own try, so one that cannot be resolved does not cost the rest.
    for (void *frame : own->stackFrames()) {
        QString line;
        try {
            line = xp::addressText(frame);
        } catch (...) {
            line = QStringLiteral("!!ERROR.Dump");
        }
        Log(3, line);
    }
}

// --- TFileLogger -----------------------------------------------------------

TFileLogger::TFileLogger(TLogSystem *owner, const QString &folder, const QString &prefix,
                         const QString &name, qint32 level)
    : TLogger(owner, name, prefix, level)
{
    QDir().mkpath(folder);
    // The name is fixed here, so later changes of folder or prefix in the log system do not move
    // this logger.
    m_fileName = folder + QLatin1Char('/') + prefix + name + QStringLiteral(".log");
    // Each run starts its logs afresh, enabled or not.
    if (QFileInfo::exists(m_fileName)) {
        QFile file(m_fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EInOutError(QStringLiteral("Cannot empty the log file %1: %2")
                                  .arg(m_fileName, file.errorString()));
    }
}

QString TFileLogger::FileName() const
{
    // WriteLine may rename the file on another thread, hence a copy taken under the lock.
    std::lock_guard<std::mutex> lock(m_fileLock);
    return m_fileName;
}

// The caller holds m_fileLock. Success means that all bytes were written, flushed and closed
// without error; anything less makes WriteLine go on to another name.
bool TFileLogger::TryWrite(const QByteArray &bytes) const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

void TFileLogger::WriteLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + xp::LineEnd;
    std::lock_guard<std::mutex> lock(m_fileLock);
    // At most three attempts: "x.log", "x.log_", "x.log__". The new name is kept, so later lines
    // go straight to it, and after the second rename a line gets one attempt only.
    for (;;) {
        if (TryWrite(bytes))
            return;
        if (m_renames >= MaxRenames)
            return; // every name failed: the line is dropped
        m_fileName += QLatin1Char('_');
        ++m_renames;
    }
}

// --- TLogSystem ------------------------------------------------------------

TLogSystem::TLogSystem() : m_logFolder(DefaultLogFolder()) {}

TLogSystem::~TLogSystem() = default;

// The loggers belong to this object, so pointers from GetLogger are good until statics are
// destroyed at process exit.
TLogSystem &TLogSystem::Instance()
{
    static TLogSystem instance;
    return instance;
}

QString TLogSystem::DefaultLogFolder()
{
#ifdef Q_OS_WIN
    const QString base = QDir::toNativeSeparators(QDir::tempPath()) + QDir::separator()
                         + QStringLiteral("/qova/");
#else
    const QString base = xp::environmentValue("HOME") + QStringLiteral("/tmp") + QStringLiteral("/qova/");
#endif
    // Only the base is made here; the "logs" folder below it comes from the mkpath in
    // TFileLogger's constructor.
    QDir().mkpath(base);
    // Joined as they are: the doubled separator is harmless.
    return base + QStringLiteral("/logs/");
}

void TLogSystem::SetClock(Clock clock)
{
    xp::clockHook().store(clock);
}

void TLogSystem::SetEnvironmentLookup(EnvironmentLookup lookup)
{
    xp::environmentHook().store(lookup);
}

QDateTime TLogSystem::Now()
{
    if (const auto clock = xp::clockHook().load())
        return clock();
    return QDateTime::currentDateTime();
}

void TLogSystem::SetFilePrefix(const QString &prefix)
{
    TLogSystem &self = Instance();
    std::lock_guard<std::mutex> lock(self.m_listLock);
    self.m_filePrefix = prefix;
}

// The switch starts off, so lines are dropped until this is called; loggers can be fetched before,
// and their files are emptied even then.
void TLogSystem::Enable()
{
    Instance().m_enabled.store(true);
}

void TLogSystem::Disable()
{
    Instance().m_enabled.store(false);
}

void TLogSystem::SetLogFolder(const QString &folder)
{
    TLogSystem &self = Instance();
    std::lock_guard<std::mutex> lock(self.m_listLock);
    self.m_logFolder = folder;
}

QString TLogSystem::LogFolder() const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    return m_logFolder;
}

QString TLogSystem::FilePrefix() const
{
    std::lock_guard<std::mutex> lock(m_listLock);
    return m_filePrefix;
}

// Takes the list lock itself, so it must not be called with that lock held. If the constructor
// throws, m_internal stays null and the next call tries again.
TLogger *TLogSystem::InternalLogger()
{
    std::lock_guard<std::mutex> lock(m_listLock);
    if (!m_internal)
        m_internal = std::make_unique<TFileLogger>(this, m_logFolder, QString(), QStringLiteral("loggers"), 5);
    return m_internal.get();
}

TLogger *TLogSystem::GetLogger(const QString &name)
{
    TLogSystem &self = Instance();
    std::unique_lock<std::mutex> lock(self.m_listLock);
    // Loggers are never removed and the vector holds pointers to them, so a returned pointer
    // survives later growth of the list.
    for (const auto &logger : self.m_loggers) {
        if (logger->Name() == name)
            return logger.get();
    }
    // Made under the list lock, so two threads asking at once get one logger.
    try {
        self.m_loggers.push_back(
            std::make_unique<TFileLogger>(&self, self.m_logFolder, self.m_filePrefix, name, 10));
        return self.m_loggers.back().get();
    } catch (const std::exception &e) {
        // InternalLogger locks the same non-recursive mutex; without this unlock the report would
        // deadlock.
        lock.unlock();
        try {
            self.InternalLogger()->LogExceptionAs(QStringLiteral("TLogSystem"), e,
                                                  QStringLiteral("Name=") + name);
        } catch (...) {
            // The report must not hide the failure itself.
        }
        throw;
    }
}

void TLogSystem::LogError(const QObject *sender, const std::exception &exception)
{
    TLogger *errors = GetLogger(QStringLiteral("errors"));
    const QString description = sender ? xp::namePath(sender) : QStringLiteral("[NIL]");
    // The address of the exception object, printed in upper-case hex; the raise address follows
    // from LogCallStack.
    const auto address = reinterpret_cast<quintptr>(&exception);
    errors->Log(1, description + QStringLiteral(": ") + xp::exceptionClassName(exception)
                       + QStringLiteral(" (") + xp::exceptionMessage(exception) + QStringLiteral(") ")
                       + QString::number(address, 16).toUpper());
    errors->LogCallStack(exception);
}
