/*
 * Gives the registry a factory that builds the departments tree for the requested owner, and binds
 * the department edit form to the departments table.
 */
#include "DepartmentForms.h"

#include "ModuleContract.h"
#include "xpDepartmentEditFormUnit.h"
#include "xpDepartmentsFormUnit.h"

void registerDepartmentForms(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry tree;
    tree.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpDepartmentsForm(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpDepartmentsForm"), tree);
    Registry.RegisterRecordForm<TxpDepartmentEditForm>(QStringLiteral("departments"));
}
