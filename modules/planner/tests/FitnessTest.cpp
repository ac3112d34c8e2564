/*
 * Checks how the group and stream algorithms score a timetable, and how stream results are handed
 * on to groups. Most tests build a small world of tasks, works and themes, fill a grid by hand
 * (one row per task, one column per slot) and pass it to score, which runs CalcFitness on a
 * temporary individual. The expected penalties are exact sums, so a case also fails when a change
 * to the grid sets off a term it did not mean to. The last tests leave hand-made scoring for
 * stream group registration, the build of group schedules from the best individual, and the rule
 * that a group waits for its own stream lesson.
 */
#include "PlannerTestWorld.h"

#include "xpSchedulePlannerGeneticAlgUnit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace planner_test;

namespace {

using Theme = TxpScedulePlannerInitialWorkTheme;
using Grid = TxpSchedulePlannerFullSchedule;

// Rooms go into the cell separately from the theme, which lets a case replace them later through
// SetRooms while the theme keeps its own list. A null theme gives a cell without rooms.
void put(Grid &G, int Row, int Slot, const Theme *T)
{
    G.Set(G[std::size_t(Row)][std::size_t(Slot)], T, T ? T->Rooms() : std::vector<std::int32_t>());
}

void clear(Grid &G, int Row, int Slot)
{
    G.Set(G[std::size_t(Row)][std::size_t(Slot)], nullptr, {});
}

// Scores a grid made by hand with the given genes.
TxpSchedulePlannerIndividFitness score(TxpSchedulePlannerGeneticAlg &Algorithm, Grid G,
                                       const std::vector<TxpScedulePlannerWorkSchedule> &Genes = {})
{
    // The individual starts from the algorithm's own initial model, so its rows and works match
    // those of the grid that replaces its schedule below.
    TxpSchedulePlannerIndividual individual(Algorithm.Initial(), nullptr, 1);
    // Both bounds matter: a case may give genes for the first works only, the remaining works keep
    // what the constructor gave them, and surplus genes are ignored.
    for (std::size_t w = 0; w < Genes.size() && w < individual.Genes.size(); ++w)
        individual.Genes[w] = Genes[w];
    // The grid is taken as it stands instead of being expanded from the genes, so genes and
    // lessons can be varied independently and need not agree.
    individual.SetFullSchedule(std::move(G));
    TxpSchedulePlannerIndividFitness fitness;
    Algorithm.CalcFitness(fitness, nullptr, individual);
    return fitness;
}

// Groups 10 and 11 over 120 days (R = 480 slots). Group 10 has themes A then
// B, group 11 has C; A and C share teacher 500. A stream lesson of group 10,
// taught by 500 too, is preset at day 2, pair 2 (slot 9).
struct GroupsFitnessWorld : World
{
    // The order of steps matters: the stream schedule is applied to the model before complete, and
    // the preset bits are built last, when both the stream lesson and the groups' own themes are
    // known.
    GroupsFitnessWorld() : World(120)
    {
        TxpSchedulePlannerInitialWork *first = work(10, 100);
        a = World::theme(first, 1, 1, 1, "300", "500");
        b = World::theme(first, 2, 1, 1, "300", "500");
        // The link goes by theme id, so 1 means A. Any grid that puts B before A, or leaves A out,
        // therefore gets an order term.
        b->PrevThemeId = 1;
        c = World::theme(work(11, 110), 3, 1, 1, "301", "500");

        // The streams live in a model of their own with the same dates and four pairs a day, so a
        // slot number means the same time in both models.
        streams = std::make_unique<TxpSchedulePlannerInitial>(date(0), date(119), 4);
        TxpScedulePlannerInitialWorkTheme *lecture =
            World::theme(streams->GetOrAddGroupTask(10, 10)->GetOrAddWork(900, 900, 1, 0), 50, 1, 1, "302", "500");
        std::map<int, TxpSchedulePlannerGroupSchedule> schedules;
        // The schedule must cover the whole period: 120 days of 4 pairs give 480 slots, and the
        // lecture is then set at slot 9.
        schedules[10] = TxpSchedulePlannerGroupSchedule(std::size_t(streams->Repository().SlotsCount()));
        schedules[10].Set(std::size_t(slot(2, 2)), lecture, lecture->Rooms());
        model->ApplyStreamSchedules(schedules, *streams);
        complete();
        model->BuildPresetBits();
    }

