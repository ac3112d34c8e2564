#include "Clock.h"

#include "DateUtils.h"

namespace xp {

namespace {
Clock g_clock = nullptr;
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

} // namespace xp
