#pragma once

#include "PlannerInstance.h"

#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

#include <map>
#include <memory>
#include <vector>

// The generator's own planner model of an instance, without the database:
// one task per study group and one per lecture stream (with its groups), a
// work per plan or stream item, its themes chained in order, the rooms'
// alternatives, the weekly busy pairs over the term and a study period per
// task for each week's Monday to Saturday. Complete and ready to be scored.
// Tasks: both kinds (one model in which a stream lesson and a lesson of its
// group can clash), or only the groups' or only the streams' tasks.
enum class PlannerModelTasks { All, Groups, Streams };
// StreamSchedules and StreamGroupsModel (from the streams phase's
// BuildGroupSchedules) go into a groups model as its preset lessons, as the
// input builder's groups build takes them.
std::unique_ptr<TxpSchedulePlannerInitial>
buildPlannerInstanceModel(const PlannerInstance &Instance, PlannerModelTasks Tasks = PlannerModelTasks::All,
                          const std::map<int, TxpSchedulePlannerGroupSchedule> *StreamSchedules = nullptr,
                          const TxpSchedulePlannerInitial *StreamGroupsModel = nullptr);

class TxpSchedulePlannerGeneticAlgStreams;
// The stream groups of the instance as the streams build registers them
// (curriculum course keys as in plannerInstanceSql).
void addPlannerInstanceStreamGroups(const PlannerInstance &Instance, TxpSchedulePlannerGeneticAlgStreams &Streams);

// The planted week as genes, one list per work of the model's Works (the
// instance's works of the model's tasks in their order), kept canonical by
// the model's sorter.
std::vector<TxpScedulePlannerWorkSchedule> plannedWeekGenes(const PlannerInstance &Instance,
                                                           const TxpSchedulePlannerInitial &Model,
                                                           PlannerModelTasks Tasks = PlannerModelTasks::All);
