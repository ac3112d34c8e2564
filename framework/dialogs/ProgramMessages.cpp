/*
 * Sends each message to the dialog service held by the data module, looked up afresh on each call,
 * and falls back to the matching global box when the module or its service is absent.
 */
#include "ProgramMessages.h"

#include "genmessagesunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

namespace program_messages {

TUserDialogs *Dialogs()
{
    TxpDataModule *dm = xpDataModule();
    return dm ? dm->Dialogs : nullptr;
}

void Information(const QString &text)
{
    if (TUserDialogs *d = Dialogs())
        d->ShowInformation(text);
    else
        ::ShowInformation(text);
}

void Warning(const QString &text)
{
    if (TUserDialogs *d = Dialogs())
        d->ShowWarning(text);
    else
        ::ShowWarning(text);
}

bool Error(const QString &text)
{
    if (TUserDialogs *d = Dialogs())
        return d->ShowError(text);
    return ::ShowError(text);
}

void ErrorReport(const QString &text)
{
    if (TUserDialogs *d = Dialogs())
        d->ShowErrorReport(text);
    else
        ::ShowErrorReport(text);
}

bool ConfirmYesNo(const QString &text)
{
    if (TUserDialogs *d = Dialogs())
        return d->ConfirmYesNo(text);
    // The leading :: picks the global box; the bare name would find this function first and
    // recurse without end.
    return ::ConfirmYesNo(text);
}

int ConfirmYesNoCancel(const QString &text)
{
    // The service has its caption, kind and buttons spelled out here; the fallback needs only the
    // text.
    if (TUserDialogs *d = Dialogs())
        return d->ShowMessageBox(text, QStringLiteral("Подтверждение"), TMsgDlgType::mtConfirmation,
                                 mbYes | mbNo | mbCancel);
    return ::ConfirmYesNoCancel(text);
}

} // namespace program_messages
