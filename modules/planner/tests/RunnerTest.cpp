// The planner's run loop without a thread or a window: the counter of cycles
// without improvement, the automatic stop, pause, resume and break, the
// close flag, a failing cycle and the time limit.

#include "PlannerTestWorld.h"

#include "Exception.h"
#include "cxlogger.h"
#include "xpSchedulePlannerDiagnosisUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerRunnerUnit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace planner_test;

namespace {

// Every individual scores the current base penalty, which a test lowers
// between cycles; a failure can be asked for.
class BasePenaltyGroups : public TxpSchedulePlannerGeneticAlgGroups
{
public:
    using TxpSchedulePlannerGeneticAlgGroups::TxpSchedulePlannerGeneticAlgGroups;

    void CalcFitness(TxpSchedulePlannerIndividFitness &Fitness, TQThread *Thread,
                     const TxpSchedulePlannerIndividual &Individual) override
    {
        TxpSchedulePlannerGeneticAlgGroups::CalcFitness(Fitness, Thread, Individual);
        if (fail.load())
            throw Exception(QStringLiteral("scoring failed"));
        Fitness.Penalty = base.load();
    }

    std::atomic<double> base{100};
    std::atomic<bool> fail{false};
};

struct RunWorld : World
{
    RunWorld()
    {
        theme(work(10, 100), 1, 2, 1, "300", "500");
        theme(work(11, 110), 2, 2, 1, "300", "500");
        complete();
    }
};

struct RunFixture
{
    explicit RunFixture(int FxCount, unsigned Threads = 1) : algorithm(*world.model, Threads), runner(algorithm, FxCount)
    {
        algorithm.SetSeed(11);
        algorithm.InitializePopulation(nullptr);
        runner.PauseStep = std::chrono::milliseconds(1);
        runner.OnCycle = [this] {
            counters.push_back(runner.StagnationCount());
            if (onCycle)
                onCycle();
        };
        runner.OnSetState = [this](bool Running) { events += Running ? "run " : "stopped "; };
        runner.OnClose = [this] { events += "close "; };
    }
    RunWorld world;
    BasePenaltyGroups algorithm;
    TxpSchedulePlannerRunner runner;
    std::vector<int> counters; // at every call of OnCycle
    std::string events;
    std::function<void()> onCycle;
};

} // namespace

