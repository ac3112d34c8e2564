#pragma once
// The attendance sheets of the report centre: the temporary tables their
// stored templates read and the report variables.
#include "DateUtils.h"

#include <QString>

class TxpMemParamManager;

// The daily sheet of one group: ReportTable40 (the day's lessons with the
// learners due and absent) and ReportTable40_sub (the absences), variables
// pDate and Group. In one transaction; a failure rolls it back and raises.
// FormParams and GroupText are taken as the report centre passes them and not
// read: the group's name comes from the database.
bool BuildReport40Data(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, const QString &GroupText,
                       int GroupKey, TDateTime ReportDate);

// The absences of sign -1 in the range: ReportTable35, variables Period, Scope
// and TotalCount. A key of 0 or less leaves its filter out. A failure rolls
// back, goes to the error log and the error box, and gives False, so that the
// report centre does not print an earlier build's table as this one.
bool BuildReport35Data(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, TDateTime DateFrom,
                       TDateTime DateTo, int FacultyKey, int CathedraKey, int GroupKey, int StudentKey, int ReasonKey);
