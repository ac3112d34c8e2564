// The report frames module: its dialogs are created by the forms that use
// them; the signing dialogs built here go behind their entry points.
#include "ModuleContract.h"
#include "ModuleServices.h"
#include "rptSpreadsheetPagesUnit.h"
#include "Report105_GraduatesTrainingIndUnit.h"
#include "Report20FrameUnit.h"
#include "Report6FrameUnit.h"
#include "reportctpframeunit.h"
#include "rptpracticeresultunit.h"
#include "ReportRuleEditFormUnit.h"
#include "xpDocsJournalPrintFormUnit.h"
#include "xpExtendedSignaturesFormUnit.h"
#include "xpSignFormOpener.h"
#include "xpSignFormUnit.h"
#include "xpSignaturesForms.h"
#include "xpSignaturesJournalCertFormUnit.h"
#include "xpUniversalSignaturesFormUnit.h"
#include "xpReportCertSignaturesForm.h"
#include "xpThirdExtendedSignaturesFormUnit.h"
#include "rpt126frameunit.h"
#include "Report83FrameUnit.h"
#include "Report_JournalCertificationsFrameUnit.h"

// Hands the module's entry points to the rest of the program. Only the record form and the page
// builder go into Registry; the other calls take no registry. The Run functions are passed
// uncalled, so no signing dialog opens while the module registers.
void registerReportFramesModule(xp::TModuleRegistry &Registry)
{
    RegisterReport105Frame();
    RegisterReport20Frame();
    RegisterReport6Frame();
    RegisterReportCTPFrame();
    RegisterPracticeResultFrame();
    RegisterShadowResource();
    Registry.RegisterRecordForm<TReportRuleEditForm>(QStringLiteral("report_rules"));
    // The template argument is the function type under which the builder is published, so
    // AddSpreadsheetBytesToReport must keep a matching signature.
    Registry.Provide<xp::TSpreadsheetPageBuilder>(&AddSpreadsheetBytesToReport);
    // Each signing dialog is stored under a string. The compiler cannot tell whether the string
    // and the function beside it belong together, so a renamed dialog needs its string checked by
    // hand.
    SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), RunUniversalSignaturesForm);
    SetSigningDialogFactory(QStringLiteral("TxpSignaturesJournalCertForm"), RunSignaturesJournalCertForm);
    SetSigningDialogFactory(QStringLiteral("TExtendedSignaturesForm"), RunExtendedSignaturesForm);
    // The opener is set without a name, unlike the named factories around it.
    xp::setSignFormOpener(RunSignForm);
    SetSigningDialogFactory(QStringLiteral("TReportCertSignaturesForm"), RunReportCertSignaturesForm);
    SetSigningDialogFactory(QStringLiteral("TThirdExtendedSignaturesForm"), RunThirdExtendedSignaturesForm);
    RegisterReportFrame126();
    RegisterReport83Frame();
    RegisterReport_JournalCertificationsFrame();
}
