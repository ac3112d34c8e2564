// The data-exchange module: what it contributes to the run.
#include "ModuleContract.h"
#include "TableEventsCatalogue.h"
#include "demo/DemoBaseFillFormUnit.h"
#include "initial_import/InitialImportFormUnit.h"
#include "person_import/xpTeachersImportFormUnit.h"
#include "person_import/xpImportCandidatesFromAccessFormUnit.h"
#include "office/xpLibraryExportFormUnit.h"
#include "persons/TPersonDeleteServices.h"
#include "persons/xpExportADDialogUnit.h"
#include "persons/xpRFIDStudentsFormUnit.h"
#include "integration/DataExchangeTableEvents.h"
#include "integration/xpConsFieldsEditFormUnit.h"
#include "integration/xpConsTablesLookFormUnit.h"
#include "integration/xpIntegrationExchangeFormUnit.h"
#include "field_map/Txp83t645FieldsForm.h"

void registerDataExchangeModule(xp::TModuleRegistry &Registry)
{
    registerTeachersImportForm(Registry);
    // The per-table rules of personal files ask the person-usage checks.
    SetPersonDeleteServices(&TPersonDeleteServices::Instance());
    // The exchange descriptions: their rules.
    registerDataExchangeTableEvents(Registry);
    Registry.RegisterRecordForm<TxpConsFieldsEditForm>(QStringLiteral("xp_export_fields"));
    // Its table description: the fields of one exchanged table, opened in that editor.
    registerConsTablesLookForm(Registry);
    registerDemoBaseFillForm(Registry);
    // The initial import of reference data.
    registerInitialImportForm(Registry);
    // New passwords and the export of accounts to a domain.
    registerExportADDialog(Registry);
    registerRFIDStudentsForm(Registry);
    // The applicants of a desktop database file.
    registerImportCandidatesFromAccessForm(Registry);
    // The library catalogue cards.
    registerLibraryExportForm(Registry);
    // The outside system's exchange run.
    registerIntegrationExchangeForm(Registry);
    // The 83т645 field viewer of one person; its values are read once.
    registerTxp83t645FieldsForm(Registry);
}
