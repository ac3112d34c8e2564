// Admission: the plans of the admission years, the campaign plans and the
// pass grades of a plan, opened from the main window's admission menu.
#include "ModuleContract.h"
#include "TxpReceivePlanForm.h"

#include <exception>

void registerAdmissionModule(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry plans;
    plans.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpReceivePlanForm(Request.Owner);
        if (!Request.Caption.isEmpty())
            form->setWindowTitle(Request.Caption);
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpReceivePlanForm"), plans);
}
