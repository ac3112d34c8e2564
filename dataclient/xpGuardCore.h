#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;

namespace xp {

// What a program does with a failure that left a guarded handler: the client
// shows its error box (installed by app/core), the updater its own. Nothing
// when none is installed.
using TApplicationExceptionHandler = std::function<void(const QObject *Sender, const std::exception &E)>;
// Installs the program's handler and returns the one it replaces.
TApplicationExceptionHandler setApplicationExceptionHandler(TApplicationExceptionHandler Handler);

// The silent abort: EAbort and what derives from it (the busy exception, a
// command the user cancelled) ends a handler without a word.
bool isSilentAbort(const std::exception &e);

// The one event guard: runs a handler so that nothing it raises reaches the
// event loop. The silent abort ends it quietly; any other failure is logged
// to the named logger ("!!!ERROR!!!" with sender and name) and handed to the
// program's exception handler.
void runGuarded(const QObject *sender, const QString &name, const QString &logger,
                const std::function<void()> &handler);

} // namespace xp
