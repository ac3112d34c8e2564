#include "AdminCommands.h"

#include "ServerConfig.h"
#include "Session.h"
#include "Variants.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace xp::ds {

namespace {

constexpr int kStartTimeoutMs = 30 * 1000;
constexpr qint64 kBackupTimeoutMs = qint64(4) * 60 * 60 * 1000;
constexpr qint64 kRunTimeoutMs = qint64(10) * 60 * 1000;
constexpr qsizetype kMaxOutput = 64 * 1024;
constexpr int kMaxRunningBackups = 2;
// Dumps in progress live here, out of the listing of backup files.
constexpr auto kPartialFolder = ".partial";
constexpr auto kDefaultBackupName = "Backup_{date}_{time}";
constexpr auto kDefaultSchedulePattern = "Backup\\autobackup_{date}_{time}";
constexpr auto kScheduleFile = "config/schedule.ini";

QString backupFolderOf(const ServerConfig &config)
{
    if (!config.backupFolder.isEmpty())
        return config.backupFolder;
    if (!config.fileStoreRoot.isEmpty())
        return config.fileStoreRoot + QStringLiteral("/Backup");
    return QString();
}

QString scheduleFileOf(const ServerConfig &config)
{
    const QString folder = backupFolderOf(config);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(kScheduleFile);
}

// An executable found as configured: an absolute path as it is, a bare name
// on PATH. Empty when there is none. The path is run as found, not resolved:
// wrappers behind symlinks look at the name they were called by.
QString findProgram(const QString &program)
{
    if (program.isEmpty())
        return QString();
    const QFileInfo info(program);
    if (info.isAbsolute())
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    if (program.contains(QLatin1Char('/')))
        return QString(); // relative paths would depend on the working folder
    return QStandardPaths::findExecutable(program);
}

// Nothing is run from the file store, whatever the settings say.
bool insideFileStore(const QString &program, const ServerConfig &config)
{
    if (config.fileStoreRoot.isEmpty())
        return false;
    const QFileInfo root(config.fileStoreRoot);
    const QFileInfo file(program);
    // As written and as resolved, so that no symlink on either side hides it.
    const QStringList roots = {QDir::cleanPath(root.absoluteFilePath()), root.canonicalFilePath()};
    const QStringList paths = {QDir::cleanPath(file.absoluteFilePath()), file.canonicalFilePath(),
                               QFileInfo(file.absolutePath()).canonicalFilePath()};
    for (const QString &r : roots) {
        if (r.isEmpty())
            continue;
        for (const QString &p : paths)
            if (!p.isEmpty() && (p == r || p.startsWith(r + QLatin1Char('/'))))
                return true;
    }
    return false;
}

QString checkedProgram(const QString &configured, const ServerConfig &config, const QString &what)
{
    const QString program = findProgram(configured);
    if (program.isEmpty())
        throw CommandError(TResultCode::Generic, QStringLiteral("The program of %1 was not found.").arg(what));
    if (insideFileStore(program, config))
        throw CommandError(TResultCode::Generic, QStringLiteral("The program of %1 lies in the file store.").arg(what));
    return program;
}

// The child's environment: the service's own, without secrets it does not need.
QProcessEnvironment childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    return env;
}

// Connection settings for the dump tool. They go through the environment so
// that the password stays off the command line and a database name is never
// read as a connection string.
QProcessEnvironment dumpEnvironment(const PgSettings &pg, const QString &database)
{
    QProcessEnvironment env = childEnvironment();
    for (const char *name : {"PGSERVICE", "PGSERVICEFILE", "PGOPTIONS", "PGHOSTADDR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("PGHOST"), pg.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(pg.port));
    env.insert(QStringLiteral("PGUSER"), pg.user);
    env.insert(QStringLiteral("PGDATABASE"), database);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(pg.connectTimeoutSeconds));
    if (!pg.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), pg.password);
    return env;
}

struct RunOutcome
{
    bool started = false;
    bool finished = false; // ended by itself, not killed or crashed
    int exitCode = -1;
    QByteArray output;
    QString error;
};

void appendOutput(QProcess &process, QByteArray &output)
{
    const QByteArray more = process.readAll();
    if (output.size() < kMaxOutput)
        output += more.left(kMaxOutput - output.size());
}

