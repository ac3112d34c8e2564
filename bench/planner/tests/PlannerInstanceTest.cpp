#include "PlannerFetImport.h"
#include "PlannerInstance.h"
#include "PlannerInstanceFet.h"
#include "PlannerInstanceModel.h"
#include "PlannerInstanceSql.h"
#include "PlannerPlanScore.h"

#include "xpSchedulePlannerDiagnosisUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerRepositoryUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t FixedSeed = 73;

// Expands the genes over the term and scores them with the groups fitness.
TxpSchedulePlannerIndividFitness scoreGenes(TxpSchedulePlannerInitial &Model,
                                            const std::vector<TxpScedulePlannerWorkSchedule> &Genes)
{
    TxpSchedulePlannerGeneticAlgGroups algorithm(Model, 1);
    TxpSchedulePlannerPresetState start;
    {
        TxpSchedulePlannerIndividual base(Model, nullptr, 1);
        base.BuildPresetBase(start.Schedule, start.Cursors, start.ThemeEndDates, start.Occupancy);
    }
    TxpSchedulePlannerIndividual individual(Model, &start, 2);
    individual.Genes = Genes;
    individual.ExpandFullSchedule();
    TxpSchedulePlannerIndividFitness fitness;
    algorithm.CalcFitness(fitness, nullptr, individual);
    individual.ReleaseFullSchedule();
    return fitness;
}

int hardViolations(const TxpSchedulePlannerIndividFitness &Fitness)
{
    return Fitness.LeftPairs + Fitness.SameTeachers + Fitness.SameRooms;
}

std::string describe(const TxpSchedulePlannerIndividFitness &Fitness)
{
    return "left " + std::to_string(Fitness.LeftPairs) + ", teachers " + std::to_string(Fitness.SameTeachers)
           + ", rooms " + std::to_string(Fitness.SameRooms) + ", order "
           + std::to_string(Fitness.StudySchemeViolations);
}

// A readable dump of everything the generator decides, for comparing runs.
std::string dump(const PlannerInstance &In)
{
    QString text;
    auto slot = [](const PlannerWeekSlot &S) { return QStringLiteral("%1/%2").arg(S.Day).arg(S.Pair); };
    text += QStringLiteral("term %1 %2 %3\n").arg(In.TermStart.toString(Qt::ISODate)).arg(In.Weeks).arg(In.PairsPerDay);
    for (const auto &g : In.Groups)
        text += QStringLiteral("group %1 %2\n").arg(g.Id).arg(g.Name);
    for (const auto &t : In.Teachers)
        text += QStringLiteral("teacher %1 %2 %3 %4 %5 %6\n")
                    .arg(t.Id)
                    .arg(t.LastName, t.FirstName, t.MiddleName)
                    .arg(t.WeeklyPairsCap)
                    .arg(t.CathedraId);
    for (const auto &r : In.Rooms) {
        text += QStringLiteral("room %1 %2 %3:").arg(r.Id).arg(r.Name).arg(r.TypeId);
        for (const int a : r.Alternatives)
            text += QStringLiteral(" %1").arg(a);
        text += '\n';
    }
    for (const auto &s : In.Streams) {
        text += QStringLiteral("stream %1:").arg(s.Id);
        for (const int g : s.GroupIds)
            text += QStringLiteral(" %1").arg(g);
        text += '\n';
    }
    for (const auto &w : In.Works) {
        text += QStringLiteral("work %1 g%2 s%3 d%4 k%5 t%6 r%7 x%8 |")
                    .arg(w.Id)
                    .arg(w.GroupId)
                    .arg(w.StreamId)
                    .arg(w.DisciplineId)
                    .arg(w.LessonKindId)
                    .arg(w.TeacherId)
                    .arg(w.RoomId)
                    .arg(w.PairsPerLesson);
        for (const auto &s : w.Planted)
            text += ' ' + slot(s);
        text += QStringLiteral(" |");
        for (const auto &t : w.Themes)
            text += QStringLiteral(" %1:%2").arg(t.Id).arg(t.Pairs);
        text += '\n';
    }
    for (const auto *list : {&In.TeacherBusy, &In.RoomBusy, &In.GroupBusy}) {
        text += QStringLiteral("busy");
        for (const auto &b : *list)
            text += QStringLiteral(" %1@%2").arg(b.Id).arg(slot(b.Slot));
        text += '\n';
    }
    return text.toStdString();
}

