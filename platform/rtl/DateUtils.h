#pragma once

#include <QDateTime>

// The system's date-time value: days since 1899-12-30, the time of day as the
// fraction (see dateTimeToDays).
using TDateTime = double;

namespace xp {

// Day numbers as the system stores them: days since 1899-12-30 as a double,
// the fraction being the time of day; 0 means "not entered". Date-times are
// naive wall-clock values: no time zone is applied in either direction.
// Reads the fields of dt (0 without a valid date); gives a naive value.
double dateTimeToDays(const QDateTime &dt);
QDateTime daysToDateTime(double days);

// A naive value is a QDateTime whose spec is Qt::UTC, read as wall-clock
// fields: the one spec Qt never shifts (a local time that falls into a
// daylight-saving gap comes out invalid, one in the overlap ambiguous) and
// that needs no zone look-up per value. Make them with these helpers; show
// them by their date() and time(), never through a conversion to local time.
QDateTime naiveDateTime(const QDate &date, const QTime &time = QTime(0, 0));
// The same wall-clock fields as a naive value, whatever the spec of dt.
QDateTime asNaive(const QDateTime &dt);

// Milliseconds since 1970-01-01 00:00:00 of the wall-clock fields, as if UTC.
qint64 naiveMSecsSinceEpoch(const QDateTime &dt);
// The naive date-time that many milliseconds after 1970-01-01 00:00:00.
QDateTime naiveFromMSecsSinceEpoch(qint64 msecs);

// The epoch of day numbers, 1899-12-30 00:00:00, naive.
QDateTime dayZero();

} // namespace xp
