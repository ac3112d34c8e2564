// Educational standards and competences: the entry point the shell's fixed
// list calls at start-up.
#include "ModuleContract.h"

#include "EduDirectionTableEvents.h"
#include "curricula/StandardFormsHook.h"
#include "xpFGOS_WPOEditFormUnit.h"

#include <memory>

void registerEducationalStandardsModule(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpFGOS_WPOEditForm>(QStringLiteral("edu_direction"), QStringLiteral("fgos"));
    Registry.RegisterTableRules<TxpTableEvents_EduDirection>(QStringLiteral("edu_direction"), QStringLiteral("program_name"));
    // The add button of a preparation-structure level: a new standard of that level.
    StandardFormHooks().NewFgos = [](QObject *Owner, qint32 Level) {
        auto form = std::make_unique<TxpFGOS_WPOEditForm>(Owner);
        form->PresetProgramLevel = Level;
        form->ID = QVariant(qint32(0));
        form->ShowModal();
        return form->Accepted;
    };
}
