#include "TrainingFacilityForms.h"

#include "ModuleContract.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "xpEditFormUnit.h"
#include "xpRoomEditFormUnit.h"
#include "xpRoomsLookFormUnit.h"
#include "xpTrainingFacilitesObjectFormUnit.h"
#include "xpTrainingFacilitesObjectsLookFormUnit.h"
#include "xpTrainingFacilitiesObjectsDistrictsEditFormUnit.h"

namespace {

// The two lists are opened by the main window under their class names and
// reloaded right after they are shown.
template <class T> void registerFacilityList(xp::TModuleRegistry &Registry, const QString &Name)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * {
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

} // namespace

namespace xp {

void registerTrainingFacilityForms(TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpTrainingFacilitesObject>(QStringLiteral("training_facilites_objects"));
    Registry.RegisterRecordForm<TTxpTrainingFacilitiesObjectsDistrictsEditForm>(
        QStringLiteral("training_facilites_object_bases"));
    // The room form also claims the folders of its photos and panoramas.
    Registry.RegisterRecordForm<TxpRoomEditForm>(QStringLiteral("rooms"));
    registerFacilityList<TObjectsTFOLookForm>(Registry, QStringLiteral("TObjectsTFOLookForm"));
    registerFacilityList<TxpRoomsLookForm>(Registry, QStringLiteral("TxpRoomsLookForm"));
}

TcxTreeListColumn *addFacilityGridColumn(TcxTreeList *Grid, const char *Name, const QString &Caption,
                                         const char *Type, int Width, bool Visible, bool Editable)
{
    TcxTreeListColumn *column = addTreeListColumn(Grid, Name, Caption, Type, Width, Visible);
    if (Editable)
        column->setOptions({TcxTreeDataOption::tlEditing});
    return column;
}

} // namespace xp
