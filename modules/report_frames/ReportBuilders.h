#pragma once
// The report builders the report centre calls with the keys of its controls:
// the period helper, the attendance sheets, the monthly absence summary, the
// full class journal, the rating distribution, the programme statistics, the
// scripts of the personal files' completeness and the teaching load.
#include "ReportAttendanceBuilders.h"
#include "ReportFullnessUnit.h"
#include "ReportPeriodUnit.h"
#include "ReportProgrammeStatsUnit.h"
#include "ReportRatingUnit.h"
#include "ReportTeachingLoadUnit.h"
#include "rptjournal_full.h"
