// The planner's hot paths on a generated instance (planted week as genes):
// gene repair, one expansion, the groups and the streams fitness of one
// expanded individual, and one generation at 1, 2, 4 and 8 workers with no
// pause (from the random first population and after 30 generations) and
// with the 100-ms pause of the workers.
#include "PlannerInstance.h"
#include "PlannerInstanceModel.h"

#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t Seed = 73;

struct Prepared
{
    PlannerInstance Instance;
    std::unique_ptr<TxpSchedulePlannerInitial> Model;
    std::vector<TxpScedulePlannerWorkSchedule> Genes;
    TxpSchedulePlannerPresetState Start;
};

std::unique_ptr<Prepared> prepare(int Size, PlannerModelTasks Tasks = PlannerModelTasks::Groups)
{
    auto p = std::make_unique<Prepared>();
    p->Instance = generatePlannerInstance(Seed, Size);
    p->Model = buildPlannerInstanceModel(p->Instance, Tasks);
    p->Genes = plannedWeekGenes(p->Instance, *p->Model, Tasks);
    TxpSchedulePlannerIndividual base(*p->Model, nullptr, 1);
    base.BuildPresetBase(p->Start.Schedule, p->Start.Cursors, p->Start.ThemeEndDates, p->Start.Occupancy);
    return p;
}

// The instance's size, whatever part of it the model holds.
void lessons(benchmark::State &State, const Prepared &P)
{
    State.counters["weekly"] = P.Instance.WeeklyLessons();
    State.counters["term"] = P.Instance.TermLessons();
}

// Gene lists shuffled out of order and with repeats, sorted back.
void BM_GeneRepair(benchmark::State &State)
{
    const auto p = prepare(int(State.range(0)));
    std::vector<TxpScedulePlannerWorkSchedule> broken = p->Genes;
    for (TxpScedulePlannerWorkSchedule &g : broken) {
        g.Days.insert(g.Days.begin(), g.Days.rbegin(), g.Days.rend());
    }
    for (auto _ : State) {
        std::vector<TxpScedulePlannerWorkSchedule> genes = broken;
        for (TxpScedulePlannerWorkSchedule &g : genes)
            p->Model->WorkDaysSorter().Sort(g);
        benchmark::DoNotOptimize(genes.data());
    }
    lessons(State, *p);
}

void BM_Expansion(benchmark::State &State)
{
    const auto p = prepare(int(State.range(0)));
    TxpSchedulePlannerExpansionBuffers buffers;
    TxpSchedulePlannerIndividual individual(*p->Model, &p->Start, 2);
    individual.Genes = p->Genes;
    for (auto _ : State) {
        individual.ExpandFullSchedule(&buffers);
        benchmark::DoNotOptimize(individual.FullSchedule().size());
        individual.ReleaseFullSchedule(&buffers);
    }
    lessons(State, *p);
}

template <class Algorithm> void fitness(benchmark::State &State, PlannerModelTasks Tasks)
{
    const auto p = prepare(int(State.range(0)), Tasks);
    Algorithm algorithm(*p->Model, 1);
    algorithm.SetSeed(Seed);
    algorithm.InitializePopulation(nullptr);
    TxpSchedulePlannerIndividual individual(*p->Model, &algorithm.PresetTemplate(), 2);
    individual.Genes = p->Genes;
    individual.ExpandFullSchedule();
    for (auto _ : State) {
        TxpSchedulePlannerIndividFitness f;
        algorithm.CalcFitness(f, nullptr, individual);
        benchmark::DoNotOptimize(f.Penalty);
    }
    lessons(State, *p);
}

void BM_GroupsFitness(benchmark::State &State)
{
    fitness<TxpSchedulePlannerGeneticAlgGroups>(State, PlannerModelTasks::Groups);
}

void BM_StreamsFitness(benchmark::State &State)
{
    fitness<TxpSchedulePlannerGeneticAlgStreams>(State, PlannerModelTasks::Streams);
}

// Args: size, workers, pause in milliseconds, generations bred before the
// timing (a run's later generations breed from a population that has
// settled; the first ones from random plans).
void BM_OneGeneration(benchmark::State &State)
{
    const auto p = prepare(int(State.range(0)));
    TxpSchedulePlannerGeneticAlgGroups algorithm(*p->Model, unsigned(State.range(1)));
    algorithm.SetSeed(Seed);
    algorithm.SetWaitDelay(std::chrono::milliseconds(State.range(2)));
    algorithm.InitializePopulation(nullptr);
    TxpSchedulePlannerIndividFitness best;
    // As the runner's cycle: breed, then score and rank the new children.
    for (std::int64_t g = 0; g < State.range(3); ++g) {
        algorithm.OneGeneration(nullptr, 0.1);
        algorithm.SortPopulation(best, nullptr, -1);
    }
    for (auto _ : State) {
        algorithm.OneGeneration(nullptr, 0.1);
        algorithm.SortPopulation(best, nullptr, -1);
    }
    State.counters["best"] = best.Penalty;
    lessons(State, *p);
}

} // namespace

BENCHMARK(BM_GeneRepair)->ArgName("groups")->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Expansion)->ArgName("groups")->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupsFitness)->ArgName("groups")->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamsFitness)->ArgName("groups")->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);
// A fixed number of generations, so that every build times the same ones.
BENCHMARK(BM_OneGeneration)
    ->ArgNames({"groups", "workers", "pause_ms", "bred"})
    ->ArgsProduct({{32, 128}, {1, 8}, {0}, {0, 30}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(BM_OneGeneration)
    ->ArgNames({"groups", "workers", "pause_ms", "bred"})
    ->ArgsProduct({{32}, {2, 4}, {0}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
// The 100-ms pause only on the smallest size: each generation sleeps.
BENCHMARK(BM_OneGeneration)
    ->ArgNames({"groups", "workers", "pause_ms", "bred"})
    ->ArgsProduct({{8}, {1, 2, 4, 8}, {100}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

BENCHMARK_MAIN();
