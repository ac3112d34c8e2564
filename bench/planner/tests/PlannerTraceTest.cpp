// A recorded run of the planner on generated instances: both phases (the
// streams, then the groups with the streams' lessons as presets), every
// generation's best fitness, a digest of the whole population (ids, genes,
// fitness records) and, on one thread, a digest of the "genetic" log lines.
// The file under data/ was written by the planner as it stood before its
// scoring was made faster; any change of a value the search computes shows
// here. QOVA_PLANNER_TRACE_WRITE=FILE writes the trace instead of comparing.
#include "PlannerInstance.h"
#include "PlannerInstanceModel.h"

#include "cxlogger.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// FNV-1a over the bytes given.
struct TraceDigest
{
    std::uint64_t value = 1469598103934665603ull;

    void bytes(const void *Data, std::size_t Size)
    {
        const auto *p = static_cast<const unsigned char *>(Data);
        for (std::size_t i = 0; i < Size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    template <class T> void add(T Value) { bytes(&Value, sizeof Value); }
    void text(const QString &S)
    {
        const QByteArray utf8 = S.toUtf8();
        bytes(utf8.constData(), std::size_t(utf8.size()));
        add('\n');
    }
};

std::string traceHex(std::uint64_t V)
{
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(V));
    return buffer;
}

std::string traceExact(double V)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%a", V);
    return buffer;
}

void traceAddFitness(TraceDigest &D, const TxpSchedulePlannerIndividFitness &F)
{
    D.add(F.Penalty);
    D.add(F.LeftPairs);
    D.add(F.PlacedPairs);
    D.add(F.StudySchemeViolations);
    D.add(F.SameTeachers);
    D.add(F.SameRooms);
    D.add(F.FourthPairs);
    D.add(F.PairsOnWeekend);
    D.add(F.PlacedPercents.size());
    for (const double p : F.PlacedPercents)
        D.add(p);
}

std::string tracePopulation(const TxpSchedulePlannerGeneticAlg &Algorithm)
{
    TraceDigest d;
    for (const auto &individual : Algorithm.Population()) {
        if (!individual) {
            d.add(-1);
            continue;
        }
        d.add(individual->Id());
        for (const TxpScedulePlannerWorkSchedule &genes : individual->Genes) {
            d.add(genes.Days.size());
            for (const TxpSchedulePlannerWorkDay &gene : genes.Days) {
                d.add(gene.Day);
                d.add(gene.Pair);
            }
        }
        traceAddFitness(d, individual->Fitness);
    }
    return traceHex(d.value);
}

std::string traceBestLine(const TxpSchedulePlannerIndividFitness &F)
{
    return "best " + traceExact(F.Penalty) + " left " + std::to_string(F.LeftPairs) + " placed "
           + std::to_string(F.PlacedPairs) + " order " + traceExact(F.StudySchemeViolations) + " teachers "
           + std::to_string(F.SameTeachers) + " rooms " + std::to_string(F.SameRooms) + " fourth "
           + std::to_string(F.FourthPairs) + " weekend " + std::to_string(F.PairsOnWeekend);
}

// The lines the "genetic" log gets from now on, their date and time cut off.
class TraceLog
{
public:
    TraceLog()
    {
        static QTemporaryDir folder;
        static TLogger *logger = [] {
            TLogSystem::SetLogFolder(folder.path());
            return TLogSystem::GetLogger(QStringLiteral("genetic"));
        }();
        m_file = dynamic_cast<TFileLogger *>(logger)->FileName();
        m_offset = QFile(m_file).size();
        TLogSystem::Enable();
    }
    ~TraceLog() { TLogSystem::Disable(); }

