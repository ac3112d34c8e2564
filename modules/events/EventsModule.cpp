// Events, announcements and messages: the entry point the shell's fixed list
// calls at start-up.
#include "ModuleContract.h"

#include "xpAnnouncementEditFormUnit.h"
#include "xpAnnouncementFormUnit.h"

void registerEventsModule(xp::TModuleRegistry &Registry)
{
    // The honour board's form goes first: record paths are asked of the
    // classes in registration order, and this editor claims every posts folder.
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("post"));
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("article"));
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("news"));
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("military_task"));
    Registry.RegisterTableRules<TxpTableEvents_postsreceiver>(QStringLiteral("posts3"), QStringLiteral("name"));
}
