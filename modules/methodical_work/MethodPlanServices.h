#pragma once

// What the methodical work plan form needs of the plan's event record, its
// change record and the plan's table rules. The two record forms are made
// by name through the shell (a build without them names them to the user);
// the table rules' class operations fill a plan from another one.

#include <QString>

class QWidget;
class TBufDataset;

// One event of a plan (method_plan_events) with its members, responsibles
// and calendar links.
class TMethodEventEditForm
{
public:
    struct TOpenValues
    {
        qint32 ID = 0;
        qint32 PlanID = 0;
        qint32 SchoolYearID = 0;
        qint32 EventType = 0;
        qint32 CurrentEventID = 0;
        qint32 SecondID = 0;
        qint32 CodeSection = 0;
        qint32 CodeGroup = 0;
        qint32 CodeVuz = 0;
        qint32 CodeFaculty = 0;
        qint32 DivisionID = 0;
    };
    // Shows the record modally; true when it saved, SavedID its key.
    static bool Execute(QWidget *Owner, const TOpenValues &Values, qint32 &SavedID);
};

// One recorded change of a plan (method_plan_event_changes).
class TMethodPlanChangesEdit
{
public:
    // ID 0 for a new change; true when it saved.
    static bool Execute(QWidget *Owner, qint32 ID, qint32 PlanID);
};

// The table rules of method_plan: the operations that fill a plan from
// another plan.
class TxpTableEvents_method_plan
{
public:
    // Any of the plan texts of the current record is not empty.
    static bool HasPlanContent(TBufDataset &Plan);
    // The source plan's non-empty texts and its author into the current
    // record (in edit state; the caller saves it).
    static void CopyPlanTexts(TBufDataset &Plan, qint32 SourceID);
    // The statements copying the source plan's events into the target plan,
    // the periods moved by the difference of the school years' begin years
    // (the target plan's own year when SchoolYear is 0); empty without events.
    static void CopyPlanEvents(QString &SQL, qint32 SourceID, qint32 TargetID, qint32 SchoolYear);
    // The period text of numbers: the date, the month and year, the year, or
    // empty.
    static QString PeriodTextFromNumbers(qint32 Day, qint32 Month, qint32 Year);
};
