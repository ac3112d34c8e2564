#include "PlannerTestWorld.h"

#include "Exception.h"
#include "Format.h"
#include "cxlogger.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <random>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace planner_test;

namespace {

// The "genetic" log goes to a folder of this test program; it is written
// only while a test switches logging on.
TLogger *geneticLogger()
{
    static QTemporaryDir folder;
    static TLogger *logger = [] {
        TLogSystem::SetLogFolder(folder.path());
        return TLogSystem::GetLogger(QStringLiteral("genetic"));
    }();
    return logger;
}

// The texts of the lines written while it lives (date, time and the level's
// blanks cut off).
class LogCapture
{
public:
    LogCapture()
    {
        m_file = dynamic_cast<TFileLogger *>(geneticLogger())->FileName();
        m_start = QFile(m_file).size();
        TLogSystem::Enable();
    }
    ~LogCapture() { TLogSystem::Disable(); }

    QStringList lines() const
    {
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        file.seek(m_start);
        QStringList result;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const int tab = line.indexOf(QLatin1Char('\t'));
            QString text = line.mid(tab + 1);
            while (text.startsWith(QLatin1Char(' ')))
                text.remove(0, 1);
            result << text;
        }
        return result;
    }

private:
    QString m_file;
    qint64 m_start = 0;
};

// Groups scoring that counts its calls and can fail on one of them.
class CountingGroups : public TxpSchedulePlannerGeneticAlgGroups
{
public:
    using TxpSchedulePlannerGeneticAlgGroups::TxpSchedulePlannerGeneticAlgGroups;

    void CalcFitness(TxpSchedulePlannerIndividFitness &Fitness, TQThread *Thread,
                     const TxpSchedulePlannerIndividual &Individual) override
    {
        const int call = ++calls;
        if (call == failOnCall)
            throw Exception(QStringLiteral("scoring failed"));
        TxpSchedulePlannerGeneticAlgGroups::CalcFitness(Fitness, Thread, Individual);
    }

    std::atomic<int> calls{0};
    int failOnCall = 0;
};

// Three groups over two weeks; two of them share a teacher and a room, so
// that the penalties differ from individual to individual.
struct GeneticWorld : World
{
    GeneticWorld()
    {
        TxpSchedulePlannerInitialWork *a = work(10, 100);
        theme(a, 1, 4, 2, "300", "500");
        theme(a, 2, 3, 1, "300", "500")->PrevThemeId = 1;
        TxpSchedulePlannerInitialWork *b = work(11, 110);
        theme(b, 3, 6, 2, "300", "500");
        TxpSchedulePlannerInitialWork *c = work(12, 120, 2);
        theme(c, 4, 5, 1, "301", "501");
        theme(c, 5, 2, 1, "301", "501")->PrevThemeId = 4;
        complete();
    }
};

// Grains of the workers' sizing: every worker on every generation, and the
// caller alone after the first scoring (this world's generations take
// microseconds, so the default grain leaves them to the caller too).
constexpr std::chrono::microseconds EveryWorker{0};
constexpr std::chrono::microseconds CallerAlone = std::chrono::hours(1);
constexpr std::chrono::microseconds DefaultGrain = TxpSchedulePlannerGeneticAlg::DefaultWorkerGrain;

std::string genesText(const TxpSchedulePlannerGeneticAlg &Algorithm)
{
    std::string text;
    for (const auto &individual : Algorithm.Population()) {
        if (!individual) {
            text += "-\n";
            continue;
        }
        text += std::to_string(individual->Id()) + ':';
        for (const TxpScedulePlannerWorkSchedule &genes : individual->Genes) {
            text += ' ';
            for (const TxpSchedulePlannerWorkDay &gene : genes.Days)
                text += std::to_string(gene.Day) + '.' + std::to_string(gene.Pair) + ',';
        }
        text += '\n';
    }
    return text;
}

void expectRanked(const TxpSchedulePlannerGeneticAlg &Algorithm, int Last)
{
    for (int i = 0; i <= Last; ++i) {
        const auto &individual = Algorithm.Population()[std::size_t(i)];
        ASSERT_TRUE(individual) << i;
        EXPECT_NE(individual->Fitness.Penalty, -1) << i;
        if (i > 0) {
            EXPECT_LE(Algorithm.Population()[std::size_t(i - 1)]->Fitness.Penalty, individual->Fitness.Penalty) << i;
        }
    }
}

// An individual scored by parts has the fitness the whole grid gives its genes.
void expectScoredAsTheWholeGrid(const World &W, TxpSchedulePlannerGeneticAlgGroups &Algorithm,
                                const TxpSchedulePlannerIndividual &Individual, const char *Label)
{
    TxpSchedulePlannerIndividual whole(*W.model, &Algorithm.PresetTemplate(), 1);
    whole.Genes = Individual.Genes;
    whole.ExpandFullSchedule();
    TxpSchedulePlannerIndividFitness expected;
    Algorithm.CalcFitness(expected, nullptr, whole);
    const TxpSchedulePlannerIndividFitness &got = Individual.Fitness;
    EXPECT_EQ(got.Penalty, expected.Penalty) << Label;
    EXPECT_EQ(got.LeftPairs, expected.LeftPairs) << Label;
    EXPECT_EQ(got.PlacedPairs, expected.PlacedPairs) << Label;
    EXPECT_EQ(got.StudySchemeViolations, expected.StudySchemeViolations) << Label;
    EXPECT_EQ(got.SameTeachers, expected.SameTeachers) << Label;
    EXPECT_EQ(got.SameRooms, expected.SameRooms) << Label;
    EXPECT_EQ(got.PlacedPercents, expected.PlacedPercents) << Label;
    // Some lessons are placed.
    EXPECT_GT(expected.PlacedPairs, 0) << Label;
}

} // namespace

