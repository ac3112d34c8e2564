// Science and orders: nothing of it is registered yet; its selector is
// called directly by the teaching-resource forms.
#include "ModuleContract.h"

void registerScienceModule(xp::TModuleRegistry &Registry)
{
    (void)Registry;
}