    // The digest of the lines written since the last call.
    std::string take()
    {
        QFile file(m_file);
        TraceDigest d;
        if (file.open(QIODevice::ReadOnly)) {
            file.seek(m_offset);
            const QByteArray bytes = file.readAll();
            m_offset += bytes.size();
            for (const QString &line : QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                d.text(line.mid(line.indexOf(QLatin1Char('\t')) + 1).trimmed());
        }
        return traceHex(d.value);
    }

private:
    QString m_file;
    qint64 m_offset = 0;
};

// Mutation probabilities of the recorded generations: low and high ones, as
// the runner's counter gives them.
double traceProbability(int Generation)
{
    return double((Generation * 7) % 11) / 10.0;
}

template <class Algorithm>
void traceGenerations(Algorithm &A, const char *Phase, int Generations, TraceLog *Log, QStringList &Lines)
{
    A.SetSeed(Phase[0] == 's' ? 4101 : 4102);
    A.InitializePopulation(nullptr);
    const auto add = [&](int Generation, const TxpSchedulePlannerIndividFitness &Best) {
        std::string line = std::string(Phase) + ' ' + std::to_string(Generation) + ' ' + traceBestLine(Best)
                           + " population " + tracePopulation(A);
        if (Log)
            line += " log " + Log->take();
        Lines << QString::fromStdString(line);
    };
    add(0, A.Population().front()->Fitness);
    for (int g = 1; g <= Generations; ++g) {
        A.OneGeneration(nullptr, traceProbability(g));
        TxpSchedulePlannerIndividFitness best;
        A.SortPopulation(best, nullptr, -1);
        add(g, best);
    }
    A.Stop();
}

// The groups' schedules the streams' best plan hands over.
std::string traceHandOver(const std::map<int, TxpSchedulePlannerGroupSchedule> &Schedules)
{
    TraceDigest d;
    for (const auto &[group, row] : Schedules) {
        d.add(group);
        for (std::size_t s = 0; s < row.size(); ++s) {
            if (!row[s].Theme)
                continue;
            d.add(s);
            d.add(row[s].Theme->Id);
            for (const std::int32_t room : row.Rooms(row[s]))
                d.add(room);
        }
    }
    return traceHex(d.value);
}

QStringList traceInstance(std::uint32_t Seed, int Size, PlannerInstanceProfile Profile, unsigned Threads,
                          int Generations)
{
    const PlannerInstance in = generatePlannerInstance(Seed, Size, Profile);
    const QString name = QStringLiteral("instance %1 seed %2 %3").arg(Size).arg(Seed).arg(
        Profile == PlannerInstanceProfile::Realistic ? QStringLiteral("realistic") : QStringLiteral("comparable"));
    QStringList lines{name};
    // Log lines only on one thread: the workers' lines and the queue's
    // lengths follow the threads' timing.
    std::unique_ptr<TraceLog> log = Threads == 1 ? std::make_unique<TraceLog>() : nullptr;

    std::map<int, TxpSchedulePlannerGroupSchedule> schedules;
    std::unique_ptr<TxpSchedulePlannerInitial> streamGroups;
    std::unique_ptr<TxpSchedulePlannerInitial> streamsModel = buildPlannerInstanceModel(in, PlannerModelTasks::Streams);
    {
        TxpSchedulePlannerGeneticAlgStreams streams(*streamsModel, Threads);
        addPlannerInstanceStreamGroups(in, streams);
        traceGenerations(streams, "streams", Generations, log.get(), lines);
        streams.BuildGroupSchedules(nullptr, schedules, streamGroups);
        lines << QStringLiteral("hand-over %1").arg(QString::fromStdString(traceHandOver(schedules)));
    }
    std::unique_ptr<TxpSchedulePlannerInitial> groupsModel =
        buildPlannerInstanceModel(in, PlannerModelTasks::Groups, &schedules, streamGroups.get());
    TxpSchedulePlannerGeneticAlgGroups groups(*groupsModel, Threads);
    traceGenerations(groups, "groups", Generations, log.get(), lines);
    if (log)
        log->take();
    return lines;
}

// The recorded instances: the size the benchmarks race at, and a small one of
// the profile with holidays, exams, steps, dated restrictions and presets.
QStringList traceAll(unsigned Threads)
{
    QStringList lines;
    lines << traceInstance(73, 32, PlannerInstanceProfile::Comparable, Threads, 30);
    lines << traceInstance(74, 8, PlannerInstanceProfile::Realistic, Threads, 30);
    return lines;
}

QString traceRecordedFile()
{
    return QStringLiteral(QOVA_BENCH_PLANNER_TEST_DATA "/planner_trace_s32_seed73.txt");
}

QStringList traceWithoutLogs(const QStringList &Lines)
{
    QStringList out;
    for (const QString &line : Lines) {
        const int at = line.indexOf(QStringLiteral(" log "));
        out << (at < 0 ? line : line.left(at));
    }
    return out;
}

} // namespace

