#pragma once

#include <QDateTime>

namespace xp {

// The wall clock that "now" and "today" are read from. Tests install a fixed
// clock; nullptr restores the system clock.
using Clock = QDateTime (*)();

void setClock(Clock clock);
QDateTime now();
QDate today();

// The millisecond tick count of the machine (time since an arbitrary start),
// for throttles. Tests install a fixed source; nullptr restores the system one.
using TickSource = qint64 (*)();

void setTickSource(TickSource source);
qint64 tickCount();

} // namespace xp