TEST(PlannerRunner, StopsAtTheFirstCycleWhoseCounterExceedsFxCount)
{
    struct Case
    {
        const char *name;
        int fxCount;
        // cycle (1-based) after which the base penalty falls by one
        std::vector<int> drops;
        std::vector<int> counters;
    };
    const Case cases[] = {
        {"the first cycle finds the best", 5, {}, {0, 1, 2, 3, 4, 5, 6}},
        {"improvements reset the counter", 2, {1, 3}, {0, 0, 1, 0, 1, 2, 3}},
        {"FxCount 0 is taken as 1", 0, {}, {0, 1, 2}},
        {"a negative FxCount is taken as 1", -3, {}, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        RunFixture run(c.fxCount, 2);
        int cycle = 0;
        run.onCycle = [&] {
            ++cycle;
            for (int d : c.drops)
                if (d == cycle)
                    run.algorithm.base.store(run.algorithm.base.load() - 1);
        };
        run.runner.Run();
        EXPECT_EQ(run.counters, c.counters) << c.name;
        EXPECT_EQ(run.runner.Cycles(), int(c.counters.size())) << c.name;
        EXPECT_EQ(run.runner.FxCount(), std::max(1, c.fxCount)) << c.name;
        EXPECT_TRUE(run.runner.StopRequested->load()) << c.name;
        EXPECT_EQ(run.events, "close ") << c.name;
        EXPECT_EQ(run.runner.BestFitness().Penalty, 100.0 - double(c.drops.size())) << c.name;
        // Planner.Stop ended the workers.
        for (const auto &worker : run.algorithm.FCalculateThreads())
            EXPECT_TRUE(worker->Finished()) << c.name;
    }
}

TEST(PlannerRunner, APauseThenResumeContinuesTheCounter)
{
    RunFixture run(4);
    int cycle = 0;
    int pauseSteps = 0;
    run.onCycle = [&] {
        if (run.runner.Paused->load()) {
            // Three refreshes while paused, then the user resumes.
            if (++pauseSteps == 3)
                run.runner.Paused->store(false);
            return;
        }
        if (++cycle == 2)
            run.runner.Paused->store(true);
    };
    run.runner.Run();
    // Cycle 2 paused (its counter shown once more on the stop and at each
    // step), then the counter goes on from 1 up to the stop.
    EXPECT_EQ(run.counters, (std::vector<int>{0, 1, 1, 1, 1, 2, 3, 4, 5}));
    EXPECT_EQ(run.events, "stopped run close ");
    EXPECT_EQ(run.runner.Cycles(), 6);
}

TEST(PlannerRunner, APauseThenBreakEndsAfterTheCurrentCycleKeepingTheBest)
{
    RunFixture run(100);
    int cycle = 0;
    run.onCycle = [&] {
        if (run.runner.Paused->load()) {
            run.runner.BreakRequested->store(true);
            return;
        }
        ++cycle;
        run.algorithm.base.store(run.algorithm.base.load() - 1);
        if (cycle == 3)
            run.runner.Paused->store(true);
    };
    run.runner.Run();
    EXPECT_EQ(run.runner.Cycles(), 3);
    EXPECT_EQ(run.events, "stopped stopped close ");
    EXPECT_TRUE(run.runner.StopRequested->load());
    // The third cycle's children were scored before the last drop.
    EXPECT_EQ(run.runner.BestFitness().Penalty, 98.0);
}

TEST(PlannerRunner, AClosedRunEndsWithoutAnotherCycle)
{
    struct Case
    {
        const char *name;
        bool whilePaused;
        std::string events;
    };
    const Case cases[] = {{"running", false, "close "}, {"paused", true, "stopped close "}};
    for (const Case &c : cases) {
        RunFixture run(100);
        run.onCycle = [&] {
            if (run.runner.Cycles() == 2 && !run.runner.RunClosed->load()) {
                if (c.whilePaused && !run.runner.Paused->load())
                    run.runner.Paused->store(true);
                else
                    run.runner.RunClosed->store(true);
            }
        };
        run.runner.Run();
        EXPECT_EQ(run.runner.Cycles(), 2) << c.name;
        EXPECT_EQ(run.events, c.events) << c.name;
        // A close is no user's stop.
        EXPECT_FALSE(run.runner.StopRequested->load()) << c.name;
    }
}

TEST(PlannerRunner, AFailingCycleStopsThePlannerAndReachesTheCaller)
{
    RunFixture run(100, 2);
    run.onCycle = [&] {
        if (run.runner.Cycles() == 2)
            run.algorithm.fail.store(true);
    };
    EXPECT_THROW(run.runner.Run(), Exception);
    EXPECT_EQ(run.runner.Cycles(), 2);
    EXPECT_EQ(run.events, "");
    for (const auto &worker : run.algorithm.FCalculateThreads())
        EXPECT_TRUE(worker->Finished());
}

TEST(PlannerRunner, TheTimeLimitStopsTheRun)
{
    RunFixture run(100000);
    run.runner.TimeLimit = std::chrono::milliseconds(5);
    run.onCycle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(6)); };
    run.runner.Run();
    EXPECT_EQ(run.runner.Cycles(), 1);
    EXPECT_TRUE(run.runner.StopRequested->load());
    EXPECT_EQ(run.events, "close ");
    EXPECT_GE(run.runner.Elapsed().count(), 6);
}

