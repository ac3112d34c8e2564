// Our planner against the peer timetabling program (fet-cl of the Debian
// package fet) on generated instances of growing size, one tool after the
// other for each size and seed: the time to a plan without hard violation,
// the soft value of the plans by our own fitness, and how the time grows
// with the number of weekly lessons.
//
// Ours: the instance's rows loaded into a database of its own, gathered by
// the input builder, the streams phase, BuildGroupSchedules and the groups
// phase with the runner without the workers' pause, on all cores and again
// on one thread, then on to the product's stop (FxCount 2000) or the cap of
// the whole run; the time runs from the gathering of the input. The peer:
// fet-cl on the instance's input file with six seeds derived from the bench
// seed and the cap as its time limit, its timetable imported and scored by
// our fitness through both phases. --plot draws the median times against
// the lessons a week, log-log.
//
// The cluster comes from QOVA_PG_ENV (scripts/bench.sh starts one built from
// db/); every instance gets a clone of the built database, dropped after.
//
//   bench_planner_fet [--sizes 8,16,32,64,128|large] [--seeds 5] [--seed 73] [--cap 120]
//                     [--profile comparable|realistic] [--mapping weekly|term] [--with-delay]
//                     [--csv FILE] [--fet PATH] [--plot FILE.svg]
//
// The realistic profile goes to the peer only in the term mapping (every
// lesson of the term an activity), for sizes up to TermMappingMaxSize.
//
// Exit status 1 only when the benchmark itself fails (or its switches are
// refused); a tool that reaches no plan is a result.
#include "PlannerBenchStats.h"
#include "PlannerFetTerm.h"
#include "PlannerFetImport.h"
#include "PlannerInstance.h"
#include "PlannerInstanceFet.h"
#include "PlannerInstanceModel.h"
#include "PlannerInstanceSql.h"
#include "PlannerPlanScore.h"
#include "PlannerPlot.h"

#include "BenchService.h"
#include "Exception.h"
#include "PgTestDatabase.h"
#include "RecordingUserDialogs.h"
#include "TestModuleHome.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpSchedulePlannerDiagnosisUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerInputBuilderUnit.h"
#include "xpSchedulePlannerRepositoryUnit.h"
#include "xpSchedulePlannerRunnerUnit.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Measures two timetabling programs on the same generated instances and writes tables, a CSV file
// and on request a plot. For each size and seed, main calls runOurs, which sets up an Environment,
// runs the streams and the groups phase and records times and counts, and runFet, which writes the
// input file, starts the peer and scores its timetable with our fitness. The peer runs under a
// second copy of this binary (launch), started by spawnAndWait, which reads its report file.
// printSize compares the results seed by seed, and main then fits the median times against the
// lessons.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point Start)
{
    return std::chrono::duration<double>(Clock::now() - Start).count();
}

std::string text(const QString &S)
{
    return S.toStdString();
}

// The defaults are what a call without switches runs. parseOptions overwrites them and fills Csv
// and Fet when they are not given; an empty Fet after that means that no peer was found, and an
// empty Plot that no picture is drawn.
struct Options
{
    std::vector<int> Sizes = plannerDefaultSizes();
    int Seeds = 5;
    std::uint32_t BaseSeed = 73;
    // Per phase of ours and for the peer; the default series then takes up to
    // about two hours.
    int CapSeconds = 120;
    bool WithDelay = false;
    PlannerInstanceProfile Profile = PlannerInstanceProfile::Comparable;
    bool TermMapping = false;
    QString Csv;
    QString Fet;
    QString Plot;
};

// The term mapping gives the peer one activity per lesson of the term: it
// solved 8 groups (about 1500 activities) in half a minute here, and gets
// slow well before 16.
constexpr int TermMappingMaxSize = 8;

// ---- peak memory

