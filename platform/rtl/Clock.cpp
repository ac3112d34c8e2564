/*
 * Answers date, time and tick queries from installable sources, falling back to the machine's own.
 * now() prefers the clock from setClock over the base clock, and today() follows it. serverToday()
 * heeds only the first, so a base clock alone still lets the database be asked.
 */
#include "Clock.h"

#include "DateUtils.h"

#include <QElapsedTimer>

#include <utility>

namespace xp {

namespace {
Clock g_clock = nullptr;
Clock g_base = nullptr;
TickSource g_ticks = nullptr;
}

void setClock(Clock clock)
{
    g_clock = clock;
}

Clock setBaseClock(Clock clock)
{
    return std::exchange(g_base, clock);
}

QDateTime now()
{
    // The wall clock of this machine, as a naive value like every other.
    if (const Clock clock = g_clock ? g_clock : g_base)
        return asNaive(clock());
    return asNaive(QDateTime::currentDateTime());
}

QDate today()
{
    return now().date();
}

QDate serverToday(const std::function<QDate()> &fromDatabase)
{
    return g_clock ? asNaive(g_clock()).date() : fromDatabase();
}

void setTickSource(TickSource source)
{
    g_ticks = source;
}

qint64 tickCount()
{
    if (g_ticks)
        return g_ticks();
    // Started by the first call that gets here, which therefore returns about 0.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace xp