TEST(PlannerGeneticAlg, WorkersByRequestedCount)
{
    GeneticWorld world;
    geneticLogger();
    struct Case
    {
        unsigned requested;
        unsigned threads;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{5, 5}}) {
        CountingGroups algorithm(*world.model, c.requested);
        EXPECT_EQ(algorithm.FCalculateThreadsCount(), c.threads) << c.requested;
        EXPECT_EQ(algorithm.GenerationLength(), 20);
        if (c.threads < 2) {
            EXPECT_EQ(algorithm.Queue(), nullptr);
            EXPECT_TRUE(algorithm.FCalculateThreads().empty());
            continue;
        }
        ASSERT_NE(algorithm.Queue(), nullptr);
        EXPECT_EQ(algorithm.Queue()->Depth(), 60u);
        ASSERT_EQ(algorithm.FCalculateThreads().size(), c.threads);
        for (unsigned i = 0; i < c.threads; ++i)
            EXPECT_EQ(algorithm.FCalculateThreads()[i]->Name(), QString::number(i));
    }
}

TEST(PlannerGeneticAlg, LogLinesOfCreateAndDestroy)
{
    GeneticWorld world;
    struct Case
    {
        unsigned requested;
        QStringList expected; // the caller's lines, in order
    };
    const QString prefix = QStringLiteral("TxpSchedulePlannerGeneticAlgGroups.");
    const Case cases[] = {
        {0, {prefix + "Create\tNTHREADS=0", prefix + "FCalculateThreadsCount=1\tNTHREADS=1",
             prefix + "Destroy\tNTHREADS=1"}},
        {2, {prefix + "Create\tNTHREADS=0", prefix + "FCalculateThreadsCount=2\tNTHREADS=2",
             prefix + "GenerationLength = 20, PopulationLengthMultiplier = 3\tNTHREADS=2",
             prefix + "FCalculateThreads length = 2\tNTHREADS=2", prefix + "Destroy\tNTHREADS=2",
             prefix + "PushItem(nil) n\tNTHREADS=2", prefix + "PushItem(nil) n\tNTHREADS=2",
             prefix + "WaitForThreadTerminate[0]\tNTHREADS=0"}},
    };
    for (const Case &c : cases) {
        QStringList lines;
        {
            LogCapture capture;
            {
                CountingGroups algorithm(*world.model, c.requested);
            }
            lines = capture.lines();
        }
        QStringList own;
        for (QString line : lines) {
            if (line.startsWith(QLatin1String("TQThread")))
                continue;
            // The queue length: a worker may already have taken the item.
            line.replace(QRegularExpression(QStringLiteral("PushItem\\(nil\\) [0-9]+")), QStringLiteral("PushItem(nil) n"));
            own << line;
        }
        EXPECT_EQ(own.join(QLatin1Char('\n')).toStdString(), c.expected.join(QLatin1Char('\n')).toStdString())
            << c.requested;
        // Each worker: made on the caller's thread, then started and ended on its own.
        for (unsigned i = 0; i < c.requested && c.requested >= 2; ++i) {
            const QString name = QStringLiteral("TQThread\t") + QString::number(i) + QLatin1Char('\t');
            const qsizetype created = lines.indexOf(name + QStringLiteral("Created"));
            const qsizetype started = lines.indexOf(name + QStringLiteral("started"));
            const qsizetype finished = lines.indexOf(name + QStringLiteral("Finished"));
            EXPECT_GE(created, 0) << i;
            EXPECT_GT(started, created) << i;
            EXPECT_GT(finished, started) << i;
        }
    }
}

TEST(PlannerGeneticAlg, LogLinesOfOneScoredIndividual)
{
    World world;
    World::theme(world.work(10, 100), 1, 1);
    world.complete();
    LogCapture capture;
    CountingGroups algorithm(*world.model, 1);
    algorithm.SetSeed(5);
    algorithm.InitializePopulation(nullptr);
    const QStringList lines = capture.lines();
    const QString prefix = QStringLiteral("TxpSchedulePlannerGeneticAlgGroups.");
    const auto at = [&](const QString &Text) { return lines.indexOf(prefix + Text + QStringLiteral("\tNTHREADS=1")); };
    const TxpSchedulePlannerIndividual &best = *algorithm.Population().front();
    const QString id = QString::number(best.Id(), 16).toUpper();
    // Two decimals with the application's separator.
    const QString zero = xp::format(QStringLiteral("%f"), {0.0});
    EXPECT_EQ(zero.size(), 4);
    // One lesson of one pair, placed before the last pair of a weekday: no penalty.
    EXPECT_EQ(best.Fitness.Penalty, 0);
    EXPECT_GE(at("InitializePopulation"), 0);
    EXPECT_GT(at("SET population length 60"), at("InitializePopulation"));
    EXPECT_GT(at("InitializeFirstGeneration"), at("SET population length 60"));
    EXPECT_GT(at("SET Population[0]"), at("InitializeFirstGeneration"));
    EXPECT_GT(at("SET Population[19]"), at("SET Population[0]"));
    EXPECT_GT(at("SortPopulation 19"), at("SET Population[19]"));
    EXPECT_GE(lines.indexOf(QRegularExpression(QRegularExpression::escape(prefix)
                                               + QStringLiteral("CalcIndFitness\\([0-9A-F]+\\)=")
                                               + QRegularExpression::escape(zero) + QStringLiteral(" \tNTHREADS=1"))),
              0);
    EXPECT_GE(at(QStringLiteral("after sort POPULATION[0]=") + id + QStringLiteral(" PENALTY=") + zero), 0)
        << lines.join(QLatin1Char('\n')).toStdString();
}

