// Class journals and grades. For now the record-range locks of the
// journals: their release when the main window goes, and the XML decoder
// the lock unit brings.
#include "ModuleContract.h"
#include "RatingSchemaLookFormUnit.h"
#include "internallockunit.h"
#include "lockinfounit.h"

void registerJournalModule(xp::TModuleRegistry &Registry)
{
    // The list exists before any form asks for it.
    InternalRangeLocks();
    LockInfoUnitInitialize();
    Registry.RegisterRangeLockRelease(&RangeLockReleaseAll);
    registerRatingSchemaForms(Registry);
}