    // A on Monday, B on Tuesday, C on Wednesday, each at pair 1.
    Grid base() const
    {
        // This grid costs nothing: each lesson opens its day, so there are no gaps, B follows A,
        // and the shared teacher 500 is never needed twice in one slot.
        Grid g = emptyGrid();
        put(g, 0, slot(0, 1), a);
        put(g, 0, slot(1, 1), b);
        put(g, 1, slot(2, 1), c);
        return g;
    }

    Theme *a = nullptr;
    Theme *b = nullptr;
    Theme *c = nullptr;
    // Held as a member so that the stream model, with the lecture the preset was made from, lasts
    // as long as the fixture.
    std::unique_ptr<TxpSchedulePlannerInitial> streams;
};

} // namespace

TEST(PlannerGroupsFitness, PenaltyTerms)
{
    GroupsFitnessWorld world;
    TxpSchedulePlannerGeneticAlgGroups algorithm(*world.model, 1);
    // The slot count divides the order term: 10000 times the distance in slots between a lesson
    // and its predecessor, over 480.
    const int r = 480;
    struct Case
    {
        const char *name;
        // Receives a fresh copy of the base grid, so the changes of one case do not reach the
        // next.
        std::function<void(Grid &)> change;
        // The whole penalty, not just the term named by the case. Side effects such as gaps are
        // therefore added in the expected sum.
        double penalty;
    };
    GroupsFitnessWorld &w = world;
    const Case cases[] = {
        {"all placed on weekdays before the last pair, in order", [](Grid &) {}, 0},
        {"one pair not placed", [&](Grid &g) { clear(g, 1, w.slot(2, 1)); }, 100000},
        {"one teacher in two groups at one slot",
         [&](Grid &g) {
             clear(g, 1, w.slot(2, 1));
             // C joins A at slot 0. Both need teacher 500 but have different rooms, so the clash
             // costs 1000 once and no room term appears.
             put(g, 1, w.slot(0, 1), w.c);
         },
         1000},
        {"a day that starts at pair 3",
         [&](Grid &g) {
             clear(g, 0, w.slot(0, 1));
             // Pairs 1 and 2 of Monday stay empty before the lesson, one point each. A still
             // precedes B on Tuesday.
             put(g, 0, w.slot(0, 3), w.a);
         },
         2},
        {"a lesson at slot 100 whose predecessor ends at slot 148",
         [&](Grid &g) {
             clear(g, 0, w.slot(0, 1));
             clear(g, 0, w.slot(1, 1));
             // The distance is 148 - 100 = 48 slots, and 10000 * 48 / 480 = 1000. Both slots are
             // pair 1 of a weekday, so neither adds a gap or a weekend term.
             put(g, 0, 148, w.a);
             put(g, 0, 100, w.b);
         },
         1000},
        {"a theme whose predecessor is not placed at all",
         [&](Grid &g) { clear(g, 0, w.slot(0, 1)); }, 100000 + 10000.0 * double(r - w.slot(1, 1)) / r},
        {"a lesson in the last pair (and the gaps before it)",
         [&](Grid &g) {
             clear(g, 1, w.slot(2, 1));
             // Pair 4 costs 20 and the three empty pairs before it cost 3. The preset lecture at
             // pair 2 belongs to group 10 and does not fill a gap in the row of group 11.
             put(g, 1, w.slot(2, 4), w.c);
         },
         20 + 3},
        {"a lesson on Saturday",
         [&](Grid &g) {
             clear(g, 1, w.slot(2, 1));
             put(g, 1, w.slot(5, 1), w.c);
         },
         5},
        {"an empty slot followed only by a stream lesson of the preset grid",
         [&](Grid &g) { put(g, 0, w.slot(2, 2), w.model->BusyTheme()); }, 0},
        {"empty slots followed by a busy mark of this run",
         [&](Grid &g) { put(g, 0, w.slot(2, 3), w.model->BusyTheme()); }, 2},
        {"a teacher busy in the preset grid (and a gap before)",
         [&](Grid &g) {
             clear(g, 1, w.slot(2, 1));
             // Slot 9 is where teacher 500 gives the preset lecture, so the clash comes from the
             // preset and not from another row of this grid. The empty pair 1 adds the last point.
             put(g, 1, w.slot(2, 2), w.c);
         },
         1000 + 1},
        {"a room taken twice besides the teacher",
         [&](Grid &g) {
             clear(g, 1, w.slot(2, 1));
             put(g, 1, w.slot(0, 1), w.c);
             // Only the rooms of the cell change to those of A. The teacher clash at slot 0
             // remains, and the shared room adds 100 to its 1000.
             g.SetRooms(g[1][std::size_t(w.slot(0, 1))], w.a->Rooms());
         },
         1000 + 100},
    };
    for (const Case &c : cases) {
        Grid g = world.base();
        c.change(g);
        const TxpSchedulePlannerIndividFitness fitness = score(algorithm, std::move(g));
        EXPECT_DOUBLE_EQ(fitness.Penalty, c.penalty) << c.name;
    }
}

