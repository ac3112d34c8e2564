// The program's list of range locks and the windows holding them.
#include "internallockunit.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The lock list belongs to the whole program, so it is emptied before and after each case; an
// entry left behind would change the counts and could answer a later conflict search.
class InternalLocks : public ::testing::Test
{
protected:
    void SetUp() override { RangeLockReleaseAll(); }
    void TearDown() override { RangeLockReleaseAll(); }

    // A top-level window with a handle, as a journal form is.
    static std::unique_ptr<QWidget> window(const QString &caption)
    {
        auto w = std::make_unique<QWidget>();
        w->setWindowTitle(caption);
        // Asking for winId() makes Qt create the native window. That handle is the owner a lock
        // carries and the key by which the caption is looked up.
        w->winId();
        return w;
    }

    // An empty list gives a lock with an owner and no values, which is enough for
    // RangeLockRemove() below. The value name stays "sheids" even when another table is asked for.
    static TRangeLockObject lockOf(const QWidget &w, std::initializer_list<qint32> sheids,
                                   const QString &table = QStringLiteral("sheids"))
    {
        TRangeLockObject lock(table, quint64(w.winId()), QString());
        for (qint32 v : sheids)
            lock.AddValue(QStringLiteral("sheids"), v);
        return lock;
    }
};

TEST_F(InternalLocks, AnotherWindowsOverlappingRangeNamesThatWindow)
{
    auto w1 = window(QStringLiteral("Журнал: 101 группа")), w2 = window(QStringLiteral("Журнал: 102 группа"));
    ASSERT_NE(w1->winId(), 0u);
    EXPECT_EQ(FindFormCaptionByHandle(quint64(w1->winId())), QStringLiteral("Журнал: 101 группа"));
    EXPECT_EQ(FindFormCaptionByHandle(0), QString());

    // {1, 2} and {2, 3} share 2, so the answer is the first window's caption; {3, 4} shares
    // nothing with {1, 2} and gives an empty string.
    RangeLockAdd(lockOf(*w1, {1, 2}));
    const TRangeLockObject mine = lockOf(*w2, {2, 3});
    EXPECT_EQ(RangeLockFindConflict(mine.Owner, mine), QStringLiteral("Журнал: 101 группа"));
    const TRangeLockObject apart = lockOf(*w2, {3, 4});
    EXPECT_EQ(RangeLockFindConflict(apart.Owner, apart), QString());
    // Another kind of rows is not compared, the name exactly.
    const TRangeLockObject other = lockOf(*w2, {1, 2}, QStringLiteral("Sheids"));
    EXPECT_EQ(RangeLockFindConflict(other.Owner, other), QString());

    // The asking window's own entry is skipped.
    RangeLockAdd(mine);
    EXPECT_EQ(RangeLockFindConflict(mine.Owner, mine), QStringLiteral("Журнал: 101 группа"));
    EXPECT_EQ(RangeLockFindConflict(quint64(w1->winId()), lockOf(*w1, {1, 2})), QStringLiteral("Журнал: 102 группа"));

    // Once W1 withdrew, nothing holds the range.
    RangeLockRemove(lockOf(*w1, {}));
    // Removal went by owner: the lock passed in had no values, yet the {1, 2} entry is gone. The
    // second removal finds nothing of that owner and leaves the other window's entry alone.
    EXPECT_EQ(InternalRangeLocks().size(), 1u);
    EXPECT_EQ(RangeLockFindConflict(mine.Owner, mine), QString());
    RangeLockRemove(lockOf(*w1, {}));
    EXPECT_EQ(InternalRangeLocks().size(), 1u);
}

TEST_F(InternalLocks, TheListKeepsACopy)
{
    auto w1 = window(QStringLiteral("Журнал 1")), w2 = window(QStringLiteral("Журнал 2"));
    TRangeLockObject own = lockOf(*w1, {1});
    RangeLockAdd(own);
    // Added after RangeLockAdd(), so 9 must not reach the stored entry: its JSON still shows [1],
    // and a lock on {9} meets no conflict.
    own.AddValue(QStringLiteral("sheids"), 9);
    ASSERT_EQ(InternalRangeLocks().size(), 1u);
    EXPECT_EQ(InternalRangeLocks().front()->AsJSON(), QStringLiteral("{ \"sheids\" : [1] }"));
    EXPECT_EQ(InternalRangeLocks().front()->Owner, own.Owner);
    const TRangeLockObject asking = lockOf(*w2, {9});
    EXPECT_EQ(RangeLockFindConflict(asking.Owner, asking), QString());
}

TEST_F(InternalLocks, AnEntryOfAClosedWindowEndsTheSearchEmpty)
{
    auto gone = window(QStringLiteral("Закрытый журнал"));
    auto open = window(QStringLiteral("Открытый журнал"));
    auto asking = window(QStringLiteral("Новый журнал"));
    RangeLockAdd(lockOf(*gone, {5}));
    RangeLockAdd(lockOf(*open, {5}));
    // Destroying the window does not withdraw its lock. The entry stays first in the list, but its
    // handle no longer yields a caption.
    gone.reset();
    const TRangeLockObject lock = lockOf(*asking, {5});
    // The first conflicting entry decides; no later entry is tried.
    EXPECT_EQ(RangeLockFindConflict(lock.Owner, lock), QString());
    RangeLockRemove(*InternalRangeLocks().front());
    EXPECT_EQ(RangeLockFindConflict(lock.Owner, lock), QStringLiteral("Открытый журнал"));
}

TEST_F(InternalLocks, ReleaseAllEmptiesTheListAndLaterCallsFindItEmpty)
{
    auto w1 = window(QStringLiteral("Журнал 1")), w2 = window(QStringLiteral("Журнал 2"));
    RangeLockAdd(lockOf(*w1, {1}));
    RangeLockAdd(lockOf(*w2, {2}));
    RangeLockReleaseAll();
    EXPECT_TRUE(InternalRangeLocks().empty());
    // The first window held 1, so an empty answer shows that its lock is gone. Removing and
    // releasing on the empty list must change nothing.
    const TRangeLockObject lock = lockOf(*w2, {1});
    EXPECT_EQ(RangeLockFindConflict(lock.Owner, lock), QString());
    RangeLockRemove(lock);
    RangeLockReleaseAll();
    EXPECT_TRUE(InternalRangeLocks().empty());
}

} // namespace
