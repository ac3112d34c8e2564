/*
 * Keeps one process-wide function that shows the signing dialog, so prints can call it without
 * depending on the form.
 */
#include "xpSignFormOpener.h"

#include "ModuleContract.h"

#include <utility>

namespace xp {

namespace {

TSignFormOpener &signFormOpener()
{
    // Built on first use, so an opener can be installed even during static initialisation.
    static TSignFormOpener opener;
    return opener;
}

} // namespace

TSignFormOpener setSignFormOpener(TSignFormOpener Opener)
{
    return std::exchange(signFormOpener(), std::move(Opener));
}

bool openSignForm(const QString &ReportName, TxpMemParamManager &Params)
{
    // Working on a copy keeps the running function alive if the opener is replaced during the
    // call.
    const TSignFormOpener opener = signFormOpener();
    if (!opener) {
        if (TModuleShell *shell = moduleShell())
            shell->ModuleMissing(QStringLiteral("TxpSignForm"));
        return false;
    }
    opener(ReportName, Params);
    return true;
}

} // namespace xp
