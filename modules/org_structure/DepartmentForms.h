#pragma once

namespace xp {
class TModuleRegistry;
}

// The organisation tree under its class name for the main window, and the
// record form of its rows.
void registerDepartmentForms(xp::TModuleRegistry &Registry);
