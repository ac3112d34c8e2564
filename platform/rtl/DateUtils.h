#pragma once

#include <QDateTime>

// The system's date-time value: days since 1899-12-30, the time of day as the
// fraction (see dateTimeToDays).
using TDateTime = double;

namespace xp {

// Day numbers as the system stores them: days since 1899-12-30 as a double,
// the fraction being the time of day; 0 means "not entered". Date-times are
// naive wall-clock values: no time zone is applied in either direction.
double dateTimeToDays(const QDateTime &dt);
QDateTime daysToDateTime(double days);

// Milliseconds since 1970-01-01 00:00:00 of the wall-clock fields, as if UTC.
qint64 naiveMSecsSinceEpoch(const QDateTime &dt);
// The wall-clock date-time that many milliseconds after 1970-01-01 00:00:00.
QDateTime naiveFromMSecsSinceEpoch(qint64 msecs);

// The epoch of day numbers, 1899-12-30 00:00:00.
QDateTime dayZero();

} // namespace xp
