// The automatic planner: the entry point the shell's fixed list calls at
// start-up. The main window opens the wizard by its class name.
#include "ModuleContract.h"

#include "xpqdmSchedulingFormUnit_v_2_0.h"

void registerPlannerModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpqdmSchedulingForm_v_2_0(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpqdmSchedulingForm_v_2_0"), entry);
}
