#pragma once

#include "xpSchedulePlannerVariableItemsUnit.h"

#include <atomic>
#include <chrono>
#include <functional>

class TxpSchedulePlannerGeneticAlg;

// The run loop of a planner, without a window: generations until the count
// of cycles without improvement exceeds FxCount, the user breaks off a
// pause, the run is closed or (ours, off by default) the time is up. The
// flags may be read and written from other threads; the observers run on
// the loop's thread, which waits for each of them.
class TxpSchedulePlannerRunner
{
public:
    // A value below 1 is taken as 1 (with a "genetic" line): the counter is
    // divided by it for the mutation probability.
    TxpSchedulePlannerRunner(TxpSchedulePlannerGeneticAlg &Planner, int FxCount);

    // The flags the loop honours; they point at the runner's own unless the
    // caller points them elsewhere before Run.
    std::atomic<bool> *Paused = &m_paused;
    std::atomic<bool> *BreakRequested = &m_breakRequested;
    std::atomic<bool> *RunClosed = &m_runClosed;
    std::atomic<bool> *StopRequested = &m_stopRequested;

    // After every cycle and every pause step (the progress display).
    std::function<void()> OnCycle;
    // At the switches between running (true) and stopped (false) while
    // paused.
    std::function<void(bool Running)> OnSetState;
    // Once, when the loop ends by a stop or a close.
    std::function<void()> OnClose;

    // Zero: no limit.
    std::chrono::milliseconds TimeLimit{0};
    // The sleep of one pause step.
    std::chrono::milliseconds PauseStep{50};
    // For the benchmark only, off while empty: asked after each cycle, until
    // it first holds, whether the best plan has no hard violation. The cycle
    // and the time of that first yes are kept; the run goes on as before.
    std::function<bool(const TxpSchedulePlannerIndividFitness &Best)> HardFree;

    int FxCount() const { return m_fxCount; }
    // Cycles since the best penalty last fell; −1 before the first cycle.
    int StagnationCount() const { return m_stagnationCount; }
    const TxpSchedulePlannerIndividFitness &BestFitness() const { return m_bestFitness; }
    int Cycles() const { return m_cycles; }
    // Since the start of Run and since the last improvement.
    std::chrono::milliseconds Elapsed() const;
    std::chrono::milliseconds SinceImprovement() const;
    // The cycle (1-based) and the time of HardFree's first yes; −1 and 0
    // before it.
    int HardFreeCycle() const { return m_hardFreeCycle; }
    std::chrono::milliseconds HardFreeElapsed() const { return m_hardFreeElapsed; }

    // Runs the loop and stops the planner's workers at its end, also when a
    // cycle raises; the exception then reaches the caller.
    void Run();

private:
    void loop();
    void notifyCycle();

    TxpSchedulePlannerGeneticAlg &m_planner;
    int m_fxCount;
    int m_stagnationCount = -1;
    int m_cycles = 0;
    int m_hardFreeCycle = -1;
    std::chrono::milliseconds m_hardFreeElapsed{0};
    TxpSchedulePlannerIndividFitness m_bestFitness;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_improved;
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_breakRequested{false};
    std::atomic<bool> m_runClosed{false};
    std::atomic<bool> m_stopRequested{false};
};
