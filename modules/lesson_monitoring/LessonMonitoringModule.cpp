// Lesson monitoring: the inspection record of the lesson-control journal
// with the evaluation sheet of the lesson, and the journal's states. The
// class journal opens the record by its table name.
#include "ModuleContract.h"
#include "xpJournalMonitoringOptionsEditFormUnit.h"
#include "xpMonitoringEditFormUnit.h"

void registerLessonMonitoringModule(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpMonitoringEditForm>(QStringLiteral("journal_monitoring"));
    Registry.RegisterRecordForm<TxpJournalMonitoringOptionsEditForm>(QStringLiteral("journal_monitoring_options"));
}
