#pragma once

// The rules of the staff lists: a list's units and posts go with it when it
// is deleted or copied, and a copy starts as a list in preparation.

#include "TableEvents.h"

class TxpTableEvents_staff : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;

    QString GetKeyField() const override;
    QString DeleteSQLBefore(int Id) override;
    // Every column by its quoted name; the status 1, and no dates, replaced
    // list or order.
    QString CopySelectList(int Id, const TCopyFields &Fields) override;
    // The source's units and posts to the copy, and the copy's name prefixed.
    void AfterCopy(int NewId, int OldId) override;
};
