// The timetable editor: the entry point the shell's fixed list calls at
// start-up.
#include "ModuleContract.h"

#include "xpSchedulingOptionsFormUnit.h"

void registerTimetableEditorModule(xp::TModuleRegistry &Registry)
{
    // The settings form by its class name: the mode text and the room's key.
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new TxpSchedulingOptionsForm(r.Owner);
        f->Mode = r.ModeText;
        f->RoomId = r.KeyValue.isValid() ? r.KeyValue.toInt() : 0;
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpSchedulingOptionsForm"), entry);
}
