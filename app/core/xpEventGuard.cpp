#include "xpEventGuard.h"

#include "Exception.h"
#include "cxlogger.h"
#include "xpFormUnit.h"

namespace xp {
namespace {

TUserDialogs *g_controlDialogs = nullptr;

} // namespace

void setControlDialogs(TUserDialogs *dialogs)
{
    g_controlDialogs = dialogs;
}

TUserDialogs *controlDialogs()
{
    return g_controlDialogs;
}

bool isSilentAbort(const std::exception &e)
{
    return dynamic_cast<const EAbort *>(&e) != nullptr;
}

void runGuarded(const QObject *sender, const QString &name, const QString &logger,
                const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        if (isSilentAbort(e))
            return;
        TLogSystem::GetLogger(logger)->LogException(sender, e, name);
        TxpForm::HandleApplicationException(sender, e);
    }
}

} // namespace xp
