#pragma once

#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

#include <vector>

class TXBitArray;

// Which hard restrictions a plan cannot keep, and why: a check of the input
// before a run (what no search can mend) and the findings of a run's best
// plan. Everything is named by repository index, task row or work index; the
// report window turns them into ids and names.

enum class TxpSchedulePlannerFindingKind {
    // before a run
    TaskShortfall,       // Needed pairs of a task's works, Available slots its calendar and restriction leave
    TeacherShortfall,    // the same for a teacher's themes and stream lessons
    RoomShortfall,       // the same for a room without alternatives
    LessonLongerThanDay, // Needed: the theme's pairs per lesson, Available: the pairs of a day
    ExamFitsNowhere,     // no run of days in the term takes the exam with its free days before it
    PredecessorMissing,  // ThemeId: the predecessor (or stream theme) no model holds
    NoCalendarDay,       // the calendar allows the work no day of the term
    // after a run
    PairsMissing, // Needed: the pairs the work still lacks; Refusals, WaitingFor
    TeacherClash, // Teacher at Slot, in the lessons of Task / Theme and OtherTask / OtherTheme
    RoomClash,    // Room at Slot, likewise
    StreamClash,  // two streams (Task, OtherTask) with Group in common at Slot
};

// How many candidate slots of a work one check refused (PastTermEnd: the
// weekly pattern had no slot left before the term's end).
struct TxpSchedulePlannerRefusalCount
{
    TxpSchedulePlannerPlaceCheck Check = TxpSchedulePlannerPlaceCheck::None;
    // Group, room or teacher index; for a taken slot the course of the
    // lesson holding it; −1 otherwise.
    int Index = -1;
    int Count = 0;
};

struct TxpSchedulePlannerFinding
{
    TxpSchedulePlannerFindingKind Kind = TxpSchedulePlannerFindingKind::TaskShortfall;
    int Task = -1; // task row
    int Work = -1; // index in the model's Works
    int Teacher = -1;
    int Room = -1;
    int Group = -1;
    int Needed = 0;
    int Available = 0;
    int ThemeId = 0;
    int Slot = -1;
    int OtherTask = -1;
    const TxpScedulePlannerInitialWorkTheme *Theme = nullptr;
    const TxpScedulePlannerInitialWorkTheme *OtherTheme = nullptr;
    // PairsMissing: the refusals, most frequent first.
    std::vector<TxpSchedulePlannerRefusalCount> Refusals;
    int WaitingFor = 0;     // id of the predecessor theme that was never finished
};

class TxpSchedulePlannerDiagnosis
{
public:
    explicit TxpSchedulePlannerDiagnosis(const TxpSchedulePlannerInitial &Model) : m_model(Model) {}

    // Shortfalls certain before any search; the model must be complete.
    std::vector<TxpSchedulePlannerFinding> PreCheck() const;
    // The findings of a plan: replays the individual's expansion with the
    // refusals heard, then reads the clashes off its grid with the preset
    // lessons over it. Linked: per task, the tasks that share a group with
    // it (a streams run); empty for a groups run. Leaves the individual
    // without an expanded grid.
    std::vector<TxpSchedulePlannerFinding> RunFindings(TxpSchedulePlannerIndividual &Best,
                                                       const std::vector<TXBitArray> &Linked = {}) const;

private:
    // Slots of the term free for the task of row Row.
    int taskSlots(int Row) const;
    const TxpSchedulePlannerInitial &m_model;
};
