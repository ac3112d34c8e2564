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

    TxpTableRules groups;
    groups.KeyField = QStringLiteral("gid");
    groups.CheckFunction = QStringLiteral("xp_CheckGroups");
    groups.DeleteAfter = {P(QStringLiteral("DELETE FROM group_history WHERE gid = "))};
    // The copy of a group gets the history of its source.
    groups.AfterCopySQL = {QStringLiteral("INSERT INTO group_history(gid, school_year,name,year,liter,term_type_id) SELECT %0:d, "
                                          "school_year,name,year,liter,term_type_id FROM group_history WHERE gid=%1:d; ")};
    Registry.RegisterTableRules(QStringLiteral("groupname"), QStringLiteral("name"), std::move(groups));
}
