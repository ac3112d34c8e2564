#pragma once
// The report builders the report centre calls with the keys of its controls:
// the period helper, the attendance sheets and the monthly absence summary.
#include "ReportAttendanceBuilders.h"
#include "ReportPeriodUnit.h"
