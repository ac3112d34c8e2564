// The curricula module: what it contributes to the run. The plan window is
// opened by the curriculum list and the teaching-kit form, which come later.
#include "ModuleContract.h"

#include "CurriculumDirectories.h"

void registerCurriculaModule(xp::TModuleRegistry &Registry)
{
    (void)Registry;
    registerCurriculumCompetenceForms(Registry);
}
