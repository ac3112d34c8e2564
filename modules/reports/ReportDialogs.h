#pragma once

#include "genmessagesunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

// The editor's boxes go through the program's dialogs (which tests script);
// the plain boxes only before the data module exists.
inline TUserDialogs *reportDialogs()
{
    TxpDataModule *dm = xpDataModule();
    return dm ? dm->Dialogs : nullptr;
}

inline void reportInform(const QString &Text)
{
    if (TUserDialogs *d = reportDialogs())
        d->ShowInformation(Text);
    else
        ShowInformation(Text);
}

inline bool reportConfirm(const QString &Text)
{
    if (TUserDialogs *d = reportDialogs())
        return d->ConfirmYesNo(Text);
    return ConfirmYesNo(Text);
}

inline void reportErrorBox(const QString &Text)
{
    if (TUserDialogs *d = reportDialogs())
        d->ShowErrorReport(Text);
    else
        ShowErrorReport(Text);
}