// Several terms are set off at once, to check that each counter of the record is filled on its own
// and that the penalty is their weighted sum.
TEST(PlannerGroupsFitness, RecordOfTheCounts)
{
    GroupsFitnessWorld world;
    TxpSchedulePlannerGeneticAlgGroups algorithm(*world.model, 1);
    Grid g = world.base();
    clear(g, 1, world.slot(2, 1));
    put(g, 1, world.slot(5, 4), world.c); // Saturday, last pair: a clash-free C
    clear(g, 0, world.slot(0, 1));
    // Adding 4 moves one day on at the same pair: slot 9 becomes slot 13, Thursday pair 2, away
    // from the preset lecture that keeps teacher 500 busy at slot 9.
    put(g, 0, world.slot(2, 2) + 4, world.a); // A after B
    // The first work has two genes on Monday, which gives one same-day point. The single Tuesday
    // gene of the second work gives none.
    const TxpSchedulePlannerIndividFitness fitness =
        score(algorithm, std::move(g), {genes({{Mon, 1}, {Mon, 2}}), genes({{Tue, 1}})});
    EXPECT_EQ(fitness.LeftPairs, 0);
    EXPECT_EQ(fitness.PlacedPairs, 3);
    EXPECT_EQ(fitness.PlacedPercents, (std::vector<double>{100, 100}));
    EXPECT_EQ(fitness.PairsOnWeekend, 1);
    EXPECT_EQ(fitness.FourthPairs, 1);
    EXPECT_EQ(fitness.SameTeachers, 0);
    const int aSlot = world.slot(3, 2);
    // A is at slot 13 and B at slot 4, so the violation is 9 / 480 = 0.01875. It adds 187.5 to the
    // penalty, which comes to 217.5 with the other 30 points.
    EXPECT_DOUBLE_EQ(fitness.StudySchemeViolations, double(aSlot - world.slot(1, 1)) / 480);
    // Same-day genes 1; gaps: Saturday's pairs 1..3 and Thursday's pair 1.
    EXPECT_DOUBLE_EQ(fitness.Penalty, 1 + 5 + 20 + 3 + 1 + 10000 * fitness.StudySchemeViolations);
}

// Pairs are capped per theme before they are summed. Otherwise the four slots of x would match the
// work's total of 4 pairs and hide that y is absent.
TEST(PlannerGroupsFitness, OverfullThemeHidesNoMissingPair)
{
    World world;
    TxpSchedulePlannerInitialWork *work = world.work(10, 100);
    // 3 pairs in lessons of 2: two lessons, four slots.
    Theme *x = World::theme(work, 1, 3, 2, "300");
    Theme *y = World::theme(work, 2, 1, 1, "300");
    // This link adds nothing to the penalty here: the order term belongs to a placed lesson, and y
    // has no slot to measure from.
    y->PrevThemeId = 1;
    World::theme(world.work(11, 110), 3, 0);
    world.complete();
    TxpSchedulePlannerGeneticAlgGroups algorithm(*world.model, 1);
    Grid g = world.emptyGrid();
    for (const int s : {world.slot(0, 1), world.slot(0, 2), world.slot(1, 1), world.slot(1, 2)})
        put(g, 0, s, x);
    const TxpSchedulePlannerIndividFitness fitness = score(algorithm, std::move(g));
    // y is missing: one pair left, 3 of 4 placed; a work of no pairs lacks nothing.
    EXPECT_EQ(fitness.LeftPairs, 1);
    // The four slots of x count as its 3 required pairs, and y adds 0, so the work stands at 3 / 4
    // = 75 percent.
    EXPECT_EQ(fitness.PlacedPairs, 3);
    EXPECT_EQ(fitness.PlacedPercents, (std::vector<double>{75, 100}));
    EXPECT_DOUBLE_EQ(fitness.Penalty, 100000);
}

