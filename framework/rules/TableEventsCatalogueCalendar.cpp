// Rules of the study groups.

#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

using namespace xp::catalogue;

namespace {

TxpTableRules keyRules(const QString &Key)
{
    TxpTableRules r;
    r.KeyField = Key;
    return r;
}

} // namespace

void RegisterCalendarTableEvents()
{
    TxpTableRules groups = keyRules(QStringLiteral("gid"));
    groups.CheckFunction = QStringLiteral("xp_CheckGroups");
    groups.DeleteAfter = {P(QStringLiteral("DELETE FROM group_history WHERE gid = "))};
    // The copy of a group gets the history of its source.
    groups.AfterCopySQL = {QStringLiteral("INSERT INTO group_history(gid, school_year,name,year,liter,term_type_id) SELECT %0:d, "
                                          "school_year,name,year,liter,term_type_id FROM group_history WHERE gid=%1:d; ")};
    RegisterTableRules(QStringLiteral("groupname"), QStringLiteral("name"), std::move(groups));
}
