#pragma once
// The teaching-load reports: one teacher's load chart for a term, a month or
// a week (report 45) and the planned load volume per cathedra and
// discipline from the curricula and the number of learners (report 54).
#include <array>

#include <QString>

class TxpMemParamManager;

// Mode 0 term, 1 month, 2 week; Values and Captions hold the term key, the
// month number (1..12) and the week key, and their captions, in that order.
void BuildReport45Data(int Mode, int SchoolYearKey, const std::array<int, 3> &Values,
                       const std::array<QString, 3> &Captions, int FacultyKey, int CathedraKey, int TeacherKey,
                       TxpMemParamManager &Variables);
// Keys of 0 restrict nothing. FormParams and Flag are taken as the report
// centre passes them and not read.
void BuildReport54Data(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, int SchoolYearKey, int TermKey,
                       int FacultyKey, int CathedraKey, int CourseYearKey, int PreparationLevelKey,
                       int MilitaryProfessionKey, bool Flag);