namespace {

// Streams 900 (groups 10, 11), 901 (11, 12), 902 (13), 903 (14) over two
// weeks, one theme each: X, Y, Z, V.
struct StreamsFitnessWorld : World
{
    // Tasks are created in the order of the grid rows, so 900 to 903 are rows 0 to 3. Teachers and
    // rooms all differ, which leaves group 11 as the one thing two streams share.
    StreamsFitnessWorld()
    {
        x = World::theme(model->GetOrAddTask(900, {10, 11})->GetOrAddWork(900, 900, 1, 0), 1, 1, 1, "300", "500");
        y = World::theme(model->GetOrAddTask(901, {11, 12})->GetOrAddWork(901, 901, 1, 0), 2, 1, 1, "301", "501");
        z = World::theme(model->GetOrAddTask(902, {13})->GetOrAddWork(902, 902, 1, 0), 3, 1, 1, "302", "502");
        v = World::theme(model->GetOrAddTask(903, {14})->GetOrAddWork(903, 903, 1, 0), 4, 1, 1, "303", "503");
        complete();
    }

    // X, Z and V on Monday at pair 1, Y on Tuesday at pair 1.
    Grid base() const
    {
        // X and Y must not meet because of group 11, so Y gets Tuesday. Z and V share no group
        // with X and may stand in the same slot.
        Grid g = emptyGrid();
        put(g, 0, slot(0, 1), x);
        put(g, 1, slot(1, 1), y);
        put(g, 2, slot(0, 1), z);
        put(g, 3, slot(0, 1), v);
        return g;
    }

    Theme *x = nullptr;
    Theme *y = nullptr;
    Theme *z = nullptr;
    Theme *v = nullptr;
};

} // namespace

TEST(PlannerStreamsFitness, PenaltyTerms)
{
    StreamsFitnessWorld world;
    TxpSchedulePlannerGeneticAlgStreams algorithm(*world.model, 1);
    // The seed is fixed before the population is made, to keep the random part of the set-up
    // repeatable.
    algorithm.SetSeed(1);
    algorithm.InitializePopulation(nullptr);
    ASSERT_EQ(algorithm.LinkedTasks.size(), 4u);
    // Each entry is a bit set of the rows that share a group with this row. Rows 0 and 1 name each
    // other, while row 2 has no partner.
    EXPECT_EQ(setBits(algorithm.LinkedTasks[0]), std::vector<int>{1});
    EXPECT_EQ(setBits(algorithm.LinkedTasks[1]), std::vector<int>{0});
    EXPECT_TRUE(setBits(algorithm.LinkedTasks[2]).empty());

    StreamsFitnessWorld &w = world;
    using Genes = std::vector<TxpScedulePlannerWorkSchedule>;
    struct Case
    {
        const char *name;
        std::function<void(Grid &)> change;
        // Scored apart from the grid: the gene terms depend on these alone, although the base grid
        // has three lessons on Monday.
        Genes genes;
        double penalty;
    };
    const auto none = [](Grid &) {};
    const Case cases[] = {
        {"no clash", none, {}, 0},
        {"two streams sharing a group at one slot",
         [&](Grid &g) {
             clear(g, 1, w.slot(1, 1));
             // The clash is seen from the row of X and again from the row of Y, hence twice
             // 10000000.
             put(g, 1, w.slot(0, 1), w.y);
         },
         {}, 2 * 10000000.0},
        {"a busy mark of a linked stream at the slot",
         [&](Grid &g) { put(g, 0, w.slot(1, 1), w.model->BusyTheme()); }, {}, 10000000.0},
        {"a gap",
         [&](Grid &g) {
             clear(g, 0, w.slot(0, 1));
             // An empty pair costs 50 here, against 1 for the group algorithm.
             put(g, 0, w.slot(0, 2), w.x);
         },
         {}, 50},
        {"a lesson on Saturday",
         [&](Grid &g) {
             clear(g, 2, w.slot(0, 1));
             put(g, 2, w.slot(5, 1), w.z);
         },
         {}, 500},
        {"a lesson in the last pair (and its gaps)",
         [&](Grid &g) {
             clear(g, 3, w.slot(0, 1));
             put(g, 3, w.slot(0, 4), w.v);
         },
         {}, 500 + 3 * 50},
        {"a room taken twice", [&](Grid &g) { g.SetRooms(g[2][std::size_t(w.slot(0, 1))], w.x->Rooms()); }, {}, 1000},
        {"a pair not placed", [&](Grid &g) { clear(g, 3, w.slot(0, 1)); }, {}, 100000},
        {"one gene on Monday", none, {genes({{Mon, 1}})}, 150},
        {"four genes on Monday",
         none,
         {genes({{Mon, 1}}), genes({{Mon, 2}}), genes({{Mon, 1}}), genes({{Mon, 3}})},
         0},
        // Monday 2 and Tuesday 1 short of 4; the second Monday gene loads the day.
        {"two genes of a work on one day", none, {genes({{Mon, 1}, {Mon, 2}, {Tue, 1}})}, 50 * (2 + 3) + 50 * 1},
    };
    for (const Case &c : cases) {
        Grid g = world.base();
        c.change(g);
        EXPECT_DOUBLE_EQ(score(algorithm, std::move(g), c.genes).Penalty, c.penalty) << c.name;
    }
}

