#pragma once

#include <QDateTime>

#include <functional>

namespace xp {

// The wall clock that "now" and "today" are read from. Tests install a fixed
// clock; nullptr returns to the base clock.
using Clock = QDateTime (*)();

void setClock(Clock clock);
QDateTime now();
QDate today();

// The clock setClock(nullptr) returns to: the system clock unless a test
// program fixes one for all of its cases (nullptr: the system clock again).
// Returns the one it replaces.
Clock setBaseClock(Clock clock);

// The database's date where the client's logic reads it: fromDatabase() asks
// the server; while a test has set a clock of its own (setClock), its date
// stands in for the server's, which the test cannot move.
QDate serverToday(const std::function<QDate()> &fromDatabase);

// The millisecond tick count of the machine (time since an arbitrary start),
// for throttles. Tests install a fixed source; nullptr restores the system one.
using TickSource = qint64 (*)();

void setTickSource(TickSource source);
qint64 tickCount();

} // namespace xp
