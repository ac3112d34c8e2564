// The record forms of modules, preparation structures and federal
// requirements, by the tables their openers name.
#include "xpCurriculumModuleEditFormUnit.h"
#include "xpFGTEditFormUnit.h"
#include "xpPreparationStructureEditFormUnit.h"

#include "ModuleContract.h"

void registerCurriculumModuleForms(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpCurriculumModuleEditForm>(QStringLiteral("curriculum_module"));
    Registry.RegisterRecordForm<TxpPreparationStructureEditForm>(QStringLiteral("preparation_structure"));
    Registry.RegisterRecordForm<TxpFGTEditForm>(QStringLiteral("edu_direction"), QStringLiteral("fgt"));
}