// Organisations are kept by stream, curriculum course and stream group number. Groups 10 and 11
// share the key 900, 7000, 1, so 8002 replaces 8001, while both groups keep their own entry in
// StreamGroups.
TEST(PlannerStreams, AddStreamGroupKeepsTheLastOrganisation)
{
    World world;
    World::theme(world.work(10, 100), 1, 1);
    world.complete();
    TxpSchedulePlannerGeneticAlgStreams algorithm(*world.model, 1);
    algorithm.AddStreamGroup(900, 10, 7000, 70, 1, 8001);
    algorithm.AddStreamGroup(900, 11, 7000, 70, 1, 8002);
    algorithm.AddStreamGroup(900, 12, 7100, 71, 2, 8003);
    EXPECT_EQ(algorithm.StreamGroupOrgs.at(900).at(7000).at(1), 8002);
    EXPECT_EQ(algorithm.StreamGroupOrgs.at(900).at(7100).at(2), 8003);
    EXPECT_EQ(algorithm.StreamGroups.at(900).size(), 3u);
    EXPECT_EQ(algorithm.StreamGroups.at(900).at(11).CurriculumCourseId, 7000);
    EXPECT_EQ(algorithm.StreamGroups.at(900).at(12).CourseId, 71);
}

TEST(PlannerStreams, GroupSchedulesOfTheBestIndividual)
{
    World world;
    TxpSchedulePlannerInitialWork *first = world.model->GetOrAddTask(900, {10, 11})->GetOrAddWork(900, 900, 1, 0);
    Theme *x = World::theme(first, 1, 2, 1, "300", "500");
    // In the streams model this is the stream group number, used as the last key of the
    // organisation look-up. The themes built for a group carry the organisation found there
    // instead.
    x->OrgId = 1;
    // An exam with a free day before it: busy marks in the stream's row.
    Theme *exam = World::theme(first, 2, 2, 2, "305", "500");
    exam->OrgId = 1;
    exam->IsExam = true;
    exam->BeforeExamSpace = 1;
    Theme *y = World::theme(world.model->GetOrAddTask(901, {11, 12})->GetOrAddWork(901, 901, 2, 0), 3, 3, 1, "301,302", "501");
    // Number 2 leads to 8003 for group 11. Group 12 is registered with number 1 alone, so its
    // look-up fails and its theme gets organisation 0.
    y->OrgId = 2;
    world.complete();
    TxpSchedulePlannerGeneticAlgStreams algorithm(*world.model, 2);
    algorithm.AddStreamGroup(900, 10, 7000, 70, 1, 8001);
    algorithm.AddStreamGroup(900, 11, 7100, 71, 1, 8002);
    algorithm.AddStreamGroup(901, 11, 7100, 71, 2, 8003);
    // Stream group number 2 of curriculum course 7200 has no organisation.
    algorithm.AddStreamGroup(901, 12, 7200, 72, 1, 8004);
    algorithm.SetSeed(17);
    algorithm.InitializePopulation(nullptr);
    algorithm.Stop();

    std::map<int, TxpSchedulePlannerGroupSchedule> schedules;
    std::unique_ptr<TxpSchedulePlannerInitial> out;
    algorithm.BuildGroupSchedules(nullptr, schedules, out);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Repository().StartDay(), world.repo().StartDay());
    EXPECT_EQ(out->Repository().EndDay(), world.repo().EndDay());
    EXPECT_EQ(out->Repository().PairsPerDay(), 4);
    // The build must leave the best individual without an expanded grid, so the test has to expand
    // it again for the comparison below.
    EXPECT_EQ(algorithm.GetBestIndivid(nullptr)->FullSchedule().size(), 0u);

    // The streams' rows of the same individual, to compare with.
    TxpSchedulePlannerIndividual &best = *algorithm.GetBestIndivid(nullptr);
    best.ExpandFullSchedule();
    const Grid &grid = best.FullSchedule();
    std::set<int> groups;
    for (const auto &[group, schedule] : schedules)
        groups.insert(group);
    EXPECT_EQ(groups, (std::set<int>{10, 11, 12}));

    struct Expected
    {
        int group;
        // Group 11 attends both streams, so its schedule is merged from rows 0 and 1.
        std::vector<int> rows; // the streams' rows, a later one winning
        std::map<int, int> orgs; // theme id → organisation
        int course;
    };
    const Expected expected[] = {
        {10, {0}, {{1, 8001}, {2, 8001}}, 70},
        {11, {0, 1}, {{1, 8002}, {2, 8002}, {3, 8003}}, 71},
        {12, {1}, {{3, 0}}, 72},
    };
    // Counted over the group schedules: the free day has 4 slots and reaches two groups, so at
    // least 8 marks are expected.
    int busyMarks = 0;
    for (const Expected &e : expected) {
        const TxpSchedulePlannerGroupSchedule &schedule = schedules.at(e.group);
        ASSERT_EQ(schedule.size(), grid.SlotCount());
        for (std::size_t s = 0; s < grid.SlotCount(); ++s) {
            const TxpScedulePlannerScheduleItem *from = nullptr;
            for (const int row : e.rows) {
                // An empty cell of a later row does not erase a lesson found in an earlier one.
                if (grid[std::size_t(row)][s].Theme)
                    from = &grid[std::size_t(row)][s];
            }
            const TxpScedulePlannerScheduleItem &item = schedule[s];
            if (!from) {
                EXPECT_EQ(item.Theme, nullptr) << e.group << " slot " << s;
                continue;
            }
            // Each model has its own busy theme, so a mark must be translated to that of the new
            // model. It is handled before the checks on ids and works, which apply to real
            // lessons.
            if (from->Theme == world.model->BusyTheme()) {
                EXPECT_EQ(item.Theme, out->BusyTheme()) << e.group << " slot " << s;
                ++busyMarks;
                continue;
            }
            ASSERT_NE(item.Theme, nullptr) << e.group << " slot " << s;
            // The theme has to be a new object of the output model with the same id, since its
            // organisation and course differ from group to group.
            EXPECT_NE(item.Theme, from->Theme);
            EXPECT_EQ(item.Theme->Id, from->Theme->Id);
            EXPECT_EQ(item.Theme->OrgId, e.orgs.at(item.Theme->Id)) << e.group << " theme " << item.Theme->Id;
            EXPECT_EQ(item.Theme->Pairs(), from->Theme->Pairs());
            EXPECT_EQ(item.Theme->PairsPerLesson(), from->Theme->PairsPerLesson());
            EXPECT_EQ(item.Theme->Work()->CourseId(), e.course);
            EXPECT_EQ(item.Theme->Work()->PlanId(), from->Theme->Work()->PlanId());
            EXPECT_EQ(item.Theme->Work()->EventToolId(), from->Theme->Work()->EventToolId());
            EXPECT_EQ(item.Theme->Work()->Task()->Id(), e.group);
            // Rooms are compared by their ids, because the two repositories need not number them
            // alike inside.
            EXPECT_EQ(out->Repository().Rooms.IdsOf(schedule.RoomList(item)),
                      world.repo().Rooms.IdsOf(grid.RoomList(*from)));
            EXPECT_EQ(out->Repository().Teachers.IdsOf(item.Theme->Teachers()).size(),
                      from->Theme->Teachers().size());
        }
    }
    // The exam was placed: groups 10 and 11 both got its busy marks.
    EXPECT_GE(busyMarks, 2 * 4);
    // Group 11 holds lessons of both streams.
    std::set<int> themesOf11;
    const TxpSchedulePlannerGroupSchedule &of11 = schedules.at(11);
    for (std::size_t s = 0; s < of11.size(); ++s) {
        if (of11[s].Theme && of11[s].Theme != out->BusyTheme())
            themesOf11.insert(of11[s].Theme->Id);
    }
    EXPECT_EQ(themesOf11, (std::set<int>{1, 2, 3}));
    // Pairs with the expansion made for the comparison above.
    best.ReleaseFullSchedule();
}

