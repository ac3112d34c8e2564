// Personnel: the entry point the shell's fixed list calls at start-up. The
// staff frame is embedded by the organisation-unit record forms through
// this module's public header; no form of the subsystem is registered yet.
#include "ModuleContract.h"

void registerPersonnelModule(xp::TModuleRegistry &Registry)
{
    (void)Registry;
}