class PlannedWeek : public ::testing::TestWithParam<int>
{
};

// The planted week, taken as the genes of its works and laid out over the
// term by our expansion, places every pair without a clash or a broken theme
// order: a plan without hard violations exists for the size.
TEST_P(PlannedWeek, ScoresNoHardViolation)
{
    const PlannerInstance instance = generatePlannerInstance(FixedSeed, GetParam());
    ASSERT_EQ(int(instance.Groups.size()), GetParam());
    ASSERT_FALSE(instance.Streams.empty());
    std::unique_ptr<TxpSchedulePlannerInitial> model = buildPlannerInstanceModel(instance);
    const auto genes = plannedWeekGenes(instance, *model);

    const TxpSchedulePlannerIndividFitness fitness = scoreGenes(*model, genes);
    EXPECT_EQ(hardViolations(fitness), 0) << describe(fitness);
    EXPECT_EQ(fitness.StudySchemeViolations, 0) << describe(fitness);
    int pairs = 0;
    for (const auto &work : instance.Works)
        pairs += work.TotalPairs();
    EXPECT_EQ(fitness.PlacedPairs, pairs);

    // The streams alone, scored as the streams phase scores them.
    std::unique_ptr<TxpSchedulePlannerInitial> streams = buildPlannerInstanceModel(instance, PlannerModelTasks::Streams);
    ASSERT_EQ(streams->Tasks().size(), instance.Streams.size());
    TxpSchedulePlannerGeneticAlgStreams algorithm(*streams, 1);
    algorithm.SetSeed(FixedSeed);
    algorithm.InitializePopulation(nullptr);
    TxpSchedulePlannerIndividual individual(*streams, &algorithm.PresetTemplate(), 1);
    individual.Genes = plannedWeekGenes(instance, *streams, PlannerModelTasks::Streams);
    individual.ExpandFullSchedule();
    TxpSchedulePlannerIndividFitness streamFitness;
    algorithm.CalcFitness(streamFitness, nullptr, individual);
    EXPECT_EQ(hardViolations(streamFitness), 0) << describe(streamFitness);
    EXPECT_GT(streamFitness.PlacedPairs, 0);
    // No two streams with a group in common at one time, nor anything else
    // the diagnosis finds in the plan; nor a shortfall before a run.
    const std::vector<TxpSchedulePlannerFinding> findings =
        TxpSchedulePlannerDiagnosis(*streams).RunFindings(individual, algorithm.LinkedTasks);
    EXPECT_TRUE(findings.empty()) << int(findings.front().Kind);
    EXPECT_TRUE(TxpSchedulePlannerDiagnosis(*model).PreCheck().empty());
}

INSTANTIATE_TEST_SUITE_P(DefaultSizes, PlannedWeek, ::testing::ValuesIn(plannerDefaultSizes()));

// A streams run whose best plan is the given genes.
class PlantedStreams : public TxpSchedulePlannerGeneticAlgStreams
{
public:
    using TxpSchedulePlannerGeneticAlgStreams::TxpSchedulePlannerGeneticAlgStreams;
    void MakeBest(const std::vector<TxpScedulePlannerWorkSchedule> &Genes)
    {
        auto best = std::make_unique<TxpSchedulePlannerIndividual>(Initial(), &PresetTemplate(), 1);
        best->Genes = Genes;
        m_population.front() = std::move(best);
    }
};

