/*
 * Scores the peer's timetable with our own fitness, phase by phase. scoreFetTimetable imports the
 * placements into genes, one entry per work of the instance, and splits them into the leading
 * stream works and the group works. The stream genes are scored first, then made the best plan of
 * a streams run, so that BuildGroupSchedules hands their lessons on to the groups model. After
 * each expansion the rooms are overwritten with the peer's, because the expansion chooses its own.
 * Both phases add to the same hard counts, while the soft value comes from the groups phase alone.
 */
#include "PlannerPlanScore.h"

#include "PlannerInstanceModel.h"

#include "Exception.h"
#include "xpSchedulePlannerDiagnosisUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerRepositoryUnit.h"

#include <map>
#include <memory>
#include <span>
#include <utility>

namespace {

// A streams run whose best plan is the given genes.
class FixedStreams : public TxpSchedulePlannerGeneticAlgStreams
{
public:
    using TxpSchedulePlannerGeneticAlgStreams::TxpSchedulePlannerGeneticAlgStreams;
    // Replaces the front of the population, so InitializePopulation must have run before: front()
    // of an empty population is undefined. GetBestIndivid and BuildGroupSchedules are called only
    // after this.
    void MakeBest(std::vector<TxpScedulePlannerWorkSchedule> Genes)
    {
        auto best = std::make_unique<TxpSchedulePlannerIndividual>(Initial(), &PresetTemplate(), 1);
        best->Genes = std::move(Genes);
        m_population.front() = std::move(best);
    }
};

// Expands the genes over the model's preset lessons, gives the lessons the
// peer's rooms and scores them.
TxpSchedulePlannerIndividFitness scoreGenes(TxpSchedulePlannerGeneticAlg &Algorithm, const PlannerInstance &In,
                                            const PlannerFetTimetable &Timetable,
                                            std::vector<TxpScedulePlannerWorkSchedule> Genes, int FirstWork)
{
    TxpSchedulePlannerInitial &model = Algorithm.Initial();
    TxpSchedulePlannerIndividual individual(model, &Algorithm.PresetTemplate(), 2);
    individual.Genes = std::move(Genes);
    individual.ExpandFullSchedule();
    // The rooms are changed in a local grid, which is then put back in place of the expanded one.
    // This has to happen before CalcFitness, or the fitness would judge the rooms of the
    // expansion.
    TxpSchedulePlannerFullSchedule grid = individual.FullSchedule();
    applyFetRooms(In, model, Timetable, grid, FirstWork);
    individual.ReleaseFullSchedule();
    individual.SetFullSchedule(std::move(grid));
    TxpSchedulePlannerIndividFitness fitness;
    Algorithm.CalcFitness(fitness, nullptr, individual);
    return fitness;
}

// The stream lessons handed to the groups take the peer's rooms too (the
// hand-over expands the streams' best again, with rooms of its own choice).
void applyFetRoomsToSchedules(const PlannerInstance &In, const PlannerFetTimetable &Timetable,
                              std::map<int, TxpSchedulePlannerGroupSchedule> &Schedules,
                              TxpSchedulePlannerInitial &StreamGroups)
{
    // By theme: a stream's work in the models is keyed by the stream, the
    // themes keep the instance's ids.
    std::map<int, int> streamWorks; // theme id → the instance's work index
    for (std::size_t w = 0; w < In.Works.size(); ++w)
        if (In.Works[w].StreamId != 0)
            for (const PlannerInstanceTheme &t : In.Works[w].Themes)
                streamWorks[t.Id] = int(w);
    const PlannerFetRooms rooms(In, Timetable);
    TxpSchedulePlannerRepository &r = StreamGroups.Repository();
    const int pairs = r.PairsPerDay();
    for (auto &[group, schedule] : Schedules) {
        for (std::size_t slot = 0; slot < schedule.size(); ++slot) {
            TxpScedulePlannerScheduleItem &item = schedule[slot];
            // Slots without a lesson, busy marks and themes that belong to no work have no room to
            // take over.
            if (!item.Theme || item.Theme == StreamGroups.BusyTheme() || !item.Theme->Work())
                continue;
            const auto work = streamWorks.find(item.Theme->Id);
            if (work == streamWorks.end())
                continue;
            // Slots run through the days from StartDay, and pairs count from 1. With 6 pairs a
            // day, slot 14 is two days after the start (14 / 6), pair 3 (14 % 6 + 1).
            const int room = rooms.At(work->second, xp::plannerIsoWeekday(r.StartDay() + int(slot) / pairs),
                                      int(slot) % pairs + 1);
            // Three answers are told apart: below 0 keeps the room chosen by the hand-over, above
            // 0 sets that room, and 0 leaves the lesson with no room.
            if (room < 0)
                continue;
            if (room > 0) {
                // The item refers to rooms by their index in the repository, not by the instance's
                // room id.
                const std::int32_t index = r.Rooms.Add(room);
                schedule.SetRooms(item, std::span<const std::int32_t>(&index, 1));
            } else {
                schedule.SetRooms(item, {});
            }
        }
    }
}

} // namespace

