// The timetable editor: the entry point the shell's fixed list calls at
// start-up. The settings form is opened through the module's public header
// by the room form; the weekly editor through the main window's command.
#include "ModuleContract.h"
#include "xpqdmSchedulingFormUnit.h"

void registerTimetableEditorModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry weekly;
    weekly.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        return new TxpqdmSchedulingForm(Request.Owner, Request.ModeText);
    };
    Registry.RegisterForm(QStringLiteral("TxpqdmSchedulingForm"), weekly);
    // The weekly editor's lesson edit form and week check are the set-up's.
    InstallScheduleSetupForms();
}
