#pragma once

#include "PlannerInstance.h"

#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

// The peer's timetable of an instance back into our models, so that both
// tools are scored by our fitness: the weekly time of each activity becomes
// a gene of its work, and each lesson our expansion lays out takes the room
// the peer chose for its activity.

// One Activity of the peer's <name>_activities.xml (names as in the file;
// Room empty when the peer gave none).
struct PlannerFetPlacement
{
    int Id = 0;
    QString Day;
    QString Hour;
    QString Room;
};

// Raises Exception on XML that does not read or an activity without a
// positive Id.
std::vector<PlannerFetPlacement> readFetActivities(const QByteArray &Xml);
std::vector<PlannerFetPlacement> readFetActivitiesFile(const QString &FileName);

struct PlannerFetTimetable
{
    // One list per work of the model's Works, canonical.
    std::vector<TxpScedulePlannerWorkSchedule> Genes;
    std::map<int, PlannerWeekSlot> ActivityTimes; // activity id → its weekly time
    std::map<int, int> ActivityRooms;             // activity id → room id, 0 for none
    // Activities of the instance the file does not place, and ids, days,
    // hours or rooms of the file the instance does not know.
    std::vector<QString> Problems;
};

// Model: built by buildPlannerInstanceModel from the same instance.
PlannerFetTimetable importFetTimetable(const PlannerInstance &Instance, const TxpSchedulePlannerInitial &Model,
                                       const std::vector<PlannerFetPlacement> &Placements);

// Gives each lesson of an expanded grid of the model the room of its
// activity (a lesson whose activity has no room keeps none).
void applyFetRooms(const PlannerInstance &Instance, const TxpSchedulePlannerInitial &Model,
                   const PlannerFetTimetable &Timetable, TxpSchedulePlannerFullSchedule &Grid);
