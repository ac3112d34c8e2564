#pragma once
// The attendance sheets of the report centre: the temporary tables their
// stored templates read and the report variables.
#include "DateUtils.h"

class TxpMemParamManager;

// The daily sheet of one group: ReportTable40 (the day's lessons with the
// learners due and absent) and ReportTable40_sub (the absences), variables
// pDate and Group. In one transaction; a failure rolls it back and raises.
// FormParams is taken as the report centre passes it and not read.
bool BuildReport40Data(TxpMemParamManager &Variables, TxpMemParamManager *FormParams, TDateTime ReportDate,
                       int GroupKey);
