/*
 * Checks how the planner turns genes into a timetable: a single lesson placed by TryPlace, the
 * grid that BuildPresetBase makes from preset times, the full expansion, the merge with a streams
 * result, and repeatability across buffers and threads. The tests build a small World of 14 days
 * (21 in one test) with 4 pairs a day, so a slot is day * 4 + pair - 1, with days counted from 0
 * and pairs from 1. Grids are compared as text, one row per task and one letter per theme id, A
 * for 1, with # for a busy mark. The state filled by BuildPresetBase is what later individuals can
 * start from.
 */
#include "PlannerTestWorld.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace planner_test;

namespace {

using Check = TxpSchedulePlannerPlaceCheck;

// Checks are compared by name, so a failed case prints a word and not a number. The switch has no
// default label, which lets the compiler warn about a check added to the enumeration without a
// name here.
const char *checkName(Check Value)
{
    switch (Value) {
    case Check::None: return "None";
    case Check::PastTermEnd: return "PastTermEnd";
    case Check::LongerThanDay: return "LongerThanDay";
    case Check::Calendar: return "Calendar";
    case Check::SlotTaken: return "SlotTaken";
    case Check::PresetSlot: return "PresetSlot";
    case Check::GroupOccupied: return "GroupOccupied";
    case Check::GroupRestriction: return "GroupRestriction";
    case Check::RoomRestriction: return "RoomRestriction";
    case Check::TeacherRestriction: return "TeacherRestriction";
    }
    return "?";
}

// Prints a cursor as (theme index, theme id or null, theme pairs left, date, work pairs left). The
// date is relative to the World's first day: d7h1 is day 7, pair 1, and d14h0 is the start of day
// 14, before its first pair. A bare 0 means that the cursor has no date yet.
std::string cursorText(const TxpSchedulePlannerWorkThemeLastState &Cursor, const World &At)
{
    const auto hours = [&](TxpPlannerHours Value) {
        return "d" + std::to_string(xp::plannerHoursDay(Value) - At.day(0)) + "h"
               + std::to_string(xp::plannerHoursPair(Value));
    };
    return "(" + std::to_string(Cursor.ThemeIndex) + ", " + (Cursor.Theme ? std::to_string(Cursor.Theme->Id) : "null")
           + ", " + std::to_string(Cursor.ThemePairsLeft) + ", " + (Cursor.Date == 0 ? "0" : hours(Cursor.Date))
           + ", " + std::to_string(Cursor.WorkPairsLeft) + ")";
}

} // namespace

// ---- TryPlace

TEST(PlannerTryPlace, LessonAndExamBlocks)
{
    // The lesson owes 4 pairs and goes 2 at a time; the exam takes 2 pairs and wants 2 free days
    // before it. Its block therefore covers three days: tried on day 0, it marks days 0 and 1
    // busy, writes the exam at slots 8 and 9 and marks 10 and 11, the rest of the exam day.
    World world;
    TxpSchedulePlannerInitialWork *work = world.work(10, 100);
    TxpScedulePlannerInitialWorkTheme *lesson = world.theme(work, 1, 4, 2, "300,301");
    TxpScedulePlannerInitialWorkTheme *exam = world.theme(work, 2, 2, 2, "305");
    exam->IsExam = true;
    exam->BeforeExamSpace = 2;
    world.complete();
    const TxpSchedulePlannerInitial &model = *world.model;
    // No genes are set, since the day and pair come from the caller. TryPlace writes to the grid
    // and occupancy it is given, so one const individual serves all the cases.
    const TxpSchedulePlannerIndividual individual(model, nullptr, 1);
    const int group = world.repo().Groups.IndexOf(10);

    struct Case
    {
        const char *name;
        const TxpScedulePlannerInitialWorkTheme *theme;
        int day;
        int pair;
        std::string grid;
        std::string rooms;
    };
    const Case cases[] = {
        {"two pairs from pair 2", lesson, 0, 2, dayRow({{0, ".AA."}}), "1:301,300 2:301,300"},
        // The pair asked for does not matter: the block starts at pair 1 of
        // the day tried and ends with the exam day.
        {"exam two days after Monday", exam, 0, 3, dayRow({{0, "####"}, {1, "####"}, {2, "BB##"}}), "8:305 9:305"},
        // An exam day on a Sunday: the Monday after is checked but left as it is.
        {"exam on a Sunday", exam, 4, 1, dayRow({{4, "####"}, {5, "####"}, {6, "BB##"}}), "24:305 25:305"},
    };
    for (const Case &c : cases) {
        TxpSchedulePlannerFullSchedule grid = world.emptyGrid();
        TxpSchedulePlannerGroupsOccupancy occupancy = world.emptyOccupancy();
        // The record starts with an old refusal on purpose: a successful placement has to reset
        // the check to None, not just leave the record alone.
        TxpSchedulePlannerPlaceRefusal refusal{Check::Calendar, 5, 5};
        ASSERT_TRUE(individual.TryPlace(*c.theme, world.day(c.day), c.pair, 0, grid, occupancy, &refusal)) << c.name;
        EXPECT_EQ(picture(model, grid), c.grid) << c.name;
        EXPECT_EQ(rooms(model, grid, 0), c.rooms) << c.name;
        EXPECT_EQ(refusal.Check, Check::None) << c.name;
        // Every written slot, the busy marks included, is the group's.
        std::vector<int> written;
        // The group's occupancy must match the row slot by slot. For the exam tried on Monday that
        // means slots 0 to 11, twelve bits, although the exam itself takes two of them.
        for (int s = 0; s < int(grid.SlotCount()); ++s) {
            if (grid[0][s].Theme)
                written.push_back(s);
            EXPECT_EQ(grid[0][s].Cost, 0);
        }
        EXPECT_EQ(setBits(occupancy[std::size_t(group)]), written) << c.name;

        // Without the refusal record the same lesson lands the same way.
        TxpSchedulePlannerFullSchedule again = world.emptyGrid();
        TxpSchedulePlannerGroupsOccupancy againOccupancy = world.emptyOccupancy();
        ASSERT_TRUE(individual.TryPlace(*c.theme, world.day(c.day), c.pair, 0, again, againOccupancy));
        EXPECT_EQ(fullText(model, again), fullText(model, grid)) << c.name;
    }
    // The slot's rooms are its own copy.
    TxpSchedulePlannerFullSchedule grid = world.emptyGrid();
    TxpSchedulePlannerGroupsOccupancy occupancy = world.emptyOccupancy();
    ASSERT_TRUE(individual.TryPlace(*lesson, world.day(0), 1, 0, grid, occupancy));
    grid.Rooms(grid[0][0])[0] = world.repo().Rooms.IndexOf(305);
    EXPECT_EQ(lesson->GetRoomsText(), QStringLiteral("301,300"));
    EXPECT_EQ(rooms(model, grid, 0), "0:305,300 1:301,300");
}

