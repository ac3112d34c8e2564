#pragma once

// Small helpers the main window's source files share. Not a public header.

#include "Exception.h"
#include "genmessagesunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

namespace mainform {

// The program's dialogs, nullptr before the data module exists.
inline TUserDialogs *dialogs()
{
    TxpDataModule *dm = xpDataModule();
    return dm ? dm->Dialogs : nullptr;
}

inline TxpDataModule &dm()
{
    TxpDataModule *m = xpDataModule();
    if (!m)
        throw Exception(QStringLiteral("Нет модуля данных"));
    return *m;
}

inline TxpUserInfo &user()
{
    return *xpApp().GetUserInfo();
}

} // namespace mainform
