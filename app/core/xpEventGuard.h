#pragma once

#include "xpGuardCore.h"

#include <QString>

class QObject;
class TUserDialogs;

namespace xp {

// The dialog service the controls show their messages through; start-up
// sets the program's one. Not owned; nullptr until then.
void setControlDialogs(TUserDialogs *dialogs);
TUserDialogs *controlDialogs();

// isSilentAbort and runGuarded: the one event guard of xpGuardCore.h; the
// client's forms (TxpForm::HandleApplicationException) are its handler.

} // namespace xp
