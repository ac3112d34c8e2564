#pragma once

// The delete and copy rules of posts3: an announcement is deleted only by
// its author; a copy is an unsent announcement of the copying user with the
// source's recipients, parts and files.

#include "TableEvents.h"

class TxpTableEvents_postsreceiver : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    void AfterCopy(int NewId, int OldId) override;
};
