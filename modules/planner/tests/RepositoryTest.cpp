#include "xpBitArrayUnit.h"
#include "xpSchedulePlannerRepositoryUnit.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// The message of the assertion failure that Call raises; empty when none.
template<typename F>
QString repositoryAssertion(F Call)
{
    try {
        Call();
    } catch (const EAssertionFailed &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(PlannerRepository, AddGivesDenseIndicesAndCountWhenComplete)
{
    TxpSchedulePlannerRepositoryItem item;
    EXPECT_EQ(item.Add(42), 0);
    EXPECT_EQ(item.Add(7), 1);
    EXPECT_EQ(item.Add(42), 0);
    EXPECT_EQ(item.IndexOf(7), 1);
    EXPECT_EQ(item.IndexOf(8), -1);
    EXPECT_EQ(repositoryAssertion([&] { item.Count(); }), QStringLiteral("Invalid operation Count on incomplete repo"));
    item.SetComplete();
    EXPECT_EQ(item.Count(), 2);
    EXPECT_EQ(item.IndexOf(42), 0);
    EXPECT_EQ(item.IndexOf(8), -1);
    EXPECT_EQ(item.Ids(1), 7);
    EXPECT_EQ(repositoryAssertion([&] { item.Add(99); }), QStringLiteral("Invalid operation Add on complete repo"));
    EXPECT_EQ(repositoryAssertion([&] { item.Add(42); }), QStringLiteral("Invalid operation Add on complete repo"));
    EXPECT_EQ(item.Count(), 2);
}

TEST(PlannerRepository, IdOrDefaultAndIdsOf)
{
    TxpSchedulePlannerRepositoryItem item;
    item.Add(42);
    item.Add(7);
    item.Add(-3);
    EXPECT_EQ(item.IdOrDefault(-1, 0), 0);
    EXPECT_EQ(item.IdOrDefault(-1, 5), 5);
    EXPECT_EQ(item.IdOrDefault(1, 0), 7);
    EXPECT_EQ(item.IdsOf({2, 0, 0, 1}), (std::vector<std::int32_t>{-3, 42, 42, 7}));
    EXPECT_TRUE(item.IdsOf({}).empty());
}

TEST(PlannerRepository, CompleteClosesAllFourItems)
{
    TxpSchedulePlannerRepository repo(46082.75, 46096.5, 4);
    repo.Processes.Add(5);
    repo.Rooms.Add(100);
    repo.Teachers.Add(200);
    repo.Groups.Add(300);
    EXPECT_EQ(repositoryAssertion([&] { repo.Groups.Count(); }), QStringLiteral("Invalid operation Count on incomplete repo"));
    repo.Complete();
    for (TxpSchedulePlannerRepositoryItem *item : {&repo.Processes, &repo.Rooms, &repo.Teachers, &repo.Groups}) {
        EXPECT_EQ(item->Count(), 1);
        EXPECT_EQ(repositoryAssertion([&] { item->Add(1); }), QStringLiteral("Invalid operation Add on complete repo"));
    }
    // The term is held without time.
    EXPECT_EQ(repo.StartDate(), 46082.0);
    EXPECT_EQ(repo.EndDate(), 46096.0);
    EXPECT_EQ(repo.PairsPerDay(), 4);
    EXPECT_EQ(repo.DaysCount(), 15);
    EXPECT_EQ(repo.SlotsCount(), 60);
    EXPECT_EQ(repo.Slot(46083, 2), 5);
}

TEST(PlannerHours, DayAndPairComeBackExactly)
{
    // Near day 45000 (pair − floor) × 24 would lose a pair for some p.
    for (TxpPlannerDay day : {44990, 45000, 45001, 46082, 0, -3}) {
        for (int pair = 0; pair < 24; ++pair) {
            const TxpPlannerHours h = xp::plannerHours(day, pair);
            ASSERT_EQ(xp::plannerHoursDay(h), day) << day << " " << pair;
            ASSERT_EQ(xp::plannerHoursPair(h), pair) << day << " " << pair;
        }
    }
    EXPECT_EQ(xp::plannerHoursToDateTime(xp::plannerHours(45000, 3)), 45000 + 3 / 24.0);
    EXPECT_EQ(xp::plannerDayOf(45000.99), 45000);
    EXPECT_EQ(xp::plannerDayOf(QDate(2026, 3, 2)), TxpPlannerDay(xp::dateTimeToDays(xp::naiveDateTime(QDate(2026, 3, 2)))));
    // 2026-03-02 is a Monday, 2026-03-08 a Sunday, 1899-12-30 a Saturday.
    EXPECT_EQ(xp::plannerIsoWeekday(xp::plannerDayOf(QDate(2026, 3, 2))), 1);
    EXPECT_EQ(xp::plannerIsoWeekday(xp::plannerDayOf(QDate(2026, 3, 8))), 7);
    EXPECT_EQ(xp::plannerIsoWeekday(0), 6);
    EXPECT_EQ(xp::plannerIsoWeekday(-1), 5);
}

TEST(PlannerBitArray, WordsForBits)
{
    struct Case { int bits; std::size_t words; };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{32, 1}, Case{33, 2}, Case{64, 2}, Case{65, 3}}) {
        TXBitArray a(c.bits);
        EXPECT_EQ(a.Words().size(), c.words) << c.bits;
        EXPECT_EQ(a.BitsCount(), c.bits);
        for (std::uint32_t w : a.Words())
            EXPECT_EQ(w, 0u);
    }
}

