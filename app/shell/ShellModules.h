#pragma once

#include "ModuleContract.h"

namespace xp {

// What the modules of this build registered: made on first use by the one
// fixed list of register<Name>Module calls (the shell's own first), which
// start-up runs before the main window exists.
TModuleRegistry &shellModules();

// The shell's own contributions: the framework's list form for the
// reference lists of the main window ("CreateLookForm").
void registerShellModule(TModuleRegistry &Registry);

// What a module asks of the shell, on the main window of the run.
TModuleShell &shellAccess();

} // namespace xp
