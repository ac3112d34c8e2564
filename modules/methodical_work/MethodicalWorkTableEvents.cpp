// Rules of the kinds of work: a kind named in a teacher's accounting of
// methodical work is not deleted; its accounting rows go with it otherwise.

#include "MethodicalWorkTableEvents.h"

#include "ModuleContract.h"
#include "TableEventsCatalogueSupport.h"

// Named so that the unity batches keep these rules apart from the other files'.
namespace methodical_work_table_events {

using namespace xp::catalogue;

TxpTableRules MethodicalWorkKindsRules()
{
    TxpTableRules r;
    r.KeyField = QStringLiteral("kid");
    r.UsageChecks = {Use(P(QStringLiteral("SELECT COUNT(1) FROM methodical_work_accounting WHERE kind = ")),
                         QStringLiteral("Нельзя удалить вид методической работы %s. Он указывается в методической работе."))};
    r.Dependents = {{QStringLiteral("methodical_work_accounting"), QStringLiteral("aid"),
                     QStringLiteral("select a.aid, concat_ws(' ',y.name,c.title) from methodical_work_accounting a join "
                                    "courses c on c.cid=a.cid join school_year y on y.xp_key=a.school_year where a.kind=%d "
                                    "order by 2 ")}};
    r.DeleteBefore = {F(QStringLiteral("delete from methodical_work_accounting where kind=%d; "))};
    return r;
}

} // namespace methodical_work_table_events

void registerMethodicalWorkTableEvents(xp::TModuleRegistry &Registry)
{
    Registry.RegisterTableRules(QStringLiteral("methodical_work_kinds"), QStringLiteral("kind_name"),
                                methodical_work_table_events::MethodicalWorkKindsRules());
}
