#pragma once

#include <mutex>

namespace xp::ds {

// The allocator's set-up for a service whose sessions each run on a thread
// of their own, and the hand-back of what ended sessions freed.
//
// glibc gives every new thread an arena of its own, up to eight per core;
// what a thread freed stays in its arena after it ended, and the part at
// an arena's top is never returned by malloc_trim. With hundreds of
// session threads that was tens of MiB after the clients had left.
class SessionMemory
{
public:
    // Sets the allocator up once per process: long answers mapped apart,
    // no padding kept above an arena's top, and arenas shared by the
    // session threads (one per core).
    static void tuneAllocator();
    // The arena limit tuneAllocator sets.
    static int arenaLimit();
    // Returns the free top of the calling thread's arena (a session thread,
    // last thing before it ends), which malloc_trim leaves alone.
    static void releaseThreadArena();

    // Trims at most once per interval.
    explicit SessionMemory(int intervalMs = 1000) : m_intervalMs(intervalMs) {}

    // Sessions ended; their memory is to go back.
    void sessionsEnded(int count);
    // Hands freed memory back to the system when sessions ended since the
    // last hand-back and the interval since then has passed (nowMs: a
    // steady clock). True when it did.
    bool returnFreed(long long nowMs);
    // Sessions that ended since the last hand-back.
    int pending() const;

private:
    const int m_intervalMs;
    mutable std::mutex m_lock;
    int m_pending = 0;
    long long m_lastMs = -1;
};

} // namespace xp::ds