// The obstacles lie at different times, so that a refusal has one cause: the group's on Tuesdays,
// the room's on Wednesdays, the teacher's on Thursdays, the stream's mark on the second Monday and
// the calendar gap on day 11. The cases check which check refuses, whom it names and at which
// slot, and that a refused lesson leaves no trace in the grid or the occupancy.
TEST(PlannerTryPlace, EachCheckNamesItsRefusal)
{
    World world;
    TxpSchedulePlannerInitialWork *work = world.work(10, 100);
    // Lists hold the ids in reverse text order: rooms 301, 300; teachers 401, 400.
    TxpScedulePlannerInitialWorkTheme *lesson = world.theme(work, 1, 4, 2, "300,301", "400,401");
    TxpScedulePlannerInitialWorkTheme *exam = world.theme(work, 2, 2, 2, "", "400");
    exam->IsExam = true;
    exam->BeforeExamSpace = 2;
    {
        // A busy mark of the streams run on Monday of week 2, pair 1 (slot 28).
        World streams;
        streams.task(10);
        std::map<int, TxpSchedulePlannerGroupSchedule> rows;
        // The row gets the length of the whole term first, and Set then writes by slot number.
        // Slot 28 is day 7, pair 1: 7 * 4 + 1 - 1.
        rows[10].resize(std::size_t(streams.repo().SlotsCount()));
        rows[10].Set(28, streams.model->BusyTheme(), {});
        world.model->ApplyStreamSchedules(rows, *streams.model);
    }
    TxpSchedulePlannerRepository &repo = world.repo();
    repo.Complete();
    // Every day but Friday 13 March (day 11).
    world.model->Calendar().AddPeriod(10, 0, world.date(0), world.date(10));
    // The two periods cover days 0 to 10 and 12 to 13. The gap serves two cases: the lesson tried
    // on day 11 itself, and the exam tried on day 9, whose block is days 9, 10 and 11.
    world.model->Calendar().AddPeriod(10, 0, world.date(12), world.date(13));
    world.model->GroupsBusy().AddBusy(10, world.date(0), world.date(13), 2, 2); // Tuesdays, pair 2
    world.model->RoomsBusy().AddBusy(300, world.date(0), world.date(13), 3, 1); // Wednesdays, pair 1
    world.model->TeachersBusy().AddBusy(400, world.date(0), world.date(13), 4, 1); // Thursdays, pair 1
    // The preset bits come after the stream rows have been applied and the repository completed.
    // The two PresetSlot cases rest on them.
    world.model->BuildPresetBits();
    const TxpSchedulePlannerInitial &model = *world.model;
    const TxpSchedulePlannerIndividual individual(model, nullptr, 1);
    const int group = repo.Groups.IndexOf(10);

    struct Case
    {
        const char *name;
        const TxpScedulePlannerInitialWorkTheme *theme;
        int day;
        int pair;
        int taken;    // a slot of the row holding a lesson beforehand, −1 none
        int occupied; // a slot of the group's occupancy set beforehand, −1 none
        Check check;
        // Repository index of the group, room or teacher that stands in the way, −1 where the
        // check gives none. GroupOccupied names the group, while GroupRestriction leaves −1.
        int index;
        // The first slot that is refused: the lesson from Tuesday pair 1 covers slots 4 and 5 and
        // fails at 5, where the group is busy. It is −1 when the term, the length of the day or
        // the calendar refuses, since no single slot is to blame.
        int slot;
    };
    // The exam cases count from the day tried. From day 12 the exam would fall on 12 + 2 = 14, the
    // first day after the term. From day 4 it falls on Sunday, day 6, and the preset mark on
    // Monday, slot 28, refuses it. From day 1 the block runs over Tuesday pair 2, where the group
    // is busy, yet the answer is the teacher at slot 12: the restrictions are tested on the exam
    // day, not on the free days before it.
    const Case cases[] = {
        {"free", lesson, 0, 1, -1, -1, Check::None, -1, -1},
        {"the day after the term", lesson, 14, 1, -1, -1, Check::PastTermEnd, -1, -1},
        {"exam block reaching past the term", exam, 12, 1, -1, -1, Check::PastTermEnd, -1, -1},
        {"two pairs from the last pair", lesson, 0, 4, -1, -1, Check::LongerThanDay, -1, -1},
        {"a day the calendar forbids", lesson, 11, 1, -1, -1, Check::Calendar, -1, -1},
        {"exam block over a forbidden day", exam, 9, 1, -1, -1, Check::Calendar, -1, -1},
        {"a day before the term", lesson, -1, 1, -1, -1, Check::Calendar, -1, -1},
        {"the row holds a lesson", lesson, 0, 1, 1, -1, Check::SlotTaken, -1, 1},
        {"a preset slot", lesson, 7, 1, -1, -1, Check::PresetSlot, -1, 28},
        {"a Sunday exam checks the Monday after", exam, 4, 1, -1, -1, Check::PresetSlot, -1, 28},
        {"the group has a lesson", lesson, 0, 1, -1, 1, Check::GroupOccupied, group, 1},
        {"the group is busy at the second pair", lesson, 1, 1, -1, -1, Check::GroupRestriction, -1, 5},
        {"a room is busy", lesson, 2, 1, -1, -1, Check::RoomRestriction, repo.Rooms.IndexOf(300), 8},
        {"a teacher is busy", lesson, 3, 1, -1, -1, Check::TeacherRestriction, repo.Teachers.IndexOf(400), 12},
        // The exam block tests the exam day (Thursday), not the day tried.
        {"the exam day's teacher is busy", exam, 1, 3, -1, -1, Check::TeacherRestriction,
         repo.Teachers.IndexOf(400), 12},
    };
    for (const Case &c : cases) {
        TxpSchedulePlannerFullSchedule grid = world.emptyGrid();
        TxpSchedulePlannerGroupsOccupancy occupancy = world.emptyOccupancy();
        // The two marks are set separately. A lesson in the task's row with the occupancy left
        // clear must give SlotTaken, and the group's bit with an empty row must give
        // GroupOccupied. With both set, the case could not tell the two checks apart.
        if (c.taken >= 0)
            grid[0][c.taken].Theme = lesson;
        if (c.occupied >= 0)
            occupancy[std::size_t(group)].SetBits(c.occupied, true);
        const std::string before = fullText(model, grid);
        const std::vector<int> beforeBits = setBits(occupancy[std::size_t(group)]);

        TxpSchedulePlannerPlaceRefusal refusal;
        const bool placed = individual.TryPlace(*c.theme, world.day(c.day), c.pair, 0, grid, occupancy, &refusal);
        EXPECT_EQ(placed, c.check == Check::None) << c.name;
        EXPECT_STREQ(checkName(refusal.Check), checkName(c.check)) << c.name;
        EXPECT_EQ(refusal.Index, c.index) << c.name;
        EXPECT_EQ(refusal.Slot, c.slot) << c.name;
        if (!placed) {
            // A refusal writes nothing.
            EXPECT_EQ(fullText(model, grid), before) << c.name;
            EXPECT_EQ(setBits(occupancy[std::size_t(group)]), beforeBits) << c.name;
        }
        // The expansion asks without a record: the same answer.
        TxpSchedulePlannerFullSchedule plain = world.emptyGrid();
        TxpSchedulePlannerGroupsOccupancy plainOccupancy = world.emptyOccupancy();
        if (c.taken >= 0)
            plain[0][c.taken].Theme = lesson;
        if (c.occupied >= 0)
            plainOccupancy[std::size_t(group)].SetBits(c.occupied, true);
        EXPECT_EQ(individual.TryPlace(*c.theme, world.day(c.day), c.pair, 0, plain, plainOccupancy), placed)
            << c.name;
    }
}

