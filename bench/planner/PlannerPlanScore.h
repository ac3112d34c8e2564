#pragma once

#include "PlannerFetImport.h"
#include "PlannerInstance.h"

#include "xpSchedulePlannerVariableItemsUnit.h"

#include <QString>

#include <vector>

// What the benchmark reports of a plan, by our fitness: the hard counts of
// both phases and the soft value of the groups phase, whose grid holds the
// stream lessons too.
struct PlannerPlanScore
{
    int LeftPairs = 0; // both phases
    int SameTeachers = 0;
    int SameRooms = 0;
    int StreamClashes = 0; // two streams with a group in common at one time
    double Soft = 0;       // 20 × last pairs + 5 × Saturday pairs + gaps + same-day genes
    double Order = 0;      // the groups phase's order coefficient, beside it
    int Hard() const { return LeftPairs + SameTeachers + SameRooms + StreamClashes; }
};

// The soft side of a groups fitness: its penalty without the hard and the
// order terms (the generated instances have no cost).
double plannerSoftValue(const TxpSchedulePlannerIndividFitness &Fitness);

// Adds a phase's hard counts to the score.
void addPlannerHardCounts(PlannerPlanScore &Score, const TxpSchedulePlannerIndividFitness &Fitness);

// The peer's timetable scored as our plan is made: the stream works' genes
// in the streams model with the peer's rooms, their lessons handed to the
// groups model as its preset lessons (with the peer's rooms), then the
// group works' genes there. Problems: what the import found wrong. Raises
// Exception when a work has none of its lessons placed.
PlannerPlanScore scoreFetTimetable(const PlannerInstance &Instance, const std::vector<PlannerFetPlacement> &Placements,
                                   std::vector<QString> *Problems = nullptr);
