// The timetable set-up: the entry point the shell's fixed list calls at
// start-up. Its dialogs are opened by the weekly editor directly.
#include "ModuleContract.h"

void registerTimetableSetupModule(xp::TModuleRegistry &)
{
}