// ---- BuildPresetBase

TEST(PlannerPresetBase, WithoutPresetTimesNothingIsPlaced)
{
    World world;
    world.theme(world.work(10, 100), 1, 2);
    world.theme(world.work(20, 200), 2, 2);
    world.complete();
    TxpSchedulePlannerIndividual builder(*world.model, nullptr, 1);
    TxpSchedulePlannerPresetState start;
    start.ThemeEndDates[5] = world.at(0, 1); // cleared by the build
    builder.BuildPresetBase(start.Schedule, start.Cursors, start.ThemeEndDates, start.Occupancy);

    EXPECT_EQ(picture(*world.model, start.Schedule), dayRow({}) + dayRow({}));
    ASSERT_EQ(start.Cursors.size(), 2u);
    // This is the cursor of a work that has not begun: index −1, no theme, −1 pairs left and no
    // date. Both works have one although nothing was placed, so the expansion finds a cursor for a
    // work without preset times too.
    for (const TxpSchedulePlannerWorkThemeLastState &cursor : start.Cursors)
        EXPECT_EQ(cursorText(cursor, world), "(-1, null, -1, 0, 0)");
    EXPECT_TRUE(start.ThemeEndDates.empty());
    ASSERT_EQ(start.Occupancy.size(), 2u);
    // Occupancy is kept per group and has one bit per slot of the term, 14 * 4 = 56.
    for (const TXBitArray &bits : start.Occupancy) {
        EXPECT_EQ(bits.BitsCount(), 56);
        EXPECT_TRUE(setBits(bits).empty());
    }
    // The result goes into the caller's containers; the builder's own grid stays empty.
    EXPECT_TRUE(builder.FullSchedule().empty());
}

