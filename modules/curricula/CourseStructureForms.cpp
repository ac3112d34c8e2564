/*
 * Registers a factory under the form's class name, so the discipline structure editor is built for
 * each request's owner.
 */
#include "CourseStructureForms.h"

#include "ModuleContract.h"
#include "xpCourseStructureFormUnit.h"

void registerCourseStructureForms(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpCourseStructureForm(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpCourseStructureForm"), entry);
}
