#pragma once

// The table rules of the standards: the delete takes the standard's
// requirement rows in its own transaction; a standard that military
// specialties name is not deleted in a cascade.

#include "TableEvents.h"

class TxpTableEvents_EduDirection : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override;
    bool CanDelete(int) override { return true; }
    bool CollectDependents(int Id, TxpDependentList &Dependents) override;
    QString DeleteSQLBefore(int Id) override;
};
