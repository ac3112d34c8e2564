#pragma once

// The rules of the orders table: the usage checks of the staff slots, the
// work's phases deleted before the order, the copy's number; the rules of
// the yearly science report; the plans of patent-licensing and inventive
// work and their thematic plans.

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

std::shared_ptr<const TxpTableRules> ScienceReportRules();

// An approved report is kept; a deleted one takes its four row tables with
// it; a copy starts as a draft with copies of their rows.
class TxpTableEvents_ScienceReport : public TxpCatalogueRules<ScienceReportRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;
    bool CanDelete(int Id) override;
    QString CopySelectList(int, const TCopyFields &Fields) override;
};

// The plans of patent-licensing and inventive work and their thematic
// plans: the events or works go after the plan; a copy starts as a project
// with its children copied as not done.
class TxpTableEvents_PLRIRR : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("plrirr_id"); }
    QString DeleteSQLAfter(int Id) override;
    QString CopySelectList(int, const TCopyFields &Fields) override;
    void AfterCopy(int NewId, int OldId) override;
};

class TxpTableEvents_PLRIRRTema : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override { return QStringLiteral("plrirrt_id"); }
    QString DeleteSQLAfter(int Id) override;
    QString CopySelectList(int, const TCopyFields &Fields) override;
    void AfterCopy(int NewId, int OldId) override;
};