TEST(PlannerGeneticAlg, InitializePopulation)
{
    geneticLogger();
    // 16 whole weeks: ⌈(Lessons + 1) / 16⌉ genes.
    World world(16 * 7 + 1);
    TxpSchedulePlannerInitialWork *fifteen = world.work(10, 100);
    World::theme(fifteen, 1, 15);
    TxpSchedulePlannerInitialWork *sixteen = world.work(10, 101);
    World::theme(sixteen, 2, 16);
    TxpSchedulePlannerInitialWork *none = world.work(11, 110);
    World::theme(none, 3, 0);
    world.complete();
    CountingGroups algorithm(*world.model, 1);
    algorithm.SetSeed(7);
    algorithm.InitializePopulation(nullptr);

    ASSERT_EQ(algorithm.Population().size(), 60u);
    expectRanked(algorithm, 19);
    for (std::size_t i = 20; i < 60; ++i)
        EXPECT_FALSE(algorithm.Population()[i]) << i;
    EXPECT_EQ(algorithm.calls.load(), 20);
    std::size_t mostOfSixteen = 0;
    for (std::size_t i = 0; i < 20; ++i) {
        const auto &genes = algorithm.Population()[i]->Genes;
        ASSERT_EQ(genes.size(), 3u);
        EXPECT_EQ(genes[0].Days.size(), 1u) << i;
        EXPECT_EQ(genes[2].Days.size(), 1u) << i;
        // Two drawn genes; the repair may merge an equal pair.
        EXPECT_GE(genes[1].Days.size(), 1u) << i;
        EXPECT_LE(genes[1].Days.size(), 2u) << i;
        mostOfSixteen = std::max(mostOfSixteen, genes[1].Days.size());
        for (const auto &list : genes) {
            for (const TxpSchedulePlannerWorkDay &gene : list.Days) {
                EXPECT_GE(gene.Day, 1);
                EXPECT_LE(gene.Day, 6);
                // The last of the 4 pairs is never drawn for a new individual.
                EXPECT_GE(gene.Pair, 1);
                EXPECT_LE(gene.Pair, 3);
            }
        }
    }
    EXPECT_EQ(mostOfSixteen, 2u);
}

TEST(PlannerGeneticAlg, ShortTermCountsOneWeek)
{
    geneticLogger();
    // Five days: no whole week, the lessons are spread over one.
    World world(5);
    World::theme(world.work(10, 100), 1, 3);
    world.complete();
    CountingGroups algorithm(*world.model, 1);
    algorithm.SetSeed(3);
    ASSERT_NO_THROW(algorithm.InitializePopulation(nullptr));
    std::size_t most = 0;
    for (std::size_t i = 0; i < 20; ++i)
        most = std::max(most, algorithm.Population()[i]->Genes[0].Days.size());
    // ⌈(3 + 1) / 1⌉ drawn genes, fewer after merging equal ones.
    EXPECT_GT(most, 1u);
    EXPECT_LE(most, 4u);
}

TEST(PlannerGeneticAlg, EmptyModelRaises)
{
    geneticLogger();
    World world;
    world.task(10);
    world.complete();
    CountingGroups algorithm(*world.model, 1);
    try {
        algorithm.InitializePopulation(nullptr);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Empty data!"));
    }
}

TEST(PlannerGeneticAlg, GenerationScoresOnlyTheChildren)
{
    geneticLogger();
    for (const unsigned threads : {1u, 3u}) {
        GeneticWorld world;
        CountingGroups algorithm(*world.model, threads);
        algorithm.SetSeed(11);
        algorithm.InitializePopulation(nullptr);
        ASSERT_EQ(algorithm.calls.load(), 20);
        for (int generation = 1; generation <= 3; ++generation) {
            algorithm.OneGeneration(nullptr, 0.3);
            // The children are new and unscored; the survivors keep their record.
            for (std::size_t i = 20; i < 60; ++i) {
                ASSERT_TRUE(algorithm.Population()[i]) << i;
                EXPECT_EQ(algorithm.Population()[i]->Fitness.Penalty, -1) << i;
            }
            TxpSchedulePlannerIndividFitness best;
            algorithm.SortPopulation(best, nullptr, -1);
            EXPECT_EQ(algorithm.calls.load(), 20 + 40 * generation) << threads;
            expectRanked(algorithm, 59);
            EXPECT_EQ(best.Penalty, algorithm.Population().front()->Fitness.Penalty);
            EXPECT_EQ(algorithm.GetBestIndivid(nullptr), algorithm.Population().front().get());
        }
    }
}

// With workers a child's gene lists are made by the thread that scores it:
// the children a scoring leaves out, and those a generation drops unscored,
// have theirs all the same.
TEST(PlannerGeneticAlg, ChildrenLeftUnscoredHaveTheirGenes)
{
    geneticLogger();
    const auto run = [](unsigned Threads, std::chrono::microseconds Grain) {
        GeneticWorld world;
        CountingGroups algorithm(*world.model, Threads);
        algorithm.SetWorkerGrain(Grain);
        algorithm.SetSeed(12);
        algorithm.InitializePopulation(nullptr);
        TxpSchedulePlannerIndividFitness best;
        algorithm.OneGeneration(nullptr, 0.5);
        algorithm.SortPopulation(best, nullptr, 29);
        for (std::size_t i = 30; i < 60; ++i)
            EXPECT_EQ(algorithm.Population()[i]->Fitness.Penalty, -1) << Threads << ' ' << i;
        std::string text = genesText(algorithm);
        // Bred from, then dropped unscored by the next generation.
        algorithm.OneGeneration(nullptr, 0.5);
        algorithm.OneGeneration(nullptr, 0.5);
        algorithm.SortPopulation(best, nullptr, -1);
        text += genesText(algorithm);
        EXPECT_EQ(algorithm.calls.load(), 20 + 10 + 40) << Threads;
        return text;
    };
    const std::string single = run(1, DefaultGrain);
    EXPECT_EQ(run(3, DefaultGrain), single);
    EXPECT_EQ(run(3, EveryWorker), single);
    EXPECT_EQ(run(8, EveryWorker), single);
}

