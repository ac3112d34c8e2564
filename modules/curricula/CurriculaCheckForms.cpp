/*
 * Makes four checking forms available by class name. Each registration pairs a name with a factory
 * that creates the form for the request's owner, so no form exists until the registry's user asks
 * for one. The registry passed in is the only thing changed here.
 */
#include "CurriculaCheckForms.h"

#include "CheckCurriculumCourseFilesFormUnit.h"
#include "CheckTemaPlanFormUnit.h"
#include "ModuleContract.h"
#include "PlanHoursCheckFormUnit.h"
#include "xpCourseMapFormUnit.h"

namespace xp {

void registerCurriculaCheckForms(TModuleRegistry &Registry)
{
    TFormEntry courseMap;
    courseMap.Create = [](const TFormRequest &r) -> QWidget * {
        auto *f = new TxpCourseMapForm(r.Owner);
        // Must be set between construction and return, as the caller receives just a plain
        // QWidget.
        f->RoleCathedrasOnly = r.RoleCathedrasOnly;
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpCourseMapForm"), courseMap);
    TFormEntry hours;
    hours.Create = [](const TFormRequest &r) -> QWidget * { return new TPlanHoursCheckForm(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TPlanHoursCheckForm"), hours);
    TFormEntry temaFiles;
    temaFiles.Create = [](const TFormRequest &r) -> QWidget * { return new TCheckTemaPlanForm(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TCheckTemaPlanForm"), temaFiles);
    TFormEntry courseFiles;
    courseFiles.Create = [](const TFormRequest &r) -> QWidget * { return new TCheckCurriculumCourseFilesForm(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TCheckCurriculumCourseFilesForm"), courseFiles);
}

} // namespace xp
