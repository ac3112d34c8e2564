// Thematic planning: the entry point the shell's fixed list calls at
// start-up. The topic dialog is opened by other modules directly.
#include "ModuleContract.h"

void registerThematicPlanningModule(xp::TModuleRegistry &)
{
}
