// The report frames module: its dialogs are created by the forms that use
// them; nothing is registered yet.
#include "ModuleContract.h"

void registerReportFramesModule(xp::TModuleRegistry &Registry)
{
    (void)Registry;
}
