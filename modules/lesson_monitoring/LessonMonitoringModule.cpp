// Lesson monitoring: the lesson-control journal in both modes, its
// inspection record with the evaluation sheet of the lesson, and the
// journal's states, and the week's timetable that puts lessons into the
// control plan, and the self-examination reports. The class journal opens the record by its table name.
#include "ModuleContract.h"
#include "xpControlScheduleLessonsCathedraFormUnit.h"
#include "xpJournalMonitoringOptionsEditFormUnit.h"
#include "xpMonitoringEditFormUnit.h"
#include "xpMonitoringLookFormUnit.h"
#include "xpSelfExaminationEditFormUnit.h"
#include "xpSelfExaminationLookFormUnit.h"
#include "xpqdmSchedulerFormUnit.h"

void registerLessonMonitoringModule(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpMonitoringEditForm>(QStringLiteral("journal_monitoring"));
    registerMonitoringLookForm(Registry);
    registerSchedulerForm(Registry);
    registerSelfExaminationLookForm(Registry);
    registerControlScheduleLessonsCathedraForm(Registry);
    Registry.RegisterRecordForm<TxpSelfExaminationEditForm>(QStringLiteral("self_examination"));
    Registry.RegisterRecordForm<TxpJournalMonitoringOptionsEditForm>(QStringLiteral("journal_monitoring_options"));
}
