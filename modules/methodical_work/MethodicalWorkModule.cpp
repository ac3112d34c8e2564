// Methodical work and teaching load: the entry point the shell's fixed list
// calls at start-up. The load-norm panel is used through this module's
// public header; the plan's record form registers under its table, the
// accounting of a teacher's work under its class name.
#include "MethodPlanEditFormUnit.h"
#include "ModuleContract.h"
#include "xpmethodicalworkformunit.h"

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TMethodPlanEditForm>(QStringLiteral("method_plan"));
    registerMethodicalWorkForm(Registry);
}