// Work 100 may use Mondays at pair 1 and Wednesdays at pair 2. Theme 1 owes 3 pairs and goes 2 at
// a time, so it takes slots 0 and 1, then 9 and 10, and theme 2 gets the next time, slot 28. Work
// 200 is refused on its first Tuesday and moves to the second, day 8, slot 32. Work 300 has no
// preset times and keeps an unstarted cursor.
TEST(PlannerPresetBase, PresetTimesInTurnsSkippingRefusedTimes)
{
    World world;
    TxpSchedulePlannerInitialWork *first = world.work(10, 100);
    world.theme(first, 1, 3, 2);
    world.theme(first, 2, 1);
    world.theme(world.work(20, 200), 3, 1);
    world.theme(world.work(10, 300), 4, 2); // no preset times
    world.complete();
    TxpSchedulePlannerInitial &model = *world.model;
    model.GroupsBusy().AddBusy(20, world.date(0), world.date(6), 2, 1); // Tuesday of week 1, pair 1
    model.PresetWorkPairs().Add(100, 1, world.date(0), world.date(13), 1, 1);
    model.PresetWorkPairs().Add(100, 1, world.date(0), world.date(13), 3, 2);
    model.PresetWorkPairs().Add(200, 1, world.date(0), world.date(13), 2, 1);

    TxpSchedulePlannerIndividual builder(model, nullptr, 1);
    TxpSchedulePlannerPresetState start;
    builder.BuildPresetBase(start.Schedule, start.Cursors, start.ThemeEndDates, start.Occupancy);

    // Theme 1 (3 pairs by 2) takes two lessons, then theme 2 follows: the
    // work's budget counts the 3 pairs owed, not the 4 slots written.
    EXPECT_EQ(picture(model, start.Schedule),
              dayRow({{0, "AA.."}, {2, ".AA."}, {7, "B..."}}) + dayRow({{8, "C..."}}));
    ASSERT_EQ(start.Cursors.size(), 3u);
    EXPECT_EQ(cursorText(start.Cursors[0], world), "(1, 2, 0, d7h1, 0)");
    EXPECT_EQ(cursorText(start.Cursors[1], world), "(0, 3, 0, d8h1, 0)");
    EXPECT_EQ(cursorText(start.Cursors[2], world), "(-1, null, -1, 0, 0)");
    // An end date names the last pair of a theme, not the pair where its last lesson began: theme
    // 1's second lesson starts on Wednesday at pair 2 and is two pairs long, which gives pair 3.
    EXPECT_EQ(start.ThemeEndDates,
              (TxpSchedulePlannerThemeEndDates{{1, world.at(2, 3)}, {2, world.at(7, 1)}, {3, world.at(8, 1)}}));
    const TxpSchedulePlannerRepositoryItem &groups = world.repo().Groups;
    EXPECT_EQ(setBits(start.Occupancy[std::size_t(groups.IndexOf(10))]), (std::vector<int>{0, 1, 9, 10, 28}));
    EXPECT_EQ(setBits(start.Occupancy[std::size_t(groups.IndexOf(20))]), (std::vector<int>{32}));
    EXPECT_TRUE(builder.FullSchedule().empty());
}

// A lesson moves the cursor to the start of the next week's Monday. The first lesson takes day 0,
// pair 1 and leaves the cursor at d7h0. The search then starts over and finds day 0, pair 3 free.
// The third lesson lands on day 7, pair 1 and leaves d14h0, just past the term.
TEST(PlannerPresetBase, AfterAWeekStepTheSearchStartsAtTheFirstPresetTime)
{
    World world;
    TxpSchedulePlannerInitialWork *work = world.work(10, 100);
    work->StepInWeeks = 1;
    world.theme(work, 1, 3);
    world.complete();
    world.model->PresetWorkPairs().Add(100, 1, world.date(0), world.date(13), 1, 1);
    world.model->PresetWorkPairs().Add(100, 1, world.date(0), world.date(13), 1, 3);

    TxpSchedulePlannerIndividual builder(*world.model, nullptr, 1);
    TxpSchedulePlannerPresetState start;
    builder.BuildPresetBase(start.Schedule, start.Cursors, start.ThemeEndDates, start.Occupancy);
    // Monday 00:00 of the next week is no preset time: the search begins at
    // the first one again and takes the first free, in the same week.
    EXPECT_EQ(picture(*world.model, start.Schedule), dayRow({{0, "A.A."}, {7, "A..."}}));
    EXPECT_EQ(cursorText(start.Cursors[0], world), "(0, 1, 0, d14h0, 0)");
}

// ---- ExpandFullSchedule

TEST(PlannerExpansion, WorksTakeTurnsAndAThemeWaitsForItsPredecessor)
{
    // Genes are indexed by work in the order the works were added: 0 is work 100 and 1 is work
    // 200. A list is a weekly pattern that repeats, so after Monday pair 1 and Wednesday pair 2
    // work 100 goes on with Monday of week 2. Theme 1 ends on day 2, and the first Monday after
    // that, day 7, is where C lands too.
    World world;
    TxpSchedulePlannerInitialWork *first = world.work(10, 100);
    world.theme(first, 1, 2);
    world.theme(first, 2, 1)->PrevThemeId = 1;
    world.theme(world.work(20, 200), 3, 1)->PrevThemeId = 1;
    world.complete();
    TxpSchedulePlannerIndividual individual(*world.model, nullptr, 1);
    individual.Genes[0] = genes({{Mon, 1}, {Wed, 2}});
    individual.Genes[1] = genes({{Mon, 1}});
    individual.ExpandFullSchedule();
    // Pass 1 places A on Monday; C waits for theme 1. Pass 2: A on Wednesday
    // finishes theme 1, so C searches from its end. Pass 3: B.
    EXPECT_EQ(picture(*world.model, individual.FullSchedule()),
              dayRow({{0, "A..."}, {2, ".A.."}, {7, "B..."}}) + dayRow({{7, "C..."}}));
    individual.ReleaseFullSchedule();
    EXPECT_TRUE(individual.FullSchedule().empty());
}

