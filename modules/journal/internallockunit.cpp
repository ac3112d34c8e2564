/*
 * Keeps one process-wide list of range lock copies and tells whether another window already covers
 * an overlapping range. Entries are told apart by their owner handle alone, so removing and
 * searching depend on it. A conflict is answered with a caption looked up from that handle when
 * asked.
 */
#include "internallockunit.h"

#include <QApplication>
#include <QWidget>

TRangeLockList &InternalRangeLocks()
{
    static TRangeLockList locks;
    return locks;
}

void RangeLockAdd(const TRangeLockObject &Lock)
{
    InternalRangeLocks().push_back(TRangeLockObject::Create(Lock.TableName, Lock.Owner, Lock.AsJSON()));
}

void RangeLockRemove(const TRangeLockObject &Lock)
{
    TRangeLockList &locks = InternalRangeLocks();
    for (auto it = locks.begin(); it != locks.end(); ++it)
        if ((*it)->Owner == Lock.Owner) {
            // Erasing invalidates the iterator, so the loop ends at once; a second entry of this
            // owner stays.
            locks.erase(it);
            return;
        }
}

QString RangeLockFindConflict(quint64 Owner, const TRangeLockObject &Lock)
{
    for (const auto &entry : InternalRangeLocks()) {
        if (entry->Owner == Owner)
            continue;
        if (entry->TableName == Lock.TableName && entry->Overlaps(Lock))
            return FindFormCaptionByHandle(entry->Owner);
    }
    return QString();
}

QString FindFormCaptionByHandle(quint64 Handle)
{
    if (Handle == 0)
        return QString();
    // Only windows that have a handle already can match; none is made here.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (quint64(w->internalWinId()) == Handle)
            return w->windowTitle();
    return QString();
}

void RangeLockReleaseAll()
{
    TRangeLockList &locks = InternalRangeLocks();
    locks.clear();
    locks.shrink_to_fit();
}
