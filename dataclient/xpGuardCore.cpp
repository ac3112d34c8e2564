#include "xpGuardCore.h"

#include "Exception.h"
#include "cxlogger.h"

namespace xp {
namespace {

TApplicationExceptionHandler &installedExceptionHandler()
{
    static TApplicationExceptionHandler handler;
    return handler;
}

} // namespace

TApplicationExceptionHandler setApplicationExceptionHandler(TApplicationExceptionHandler Handler)
{
    TApplicationExceptionHandler previous = std::move(installedExceptionHandler());
    installedExceptionHandler() = std::move(Handler);
    return previous;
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
        // A copy: the handler may install another while it runs.
        const TApplicationExceptionHandler program = installedExceptionHandler();
        if (program)
            program(sender, e);
    }
}

} // namespace xp
