#pragma once

// A list form the main window opens under its class name and reloads right
// after it is shown.

#include "ModuleContract.h"

namespace xp {

template <class T> void registerListForm(TModuleRegistry &Registry, const QString &Name)
{
    TFormEntry entry;
    entry.Create = [](const TFormRequest &r) -> QWidget * {
        auto *f = new T(r.Owner);
        if (!r.Caption.isEmpty())
            f->setWindowTitle(r.Caption);
        f->AutoRefresh = r.AutoRefresh;
        return f;
    };
    entry.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<T *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(Name, entry);
}

} // namespace xp
