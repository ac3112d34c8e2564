// The timetable import: the entry point the shell's fixed list calls at
// start-up. The window opens through the main window's command.
#include "ModuleContract.h"
#include "xpScheduleImportFormUnit.h"

void registerTimetableImportModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TScheduleImportForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TScheduleImportForm"), entry);
}