// The two phases, as the product runs them: the planted streams week is the
// streams phase's best plan, its lessons go into the groups model as preset
// lessons, and the planted group week over them has no hard violation.
TEST(PlannedWeekTwoPhases, StreamsThenGroups)
{
    for (const int size : {8, 64}) {
        SCOPED_TRACE(size);
        const PlannerInstance instance = generatePlannerInstance(FixedSeed, size);
        std::unique_ptr<TxpSchedulePlannerInitial> streams =
            buildPlannerInstanceModel(instance, PlannerModelTasks::Streams);
        PlantedStreams phase(*streams, 1);
        addPlannerInstanceStreamGroups(instance, phase);
        phase.SetSeed(FixedSeed);
        phase.InitializePopulation(nullptr);
        phase.MakeBest(plannedWeekGenes(instance, *streams, PlannerModelTasks::Streams));
        std::map<int, TxpSchedulePlannerGroupSchedule> schedules;
        std::unique_ptr<TxpSchedulePlannerInitial> streamGroups;
        phase.BuildGroupSchedules(nullptr, schedules, streamGroups);
        std::set<int> streamMembers;
        for (const PlannerInstanceStream &s : instance.Streams)
            streamMembers.insert(s.GroupIds.begin(), s.GroupIds.end());
        ASSERT_EQ(schedules.size(), streamMembers.size());

        std::unique_ptr<TxpSchedulePlannerInitial> groups =
            buildPlannerInstanceModel(instance, PlannerModelTasks::Groups, &schedules, streamGroups.get());
        ASSERT_FALSE(groups->Schedule().empty());
        const auto genes = plannedWeekGenes(instance, *groups, PlannerModelTasks::Groups);
        const TxpSchedulePlannerIndividFitness fitness = scoreGenes(*groups, genes);
        EXPECT_EQ(hardViolations(fitness), 0) << describe(fitness);
        EXPECT_EQ(fitness.StudySchemeViolations, 0) << describe(fitness);

        // A group lesson moved onto its group's stream lesson loses pairs.
        std::size_t victim = 0;
        while (victim < instance.Works.size()
               && !(instance.Works[victim].GroupId != 0 && streamMembers.count(instance.Works[victim].GroupId)
                    && instance.Works[victim].LessonsPerWeek() == 1))
            ++victim;
        ASSERT_LT(victim, instance.Works.size());
        PlannerWeekSlot streamSlot{};
        for (const PlannerInstanceWork &w : instance.Works)
            for (const PlannerInstanceStream &s : instance.Streams)
                if (w.StreamId == s.Id
                    && std::count(s.GroupIds.begin(), s.GroupIds.end(), instance.Works[victim].GroupId))
                    streamSlot = w.Planted.front();
        ASSERT_NE(streamSlot.Day, 0);
        auto moved = genes;
        const std::size_t groupWork = victim - (instance.Works.size() - genes.size()); // streams come first
        moved[groupWork].Days = {{std::uint8_t(streamSlot.Day), std::uint8_t(streamSlot.Pair)}};
        EXPECT_GT(hardViolations(scoreGenes(*groups, moved)), 0);
    }
}

// The scoring sees a broken week: one gene moved onto a busy pair of its
// teacher, or onto a slot where its group already has a lesson, loses pairs.
TEST(PlannedWeekBroken, AMovedGeneScoresHardViolations)
{
    const PlannerInstance instance = generatePlannerInstance(FixedSeed, 8);
    std::unique_ptr<TxpSchedulePlannerInitial> model = buildPlannerInstanceModel(instance);
    const auto planted = plannedWeekGenes(instance, *model);
    ASSERT_EQ(hardViolations(scoreGenes(*model, planted)), 0);

    // The first group work of one pair a lesson and one lesson a week.
    std::size_t victim = instance.Works.size();
    for (std::size_t w = 0; w < instance.Works.size() && victim == instance.Works.size(); ++w) {
        const PlannerInstanceWork &work = instance.Works[w];
        if (work.GroupId != 0 && work.PairsPerLesson == 1 && work.LessonsPerWeek() == 1)
            victim = w;
    }
    ASSERT_LT(victim, instance.Works.size());
    const PlannerInstanceWork &work = instance.Works[victim];

    PlannerWeekSlot teacherBusy{};
    for (const PlannerInstanceBusy &busy : instance.TeacherBusy) {
        if (busy.Id == work.TeacherId)
            teacherBusy = busy.Slot;
    }
    ASSERT_NE(teacherBusy.Day, 0) << "the teacher of the work has no busy pair";
    PlannerWeekSlot groupTaken{};
    for (std::size_t w = 0; w < instance.Works.size(); ++w) {
        if (w != victim && instance.Works[w].GroupId == work.GroupId)
            groupTaken = instance.Works[w].Planted.front();
    }
    ASSERT_NE(groupTaken.Day, 0);

    for (const PlannerWeekSlot moved : {teacherBusy, groupTaken}) {
        SCOPED_TRACE(std::to_string(moved.Day) + "/" + std::to_string(moved.Pair));
        auto genes = planted;
        genes[victim].Days = {{std::uint8_t(moved.Day), std::uint8_t(moved.Pair)}};
        EXPECT_GT(hardViolations(scoreGenes(*model, genes)), 0);
    }
}

