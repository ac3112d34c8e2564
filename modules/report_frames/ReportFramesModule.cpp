// The report frames module: its dialogs are created by the forms that use
// them; the signing dialogs built here go behind their entry points.
#include "ModuleContract.h"
#include "Report105_GraduatesTrainingIndUnit.h"
#include "xpExtendedSignaturesFormUnit.h"
#include "xpSignFormOpener.h"
#include "xpSignFormUnit.h"
#include "xpSignaturesForms.h"
#include "xpSignaturesJournalCertFormUnit.h"
#include "xpUniversalSignaturesFormUnit.h"

void registerReportFramesModule(xp::TModuleRegistry &Registry)
{
    (void)Registry;
    RegisterReport105Frame();
    SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), RunUniversalSignaturesForm);
    SetSigningDialogFactory(QStringLiteral("TxpSignaturesJournalCertForm"), RunSignaturesJournalCertForm);
    SetSigningDialogFactory(QStringLiteral("TExtendedSignaturesForm"), RunExtendedSignaturesForm);
    xp::setSignFormOpener(RunSignForm);
}
