/*
 * Makes the training facility forms known to the module registry: the record forms under table
 * names, the list forms under their class names. It also gives those forms one shared way to build
 * a grid column, so that in-place editing is requested the same way everywhere.
 */
#include "TrainingFacilityForms.h"

#include "OrgListForm.h"
#include "ModuleContract.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "xpEditFormUnit.h"
#include "xpRoomEditFormUnit.h"
#include "xpRoomsLookFormUnit.h"
#include "xpTrainingFacilitesObjectFormUnit.h"
#include "xpTrainingFacilitesObjectsLookFormUnit.h"
#include "xpTrainingFacilitiesObjectsDistrictsEditFormUnit.h"

namespace xp {

void registerTrainingFacilityForms(TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpTrainingFacilitesObject>(QStringLiteral("training_facilites_objects"));
    Registry.RegisterRecordForm<TTxpTrainingFacilitiesObjectsDistrictsEditForm>(
        QStringLiteral("training_facilites_object_bases"));
    // The room form also claims the folders of its photos and panoramas.
    Registry.RegisterRecordForm<TxpRoomEditForm>(QStringLiteral("rooms"));
    // List forms are found by this text, so it has to stay equal to the name that callers ask for.
    registerListForm<TObjectsTFOLookForm>(Registry, QStringLiteral("TObjectsTFOLookForm"));
    registerListForm<TxpRoomsLookForm>(Registry, QStringLiteral("TxpRoomsLookForm"));
}

TcxTreeListColumn *addFacilityGridColumn(TcxTreeList *Grid, const char *Name, const QString &Caption,
                                         const char *Type, int Width, bool Visible, bool Editable)
{
    TcxTreeListColumn *column = addTreeListColumn(Grid, Name, Caption, Type, Width, Visible);
    // A column that is not editable keeps the options addTreeListColumn gave it.
    if (Editable)
        column->setOptions({TcxTreeDataOption::tlEditing});
    return column;
}

} // namespace xp