// The generator's promises about the planted week and the restrictions.
TEST(PlannerInstanceShape, PlantedWeekAndRestrictions)
{
    for (const int size : {8, 32}) {
        SCOPED_TRACE(size);
        const PlannerInstance in = generatePlannerInstance(FixedSeed, size);
        EXPECT_EQ(in.TermStart.dayOfWeek(), 1);
        EXPECT_EQ(in.TermEnd().dayOfWeek(), 7);
        std::set<std::pair<int, int>> teacherSlots;
        std::map<int, int> load;
        std::map<int, int> plansOfGroup;
        for (const PlannerInstanceWork &w : in.Works) {
            ASSERT_FALSE(w.Planted.empty());
            EXPECT_EQ(w.TotalPairs(), w.LessonsPerWeek() * w.PairsPerLesson * in.Weeks) << w.Id;
            EXPECT_GE(w.Themes.size(), 6u);
            EXPECT_LE(w.Themes.size(), 20u);
            for (const PlannerInstanceTheme &t : w.Themes) {
                EXPECT_EQ(t.Pairs % w.PairsPerLesson, 0);
                EXPECT_GE(t.Pairs, 1);
                EXPECT_LE(t.Pairs, 4);
            }
            if (w.GroupId != 0)
                ++plansOfGroup[w.GroupId];
            for (const PlannerWeekSlot &s : w.Planted) {
                EXPECT_GE(s.Day, 1);
                EXPECT_LE(s.Day, 6);
                EXPECT_LE(s.Pair + w.PairsPerLesson - 1, in.PairsPerDay);
                for (int i = 0; i < w.PairsPerLesson; ++i)
                    teacherSlots.insert({w.TeacherId, (s.Day * 10 + s.Pair + i)});
                load[w.TeacherId] += w.PairsPerLesson;
            }
        }
        for (const PlannerInstanceTeacher &t : in.Teachers)
            EXPECT_LE(load[t.Id], t.WeeklyPairsCap) << t.Id;
        for (const auto &[group, plans] : plansOfGroup) {
            EXPECT_GE(plans, 8) << group;
            EXPECT_LE(plans, 14) << group;
        }
        for (const PlannerInstanceBusy &b : in.TeacherBusy)
            EXPECT_EQ(teacherSlots.count({b.Id, b.Slot.Day * 10 + b.Slot.Pair}), 0u) << b.Id;
        EXPECT_GE(in.Teachers.size(), std::size_t(size * 3 / 2));
        EXPECT_GE(in.Rooms.size(), std::size_t(size));
        for (const PlannerInstanceStream &s : in.Streams) {
            EXPECT_GE(s.GroupIds.size(), 3u);
            EXPECT_LE(s.GroupIds.size(), 6u);
        }
    }
}

TEST(PlannerInstanceSeed, SameSeedSameInstanceOtherSeedOther)
{
    const std::string first = dump(generatePlannerInstance(FixedSeed, 16));
    EXPECT_EQ(dump(generatePlannerInstance(FixedSeed, 16)), first);
    EXPECT_NE(dump(generatePlannerInstance(FixedSeed + 1, 16)), first);
}

// Two runs of the same seed write the same file; another seed another one.
TEST(PlannerInstanceSql, SameSeedSameBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.sql"));
    const QString b = dir.filePath(QStringLiteral("b.sql"));
    writeInstanceSql(generatePlannerInstance(FixedSeed, 32), a);
    writeInstanceSql(generatePlannerInstance(FixedSeed, 32), b);
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fb.open(QIODevice::ReadOnly));
    const QByteArray bytes = fa.readAll();
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes, fb.readAll());
    EXPECT_NE(plannerInstanceSql(generatePlannerInstance(FixedSeed + 1, 32)), bytes);
}

