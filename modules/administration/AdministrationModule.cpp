// Administration and security: the rights editor of the roles. Its forms are
// reached from the role list, which registers here with the later forms of
// the subsystem.
#include "ModuleContract.h"

void registerAdministrationModule(xp::TModuleRegistry &Registry)
{
    (void)Registry;
}
