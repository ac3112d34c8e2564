#pragma once

#include <QString>

class TUserDialogs;

// Messages through the program's dialogs (the data module's), so that a test
// records them; without a data module or its dialogs, the plain boxes.
namespace program_messages {

TUserDialogs *Dialogs();
void Information(const QString &text);
void Warning(const QString &text);
// True when the user asked to retry.
bool Error(const QString &text);
void ErrorReport(const QString &text);
bool ConfirmYesNo(const QString &text);
// The question with Yes, No and Cancel; the modal result.
int ConfirmYesNoCancel(const QString &text);

} // namespace program_messages