// Every row of the instance is there under its key: a plan per group work,
// an item per theme with its hours, teacher and room, a stream item per
// stream theme listing all the stream's groups, a busy row per restriction.
TEST(PlannerInstanceSql, RowsOfTheInstance)
{
    const PlannerInstance in = generatePlannerInstance(FixedSeed, 8);
    const QString sql = QString::fromUtf8(plannerInstanceSql(in));
    EXPECT_TRUE(sql.startsWith(QStringLiteral("-- "))) << sql.left(80).toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("\nBEGIN;\n")));
    EXPECT_TRUE(sql.endsWith(QStringLiteral("COMMIT;\n")));
    for (const PlannerInstanceWork &w : in.Works) {
        for (const PlannerInstanceTheme &t : w.Themes) {
            const QString row =
                w.GroupId != 0
                    ? QStringLiteral("(%1, %2, %3, %4, ARRAY[%5]::integer[], ARRAY[%6]::integer[], %7, %8, %9)")
                          .arg(t.Id)
                          .arg(w.Id)
                          .arg(w.LessonKindId)
                          .arg(w.GroupId)
                          .arg(w.TeacherId)
                          .arg(w.RoomId)
                          .arg(2 * t.Pairs)
                          .arg(t.Number)
                          .arg(2 * w.PairsPerLesson)
                    : QStringLiteral("(%1, %1, ARRAY[%2]::integer[], ARRAY[%3]::integer[], ARRAY[%4]::integer[])")
                          .arg(t.Id)
                          .arg([&] {
                              QStringList ids;
                              for (const auto &s : in.Streams)
                                  if (s.Id == w.StreamId)
                                      for (const int g : s.GroupIds)
                                          ids << QString::number(g);
                              return ids.join(QLatin1Char(','));
                          }())
                          .arg(w.TeacherId)
                          .arg(w.RoomId);
            EXPECT_TRUE(sql.contains(row)) << row.toStdString();
        }
    }
    auto rowsOf = [&](const QString &Table) {
        const qsizetype from = sql.indexOf(QStringLiteral("INSERT INTO ") + Table + QStringLiteral(" ("));
        if (from < 0)
            return qsizetype(0);
        const qsizetype to = sql.indexOf(QStringLiteral(";\n"), from);
        return sql.mid(from, to - from).count(QStringLiteral("\n  ("));
    };
    EXPECT_EQ(rowsOf(QStringLiteral("schedule_teachers")), qsizetype(in.TeacherBusy.size()));
    EXPECT_EQ(rowsOf(QStringLiteral("schedule_rooms")), qsizetype(in.RoomBusy.size()));
    EXPECT_EQ(rowsOf(QStringLiteral("schedule_groups")), qsizetype(in.GroupBusy.size()));
    EXPECT_EQ(rowsOf(QStringLiteral("people")), qsizetype(in.Teachers.size()));
    EXPECT_EQ(rowsOf(QStringLiteral("schedule_calendar_dates")), qsizetype(in.Groups.size()) * in.Weeks);
}

// The realistic profile: the planted lessons (presets first, holidays
// skipped, the steps kept, exams in the examination week) laid out by our
// expansion from the planted genes place every pair without a hard
// violation, and no lesson lands on a holiday.
class RealisticPlannedWeek : public ::testing::TestWithParam<int>
{
};

