#pragma once

namespace xp {
class TModuleRegistry;
}

// The delete and copy rules of the timetable set-up's tables.
void registerTimetableSetupTableEvents(xp::TModuleRegistry &Registry);
