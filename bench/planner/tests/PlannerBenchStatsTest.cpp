/*
 * Checks the benchmark's helper functions on fixed inputs: seeds for the peer, median and spread,
 * the power fit, and the reading of the peer's text output. Nothing here starts the peer or reads
 * a file; its logs are given as literals. Most tests run a small table of cases, so a new outcome
 * or edge case is usually one more row.
 */
#include "PlannerBenchStats.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <set>
#include <string>

namespace {

TEST(PlannerBenchStats, PeerSeedsInTheirRangesAndRepeatable)
{
    std::set<std::array<std::uint32_t, 6>> seen;
    // The inputs include both ends of the 32-bit range, where a derivation that overflows or
    // yields zeros would show.
    for (const std::uint32_t seed : {0u, 1u, 2u, 73u, 4294967295u}) {
        SCOPED_TRACE(seed);
        const std::array<std::uint32_t, 6> s = plannerFetSeeds(seed);
        EXPECT_EQ(s, plannerFetSeeds(seed));
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(s[std::size_t(k)], 4294967086u);
        for (int k = 3; k < 6; ++k)
            EXPECT_LE(s[std::size_t(k)], 4294944442u);
        // The six numbers are two groups of three with a limit each. Single zeros are allowed, but
        // neither group may be all zero.
        EXPECT_TRUE(s[0] || s[1] || s[2]);
        EXPECT_TRUE(s[3] || s[4] || s[5]);
        seen.insert(s);
    }
    // Five different inputs must give five different results; a collision would make the set
    // smaller.
    EXPECT_EQ(seen.size(), 5u);
}

TEST(PlannerBenchStats, MedianAndSpread)
{
    const struct
    {
        std::vector<double> values;
        int count;
        double median, min, max;
    } cases[] = {
        {{}, 0, 0, 0, 0},
        {{4}, 1, 4, 4, 4},
        {{5, 1, 3}, 3, 3, 1, 5},
        {{8, 2, 4, 6}, 4, 5, 2, 8},
    };
    for (const auto &c : cases) {
        const PlannerSpread s = plannerSpread(c.values);
        EXPECT_EQ(s.Count, c.count);
        EXPECT_DOUBLE_EQ(s.Median, c.median);
        EXPECT_DOUBLE_EQ(s.Min, c.min);
        EXPECT_DOUBLE_EQ(s.Max, c.max);
    }
}

// Exact power laws come back with their exponent and factor; scattered
// points give the least-squares line; too few or unusable points none.
TEST(PlannerBenchStats, PowerFitOnLogLog)
{
    std::vector<std::pair<double, double>> square;
    for (const double n : {100.0, 200.0, 400.0, 800.0})
        square.push_back({n, 0.003 * n * n});
    const auto fit = plannerPowerFit(square);
    // ASSERT, not EXPECT, because the lines below read through the optional.
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->B, 2.0, 1e-9);
    EXPECT_NEAR(fit->A, 0.003, 1e-9);
    EXPECT_EQ(fit->Points, 4);

    // log2 points (1, 0), (2, 2), (3, 1): slope 0.5 by least squares.
    const auto scattered = plannerPowerFit({{2, 1}, {4, 4}, {8, 2}});
    ASSERT_TRUE(scattered);
    // The means are 2 and 1, so the x deviations -1, 0, 1 and the y deviations -1, 1, 0 give a
    // product sum of 1 over a square sum of 2.
    EXPECT_NEAR(scattered->B, 0.5, 1e-9);

    EXPECT_FALSE(plannerPowerFit({}));
    EXPECT_FALSE(plannerPowerFit({{100, 1}}));
    // Two points at one x have no spread along the axis, so no slope can be computed.
    EXPECT_FALSE(plannerPowerFit({{100, 1}, {100, 2}}));
    // A time of 0 has no logarithm; without that point only one is left, too few for a line.
    EXPECT_FALSE(plannerPowerFit({{100, 1}, {200, 0}}));
}

// result.txt as the peer writes it in each outcome, with its exit code.
TEST(PlannerBenchStats, PeerStatus)
{
    // Every case starts with this head, so the status has to come from what follows it and from
    // the exit code.
    const QString head = QStringLiteral("This file contains the result (log) of last operation\n\n"
                                        "FET command line simulation started on 12/18/26 7:47 AM\n\n");
    const struct
    {
        const char *tail;
        int exit;
        PlannerFetStatus status;
    } cases[] = {
        {"Starting timetable generation...\nSimulation successful\n", 0, PlannerFetStatus::Solved},
        {"Starting timetable generation...\nTime exceeded\n", 0, PlannerFetStatus::TimeExceeded},
        {"Cannot precompute - data is wrong - aborting\n", 1, PlannerFetStatus::Refused},
        {"Starting timetable generation...\n", 0, PlannerFetStatus::Failed},
        {"Starting timetable generation...\nSimulation successful\n", 139, PlannerFetStatus::Failed},
        {"", 0, PlannerFetStatus::Failed},
    };
    // The exit code counts beside the text: "Simulation successful" with code 139 is still Failed.
    // A log that stops without an outcome is Failed too, even with code 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tail);
        EXPECT_EQ(plannerFetStatus(head + QString::fromLatin1(c.tail), c.exit), c.status);
    }
    EXPECT_EQ(plannerFetStatusName(PlannerFetStatus::TimeExceeded), QStringLiteral("time exceeded"));
}

TEST(PlannerBenchStats, PeerSoftConflictsAndMessages)
{
    // The text starts with a byte order mark and has another number, 17, before the total, so the
    // reader must find the right label and not just the first number.
    const QString soft = QStringLiteral("\uFEFFSoft conflicts of s8_73.fet\nGenerated with FET 6.8.5\n\n"
                                        "Number of broken soft constraints: 17\nTotal soft conflicts: 32.65\n\n"
                                        "Soft conflicts list (in decreasing order):\n");
    const auto total = plannerFetSoftConflicts(soft);
    ASSERT_TRUE(total);
    EXPECT_DOUBLE_EQ(*total, 32.65);
    // A total without decimals is read as well, and the lines around it are not needed.
    EXPECT_DOUBLE_EQ(*plannerFetSoftConflicts(QStringLiteral("Total soft conflicts: 15\n")), 15);
    EXPECT_FALSE(plannerFetSoftConflicts(QStringLiteral("Number of broken soft constraints: 17\n")));

    const QString output = QStringLiteral(
        "Title: FET warning\nMessage: Cannot optimize for subgroup G1001 Automatic Group Automatic Subgroup, "
        "because the number of hours for subgroup is 15 and you have only 4 free slots.\nButton 0 text: Skip rest\n"
        "Pressing default button 1\n\nTitle: FET warning\nMessage: Cannot optimize for teacher T2003, because\n"
        "Cannot precompute - data is wrong - aborting\n");
    // A message is the rest of its "Message:" line. The second one breaks off after "because", and
    // the line that follows it is not joined on.
    const QStringList messages = plannerFetMessages(output);
    // Stops the test on a wrong count, since the next lines index the list.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Cannot optimize for subgroup G1001")));
    EXPECT_EQ(messages[1], QStringLiteral("Cannot optimize for teacher T2003, because"));
}

} // namespace