TEST_P(RealisticPlannedWeek, ScoresNoHardViolation)
{
    const PlannerInstance instance = generatePlannerInstance(FixedSeed, GetParam(), PlannerInstanceProfile::Realistic);
    ASSERT_EQ(int(instance.Groups.size()), GetParam());
    std::unique_ptr<TxpSchedulePlannerInitial> model = buildPlannerInstanceModel(instance);
    const auto genes = plannedWeekGenes(instance, *model);
    TxpSchedulePlannerGeneticAlgGroups algorithm(*model, 1);
    TxpSchedulePlannerPresetState start;
    {
        TxpSchedulePlannerIndividual base(*model, nullptr, 1);
        base.BuildPresetBase(start.Schedule, start.Cursors, start.ThemeEndDates, start.Occupancy);
    }
    TxpSchedulePlannerIndividual individual(*model, &start, 2);
    individual.Genes = genes;
    individual.ExpandFullSchedule();
    TxpSchedulePlannerIndividFitness fitness;
    algorithm.CalcFitness(fitness, nullptr, individual);
    EXPECT_EQ(hardViolations(fitness), 0) << describe(fitness);
    EXPECT_EQ(fitness.StudySchemeViolations, 0) << describe(fitness);
    int pairs = 0;
    for (const auto &work : instance.Works)
        pairs += work.TotalPairs();
    EXPECT_EQ(fitness.PlacedPairs, pairs);
    EXPECT_TRUE(TxpSchedulePlannerDiagnosis(*model).PreCheck().empty());

    // Each lesson where the generator planted it: the grid's lessons by
    // work, date and first pair are the works' planted lessons (an exam at
    // its exam day), none on a holiday.
    const TxpSchedulePlannerRepository &r = model->Repository();
    const TxpSchedulePlannerFullSchedule &grid = individual.FullSchedule();
    std::map<const TxpSchedulePlannerInitialWork *, std::size_t> workIndex;
    for (std::size_t w = 0; w < model->Works().size(); ++w)
        workIndex[model->Works()[w]] = w;
    std::vector<std::vector<PlannerDatedLesson>> laid(instance.Works.size());
    for (std::size_t row = 0; row < grid.size(); ++row) {
        for (std::size_t slot = 0; slot < grid.SlotCount(); ++slot) {
            const auto *theme = grid[row][slot].Theme;
            if (!theme || theme == model->BusyTheme() || !theme->Work())
                continue;
            const int pair = int(slot) % r.PairsPerDay() + 1;
            // The first pair of a lesson: the slot before holds another lesson or none.
            const std::size_t w = workIndex.at(theme->Work());
            const int perLesson = instance.Works[w].PairsPerLesson;
            const QDate date = instance.TermStart.addDays(int(slot) / r.PairsPerDay());
            EXPECT_EQ(std::count(instance.Holidays.begin(), instance.Holidays.end(), date), 0)
                << date.toString(Qt::ISODate).toStdString();
            if (!laid[w].empty() && laid[w].back().Date == date && pair - laid[w].back().Pair < perLesson)
                continue;
            laid[w].push_back({date, pair});
        }
    }
    for (std::size_t w = 0; w < instance.Works.size(); ++w) {
        if (instance.Works[w].StreamId != 0)
            continue; // the streams' lessons are laid out by their own phase
        EXPECT_EQ(laid[w], instance.Works[w].Lessons) << "work " << instance.Works[w].Id << " kind "
                                                     << instance.Works[w].LessonKindId;
    }

    // The streams alone, as the streams phase scores them.
    std::unique_ptr<TxpSchedulePlannerInitial> streams = buildPlannerInstanceModel(instance, PlannerModelTasks::Streams);
    TxpSchedulePlannerGeneticAlgStreams streamAlgorithm(*streams, 1);
    streamAlgorithm.SetSeed(FixedSeed);
    streamAlgorithm.InitializePopulation(nullptr);
    TxpSchedulePlannerIndividual streamIndividual(*streams, &streamAlgorithm.PresetTemplate(), 1);
    streamIndividual.Genes = plannedWeekGenes(instance, *streams, PlannerModelTasks::Streams);
    streamIndividual.ExpandFullSchedule();
    TxpSchedulePlannerIndividFitness streamFitness;
    streamAlgorithm.CalcFitness(streamFitness, nullptr, streamIndividual);
    EXPECT_EQ(hardViolations(streamFitness), 0) << describe(streamFitness);
    int streamPairs = 0;
    for (const auto &work : instance.Works)
        streamPairs += work.StreamId != 0 ? work.TotalPairs() : 0;
    EXPECT_EQ(streamFitness.PlacedPairs, streamPairs);
}

INSTANTIATE_TEST_SUITE_P(DefaultSizes, RealisticPlannedWeek, ::testing::ValuesIn(plannerDefaultSizes()));

