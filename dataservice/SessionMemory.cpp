#include "SessionMemory.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <thread>

namespace xp::ds {

int SessionMemory::arenaLimit()
{
    return int(std::max(8u, std::thread::hardware_concurrency()));
}

void SessionMemory::tuneAllocator()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Long answers are mapped apart and go back when freed. By default the
        // allocator raises this bound to the largest block freed so far, and
        // then keeps what every session thread used in its arena for good.
        ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        // An arena's top is trimmed to this much when it shrinks.
        ::mallopt(M_TOP_PAD, 0);
        // Session threads mostly wait on sockets; sharing an arena per core
        // costs them little, and an ended thread's arena serves the next one.
        ::mallopt(M_ARENA_MAX, arenaLimit());
    });
}

void SessionMemory::releaseThreadArena()
{
    // glibc shrinks a thread arena's top only when a free leaves a chunk of
    // 64 KiB or more, and then only a top of the trim bound (128 KiB) or
    // more; the last frees of a session are small ones. A block just below
    // the mapping bound, so that it comes from the arena, freed at once,
    // makes nearly any top big enough and has it trimmed down to the pad.
    constexpr size_t Nudge = 120 * 1024;
    void *volatile p = std::malloc(Nudge);
    std::free(p);
}

void SessionMemory::sessionsEnded(int count)
{
    if (count <= 0)
        return;
    std::lock_guard lock(m_lock);
    m_pending += count;
}

bool SessionMemory::returnFreed(long long nowMs)
{
    {
        std::lock_guard lock(m_lock);
        if (m_pending == 0 || (m_lastMs >= 0 && nowMs - m_lastMs < m_intervalMs))
            return false;
        m_pending = 0;
        m_lastMs = nowMs;
    }
    // Frees the free pages inside every arena, and the main heap's top.
    ::malloc_trim(0);
    return true;
}

int SessionMemory::pending() const
{
    std::lock_guard lock(m_lock);
    return m_pending;
}

} // namespace xp::ds
