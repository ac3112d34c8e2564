#pragma once

#include "PlannerInstance.h"

#include <QByteArray>
#include <QString>

// The instance as our database rows: INSERTs with explicit keys into every
// table the planner's input builder reads, the teachers as people of their
// cathedras, in one transaction, then the sequences moved past the keys.
// Meant for a database built from db/ without the demo rows; loaded with
// psql. The same instance gives the same bytes.
QByteArray plannerInstanceSql(const PlannerInstance &Instance);
// Writes plannerInstanceSql to the file; raises Exception on a write failure.
void writeInstanceSql(const PlannerInstance &Instance, const QString &FileName);

// Keys of the rows that are not the instance's own ids.
namespace planner_instance_keys {
constexpr int SchoolYear = 927;
constexpr int Curriculum = 901;
constexpr int FirstPeriod = 9101;    // the pairs of the school year, in order
constexpr int Calendar = 9201;       // the term's study calendar
constexpr int CurriculumDetailBase = 10000; // + discipline id
constexpr int StreamCourseBase = 80000;     // + stream work index × 8 + member position
} // namespace planner_instance_keys