TEST(PlannerGeneticAlg, MutationProbabilityHasAFloor)
{
    geneticLogger();
    const auto generationWith = [](double Probability) {
        GeneticWorld world;
        CountingGroups algorithm(*world.model, 1);
        algorithm.SetSeed(21);
        algorithm.InitializePopulation(nullptr);
        algorithm.OneGeneration(nullptr, Probability);
        return genesText(algorithm);
    };
    const std::string floor = generationWith(0.05);
    EXPECT_EQ(generationWith(0), floor);
    EXPECT_EQ(generationWith(-1.0 / 2000), floor);
    // A higher probability mutates more children: the draws differ.
    EXPECT_NE(generationWith(0.9), floor);
}

TEST(PlannerGeneticAlg, SameSeedSameTraceWithAnyThreadCount)
{
    geneticLogger();
    const auto trace = [](unsigned Threads, std::chrono::microseconds Grain) {
        GeneticWorld world;
        CountingGroups algorithm(*world.model, Threads);
        algorithm.SetWorkerGrain(Grain);
        algorithm.SetSeed(20261218);
        algorithm.InitializePopulation(nullptr);
        std::vector<double> penalties;
        for (int generation = 0; generation < 30; ++generation) {
            algorithm.OneGeneration(nullptr, 1.0 - double(generation) / 30);
            TxpSchedulePlannerIndividFitness best;
            algorithm.SortPopulation(best, nullptr, -1);
            penalties.push_back(best.Penalty);
        }
        algorithm.Stop();
        return std::make_pair(penalties, genesText(algorithm));
    };
    const auto single = trace(1, DefaultGrain);
    // The model is hard enough that the search moves.
    EXPECT_LT(single.first.back(), single.first.front());
    for (const unsigned threads : {2u, 8u}) {
        for (const auto grain : {DefaultGrain, EveryWorker, CallerAlone}) {
            const auto multi = trace(threads, grain);
            EXPECT_EQ(multi.first, single.first) << threads << ' ' << grain.count();
            EXPECT_EQ(multi.second, single.second) << threads << ' ' << grain.count();
        }
    }
}

TEST(PlannerGeneticAlg, PollingWaitsGiveTheSameRun)
{
    geneticLogger();
    const auto run = [](std::chrono::milliseconds Delay) {
        GeneticWorld world;
        CountingGroups algorithm(*world.model, 2);
        algorithm.SetWaitDelay(Delay);
        algorithm.SetSeed(33);
        algorithm.InitializePopulation(nullptr);
        for (int generation = 0; generation < 2; ++generation) {
            algorithm.OneGeneration(nullptr, 0.5);
            TxpSchedulePlannerIndividFitness best;
            algorithm.SortPopulation(best, nullptr, -1);
        }
        EXPECT_EQ(algorithm.calls.load(), 20 + 2 * 40);
        return genesText(algorithm);
    };
    EXPECT_EQ(run(std::chrono::milliseconds(1)), run(std::chrono::milliseconds(0)));
}

TEST(PlannerGeneticAlg, FailedScoringRanksLastAndRaisesAfterTheWait)
{
    geneticLogger();
    struct Case
    {
        unsigned threads;
        std::chrono::microseconds grain;
    };
    for (const Case c : {Case{1, DefaultGrain}, Case{3, DefaultGrain}, Case{3, EveryWorker}}) {
        const unsigned threads = c.threads;
        GeneticWorld world;
        CountingGroups algorithm(*world.model, threads);
        algorithm.SetWorkerGrain(c.grain);
        algorithm.SetSeed(4);
        algorithm.InitializePopulation(nullptr);
        algorithm.OneGeneration(nullptr, 0.1);
        algorithm.failOnCall = 20 + 7;
        TxpSchedulePlannerIndividFitness best;
        try {
            algorithm.SortPopulation(best, nullptr, -1);
            FAIL() << "no exception with " << threads;
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("scoring failed"));
        }
        if (threads < 2) {
            // On the caller's thread the failure ends the scoring at once.
            EXPECT_EQ(algorithm.calls.load(), 27);
            continue;
        }
        // Every pushed child was counted; the failed one ranks last from now on.
        EXPECT_EQ(algorithm.calls.load(), 60);
        int failed = 0;
        for (std::size_t i = 20; i < 60; ++i) {
            const double penalty = algorithm.Population()[i]->Fitness.Penalty;
            EXPECT_NE(penalty, -1) << i;
            failed += penalty == std::numeric_limits<double>::infinity();
        }
        EXPECT_EQ(failed, 1);
        algorithm.failOnCall = 0;
        algorithm.SortPopulation(best, nullptr, -1);
        EXPECT_EQ(algorithm.calls.load(), 60);
        EXPECT_EQ(algorithm.Population().back()->Fitness.Penalty, std::numeric_limits<double>::infinity());
        // The next generation breeds with it without harm.
        algorithm.OneGeneration(nullptr, 0.1);
        algorithm.SortPopulation(best, nullptr, -1);
        expectRanked(algorithm, 59);
    }
}

TEST(PlannerGeneticAlg, StopEndsTheWorkersAndKeepsThem)
{
    geneticLogger();
    GeneticWorld world;
    CountingGroups algorithm(*world.model, 4);
    algorithm.SetSeed(9);
    algorithm.InitializePopulation(nullptr);
    algorithm.Stop();
    ASSERT_EQ(algorithm.FCalculateThreads().size(), 4u);
    for (const auto &thread : algorithm.FCalculateThreads())
        EXPECT_TRUE(thread->Finished()) << thread->Name().toStdString();
    ASSERT_NE(algorithm.GetBestIndivid(nullptr), nullptr);
}

