#include "Clock.h"

#include "DateUtils.h"

#include <QElapsedTimer>

namespace xp {

namespace {
Clock g_clock = nullptr;
TickSource g_ticks = nullptr;
}

void setClock(Clock clock)
{
    g_clock = clock;
}

QDateTime now()
{
    // The wall clock of this machine, as a naive value like every other.
    return asNaive(g_clock ? g_clock() : QDateTime::currentDateTime());
}

QDate today()
{
    return now().date();
}

void setTickSource(TickSource source)
{
    g_ticks = source;
}

qint64 tickCount()
{
    if (g_ticks)
        return g_ticks();
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace xp
