// Events, announcements and messages: the entry point the shell's fixed list
// calls at start-up.
#include "ModuleContract.h"

#include "xpAnnouncementEditFormUnit.h"
#include "xpAnnouncementFormUnit.h"
#include "xpEventEditFormUnit.h"
#include "xpMessagesFormUnit.h"

void registerEventsModule(xp::TModuleRegistry &Registry)
{
    // The honour board's form goes first: record paths are asked of the
    // classes in registration order, and this editor claims every posts folder.
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("post"));
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("article"));
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("news"));
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("military_task"));
    Registry.RegisterTableRules<TxpTableEvents_postsreceiver>(QStringLiteral("posts3"), QStringLiteral("name"));
    Registry.RegisterRecordForm<TxpEventEditForm>(QStringLiteral("news2"));

    // The messenger loads itself when shown: no refresh entry.
    xp::TFormEntry messages;
    messages.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpMessagesForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpMessagesForm"), messages);
}
