#pragma once

#include "rangelockunit.h"

#include <QString>

// The range as a record lock of the data service: table TableName, key field
// the range's JSON text, key value the owner. Quiet: a failure only goes to
// the data module's LastError.
void RangeLockServerAdd(const TRangeLockObject &Lock);
// With the JSON text as it is now: call it before the range changes.
void RangeLockServerUnlock(const TRangeLockObject &Lock);
// The client name (as listed) of a program (types 1 to 3) holding a range
// the lock overlaps; empty when none, or when the service cannot be asked.
QString ListRangeLockHolders(const TRangeLockObject &Lock);

// Registers the windows-1251 decoder with the program's XML reader.
void LockInfoUnitInitialize();
