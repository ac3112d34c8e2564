#include "CathedraForms.h"

#include "ModuleContract.h"
#include "xpCathedraEditFormUnit.h"

void registerCathedraForms(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpCathedraEditForm>(QStringLiteral("cathedras"));
}