TEST(PlannerBitArray, BitLayoutLeastSignificantFirst)
{
    TXBitArray a(70);
    a.SetBits(0, true);
    a.SetBits(31, true);
    a.SetBits(32, true);
    a.SetBits(37, true);
    a.SetBits(69, true);
    EXPECT_EQ(a.Words()[0], 0x80000001u);
    EXPECT_EQ(a.Words()[1], 0x00000021u);
    EXPECT_EQ(a.Words()[2], 0x00000020u);
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(a.Bits(i), i == 0 || i == 31 || i == 32 || i == 37 || i == 69) << i;
    a.SetBits(31, false);
    a.SetBits(37, true); // setting twice keeps it
    EXPECT_EQ(a.Words()[0], 0x00000001u);
    EXPECT_EQ(a.Words()[1], 0x00000021u);
    a.Clear();
    for (std::uint32_t w : a.Words())
        EXPECT_EQ(w, 0u);
    EXPECT_EQ(a.BitsCount(), 70);
}

TEST(PlannerBitArray, CreateCopyTakesTheCommonWords)
{
    auto source = TXBitArray::Create(32);
    source->SetBits(3, true);
    source->SetBits(31, true);
    auto wider = TXBitArray::CreateCopy(64, *source);
    ASSERT_EQ(wider->Words().size(), 2u);
    EXPECT_EQ(wider->Words()[0], source->Words()[0]);
    EXPECT_EQ(wider->Words()[1], 0u);
    EXPECT_TRUE(wider->Bits(3));
    EXPECT_TRUE(wider->Bits(31));
    EXPECT_FALSE(wider->Bits(35));

    auto big = TXBitArray::Create(96);
    big->SetBits(1, true);
    big->SetBits(40, true);
    big->SetBits(90, true);
    auto narrower = TXBitArray::CreateCopy(40, *big);
    ASSERT_EQ(narrower->Words().size(), 2u);
    EXPECT_TRUE(narrower->Bits(1));
    EXPECT_EQ(narrower->Words()[1], big->Words()[1]);
    // A copy is independent of its source.
    narrower->SetBits(1, false);
    EXPECT_TRUE(big->Bits(1));
}

#if XP_BIT_ARRAY_CHECKED
TEST(PlannerBitArrayDeathTest, CheckedBuildsStopOnAnIndexOutside)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TXBitArray a(33);
    EXPECT_DEATH(a.SetBits(33, true), "index 33 outside 33 bits");
    EXPECT_DEATH((void)a.Bits(-1), "index -1 outside 33 bits");
}
#endif
