// Work programmes: the entry point the shell's fixed list calls at start-up.
// The specialty classifier picker is used through this module's public
// header; the distribution dialog is installed for the curriculum plan.
#include "ModuleContract.h"
#include "calendars/xpStudyPlanEditFormUnit.h"
#include "calendars/xpStudyPlanLookFormUnit.h"
#include "course/xpCurriculumCourseEditFormUnit.h"
#include "list/xpCurriculumCourseLookFormUnit.h"
#include "list/xpCurriculumCourseTableEvents.h"
#include "misc/indTermEditFormUnit.h"
#include "misc/xpCurrDetailTSUFormUnit.h"
#include "practice/xpcurriculumpracticeeditformunit.h"
#include "misc/xpEduDirectionLookFormUnit.h"
#include "misc/xplargemilprofeditformunit.h"
#include "work_programmes/DistributeDialogFormUnit.h"
#include "curricula/CurriculaServices.h"

void registerWorkProgrammesModule(xp::TModuleRegistry &Registry)
{
    registerCurriculumCourseForms(Registry);
    registerCurriculumPracticeForms(Registry);
    registerEduDirectionLookForms(Registry);
    registerIndTermForms(Registry);
    registerLargeMilProfForms(Registry);
    registerCurriculumCourseTableRules(Registry);
    registerCurriculumCourseLookForm(Registry);
    registerCalendarLookForms(Registry);
    registerStudyPlanEditForm(Registry);
    registerCurrDetailTSUForm(Registry);
    Registry.Provide<xp::TDistributeDialog>(&ExecuteDistributeDialog);
}