// Themes with the same id share one end date, so the first copy to finish sets it. Task 10's copy
// ends at day 0, pair 1, and B fits its own gene right after it, at pair 2. Had B waited for task
// 20's copy, which ends on day 2, its next Monday would have been day 7.
TEST(PlannerExpansion, TheFirstCopyOfAThemeToFinishReleasesItsSuccessors)
{
    // Theme 1 is taught to two tasks (a stream item); task 20's theme 2
    // follows it in another work.
    World world;
    world.theme(world.work(10, 100), 1, 1);
    world.theme(world.work(20, 200), 1, 3);
    world.theme(world.work(20, 201), 2, 1)->PrevThemeId = 1;
    world.complete();
    TxpSchedulePlannerIndividual individual(*world.model, nullptr, 1);
    individual.Genes[0] = genes({{Mon, 1}});
    individual.Genes[1] = genes({{Mon, 1}, {Tue, 1}, {Wed, 1}});
    individual.Genes[2] = genes({{Mon, 2}});
    individual.ExpandFullSchedule();
    // Task 10's copy ends on Monday: B follows at once, before task 20's own
    // copy is through (an order violation left for the fitness to count).
    EXPECT_EQ(picture(*world.model, individual.FullSchedule()),
              dayRow({{0, "A..."}}) + dayRow({{0, "AB.."}, {1, "A..."}, {2, "A..."}}));
}

// Step 0 takes the genes in turn: days 0, 2 and 7. Step 1 starts each further search on a Monday,
// so the Wednesday gene is not reached. Step 2 gives days 0 and 14; the next start would be day
// 28, beyond the 21 days of this World, and one of the 3 pairs stays unplaced.
TEST(PlannerExpansion, StepInWeeksStartsTheNextWeekOnMonday)
{
    struct Case { int step; std::string grid; };
    const Case cases[] = {
        {0, dayRow({{0, "A..."}, {2, ".A.."}, {7, "A..."}}, 21)},
        {1, dayRow({{0, "A..."}, {7, "A..."}, {14, "A..."}}, 21)},
        {2, dayRow({{0, "A..."}, {14, "A..."}}, 21)},
    };
    for (const Case &c : cases) {
        World world(21);
        TxpSchedulePlannerInitialWork *work = world.work(10, 100);
        work->StepInWeeks = c.step;
        world.theme(work, 1, 3);
        world.complete();
        TxpSchedulePlannerIndividual individual(*world.model, nullptr, 1);
        individual.Genes[0] = genes({{Mon, 1}, {Wed, 2}});
        individual.ExpandFullSchedule();
        EXPECT_EQ(picture(*world.model, individual.FullSchedule()), c.grid) << c.step;
    }
}

// The step counts before the first lesson as well, which is why the Monday gene is not used on day
// 0. A refused slot moves the search on like a placed lesson: from day 7 it goes to day 10, also a
// Thursday. Two of the 3 pairs find a place before the term ends.
TEST(PlannerExpansion, StepInDaysAfterEachLessonAndEachRefusedSlot)
{
    World world;
    world.theme(world.work(10, 100), 1, 3)->StepInDays = 3;
    world.complete();
    world.model->GroupsBusy().AddBusy(10, world.date(7), world.date(7), 1, 1); // Monday of week 2, pair 1
    TxpSchedulePlannerIndividual individual(*world.model, nullptr, 1);
    individual.Genes[0] = genes({{Mon, 1}, {Tue, 1}, {Thu, 2}});
    individual.ExpandFullSchedule();
    // From Monday 00:00 + 3 days: Thursday. Then from Sunday: Monday, refused;
    // from Thursday 00:01: Thursday pair 2 (Tuesday is skipped). Then from
    // Sunday: the next Monday is after the term.
    EXPECT_EQ(picture(*world.model, individual.FullSchedule()), dayRow({{3, ".A.."}, {10, ".A.."}}));
}

// After Monday's lesson theme 1 owes 3 - 2 = 1 pair, but Wednesday's lesson is still a whole block
// of 2. The theme must count as finished although more was written than owed, or B would not get
// the Monday of week 2.
TEST(PlannerExpansion, AThemeOfOddPairsFinishesAndTheNextFollows)
{
    World world;
    TxpSchedulePlannerInitialWork *work = world.work(10, 100);
    world.theme(work, 1, 3, 2);
    world.theme(work, 2, 1);
    world.complete();
    TxpSchedulePlannerIndividual individual(*world.model, nullptr, 1);
    individual.Genes[0] = genes({{Mon, 1}, {Wed, 1}});
    individual.ExpandFullSchedule();
    EXPECT_EQ(picture(*world.model, individual.FullSchedule()), dayRow({{0, "AA.."}, {2, "AA.."}, {7, "B..."}}));
    // No preset grid: merging leaves the expansion as it is.
    individual.MergePresetSchedule();
    EXPECT_EQ(picture(*world.model, individual.FullSchedule()), dayRow({{0, "AA.."}, {2, "AA.."}, {7, "B..."}}));
}