// What makes the profile realistic is really there: holidays in no period,
// exams and credits in the examination week after their plan's last lesson,
// dated restrictions off the plant, preset lessons, the kind's step in days
// and streams every other week.
TEST(RealisticInstanceShape, HolidaysExamsDatedPresetsSteps)
{
    for (const int size : {8, 32}) {
        SCOPED_TRACE(size);
        const PlannerInstance in = generatePlannerInstance(FixedSeed, size, PlannerInstanceProfile::Realistic);
        ASSERT_FALSE(in.Holidays.empty());
        const QDate examWeek = in.TermStart.addDays(in.StudyWeeks * 7);
        for (const QDate &holiday : in.Holidays) {
            EXPECT_LT(holiday, examWeek);
            EXPECT_NE(holiday.dayOfWeek(), 7);
            for (const PlannerInstancePeriod &p : in.Periods())
                EXPECT_FALSE(p.From <= holiday && holiday <= p.To) << holiday.toString(Qt::ISODate).toStdString();
        }
        int exams = 0, credits = 0, presets = 0, stepWeeks = 0, stepDays = 0, examPeriods = 0;
        for (const PlannerInstancePeriod &p : in.Periods())
            examPeriods += p.ProcessId == in.ExamProcessId && p.From >= examWeek ? 1 : 0;
        EXPECT_GT(examPeriods, 0);
        for (std::size_t w = 0; w < in.Works.size(); ++w) {
            const PlannerInstanceWork &work = in.Works[w];
            ASSERT_FALSE(work.Lessons.empty()) << work.Id;
            EXPECT_EQ(int(work.Lessons.size()) * work.PairsPerLesson, work.TotalPairs()) << work.Id;
            for (const PlannerDatedLesson &lesson : work.Lessons) {
                EXPECT_EQ(std::count(in.Holidays.begin(), in.Holidays.end(), lesson.Date), 0) << work.Id;
                EXPECT_NE(lesson.Date.dayOfWeek(), 7);
                EXPECT_EQ(lesson.Date >= examWeek, work.IsExam) << work.Id;
            }
            const PlannerInstanceLessonKind *kind = in.LessonKind(work.LessonKindId);
            ASSERT_NE(kind, nullptr);
            if (work.IsExam) {
                (kind->ExamType == 9 ? exams : credits) += 1;
                EXPECT_EQ(work.BeforeExamSpace, kind->ExamType == 9 ? in.ExamSpace : in.CreditSpace);
                // It follows its plan's work, whose last lesson is before it.
                ASSERT_GT(w, 0u);
                std::size_t plan = w - 1;
                while (in.Works[plan].IsExam)
                    --plan;
                EXPECT_EQ(in.Works[plan].Id, work.Id);
                EXPECT_LT(in.Works[plan].Lessons.back().Date, work.Lessons.front().Date);
            }
            presets += work.PresetLessons > 0 ? 1 : 0;
            stepWeeks += work.StepInWeeks > 0 ? 1 : 0;
            if (kind->StepInDays > 0) {
                ++stepDays;
                for (std::size_t k = 1; k < work.Lessons.size(); ++k)
                    EXPECT_GE(work.Lessons[k - 1].Date.daysTo(work.Lessons[k].Date), kind->StepInDays) << work.Id;
            }
            if (work.StepInWeeks > 0) {
                for (std::size_t k = 1; k < work.Lessons.size(); ++k)
                    EXPECT_GE(work.Lessons[k - 1].Date.daysTo(work.Lessons[k].Date), 7) << work.Id;
            }
        }
        EXPECT_GT(exams, 0);
        EXPECT_GT(credits, 0);
        EXPECT_GT(presets, 0);
        EXPECT_GT(stepWeeks, 0);
        EXPECT_GT(stepDays, 0);
        int dated = 0;
        for (const auto *list : {&in.TeacherBusy, &in.RoomBusy, &in.GroupBusy})
            for (const PlannerInstanceBusy &b : *list)
                if (b.Dated()) {
                    ++dated;
                    EXPECT_LE(b.From, b.To);
                    EXPECT_LE(b.To, in.TermEnd());
                }
        EXPECT_GT(dated, 0);
        // No planted lesson of a teacher on one of its busy pairs.
        for (const PlannerInstanceWork &work : in.Works) {
            for (const PlannerDatedLesson &lesson : work.Lessons) {
                for (const PlannerInstanceBusy &b : in.TeacherBusy) {
                    const bool slot = b.Id == work.TeacherId && b.Slot.Day == lesson.Date.dayOfWeek()
                                      && lesson.Pair <= b.Slot.Pair && b.Slot.Pair < lesson.Pair + work.PairsPerLesson;
                    const bool dates = !b.Dated() || (b.From <= lesson.Date && lesson.Date <= b.To);
                    EXPECT_FALSE(slot && dates) << work.Id;
                }
            }
        }
    }
}

// The two phases, as the product runs them on the realistic profile: the
// planted streams week is the streams phase's best plan, its lessons go into
// the groups model as preset lessons beside the preset plan lessons, and the
// planted group week over them has no hard violation.
TEST(RealisticPlannedWeek, StreamsThenGroups)
{
    for (const int size : {8, 64}) {
        SCOPED_TRACE(size);
        const PlannerInstance in = generatePlannerInstance(FixedSeed, size, PlannerInstanceProfile::Realistic);
        std::vector<PlannerFetPlacement> planted;
        for (const PlannerFetActivity &a : plannerFetActivities(in)) {
            const PlannerInstanceWork &work = in.Works[std::size_t(a.WorkIndex)];
            const PlannerWeekSlot slot = work.Planted[std::size_t(a.Lesson)];
            planted.push_back({a.Id, plannerFetDayName(slot.Day), plannerFetHourName(slot.Pair),
                               QStringLiteral("R%1").arg(work.RoomId)});
        }
        std::vector<QString> problems;
        const PlannerPlanScore score = scoreFetTimetable(in, planted, &problems);
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(score.Hard(), 0) << score.LeftPairs << " " << score.SameTeachers << " " << score.SameRooms << " "
                                   << score.StreamClashes;
        EXPECT_EQ(score.Order, 0);
    }
}

