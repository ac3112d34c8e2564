/*
 * Exercises weekly gene lists and the individual that holds them: repair of a list, a fresh
 * individual, expansion into a full schedule, the search for the next slot and the order of
 * themes. The repair, construction and destruction scenarios add works and themes to a World, call
 * complete() and then build individuals on its model. An individual refers to that model, and to
 * an optional start state, by address, so both have to outlive it. Lists and schedules are
 * compared as text, so one comparison covers content, order and repeats.
 */
#include "PlannerTestWorld.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <map>

using namespace planner_test;

namespace {

// Writes the genes in stored order as "(day,pair)" with nothing between them, so {Mon, 3}, {Mon,
// 1} gives "(1,3)(1,1)". It neither sorts nor drops repeats, which is what lets the repair tests
// see both.
std::string genesText(const TxpScedulePlannerWorkSchedule &Schedule)
{
    std::string text;
    for (const TxpSchedulePlannerWorkDay &gene : Schedule.Days)
        text += '(' + std::to_string(gene.Day) + ',' + std::to_string(gene.Pair) + ')';
    return text;
}

} // namespace

TEST(PlannerGenes, RepairSortsAndKeepsEachGeneOnce)
{
    const TxpSchedulePlannerWorkDaysSorter sorter(4);
    struct Case { TxpScedulePlannerWorkSchedule genes; const char *repaired; };
    // The repaired order is by day first, then by pair: {Mon, 4}, {Tue, 1}, {Mon, 2} becomes
    // (1,2)(1,4)(2,1). Repeats go even when they are not neighbours in the input, as in the Sunday
    // and Monday case.
    const Case cases[] = {
        {genes({{Tue, 2}, {Mon, 3}, {Tue, 2}, {Mon, 1}}), "(1,1)(1,3)(2,2)"},
        {genes({{Wed, 4}}), "(3,4)"},
        {genes({}), ""},
        {genes({{Sat, 1}, {Sat, 1}, {Sat, 1}}), "(6,1)"},
        {genes({{Mon, 4}, {Tue, 1}, {Mon, 2}}), "(1,2)(1,4)(2,1)"},
        {genes({{Sun, 1}, {Mon, 1}, {Sun, 1}, {Mon, 1}}), "(1,1)(7,1)"},
    };
    for (const Case &c : cases) {
        // Sort works in place, so it gets a copy; the untouched input is needed for the failure
        // message.
        TxpScedulePlannerWorkSchedule list = c.genes;
        sorter.Sort(list);
        EXPECT_EQ(genesText(list), c.repaired) << genesText(c.genes);
    }
    EXPECT_EQ(sorter.PairsPerDay(), 4);
}

TEST(PlannerGenes, RepairWorksPerList)
{
    World world;
    world.theme(world.work(10, 100), 1, 2);
    world.theme(world.work(10, 101), 2, 2);
    world.complete();
    const TxpSchedulePlannerInitial &model = *world.model;
    EXPECT_EQ(model.WorkDaysSorter().PairsPerDay(), 4);

    // Both works carry the same gene, Monday pair 2. The repeat inside list 0 is dropped, while
    // the equal gene in list 1 stays, because a repair looks at one list and not across works.
    TxpSchedulePlannerIndividual individual(model, nullptr, 7);
    individual.Genes[0] = genes({{Mon, 2}, {Mon, 2}});
    individual.Genes[1] = genes({{Mon, 2}});
    for (TxpScedulePlannerWorkSchedule &list : individual.Genes)
        model.WorkDaysSorter().Sort(list);
    EXPECT_EQ(genesText(individual.Genes[0]), "(1,2)");
    EXPECT_EQ(genesText(individual.Genes[1]), "(1,2)");
}