// The single preset time is on day 0, so the base holds one lesson and the cursor reads (0, 1, 1,
// d0h1, 2): theme 1 owes 3 - 2 = 1 pair and the work 4 - 2 = 2. The expansion goes on from there
// with the rest of theme 1 on day 1 and theme 2 on day 8.
TEST(PlannerExpansion, ContinuesFromTheStartStateCursor)
{
    World world;
    TxpSchedulePlannerInitialWork *work = world.work(10, 100);
    world.theme(work, 1, 3, 2);
    world.theme(work, 2, 1);
    world.complete();
    world.model->PresetWorkPairs().Add(100, 1, world.date(0), world.date(0), 1, 1);
    TxpSchedulePlannerPresetState start;
    {
        // The builder is gone before the state is used: what BuildPresetBase filled in has to
        // stand without it.
        TxpSchedulePlannerIndividual builder(*world.model, nullptr, 1);
        builder.BuildPresetBase(start.Schedule, start.Cursors, start.ThemeEndDates, start.Occupancy);
    }
    ASSERT_EQ(cursorText(start.Cursors[0], world), "(0, 1, 1, d0h1, 2)");

    TxpSchedulePlannerIndividual individual(*world.model, &start, 2);
    individual.Genes[0] = genes({{Tue, 3}});
    individual.ExpandFullSchedule();
    EXPECT_EQ(picture(*world.model, individual.FullSchedule()), dayRow({{0, "AA.."}, {1, "..AA"}, {8, "..B."}}));
    // The start grid is copied, not shared.
    EXPECT_EQ(picture(*world.model, start.Schedule), dayRow({{0, "AA.."}}));
    EXPECT_EQ(setBits(start.Occupancy[0]), (std::vector<int>{0, 1}));

    // Without the start state theme 1 starts over and theme 2 finds no week left.
    TxpSchedulePlannerIndividual fresh(*world.model, nullptr, 3);
    fresh.Genes[0] = genes({{Tue, 3}});
    fresh.ExpandFullSchedule();
    EXPECT_EQ(picture(*world.model, fresh.FullSchedule()), dayRow({{1, "..AA"}, {8, "..AA"}}));
}

// Three groups have their lessons at the same times in room 301, so two of the three must move.
// Rows are settled from the last task to the first. At slot 28, where 302 is free again, task 30
// keeps 301, task 20 takes 302 and task 10 takes 303. Without alternatives all three keep 301, and
// the clash stays in the grid. The moves change the grid's copies of the rooms; the themes' own
// lists, which other individuals read as well, must still say 301.
TEST(PlannerExpansion, RoomConflictsGoToFreeAlternativesLaterTasksFirst)
{
    for (const bool alternatives : {true, false}) {
        World world;
        TxpScedulePlannerInitialWorkTheme *themes[] = {
            world.theme(world.work(10, 100), 1, 2, 1, "301"),
            world.theme(world.work(20, 200), 2, 2, 1, "301"),
            world.theme(world.work(30, 300), 3, 2, 1, "301"),
        };
        if (alternatives) {
            world.model->RoomsAlternatives().Add(301, 302);
            world.model->RoomsAlternatives().Add(301, 303);
        }
        world.complete();
        // 302 is taken on Monday of week 1, pair 1 only.
        world.model->RoomsBusy().AddBusy(302, world.date(0), world.date(6), 1, 1);
        TxpSchedulePlannerIndividual individual(*world.model, nullptr, 1);
        for (TxpScedulePlannerWorkSchedule &list : individual.Genes)
            list = genes({{Mon, 1}});
        individual.ExpandFullSchedule();

        const TxpSchedulePlannerFullSchedule &grid = individual.FullSchedule();
        EXPECT_EQ(picture(*world.model, grid), dayRow({{0, "A..."}, {7, "A..."}}) + dayRow({{0, "B..."}, {7, "B..."}})
                                                   + dayRow({{0, "C..."}, {7, "C..."}}));
        if (alternatives) {
            // Slot 0: task 30 keeps 301, task 20 gets 303 (302 is busy then),
            // task 10 finds none free and keeps its clash. Slot 28: 301, 302, 303.
            EXPECT_EQ(rooms(*world.model, grid, 0), "0:301 28:303");
            EXPECT_EQ(rooms(*world.model, grid, 1), "0:303 28:302");
            EXPECT_EQ(rooms(*world.model, grid, 2), "0:301 28:301");
        } else {
            for (std::size_t row = 0; row < grid.size(); ++row)
                EXPECT_EQ(rooms(*world.model, grid, row), "0:301 28:301");
        }
        for (const TxpScedulePlannerInitialWorkTheme *theme : themes)
            EXPECT_EQ(theme->GetRoomsText(), QStringLiteral("301"));
    }
}

// The stream lesson is not shown in the expanded grid, where group 20's row stays empty, but its
// room counts as taken at slot 0. The planned lesson is the one that moves, to 302.
TEST(PlannerExpansion, PresetRoomsMoveToAnAlternative)
{
    World world;
    TxpScedulePlannerInitialWorkTheme *theme = world.theme(world.work(10, 100), 1, 1, 1, "301");
    world.model->RoomsAlternatives().Add(301, 302);
    {
        // A stream lesson of group 20 in room 301 on Monday, pair 1.
        World streams;
        TxpScedulePlannerInitialWorkTheme *lecture = streams.theme(streams.work(20, 900), 9, 1, 1, "301");
        std::map<int, TxpSchedulePlannerGroupSchedule> rows;
        rows[20].resize(std::size_t(streams.repo().SlotsCount()));
        rows[20].Set(0, lecture, lecture->Rooms());
        // Task 20 has no work of its own. It is added so that group 20 has a row in this model for
        // the stream lesson to go to.
        world.task(20);
        world.model->ApplyStreamSchedules(rows, *streams.model);
    }
    world.complete();
    world.model->BuildPresetBits();
    TxpSchedulePlannerIndividual individual(*world.model, nullptr, 1);
    individual.Genes[0] = genes({{Mon, 1}});
    individual.ExpandFullSchedule();
    EXPECT_EQ(picture(*world.model, individual.FullSchedule()), dayRow({{0, "A..."}}) + dayRow({}));
    EXPECT_EQ(rooms(*world.model, individual.FullSchedule(), 0), "0:302");
    EXPECT_EQ(theme->GetRoomsText(), QStringLiteral("301"));
}

