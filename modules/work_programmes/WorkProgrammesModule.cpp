// Work programmes: the entry point the shell's fixed list calls at start-up.
// The specialty classifier picker is used through this module's public
// header; no form of the subsystem is registered yet.
#include "ModuleContract.h"

void registerWorkProgrammesModule(xp::TModuleRegistry &Registry)
{
    (void)Registry;
}
