// Science and orders: the order record and the rules of the orders table;
// the methodical-file selector is called directly by the teaching-resource
// forms.
#include "ModuleContract.h"
#include "ScienceTableEvents.h"
#include "xpOrderEditFormUnit.h"

void registerScienceModule(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TOrderEditForm>(QStringLiteral("orders"), QStringLiteral("O"));
    Registry.RegisterTableRules<TxpTableEvents_orders>(QStringLiteral("orders"), QStringLiteral("ordernum"));
}
