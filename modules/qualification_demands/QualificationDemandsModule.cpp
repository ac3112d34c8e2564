// The qualification demands: the entry point the shell's fixed list calls
// at start-up. The calendar-graph export is run by the calendar editor and
// registers nothing.
#include "ModuleContract.h"

void registerQualificationDemandsModule(xp::TModuleRegistry &Registry)
{
    (void)Registry;
}
