#pragma once

// Equipment, the standard facility bases and types, and the material-base
// report: one registration call for the module's entry point.

namespace xp {
class TModuleRegistry;

void registerEquipmentForms(TModuleRegistry &Registry);
} // namespace xp
