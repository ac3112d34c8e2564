#pragma once

#include "rangelockunit.h"

#include <QString>

#include <memory>
#include <vector>

// The range locks of the open journal windows of this program, in the order
// registered; GUI thread. Entries are copies of the windows' locks.
using TRangeLockList = std::vector<std::unique_ptr<TRangeLockObject>>;
TRangeLockList &InternalRangeLocks();

// Appends a copy (table name, owner and JSON text) of the lock.
void RangeLockAdd(const TRangeLockObject &Lock);
// Deletes the first entry of the lock's owner.
void RangeLockRemove(const TRangeLockObject &Lock);
// The caption of the window holding a range the lock overlaps, skipping the
// entries of Owner; empty when none, or when that window is gone.
QString RangeLockFindConflict(quint64 Owner, const TRangeLockObject &Lock);
// The title of the application's top-level form with that window handle.
QString FindFormCaptionByHandle(quint64 Handle);
// Empties and frees the list; the main window's last word.
void RangeLockReleaseAll();
