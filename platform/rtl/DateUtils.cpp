#include "DateUtils.h"

#include <cmath>

namespace xp {

namespace {
constexpr qint64 MSecsPerDay = 86400000;
const QDate DayZeroDate(1899, 12, 30);

QDateTime asUtc(const QDateTime &dt)
{
    return QDateTime(dt.date(), dt.time(), Qt::UTC);
}
} // namespace

QDateTime dayZero()
{
    return QDateTime(DayZeroDate, QTime(0, 0));
}

qint64 naiveMSecsSinceEpoch(const QDateTime &dt)
{
    return asUtc(dt).toMSecsSinceEpoch();
}

QDateTime naiveFromMSecsSinceEpoch(qint64 msecs)
{
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    return QDateTime(utc.date(), utc.time());
}

double dateTimeToDays(const QDateTime &dt)
{
    if (!dt.isValid())
        return 0.0;
    const qint64 days = DayZeroDate.daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / double(MSecsPerDay);
    // Before day zero the fraction still counts forward from midnight, as the
    // system's day numbers do: -1.25 is 1899-12-29 06:00.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime daysToDateTime(double days)
{
    double whole = std::trunc(days);
    double frac = std::fabs(days - whole);
    qint64 ms = std::llround(frac * MSecsPerDay);
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        whole += days >= 0 ? 1 : -1;
    }
    return QDateTime(DayZeroDate.addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace xp
