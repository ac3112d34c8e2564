#pragma once
// The report builders the report centre calls with the keys of its controls:
// the period helper, the attendance sheets, the monthly absence summary and
// the full class journal.
#include "ReportAttendanceBuilders.h"
#include "ReportPeriodUnit.h"
#include "rptjournal_full.h"
