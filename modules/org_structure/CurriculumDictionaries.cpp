#include "CurriculumDictionaries.h"

#include "DisciplineBlockEditFormUnit.h"
#include "ModuleContract.h"
#include "xpClientEditFormUnit.h"
#include "xpDisciplineCycleEditFormUnit.h"
#include "xpDisciplineGroupsEditFormUnit.h"
#include "xpEventToolsEditFormUnit.h"
#include "xpGradesValuesEditFormUnit.h"
#include "xpMetWorkKindsEditFormUnit.h"
#include "xpMilitaryProfessionEditFormUnit.h"
#include "xpScienceSpecializationEditFormUnit.h"
#include "xpTrainingDirectEditFormUnit.h"

void registerCurriculumDictionaryForms(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpTrainingDirectEditForm>(QStringLiteral("training_directions"));
    Registry.RegisterRecordForm<TxpMilitaryProfessionEditForm>(QStringLiteral("MilitaryProfession"));
    Registry.RegisterRecordForm<TxpScienceSpecializationEditForm>(QStringLiteral("science_specialization"));
    Registry.RegisterRecordForm<TDisciplineBlockEditForm>(QStringLiteral("discipline_blocks"));
    Registry.RegisterRecordForm<TxpDisciplineCycleEditForm>(QStringLiteral("discipline_cycles"));
    Registry.RegisterRecordForm<TxpDisciplineGroupsEditForm>(QStringLiteral("discipline_groups"));
    Registry.RegisterRecordForm<TxpGradesValuesEditForm>(QStringLiteral("schedule_grades_values"));
    Registry.RegisterRecordForm<TxpEventToolsEditForm>(QStringLiteral("EventTools"));
    Registry.RegisterRecordForm<TxpClientEditForm>(QStringLiteral("xp_clients"));
    Registry.RegisterRecordForm<TxpMetWorkKindsEditForm>(QStringLiteral("methodical_work_kinds"));
}
