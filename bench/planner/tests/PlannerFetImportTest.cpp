#include "PlannerFetImport.h"
#include "PlannerInstance.h"
#include "PlannerInstanceFet.h"
#include "PlannerInstanceModel.h"

#include "Exception.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t ImportSeed = 73;

// The planted week written as the peer writes a timetable: one Activity per
// weekly lesson with its Id, Day, Hour and Room.
QByteArray plantedActivitiesXml(const PlannerInstance &In, int SkipId = 0)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Activities_Timetable"));
    for (const PlannerFetActivity &a : plannerFetActivities(In)) {
        if (a.Id == SkipId)
            continue;
        const PlannerInstanceWork &work = In.Works[std::size_t(a.WorkIndex)];
        const PlannerWeekSlot slot = work.Planted[std::size_t(a.Lesson)];
        w.writeStartElement(QStringLiteral("Activity"));
        w.writeTextElement(QStringLiteral("Id"), QString::number(a.Id));
        w.writeTextElement(QStringLiteral("Day"), plannerFetDayName(slot.Day));
        w.writeTextElement(QStringLiteral("Hour"), plannerFetHourName(slot.Pair));
        w.writeTextElement(QStringLiteral("Room"), QStringLiteral("R%1").arg(work.RoomId));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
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

// A small file in the peer's layout reads into its placements: names
// trimmed, an empty room kept empty, the root's name not looked at.
TEST(PlannerFetImport, ReadsTheActivitiesFile)
{
    const std::vector<PlannerFetPlacement> placements =
        readFetActivitiesFile(QStringLiteral(QOVA_BENCH_PLANNER_TEST_DATA "/small_activities.xml"));
    ASSERT_EQ(placements.size(), 3u);
    const struct
    {
        int id;
        const char *day, *hour, *room;
    } expected[] = {{1, "Mon", "P1", "R3001"}, {2, "Sat", "P4", ""}, {17, "Wed", "P2", "R3005"}};
    for (std::size_t k = 0; k < placements.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(placements[k].Id, expected[k].id);
        EXPECT_EQ(placements[k].Day, QString::fromLatin1(expected[k].day));
        EXPECT_EQ(placements[k].Hour, QString::fromLatin1(expected[k].hour));
        EXPECT_EQ(placements[k].Room, QString::fromLatin1(expected[k].room));
    }
    EXPECT_THROW(readFetActivities("<a><Activity><Id>1</Id>"), Exception);
    EXPECT_THROW(readFetActivities("<a><Activity><Day>Mon</Day></Activity></a>"), Exception);
    EXPECT_THROW(readFetActivitiesFile(QStringLiteral("/nonexistent/x.xml")), Exception);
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
        {"unknown day", {{first.Id, QStringLiteral("Sun"), first.Hour, first.Room}}, "unknown"},
        {"unknown hour", {{first.Id, first.Day, QStringLiteral("P9"), first.Room}}, "unknown"},
        {"unknown id", {{99999, first.Day, first.Hour, first.Room}}, "unknown"},
        {"twice", {first, first}, "placed twice"},
        {"unknown room", {{first.Id, first.Day, first.Hour, QStringLiteral("R1")}}, "unknown room"},
    };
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
