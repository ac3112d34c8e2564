#pragma once

#include "PlannerFetImport.h"
#include "PlannerInstance.h"
#include "PlannerPlanScore.h"

#include "xpSchedulePlannerVariableItemsUnit.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

// The instance as the peer's input over the whole term (for small sizes):
// the term's Monday-to-Saturday dates as its days, one activity per lesson,
// the themes' chain as ordered pairs at the themes' boundaries (the lessons
// of a work are alike: our lay-out gives them to the themes in time order;
// an exam after its plan's last lesson), a kind's step in days and a
// stream's step in weeks as minimum days between the work's lessons, the holidays and the
// busy pairs (weekly and dated) as not-available times, preset lessons as
// permanently locked starting times. Study lessons keep to the study weeks
// and exams to the first pair of a day of the examination week; a group's
// exams are days apart beyond their free days, so that those stay free. Names as in the weekly mapping; the
// days are named by their ISO dates.

struct PlannerFetTermActivity
{
    int Id = 0;        // 1.., in the instance's work order
    int WorkIndex = 0; // into PlannerInstance::Works
    int Lesson = 0;    // 0.. among the work's lessons in the term
};

std::vector<PlannerFetTermActivity> plannerFetTermActivities(const PlannerInstance &Instance);
// The term's days the peer gets: Monday to Saturday of every week.
std::vector<QDate> plannerFetTermDays(const PlannerInstance &Instance);
QString plannerFetTermDayName(const QDate &Day);

// The same instance gives the same bytes.
QByteArray plannerInstanceFetTerm(const PlannerInstance &Instance);
// Raises Exception on a write failure.
void writeFetTermFile(const PlannerInstance &Instance, const QString &FileName);

// One lesson of a work as the peer placed it.
struct PlannerFetTermLesson
{
    int ActivityId = 0;
    QDate Date;
    int Pair = 1;
    int RoomId = 0; // 0 for none
};

struct PlannerFetTermTimetable
{
    // Per work of the instance: its placed lessons in time order.
    std::vector<std::vector<PlannerFetTermLesson>> Lessons;
    // Per work: the weekly slots its lessons use, canonical by the model's sorter.
    std::vector<TxpScedulePlannerWorkSchedule> Genes;
    // Activities not placed or placed twice; ids, days, hours or rooms unknown.
    std::vector<QString> Problems;
};

// Model: buildPlannerInstanceModel of the instance (all tasks).
PlannerFetTermTimetable importFetTermTimetable(const PlannerInstance &Instance, const TxpSchedulePlannerInitial &Model,
                                               const std::vector<PlannerFetPlacement> &Placements);

// The term timetable laid into our grid of all tasks lesson by lesson at the
// peer's dates, each through our placement checks (calendar, busy pairs,
// the groups' other lessons, an exam's free days), with the peer's rooms;
// a lesson the checks refuse stays out and counts as left pairs. Scored by
// our groups fitness: left pairs, teachers and rooms twice, and the soft value.
PlannerPlanScore scoreFetTermTimetable(const PlannerInstance &Instance,
                                       const std::vector<PlannerFetPlacement> &Placements,
                                       std::vector<QString> *Problems = nullptr);
