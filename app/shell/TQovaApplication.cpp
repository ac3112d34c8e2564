/*
 * Routes event delivery through deliverGuarded, which catches what a handler throws. A silent
 * abort is dropped without a message, and other exceptions go to
 * TxpForm::HandleApplicationException. After a caught exception notify returns false.
 */
#include "TQovaApplication.h"

#include "Exception.h"
#include "xpEventGuard.h"
#include "xpFormUnit.h"

TQovaApplication::TQovaApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TQovaApplication::notify(QObject *receiver, QEvent *event)
{
    return xp::deliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

bool xp::deliverGuarded(QObject *receiver, const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const std::exception &e) {
        if (!xp::isSilentAbort(e))
            TxpForm::HandleApplicationException(receiver, e);
    } catch (...) {
        TxpForm::HandleApplicationException(receiver, Exception(QStringLiteral("Unknown exception")));
    }
    return false;
}
