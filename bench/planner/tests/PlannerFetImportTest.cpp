#include "PlannerFetImport.h"
#include "PlannerInstance.h"
#include "PlannerInstanceFet.h"
#include "PlannerInstanceModel.h"
#include "PlannerPlanScore.h"
#include "PlannerFetTestFiles.h"

#include "Exception.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <QString>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t ImportSeed = 73;

// The planted week written as the peer writes a timetable, one activity per
// weekly lesson.
QByteArray plantedActivitiesXml(const PlannerInstance &In, int SkipId = 0)
{
    std::vector<PlannerFetPlacement> placements;
    for (const PlannerFetActivity &a : plannerFetActivities(In)) {
        if (a.Id == SkipId)
            continue;
        const PlannerInstanceWork &work = In.Works[std::size_t(a.WorkIndex)];
        const PlannerWeekSlot slot = work.Planted[std::size_t(a.Lesson)];
        placements.push_back({a.Id, plannerFetDayName(slot.Day), plannerFetHourName(slot.Pair),
                              QStringLiteral("R%1").arg(work.RoomId)});
    }
    return peerActivitiesXml(placements);
}

TxpSchedulePlannerIndividFitness scoreImported(const PlannerInstance &In, TxpSchedulePlannerInitial &Model,
                                               const PlannerFetTimetable &Timetable)
{
    TxpSchedulePlannerGeneticAlgGroups algorithm(Model, 1);
    TxpSchedulePlannerPresetState start;
    {
        TxpSchedulePlannerIndividual base(Model, nullptr, 1);
        base.BuildPresetBase(start.Schedule, start.Cursors, start.ThemeEndDates, start.Occupancy);
    }
    TxpSchedulePlannerIndividual individual(Model, &start, 2);
    individual.Genes = Timetable.Genes;
    individual.ExpandFullSchedule();
    TxpSchedulePlannerFullSchedule grid = individual.FullSchedule();
    applyFetRooms(In, Model, Timetable, grid);
    individual.ReleaseFullSchedule();
    individual.SetFullSchedule(std::move(grid));
    TxpSchedulePlannerIndividFitness fitness;
    algorithm.CalcFitness(fitness, nullptr, individual);
    return fitness;
}

// The peer's own timetable of a small instance (size 3, one stream), as
// its command-line program wrote it for the instance's input file.
const char *const RecordedFile = QOVA_BENCH_PLANNER_TEST_DATA "/recorded_s3_seed73_activities.xml";
constexpr int RecordedSize = 3;

std::map<int, std::array<QString, 3>> recordedActivities()
{
    return recordedActivities(RecordedFile, QStringLiteral("\\w+"));
}

// The recorded file reads into one placement per activity of its instance,
// as written; the layout's details (names trimmed, an empty room kept
// empty, the root's name not looked at) and broken files beside it.
TEST(PlannerFetImport, ReadsTheActivitiesFile)
{
    const std::map<int, std::array<QString, 3>> recorded = recordedActivities();
    const PlannerInstance in = generatePlannerInstance(ImportSeed, RecordedSize);
    ASSERT_EQ(recorded.size(), plannerFetActivities(in).size());
    const std::vector<PlannerFetPlacement> placements = readFetActivitiesFile(QString::fromLatin1(RecordedFile));
    ASSERT_EQ(placements.size(), recorded.size());
    for (const PlannerFetPlacement &p : placements) {
        SCOPED_TRACE(p.Id);
        ASSERT_TRUE(recorded.count(p.Id));
        EXPECT_EQ(p.Day, recorded.at(p.Id)[0]);
        EXPECT_EQ(p.Hour, recorded.at(p.Id)[1]);
        EXPECT_EQ(p.Room, recorded.at(p.Id)[2]);
    }

    const std::vector<PlannerFetPlacement> layout =
        readFetActivities("<x><Activity><Id> 2 </Id><Day> Sat </Day><Hour>P4</Hour><Room></Room></Activity>"
                          "<Activity><Id>17</Id><Day>Wed</Day><Hour>P2</Hour><Room>R3005</Room></Activity></x>");
    ASSERT_EQ(layout.size(), 2u);
    EXPECT_EQ(layout[0].Id, 2);
    EXPECT_EQ(layout[0].Day, QStringLiteral("Sat"));
    EXPECT_EQ(layout[0].Room, QString());
    EXPECT_EQ(layout[1].Id, 17);
    EXPECT_EQ(layout[1].Room, QStringLiteral("R3005"));
    EXPECT_THROW(readFetActivities("<a><Activity><Id>1</Id>"), Exception);
    EXPECT_THROW(readFetActivities("<a><Activity><Day>Mon</Day></Activity></a>"), Exception);
    EXPECT_THROW(readFetActivitiesFile(QStringLiteral("/nonexistent/x.xml")), Exception);
}