TEST(PlannerIndividual, NewIndividualIsUnscoredWithAnEmptyListPerWork)
{
    World world;
    world.theme(world.work(10, 100), 1, 2);
    world.theme(world.work(20, 200), 2, 2);
    world.theme(world.work(10, 101), 3, 2);
    // A stream work is never planned: it gets no gene list.
    world.task(20)->GetOrAddStreamWork(900, 900, 1, 0);
    world.complete();

    // Built without a start state. The penalty of -1 marks it as not yet scored, which a penalty
    // of 0 could not be told from.
    const TxpSchedulePlannerIndividual individual(*world.model, nullptr, 0x0ABCDEF);
    EXPECT_EQ(individual.Id(), 0x0ABCDEF);
    EXPECT_EQ(individual.Fitness.Penalty, -1);
    EXPECT_TRUE(individual.Fitness.PlacedPercents.empty());
    EXPECT_EQ(individual.Fitness.LeftPairs, 0);
    EXPECT_EQ(individual.Fitness.PlacedPairs, 0);
    // Three lists for works 100, 200 and 101; the stream work would have made it four.
    ASSERT_EQ(individual.Genes.size(), 3u);
    for (const TxpScedulePlannerWorkSchedule &list : individual.Genes)
        EXPECT_TRUE(list.Days.empty());
    EXPECT_TRUE(individual.FullSchedule().empty());
    EXPECT_EQ(individual.Start(), nullptr);
    EXPECT_EQ(&individual.Initial(), world.model.get());
}

TEST(PlannerIndividual, DestructionLeavesTheStartStateToItsOwner)
{
    World world;
    TxpSchedulePlannerInitialWork *work = world.work(10, 100);
    world.theme(work, 1, 3);
    world.complete();
    // Weekday 1 at pair 2 within days 0 to 13 gives two preset pairs, on days 0 and 7. The theme
    // needs three pairs, so one is left for the genes to place.
    world.model->PresetWorkPairs().Add(100, 1, world.date(0), world.date(13), 1, 2);

    TxpSchedulePlannerPresetState start;
    {
        // The builder lives just for this block: the state it fills must stay usable after the
        // builder is destroyed.
        TxpSchedulePlannerIndividual builder(*world.model, nullptr, 1);
        builder.BuildPresetBase(start.Schedule, start.Cursors, start.ThemeEndDates, start.Occupancy);
    }
    const std::string startGrid = fullText(*world.model, start.Schedule);
    ASSERT_EQ(startGrid, dayRow({{0, ".A.."}, {7, ".A.."}}) + "1: 29:\n");
    // Grid and occupancy bits are recorded before an individual uses the state, so a later change
    // to either shows up.
    const std::vector<int> startBits = setBits(start.Occupancy.at(0));

    std::string first;
    {
        // Held in an inner block so that its destructor has run before the start state is checked
        // again.
        auto individual = std::make_unique<TxpSchedulePlannerIndividual>(*world.model, &start, 2);
        individual->Genes[0] = genes({{Wed, 1}});
        individual->ExpandFullSchedule();
        first = fullText(*world.model, individual->FullSchedule());
        EXPECT_EQ(individual->Start(), &start);
    }
    // The individual is gone; its start state is whole and serves the next one.
    EXPECT_EQ(fullText(*world.model, start.Schedule), startGrid);
    EXPECT_EQ(setBits(start.Occupancy.at(0)), startBits);
    ASSERT_EQ(start.Cursors.size(), 1u);
    // Still 1 although the expansion placed the last pair: the individual advances cursors of its
    // own, not those of the shared start state.
    EXPECT_EQ(start.Cursors[0].WorkPairsLeft, 1);
    TxpSchedulePlannerIndividual next(*world.model, &start, 3);
    next.Genes[0] = genes({{Wed, 1}});
    next.ExpandFullSchedule();
    EXPECT_EQ(fullText(*world.model, next.FullSchedule()), first);
    // The Wednesday gene lands on day 9, not on day 2, because placing goes on after the last
    // preset pair on day 7.
    EXPECT_EQ(picture(*world.model, next.FullSchedule()), dayRow({{0, ".A.."}, {7, ".A.."}, {9, "A..."}}));
}

