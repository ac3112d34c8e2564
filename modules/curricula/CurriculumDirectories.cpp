#include "CurriculumDirectories.h"

#include "MetaCourseResources.h"
#include "ModuleContract.h"

void registerCurriculumCompetenceForms(xp::TModuleRegistry &Registry)
{
    (void)Registry;
    // The table rules of meta-course resources recount through it.
    xp::installCurriculumServices();
}