// The recorded timetable imports into the genes and rooms its file gives:
// each activity's day and hour a gene of its work, its room that lesson's.
// The peer called it solved, and our fitness finds no hard violation in it
// through both phases.
TEST(PlannerFetImport, RecordedTimetableIntoGenesAndRooms)
{
    const PlannerInstance in = generatePlannerInstance(ImportSeed, RecordedSize);
    ASSERT_FALSE(in.Streams.empty());
    std::unique_ptr<TxpSchedulePlannerInitial> model = buildPlannerInstanceModel(in);
    const std::vector<PlannerFetPlacement> placements = readFetActivitiesFile(QString::fromLatin1(RecordedFile));
    const PlannerFetTimetable timetable = importFetTimetable(in, *model, placements);
    EXPECT_TRUE(timetable.Problems.empty()) << timetable.Problems.front().toStdString();

    const std::map<int, std::array<QString, 3>> recorded = recordedActivities();
    const QStringList days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::vector<std::vector<std::pair<int, int>>> expected(in.Works.size());
    for (const PlannerFetActivity &a : plannerFetActivities(in)) {
        const auto &[day, hour, room] = recorded.at(a.Id);
        ASSERT_GE(days.indexOf(day), 0) << day.toStdString();
        expected[std::size_t(a.WorkIndex)].push_back({int(days.indexOf(day)) + 1, hour.mid(1).toInt()});
        EXPECT_EQ(timetable.ActivityRooms.at(a.Id), room.mid(1).toInt()) << a.Id;
    }
    for (std::size_t w = 0; w < expected.size(); ++w) {
        std::sort(expected[w].begin(), expected[w].end());
        std::vector<std::pair<int, int>> genes;
        for (const TxpSchedulePlannerWorkDay &g : timetable.Genes[w].Days)
            genes.push_back({g.Day, g.Pair});
        EXPECT_EQ(genes, expected[w]) << "work " << in.Works[w].Id;
    }

    std::vector<QString> problems;
    const PlannerPlanScore score = scoreFetTimetable(in, placements, &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(score.Hard(), 0) << score.LeftPairs << " " << score.SameTeachers << " " << score.SameRooms << " "
                               << score.StreamClashes;
    EXPECT_GT(score.Soft, 0);
}

// Through both phases: the planted week scores no hard violation at a size
// with several streams, nor with a stream lesson in another room of its
// type; a stream lesson moved onto the time of another
// stream with a group in common is a hard violation, and a group lesson given
// the room another lesson holds then a room clash.
TEST(PlannerFetImport, ScoredThroughBothPhases)
{
    const PlannerInstance in = generatePlannerInstance(ImportSeed, 32);
    ASSERT_GE(in.Streams.size(), 2u);
    const std::vector<PlannerFetPlacement> planted = readFetActivities(plantedActivitiesXml(in));
    const PlannerPlanScore clean = scoreFetTimetable(in, planted);
    EXPECT_EQ(clean.Hard(), 0) << clean.LeftPairs << " " << clean.SameTeachers << " " << clean.SameRooms << " "
                               << clean.StreamClashes;

    // A stream lesson and a group lesson at one time swap their rooms (of one
    // type): still no clash, the stream lesson's room reaches the groups
    // phase with it.
    {
        std::map<int, int> typeOf;
        for (const PlannerInstanceRoom &r : in.Rooms)
            typeOf[r.Id] = r.TypeId;
        const std::vector<PlannerFetActivity> all = plannerFetActivities(in);
        std::vector<PlannerFetPlacement> swapped = planted;
        bool done = false;
        for (std::size_t a = 0; a < all.size() && !done; ++a) {
            if (in.Works[std::size_t(all[a].WorkIndex)].StreamId == 0)
                continue;
            for (std::size_t b = 0; b < all.size() && !done; ++b) {
                if (in.Works[std::size_t(all[b].WorkIndex)].StreamId == 0 && planted[b].Day == planted[a].Day
                    && planted[b].Hour == planted[a].Hour && planted[b].Room != planted[a].Room
                    && typeOf[planted[b].Room.mid(1).toInt()] == typeOf[planted[a].Room.mid(1).toInt()]) {
                    std::swap(swapped[a].Room, swapped[b].Room);
                    done = true;
                }
            }
        }
        ASSERT_TRUE(done);
        const PlannerPlanScore score = scoreFetTimetable(in, swapped);
        EXPECT_EQ(score.Hard(), 0) << score.SameRooms;
    }

    // Two streams made to share a group, and a lesson of the first moved
    // onto a time of the second.
    PlannerInstance shared = in;
    shared.Streams[0].GroupIds.push_back(shared.Streams[1].GroupIds.front());
    const std::vector<PlannerFetActivity> activities = plannerFetActivities(in);
    std::vector<PlannerFetPlacement> clash = planted;
    bool moved = false;
    for (std::size_t a = 0; a < activities.size() && !moved; ++a) {
        const PlannerInstanceWork &wa = in.Works[std::size_t(activities[a].WorkIndex)];
        for (std::size_t b = 0; b < activities.size() && !moved && wa.StreamId == in.Streams[0].Id; ++b) {
            const PlannerInstanceWork &wb = in.Works[std::size_t(activities[b].WorkIndex)];
            if (wb.StreamId == in.Streams[1].Id
                && planted[b].Hour.mid(1).toInt() + wa.PairsPerLesson - 1 <= in.PairsPerDay) {
                clash[a].Day = planted[b].Day;
                clash[a].Hour = planted[b].Hour;
                moved = true;
            }
        }
    }
    ASSERT_TRUE(moved);
    EXPECT_EQ(scoreFetTimetable(shared, planted).StreamClashes, 0);
    // Our expansion refuses a time the shared group already has: the moved
    // lesson's pairs are left.
    const PlannerPlanScore clashing = scoreFetTimetable(shared, clash);
    EXPECT_GT(clashing.LeftPairs, 0);
    EXPECT_GT(clashing.Hard(), 0);

    // A group lesson given the room of another lesson at its time.
    std::vector<PlannerFetPlacement> rooms = planted;
    bool swapped = false;
    for (std::size_t a = 0; a < rooms.size() && !swapped; ++a) {
        for (std::size_t b = a + 1; b < rooms.size() && !swapped; ++b) {
            if (in.Works[std::size_t(activities[b].WorkIndex)].StreamId == 0 && rooms[a].Day == rooms[b].Day && rooms[a].Hour == rooms[b].Hour
                && rooms[a].Room != rooms[b].Room) {
                rooms[b].Room = rooms[a].Room;
                swapped = true;
            }
        }
    }
    ASSERT_TRUE(swapped);
    EXPECT_GT(scoreFetTimetable(in, rooms).SameRooms, 0);
}

// The planted week, as the peer would write it, imports into the planted
// genes and rooms and scores no hard violation; a room swapped onto another
// lesson at the same time does.
TEST(PlannerFetImport, PlantedWeekRoundTrip)
{
    const PlannerInstance in = generatePlannerInstance(ImportSeed, 16);
    std::unique_ptr<TxpSchedulePlannerInitial> model = buildPlannerInstanceModel(in);
    const PlannerFetTimetable timetable =
        importFetTimetable(in, *model, readFetActivities(plantedActivitiesXml(in)));
    EXPECT_TRUE(timetable.Problems.empty()) << timetable.Problems.front().toStdString();
    const auto planted = plannedWeekGenes(in, *model);
    ASSERT_EQ(timetable.Genes.size(), planted.size());
    for (std::size_t w = 0; w < planted.size(); ++w)
        EXPECT_EQ(timetable.Genes[w].Days, planted[w].Days) << "work " << in.Works[w].Id;
    for (const PlannerFetActivity &a : plannerFetActivities(in))
        EXPECT_EQ(timetable.ActivityRooms.at(a.Id), in.Works[std::size_t(a.WorkIndex)].RoomId);

    const TxpSchedulePlannerIndividFitness fitness = scoreImported(in, *model, timetable);
    EXPECT_EQ(fitness.LeftPairs + fitness.SameTeachers + fitness.SameRooms, 0);

    // Two activities at one time in different rooms: give the second the
    // first one's room.
    PlannerFetTimetable clash = timetable;
    bool found = false;
    for (auto a = clash.ActivityTimes.begin(); a != clash.ActivityTimes.end() && !found; ++a) {
        for (auto b = std::next(a); b != clash.ActivityTimes.end() && !found; ++b) {
            if (a->second == b->second && clash.ActivityRooms[a->first] != clash.ActivityRooms[b->first]) {
                clash.ActivityRooms[b->first] = clash.ActivityRooms[a->first];
                found = true;
            }
        }
    }
    ASSERT_TRUE(found);
    EXPECT_GT(scoreImported(in, *model, clash).SameRooms, 0);
}

// What the file gets wrong is listed, never taken as placed.
TEST(PlannerFetImport, ProblemsOfTheFile)
{
    const PlannerInstance in = generatePlannerInstance(ImportSeed, 8);
    std::unique_ptr<TxpSchedulePlannerInitial> model = buildPlannerInstanceModel(in);
    const std::vector<PlannerFetPlacement> planted = readFetActivities(plantedActivitiesXml(in));
    ASSERT_GE(planted.size(), 2u);
    const PlannerFetPlacement first = planted.front();
    const struct
    {
        const char *name;
        std::vector<PlannerFetPlacement> placements;
        const char *problem;
    } cases[] = {
        {"missing", readFetActivities(plantedActivitiesXml(in, first.Id)), "not placed"},
        {"without a time", {{first.Id, QString(), QString(), QString()}}, "not placed"},
        {"unknown day", {{first.Id, QStringLiteral("Sun"), first.Hour, first.Room}}, "unknown"},
        {"unknown hour", {{first.Id, first.Day, QStringLiteral("P9"), first.Room}}, "unknown"},
        {"unknown id", {{99999, first.Day, first.Hour, first.Room}}, "unknown"},
        {"twice", {first, first}, "placed twice"},
        {"unknown room", {{first.Id, first.Day, first.Hour, QStringLiteral("R1")}}, "unknown room"},
    };
    // A work none of whose lessons is placed cannot be scored.
    std::vector<PlannerFetPlacement> withoutFirstWork;
    for (const PlannerFetActivity &a : plannerFetActivities(in))
        if (a.WorkIndex != 0)
            withoutFirstWork.push_back(planted[std::size_t(a.Id - 1)]);
    EXPECT_THROW(scoreFetTimetable(in, withoutFirstWork), Exception);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PlannerFetTimetable t = importFetTimetable(in, *model, c.placements);
        bool named = false;
        for (const QString &p : t.Problems)
            named = named || p.contains(QString::fromLatin1(c.problem));
        EXPECT_TRUE(named);
        std::size_t genes = 0;
        for (const auto &g : t.Genes)
            genes += g.Days.size();
        EXPECT_LT(genes, std::size_t(in.WeeklyLessons()));
    }
}

} // namespace
