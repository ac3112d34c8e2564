#pragma once

// The table rules of method_plan: archived plans stay, plans need a school
// year, a copy asks its school year and takes the events with it; and the
// operations that fill a plan from another plan.

#include "TableEvents.h"

#include <QString>

class TBufDataset;

class TxpTableEvents_method_plan : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;

    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    bool CanCopy(int Id) override;
    QString CopySelectList(int Id, const TCopyFields &Fields) override;
    void AfterCopy(int NewId, int OldId) override;
    bool CanOpenEditForm(const QString &TableName) override;

    // The school year a copy goes to (xp_key), chosen in CanCopy.
    qint32 TargetSchoolYear = 0;

    // Any of the plan texts of the current record is not empty.
    static bool HasPlanContent(TBufDataset &Plan);
    // The source plan's non-blank texts and its author into the current
    // record (in edit state; the caller saves it).
    static void CopyPlanTexts(TBufDataset &Plan, qint32 SourceID);
    // The statements copying the source plan's events into the target plan,
    // the periods moved by the difference of the school years' begin years
    // (the target plan's own year when SchoolYear is 0); empty without events.
    static void CopyPlanEvents(QString &SQL, qint32 SourceID, qint32 TargetID, qint32 SchoolYear);

    // The names the plan form's services use for the same operations.
    static bool HasPlanText(TBufDataset &Plan) { return HasPlanContent(Plan); }
    static void CopyPlanHeader(TBufDataset &Plan, qint32 SourceID) { CopyPlanTexts(Plan, SourceID); }
    static void CopyPlanEventsSQL(QString &SQL, qint32 SourceID, qint32 TargetID, qint32 SchoolYear)
    {
        CopyPlanEvents(SQL, SourceID, TargetID, SchoolYear);
    }
};
