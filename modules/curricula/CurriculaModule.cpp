// The curricula module: what it contributes to the run. The plan window is
// opened by the curriculum list and the teaching-kit form, which come later.
#include "CurriculaCheckForms.h"
#include "ModuleContract.h"

void registerCurriculaModule(xp::TModuleRegistry &Registry)
{
    xp::registerCurriculaCheckForms(Registry);
}
