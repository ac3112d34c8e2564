/*
 * Drives the genetic algorithm one generation at a time on the calling thread until it stagnates,
 * runs out of time, or is stopped or closed. Run wraps the loop so that the planner is stopped on
 * every exit, and the shared flags are looked at only between generations.
 */
#include "xpSchedulePlannerRunnerUnit.h"

#include "xpSchedulePlannerGeneticAlgUnit.h"

#include <QString>

#include <exception>
#include <thread>

TxpSchedulePlannerRunner::TxpSchedulePlannerRunner(TxpSchedulePlannerGeneticAlg &Planner, int FxCount)
    : m_planner(Planner), m_fxCount(FxCount)
{
    // The count is a divisor in the loop, so it must not be zero.
    if (m_fxCount < 1) {
        m_planner.Log(nullptr, QStringLiteral("FxCount %1 is below 1, 1 is taken").arg(FxCount));
        m_fxCount = 1;
    }
    m_start = m_improved = std::chrono::steady_clock::now();
}

std::chrono::milliseconds TxpSchedulePlannerRunner::Elapsed() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start);
}

std::chrono::milliseconds TxpSchedulePlannerRunner::SinceImprovement() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_improved);
}

void TxpSchedulePlannerRunner::notifyCycle()
{
    if (OnCycle)
        OnCycle();
}

void TxpSchedulePlannerRunner::Run()
{
    std::exception_ptr failure;
    try {
        loop();
    } catch (...) {
        // Held back so that Stop runs first; the caller then gets the same exception.
        failure = std::current_exception();
    }
    m_planner.Stop();
    if (failure)
        std::rethrow_exception(failure);
}

void TxpSchedulePlannerRunner::loop()
{
    m_start = m_improved = std::chrono::steady_clock::now();
    m_stagnationCount = -1;
    m_cycles = 0;
    m_hardFreeCycle = -1;
    m_hardFreeElapsed = std::chrono::milliseconds(0);
    // −1 lies below every penalty: the first cycle counts as no improvement.
    double previous = -1;
    while (!RunClosed->load()) {
        // The count starts at −1, so the first generation gets −1/FxCount and the second 0.
        m_planner.OneGeneration(nullptr, double(m_stagnationCount) / double(m_fxCount));
        m_planner.SortPopulation(m_bestFitness, nullptr, -1);
        ++m_cycles;
        // Measured against the cycle just before, not the best so far: after penalties 5, 7, 6 the
        // third counts as an improvement.
        if (m_bestFitness.Penalty < previous) {
            m_stagnationCount = 0;
            m_improved = std::chrono::steady_clock::now();
        } else {
            ++m_stagnationCount;
        }
        previous = m_bestFitness.Penalty;
        if (HardFree && m_hardFreeCycle < 0 && HardFree(m_bestFitness)) {
            m_hardFreeCycle = m_cycles;
            m_hardFreeElapsed = Elapsed();
        }
        notifyCycle();
        // With FxCount 3 and a constant penalty the count reaches 4 in the fifth cycle, which is
        // the last.
        if (m_stagnationCount > m_fxCount)
            StopRequested->store(true);
        // A limit of zero or less means none. Time spent paused counts towards it.
        if (TimeLimit.count() > 0 && Elapsed() >= TimeLimit)
            StopRequested->store(true);
        if (!StopRequested->load() && Paused->load()) {
            if (OnSetState)
                OnSetState(false);
            notifyCycle();
            while (!RunClosed->load() && Paused->load() && !BreakRequested->load()) {
                std::this_thread::sleep_for(PauseStep);
                notifyCycle();
            }
            if (!RunClosed->load()) {
                // A break ends the pause as a stop, so no further generation runs.
                StopRequested->store(BreakRequested->load());
                if (OnSetState)
                    OnSetState(!StopRequested->load());
            }
        }
        if (StopRequested->load() || RunClosed->load()) {
            if (OnClose)
                OnClose();
            break;
        }
    }
}
