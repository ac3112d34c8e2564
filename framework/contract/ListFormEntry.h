#pragma once

// The registry entry of a list form the main window opens: the form takes
// what the command hands over where it names it (caption, rights group and
// section, table, key) and whether to reload on its return; Refresh reloads
// it.

#include "ModuleContract.h"

#include <functional>

namespace xp {

template <class T> TFormEntry ListFormEntry(std::function<T *(const TFormRequest &)> Make)
{
    TFormEntry entry;
    entry.Create = [Make](const TFormRequest &r) -> QWidget * {
        T *f = Make(r);
        if (!r.Caption.isEmpty())
            f->setWindowTitle(r.Caption);
        if (!r.AccessGroup.isEmpty())
            f->AccessGroup = r.AccessGroup;
        if (!r.AccessSection.isEmpty())
            f->AccessObject = r.AccessSection;
        if (!r.TableName.isEmpty())
            f->SetTableName(r.TableName);
        if (!r.KeyField.isEmpty())
            f->SetKeyField(r.KeyField);
        f->AutoRefresh = r.AutoRefresh;
        return f;
    };
    entry.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<T *>(w))
            f->Refresh();
    };
    return entry;
}

} // namespace xp