// The stages build on each other. The expansion keeps off the preset slots but does not show them,
// the merge adds the stream's lessons and marks to the grid, and ClearBusyMarkers takes out the
// marks and leaves the lessons. The exam is tried on Thursday, day 3, with one free day before it,
// so it falls on Friday, day 4.
TEST(PlannerExpansion, MergePresetScheduleThenClearBusyMarkers)
{
    World world;
    world.theme(world.work(10, 100), 1, 2);
    TxpScedulePlannerInitialWorkTheme *exam = world.theme(world.work(10, 101), 2, 2, 2);
    exam->IsExam = true;
    exam->BeforeExamSpace = 1;
    {
        // Stream lesson 9 on Tuesday, pairs 1 and 2, room 350; pair 3 marked busy.
        World streams;
        TxpScedulePlannerInitialWorkTheme *lecture = streams.theme(streams.work(10, 900), 9, 2, 2, "350");
        std::map<int, TxpSchedulePlannerGroupSchedule> rows;
        rows[10].resize(std::size_t(streams.repo().SlotsCount()));
        rows[10].Set(4, lecture, lecture->Rooms());
        rows[10].Set(5, lecture, lecture->Rooms());
        rows[10].Set(6, streams.model->BusyTheme(), {});
        world.model->ApplyStreamSchedules(rows, *streams.model);
    }
    world.complete();
    world.model->BuildPresetBits();
    TxpSchedulePlannerInitial &model = *world.model;

    TxpSchedulePlannerIndividual individual(model, nullptr, 1);
    individual.Genes[0] = genes({{Tue, 1}, {Wed, 1}});
    individual.Genes[1] = genes({{Thu, 1}});
    // There is no grid to merge into before an expansion, and the call must say so with an
    // exception. ADD_FAILURE catches the case where it returns quietly.
    try {
        individual.MergePresetSchedule();
        ADD_FAILURE() << "merged before an expansion";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("FullSchedule not expanded"));
    }

    individual.ExpandFullSchedule();
    // Tuesday pair 1 is the stream's: A goes to Wednesday and the next Tuesday.
    EXPECT_EQ(picture(model, individual.FullSchedule()),
              dayRow({{2, "A..."}, {3, "####"}, {4, "BB##"}, {8, "A..."}}));
    individual.MergePresetSchedule();
    EXPECT_EQ(picture(model, individual.FullSchedule()),
              dayRow({{1, "II#."}, {2, "A..."}, {3, "####"}, {4, "BB##"}, {8, "A..."}}));
    // A and the exam have no rooms, so slots 8, 16, 17 and 32 are listed with nothing after the
    // colon. Slots that hold a busy mark, such as 6 and 12 to 15, are left out of this text.
    EXPECT_EQ(rooms(model, individual.FullSchedule(), 0), "4:350 5:350 8: 16: 17: 32:");
    individual.ClearBusyMarkers();
    EXPECT_EQ(picture(model, individual.FullSchedule()),
              dayRow({{1, "II.."}, {2, "A..."}, {4, "BB.."}, {8, "A..."}}));
    // The model's grid is only read.
    EXPECT_EQ(picture(model, model.Schedule()), dayRow({{1, "II#."}}));
}

// ---- determinism

namespace {

// Three tasks sharing a room with alternatives, an order between themes, an
// exam and preset times: enough for two gene patterns to differ.
struct BusyWorld : World
{
    BusyWorld()
    {
        // Themes 1 to 4 all ask for room 301, and themes 3 and 4 share teacher 400, so the order
        // in which lessons are placed shows in the result.
        TxpSchedulePlannerInitialWork *a = work(10, 100);
        theme(a, 1, 3, 2, "301");
        theme(a, 2, 2, 1, "301")->PrevThemeId = 1;
        TxpSchedulePlannerInitialWork *b = work(20, 200);
        TxpScedulePlannerInitialWorkTheme *after = theme(b, 3, 4, 1, "301", "400");
        after->StepInDays = 1;
        after->PrevThemeId = 1; // waits for a theme of another task
        TxpSchedulePlannerInitialWork *c = work(30, 300);
        theme(c, 4, 3, 1, "301,302", "400");
        TxpScedulePlannerInitialWorkTheme *exam = theme(c, 5, 2, 2, "302");
        exam->PrevThemeId = 4;
        exam->IsExam = true;
        exam->BeforeExamSpace = 1;
        model->RoomsAlternatives().Add(301, 302);
        model->RoomsAlternatives().Add(301, 303);
        complete();
        model->PresetWorkPairs().Add(200, 1, date(0), date(13), 2, 2);
        model->TeachersBusy().AddBusy(400, date(0), date(13), 3, 2);
        // The base is built last, after the preset times and the teacher's restriction have been
        // added, since the builder works from them. It is made once and then serves as the common
        // start of many individuals, which get its address; the World must therefore outlive them.
        TxpSchedulePlannerIndividual builder(*model, nullptr, 0);
        builder.BuildPresetBase(start.Schedule, start.Cursors, start.ThemeEndDates, start.Occupancy);
    }

