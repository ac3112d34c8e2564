// Methodical work and teaching load: the entry point the shell's fixed list
// calls at start-up. The load-norm panel is used through this module's
// public header; no form of the subsystem is registered yet.
#include "ModuleContract.h"

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry)
{
    (void)Registry;
}