TEST(PlannerGeneticAlg, DestroyWithMoreWorkersThanTheQueueHolds)
{
    geneticLogger();
    GeneticWorld world;
    LogCapture capture;
    // More wake-up items than places in the queue, and after Stop no worker
    // takes one out: none may be waited for.
    auto algorithm = std::make_unique<CountingGroups>(*world.model, 64);
    ASSERT_EQ(algorithm->FCalculateThreads().size(), 64u);
    algorithm->Stop();
    algorithm.reset();
    const QStringList lines = capture.lines();
    int wakeUps = 0;
    int finished = 0;
    for (const QString &line : lines) {
        wakeUps += line.contains(QLatin1String(".PushItem(nil) "));
        finished += line.startsWith(QLatin1String("TQThread\t")) && line.endsWith(QLatin1String("\tFinished"));
    }
    EXPECT_EQ(wakeUps, 64);
    EXPECT_EQ(finished, 64);
}

// The algorithm's generator is std::mt19937 under another form: the same raw
// numbers from the same seed, over many refills of its state, the same values
// of the two mappings the algorithm draws through, and the same numbers after
// draws stepped over (as the breeding thread steps over a child's).
TEST(PlannerGeneticAlg, GeneratorDrawsAsTheStandardTwister)
{
    for (const std::uint32_t seed : {0u, 1u, 5489u, 73u, 20261218u, 0x80000000u, 0xFFFFFFFFu}) {
        TxpSchedulePlannerRandom own(seed);
        std::mt19937 standard(seed);
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ(own(), std::uint32_t(standard())) << seed << ' ' << i;
        // Below N and [0, 1), from the next draws of each; below N ≤ 0 is 0
        // and takes no draw.
        for (const int n : {0, -3, 1, 2, 3, 6, 7, 1000, 268435455, std::numeric_limits<int>::max()}) {
            for (int i = 0; i < 300; ++i) {
                const int expected = n <= 0 ? 0 : int((std::uint64_t(std::uint32_t(standard())) * std::uint64_t(n)) >> 32);
                ASSERT_EQ(own.Below(n), expected) << seed << ' ' << n;
            }
        }
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ(own.Real(), double(std::uint32_t(standard())) / 4294967296.0) << seed << ' ' << i;
        // Stepping over draws, and a copy going on alike.
        for (const std::uint64_t n : {0ull, 1ull, 7ull, 623ull, 624ull, 625ull, 1248ull, 5000ull}) {
            own.Advance(n);
            standard.discard(n);
            TxpSchedulePlannerRandom copy = own;
            for (int i = 0; i < 700; ++i) {
                const std::uint32_t expected = std::uint32_t(standard());
                ASSERT_EQ(own(), expected) << seed << ' ' << n << ' ' << i;
                ASSERT_EQ(copy(), expected) << seed << ' ' << n << ' ' << i;
            }
        }
        // Seeded again, from the start.
        own.seed(seed + 1);
        standard.seed(seed + 1);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(own(), std::uint32_t(standard())) << seed + 1 << ' ' << i;
    }
    // Without a seed: std::mt19937's default one.
    TxpSchedulePlannerRandom own;
    std::mt19937 standard;
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(own(), std::uint32_t(standard())) << i;
}

TEST(PlannerGeneticAlg, AWorkerTakesOneItemAtATimeAndAWakeUpGivesANullOne)
{
    GeneticWorld world;
    std::vector<std::unique_ptr<TxpSchedulePlannerIndividual>> owned;
    for (int i = 0; i < 3; ++i)
        owned.push_back(std::make_unique<TxpSchedulePlannerIndividual>(*world.model, nullptr, i));
    TxpSchedulePlannerIndividualQueue queue(4);
    std::vector<TxpSchedulePlannerIndividual *> pushed{owned[0].get(), nullptr, owned[1].get(), owned[2].get()};
    queue.PushAll(pushed, 2);
    EXPECT_EQ(queue.Length(), 4u);
    // Wake-ups beyond the depth are not kept; they do not count as items.
    queue.Wake(6);
    EXPECT_EQ(queue.Length(), 4u);
    for (TxpSchedulePlannerIndividual *expected : pushed) {
        TxpSchedulePlannerIndividual *got = owned[0].get();
        ASSERT_TRUE(queue.Pop(got, std::chrono::milliseconds(10)));
        EXPECT_EQ(got, expected);
    }
    EXPECT_TRUE(queue.Empty());
    for (int i = 0; i < 4; ++i) {
        TxpSchedulePlannerIndividual *got = owned[0].get();
        ASSERT_TRUE(queue.Pop(got, std::chrono::milliseconds(10))) << i;
        EXPECT_EQ(got, nullptr) << i;
    }
    TxpSchedulePlannerIndividual *none = nullptr;
    EXPECT_FALSE(queue.Pop(none, std::chrono::milliseconds(1)));
}

// Dropped children are made again as the next generation's: a scored one,
// renewed, is as a new one.
TEST(PlannerGeneticAlg, ARenewedIndividualIsAsANewOne)
{
    geneticLogger();
    GeneticWorld world;
    CountingGroups algorithm(*world.model, 1);
    algorithm.SetSeed(5);
    algorithm.InitializePopulation(nullptr);
    TxpSchedulePlannerIndividFitness best;
    algorithm.OneGeneration(nullptr, 0.5);
    algorithm.SortPopulation(best, nullptr, -1);
    TxpSchedulePlannerIndividual &used = *algorithm.Population().front();
    ASSERT_NE(used.Fitness.Penalty, -1);
    used.Renew(0x0123456);
    EXPECT_EQ(used.Id(), 0x0123456);
    EXPECT_EQ(used.Fitness.Penalty, -1);
    EXPECT_TRUE(used.Fitness.PlacedPercents.empty());
    EXPECT_TRUE(used.PartResults.empty());
    EXPECT_EQ(used.SameGenesFitness, nullptr);
    EXPECT_TRUE(used.FullSchedule().empty());
    ASSERT_EQ(used.Genes.size(), world.model->Works().size());
    for (const TxpScedulePlannerWorkSchedule &list : used.Genes)
        EXPECT_TRUE(list.Days.empty());
    EXPECT_EQ(used.Start(), &algorithm.PresetTemplate());
}

