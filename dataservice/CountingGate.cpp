/*
 * Counts holders under one mutex and makes enter() sleep while the count is at the limit; a Ticket
 * owns one place and gives it back through leave() once, since a move empties its source.
 */
#include "CountingGate.h"

#include <algorithm>
#include <utility>

namespace xp::ds {

// A limit of 0 or less becomes 1, since enter() could otherwise never return.
CountingGate::CountingGate(int limit) : m_limit(std::max(limit, 1)) {}

CountingGate::Ticket::Ticket(Ticket &&other) noexcept : m_gate(std::exchange(other.m_gate, nullptr)) {}

CountingGate::Ticket &CountingGate::Ticket::operator=(Ticket &&other) noexcept
{
    if (this != &other) {
        if (m_gate)
            m_gate->leave();
        m_gate = std::exchange(other.m_gate, nullptr);
    }
    return *this;
}

CountingGate::Ticket::~Ticket()
{
    if (m_gate)
        m_gate->leave();
}

CountingGate::Ticket CountingGate::enter()
{
    std::unique_lock lock(m_lock);
    ++m_waiting;
    m_freed.wait(lock, [this] { return m_inside < m_limit; });
    --m_waiting;
    ++m_inside;
    return Ticket(this);
}

void CountingGate::leave()
{
    {
        std::lock_guard lock(m_lock);
        --m_inside;
    }
    m_freed.notify_one();
}

int CountingGate::inside() const
{
    std::lock_guard lock(m_lock);
    return m_inside;
}

int CountingGate::waiting() const
{
    std::lock_guard lock(m_lock);
    return m_waiting;
}

} // namespace xp::ds