// Runs a program to its end on the calling thread, killing it on time-out or
// when stop is set. started is told whether it could be started.
RunOutcome runProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                      qint64 timeoutMs, const std::atomic<bool> *stop,
                      const std::function<void(bool)> &started = {})
{
    RunOutcome outcome;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    outcome.started = process.waitForStarted(kStartTimeoutMs);
    if (started)
        started(outcome.started);
    if (!outcome.started) {
        outcome.error = process.errorString();
        return outcome;
    }
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(200)) {
        appendOutput(process, outcome.output);
        if ((stop && stop->load()) || timer.elapsed() > timeoutMs) {
            process.kill();
            process.waitForFinished(5000);
            outcome.error = stop && stop->load() ? QStringLiteral("stopped") : QStringLiteral("timed out");
            return outcome;
        }
    }
    appendOutput(process, outcome.output);
    outcome.finished = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = outcome.finished ? process.exitCode() : -1;
    if (!outcome.finished)
        outcome.error = QStringLiteral("crashed");
    return outcome;
}

bool moveInto(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    return !ec;
}

// What one dump needs, copied so that it can run on after its request.
struct DumpJob
{
    QString tool;
    QProcessEnvironment env;
    QString partial;
    QString target;
    QString name;
};

// Runs the dump into the partial file and moves it into place when the tool
// succeeded; a failed dump leaves nothing behind.
RunOutcome runDump(const DumpJob &job, const std::atomic<bool> *stop, const std::function<void(bool)> &started = {})
{
    QFile::remove(job.partial);
    RunOutcome outcome = runProcess(job.tool, {QStringLiteral("-Fc"), QStringLiteral("--no-password"),
                                               QStringLiteral("--file=") + job.partial},
                                    job.env, kBackupTimeoutMs, stop, started);
    if (outcome.finished && outcome.exitCode == 0) {
        if (!moveInto(job.partial, job.target)) {
            outcome.exitCode = -1;
            outcome.error = QStringLiteral("cannot move the dump into place");
        }
    }
    QFile::remove(job.partial);
    return outcome;
}

class AdminService
{
public:
    ~AdminService()
    {
        m_stop.store(true);
        std::lock_guard lock(m_jobsLock);
        for (auto &job : m_jobs)
            job->thread.join();
    }

    void createBackup(Request &request, Answer &answer)
    {
        const ServerConfig &config = request.config();
        reap(request);
        const QString folder = backupFolderOf(config);
        if (folder.isEmpty())
            throw CommandError(TResultCode::Generic, QStringLiteral("No backup folder is configured."));
        QString path = request.text(QStringLiteral("Path")).trimmed();
        if (path.isEmpty())
            path = QLatin1String(kDefaultBackupName);

        DumpJob job;
        job.name = backupFileName(path, QDateTime::currentDateTime());
        job.tool = checkedProgram(config.backupTool, config, QStringLiteral("backups"));
        job.env = dumpEnvironment(config.pg, request.session().database());
        const QString partialFolder = folder + QLatin1Char('/') + QLatin1String(kPartialFolder);
        if (!QDir().mkpath(partialFolder))
            throw CommandError(TResultCode::Generic, QStringLiteral("The backup folder cannot be created."));
        job.partial = partialFolder + QLatin1Char('/') + job.name;
        job.target = folder + QLatin1Char('/') + job.name;

        // Wait is an int32 flag; a boolean is taken as well.
        if (request.boolean(QStringLiteral("Wait"))) {
            if (isRunning(job.target))
                throwParameter(QStringLiteral("A backup to %1 is already running").arg(job.name));
            request.log(QStringLiteral("backup of %1 to %2").arg(request.session().database(), job.name));
            const RunOutcome outcome = runDump(job, &m_stop);
            if (!outcome.started)
                throw CommandError(TResultCode::Generic, QStringLiteral("The backup could not be started: %1").arg(outcome.error));
            request.log(QStringLiteral("backup %1 ended with %2").arg(job.name).arg(outcome.exitCode));
            QString output = QString::fromLocal8Bit(outcome.output);
            if (!outcome.error.isEmpty())
                output += QStringLiteral("\n[%1]").arg(outcome.error);
            setBackupAnswer(answer, outcome.exitCode, output);
            return;
        }
        startInBackground(request, std::move(job));
        setBackupAnswer(answer, 0, QString());
    }

    void getSchedule(Request &request, Answer &answer)
    {
        const QString file = scheduleFileOf(request.config());
        QVariant schedule = xp::varNull();
        if (!file.isEmpty()) {
            std::lock_guard lock(m_scheduleLock);
            QSettings settings(file, QSettings::IniFormat);
            settings.beginGroup(scheduleGroup(request));
            const QDateTime at = QDateTime::fromString(settings.value(QStringLiteral("Time")).toString(), Qt::ISODate);
            if (at.isValid())
                schedule = QDateTime(at.date(), at.time(), Qt::UTC);
        }
        answer.addColumn(QStringLiteral("Schedule"), ElementType::DateTime);
        answer.addRow({schedule});
    }

