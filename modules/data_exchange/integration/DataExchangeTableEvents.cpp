// The rules of the exchange descriptions: a field that an organisation loads
// stays.
#include "DataExchangeTableEvents.h"

#include "ModuleContract.h"
#include "TableEventsCatalogueSupport.h"

using namespace xp::catalogue;

namespace {

TxpTableRules exportFieldRules()
{
    TxpTableRules r;
    r.KeyField = QStringLiteral("idexpfield");
    // The query comes in two halves: the first ends right after "idExpField = " and leaves the
    // bracket of exists( open, the second closes it and names the result F. Change the halves
    // together.
    r.UsageChecks = {
        Use(P(QStringLiteral("select exists(select idExpField from xp_org_exp_fields where idExpField = "), QStringLiteral(") as F;")),
            QStringLiteral("Нельзя удалить поле %s из описания загрузки, поскольку оно используется.")),
    };
    return r;
}

} // namespace

void registerDataExchangeTableEvents(xp::TModuleRegistry &Registry)
{
    Registry.RegisterTableRules(QStringLiteral("xp_export_fields"), QString(), exportFieldRules());
}