TEST(PlannerRunner, AnFxCountBelowOneIsLoggedAsTakenAsOne)
{
    static QTemporaryDir folder;
    TLogSystem::SetLogFolder(folder.path());
    auto *logger = dynamic_cast<TFileLogger *>(TLogSystem::GetLogger(QStringLiteral("genetic")));
    ASSERT_NE(logger, nullptr);
    const QString file = logger->FileName();
    const qint64 start = QFile(file).size();
    RunWorld world;
    BasePenaltyGroups algorithm(*world.model, 1);
    TLogSystem::Enable();
    TxpSchedulePlannerRunner runner(algorithm, 0);
    TxpSchedulePlannerRunner accepted(algorithm, 1);
    TLogSystem::Disable();
    QFile log(file);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(start);
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_EQ(text.count(QStringLiteral("FxCount 0 is below 1, 1 is taken")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("FxCount")), 1) << text.toStdString();
    EXPECT_EQ(runner.FxCount(), 1);
}

// The benchmark's check of the best plan: asked after each cycle until it
// first holds, its cycle and time kept, the run itself unchanged.
TEST(PlannerRunner, TheHardFreeCheckKeepsItsFirstCycleAndGoesOn)
{
    RunFixture run(2, 2);
    int cycle = 0;
    run.onCycle = [&] {
        // Drops after cycles 1 and 3: the best is 100, 99, 99, 98, 98, ...
        if (++cycle == 1 || cycle == 3)
            run.algorithm.base.store(run.algorithm.base.load() - 1);
    };
    std::vector<int> asked;
    run.runner.HardFree = [&](const TxpSchedulePlannerIndividFitness &Best) {
        asked.push_back(run.runner.Cycles());
        return Best.Penalty <= 98;
    };
    run.runner.Run();
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(run.runner.HardFreeCycle(), 4);
    EXPECT_LE(run.runner.HardFreeElapsed(), run.runner.Elapsed());
    // The stop by the counter as without the check.
    EXPECT_EQ(run.counters, (std::vector<int>{0, 0, 1, 0, 1, 2, 3}));

    RunFixture never(3);
    never.runner.HardFree = [](const TxpSchedulePlannerIndividFitness &) { return false; };
    never.runner.Run();
    EXPECT_EQ(never.runner.HardFreeCycle(), -1);
    EXPECT_EQ(never.runner.HardFreeElapsed().count(), 0);
}

// With the real fitness and a fixed seed, a run with the check (which
// replays the best plan, as the benchmark's does) gives the same cycles,
// the same best after each and the same final plan as one without it.
TEST(PlannerRunner, TheHardFreeCheckDoesNotChangeTheRun)
{
    struct Trace
    {
        std::vector<double> best;
        std::vector<TxpScedulePlannerWorkSchedule> genes;
        int hardFreeCycle = 0;
    };
    auto runOnce = [](bool Check) {
        RunWorld world;
        TxpSchedulePlannerGeneticAlgGroups algorithm(*world.model, 1);
        algorithm.SetSeed(29);
        algorithm.InitializePopulation(nullptr);
        TxpSchedulePlannerRunner runner(algorithm, 20);
        Trace trace;
        runner.OnCycle = [&] { trace.best.push_back(runner.BestFitness().Penalty); };
        if (Check) {
            runner.HardFree = [&](const TxpSchedulePlannerIndividFitness &Best) {
                TxpSchedulePlannerIndividual *best = algorithm.GetBestIndivid(nullptr);
                return best && TxpSchedulePlannerDiagnosis(*world.model).RunFindings(*best).empty()
                       && Best.LeftPairs + Best.SameTeachers + Best.SameRooms == 0;
            };
        }
        runner.Run();
        trace.genes = algorithm.GetBestIndivid(nullptr)->Genes;
        trace.hardFreeCycle = runner.HardFreeCycle();
        return trace;
    };
    const Trace without = runOnce(false);
    const Trace with = runOnce(true);
    ASSERT_FALSE(without.best.empty());
    EXPECT_EQ(with.best, without.best);
    ASSERT_EQ(with.genes.size(), without.genes.size());
    for (std::size_t w = 0; w < with.genes.size(); ++w)
        EXPECT_EQ(with.genes[w].Days, without.genes[w].Days) << w;
    EXPECT_EQ(without.hardFreeCycle, -1);
    // Two works of one pair each on an empty term: the first best has none.
    EXPECT_EQ(with.hardFreeCycle, 1);
}
