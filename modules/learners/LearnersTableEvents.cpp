// The rules of the learners' own tables.
#include "ModuleContract.h"
#include "TableEventsCatalogueSupport.h"

void registerLearnersTableEvents(xp::TModuleRegistry &Registry)
{
    using namespace xp::catalogue;
    TxpTableRules statuses;
    statuses.KeyField = QStringLiteral("xp_key");
    // A status that a movement holds stays.
    statuses.UsageChecks = {
        Use(P(QStringLiteral("SELECT\r\n  EXISTS(SELECT * FROM groupuser_transfer WHERE xp_status = "), QStringLiteral(") AS F;")),
            QStringLiteral("Нельзя удалить учебный статус %s. Учебный статус уже используется."))};
    Registry.RegisterTableRules(QStringLiteral("xp_status"), QStringLiteral("name"), std::move(statuses));
}
