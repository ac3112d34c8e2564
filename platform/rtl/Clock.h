#pragma once

#include <QDateTime>

namespace xp {

// The wall clock that "now" and "today" are read from. Tests install a fixed
// clock; nullptr restores the system clock.
using Clock = QDateTime (*)();

void setClock(Clock clock);
QDateTime now();
QDate today();

} // namespace xp
