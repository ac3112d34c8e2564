#pragma once

namespace xp {
class TModuleRegistry;
}

// The organisation tree under its class name for the main window.
void registerDepartmentForms(xp::TModuleRegistry &Registry);
