#pragma once

#include "TableEvents.h"

// The rules of a student project: its reviews go with it, and after the
// committed delete its task, result and review folders in the file store.
class TxpTableEvents_xp_student_project : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;

    QString GetKeyField() const override;
    QString DeleteSQLAfter(int Id) override;
    void AfterDelete(int Id) override;
};
