#pragma once

#include <condition_variable>
#include <mutex>

namespace xp::ds {

// Lets at most a fixed number of holders in at a time; the others wait
// their turn in enter().
class CountingGate
{
public:
    explicit CountingGate(int limit);
    CountingGate(const CountingGate &) = delete;
    CountingGate &operator=(const CountingGate &) = delete;

    // A place inside the gate, left when the ticket goes.
    class Ticket
    {
    public:
        Ticket() = default;
        Ticket(Ticket &&other) noexcept;
        Ticket &operator=(Ticket &&other) noexcept;
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;
        ~Ticket();

    private:
        friend class CountingGate;
        explicit Ticket(CountingGate *gate) : m_gate(gate) {}
        CountingGate *m_gate = nullptr;
    };

    // Waits for a free place.
    Ticket enter();
    int limit() const { return m_limit; }
    int inside() const;
    int waiting() const;

private:
    void leave();

    const int m_limit;
    mutable std::mutex m_lock;
    std::condition_variable m_freed;
    int m_inside = 0;
    int m_waiting = 0;
};

} // namespace xp::ds