// The parts' tables of the rooms' alternatives say slot by slot what the
// model says: the same alternatives, and a room blocked where it is busy in
// the preset grid or busy then.
TEST(RealisticInstanceParts, RoomAlternativesAndBlockedSlotsAsTheModel)
{
    const PlannerInstance in = generatePlannerInstance(FixedSeed, 16, PlannerInstanceProfile::Realistic);
    // The groups phase's model, its preset grid the streams phase's plan.
    std::unique_ptr<TxpSchedulePlannerInitial> streamsModel = buildPlannerInstanceModel(in, PlannerModelTasks::Streams);
    std::map<int, TxpSchedulePlannerGroupSchedule> schedules;
    std::unique_ptr<TxpSchedulePlannerInitial> streamGroups;
    {
        TxpSchedulePlannerGeneticAlgStreams streams(*streamsModel, 1);
        addPlannerInstanceStreamGroups(in, streams);
        streams.SetSeed(FixedSeed);
        streams.InitializePopulation(nullptr);
        streams.BuildGroupSchedules(nullptr, schedules, streamGroups);
    }
    std::unique_ptr<TxpSchedulePlannerInitial> model =
        buildPlannerInstanceModel(in, PlannerModelTasks::Groups, &schedules, streamGroups.get());
    ASSERT_FALSE(model->Schedule().empty());
    ASSERT_TRUE(model->RoomsAlternatives().HasAny());
    TxpSchedulePlannerGeneticAlgGroups algorithm(*model, 1);
    algorithm.SetSeed(FixedSeed);
    algorithm.InitializePopulation(nullptr);
    const TxpSchedulePlannerParts *parts = algorithm.Parts();
    ASSERT_NE(parts, nullptr);
    const TxpSchedulePlannerRepository &repository = model->Repository();
    const int p = repository.PairsPerDay();
    int presetBusy = 0;
    int busy = 0;
    int free = 0;
    for (int room = 0; room < repository.Rooms.Count(); ++room) {
        const TXArray *others = model->RoomsAlternatives().Get(room);
        const std::span<const std::int32_t> flat = parts->RoomAlternatives(room);
        EXPECT_EQ(TXArray(flat.begin(), flat.end()), others ? *others : TXArray()) << room;
        for (int s = 0; s < repository.SlotsCount(); ++s) {
            const bool inPreset = model->RoomPresetBusy(room, s);
            const bool isBusy = model->RoomsBusy().IsBusy(room, repository.StartDay() + s / p, s % p + 1);
            presetBusy += inPreset ? 1 : 0;
            busy += isBusy ? 1 : 0;
            free += inPreset || isBusy ? 0 : 1;
            EXPECT_EQ(parts->RoomBlocked(room, s), inPreset || isBusy) << room << " " << s;
        }
    }
    // Each kind of slot is met.
    EXPECT_GT(presetBusy, 0);
    EXPECT_GT(busy, 0);
    EXPECT_GT(free, 0);
    EXPECT_TRUE(parts->RoomAlternatives(-1).empty());
    EXPECT_TRUE(parts->RoomAlternatives(repository.Rooms.Count()).empty());
}

// The realistic rows: the same seed the same bytes, with the examination
// process, the exam kinds, the dated restrictions and the preset rows.
TEST(RealisticInstanceSql, SameSeedSameBytes)
{
    const QByteArray first = plannerInstanceSql(generatePlannerInstance(FixedSeed, 16, PlannerInstanceProfile::Realistic));
    EXPECT_EQ(plannerInstanceSql(generatePlannerInstance(FixedSeed, 16, PlannerInstanceProfile::Realistic)), first);
    EXPECT_NE(plannerInstanceSql(generatePlannerInstance(FixedSeed, 16)), first);
    EXPECT_NE(dump(generatePlannerInstance(FixedSeed, 16, PlannerInstanceProfile::Realistic)),
              dump(generatePlannerInstance(FixedSeed, 16)));
    const QString sql = QString::fromUtf8(first);
    EXPECT_TRUE(sql.contains(QStringLiteral("'Экзаменационная сессия'")));
    EXPECT_TRUE(sql.contains(QStringLiteral("before_exam_space, before_test_space")));
}

} // namespace