TEST(PlannerExpansion, NextGeneSlotIsTheFirstGeneSlotAfterTheDate)
{
    World world;
    struct Case { TxpScedulePlannerWorkSchedule genes; TxpPlannerHours from; TxpPlannerHours next; };
    const TxpScedulePlannerWorkSchedule monWed = genes({{Mon, 2}, {Wed, 1}});
    // The search is strict: a start that is itself a gene slot yields the following one. Pair 0
    // stands for the beginning of a day, before pair 1. With the single gene {Sat, 4}, starting on
    // day 5 pair 4 goes a whole week on to day 12, while starting at pair 3 stays on day 5.
    const Case cases[] = {
        {monWed, world.at(2, 1), world.at(7, 2)}, // Wednesday pair 1: Monday of the next week
        {monWed, world.at(1, 0), world.at(2, 1)}, // Tuesday 00:00: Wednesday
        {monWed, world.at(0, 0), world.at(0, 2)},
        {monWed, world.at(0, 1), world.at(0, 2)},
        {monWed, world.at(0, 2), world.at(2, 1)},
        {monWed, world.at(2, 0), world.at(2, 1)},
        {monWed, world.at(6, 4), world.at(7, 2)}, // from a Sunday
        {genes({{Sat, 4}}), world.at(5, 4), world.at(12, 4)},
        {genes({{Sat, 4}}), world.at(5, 3), world.at(5, 4)},
        {genes({{Sun, 1}}), world.at(6, 1), world.at(13, 1)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TxpSchedulePlannerIndividual::NextGeneSlot(c.genes, c.from), c.next)
            << genesText(c.genes) << " from day " << xp::plannerHoursDay(c.from) - world.day(0) << " hour "
            << xp::plannerHoursPair(c.from);
    }
    // An empty list has no next slot: refused rather than searched for ever.
    EXPECT_THROW(TxpSchedulePlannerIndividual::NextGeneSlot(genes({}), world.at(0, 0)), EAssertionFailed);
}

TEST(PlannerExpansion, CheckThemeOrderWaitsForThePredecessor)
{
    World world;
    TxpSchedulePlannerInitialWork *work = world.work(500, 100);
    TxpScedulePlannerInitialWorkTheme *theme = world.theme(work, 1, 2);
    {
        // A stream lesson of theme 20 on Wednesday pair 2 (slot 9).
        World streams;
        TxpScedulePlannerInitialWorkTheme *lecture = streams.theme(streams.work(500, 900), 20, 2);
        std::map<int, TxpSchedulePlannerGroupSchedule> rows;
        rows[500].resize(std::size_t(streams.repo().SlotsCount()));
        // Slots count from 0 through the term with 4 pairs a day: day 2 and pair 2 give 2 * 4 + (2
        // - 1) = 9.
        rows[500].Set(9, lecture, {});
        world.model->ApplyStreamSchedules(rows, *streams.model);
    }
    // Read after the streams world is gone, so the model must hold the date itself and not reach
    // back into that world.
    ASSERT_EQ(world.model->ThemeDates().at(20), world.at(2, 2));
    const TxpSchedulePlannerIndividual individual(*world.model, nullptr, 1);

    // Theme 5 ends after the tested date of day 1 pair 1 and theme 6 before it. Theme 7 is left
    // out on purpose: a missing end date means the theme is unfinished.
    const TxpSchedulePlannerThemeEndDates ends{{5, world.at(3, 2)}, {6, world.at(0, 3)}};
    struct Case { int prev; int afterStream; bool result; TxpPlannerHours date; };
    // On success the date becomes the latest of the given date, the predecessor's end and the
    // stream lesson: for {5, 20} that is day 3 pair 2, past the lesson on day 2. An id of 0 sets
    // no condition. On refusal the date stays as it was, even where a stream lesson would have
    // moved it, as in {7, 20}.
    const Case cases[] = {
        {0, 0, true, world.at(1, 1)},
        {7, 0, false, world.at(1, 1)},  // the predecessor has not finished
        {5, 0, true, world.at(3, 2)},   // it ends later: wait for it
        {6, 0, true, world.at(1, 1)},   // it ended before
        {0, 20, true, world.at(2, 2)},  // after the stream lesson
        {0, 21, true, world.at(1, 1)},  // a stream theme without a lesson
        {5, 20, true, world.at(3, 2)},
        {6, 20, true, world.at(2, 2)},
        {7, 20, false, world.at(1, 1)},
    };
    for (const Case &c : cases) {
        theme->PrevThemeId = c.prev;
        theme->AfterStreamThemeId = c.afterStream;
        // The date is both input and output, so each case starts again from day 1 pair 1.
        TxpPlannerHours date = world.at(1, 1);
        EXPECT_EQ(individual.CheckThemeOrder(*theme, ends, date), c.result) << c.prev << " " << c.afterStream;
        EXPECT_EQ(date, c.date) << c.prev << " " << c.afterStream;
    }
}
