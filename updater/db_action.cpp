#include "db_action.h"

#include "Streams.h"
#include "UpdaterSettings.h"
#include "UtilsUnit.h"
#include "db_sync.h"
#include "log_triggers.h"
#include "updater_dm.h"

bool TDBAction::Execute(bool Demo, const QString &WorkFolder, QStringList &Errors, const TPackageReader &Reader,
                        void *Context)
{
    TUpdaterData *dm = Owner->DataModule;
    QString error;
    bool result = false;
    try {
        PrepareTriggerFields(dm);
        TMemoryStream stream;
        ReadFile(stream, Reader, Context);
        result = SynchronizeDatabase(stream.Bytes(), dm, WorkFolder, error, dm->Settings()->Log, Demo);
        if (result && dm->DoStructure)
            UpdateLogTriggers(dm, WorkFolder + QStringLiteral("SQL/__triggers.sql"), Demo);
    } catch (const std::exception &e) {
        error = ExceptionText(e);
        result = false;
    }
    if (!error.isEmpty()) {
        Errors << error;
        dm->Log(error, 2);
    }
    return result;
}