// Themes made for two works in turn (as the input builder meets them): the
// parts still form, and score as the whole grid does.
TEST(PlannerGeneticAlg, WorksWhoseThemesWereMadeInTurnAreScoredByParts)
{
    geneticLogger();
    World world;
    TxpSchedulePlannerInitialWork *a = world.work(10, 100);
    TxpSchedulePlannerInitialWork *b = world.work(10, 101, 2);
    World::theme(a, 1, 4, 1, "300", "500");
    World::theme(b, 2, 3, 1, "301", "501");
    World::theme(a, 3, 4, 2, "300", "500")->PrevThemeId = 1;
    World::theme(b, 4, 2, 1, "301", "501")->PrevThemeId = 2;
    TxpSchedulePlannerInitialWork *c = world.work(11, 110);
    World::theme(c, 5, 5, 1, "300", "502");
    world.complete();
    TxpSchedulePlannerGeneticAlgGroups algorithm(*world.model, 1);
    algorithm.SetSeed(8);
    algorithm.InitializePopulation(nullptr);
    ASSERT_NE(algorithm.Parts(), nullptr);
    EXPECT_EQ(algorithm.Parts()->Parts().size(), 2u);
    for (int generation = 0; generation < 3; ++generation) {
        algorithm.OneGeneration(nullptr, 0.5);
        TxpSchedulePlannerIndividFitness best;
        algorithm.SortPopulation(best, nullptr, -1);
    }
    for (const auto &individual : algorithm.Population()) {
        ASSERT_TRUE(individual);
        expectScoredAsTheWholeGrid(world, algorithm, *individual, "bred");
    }
}

// Genes the search by slot words does not take (a pair of 24 or more reaches
// into the next day, a pair 0 or past the day's last, a Sunday) and lessons
// of two pairs: scored by parts as the whole grid scores them.
TEST(PlannerGeneticAlg, UnusualGenesAreScoredByPartsAsTheWholeGrid)
{
    geneticLogger();
    World world;
    TxpSchedulePlannerInitialWork *a = world.work(10, 100);
    TxpSchedulePlannerInitialWork *b = world.work(10, 101, 2);
    World::theme(a, 1, 3, 1, "300", "500");
    World::theme(a, 2, 2, 1, "300", "500")->PrevThemeId = 1;
    World::theme(b, 3, 4, 2, "301", "501");
    world.complete();
    TxpSchedulePlannerGeneticAlgGroups algorithm(*world.model, 1);
    algorithm.SetSeed(3);
    algorithm.InitializePopulation(nullptr);
    ASSERT_NE(algorithm.Parts(), nullptr);
    const struct
    {
        const char *name;
        TxpScedulePlannerWorkSchedule a;
        TxpScedulePlannerWorkSchedule b;
    } cases[] = {
        {"a pair of 25 is the next day's first", genes({{Mon, 25}}), genes({{Wed, 1}})},
        {"a Sunday gene", genes({{Mon, 1}, {Sun, 2}}), genes({{Sun, 1}})},
        {"pair 0 and a pair past the last", genes({{Tue, 0}, {Wed, 3}}), genes({{Mon, 5}, {Thu, 2}})},
        {"two pairs from the last pair", genes({{Mon, 4}, {Tue, 2}}), genes({{Mon, 4}, {Tue, 4}})},
        {"both on one slot", genes({{Thu, 2}}), genes({{Thu, 1}, {Thu, 2}})},
    };
    for (const auto &c : cases) {
        TxpSchedulePlannerIndividual &individual = *algorithm.Population().front();
        individual.Genes = {c.a, c.b};
        individual.Fitness = TxpSchedulePlannerIndividFitness();
        individual.PartResults.clear();
        individual.SameGenesFitness.reset();
        individual.ClashBase.reset();
        algorithm.CalcIndFitness(nullptr, individual);
        ASSERT_EQ(individual.PartResults.size(), algorithm.Parts()->Parts().size()) << c.name;
        expectScoredAsTheWholeGrid(world, algorithm, individual, c.name);
    }
}

namespace {

// Notes which thread scores each individual; a worker holds its first one
// until the caller has scored one (or a time-out), so that the caller finds
// work left when it may take some, and the caller may take its time over
// each, so that workers called on find work left.
class ThreadNotingGroups : public TxpSchedulePlannerGeneticAlgGroups
{
public:
    using TxpSchedulePlannerGeneticAlgGroups::TxpSchedulePlannerGeneticAlgGroups;

