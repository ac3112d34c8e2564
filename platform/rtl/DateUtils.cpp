#include "DateUtils.h"

#include <cmath>

namespace xp {

namespace {
constexpr qint64 MSecsPerDay = 86400000;
const QDate DayZeroDate(1899, 12, 30);

} // namespace

QDateTime naiveDateTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime asNaive(const QDateTime &dt)
{
    // The fields of a local value are kept even where it is invalid (a time
    // in a daylight-saving gap), so nothing entered is lost here.
    return dt.timeSpec() == Qt::UTC ? dt : QDateTime(dt.date(), dt.time(), Qt::UTC);
}

QDateTime dayZero()
{
    return naiveDateTime(DayZeroDate);
}

qint64 naiveMSecsSinceEpoch(const QDateTime &dt)
{
    return asNaive(dt).toMSecsSinceEpoch();
}

QDateTime naiveFromMSecsSinceEpoch(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

double dateTimeToDays(const QDateTime &dt)
{
    // Fields, not validity: a local value in a daylight-saving gap is invalid
    // yet holds the date and time that were meant.
    if (!dt.date().isValid())
        return 0.0;
    const qint64 days = DayZeroDate.daysTo(dt.date());
    const QTime time = dt.time().isValid() ? dt.time() : QTime(0, 0);
    const double frac = time.msecsSinceStartOfDay() / double(MSecsPerDay);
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
    return naiveDateTime(DayZeroDate.addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace xp
