// The curricula module: what it contributes to the run. The plan window is
// opened by the curriculum list and the teaching-kit form, which come later.
#include "CourseStructureForms.h"
#include "ModuleContract.h"
#include "xpCurriculumModuleEditFormUnit.h"

void registerCurriculaModule(xp::TModuleRegistry &Registry)
{
    (void)Registry;
    registerCourseStructureForms(Registry);
    registerCurriculumModuleForms(Registry);
}
