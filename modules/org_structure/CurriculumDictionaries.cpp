#include "CurriculumDictionaries.h"

#include "ModuleContract.h"
#include "xpMilitaryProfessionEditFormUnit.h"
#include "xpScienceSpecializationEditFormUnit.h"
#include "xpTrainingDirectEditFormUnit.h"

void registerCurriculumDictionaryForms(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpTrainingDirectEditForm>(QStringLiteral("training_directions"));
    Registry.RegisterRecordForm<TxpMilitaryProfessionEditForm>(QStringLiteral("MilitaryProfession"));
    Registry.RegisterRecordForm<TxpScienceSpecializationEditForm>(QStringLiteral("science_specialization"));
}
