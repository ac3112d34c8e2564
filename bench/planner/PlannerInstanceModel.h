#pragma once

#include "PlannerInstance.h"

#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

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
std::unique_ptr<TxpSchedulePlannerInitial> buildPlannerInstanceModel(const PlannerInstance &Instance,
                                                                     PlannerModelTasks Tasks = PlannerModelTasks::All);

// The planted week as genes, one list per work of the model's Works (the
// instance's works of the model's tasks in their order), kept canonical by
// the model's sorter.
std::vector<TxpScedulePlannerWorkSchedule> plannedWeekGenes(const PlannerInstance &Instance,
                                                           const TxpSchedulePlannerInitial &Model,
                                                           PlannerModelTasks Tasks = PlannerModelTasks::All);
