#pragma once

#include "PlannerInstance.h"

#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <tuple>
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
    // Activities of the instance the file does not place (or lists without
    // a day and an hour), and ids, days,
    // hours or rooms of the file the instance does not know.
    std::vector<QString> Problems;
};

// Model: built by buildPlannerInstanceModel from the same instance.
PlannerFetTimetable importFetTimetable(const PlannerInstance &Instance, const TxpSchedulePlannerInitial &Model,
                                       const std::vector<PlannerFetPlacement> &Placements);

// The rooms of the placed activities by work and weekly time: each pair a
// lesson covers.
class PlannerFetRooms
{
public:
    PlannerFetRooms(const PlannerInstance &Instance, const PlannerFetTimetable &Timetable);
    // The room id the peer gave the lesson of the instance's work that
    // covers the weekday (1 = Monday) and pair, 0 for none; −1 when no
    // lesson of the work covers that time.
    int At(int WorkIndex, int Weekday, int Pair) const;

private:
    std::map<std::tuple<int, int, int>, int> m_rooms;
};

// Gives each lesson of an expanded grid of the model the room of its
// activity (a lesson whose activity has no room keeps none). The model's
// work k is the instance's work FirstWork + k: 0 for a model of all tasks
// or of the streams alone, the count of stream works for the groups alone.
void applyFetRooms(const PlannerInstance &Instance, const TxpSchedulePlannerInitial &Model,
                   const PlannerFetTimetable &Timetable, TxpSchedulePlannerFullSchedule &Grid, int FirstWork = 0);