    // Fills the lists of works a, b and c in that order with one of two patterns. It writes to the
    // individual alone, so it can be called on a const world.
    void setGenes(TxpSchedulePlannerIndividual &Individual, bool Other) const
    {
        if (Other) {
            Individual.Genes[0] = genes({{Mon, 1}, {Mon, 3}});
            Individual.Genes[1] = genes({{Mon, 2}});
            Individual.Genes[2] = genes({{Tue, 1}, {Wed, 1}});
        } else {
            Individual.Genes[0] = genes({{Mon, 1}, {Wed, 1}});
            Individual.Genes[1] = genes({{Mon, 1}, {Thu, 1}});
            Individual.Genes[2] = genes({{Mon, 1}, {Tue, 3}});
        }
    }

    TxpSchedulePlannerPresetState start;
};

} // namespace

// The grid may depend on the genes and the start state and on nothing else. The number given as
// the last constructor argument differs between individuals with the same genes, and their grids
// must still agree. The same is asked of a second expansion after a release, of buffers used in
// turn, and of two threads at once.
TEST(PlannerExpansion, SameGenesSameGridAlsoOnTwoThreads)
{
    const BusyWorld world;
    const TxpSchedulePlannerInitial &model = *world.model;
    // Comparing with an empty picture keeps the test from passing on grids where nothing was
    // placed.
    const std::string empty = picture(model, world.emptyGrid());

    std::string sequential[2];
    for (int i = 0; i < 2; ++i) {
        TxpSchedulePlannerIndividual individual(model, &world.start, i);
        world.setGenes(individual, i == 1);
        individual.ExpandFullSchedule();
        sequential[i] = fullText(model, individual.FullSchedule());
        individual.ReleaseFullSchedule();
        individual.ExpandFullSchedule();
        EXPECT_EQ(fullText(model, individual.FullSchedule()), sequential[i]) << i;
        EXPECT_NE(picture(model, individual.FullSchedule()), empty) << i;
    }
    // Were the two patterns to give the same grid, remains of one in shared buffers could not be
    // seen in the next, and the checks below would prove nothing.
    ASSERT_NE(sequential[0], sequential[1]);

    // One worker's buffers serve individuals in turn, with and without the
    // start state: what one leaves behind never shows in the next.
    TxpSchedulePlannerIndividual plain(model, nullptr, 5);
    world.setGenes(plain, false);
    plain.ExpandFullSchedule();
    const std::string withoutStart = fullText(model, plain.FullSchedule());
    ASSERT_NE(withoutStart, sequential[0]);
    TxpSchedulePlannerExpansionBuffers buffers;
    // With k % 3 equal to 0 or 1 the individual has the start state and the first or second
    // pattern; with 2 it has the first pattern and no start state. Two rounds also bring an
    // individual with the start state right after one without it.
    for (int k = 0; k < 6; ++k) {
        const bool fresh = k % 3 == 2;
        TxpSchedulePlannerIndividual individual(model, fresh ? nullptr : &world.start, k);
        world.setGenes(individual, k % 3 == 1);
        individual.ExpandFullSchedule(&buffers);
        EXPECT_EQ(fullText(model, individual.FullSchedule()), fresh ? withoutStart : sequential[k % 3]) << k;
        individual.ReleaseFullSchedule(&buffers);
        EXPECT_TRUE(individual.FullSchedule().empty());
        // Releasing with buffers hands the grid back to them: the individual's own is empty, and
        // the buffers keep one row per task for the next expansion.
        EXPECT_EQ(buffers.Schedule.size(), model.Tasks().size());
    }

    // A fault that depends on thread timing may show just now and then, so the run is repeated
    // with new individuals.
    for (int round = 0; round < 10; ++round) {
        TxpSchedulePlannerIndividual first(model, &world.start, 10);
        TxpSchedulePlannerIndividual second(model, &world.start, 11);
        TxpSchedulePlannerIndividual third(model, &world.start, 12);
        TxpSchedulePlannerIndividual fourth(model, &world.start, 13);
        // The threads take the patterns in opposite order: one scores the first and then the
        // second, the other the second and then the first. So the third individual must match
        // sequential[1] and the fourth sequential[0].
        world.setGenes(first, false);
        world.setGenes(second, true);
        world.setGenes(third, true);
        world.setGenes(fourth, false);
        // A worker scores one individual and then the next with the same buffers.
        std::string texts[2];
        // One is turned into text before its release, because the release empties its grid. Next
        // is not released: its grid is read after the worker has returned and its buffers are
        // gone, so the grid has to belong to the individual by then.
        const auto worker = [&model](TxpSchedulePlannerIndividual &One, TxpSchedulePlannerIndividual &Next,
                                     std::string &Text) {
            TxpSchedulePlannerExpansionBuffers own;
            One.ExpandFullSchedule(&own);
            Text = fullText(model, One.FullSchedule());
            One.ReleaseFullSchedule(&own);
            Next.ExpandFullSchedule(&own);
        };
        // Both threads read the same const model and start state. What they write is separate:
        // their own buffers, their own two individuals and their own element of texts. The results
        // are read after both joins.
        std::thread a([&] { worker(first, third, texts[0]); });
        std::thread b([&] { worker(second, fourth, texts[1]); });
        a.join();
        b.join();
        EXPECT_EQ(texts[0], sequential[0]) << round;
        EXPECT_EQ(texts[1], sequential[1]) << round;
        EXPECT_TRUE(first.FullSchedule().empty());
        EXPECT_EQ(fullText(model, third.FullSchedule()), sequential[1]) << round;
        EXPECT_EQ(fullText(model, fourth.FullSchedule()), sequential[0]) << round;
    }
}
