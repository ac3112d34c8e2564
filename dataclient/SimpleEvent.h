#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace xp {

// A manual-reset event: stays signalled until reset.
class SimpleEvent
{
public:
    enum class WaitResult { Signaled, Timeout };

    void SetEvent()
    {
        // Notified under the lock: a waiter that returns may free the event at
        // once, and must not find this call still inside it.
        std::lock_guard lock(m_lock);
        m_signaled = true;
        m_changed.notify_all();
    }

    void ResetEvent()
    {
        std::lock_guard lock(m_lock);
        m_signaled = false;
    }

    WaitResult WaitFor(int ms)
    {
        std::unique_lock lock(m_lock);
        const bool set = m_changed.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms),
                                            [this] { return m_signaled; });
        return set ? WaitResult::Signaled : WaitResult::Timeout;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_signaled = false;
};

} // namespace xp
