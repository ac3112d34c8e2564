#pragma once

namespace xp {
class TModuleRegistry;
}

// Registers the rules of the module's tables.
void registerDataExchangeTableEvents(xp::TModuleRegistry &Registry);
