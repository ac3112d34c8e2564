/*
 * Checks the planner's input tables one at a time: the calendar of allowed days, busy pairs,
 * preset pairs, room alternatives and room distances. The calendar and busy pairs tests start from
 * a repository for a fixed three-week term, where ids are interned to indexes first and Complete()
 * closes the set before tables that depend on its size are filled. Many queries run over the whole
 * term and compare the list of matching days, so a day too many fails as well as a day missing.
 * Refused calls are compared by exception class and message.
 */
#include "xpSchedulePlannerInitialItemsUnit.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// A term of three weeks: Monday 2 March to Sunday 22 March 2026, 4 pairs a day.
const QDate itemsTermStart(2026, 3, 2);
const QDate itemsTermEnd(2026, 3, 22);
constexpr int itemsPairs = 4;

TxpPlannerDay itemsDay(int Month, int Day)
{
    return xp::plannerDayOf(QDate(2026, Month, Day));
}

TDateTime itemsDate(int Month, int Day)
{
    return TDateTime(itemsDay(Month, Day));
}

// Returned still open, so a test can intern its ids; a test that needs fixed counts calls
// Complete() itself.
std::unique_ptr<TxpSchedulePlannerRepository> itemsRepository()
{
    return std::make_unique<TxpSchedulePlannerRepository>(TDateTime(xp::plannerDayOf(itemsTermStart)),
                                                          TDateTime(xp::plannerDayOf(itemsTermEnd)), itemsPairs);
}

// Gives "class: message" for a thrown Exception and a null QString when the call returns normally.
// The class name is included because EAssertionFailed and a plain Exception are both caught here
// and must be told apart.
template<typename F>
QString itemsError(F Call)
{
    try {
        Call();
    } catch (const Exception &e) {
        return e.className() + QStringLiteral(": ") + e.message();
    }
    return QString();
}

// The days of the term (2–22 March) for which Pred holds.
template<typename P>
std::vector<int> itemsMarchDays(P Pred)
{
    // The bounds repeat the term by hand, so days outside it need checks of their own in the
    // tests.
    std::vector<int> days;
    for (int d = 2; d <= 22; ++d)
        if (Pred(itemsDay(3, d)))
            days.push_back(d);
    return days;
}

} // namespace

// ---- calendar

TEST(PlannerCalendar, EmptyCalendarAllowsNothing)
{
    auto repo = itemsRepository();
    // The first interned process has index 0, so k = 0 below is a known process and k = -1 means
    // no process.
    repo->Processes.Add(5);
    repo->Complete();
    TxpSchedulePlannerScheduleCalendar calendar(*repo);
    for (int id : {-1, 0, 12})
        for (int k : {-1, 0})
            EXPECT_TRUE(itemsMarchDays([&](TxpPlannerDay d) { return calendar.IsAllowed(id, k, d); }).empty())
                << id << " " << k;
}

