#pragma once

#include <QPointer>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <mutex>

class QProgressBar;

// Moves a progress bar towards a target one position at a time, at the pace
// the caller gives, while the GUI thread is busy with slow work.
//
// The thread only counts; each new position is queued to the bar's thread
// and never waited for. A position left over from an animation that a newer
// Step replaced is dropped, so the bar never moves back.
class TSmoothProgress : public QThread
{
    Q_OBJECT
public:
    static constexpr uint StackSize = 4 * 1024 * 1024;
    static constexpr int DefaultIdleWaitMs = 5000;

    // Created without running; the caller starts it. The bar is not owned.
    TSmoothProgress(const QString &Name, QProgressBar *Bar);
    // Stops the thread and waits for it.
    ~TSmoothProgress() override;

    // GUI thread. Finishes an animation still running at once, then moves the
    // bar Count positions on, one every Seconds / Count.
    void Step(int Count, float Seconds);
    // Ends the thread without waiting for its idle time-out; wait() for it.
    void Stop();

    // Milliseconds between two positions of the current animation.
    int Interval() const;
    // How long the thread waits for a Step before it looks again.
    void SetIdleWait(int Ms) { m_idleWaitMs = Ms; }

protected:
    void run() override;

private:
    void Execute();
    void Show(int Position, quint64 Generation);

    QPointer<QProgressBar> m_bar;
    int m_idleWaitMs = DefaultIdleWaitMs;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_signalled = false; // the wake-up event, reset by the waiter
    bool m_terminated = false;
    bool m_active = false;
    int m_target = 0;
    int m_current = 0;
    int m_interval = 0;
    quint64 m_generation = 0;    // counts Step calls
    // GUI thread: the animation the bar follows and the last position shown.
    quint64 m_shownGeneration = 0;
    int m_lastShown = 0;
};
