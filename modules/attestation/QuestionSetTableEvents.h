#pragma once

#include "TableEvents.h"

#include <QString>

// The rules of the tests (question sets): a test planned or given as
// homework is not deleted; its content goes with it; a copy may move it to
// another work programme, year, term or topic, copying the questions that do
// not fit there.
class TxpTableEvents_questionset : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;

    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    QString DeleteSQLAfter(int Id) override;
    bool CanCopy(int Id) override;
    QString CopySelectList(int Id, const TCopyFields &Fields) override;
    void AfterCopy(int NewId, int OldId) override;

    // The use of the test: the message and its list, empty when unused.
    static QString WhereUsed(int Id);
    // A value of the question fits the copy's.
    static bool Fits(int NewValue, int OldValue, int OwnValue);

    // What the dialog started from and what it answered, between CanCopy,
    // CopySelectList and AfterCopy.
    struct TPlace
    {
        int Cid = 0, Oid = 0, Eyid = 0, Tlid = 0;
    };
    TPlace Old, New;
    QString NewName;
};