TEST(PlannerCalendar, ProcessPeriodsFreeTheOtherDays)
{
    auto repo = itemsRepository();
    // AddPeriod takes the process id 5, while IsAllowed takes this index.
    const int k = repo->Processes.Add(5); // a work of process 5 interned it
    repo->Complete();
    TxpSchedulePlannerScheduleCalendar calendar(*repo);
    // Begins before the term: only 2–10 March are marked.
    calendar.AddPeriod(12, 5, itemsDate(3, 1), itemsDate(3, 10));

    // One period is read in two opposite ways. Without a process its days are the allowed ones;
    // for the process it names they are taken, and the other days of the term are allowed. So 5
    // March is open to index -1 and closed to k, and 11 March is the reverse.
    EXPECT_TRUE(calendar.IsAllowed(12, k, itemsDay(3, 11)));
    EXPECT_FALSE(calendar.IsAllowed(12, k, itemsDay(3, 5)));
    EXPECT_TRUE(calendar.IsAllowed(12, -1, itemsDay(3, 5)));
    EXPECT_FALSE(calendar.IsAllowed(12, -1, itemsDay(3, 11)));

    const std::vector<int> covered{2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<int> rest;
    for (int d = 11; d <= 22; ++d)
        rest.push_back(d);
    EXPECT_EQ(itemsMarchDays([&](TxpPlannerDay d) { return calendar.IsAllowed(12, -1, d); }), covered);
    EXPECT_EQ(itemsMarchDays([&](TxpPlannerDay d) { return calendar.IsAllowed(12, k, d); }), rest);
    // Another task has no period: nothing, with or without a process.
    EXPECT_FALSE(calendar.IsAllowed(13, -1, itemsDay(3, 5)));
    EXPECT_FALSE(calendar.IsAllowed(13, k, itemsDay(3, 11)));
    // Outside the term nothing is allowed.
    EXPECT_FALSE(calendar.IsAllowed(12, k, itemsDay(3, 23)));
    EXPECT_FALSE(calendar.IsAllowed(12, -1, itemsDay(3, 1)));

    ASSERT_EQ(calendar.ProcessDays().count(12), 1u);
    const auto &entries = calendar.ProcessDays().at(12);
    ASSERT_EQ(entries.size(), 1u);
    // Bits count days from the start of the term, and a set bit is a covered day: bit 0 is 2
    // March, bit 9 is 11 March, the first day after the period.
    EXPECT_TRUE(entries[0]->Bits(0));
    EXPECT_FALSE(entries[0]->Bits(9));
}

TEST(PlannerCalendar, IdMinusOneServesWorksWithoutAProcess)
{
    auto repo = itemsRepository();
    const int k = repo->Processes.Add(5);
    repo->Complete();
    TxpSchedulePlannerScheduleCalendar calendar(*repo);
    // A process of 0 means the period belongs to no process, so it adds days to the id without
    // making a process entry.
    calendar.AddPeriod(-1, 0, itemsDate(3, 16), itemsDate(3, 17));
    calendar.AddPeriod(12, 0, itemsDate(3, 2), itemsDate(3, 3));
    // Without a process, the days of id -1 are joined to the task's own: 2 and 3 March from 12, 16
    // and 17 from -1. Task 40 has no days of its own and gets the shared ones.
    EXPECT_EQ(itemsMarchDays([&](TxpPlannerDay d) { return calendar.IsAllowed(12, -1, d); }),
              (std::vector<int>{2, 3, 16, 17}));
    EXPECT_EQ(itemsMarchDays([&](TxpPlannerDay d) { return calendar.IsAllowed(40, -1, d); }),
              (std::vector<int>{16, 17}));
    // With a process there is no fall-back; 12 has no entry of process 5.
    EXPECT_EQ(itemsMarchDays([&](TxpPlannerDay d) { return calendar.IsAllowed(12, k, d); }),
              (std::vector<int>{2, 3}));
    EXPECT_TRUE(itemsMarchDays([&](TxpPlannerDay d) { return calendar.IsAllowed(40, k, d); }).empty());
}

TEST(PlannerCalendar, ProcessEntriesOnlyForKnownProcessesAndIds)
{
    auto repo = itemsRepository();
    repo->Processes.Add(5);
    repo->Processes.Add(9);
    repo->Complete();
    TxpSchedulePlannerScheduleCalendar calendar(*repo);
    calendar.AddPeriod(12, 77, itemsDate(3, 2), itemsDate(3, 2)); // process no work interned
    calendar.AddPeriod(0, 5, itemsDate(3, 3), itemsDate(3, 3));   // id below 1
    calendar.AddPeriod(-1, 5, itemsDate(3, 4), itemsDate(3, 4));
    calendar.AddPeriod(14, 9, itemsDate(4, 1), itemsDate(4, 5));  // outside the term
    // The unknown process and the two ids below 1 make no process entry. Their days are still
    // recorded as plain periods, which the checks with index -1 at the end rely on.
    EXPECT_TRUE(calendar.ProcessDays().count(12) == 0 && calendar.ProcessDays().count(0) == 0
                && calendar.ProcessDays().count(-1) == 0);
    ASSERT_EQ(calendar.ProcessDays().count(14), 1u);
    const auto &entries = calendar.ProcessDays().at(14);
    // The list has one place for each interned process, 5 at index 0 and 9 at index 1. A process
    // without a period for this task stays null, so a reader has to test the pointer.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], nullptr);
    ASSERT_NE(entries[1], nullptr);
    // A period wholly outside the term still creates the entry, with none of its 21 day bits set.
    // That differs from having no entry: the process is known for the task but takes no day.
    EXPECT_EQ(entries[1]->Words(), TXBitArray(21).Words());
    // Counts the ids 12, 0, -1 and 14; the last is there although its period touches no day of the
    // term.
    EXPECT_EQ(calendar.PeriodDays().size(), 4u);
    EXPECT_TRUE(calendar.IsAllowed(12, -1, itemsDay(3, 2)));
    EXPECT_TRUE(calendar.IsAllowed(0, -1, itemsDay(3, 3)));

    EXPECT_EQ(itemsError([&] { calendar.AddPeriod(12, 5, itemsDate(3, 5), itemsDate(3, 4)); }),
              QStringLiteral("Exception: end date less than start date"));
}

TEST(PlannerCalendar, ProcessEntryNeedsTheCompleteRepository)
{
    auto repo = itemsRepository();
    repo->Processes.Add(5);
    TxpSchedulePlannerScheduleCalendar calendar(*repo);
    // A process entry is sized by the number of processes, and the repository refuses Count until
    // it is complete. Periods with a process therefore have to be added after Complete().
    EXPECT_EQ(itemsError([&] { calendar.AddPeriod(12, 5, itemsDate(3, 2), itemsDate(3, 3)); }),
              QStringLiteral("EAssertionFailed: Invalid operation Count on incomplete repo"));
}

// ---- busy pairs

TEST(PlannerBusyPairs, WeekdayInsideTheRange)
{
    auto repo = itemsRepository();
    const int room = repo->Rooms.Add(100);
    const int other = repo->Rooms.Add(101);
    repo->Complete();
    TxpSchedulePlannerInitialBusyPairs busy(*repo, &repo->Rooms);
    EXPECT_FALSE(busy.IsBusy(room, itemsDay(3, 9), 2)); // nothing added yet
    // Weekday 1 is Monday, so the range from 4 to 18 March marks the 9th and the 16th at pair 2.
    // The range bounds just limit the dates; 4 March itself, a Wednesday, stays free.
    busy.AddBusy(100, itemsDate(3, 4), itemsDate(3, 18), 1, 2);

    struct Case { int index; int day; int pair; bool busy; };
    // Entries are added by id but asked for by index. Index -1 is free here because no entry for
    // everyone was added. The bounds test comes before the lookup, which is why even the unmarked
    // room is busy on 23 March or at pair 5.
    const Case cases[] = {
        {room, 2, 2, false}, // Monday of week 1 is before the range
        {room, 9, 2, true},  {room, 16, 2, true},
        {room, 9, 1, false}, {room, 9, 3, false}, {room, 10, 2, false}, {room, 4, 2, false},
        {other, 9, 2, false}, {-1, 9, 2, false},
        // Outside the term or a pair outside 1..P: busy.
        {other, 23, 1, true}, {other, 1, 1, true}, {other, 9, 0, true}, {other, 9, itemsPairs + 1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(busy.IsBusy(c.index, itemsDay(3, c.day), c.pair), c.busy) << c.index << " " << c.day << " " << c.pair;
    EXPECT_TRUE(busy.IsAnyBusy({other, room}, itemsDay(3, 9), 2));
    EXPECT_FALSE(busy.IsAnyBusy({other}, itemsDay(3, 9), 2));
    EXPECT_FALSE(busy.IsAnyBusy({}, itemsDay(3, 9), 2));
    // An empty list has no member to be busy, yet a date outside the term still answers busy, so a
    // caller cannot place a pair there.
    EXPECT_TRUE(busy.IsAnyBusy({}, itemsDay(3, 23), 2));
    EXPECT_TRUE(busy.IsBusyById(100, itemsDay(3, 16), 2));
    EXPECT_FALSE(busy.IsBusyById(101, itemsDay(3, 16), 2));
    EXPECT_FALSE(busy.IsBusyById(555, itemsDay(3, 16), 2));
}

TEST(PlannerBusyPairs, AllMembersEntryAndUnknownIds)
{
    auto repo = itemsRepository();
    const int a = repo->Teachers.Add(7);
    const int b = repo->Teachers.Add(8);
    repo->Complete();
    TxpSchedulePlannerInitialBusyPairs busy(*repo, &repo->Teachers);
    busy.AddBusy(999, itemsDate(3, 2), itemsDate(3, 22), 3, 1); // not held: nothing marked
    EXPECT_FALSE(busy.IsAnyBusy({a, b}, itemsDay(3, 4), 1));
    // The id -1 marks everyone. From then on an empty list, index -1 and the unknown id 999 are
    // busy too, on Wednesdays at pair 1; other pairs and weekdays stay free.
    busy.AddBusy(-1, itemsDate(3, 2), itemsDate(3, 22), 3, 1);
    for (int day : {4, 11, 18}) {
        EXPECT_TRUE(busy.IsBusy(a, itemsDay(3, day), 1));
        EXPECT_TRUE(busy.IsBusy(b, itemsDay(3, day), 1));
        EXPECT_TRUE(busy.IsBusy(-1, itemsDay(3, day), 1));
        EXPECT_TRUE(busy.IsAnyBusy({}, itemsDay(3, day), 1));
        EXPECT_TRUE(busy.IsBusyById(999, itemsDay(3, day), 1));
    }
    EXPECT_FALSE(busy.IsBusy(a, itemsDay(3, 4), 2));
    EXPECT_FALSE(busy.IsBusy(b, itemsDay(3, 5), 1));
}

TEST(PlannerBusyPairs, RawIdsWithMinusOneForAll)
{
    auto repo = itemsRepository();
    // Without a repository item to look ids up in, any id is accepted as it stands, where the test
    // above ignores 999.
    TxpSchedulePlannerInitialBusyPairs busy(*repo, nullptr); // raw ids need no complete repository
    // Dates beyond the term are cut off: the 27th is also a Friday within the range, but lies
    // after the last day of the term.
    busy.AddBusy(12, itemsDate(3, 1), itemsDate(3, 30), 5, 4);  // Fridays 6, 13, 20
    busy.AddBusy(-1, itemsDate(3, 14), itemsDate(3, 14), 6, 1); // Saturday 14 only
    const std::vector<int> fridays{6, 13, 20};
    EXPECT_EQ(itemsMarchDays([&](TxpPlannerDay d) { return busy.IsBusyById(12, d, 4); }), fridays);
    EXPECT_TRUE(itemsMarchDays([&](TxpPlannerDay d) { return busy.IsBusyById(13, d, 4); }).empty());
    EXPECT_EQ(itemsMarchDays([&](TxpPlannerDay d) { return busy.IsBusyById(13, d, 1); }), (std::vector<int>{14}));
    // An id with entries of its own is still subject to the entry for everyone: 12 is busy on its
    // Fridays at pair 4 and on Saturday 14 at pair 1.
    EXPECT_EQ(itemsMarchDays([&](TxpPlannerDay d) { return busy.IsBusyById(12, d, 1); }), (std::vector<int>{14}));
    EXPECT_TRUE(busy.IsBusyById(13, itemsDay(3, 23), 1));
    EXPECT_TRUE(busy.IsBusyById(13, itemsDay(3, 9), 0));
}

TEST(PlannerBusyPairs, RefusedArguments)
{
    auto repo = itemsRepository();
    repo->Complete();
    TxpSchedulePlannerInitialBusyPairs busy(*repo, nullptr);
    struct Case { TDateTime begin, end; int pair; const char *error; };
    // Pairs run from 1 to 4 inclusive, so 0, 5 and -2 are refused and 4 is accepted. A range of a
    // single day is valid, since just an end before the start is an error.
    const Case cases[] = {
        {itemsDate(3, 5), itemsDate(3, 4), 1, "Exception: end date less than start date"},
        {itemsDate(3, 4), itemsDate(3, 5), 0, "Exception: invalid pair Nr"},
        {itemsDate(3, 4), itemsDate(3, 5), itemsPairs + 1, "Exception: invalid pair Nr"},
        {itemsDate(3, 4), itemsDate(3, 5), -2, "Exception: invalid pair Nr"},
        {itemsDate(3, 4), itemsDate(3, 4), itemsPairs, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(itemsError([&] { busy.AddBusy(12, c.begin, c.end, 3, c.pair); }), QString::fromUtf8(c.error));
    // Shows that the accepted call took effect: 4 March is a Wednesday, weekday 3, at the last
    // pair.
    EXPECT_TRUE(busy.IsBusyById(12, itemsDay(3, 4), itemsPairs));
}

// ---- preset pairs

TEST(PlannerPresetPairs, EachDateTimeOnceAscending)
{
    // Takes no repository, so dates are not cut to a term: 24 March is kept below although the
    // term of the other tests ends on the 22nd.
    TxpSchedulePlannerInitialPresetWorkPairs preset;
    EXPECT_EQ(preset.Get(3, 1), nullptr);
    preset.Add(3, 1, itemsDate(3, 9), itemsDate(3, 25), 2, 3); // Tuesdays 10, 17, 24 at pair 3
    preset.Add(3, 1, itemsDate(3, 2), itemsDate(3, 18), 2, 3); // 3, 10, 17 again
    preset.Add(3, 1, itemsDate(3, 10), itemsDate(3, 10), 2, 1);
    preset.Add(3, 2, itemsDate(3, 2), itemsDate(3, 8), 4, 2);
    const auto h = [](int Day, int Pair) { return xp::plannerHours(itemsDay(3, Day), Pair); };
    ASSERT_NE(preset.Get(3, 1), nullptr);
    // The first two ranges give three Tuesdays each and share the 10th and 17th, leaving four
    // date-times; the single day adds (10, 1). It was added last but sorts ahead of (10, 3), as
    // order is by day and then pair, not by insertion.
    EXPECT_EQ(*preset.Get(3, 1), (std::vector<TxpPlannerHours>{h(3, 3), h(10, 1), h(10, 3), h(17, 3), h(24, 3)}));
    ASSERT_NE(preset.Get(3, 2), nullptr);
    // The list is kept per pair of keys: (3, 2) holds its one Thursday and takes nothing from (3,
    // 1).
    EXPECT_EQ(*preset.Get(3, 2), (std::vector<TxpPlannerHours>{h(5, 2)}));
    EXPECT_EQ(preset.Get(4, 1), nullptr);
    EXPECT_EQ(preset.Get(3, 3), nullptr);
    // The date-time of the hours is the date plus the pair as hours.
    EXPECT_EQ(xp::plannerHoursToDateTime(h(10, 3)), itemsDate(3, 10) + 3 / 24.0);
    EXPECT_EQ(itemsError([&] { preset.Add(3, 1, itemsDate(3, 3), itemsDate(3, 2), 2, 1); }),
              QStringLiteral("Exception: end date less than start date"));
}

// ---- rooms alternatives

TEST(PlannerRoomsAlternatives, InternsAndKeepsOrderWithoutRepeats)
{
    TxpSchedulePlannerRepositoryItem rooms;
    // Holds on to the item it is given and interns unknown rooms there, so the indexes can be
    // looked up in rooms after the calls to Add.
    TxpSchedulePlannerInitialRoomsAlternatives alternatives(rooms);
    EXPECT_FALSE(alternatives.HasAny());
    EXPECT_EQ(alternatives.Get(0), nullptr);
    alternatives.Add(100, 102);
    alternatives.Add(100, 101);
    alternatives.Add(100, 102);
    alternatives.Add(103, 100);
    EXPECT_TRUE(alternatives.HasAny());
    const int r100 = rooms.IndexOf(100), r101 = rooms.IndexOf(101), r102 = rooms.IndexOf(102),
              r103 = rooms.IndexOf(103);
    ASSERT_NE(alternatives.Get(r100), nullptr);
    // Order is that of first insertion, not by id: 102 was added before 101 and stays in front,
    // and adding it again neither moves nor repeats it.
    EXPECT_EQ(*alternatives.Get(r100), (TXArray{r102, r101}));
    ASSERT_NE(alternatives.Get(r103), nullptr);
    EXPECT_EQ(*alternatives.Get(r103), (TXArray{r100}));
    // The relation has one direction: 101 is an alternative for 100 but has none itself. A missing
    // entry, an index past the end and -1 all give null.
    EXPECT_EQ(alternatives.Get(r101), nullptr);
    EXPECT_EQ(alternatives.Get(r103 + 1), nullptr);
    EXPECT_EQ(alternatives.Get(-1), nullptr);
    rooms.SetComplete();
    // Room 104 is new and would have to be interned, which a complete item refuses.
    EXPECT_EQ(itemsError([&] { alternatives.Add(100, 104); }),
              QStringLiteral("EAssertionFailed: Invalid operation Add on complete repo"));
}

// ---- room distances

TEST(PlannerRoomDistances, NormalizeDivisors)
{
    struct Case { int maxMove; double divisor; };
    // The divisor is the limit plus 1, so 4 gives 5 and 0 gives 1, leaving the distances as they
    // are. With -1 the largest stored distance serves as the limit: 7 + 1 = 8, so 3 becomes 0.375.
    // The two directions between rooms are stored apart.
    for (const Case c : {Case{-1, 8}, Case{4, 5}, Case{0, 1}}) {
        TxpSchedulePlannerInitialRoomDistances distances;
        distances.AddDistance(1, 2, 3);
        distances.AddDistance(2, 1, 7);
        distances.Normalize(c.maxMove);
        EXPECT_DOUBLE_EQ(distances.Distances().at(1).at(2), 3 / c.divisor) << c.maxMove;
        EXPECT_DOUBLE_EQ(distances.Distances().at(2).at(1), 7 / c.divisor) << c.maxMove;
    }
}

TEST(PlannerRoomDistances, LargestRoundsHalvesToEvenAndReplaces)
{
    TxpSchedulePlannerInitialRoomDistances distances;
    distances.Normalize(-1); // nothing stored: divisor 1, no fault
    EXPECT_TRUE(distances.Distances().empty());
    distances.AddDistance(1, 2, 9);
    distances.AddDistance(1, 2, 5); // replaces
    distances.AddDistance(1, 3, 1);
    distances.Normalize(1);         // 2.5 and 0.5
    // Normalize rewrites the stored values, so this call works on the results of the one before.
    // The tie at 2.5 goes to the even 2 and the divisor is 2 + 1 = 3; rounding up would have given
    // 4.
    distances.Normalize(-1);        // nearest of 2.5 is 2: divided by 3
    EXPECT_DOUBLE_EQ(distances.Distances().at(1).at(2), 2.5 / 3);
    EXPECT_DOUBLE_EQ(distances.Distances().at(1).at(3), 0.5 / 3);

    distances.SetRoomBuilding(10, 100);
    distances.SetRoomBuilding(11, 101);
    distances.SetRoomBuilding(12, 100);
    // The map is keyed by the second argument and keeps the latest first argument: 12 takes the
    // place of 10 under key 100.
    EXPECT_EQ(distances.RoomBuildings(), (std::map<int, int>{{100, 12}, {101, 11}}));
}