// One stream theme id can stand at different times for different groups. The order check, the
// expansion and the fitness must each use the time in the group's own row.
TEST(PlannerStreams, StreamThemeTimeOfTheTasksOwnRow)
{
    World world;
    // Group 10 follows stream theme 50 after its own lesson; group 12 has none.
    Theme *own = World::theme(world.work(10, 100), 1, 1, 1, "300");
    own->AfterStreamThemeId = 50;
    // Gives group 12 a row of its own, number 1 after group 10, so that its preset stream lesson
    // has somewhere to go.
    world.task(12);
    // The streams result: the same stream theme id for two group sets, at
    // other times (group 10 on Wednesday, group 12 on Saturday).
    TxpSchedulePlannerInitial streams(world.date(0), world.date(13), 4);
    Theme *set10 = World::theme(streams.GetOrAddGroupTask(10, 10)->GetOrAddWork(900, 900, 1, 0), 50, 1);
    Theme *set12 = World::theme(streams.GetOrAddGroupTask(12, 12)->GetOrAddWork(901, 901, 1, 0), 50, 1);
    std::map<int, TxpSchedulePlannerGroupSchedule> schedules;
    schedules[10] = TxpSchedulePlannerGroupSchedule(std::size_t(streams.Repository().SlotsCount()));
    schedules[10].Set(std::size_t(world.slot(2, 1)), set10, {});
    schedules[12] = TxpSchedulePlannerGroupSchedule(std::size_t(streams.Repository().SlotsCount()));
    schedules[12].Set(std::size_t(world.slot(5, 1)), set12, {});
    world.model->ApplyStreamSchedules(schedules, streams);
    world.complete();
    world.model->BuildPresetBits();
    const TxpSchedulePlannerInitial &model = *world.model;

    // The model's own look-up stays as it was: the last visited row wins.
    EXPECT_EQ(model.ThemeSlots().at(50), world.slot(5, 1));
    int slot = -1;
    ASSERT_TRUE(model.ThemeSlotInRow(0, 50, slot));
    EXPECT_EQ(slot, world.slot(2, 1));
    // Theme 1 is the group's own lesson and not part of the preset, so the look-up in the row
    // reports failure.
    EXPECT_FALSE(model.ThemeSlotInRow(0, 1, slot));

    TxpSchedulePlannerIndividual individual(model, nullptr, 1);
    TxpPlannerHours date = world.at(0, 0);
    // With a row given, the earliest date moves on to the group's Wednesday lesson. The call
    // without a row further down uses the shared look-up and lands on Saturday.
    ASSERT_TRUE(individual.CheckThemeOrder(*own, {}, date, 0));
    EXPECT_EQ(date, world.at(2, 1));
    // The check changes the date in place, so it is reset before the second call.
    date = world.at(0, 0);
    ASSERT_TRUE(individual.CheckThemeOrder(*own, {}, date));
    EXPECT_EQ(date, world.at(5, 1));

    // The expansion waits for the group's own stream lesson only.
    individual.Genes[0] = genes({{Mon, 1}, {Wed, 2}});
    individual.ExpandFullSchedule();
    EXPECT_EQ(rooms(model, individual.FullSchedule(), 0), std::to_string(world.slot(2, 2)) + ":300");
    individual.ReleaseFullSchedule();

    // The order term counts from the group's own stream lesson.
    TxpSchedulePlannerGeneticAlgGroups algorithm(*world.model, 1);
    Grid g = world.emptyGrid();
    put(g, 0, world.slot(1, 1), own);
    const double r = 14 * 4;
    // The stream lesson is at slot 8 and the own lesson at slot 4, which gives 4 / 56. Measured
    // from group 12's slot 20 it would be 16 / 56.
    EXPECT_DOUBLE_EQ(score(algorithm, std::move(g)).StudySchemeViolations, (world.slot(2, 1) - world.slot(1, 1)) / r);
}
