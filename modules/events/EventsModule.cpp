// Events, announcements and messages: the entry point the shell's fixed list
// calls at start-up.
#include "ModuleContract.h"

#include "DateUtils.h"
#include "StringList.h"

#include "EventsTableEvents.h"
#include "HonorEditFormUnit.h"
#include "xpAnnouncementEditFormUnit.h"
#include "xpAnnouncementFormUnit.h"
#include "xpEventEditFormUnit.h"
#include "xpEventFormUnit.h"
#include "xpEventGoalEditFormUnit.h"
#include "xpEventTypeEditFormUnit.h"
#include "xpMessagesFormUnit.h"

void registerEventsModule(xp::TModuleRegistry &Registry)
{
    // The honour board's form goes first: record paths are asked of the
    // classes in registration order, and this editor claims every posts folder.
    Registry.RegisterRecordForm<THonorEditForm>(QStringLiteral("posts3"), QStringLiteral("honors"));
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("post"));
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("article"));
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("news"));
    Registry.RegisterRecordForm<TxpAnnouncementEditForm>(QStringLiteral("posts3"), QStringLiteral("military_task"));
    Registry.RegisterTableRules<TxpTableEvents_postsreceiver>(QStringLiteral("posts3"), QStringLiteral("name"));
    Registry.RegisterRecordForm<TxpEventEditForm>(QStringLiteral("news2"));
    Registry.RegisterRecordForm<TxpEventGoalEditForm>(QStringLiteral("event_goal"));
    Registry.RegisterRecordForm<TxpEventTypeEditForm>(QStringLiteral("xp_evenntypes"));
    registerEventsTableEvents(Registry);

    // The messenger loads itself when shown: no refresh entry.
    xp::TFormEntry messages;
    messages.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpMessagesForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpMessagesForm"), messages);

    xp::TFormEntry announcements;
    announcements.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TxpAnnouncementForm(Request.Owner);
        f->NoPeriodCheck = Request.NoDateCheck;
        f->UnreadMode = Request.Unread;
        if (!Request.Ids.isEmpty())
            f->UnreadIds = xp::splitDelimited(Request.Ids, u',', u' ', true);
        if (Request.MinDate > 0)
            f->UnreadFrom = xp::daysToDateTime(Request.MinDate).date();
        return f;
    };
    announcements.Refresh = [](QWidget *Form) { static_cast<TxpAnnouncementForm *>(Form)->Refresh(); };
    Registry.RegisterForm(QStringLiteral("TxpAnnouncementForm"), announcements);

    // The events plan at the level the main window passes.
    xp::TFormEntry plan;
    plan.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TxpEventForm(Request.Owner);
        f->Level = Request.Scope;
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpEventForm"), plan);
}
