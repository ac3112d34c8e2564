#pragma once

// What the methodical work plan form uses of its event record, its change
// record and the plan's table rules.

#include "MethodEventEditFormUnit.h"
#include "MethodPlanChangesEditUnit.h"
#include "mPlanEvents.h"
