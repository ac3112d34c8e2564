// The report frames module: its dialogs are created by the forms that use
// them; the signing dialogs built here go behind their entry points.
#include "ModuleContract.h"
#include "xpSignaturesForms.h"
#include "xpSignaturesJournalCertFormUnit.h"
#include "xpUniversalSignaturesFormUnit.h"

void registerReportFramesModule(xp::TModuleRegistry &Registry)
{
    (void)Registry;
    SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), RunUniversalSignaturesForm);
    SetSigningDialogFactory(QStringLiteral("TxpSignaturesJournalCertForm"), RunSignaturesJournalCertForm);
}
