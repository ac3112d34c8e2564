// The data-exchange module: what it contributes to the run.
#include "ModuleContract.h"
#include "TableEventsCatalogue.h"
#include "demo/DemoBaseFillFormUnit.h"
#include "person_import/xpTeachersImportFormUnit.h"
#include "persons/TPersonDeleteServices.h"

void registerDataExchangeModule(xp::TModuleRegistry &Registry)
{
    registerTeachersImportForm(Registry);
    // The per-table rules of personal files ask the person-usage checks.
    SetPersonDeleteServices(&TPersonDeleteServices::Instance());
    registerDemoBaseFillForm(Registry);
}