    void setSchedule(Request &request, Answer &)
    {
        const QString file = scheduleFileOf(request.config());
        if (file.isEmpty())
            throw CommandError(TResultCode::Generic, QStringLiteral("No backup folder is configured."));
        const QVariant value = request.var(QStringLiteral("Schedule"));
        const bool clear = !value.isValid() || xp::varIsNull(value);
        QDateTime at;
        QString pattern;
        if (!clear) {
            at = scheduleTime(value);
            pattern = request.text(QStringLiteral("Path")).trimmed();
            if (pattern.isEmpty())
                pattern = QLatin1String(kDefaultSchedulePattern);
            backupFileName(pattern, at); // refuse a pattern that names no file
        }
        std::lock_guard lock(m_scheduleLock);
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            throw CommandError(TResultCode::Generic, QStringLiteral("The backup folder cannot be created."));
        QSettings settings(file, QSettings::IniFormat);
        const QString group = scheduleGroup(request);
        if (clear) {
            settings.remove(group);
        } else {
            settings.beginGroup(group);
            settings.setValue(QStringLiteral("Time"), at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
            settings.setValue(QStringLiteral("Pattern"), pattern);
            settings.endGroup();
        }
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw CommandError(TResultCode::Generic, QStringLiteral("The backup schedule cannot be saved."));
        request.log(clear ? QStringLiteral("backup schedule of %1 cleared").arg(group)
                          : QStringLiteral("backup schedule of %1 set to %2").arg(group, at.time().toString()));
    }

    void serverRun(Request &request, Answer &answer)
    {
        const ServerConfig &config = request.config();
        QStringList words = QProcess::splitCommand(request.requiredText(QStringLiteral("Command")).trimmed());
        if (words.isEmpty())
            throwParameter(QStringLiteral("Command is missing"));
        const QString name = words.takeFirst();
        const auto allowed = config.serverRunAllowList.find(name);
        if (allowed == config.serverRunAllowList.end()) {
            request.log(QStringLiteral("server command refused: %1").arg(name));
            throwParameter(QStringLiteral("Command %1 is not allowed").arg(name));
        }
        const QString program = checkedProgram(allowed->second, config, QStringLiteral("command ") + name);
        const QStringList arguments = words + QProcess::splitCommand(request.text(QStringLiteral("Arguments")));

        if (request.boolean(QStringLiteral("Async"))) {
            QProcess process;
            process.setProgram(program);
            process.setArguments(arguments);
            process.setProcessEnvironment(childEnvironment());
            process.setStandardInputFile(QProcess::nullDevice());
            process.setStandardOutputFile(QProcess::nullDevice());
            process.setStandardErrorFile(QProcess::nullDevice());
            if (!process.startDetached())
                throw CommandError(TResultCode::Generic, QStringLiteral("Command %1 could not be started.").arg(name));
            request.log(QStringLiteral("server command %1 started").arg(name));
            answer.setVar(QStringLiteral("exitCode"), 0);
            return;
        }
        const RunOutcome outcome = runProcess(program, arguments, childEnvironment(), kRunTimeoutMs, &m_stop);
        if (!outcome.started)
            throw CommandError(TResultCode::Generic, QStringLiteral("Command %1 could not be started: %2").arg(name, outcome.error));
        request.log(QStringLiteral("server command %1 ended with %2%3")
                        .arg(name)
                        .arg(outcome.exitCode)
                        .arg(outcome.error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(outcome.error)));
        if (!outcome.finished && outcome.error == QLatin1String("timed out"))
            throw CommandError(TResultCode::Generic, QStringLiteral("Command %1 did not end in time.").arg(name));
        answer.setVar(QStringLiteral("exitCode"), outcome.exitCode);
    }

private:
    struct Job
    {
        DumpJob dump;
        std::thread thread;
        std::atomic<bool> done{false};
        RunOutcome outcome;
    };

    static void setBackupAnswer(Answer &answer, int exitCode, const QString &output)
    {
        answer.addColumn(QStringLiteral("ExitCode"), ElementType::Int32);
        answer.addColumn(QStringLiteral("Output"), ElementType::String, -1);
        answer.addRow({QVariant(exitCode), QVariant(output)});
    }

    static QString scheduleGroup(const Request &request)
    {
        const QString database = request.session().database();
        return database.isEmpty() ? QStringLiteral("default") : database;
    }

    static QDateTime scheduleTime(const QVariant &value)
    {
        QDateTime at;
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            at = value.toDateTime();
            break;
        case QMetaType::Double: // days since 30.12.1899, as the client's date-time counts
            at = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)
                     .addMSecs(qRound64(value.toDouble() * 86400000.0));
            break;
        case QMetaType::QString:
            at = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
            break;
        default:
            break;
        }
        if (!at.isValid())
            throwParameter(QStringLiteral("Schedule is not a date and time"));
        return QDateTime(at.date(), QTime(at.time().hour(), at.time().minute(), at.time().second()), Qt::UTC);
    }

    bool isRunning(const QString &target)
    {
        std::lock_guard lock(m_jobsLock);
        for (const auto &job : m_jobs)
            if (!job->done.load() && job->dump.target == target)
                return true;
        return false;
    }

    void startInBackground(Request &request, DumpJob dump)
    {
        std::unique_lock lock(m_jobsLock);
        int running = 0;
        for (const auto &job : m_jobs) {
            if (job->done.load())
                continue;
            ++running;
            if (job->dump.target == dump.target)
                throwParameter(QStringLiteral("A backup to %1 is already running").arg(dump.name));
        }
        if (running >= kMaxRunningBackups)
            throwParameter(QStringLiteral("%1 backups are running already").arg(running));

        const QString name = dump.name;
        auto job = std::make_unique<Job>();
        job->dump = std::move(dump);
        std::promise<bool> startedPromise;
        std::future<bool> started = startedPromise.get_future();
        Job *raw = job.get();
        raw->thread = std::thread([this, raw, promise = std::move(startedPromise)]() mutable {
            bool told = false;
            raw->outcome = runDump(raw->dump, &m_stop, [&](bool ok) {
                promise.set_value(ok);
                told = true;
            });
            if (!told)
                promise.set_value(false);
            raw->done.store(true);
        });
        m_jobs.push_back(std::move(job));
        lock.unlock();

        if (!started.get()) {
            reap(request);
            throw CommandError(TResultCode::Generic, QStringLiteral("The backup could not be started."));
        }
        // raw may be gone by now: another session reaps finished jobs.
        request.log(QStringLiteral("backup of %1 to %2 started").arg(request.session().database(), name));
    }

    // Joins finished dumps and logs how they ended.
    void reap(const Request &request)
    {
        std::vector<std::unique_ptr<Job>> finished;
        {
            std::lock_guard lock(m_jobsLock);
            for (auto it = m_jobs.begin(); it != m_jobs.end();) {
                if ((*it)->done.load()) {
                    finished.push_back(std::move(*it));
                    it = m_jobs.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto &job : finished) {
            job->thread.join();
            const RunOutcome &o = job->outcome;
            request.log(QStringLiteral("backup %1 ended with %2%3")
                            .arg(job->dump.name)
                            .arg(o.exitCode)
                            .arg(o.error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(o.error)));
        }
    }

    std::atomic<bool> m_stop{false};
    std::mutex m_jobsLock;
    std::vector<std::unique_ptr<Job>> m_jobs;
    std::mutex m_scheduleLock;
};

} // namespace

