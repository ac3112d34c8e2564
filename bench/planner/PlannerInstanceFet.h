#pragma once

#include "PlannerInstance.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The instance as the peer timetabling program's input, the weekly mapping:
// Monday to Saturday, the pairs as hours, one activity per weekly lesson of a
// work (a stream lesson lists all the stream's groups), every activity bound
// to its room and that room's alternatives, the weekly busy pairs as
// not-available times, and our soft terms as soft constraints. Names are
// plain ASCII ids: G<group>, T<teacher>, R<room>, D<discipline>.

// Which weekly lesson of which work an activity stands for.
struct PlannerFetActivity
{
    int Id = 0;        // 1.., in the instance's work order
    int WorkIndex = 0; // into PlannerInstance::Works
    int Lesson = 0;    // 0.. among the work's weekly lessons
};

std::vector<PlannerFetActivity> plannerFetActivities(const PlannerInstance &Instance);
QString plannerFetDayName(int Day);   // 1 = Monday … 6 = Saturday
QString plannerFetHourName(int Pair); // 1..PairsPerDay

// The same instance gives the same bytes.
QByteArray plannerInstanceFet(const PlannerInstance &Instance);
// Writes plannerInstanceFet to the file; raises Exception on a write failure.
void writeFetFile(const PlannerInstance &Instance, const QString &FileName);
