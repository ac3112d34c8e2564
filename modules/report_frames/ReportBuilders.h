#pragma once
// The report builders the report centre calls with the keys of its controls:
// the period helper, the attendance sheets, the monthly absence summary, the
// full class journal, the rating distribution and the programme statistics.
#include "ReportAttendanceBuilders.h"
#include "ReportPeriodUnit.h"
#include "ReportProgrammeStatsUnit.h"
#include "ReportRatingUnit.h"
#include "rptjournal_full.h"
