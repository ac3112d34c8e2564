// The qualification demands: the entry point the shell's fixed list calls
// at start-up.
#include "ModuleContract.h"
#include "XlsGraficCalendarUnit.h"
#include "xpQualifDemandEditFormUnit.h"

void registerQualificationDemandsModule(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpQualifDemandEditForm>(QStringLiteral("qualif_demands"));
    // The calendar editor's export: the school year (KeyValue), the split of
    // the half-years (Mode) and the file (ParamText). The file is written
    // while the (never shown) form is made.
    Registry.RegisterForm(QStringLiteral("TXlsGrafikCalendar"),
                          {[](const xp::TFormRequest &Request) -> QWidget * {
                               auto *exporter = new TXlsGrafikCalendar(Request.Owner);
                               try {
                                   exporter->SchoolYear = Request.KeyValue.toInt();
                                   exporter->LoadProcesses();
                                   exporter->ExportToSpreadsheet(Request.Mode, Request.ParamText);
                               } catch (...) {
                                   delete exporter;
                                   throw;
                               }
                               return exporter;
                           },
                           {}});
}
