// Learners: the entry point the shell's fixed list calls at start-up. The
// personal file opens by its table and, from the main window, by its class
// name on the user's own file.
#include "ModuleContract.h"
#include "xpKadryEditFormUnit.h"

void registerLearnersModule(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpKadryEditForm>(QStringLiteral("xp_personal_file"), QStringLiteral("students"));
    xp::TFormEntry file;
    file.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TxpKadryEditForm(r.Owner);
        form->ParamText = QStringLiteral("students");
        form->ID = QVariant(qint32(r.KeyValue.toInt()));
        if (r.SelfView) {
            form->LoadData();
            form->SetSelfViewMode();
        }
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpKadryEditForm"), file);
}
