#pragma once

// The rules of the orders table: the usage checks of the staff slots, the
// work's phases deleted before the order, the copy's number.

#include "TableEventsCatalogueSupport.h"

std::shared_ptr<const TxpTableRules> OrdersRules();

// One orders table serves the orders list and the science list, each with
// its own section of rights.
class TxpTableEvents_orders : public TxpCatalogueRules<OrdersRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;
    bool GetAccessSection(QString &Group, QString &Section) override;
};
