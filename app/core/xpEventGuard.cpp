#include "xpEventGuard.h"

#include "xpFormUnit.h"

namespace xp {
namespace {

TUserDialogs *g_controlDialogs = nullptr;

// The client's error box for what leaves a guarded handler.
const bool g_clientHandlerInstalled =
    (setApplicationExceptionHandler(&TxpForm::HandleApplicationException), true);

} // namespace

void setControlDialogs(TUserDialogs *dialogs)
{
    g_controlDialogs = dialogs;
}

TUserDialogs *controlDialogs()
{
    return g_controlDialogs;
}

} // namespace xp
