#pragma once

// The lesson inspection plan's list as the main window opens it.
#include "ModuleContract.h"
#include "xpStudyCtrlGraphLookFormUnit.h"

namespace ctrl_graph_fixture {

// The list of the mode, created through the module's registration; null
// when the module did not register it.
inline TxpStudyCtrlGraphLookForm *createList(const xp::TModuleRegistry &Registry, int Mode)
{
    xp::TFormRequest r;
    r.Name = QStringLiteral("CreateStudyCtrlGraphLookForm");
    r.TableName = QStringLiteral("f_stdyctrlgraph");
    r.KeyField = QStringLiteral("f_stdyctrlgraph");
    r.Mode = Mode;
    r.AccessGroup = QStringLiteral("Режимы");
    r.AccessSection = QStringLiteral("План контроля учебных занятий");
    const xp::TFormEntry *entry = Registry.FindForm(r.Name);
    return entry ? qobject_cast<TxpStudyCtrlGraphLookForm *>(entry->Create(r)) : nullptr;
}

} // namespace ctrl_graph_fixture
