#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;
class TUserDialogs;

namespace xp {

// The dialog service the controls show their messages through; start-up
// sets the program's one. Not owned; nullptr until then.
void setControlDialogs(TUserDialogs *dialogs);
TUserDialogs *controlDialogs();

// The silent abort: EAbort and what derives from it (the busy exception, a
// command the user cancelled) ends a handler without a word.
bool isSilentAbort(const std::exception &e);

// The one event guard: runs a handler so that nothing it raises reaches the
// event loop. The silent abort ends it quietly; any other failure is logged
// to the named logger ("!!!ERROR!!!" with sender and name) and handed to the
// application's exception handler (TxpForm::HandleApplicationException),
// which shows the error box.
void runGuarded(const QObject *sender, const QString &name, const QString &logger,
                const std::function<void()> &handler);

} // namespace xp
