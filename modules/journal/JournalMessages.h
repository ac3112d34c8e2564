#pragma once

#include <QString>

class TUserDialogs;

// The journal's messages go through the program's dialogs (the data
// module's), so that a test records them; without a data module, the plain ones.
namespace journal_messages {

TUserDialogs *Dialogs();
void Information(const QString &text);
void Warning(const QString &text);
void ErrorReport(const QString &text);
bool ConfirmYesNo(const QString &text);

} // namespace journal_messages
