// Rules of the dictionaries around the events plan: an event type named by a
// publication is kept; a month's goals go freely.

#include "EventsTableEvents.h"

#include "ModuleContract.h"
#include "TableEventsCatalogueSupport.h"

// Named so that the unity batches keep these rules apart from the other files'.
namespace events_table_events {

using namespace xp::catalogue;

TxpTableRules EventTypesRules()
{
    TxpTableRules r;
    r.KeyField = QStringLiteral("ev_type_id");
    r.UsageChecks = {Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM posts3 WHERE ev_type_id = "), QStringLiteral(") AS F;")),
                         QStringLiteral("Нельзя удалить тип события %s. Присутствуют записи в объявлениях."))};
    return r;
}

TxpTableRules EventGoalRules()
{
    TxpTableRules r;
    r.KeyField = QStringLiteral("id");
    return r;
}

} // namespace events_table_events

void registerEventsTableEvents(xp::TModuleRegistry &Registry)
{
    Registry.RegisterTableRules(QStringLiteral("xp_evenntypes"), QString(), events_table_events::EventTypesRules());
    Registry.RegisterTableRules(QStringLiteral("event_goal"), QString(), events_table_events::EventGoalRules());
}
