// The electronic teaching kits: the list the main window opens, the kit's
// record form, and the teaching kits with their materials.
#include "ModuleContract.h"
#include "UMKEditFormUnit.h"
#include "UMKLookFormUnit.h"
#include "xpTeachingKitEditFormUnit.h"

void registerUMKForms(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry list;
    list.Create = [](const xp::TFormRequest &Request) -> QWidget * { return CreateUMKLookForm(Request.Owner); };
    list.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TUMKLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TUMKLookForm"), list);
    Registry.RegisterRecordForm<TUMKEditForm>(QStringLiteral("umk"));
    Registry.RegisterRecordForm<TxpTeachingKitEditForm>(QStringLiteral("teaching_kits"));
}
