// The range of a lock: its JSON text, its members and the overlap tests.
#include "rangelockunit.h"

#include <gtest/gtest.h>

namespace {

using Members = std::vector<std::pair<QString, std::vector<qint32>>>;

// Builds a lock straight from a member table, so a test can state its case as plain data. The
// members go in by the given order, which is also the order of the JSON text.
TRangeLockObject lockOf(const Members &members, const QString &table = QStringLiteral("sheids"))
{
    TRangeLockObject lock(table, 7, QString());
    for (const auto &[name, values] : members) {
        // The passing 0 creates the member and ClearField empties it again without dropping it. So
        // {s, {}} yields a member with an empty array, which the value loop alone would never
        // create. ClearField adds no member for an unknown name, so AddValue has to come first.
        lock.AddValue(name, 0);
        lock.ClearField(name);
        for (qint32 v : values)
            lock.AddValue(name, v);
    }
    return lock;
}

TEST(RangeLock, JsonTextInTheSpacedLayout)
{
    TRangeLockObject lock(QStringLiteral("sheids"), 1, QString());
    EXPECT_EQ(lock.AsJSON(), QStringLiteral("{}"));
    for (qint32 v : {17, 18, 25})
        lock.AddValue(QStringLiteral("sheids"), v);
    EXPECT_EQ(lock.AsJSON(), QStringLiteral("{ \"sheids\" : [17, 18, 25] }"));
    lock.ClearField(QStringLiteral("sheids"));
    EXPECT_EQ(lock.AsJSON(), QStringLiteral("{ \"sheids\" : [] }"));
    // Members stay in the order first added, not sorted.
    TRangeLockObject two(QStringLiteral("sheids"), 1, QString());
    two.AddValue(QStringLiteral("zeta"), -3);
    // 2147483647 is the largest qint32; the text must carry all its digits and no exponent.
    two.AddValue(QStringLiteral("alpha"), 2147483647);
    two.AddValue(QStringLiteral("zeta"), 4);
    EXPECT_EQ(two.AsJSON(), QStringLiteral("{ \"zeta\" : [-3, 4], \"alpha\" : [2147483647] }"));
    // The names come back sorted while the text keeps the order of adding: zeta was added first,
    // yet alpha leads here.
    EXPECT_EQ(two.GetFieldNames(), (QStringList{QStringLiteral("alpha"), QStringLiteral("zeta")}));
}

TEST(RangeLock, CreateFromItsTextGivesTheSameText)
{
    const QString texts[] = {QStringLiteral("{ \"sheids\" : [17, 18, 25] }"),
                             QStringLiteral("{ \"zeta\" : [-3, 4], \"alpha\" : [] }"), QStringLiteral("{}"),
                             QStringLiteral("{ \"a\\\"b\" : [1] }")};
    // Each text must survive reading and writing unchanged: an empty array keeps its member, and
    // the escaped quote in a member name is escaped again on the way out.
    for (const QString &text : texts) {
        const auto lock = TRangeLockObject::Create(QStringLiteral("sheids"), 42, text);
        EXPECT_EQ(lock->AsJSON(), text);
        EXPECT_EQ(lock->TableName, QStringLiteral("sheids"));
        EXPECT_EQ(lock->Owner, 42u);
    }
    // Another layout of the same range is read too; a value twice stays once.
    EXPECT_EQ(TRangeLockObject(QStringLiteral("t"), 1, QStringLiteral("{\"b\":[2,2,{\"x\":1}],\"a\":[1]}")).AsJSON(),
              QStringLiteral("{ \"b\" : [2], \"a\" : [1] }"));
    // A null text and a JSON array at the root both end as a lock without members, not as a
    // failure.
    EXPECT_EQ(TRangeLockObject(QStringLiteral("t"), 1, QString()).AsJSON(), QStringLiteral("{}"));
    EXPECT_EQ(TRangeLockObject(QStringLiteral("t"), 1, QStringLiteral("[1, 2]")).AsJSON(), QStringLiteral("{}"));
}

TEST(RangeLock, AddValueKeepsOneCopyAndClearFieldKeepsTheMember)
{
    TRangeLockObject lock(QStringLiteral("sheids"), 1, QString());
    lock.AddValue(QStringLiteral("sheids"), 5);
    lock.AddValue(QStringLiteral("sheids"), 5);
    EXPECT_EQ(lock.AsJSON(), QStringLiteral("{ \"sheids\" : [5] }"));
    lock.ClearField(QStringLiteral("other"));
    EXPECT_EQ(lock.AsJSON(), QStringLiteral("{ \"sheids\" : [5] }"));
    EXPECT_EQ(lock.GetFieldNames(), QStringList{QStringLiteral("sheids")});
    lock.ClearField(QStringLiteral("sheids"));
    EXPECT_EQ(lock.AsJSON(), QStringLiteral("{ \"sheids\" : [] }"));
    EXPECT_EQ(lock.GetFieldNames(), QStringList{QStringLiteral("sheids")});
}

TEST(RangeLock, SameFieldsAsksForTheSameMemberNames)
{
    // Neither the order of the members nor their values count: {b:[9], a:[]} matches {a:[1],
    // b:[]}. A missing name or another name does not match.
    const auto a = lockOf({{QStringLiteral("a"), {1}}, {QStringLiteral("b"), {}}});
    EXPECT_TRUE(a.SameFields(lockOf({{QStringLiteral("b"), {9}}, {QStringLiteral("a"), {}}})));
    EXPECT_FALSE(a.SameFields(lockOf({{QStringLiteral("a"), {1}}})));
    EXPECT_FALSE(a.SameFields(lockOf({{QStringLiteral("a"), {1}}, {QStringLiteral("c"), {1}}})));
}

TEST(RangeLock, OverlapTable)
{
    const QString s = QStringLiteral("sheids");
    // Two ranges overlap when they have the same member names and share a value in every one of
    // them. Each row is tried in one direction, which is why the case of differing counts is
    // listed both ways round.
    const struct
    {
        const char *what;
        Members a;
        Members b;
        bool overlap;
    } cases[] = {
        {"a shared lesson", {{s, {1, 2}}}, {{s, {2, 3}}}, true},
        {"no shared lesson", {{s, {1, 2}}}, {{s, {3, 4}}}, false},
        {"every member must share", {{QStringLiteral("a"), {1}}, {QStringLiteral("b"), {5}}},
         {{QStringLiteral("a"), {1}}, {QStringLiteral("b"), {6}}}, false},
        {"both members share", {{QStringLiteral("a"), {1}}, {QStringLiteral("b"), {5}}},
         {{QStringLiteral("b"), {5, 8}}, {QStringLiteral("a"), {0, 1}}}, true},
        {"member counts differ", {{QStringLiteral("a"), {1}}}, {{QStringLiteral("a"), {1}}, {QStringLiteral("b"), {1}}}, false},
        {"member counts differ, other way", {{QStringLiteral("a"), {1}}, {QStringLiteral("b"), {1}}}, {{QStringLiteral("a"), {1}}}, false},
        {"an empty array", {{s, {}}}, {{s, {1}}}, false},
        {"two empty arrays", {{s, {}}}, {{s, {}}}, false},
        {"no member on either side", {}, {}, false},
        {"negative keys", {{s, {-1, -2}}}, {{s, {-2}}}, true},
    };
    for (const auto &c : cases) {
        const TRangeLockObject a = lockOf(c.a), b = lockOf(c.b);
        // The same case goes through the lock object and through its JSON text, and both routes
        // have to agree.
        EXPECT_EQ(a.Overlaps(b), c.overlap) << c.what;
        EXPECT_EQ(a.OverlapsJSON(b.AsJSON()), c.overlap) << c.what;
    }
}

TEST(RangeLock, ATextThatIsNoRangeOverlapsNothing)
{
    const TRangeLockObject lock = lockOf({{QStringLiteral("sheids"), {1}}});
    // Shows first that this lock does overlap a proper text, so the refusals below are due to the
    // texts. Among them are the string "1" in place of the number and a bare 1 in place of an
    // array.
    EXPECT_TRUE(lock.OverlapsJSON(QStringLiteral("{\"sheids\":[1]}")));
    for (const QString &text : {QString(), QStringLiteral("   "), QStringLiteral("[1]"), QStringLiteral("1"),
                                QStringLiteral("\"sheids\""), QStringLiteral("{ \"sheids\" : [1"),
                                QStringLiteral("sheids"), QStringLiteral("{}"), QStringLiteral("{ \"sheids\" : [\"1\"] }"),
                                QStringLiteral("{ \"sheids\" : 1 }")})
        EXPECT_FALSE(lock.OverlapsJSON(text)) << text.toStdString();
    // Without members nothing overlaps, the text {} included.
    EXPECT_FALSE(lockOf({}).OverlapsJSON(QStringLiteral("{}")));
}

TEST(RangeLock, IntArraysIntersectComparesIntegers)
{
    EXPECT_TRUE(IntArraysIntersect(QJsonArray{1, 2, 3}, QJsonArray{9, 3}));
    EXPECT_FALSE(IntArraysIntersect(QJsonArray{1, 2}, QJsonArray{3}));
    EXPECT_FALSE(IntArraysIntersect(QJsonArray{}, QJsonArray{1}));
    EXPECT_FALSE(IntArraysIntersect(QJsonArray{QStringLiteral("a")}, QJsonArray{QStringLiteral("a")}));
    // The smallest qint32 is written as a difference because 2147483648 does not fit an int.
    // Stored as int on one side and as qint64 on the other, it still counts as the same integer.
    EXPECT_TRUE(IntArraysIntersect(QJsonArray{-2147483647 - 1}, QJsonArray{qint64(-2147483647 - 1)}));
    // 1e300 equals itself as a double but is no integer, so it is not counted as shared.
    EXPECT_FALSE(IntArraysIntersect(QJsonArray{1e300}, QJsonArray{1e300}));
}

} // namespace
