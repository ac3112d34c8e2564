#include "Clock.h"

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
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

} // namespace xp
