#pragma once

namespace xp {
class TModuleRegistry;
}

// The delete and copy rules of the organisation structure's tables and of
// its reference books (the calendar books have theirs beside them).
void registerOrgStructureTableEvents(xp::TModuleRegistry &Registry);