QString backupFileName(const QString &pathOrPattern, const QDateTime &at)
{
    QString text = pathOrPattern;
    text.replace(QStringLiteral("{date}"), at.toString(QStringLiteral("yyyy-MM-dd")));
    text.replace(QStringLiteral("{time}"), at.toString(QStringLiteral("HHmmss")));
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (text.endsWith(QLatin1Char('/')))
        throwParameter(QStringLiteral("%1 names a folder, not a backup file").arg(pathOrPattern.left(200)));
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString name = parts.isEmpty() ? QString() : parts.last().trimmed();
    bool plain = !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char(':'));
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            plain = false;
    if (!plain)
        throwParameter(QStringLiteral("%1 names no backup file").arg(pathOrPattern.left(200)));
    return name;
}

void registerAdminCommands(CommandRegistry &registry)
{
    auto service = std::make_shared<AdminService>();
    registry.registerHandler(
        TMessageType::Query, TCommandCode::CreateBackup,
        [service](Request &request, Answer &answer) { service->createBackup(request, answer); }, NeedsDatabase);
    registry.registerHandler(
        TMessageType::Query, TCommandCode::GetBackupSchedule,
        [service](Request &request, Answer &answer) { service->getSchedule(request, answer); }, NeedsDatabase);
    registry.registerHandler(
        TMessageType::Query, TCommandCode::SetBackupSchedule,
        [service](Request &request, Answer &answer) { service->setSchedule(request, answer); }, NeedsDatabase);
    registry.registerHandler(TMessageType::Query, TCommandCode::ServerRun,
                             [service](Request &request, Answer &answer) { service->serverRun(request, answer); });
}

} // namespace xp::ds
