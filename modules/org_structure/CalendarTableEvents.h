#pragma once

namespace xp {
class TModuleRegistry;
}

// The delete rules of the calendar reference books.
void registerCalendarTableEvents(xp::TModuleRegistry &Registry);