    void CalcFitness(TxpSchedulePlannerIndividFitness &Fitness, TQThread *Thread,
                     const TxpSchedulePlannerIndividual &Individual) override
    {
        if (std::this_thread::get_id() == caller) {
            ++callerCalls;
            std::this_thread::sleep_for(callerPause);
        } else {
            ++workerCalls;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (holdWorkers && callerCalls.load() == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        TxpSchedulePlannerGeneticAlgGroups::CalcFitness(Fitness, Thread, Individual);
    }

    std::thread::id caller = std::this_thread::get_id();
    bool holdWorkers = false;
    std::chrono::microseconds callerPause{0};
    std::atomic<int> callerCalls{0};
    std::atomic<int> workerCalls{0};
};

} // namespace

TEST(PlannerGeneticAlg, CallerScoresBesideTheWorkersOnlyWhenNothingIsLogged)
{
    TLogger *logger = geneticLogger();
    const qint32 level = logger->Level();
    const auto run = [](unsigned Threads, bool Hold) {
        GeneticWorld world;
        ThreadNotingGroups algorithm(*world.model, Threads);
        algorithm.holdWorkers = Hold;
        algorithm.SetSeed(33);
        algorithm.InitializePopulation(nullptr);
        algorithm.OneGeneration(nullptr, 0.5);
        TxpSchedulePlannerIndividFitness best;
        algorithm.SortPopulation(best, nullptr, -1);
        EXPECT_EQ(algorithm.callerCalls.load() + algorithm.workerCalls.load(), 20 + 40) << Threads;
        return std::make_pair(genesText(algorithm), algorithm.callerCalls.load());
    };
    // The log system is off outside a capture.
    const auto single = run(1, false);
    EXPECT_EQ(single.second, 60);
    const auto quiet = run(3, true);
    EXPECT_GT(quiet.second, 0);
    EXPECT_EQ(quiet.first, single.first);
    // A caller's scoring would write its lines as the caller's: with the log
    // on, the workers score every individual.
    logger->SetLevel(3);
    std::pair<std::string, int> logged;
    {
        LogCapture capture;
        logged = run(3, false);
    }
    logger->SetLevel(level);
    EXPECT_EQ(logged.second, 0);
    EXPECT_EQ(logged.first, single.first);
}

// A generation calls on as many threads as the work of the one before holds
// grains (here the caller takes a millisecond over each child): a grain of
// an hour leaves them to the caller alone, one of 0 calls on every worker,
// and paused workers always take part. The genes are the same whoever makes
// and scores the children.
TEST(PlannerGeneticAlg, WorkersCalledOnByTheWorkOfTheLastGeneration)
{
    geneticLogger();
    struct Case
    {
        const char *name;
        std::chrono::microseconds grain;
        std::chrono::milliseconds pause;
        unsigned engaged;
    };
    const auto run = [](unsigned Threads, const Case &C, int &WorkerCalls) {
        GeneticWorld world;
        ThreadNotingGroups algorithm(*world.model, Threads);
        algorithm.SetWorkerGrain(C.grain);
        algorithm.SetWaitDelay(C.pause);
        algorithm.SetSeed(41);
        algorithm.InitializePopulation(nullptr);
        // Random plans: the first scoring calls on every worker.
        EXPECT_EQ(algorithm.EngagedWorkers(), Threads < 2 ? 0u : Threads) << C.name;
        algorithm.callerPause = std::chrono::milliseconds(1);
        algorithm.workerCalls = 0;
        algorithm.callerCalls = 0;
        for (int generation = 0; generation < 3; ++generation) {
            algorithm.OneGeneration(nullptr, 0.5);
            TxpSchedulePlannerIndividFitness best;
            algorithm.SortPopulation(best, nullptr, -1);
        }
        EXPECT_EQ(algorithm.callerCalls.load() + algorithm.workerCalls.load(), 3 * 40) << C.name;
        if (Threads >= 2) {
            EXPECT_EQ(algorithm.EngagedWorkers(), C.engaged) << C.name;
        }
        WorkerCalls = algorithm.workerCalls.load();
        return genesText(algorithm);
    };
    int none = 0;
    const std::string single = run(1, Case{"one thread", DefaultGrain, std::chrono::milliseconds(0), 0}, none);
    EXPECT_EQ(none, 0);
    const Case cases[] = {
        {"a grain of an hour", CallerAlone, std::chrono::milliseconds(0), 0},
        {"every worker", EveryWorker, std::chrono::milliseconds(0), 4},
        {"paused workers", CallerAlone, std::chrono::milliseconds(1), 4},
    };
    for (const Case &c : cases) {
        int workerCalls = -1;
        EXPECT_EQ(run(4, c, workerCalls), single) << c.name;
        if (c.engaged == 0) {
            EXPECT_EQ(workerCalls, 0) << c.name;
        } else {
            EXPECT_GT(workerCalls, 0) << c.name;
        }
    }
}

// The threads the measured speed-ups allow: fewer after a scoring that kept
// fewer than half its threads busy, more while they keep three quarters
// busy at the cap, one more after 64 scorings without a change, within 1
// and the processors.
TEST(PlannerGeneticAlg, ThreadCapFollowsTheSpeedUps)
{
    using std::chrono::microseconds;
    struct Case
    {
        const char *name;
        unsigned cap;
        unsigned threads;
        microseconds work;
        microseconds wall;
        unsigned expected;
    };
    const Case cases[] = {
        {"one thread measures nothing", 8, 1, microseconds(900), microseconds(1000), 8},
        {"threads kept busy", 8, 8, microseconds(7000), microseconds(1000), 8},
        {"a stalled scoring halves", 8, 8, microseconds(3000), microseconds(1000), 4},
        {"two threads, no gain", 8, 2, microseconds(900), microseconds(1000), 1},
        {"busy at the cap doubles", 2, 2, microseconds(1600), microseconds(1000), 4},
        {"busy below the cap stays", 4, 2, microseconds(1600), microseconds(1000), 4},
        {"middling stays", 4, 4, microseconds(2500), microseconds(1000), 4},
        {"never above the processors", 6, 6, microseconds(6000), microseconds(1000), 8},
        {"never below one", 1, 3, microseconds(100), microseconds(1000), 1},
    };
    for (const Case &c : cases) {
        TxpSchedulePlannerThreadCap cap(8);
        cap.Cap = c.cap;
        cap.Scored(c.threads, c.work, c.wall);
        EXPECT_EQ(cap.Cap, c.expected) << c.name;
    }
    // A halved cap is tried higher again, one at a time.
    TxpSchedulePlannerThreadCap cap(3);
    cap.Scored(2, microseconds(500), microseconds(1000));
    ASSERT_EQ(cap.Cap, 1u);
    for (int i = 0; i < 63; ++i)
        cap.Scored(1, microseconds(100), microseconds(100));
    EXPECT_EQ(cap.Cap, 1u);
    cap.Scored(1, microseconds(100), microseconds(100));
    EXPECT_EQ(cap.Cap, 2u);
    for (int i = 0; i < 64; ++i)
        cap.Scored(1, microseconds(100), microseconds(100));
    EXPECT_EQ(cap.Cap, 3u);
    for (int i = 0; i < 200; ++i)
        cap.Scored(1, microseconds(100), microseconds(100));
    EXPECT_EQ(cap.Cap, 3u);
}

// Workers or not, by the wall times of generations taken by turns: a run
// starts with them, a trial takes blocks of each kind in turn, workers stay
// only when they gain a twentieth, and a confirmed choice holds twice as long.
TEST(PlannerGeneticAlg, PoolTrialKeepsTheFasterGenerations)
{
    using std::chrono::microseconds;
    using Trial = TxpSchedulePlannerPoolTrial;
    // One trial: the kinds it asked for, each generation taking its time.
    const auto trial = [](Trial &T, microseconds With, microseconds Without) {
        std::string kinds;
        for (int i = 0; i < Trial::Block * Trial::Blocks; ++i) {
            const bool workers = T.UseWorkers();
            kinds += workers ? 'w' : '-';
            T.Generation(workers, workers ? With : Without);
        }
        return kinds;
    };
    Trial t;
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(t.UseWorkers()) << i;
        t.Generation(true, microseconds(1000));
    }
    EXPECT_EQ(trial(t, microseconds(1000), microseconds(2000)), "wwww----wwww----");
    EXPECT_TRUE(t.Workers);
    EXPECT_EQ(t.Left, 512);
    struct Case
    {
        const char *name;
        microseconds with;
        microseconds without;
        bool workers;
        int left;
    };
    const Case cases[] = {
        {"workers slower", microseconds(2000), microseconds(1000), false, 256},
        {"workers slower again", microseconds(2000), microseconds(1000), false, 512},
        {"equal: workers must gain", microseconds(1000), microseconds(1000), false, 1024},
        {"a twentieth faster", microseconds(940), microseconds(1000), true, 256},
    };
    for (const Case &c : cases) {
        for (int i = t.Left; i > 0; --i)
            t.Generation(t.UseWorkers(), microseconds(1));
        ASSERT_EQ(t.Left, 0) << c.name;
        trial(t, c.with, c.without);
        EXPECT_EQ(t.Workers, c.workers) << c.name;
        EXPECT_EQ(t.Left, c.left) << c.name;
        EXPECT_EQ(t.UseWorkers(), c.workers) << c.name;
    }
    // A choice confirmed again and again holds at most 4096 generations.
    for (int round = 0; round < 8; ++round) {
        for (int i = t.Left; i > 0; --i)
            t.Generation(t.UseWorkers(), microseconds(1));
        trial(t, microseconds(500), microseconds(1000));
    }
    EXPECT_EQ(t.Left, 4096);
}

TEST(PlannerGeneticAlg, ClashesRecountedOnlyWhereAChildDiffersMatchAFullCount)
{
    geneticLogger();
    // Groups sharing teachers and rooms, with and without rooms to move to.
    for (const bool alternatives : {false, true}) {
        SCOPED_TRACE(alternatives ? "with alternative rooms" : "without alternative rooms");
        World world;
        for (int group = 0; group < 4; ++group) {
            TxpSchedulePlannerInitialWork *lectures = world.work(20 + group, 200 + 2 * group);
            TxpSchedulePlannerInitialWork *practice = world.work(20 + group, 201 + 2 * group, 2);
            World::theme(lectures, 10 * group + 1, 6, 1, "500", group % 2 ? "300" : "301");
            World::theme(practice, 10 * group + 2, 5, 1, group < 2 ? "501" : "500", "302");
            World::theme(lectures, 10 * group + 3, 4, 2, "501", "300")->PrevThemeId = 10 * group + 1;
        }
        if (alternatives) {
            world.model->RoomsAlternatives().Add(500, 502);
            world.model->RoomsAlternatives().Add(501, 503);
        }
        world.complete();
        TxpSchedulePlannerGeneticAlgGroups algorithm(*world.model, 1);
        algorithm.SetSeed(21);
        algorithm.InitializePopulation(nullptr);
        ASSERT_NE(algorithm.Parts(), nullptr);
        int fromParent = 0;
        int clashing = 0;
        for (int generation = 0; generation < 6; ++generation) {
            algorithm.OneGeneration(nullptr, 0.5);
            for (const auto &individual : algorithm.Population())
                fromParent += individual && individual->Fitness.Penalty == -1 && individual->ClashBase ? 1 : 0;
            TxpSchedulePlannerIndividFitness best;
            algorithm.SortPopulation(best, nullptr, -1);
            for (const auto &individual : algorithm.Population()) {
                ASSERT_TRUE(individual);
                EXPECT_EQ(individual->ClashBase, nullptr);
                ASSERT_NE(individual->SlotClashes, nullptr);
                TxpSchedulePlannerIndividual whole(*world.model, &algorithm.PresetTemplate(), 1);
                whole.Genes = individual->Genes;
                whole.ExpandFullSchedule();
                TxpSchedulePlannerIndividFitness expected;
                algorithm.CalcFitness(expected, nullptr, whole);
                EXPECT_EQ(individual->Fitness.SameTeachers, expected.SameTeachers);
                EXPECT_EQ(individual->Fitness.SameRooms, expected.SameRooms);
                EXPECT_EQ(individual->Fitness.Penalty, expected.Penalty);
                clashing += expected.SameTeachers + expected.SameRooms > 0 ? 1 : 0;
            }
        }
        // The recount from a parent ran, on plans that have clashes.
        EXPECT_GT(fromParent, 0);
        EXPECT_GT(clashing, 0);
    }
}
