/*
 * Moves a progress bar smoothly from a thread of its own. Step sets a start, target and interval
 * under m_lock and wakes the thread, which counts up one position per interval and posts each to
 * the bar's thread. A generation number, raised by every Step, lets the thread and the posted
 * calls tell when a newer animation has taken over.
 */
#include "smooth.h"

#include "Exception.h"
#include "cxlogger.h"

#include <QProgressBar>

#include <chrono>
#include <cmath>

TSmoothProgress::TSmoothProgress(const QString &Name, QProgressBar *Bar) : m_bar(Bar)
{
    setObjectName(QStringLiteral("SmoothBar_%1").arg(Name));
    setStackSize(StackSize);
}

TSmoothProgress::~TSmoothProgress()
{
    // The thread uses the lock and fields of this object, so it must have ended before they are
    // destroyed.
    Stop();
    wait();
}

void TSmoothProgress::Step(int Count, float Seconds)
{
    if (!m_bar || Count <= 0)
        return;
    // The previous animation ends at its target at once, also when the thread
    // is done but the bar has not shown its last positions yet.
    int finishAt = -1;
    {
        std::lock_guard guard(m_lock);
        if (m_generation > 0 && (m_active || m_lastShown < m_target))
            finishAt = m_target;
        m_active = false;
        // Outdates positions still queued for the old animation; they would pull the bar back.
        m_shownGeneration = ++m_generation;
    }
    // Outside the lock, since setValue emits valueChanged and a slot may call back into this
    // object.
    if (finishAt >= 0)
        m_bar->setValue(finishAt);
    const int start = m_bar->value();
    m_lastShown = start;
    {
        std::lock_guard guard(m_lock);
        m_current = start;
        m_target = start + Count;
        // 50 positions in 2 seconds give 40 ms each; Count is above zero here.
        m_interval = int(std::lround(double(Seconds) * 1000.0 / Count));
        m_active = true;
        m_signalled = true;
    }
    m_wake.notify_all();
}

void TSmoothProgress::Stop()
{
    {
        std::lock_guard guard(m_lock);
        // Set under the lock, so the thread cannot miss it between testing its condition and
        // falling asleep.
        m_terminated = true;
    }
    m_wake.notify_all();
}

int TSmoothProgress::Interval() const
{
    std::lock_guard guard(m_lock);
    return m_interval;
}

void TSmoothProgress::run()
{
    // An exception leaving a thread's run would end the program.
    try {
        Execute();
    } catch (...) {
        const std::unique_ptr<Exception> failure = xp::currentException();
        TLogSystem::GetLogger(QStringLiteral("thread"))->LogException(this, *failure, QStringLiteral("thread.execute"));
    }
}

void TSmoothProgress::Execute()
{
    std::unique_lock lock(m_lock);
    while (!m_terminated) {
        const bool signalled = m_wake.wait_for(lock, std::chrono::milliseconds(m_idleWaitMs),
                                               [this] { return m_signalled || m_terminated; });
        m_signalled = false;
        if (m_terminated)
            break;
        if (!signalled || !m_active)
            continue;
        quint64 generation = m_generation;
        while (!m_terminated && m_active && m_current < m_target) {
            // Normally sleeps the full interval; only Stop or a new Step cuts it short.
            m_wake.wait_for(lock, std::chrono::milliseconds(m_interval),
                            [&] { return m_terminated || m_generation != generation; });
            if (m_terminated)
                break;
            if (m_generation != generation) {
                // A new Step took over; go on with its values.
                generation = m_generation;
                m_signalled = false;
                continue;
            }
            const int position = ++m_current;
            lock.unlock();
            Show(position, generation);
            lock.lock();
        }
        // After a newer Step, m_active belongs to that animation and is left alone.
        if (m_generation == generation)
            m_active = false;
    }
}

void TSmoothProgress::Show(int Position, quint64 Generation)
{
    // Runs in this object's thread, the bar's; dropped when this object goes first.
    QMetaObject::invokeMethod(
        this,
        [this, Position, Generation] {
            if (m_bar && Generation == m_shownGeneration) {
                m_lastShown = Position;
                m_bar->setValue(Position);
            }
        },
        Qt::QueuedConnection);
}