double plannerSoftValue(const TxpSchedulePlannerIndividFitness &F)
{
    // The factors must equal the weights the fitness gives these terms. A penalty of 101025 with
    // one left pair and one teacher clash leaves 101025 - 100000 - 1000 = 25.
    return F.Penalty - 100000.0 * F.LeftPairs - 1000.0 * F.SameTeachers - 100.0 * F.SameRooms
           - 10000.0 * F.StudySchemeViolations;
}

// Adds instead of assigning, since it runs once for each phase on the same score. StreamClashes is
// not touched here; it is counted from the diagnosis of the streams phase.
void addPlannerHardCounts(PlannerPlanScore &Score, const TxpSchedulePlannerIndividFitness &F)
{
    Score.LeftPairs += F.LeftPairs;
    Score.SameTeachers += F.SameTeachers;
    Score.SameRooms += F.SameRooms;
}

PlannerPlanScore scoreFetTimetable(const PlannerInstance &In, const std::vector<PlannerFetPlacement> &Placements,
                                   std::vector<QString> *Problems)
{
    const std::unique_ptr<TxpSchedulePlannerInitial> all = buildPlannerInstanceModel(In);
    const PlannerFetTimetable timetable = importFetTimetable(In, *all, Placements);
    // Handed over before the check below, so the caller has the import's findings even when the
    // exception is raised.
    if (Problems)
        *Problems = timetable.Problems;
    // Our model holds no work without a lesson: such a timetable (one the
    // peer stopped early) cannot be scored.
    for (std::size_t w = 0; w < timetable.Genes.size(); ++w)
        if (timetable.Genes[w].Days.empty())
            throw Exception(QStringLiteral("scoreFetTimetable: no lesson of work %1 placed").arg(In.Works[w].Id));
    // Counts the stream works at the front of In.Works and stops at the first group work: stream
    // ids 4, 4, 0, 0 give 2. The split relies on all stream works standing before the group works,
    // because the genes are cut at this one index.
    int streamWorks = 0;
    while (streamWorks < int(In.Works.size()) && In.Works[std::size_t(streamWorks)].StreamId != 0)
        ++streamWorks;
    const auto first = timetable.Genes.begin();

    PlannerPlanScore score;
    std::map<int, TxpSchedulePlannerGroupSchedule> schedules;
    std::unique_ptr<TxpSchedulePlannerInitial> streamGroups;
    std::unique_ptr<TxpSchedulePlannerInitial> streams;
    if (streamWorks > 0) {
        streams = buildPlannerInstanceModel(In, PlannerModelTasks::Streams);
        // The order matters: the stream groups and the seed are set before the population is made,
        // and the population has to exist before MakeBest.
        FixedStreams phase(*streams, 1);
        addPlannerInstanceStreamGroups(In, phase);
        phase.SetSeed(In.Seed);
        phase.InitializePopulation(nullptr);
        // A copy, as the genes are used twice: scored first, then moved into the best plan.
        std::vector<TxpScedulePlannerWorkSchedule> genes(first, first + streamWorks);
        addPlannerHardCounts(score, scoreGenes(phase, In, timetable, genes, 0));
        phase.MakeBest(std::move(genes));
        for (const TxpSchedulePlannerFinding &f :
             TxpSchedulePlannerDiagnosis(*streams).RunFindings(*phase.GetBestIndivid(nullptr), phase.LinkedTasks))
            score.StreamClashes += f.Kind == TxpSchedulePlannerFindingKind::StreamClash ? 1 : 0;
        phase.BuildGroupSchedules(nullptr, schedules, streamGroups);
        applyFetRoomsToSchedules(In, timetable, schedules, *streamGroups);
    }
    // Without stream works both pointers are null and the groups model starts with no handed-over
    // lessons. Locals are destroyed in reverse order, so this model goes before the schedules and
    // streamGroups it was built from.
    const std::unique_ptr<TxpSchedulePlannerInitial> groups = buildPlannerInstanceModel(
        In, PlannerModelTasks::Groups, streamGroups ? &schedules : nullptr, streamGroups.get());
    TxpSchedulePlannerGeneticAlgGroups phase(*groups, 1);
    phase.SetSeed(In.Seed);
    phase.InitializePopulation(nullptr);
    // The groups model counts its works from 0, so the offset leads back to the instance: with 2
    // stream works its first work is In.Works[2].
    const TxpSchedulePlannerIndividFitness fitness =
        scoreGenes(phase, In, timetable, std::vector<TxpScedulePlannerWorkSchedule>(first + streamWorks, timetable.Genes.end()),
                   streamWorks);
    addPlannerHardCounts(score, fitness);
    score.Soft = plannerSoftValue(fitness);
    score.Order = fitness.StudySchemeViolations;
    return score;
}
