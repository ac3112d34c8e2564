#pragma once

namespace xp {
class TModuleRegistry;
}

// The delete rules of the event types and of the months' goals.
void registerEventsTableEvents(xp::TModuleRegistry &Registry);