TEST(PlannerRecordedTrace, TheRunIsTheRecordedOneOnOneAndOnFourWorkers)
{
    const QStringList single = traceAll(1);
    if (const QByteArray target = qgetenv("QOVA_PLANNER_TRACE_WRITE"); !target.isEmpty()) {
        QFile out(QString::fromLocal8Bit(target));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write((single.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        GTEST_SKIP() << "trace written to " << target.constData();
    }
    QFile file(traceRecordedFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << traceRecordedFile().toStdString();
    const QStringList recorded = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(single.size(), recorded.size());
    for (qsizetype i = 0; i < recorded.size(); ++i)
        EXPECT_EQ(single[i].toStdString(), recorded[i].toStdString()) << "line " << i + 1;
    // With workers the log differs by its queue lines; the run does not.
    const QStringList multi = traceAll(4);
    const QStringList expected = traceWithoutLogs(recorded);
    ASSERT_EQ(multi.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(multi[i].toStdString(), expected[i].toStdString()) << "line " << i + 1;
}

namespace {

// Every individual of the population scored again from its genes alone, as a
// whole grid (the way the save and the diagnosis expand): its record.
template <class Algorithm>
void expectWholeGridScores(Algorithm &A, TxpSchedulePlannerInitial &Model)
{
    for (const auto &individual : A.Population()) {
        ASSERT_TRUE(individual);
        TxpSchedulePlannerIndividual copy(Model, &A.PresetTemplate(), individual->Id());
        copy.Genes = individual->Genes;
        copy.ExpandFullSchedule();
        TxpSchedulePlannerIndividFitness whole;
        A.CalcFitness(whole, nullptr, copy);
        TraceDigest expected, got;
        traceAddFitness(expected, whole);
        traceAddFitness(got, individual->Fitness);
        EXPECT_EQ(traceBestLine(individual->Fitness), traceBestLine(whole)) << individual->Id();
        EXPECT_EQ(got.value, expected.value) << individual->Id();
    }
}

} // namespace

// The scores a generation keeps from the parents' parts are those of the
// whole grid, on both phases, with presets, exams and steps.
TEST(PlannerRecordedTrace, ScoresByPartsAreTheWholeGridsScores)
{
    const struct
    {
        std::uint32_t seed;
        int size;
        PlannerInstanceProfile profile;
    } cases[] = {
        {75, 16, PlannerInstanceProfile::Comparable},
        {76, 8, PlannerInstanceProfile::Realistic},
        {77, 16, PlannerInstanceProfile::Realistic},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seed);
        const PlannerInstance in = generatePlannerInstance(c.seed, c.size, c.profile);
        std::unique_ptr<TxpSchedulePlannerInitial> streamsModel = buildPlannerInstanceModel(in, PlannerModelTasks::Streams);
        std::map<int, TxpSchedulePlannerGroupSchedule> schedules;
        std::unique_ptr<TxpSchedulePlannerInitial> streamGroups;
        {
            TxpSchedulePlannerGeneticAlgStreams streams(*streamsModel, 2);
            addPlannerInstanceStreamGroups(in, streams);
            streams.SetSeed(c.seed);
            streams.InitializePopulation(nullptr);
            for (int g = 0; g < 8; ++g) {
                streams.OneGeneration(nullptr, 0.3);
                TxpSchedulePlannerIndividFitness best;
                streams.SortPopulation(best, nullptr, -1);
            }
            streams.Stop();
            ASSERT_TRUE(streams.Parts());
            expectWholeGridScores(streams, *streamsModel);
            streams.BuildGroupSchedules(nullptr, schedules, streamGroups);
        }
        std::unique_ptr<TxpSchedulePlannerInitial> groupsModel =
            buildPlannerInstanceModel(in, PlannerModelTasks::Groups, &schedules, streamGroups.get());
        TxpSchedulePlannerGeneticAlgGroups groups(*groupsModel, 2);
        groups.SetSeed(c.seed);
        groups.InitializePopulation(nullptr);
        for (int g = 0; g < 8; ++g) {
            groups.OneGeneration(nullptr, 0.3);
            TxpSchedulePlannerIndividFitness best;
            groups.SortPopulation(best, nullptr, -1);
        }
        groups.Stop();
        // One part per group: the groups never meet.
        ASSERT_TRUE(groups.Parts());
        EXPECT_EQ(groups.Parts()->Parts().size(), groupsModel->Tasks().size());
        expectWholeGridScores(groups, *groupsModel);
    }
}