// The process's peak resident set since the last reset, in KiB: the kernel's
// high-water mark (VmHWM), reset through clear_refs before each of our runs
// so that a run sees only its own peak. It covers the whole process: the
// in-process data service and the client too.
void resetPeakMemory()
{
    // Writing 5 to clear_refs sets the high-water mark back to the current resident set, not to
    // zero, so memory still held from earlier runs counts in the next peak. If the file cannot be
    // opened nothing is reset and the mark stays where an earlier run left it.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Takes the number out of a line such as "VmHWM:   204800 kB": mid(6) drops the label, trimming
// removes the blanks, and the first part before the space is 204800.
long peakMemoryKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').front().toLong();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// ---- our side

struct Environment
{
    // The members are declared in the order they depend on each other: the service connects to the
    // database, and the data module to the service. When the constructor throws, the destructor
    // below does not run, and the language then releases what was built in reverse order of
    // declaration, which gives the same order as the destructor.
    std::unique_ptr<xp::testing::PgTestDatabase> Database;
    std::unique_ptr<xp::bench::BenchService> Service;
    std::unique_ptr<xp::testing::TestModuleHome> Home;
    xp::testing::RecordingUserDialogs Dialogs;
    std::unique_ptr<TxpDataModule> Dm;

    // A fresh clone of the built database with the instance's rows.
    explicit Environment(const QByteArray &Sql)
    {
        Database = std::make_unique<xp::testing::PgTestDatabase>();
        const QString error = Database->errorOf(QString::fromUtf8(Sql));
        if (!error.isEmpty())
            throw std::runtime_error("the instance's rows did not load: " + text(error));
        Service = std::make_unique<xp::bench::BenchService>(Database->host(), Database->port(), Database->name());
        Home = std::make_unique<xp::testing::TestModuleHome>();
        Dm = std::make_unique<TxpDataModule>();
        xp::testing::prepareTestModule(*Dm, &Dialogs);
        Service->connect(*Dm);
    }
    ~Environment()
    {
        // The module goes first because it is connected to the service, and the service goes
        // before the database it serves. Turned round, a connected part would lose its other end
        // while still in use.
        Dm.reset();
        Home.reset();
        Service.reset();
        Database.reset();
    }
};

// One run of both phases. HardFreeSeconds decides how the rest is read: when it is empty,
// SoftAtHardFree and HardFreeGenerations may still hold numbers from a phase, so the output
// functions test it before they print them.
struct OursResult
{
    unsigned Threads = 0;
    int DelayMs = 0;
    double BuildSeconds = 0;     // both input builds
    double HandOverSeconds = 0;  // BuildGroupSchedules
    std::optional<double> HardFreeSeconds; // from the gathering of the input to the first plan without
                                           // hard violation (the streams' at their stop, the groups' then)
    double EndSeconds = 0;       // from the gathering of the input to the groups' stop
    int Generations = 0;         // both phases
    // All cycles of the streams phase plus the groups' cycles up to the first plan without hard
    // violation: 400 and 150 give 550.
    int HardFreeGenerations = 0;
    double SoftAtHardFree = 0;
    PlannerPlanScore End;        // the plan at the stop
    bool Capped = false;         // a phase stopped at the cap
    long PeakKb = 0;
};

// The streams' common-group clashes of the best plan (replayed).
int streamClashes(TxpSchedulePlannerGeneticAlgStreams &Planner, const TxpSchedulePlannerInitial &Model)
{
    TxpSchedulePlannerIndividual *best = Planner.GetBestIndivid(nullptr);
    if (!best)
        return 0;
    int clashes = 0;
    for (const TxpSchedulePlannerFinding &f : TxpSchedulePlannerDiagnosis(Model).RunFindings(*best, Planner.LinkedTasks))
        clashes += f.Kind == TxpSchedulePlannerFindingKind::StreamClash ? 1 : 0;
    return clashes;
}

// The three counts a phase must bring to zero. Stream clashes are not among them: runOurs asks for
// those with streamClashes after the streams phase and combines the two answers.
bool noHardCounts(const TxpSchedulePlannerIndividFitness &F)
{
    return F.LeftPairs == 0 && F.SameTeachers == 0 && F.SameRooms == 0;
}

constexpr int FxCount = 2000; // the product's default stop

// One cap for the whole run, as the peer's time limit: each phase gets what
// is left of it. The time runs from the gathering of the input, as the
// peer's is its whole process.
OursResult runOurs(const PlannerInstance &In, std::uint32_t Seed, unsigned Threads, int DelayMs, int CapSeconds)
{
    // The rows, the clone of the database and the connection are made before the memory mark is
    // reset and the clock starts, so the time of that setup is not charged to our planner.
    const QByteArray sql = plannerInstanceSql(In);
    Environment env(sql);
    resetPeakMemory();
    OursResult out;
    out.Threads = Threads;
    out.DelayMs = DelayMs;
    const Clock::time_point start = Clock::now();
    const auto cap = std::chrono::milliseconds(std::int64_t(CapSeconds) * 1000);
    // A phase that finds the cap spent still runs its first cycle.
    const auto left = [&] {
        // The result is at least 1 ms: with a cap of 120000 ms and 121000 ms spent the difference
        // would be -1000, and the phase gets 1 instead.
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        return std::max(std::chrono::milliseconds(1), cap - spent);
    };

    TxpSchedulePlannerInputBuilder builder(*env.Dm, In.TermId, In.TermStart, In.TermEnd(),
                                           std::uint8_t(In.PairsPerDay), int(Threads));
    // Both have to outlive the streams block: the builder is given pointers to them, and
    // BuildGroupsPlannerInput is called after that block has ended.
    std::map<int, TxpSchedulePlannerGroupSchedule> schedules;
    std::unique_ptr<TxpSchedulePlannerInitial> streamGroups;
    // Stays true for an instance without streams, where the groups phase alone decides whether a
    // plan without hard violation was reached.
    bool streamsReached = true;
    if (!In.Streams.empty()) {
        Clock::time_point t = Clock::now();
        auto built = builder.BuildStreamsPlannerInput();
        out.BuildSeconds += secondsSince(t);
        // The build seeds its first population from the clock: again, seeded.
        built.Planner->SetSeed(Seed);
        built.Planner->SetWaitDelay(std::chrono::milliseconds(DelayMs));
        // Has to follow SetSeed, or the population would still be the one drawn before the seed
        // was set.
        built.Planner->InitializePopulation(nullptr);
        TxpSchedulePlannerRunner runner(*built.Planner, FxCount);
        // Taken after the build, so the time spent on gathering the input shortens the search.
        // With a cap of 120 s and a build of 4 s about 116 s remain.
        runner.TimeLimit = left();
        TxpSchedulePlannerGeneticAlgStreams &planner = *built.Planner;
        const TxpSchedulePlannerInitial &model = *built.Model;
        runner.Run();
        out.Generations += runner.Cycles();
        // The whole streams phase counts, because the groups phase starts only after its stop,
        // even if a streams plan without violation was there earlier.
        out.HardFreeGenerations += runner.Cycles();
        addPlannerHardCounts(out.End, runner.BestFitness());
        out.End.StreamClashes = streamClashes(planner, model);
        // The groups phase builds on the streams' plan at their stop.
        streamsReached = noHardCounts(runner.BestFitness()) && out.End.StreamClashes == 0;
        t = Clock::now();
        planner.BuildGroupSchedules(nullptr, schedules, streamGroups);
        out.HandOverSeconds = secondsSince(t);
        // Released only after BuildGroupSchedules has read its result, and before the groups phase
        // is built, so the two planners are not held at once. The planner reference above must not
        // be used from here on.
        built.Planner.reset();
        builder.StreamGroupSchedules = &schedules;
        builder.StreamGroupsModel = streamGroups.get();
    }

    Clock::time_point t = Clock::now();
    auto built = builder.BuildGroupsPlannerInput();
    out.BuildSeconds += secondsSince(t);
    built.Planner->SetSeed(Seed + 1);
    built.Planner->SetWaitDelay(std::chrono::milliseconds(DelayMs));
    built.Planner->InitializePopulation(nullptr);
    TxpSchedulePlannerRunner runner(*built.Planner, FxCount);
    runner.TimeLimit = left();
    // The runner asks this about its best plan. A plan that passes leaves its soft value in
    // SoftAtHardFree, since the search goes on and the value at the stop is a different one. A
    // rejected plan leaves the field untouched.
    runner.HardFree = [&](const TxpSchedulePlannerIndividFitness &Best) {
        if (!noHardCounts(Best))
            return false;
        out.SoftAtHardFree = plannerSoftValue(Best);
        return true;
    };
    // The runner's elapsed time covers only its own run, so the time used before it is kept here
    // and added. With 3.2 s before and 1500 ms in the runner the result is 4.7 s.
    const double beforeGroups = secondsSince(start);
    runner.Run();
    out.Generations += runner.Cycles();
    // Both phases have to succeed. A groups plan without violations on top of a streams plan that
    // still has some is not reported as reached, whatever the groups counts say. A negative cycle
    // number means the runner saw no such plan.
    if (streamsReached && runner.HardFreeCycle() >= 0) {
        out.HardFreeSeconds = beforeGroups + double(runner.HardFreeElapsed().count()) / 1000.0;
        out.HardFreeGenerations += runner.HardFreeCycle();
    }
    out.EndSeconds = secondsSince(start);
    out.Capped = out.EndSeconds >= double(CapSeconds);
    addPlannerHardCounts(out.End, runner.BestFitness());
    out.End.Soft = plannerSoftValue(runner.BestFitness());
    out.End.Order = runner.BestFitness().StudySchemeViolations;
    built.Planner.reset();
    // Reading the mark after the planner has been released loses nothing, as a high-water mark
    // does not fall with the memory in use.
    out.PeakKb = peakMemoryKb();
    return out;
}

// ---- the peer

struct FetResult
{
    PlannerFetStatus Status = PlannerFetStatus::Failed;
    double Seconds = 0;
    long PeakKb = 0;
    // The optional members separate "not known" from zero: a timetable may have a soft value of 0,
    // while an empty Score means that nothing was scored. Entries in Problems do not rule out a
    // Score, since an import can return one and list problems too.
    std::optional<double> OwnSoft;     // its total of soft conflicts
    std::optional<PlannerPlanScore> Score; // its timetable by our fitness
    int Placed = 0;                    // activities its timetable places
    QStringList Messages;              // what it printed before refusing
    QStringList Problems;              // what the import found wrong
    QString Folder;                    // kept when the run failed
};

// Runs the program and waits for it: its wall time, exit code and peak
// resident set. The peak is the child's getrusage through wait4, taken by
// this program started again as a small launcher (--launch): a child forked
// straight from this process would report this process's resident set
// as its own. The launcher stops the program with SIGTERM when it overruns
// its own time limit by a minute.
struct Spawned
{
    int ExitCode = -1;
    double Seconds = 0;
    long PeakKb = 0;
};

constexpr const char *LaunchSwitch = "--launch";

// The launcher: bench_planner_fet --launch OUTPUT REPORT LIMIT PROGRAM ARGS...
// Runs before anything else of the process is set up, so that it stays small.
int launch(int Argc, char **Argv)
{
    // Positions 2 to 5 hold the output file, the report file, the limit in seconds and the
    // program, so fewer than six arguments leave no program to start.
    if (Argc < 6)
        return 2;
    const char *output = Argv[2];
    const char *report = Argv[3];
    const int limit = std::atoi(Argv[4]);
    // From the fork on, the child must end in execv or _exit. A return would run the rest of the
    // process a second time, and a plain exit would flush stdio buffers copied from the parent.
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        // Both files are opened before any descriptor is replaced. A failure ends the child with
        // 127, the same code that a failed execv gives.
        const int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_RDONLY);
        if (fd < 0 || null < 0)
            _exit(127);
        dup2(null, 0);
        dup2(fd, 1);
        dup2(fd, 2);
        // Argv ends with a null pointer by the rules of main, so Argv + 5 is already a complete
        // argument list with the program as its own first argument.
        execv(Argv[5], Argv + 5);
        _exit(127);
    }
    const Clock::time_point start = Clock::now();
    int status = 0;
    rusage usage{};
    bool terminated = false;
    for (;;) {
        // WNOHANG makes the call return 0 while the program runs, which lets the loop watch the
        // time limit as well. With the 2 ms sleep at its end, the measured time can be a few
        // milliseconds too long.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0)
            return 2;
        // The flag terminated keeps the signal to a single one; the loop then goes on until wait4
        // reports the end. With a limit of 120 seconds the signal goes out after 180.
        if (!terminated && secondsSince(start) > limit + 60) {
            kill(pid, SIGTERM);
            terminated = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double seconds = secondsSince(start);
    // WEXITSTATUS is valid only after a normal exit. For a program ended by a signal the code is
    // 128 plus its number, so SIGTERM, which is 15, gives 143.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    FILE *f = std::fopen(report, "w");
    if (!f)
        return 2;
    std::fprintf(f, "%d %.6f %ld\n", code, seconds, long(usage.ru_maxrss));
    std::fclose(f);
    return 0;
}

Spawned spawnAndWait(const QString &Program, const QStringList &Args, const QString &OutputFile,
                     const QString &ReportFile, int LimitSeconds)
{
    // The order must match the positions that launch reads: the switch, output, report, limit,
    // program and then the program's own arguments.
    std::vector<std::string> strings{text(QCoreApplication::applicationFilePath()), LaunchSwitch, text(OutputFile),
                                     text(ReportFile), std::to_string(LimitSeconds), text(Program)};
    for (const QString &a : Args)
        strings.push_back(text(a));
    // Pointers are taken only when strings has its final length. Another push_back could move the
    // strings in memory, and the pointers into them would be left hanging.
    std::vector<char *> argv;
    for (std::string &s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start the launcher");
    int status = 0;
    // Only the launcher's own failure throws and so ends the whole benchmark. A peer that fails or
    // is stopped comes back normally with its exit code, to be shown as a result.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the launcher of " + text(Program) + " failed");
    QFile report(ReportFile);
    if (!report.open(QIODevice::ReadOnly))
        throw std::runtime_error("no launcher report");
    const QList<QByteArray> parts = report.readAll().trimmed().split(' ');
    if (parts.size() != 3)
        throw std::runtime_error("a broken launcher report");
    Spawned result;
    result.ExitCode = parts[0].toInt();
    result.Seconds = parts[1].toDouble();
    result.PeakKb = parts[2].toLong();
    return result;
}

// A file that cannot be opened reads as empty text, so callers cannot tell it from an empty file.
// This lets runFet ask for logs that the peer may not have written.
QString readText(const QString &File)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The activities file of a timetable folder under timetables/, the
// highest-stage one after a stop by the time limit.
QString activitiesFile(const QString &Output, const QString &Name, PlannerFetStatus Status)
{
    // For s8_seed73 after the time limit the path is
    // timetables/s8_seed73-highest/s8_seed73_activities.xml: the suffix is on the folder but not
    // on the file name.
    const QString folder = Status == PlannerFetStatus::TimeExceeded ? Name + QStringLiteral("-highest") : Name;
    const QString file = QStringLiteral("%1/timetables/%2/%3_activities.xml").arg(Output, folder, Name);
    if (QFileInfo::exists(file))
        return file;
    // When the file has another name, the first one found in that folder with the right ending is
    // taken; no match gives an empty string, which runFet turns into a problem entry.
    QDirIterator it(QStringLiteral("%1/timetables/%2").arg(Output, folder), {QStringLiteral("*_activities.xml")});
    return it.hasNext() ? it.next() : QString();
}

FetResult runFet(const QString &Fet, const PlannerInstance &In, std::uint32_t Seed, int CapSeconds, bool Term)
{
    FetResult out;
    // Removed with everything in it when the function ends, also when it throws, unless automatic
    // removal is switched off near the end.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/planner-fet-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const QString name = QStringLiteral("s%1_seed%2").arg(In.Size).arg(Seed);
    const QString input = dir.filePath(name + QStringLiteral(".fet"));
    if (Term)
        writeFetTermFile(In, input);
    else
        writeFetFile(In, input);
    const QString output = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(output);
    const std::array<std::uint32_t, 6> seeds = plannerFetSeeds(Seed);
    QStringList args = {
        QStringLiteral("--inputfile=") + input,
        QStringLiteral("--outputdir=") + output,
        QStringLiteral("--timelimitseconds=%1").arg(CapSeconds),
        QStringLiteral("--htmllevel=0"),
        QStringLiteral("--warnifusingnotperfectconstraints=false"),
        QStringLiteral("--writetimetablesxml=true"),
        QStringLiteral("--writetimetableconflicts=true"),
        // 6.8.5 writes <name>_activities.xml only with both of these on.
        QStringLiteral("--writetimetablesactivities=true"),
        QStringLiteral("--writetimetablesactivitytags=true"),
    };
    for (const char *off : {"statistics", "dayshorizontal", "daysvertical", "timehorizontal", "timevertical",
                            "subgroups", "groups", "years", "teachers", "teachersfreeperiods", "rooms", "subjects"})
        args << QStringLiteral("--writetimetables%1=false").arg(QString::fromLatin1(off));
    // Pairs with seeds by position: seeds[3] goes out as --randomseeds20. Both lists need six
    // entries, as the loop runs over seeds and indexes this one.
    const char *const seedNames[] = {"10", "11", "12", "20", "21", "22"};
    for (std::size_t k = 0; k < seeds.size(); ++k)
        args << QStringLiteral("--randomseeds%1=%2").arg(QString::fromLatin1(seedNames[k])).arg(seeds[k]);

    const QString console = dir.filePath(QStringLiteral("console.txt"));
    const Spawned run = spawnAndWait(Fet, args, console, dir.filePath(QStringLiteral("launch.txt")), CapSeconds);
    out.Seconds = run.Seconds;
    out.PeakKb = run.PeakKb;
    out.Status = plannerFetStatus(readText(output + QStringLiteral("/logs/result.txt")), run.ExitCode);
    if (out.Status == PlannerFetStatus::Refused)
        out.Messages = plannerFetMessages(readText(console));
    if (out.Status == PlannerFetStatus::Solved || out.Status == PlannerFetStatus::TimeExceeded) {
        const QString folder = out.Status == PlannerFetStatus::TimeExceeded ? name + QStringLiteral("-highest") : name;
        out.OwnSoft = plannerFetSoftConflicts(
            readText(QStringLiteral("%1/timetables/%2/%3_soft_conflicts.txt").arg(output, folder, name)));
        const QString file = activitiesFile(output, name, out.Status);
        if (file.isEmpty()) {
            out.Problems << QStringLiteral("no activities file");
        } else {
            std::vector<QString> problems;
            const std::vector<PlannerFetPlacement> placements = readFetActivitiesFile(file);
            for (const PlannerFetPlacement &p : placements)
                out.Placed += p.Day.isEmpty() ? 0 : 1;
            // An exception from the scoring becomes a problem entry and leaves Score empty, so one
            // timetable that cannot be scored does not end the series. Problems noted before the
            // throw are still added below.
            try {
                out.Score = Term ? scoreFetTermTimetable(In, placements, &problems)
                                 : scoreFetTimetable(In, placements, &problems);
            } catch (const Exception &e) {
                out.Problems << QString::fromUtf8(e.what());
            }
            for (const QString &p : problems)
                out.Problems << p;
        }
    }
    // Kept for a look when something went wrong, or our fitness disagrees
    // with a solved timetable (a mapping error).
    // A timetable stopped by the time limit lacks activities by its nature.
    const bool solved = out.Status == PlannerFetStatus::Solved;
    // A solved timetable that has no score, because its file was missing or the scoring threw, is
    // caught by its entry in Problems instead.
    const bool mappingError = solved && out.Score && out.Score->Hard() > 0;
    if (out.Status == PlannerFetStatus::Failed || out.Status == PlannerFetStatus::Refused || mappingError
        || (solved && !out.Problems.isEmpty())) {
        dir.setAutoRemove(false);
        out.Folder = dir.path();
    }
    return out;
}

// What the pre-check of our diagnosis says about the instance, for a run
// the peer refused: both should name the same teacher or group.
QStringList preCheckLines(const PlannerInstance &In)
{
    QStringList lines;
    for (const PlannerModelTasks tasks : {PlannerModelTasks::Streams, PlannerModelTasks::Groups}) {
        if (tasks == PlannerModelTasks::Streams && In.Streams.empty())
            continue;
        const std::unique_ptr<TxpSchedulePlannerInitial> model = buildPlannerInstanceModel(In, tasks);
        const TxpSchedulePlannerRepository &r = model->Repository();
        for (const TxpSchedulePlannerFinding &f : TxpSchedulePlannerDiagnosis(*model).PreCheck()) {
            // A negative index means that the finding names nothing of that kind. The first that
            // fits is used, teacher before room before task, and who stays empty when none is set.
            QString who;
            if (f.Teacher >= 0)
                who = QStringLiteral("teacher T%1").arg(r.Teachers.Ids(f.Teacher));
            else if (f.Room >= 0)
                who = QStringLiteral("room R%1").arg(r.Rooms.Ids(f.Room));
            else if (f.Task >= 0)
                who = QStringLiteral("task %1").arg(model->Tasks()[std::size_t(f.Task)]->Id());
            lines << QStringLiteral("kind %1 %2: needed %3, available %4")
                         .arg(int(f.Kind))
                         .arg(who)
                         .arg(f.Needed)
                         .arg(f.Available);
        }
    }
    return lines;
}

// ---- output

struct SeedRun
{
    std::uint32_t Seed = 0;
    OursResult Ours;   // on every processor
    OursResult Single; // on one thread, as the peer searches
    std::optional<FetResult> Fet;
};

QString seconds(std::optional<double> S)
{
    return S ? QString::number(*S, 'f', 2) : QStringLiteral("—");
}

QString hardCounts(const PlannerPlanScore &S)
{
    return QStringLiteral("left %1, teachers %2, rooms %3, streams %4")
        .arg(S.LeftPairs)
        .arg(S.SameTeachers)
        .arg(S.SameRooms)
        .arg(S.StreamClashes);
}

// The values 2.8, 3.1 and 4.05 give "3.10 [2.80..4.05]". An empty list gives a dash, and
// plannerSpread is not asked.
QString spread(const std::vector<double> &Values, int Precision = 2)
{
    if (Values.empty())
        return QStringLiteral("—");
    const PlannerSpread s = plannerSpread(Values);
    return QStringLiteral("%1 [%2..%3]")
        .arg(s.Median, 0, 'f', Precision)
        .arg(s.Min, 0, 'f', Precision)
        .arg(s.Max, 0, 'f', Precision);
}

void line(const QString &S)
{
    std::printf("%s\n", S.toUtf8().constData());
}

// The peer's own word is not enough: its timetable must also have been imported and show no hard
// violation in our scoring. A solved run with a mapping error therefore counts as not reached.
bool fetReached(const SeedRun &R)
{
    return R.Fet && R.Fet->Status == PlannerFetStatus::Solved && R.Fet->Score && R.Fet->Score->Hard() == 0;
}

// A missing value or a divisor of zero gives a dash instead of a division. 12 s of ours against 8
// s of the peer gives 1.50, so values below 1 mean that ours was faster.
QString ratio(std::optional<double> A, std::optional<double> B, int Precision = 2)
{
    return A && B && *B > 0 ? QString::number(*A / *B, 'f', Precision) : QStringLiteral("—");
}

void printSize(const PlannerInstance &In, const std::vector<SeedRun> &Runs, const std::vector<OursResult> &Extra,
               bool Term, unsigned Cores)
{
    const int activities = Term ? In.TermLessons() : In.WeeklyLessons();
    line(QStringLiteral("\n== %1 groups: %2 teachers, %3 rooms, %4 lessons a week, %5 in the term, %6 streams, "
                        "%7 peer activities")
             .arg(In.Groups.size())
             .arg(In.Teachers.size())
             .arg(In.Rooms.size())
             .arg(In.WeeklyLessons())
             .arg(In.TermLessons())
             .arg(In.Streams.size())
             .arg(activities));
    line(QStringLiteral("| seed | ours build s | ours no-hard s (%1 thr) | gens | soft then | soft end | ours end s | ours MB "
                        "| ours no-hard s (1 thr) | soft then (1 thr) | peer s | peer status | peer soft (ours) "
                        "| peer soft (own) | peer MB | time ours/peer (%1 thr) | time ours/peer (1 thr) "
                        "| soft then ours/peer | soft end ours/peer |")
             .arg(Cores));
    line(QStringLiteral("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"));
    // Each list holds one entry per seed that qualifies, so the lists may differ in length, and
    // spread sees only the seeds that count.
    std::vector<double> oursTimes, singleTimes, fetTimes, timeRatios, singleRatios, softThenRatios, softEndRatios;
    int oursReached = 0, singleReached = 0, fetReachedCount = 0;
    const auto noHard = [](const OursResult &O) {
        return O.HardFreeSeconds ? seconds(O.HardFreeSeconds) : QStringLiteral("not reached (%1)").arg(hardCounts(O.End));
    };
    for (const SeedRun &r : Runs) {
        const OursResult &o = r.Ours;
        const OursResult &one = r.Single;
        QString row = QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 ")
                          .arg(r.Seed)
                          .arg(o.BuildSeconds, 0, 'f', 2)
                          .arg(noHard(o))
                          .arg(o.Generations)
                          .arg(o.HardFreeSeconds ? QString::number(o.SoftAtHardFree, 'f', 0) : QStringLiteral("—"))
                          .arg(o.End.Soft, 0, 'f', 0)
                          .arg(o.EndSeconds, 0, 'f', 2)
                          .arg(double(o.PeakKb) / 1024.0, 0, 'f', 0)
                          .arg(noHard(one));
        row += QStringLiteral("| %1 ").arg(one.HardFreeSeconds ? QString::number(one.SoftAtHardFree, 'f', 0)
                                                                : QStringLiteral("—"));
        if (o.HardFreeSeconds) {
            ++oursReached;
            oursTimes.push_back(*o.HardFreeSeconds);
        }
        if (one.HardFreeSeconds) {
            ++singleReached;
            singleTimes.push_back(*one.HardFreeSeconds);
        }
        // Fills the nine peer and ratio columns so that the row keeps the width of the heading,
        // and goes on to the next seed before the empty optional would be read.
        if (!r.Fet) {
            row += QStringLiteral("| — | not run | — | — | — | — | — | — | — |");
            line(row);
            continue;
        }
        const FetResult &f = *r.Fet;
        const bool peer = fetReached(r);
        QString status = plannerFetStatusName(f.Status);
        // Hard counts of a solved timetable point to the mapping, those of a stopped one only show
        // how far it came. Without a score, the number of placed activities is shown for a stopped
        // run.
        if (f.Status == PlannerFetStatus::Solved && f.Score && f.Score->Hard() > 0)
            status += QStringLiteral(" (mapping error: %1)").arg(hardCounts(*f.Score));
        else if (f.Status == PlannerFetStatus::TimeExceeded && f.Score)
            status += QStringLiteral(" (best: %1)").arg(hardCounts(*f.Score));
        else if (f.Status == PlannerFetStatus::TimeExceeded)
            status += QStringLiteral(" (best places %1 of %2 activities)").arg(f.Placed).arg(activities);
        row += QStringLiteral("| %1 | %2 | %3 | %4 | %5 ")
                   .arg(f.Seconds, 0, 'f', 2)
                   .arg(status)
                   .arg(f.Score ? QString::number(f.Score->Soft, 'f', 0) : QStringLiteral("—"))
                   .arg(f.OwnSoft ? QString::number(*f.OwnSoft, 'f', 2) : QStringLiteral("—"))
                   .arg(double(f.PeakKb) / 1024.0, 0, 'f', 0);
        // The peer stops at its first plan without hard violation: its soft
        // value there against ours at our first such plan, and at our stop.
        const std::optional<double> peerTime = peer ? std::optional<double>(f.Seconds) : std::nullopt;
        const std::optional<double> peerSoft = peer ? std::optional<double>(f.Score->Soft) : std::nullopt;
        const std::optional<double> softThen =
            o.HardFreeSeconds ? std::optional<double>(o.SoftAtHardFree) : std::nullopt;
        // The value at our stop is used only if a plan without hard violation was reached: a low
        // penalty beside remaining clashes would not compare with the peer's plan.
        const std::optional<double> softEnd = o.HardFreeSeconds ? std::optional<double>(o.End.Soft) : std::nullopt;
        row += QStringLiteral("| %1 | %2 | %3 | %4 |")
                   .arg(ratio(o.HardFreeSeconds, peerTime, 1))
                   .arg(ratio(one.HardFreeSeconds, peerTime, 1))
                   .arg(ratio(softThen, peerSoft))
                   .arg(ratio(softEnd, peerSoft));
        if (peer) {
            ++fetReachedCount;
            fetTimes.push_back(f.Seconds);
            // The ratio is taken seed by seed, on the same instance, and the median is then taken
            // over the ratios. That is not the same as dividing the two medians.
            if (o.HardFreeSeconds && f.Seconds > 0)
                timeRatios.push_back(*o.HardFreeSeconds / f.Seconds);
            if (one.HardFreeSeconds && f.Seconds > 0)
                singleRatios.push_back(*one.HardFreeSeconds / f.Seconds);
            // The soft ratios need a peer value above zero, so a peer plan with no penalty at all
            // drops out of both medians.
            if (o.HardFreeSeconds && f.Score->Soft > 0) {
                softThenRatios.push_back(o.SoftAtHardFree / f.Score->Soft);
                softEndRatios.push_back(o.End.Soft / f.Score->Soft);
            }
        }
        line(row);
        if (!f.Messages.isEmpty()) {
            line(QStringLiteral("   peer refused at precompute:"));
            for (const QString &m : f.Messages)
                line(QStringLiteral("     ") + m);
            line(QStringLiteral("   our pre-check on the same instance:"));
            const QStringList ours = preCheckLines(In);
            if (ours.isEmpty())
                line(QStringLiteral("     (nothing)"));
            for (const QString &m : ours)
                line(QStringLiteral("     ") + m);
        }
        // The count is of all problems, but only the first five are printed. The joined text is
        // appended after arg, so a percent sign in it cannot be taken for a place marker.
        if (!f.Problems.isEmpty())
            line(QStringLiteral("   peer timetable import, %1 problem(s): ").arg(f.Problems.size())
                 + f.Problems.mid(0, 5).join(QStringLiteral("; ")));
        if (!f.Folder.isEmpty())
            line(QStringLiteral("   peer run kept in ") + f.Folder);
    }
    line(QStringLiteral("median [min..max] over %1 seeds: ours no-hard s %2 (reached %3/%1), on 1 thread %4 (reached "
                        "%5/%1), peer s %6 (reached %7/%1), time ours/peer %8, on 1 thread %9")
             .arg(Runs.size())
             .arg(spread(oursTimes))
             .arg(oursReached)
             .arg(spread(singleTimes))
             .arg(singleReached)
             .arg(spread(fetTimes))
             .arg(fetReachedCount)
             .arg(spread(timeRatios, 1))
             .arg(spread(singleRatios, 1)));
    line(QStringLiteral("  soft ours/peer at each tool's first plan without hard violation %1, ours at its stop %2")
             .arg(spread(softThenRatios))
             .arg(spread(softEndRatios)));
    for (const OursResult &e : Extra) {
        line(QStringLiteral("ours, %1 thread(s), pause %2 ms (seed %3): no-hard s %4, end s %5, gens %6, soft end %7, "
                            "MB %8")
                 .arg(e.Threads)
                 .arg(e.DelayMs)
                 .arg(Runs.empty() ? 0u : Runs.front().Seed)
                 .arg(noHard(e))
                 .arg(e.EndSeconds, 0, 'f', 2)
                 .arg(e.Generations)
                 .arg(e.End.Soft, 0, 'f', 0)
                 .arg(double(e.PeakKb) / 1024.0, 0, 'f', 0));
    }
}

// Writes one line in two pieces; the column order must follow the heading that main writes. Values
// that depend on a plan without hard violation stay empty if none was reached, and the empty field
// near the end is the peer's own soft value.
void csvOurs(QFile &Csv, const PlannerInstance &In, std::uint32_t Seed, const QString &Variant, const OursResult &O)
{
    Csv.write(QStringLiteral("%1,%2,ours,%3,%4,%5,%6,%7,%8,%9,%10,")
                  .arg(In.Size)
                  .arg(Seed)
                  .arg(Variant)
                  .arg(In.WeeklyLessons())
                  .arg(In.TermLessons())
                  .arg(O.BuildSeconds, 0, 'f', 3)
                  .arg(O.HardFreeSeconds ? QString::number(*O.HardFreeSeconds, 'f', 3) : QString())
                  .arg(O.EndSeconds, 0, 'f', 3)
                  .arg(O.Generations)
                  .arg(O.HardFreeSeconds ? QString::number(O.HardFreeGenerations) : QString())
                  .toUtf8());
    Csv.write(QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,,%9\n")
                  .arg(O.HardFreeSeconds ? QString::number(O.SoftAtHardFree, 'f', 1) : QString())
                  .arg(O.End.Soft, 0, 'f', 1)
                  .arg(O.End.LeftPairs)
                  .arg(O.End.SameTeachers)
                  .arg(O.End.SameRooms)
                  .arg(O.End.StreamClashes)
                  .arg(O.HardFreeSeconds ? QStringLiteral("reached") : QStringLiteral("not reached"))
                  .arg(O.End.Order, 0, 'f', 3)
                  .arg(O.PeakKb)
                  .toUtf8());
}

// Same columns as csvOurs. Build time and generations stay empty for the peer, and its one time
// fills both no_hard_s and end_s (%6 twice). It is written for every status, so a reader must look
// at the status column before using it as the time to a plan.
void csvFet(QFile &Csv, const PlannerInstance &In, std::uint32_t Seed, const FetResult &F, bool Term)
{
    // Without a score the hard counts come from a default PlannerPlanScore, while soft and order
    // stay empty; an empty soft_end therefore marks hard counts that were not measured.
    const PlannerPlanScore s = F.Score.value_or(PlannerPlanScore());
    Csv.write(QStringLiteral("%1,%2,peer,%3,%4,%5,,%6,%6,,,,%7,%8,%9,%10,")
                  .arg(In.Size)
                  .arg(Seed)
                  .arg(Term ? QStringLiteral("term") : QStringLiteral("weekly"))
                  .arg(In.WeeklyLessons())
                  .arg(In.TermLessons())
                  .arg(F.Seconds, 0, 'f', 3)
                  .arg(F.Score ? QString::number(s.Soft, 'f', 1) : QString())
                  .arg(s.LeftPairs)
                  .arg(s.SameTeachers)
                  .arg(s.SameRooms)
                  .toUtf8());
    Csv.write(QStringLiteral("%1,%2,%3,%4,%5\n")
                  .arg(s.StreamClashes)
                  .arg(plannerFetStatusName(F.Status))
                  .arg(F.Score ? QString::number(s.Order, 'f', 3) : QString())
                  .arg(F.OwnSoft ? QString::number(*F.OwnSoft, 'f', 2) : QString())
                  .arg(F.PeakKb)
                  .toUtf8());
}

// Reads "8, 16,,32" as three sizes: blanks are trimmed and empty parts skipped. Anything that is
// not a whole number of at least 1 throws, which main turns into exit status 1.
std::vector<int> parseList(const QString &S)
{
    std::vector<int> out;
    for (const QString &part : S.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        if (!ok || v < 1)
            throw std::invalid_argument("not a size: " + text(part));
        out.push_back(v);
    }
    return out;
}

Options parseOptions(const QStringList &Args)
{
    Options o;
    o.Csv = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("planner_fet.csv"));
    for (int i = 1; i < Args.size(); ++i) {
        const QString a = Args.at(i);
        // Takes the next argument and moves i past it, so the loop does not read the value as a
        // switch. It must be called only once per switch.
        auto value = [&]() -> QString {
            if (i + 1 >= Args.size())
                throw std::invalid_argument("no value for " + text(a));
            return Args.at(++i);
        };
        if (a == u"--sizes") {
            const QString v = value();
            o.Sizes = v == u"large" ? plannerLargeSizes() : parseList(v);
        } else if (a == u"--seeds") {
            o.Seeds = std::max(1, value().toInt());
        } else if (a == u"--seed") {
            o.BaseSeed = value().toUInt();
        } else if (a == u"--cap") {
            o.CapSeconds = std::max(1, value().toInt());
        } else if (a == u"--profile") {
            const QString v = value();
            if (v == u"comparable")
                o.Profile = PlannerInstanceProfile::Comparable;
            else if (v == u"realistic")
                o.Profile = PlannerInstanceProfile::Realistic;
            else
                throw std::invalid_argument("--profile takes comparable or realistic, not " + text(v));
        } else if (a == u"--mapping") {
            const QString v = value();
            if (v != u"weekly" && v != u"term")
                throw std::invalid_argument("--mapping takes weekly or term, not " + text(v));
            o.TermMapping = v == u"term";
        } else if (a == u"--with-delay") {
            o.WithDelay = true;
        } else if (a == u"--csv") {
            o.Csv = value();
        } else if (a == u"--fet") {
            o.Fet = value();
        } else if (a == u"--plot") {
            o.Plot = value();
        } else {
            throw std::invalid_argument("unknown switch " + text(a));
        }
    }
    // Checked after the loop, so that --sizes and --mapping may come in either order.
    if (o.TermMapping) {
        for (const int size : o.Sizes)
            if (size > TermMappingMaxSize)
                throw std::invalid_argument(QStringLiteral("the term mapping takes at most %1 groups, not %2: the peer "
                                                           "gets every lesson of the term as an activity")
                                                .arg(TermMappingMaxSize)
                                                .arg(size)
                                                .toStdString());
    }
    // An explicit --fet wins over the search path. findExecutable gives an empty string when it
    // finds nothing, and main then measures ours alone.
    if (o.Fet.isEmpty())
        o.Fet = QStandardPaths::findExecutable(QStringLiteral("fet-cl"));
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == LaunchSwitch)
        return launch(argc, argv);
    // Qt reads this when the application object is created, so it must be set before. A platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const Options o = parseOptions(QCoreApplication::arguments());
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const bool realistic = o.Profile == PlannerInstanceProfile::Realistic;
        line(QStringLiteral("planner against the peer: sizes %1, %2 seed(s) from %3, cap %4 s, %5 processors, "
                            "%6 profile, %7 mapping")
                 .arg([&] {
                     QStringList s;
                     for (int n : o.Sizes)
                         s << QString::number(n);
                     return s.join(u',');
                 }())
                 .arg(o.Seeds)
                 .arg(o.BaseSeed)
                 .arg(o.CapSeconds)
                 .arg(cores)
                 .arg(realistic ? QStringLiteral("realistic") : QStringLiteral("comparable"))
                 .arg(o.TermMapping ? QStringLiteral("term") : QStringLiteral("weekly")));
        // Covers a peer that was not found and a --fet path that cannot be run: both lead to a run
        // of ours alone, not to an error.
        bool withFet = !o.Fet.isEmpty() && QFileInfo(o.Fet).isExecutable();
        if (!withFet)
            line(QStringLiteral("fet-cl not found: the peer is skipped, ours measured alone"));
        if (withFet && realistic && !o.TermMapping) {
            line(QStringLiteral("the weekly mapping cannot take the realistic profile (holidays, exams, dated "
                                "restrictions, steps, presets): the peer is skipped, ours measured alone; "
                                "--mapping term takes it up to %1 groups")
                     .arg(TermMappingMaxSize));
            withFet = false;
        }
        const bool term = o.TermMapping;
        if (term)
            line(QStringLiteral("Term mapping: the peer gets every lesson of the term as an activity on its date, with the "
                                "holidays, dated restrictions and preset lessons; steps become minimum days between a "
                                "work's lessons, an exam the first pair of a day of the examination week kept apart "
                                "from its group's other exams; study lessons keep to the study weeks. Its timetable is "
                                "laid into our grid lesson by lesson through our placement checks and scored there."));
        line(QStringLiteral("Not comparable: the peer weighs hard and soft constraints in percent, ours adds penalties; "
                            "the peer stops at its first complete timetable, ours by stagnation (FxCount %1) or the cap of the whole run; "
                            "%2; the peer "
                            "searches on one thread; the peer cannot take our gap term below 100 %, so it does not "
                            "optimise gaps. Both plans are scored by our fitness.")
                 .arg(FxCount)
                 .arg(term ? QStringLiteral("the term mapping only approximates steps and exam blocks (above)")
                           : QStringLiteral("dated restrictions, steps, exam blocks and holidays exist only in our model")));

        // Opened before the first run, so a path that cannot be written fails at once and not
        // after a long series. Results of an earlier call under the same name are overwritten.
        QFile csv(o.Csv);
        if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + text(o.Csv));
        csv.write("size,seed,tool,variant,weekly_lessons,term_lessons,build_s,no_hard_s,end_s,generations,no_hard_generations,"
                  "soft_no_hard,soft_end,left_pairs,same_teachers,same_rooms,stream_clashes,status,order,"
                  "peer_soft_conflicts,peak_kb\n");

        // Per size: weekly lessons, median times of both tools, all seeds reached.
        struct SizeFigures
        {
            int Size = 0;
            // Holds the lessons of the term instead when the term mapping is on; in either case it
            // is the horizontal value of the fits and the plot.
            double Weekly = 0;
            std::optional<double> Ours, Single, Fet;
        };
        std::vector<SizeFigures> figures;
        for (std::size_t k = 0; k < o.Sizes.size(); ++k) {
            const int size = o.Sizes[k];
            std::vector<SeedRun> runs;
            std::vector<OursResult> extra;
            PlannerInstance first;
            for (int s = 0; s < o.Seeds; ++s) {
                SeedRun run;
                // Base seed 73 and five seeds give 73 to 77. The same number makes the instance,
                // seeds our search and, through plannerFetSeeds, the peer's.
                run.Seed = o.BaseSeed + std::uint32_t(s);
                const PlannerInstance in = generatePlannerInstance(run.Seed, size, o.Profile);
                // The counts printed for a size, the lessons used in the fits and the runs with a
                // pause come from this first instance, though every seed has an instance of its
                // own.
                if (s == 0)
                    first = in;
                run.Ours = runOurs(in, run.Seed, cores, 0, o.CapSeconds);
                csvOurs(csv, in, run.Seed, QStringLiteral("all-cores"), run.Ours);
                run.Single = runOurs(in, run.Seed, 1, 0, o.CapSeconds);
                csvOurs(csv, in, run.Seed, QStringLiteral("one-thread"), run.Single);
                if (withFet) {
                    run.Fet = runFet(o.Fet, in, run.Seed, o.CapSeconds, term);
                    csvFet(csv, in, run.Seed, *run.Fet, term);
                }
                // Done after each seed, so that the rows measured so far are written out if a
                // later run throws.
                csv.flush();
                runs.push_back(std::move(run));
            }
            // The workers' 100-ms pause for the two smallest sizes behind the
            // switch.
            if (o.WithDelay && k < 2) {
                extra.push_back(runOurs(first, first.Seed, cores, 100, o.CapSeconds));
                csvOurs(csv, first, first.Seed, QStringLiteral("pause-100ms"), extra.back());
            }
            csv.flush();
            printSize(first, runs, extra, term, cores);
            std::fflush(stdout);

            SizeFigures f;
            f.Size = size;
            f.Weekly = term ? first.TermLessons() : first.WeeklyLessons();
            std::vector<double> ours, single, fet;
            for (const SeedRun &r : runs) {
                if (r.Ours.HardFreeSeconds)
                    ours.push_back(*r.Ours.HardFreeSeconds);
                if (r.Single.HardFreeSeconds)
                    single.push_back(*r.Single.HardFreeSeconds);
                if (fetReached(r))
                    fet.push_back(r.Fet->Seconds);
            }
            // A median is given only if every seed reached a plan. With 4 of 5 the hardest case
            // would just be missing and the median would look too good, so the size shows as not
            // reached.
            if (int(ours.size()) == o.Seeds)
                f.Ours = plannerSpread(ours).Median;
            if (int(single.size()) == o.Seeds)
                f.Single = plannerSpread(single).Median;
            if (int(fet.size()) == o.Seeds)
                f.Fet = plannerSpread(fet).Median;
            figures.push_back(f);
        }

        const QString lessons = term ? QStringLiteral("lessons in the term") : QStringLiteral("lessons a week");
        line(QStringLiteral("\n== scaling: median time to a plan without hard violation against ") + lessons);
        line(QStringLiteral("| groups | %1 | ours s (%2 thr) | ours s (1 thr) | peer s (1 thr) |").arg(lessons).arg(cores));
        line(QStringLiteral("|---|---|---|---|---|"));
        const QString missing = QStringLiteral("not reached by every seed");
        // The fits take the sizes that both tools solved with every seed.
        std::vector<std::pair<double, double>> oursPoints, singlePoints, fetPoints;
        PlannerPlotLine oursLine{QStringLiteral("ours, %1 threads").arg(cores), QStringLiteral("#1f5fbf"), {}};
        PlannerPlotLine singleLine{QStringLiteral("ours, 1 thread"), QStringLiteral("#7fa7e6"), {}};
        PlannerPlotLine fetLine{QStringLiteral("fet-cl, 1 thread"), QStringLiteral("#c0392b"), {}};
        // The plot lines take each median that exists, also for sizes that the fits below leave
        // out.
        for (const SizeFigures &f : figures) {
            line(QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                     .arg(f.Size)
                     .arg(f.Weekly, 0, 'f', 0)
                     .arg(f.Ours ? seconds(f.Ours) : missing)
                     .arg(f.Single ? seconds(f.Single) : missing)
                     .arg(withFet ? (f.Fet ? seconds(f.Fet) : missing) : QStringLiteral("not run")));
            if (f.Ours)
                oursLine.Points.push_back({f.Weekly, *f.Ours});
            if (f.Single)
                singleLine.Points.push_back({f.Weekly, *f.Single});
            if (f.Fet)
                fetLine.Points.push_back({f.Weekly, *f.Fet});
            // With a peer in the comparison, a size it did not solve with every seed is dropped
            // from our fits too, so that the growth of the tools is not compared over different
            // ranges. Without a peer this test does not apply.
            if (withFet && !f.Fet) {
                line(QStringLiteral("  size %1 left out of the fits: the peer did not reach a plan without hard "
                                    "violation with every seed within the cap").arg(f.Size));
                continue;
            }
            // Each of our fits needs only its own median, the peer's needs all three, so the point
            // lists can differ in length.
            if (f.Ours)
                oursPoints.push_back({f.Weekly, *f.Ours});
            if (f.Single)
                singlePoints.push_back({f.Weekly, *f.Single});
            if (f.Fet && f.Ours && f.Single)
                fetPoints.push_back({f.Weekly, *f.Fet});
            if (!f.Ours || !f.Single)
                line(QStringLiteral("  size %1 left out of the fit of ours on %2: no plan without hard violation with "
                                    "every seed within the cap")
                         .arg(f.Size)
                         .arg(!f.Ours ? QStringLiteral("%1 threads").arg(cores) : QStringLiteral("1 thread")));
        }
        // The exponent tells how the time grows: with a factor of 0.01 and an exponent of 1.5, 100
        // lessons give 0.01 * 1000 = 10 s, and four times as many lessons take 8 times as long. An
        // empty fit prints a line of its own instead of numbers.
        auto fitLine = [](const QString &Tool, const std::vector<std::pair<double, double>> &Points) {
            const std::optional<PlannerPowerFit> fit = plannerPowerFit(Points);
            if (fit)
                line(QStringLiteral("%1: time ≈ %2 · n^%3 (%4 sizes)")
                         .arg(Tool)
                         .arg(fit->A, 0, 'g', 3)
                         .arg(fit->B, 0, 'f', 2)
                         .arg(fit->Points));
            else
                line(QStringLiteral("%1: too few sizes for a fit").arg(Tool));
        };
        fitLine(QStringLiteral("ours, %1 threads").arg(cores), oursPoints);
        fitLine(QStringLiteral("ours, 1 thread"), singlePoints);
        if (withFet)
            fitLine(QStringLiteral("peer"), fetPoints);
        if (!o.Plot.isEmpty()) {
            std::vector<PlannerPlotLine> lines{oursLine, singleLine};
            if (withFet)
                lines.push_back(fetLine);
            writePlannerPlot(o.Plot, lines, lessons,
                             QStringLiteral("Time to a plan without hard violation (median over %1 seeds, cap %2 s)")
                                 .arg(o.Seeds)
                                 .arg(o.CapSeconds));
            line(QStringLiteral("plot: ") + o.Plot);
        }
        line(QStringLiteral("raw results: ") + o.Csv);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_planner_fet: %s\n", e.what());
        return 1;
    }
}
