// The timetable editor: the entry point the shell's fixed list calls at
// start-up. The settings form is opened through the module's public header
// by the room form; nothing of it goes through the registry yet.
#include "ModuleContract.h"

void registerTimetableEditorModule(xp::TModuleRegistry &)
{
}
