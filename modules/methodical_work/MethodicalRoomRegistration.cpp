// The electronic methodical room and its entry form, and the record form of
// the methodical associations.
#include "ModuleContract.h"
#include "xpMethodAssocEditFormUnit.h"
#include "xpMethodicalDirectoryEditFormUnit.h"
#include "xpMethodicalRoomFormUnit.h"

void registerMethodicalRoomForms(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry room;
    room.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpMethodicalRoomForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpMethodicalRoomForm"), room);
    Registry.RegisterRecordForm<TxpMethodicalDirectoryEditForm>(QStringLiteral("methodical_room"));
    Registry.RegisterRecordForm<TxpMethodAssocEditForm>(QStringLiteral("method_assoc"));
}
