/*
 * Builds the planner's model directly from an instance, and derives from the same instance the
 * genes of its planted week and the registration of its stream groups. The model is filled in a
 * fixed order: tasks with their works and themes, the repository, the stream schedules, busy
 * pairs, preset lessons, calendar periods and at last the preset bits. The filter takes() picks
 * the works both for the model and for the genes, so both calls need the same Tasks value.
 * plannedWeekGenes relies on the works having the same order in the model and in the instance, and
 * checks it by count and plan id.
 */
#include "PlannerInstanceModel.h"

#include "PlannerInstanceSql.h"

#include "DateUtils.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"

#include <QString>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

// Outside All, the two comparisons must agree. A work with StreamId 7 gives true == true for
// Streams and is taken, and false == true for Groups and is skipped; a work with StreamId 0 goes
// the other way round.
bool takes(PlannerModelTasks Tasks, const PlannerInstanceWork &Work)
{
    return Tasks == PlannerModelTasks::All || (Tasks == PlannerModelTasks::Streams) == (Work.StreamId != 0);
}

} // namespace

std::unique_ptr<TxpSchedulePlannerInitial>
buildPlannerInstanceModel(const PlannerInstance &Instance, PlannerModelTasks Tasks,
                          const std::map<int, TxpSchedulePlannerGroupSchedule> *StreamSchedules,
                          const TxpSchedulePlannerInitial *StreamGroupsModel)
{
    const TxpPlannerDay start = xp::plannerDayOf(Instance.TermStart);
    const TxpPlannerDay end = xp::plannerDayOf(Instance.TermEnd());
    auto model = std::make_unique<TxpSchedulePlannerInitial>(TDateTime(start), TDateTime(end),
                                                             std::uint8_t(Instance.PairsPerDay));
    std::map<int, std::vector<int>> streamGroups;
    for (const PlannerInstanceStream &stream : Instance.Streams)
        streamGroups[stream.Id] = stream.GroupIds;
    std::map<int, const PlannerInstanceRoom *> rooms;
    for (const PlannerInstanceRoom &room : Instance.Rooms)
        rooms[room.Id] = &room;

    std::map<int, int> lastTheme; // plan id → its work's last theme (an exam waits for it)
    for (const PlannerInstanceWork &item : Instance.Works) {
        if (!takes(Tasks, item))
            continue;
        const PlannerInstanceLessonKind *kind = Instance.LessonKind(item.LessonKindId);
        // Keyed as the input builder keys them: a stream's work by the stream.
        TxpSchedulePlannerInitialTask *task = nullptr;
        TxpSchedulePlannerInitialWork *work = nullptr;
        // The first argument of GetOrAddWork, the stream's id or the plan's id, is the value
        // plannedWeekGenes later expects from PlanId(). A work that names an unknown stream raises
        // std::out_of_range from at().
        if (item.StreamId != 0) {
            task = model->GetOrAddTask(item.StreamId, streamGroups.at(item.StreamId));
            work = task->GetOrAddWork(item.StreamId, item.StreamId, item.LessonKindId, 0);
            work->StepInWeeks = item.StepInWeeks;
        } else {
            task = model->GetOrAddGroupTask(item.GroupId, item.GroupId);
            work = task->GetOrAddWork(item.Id, item.DisciplineId, item.LessonKindId, 0);
        }
        // A plan's items chain in order, whatever their lesson kind.
        int previous = item.IsExam ? lastTheme[item.Id] : 0;
        // Themes 11, 12, 13 of a plan get the predecessors 0, 11, 12, and 13 is kept in lastTheme.
        // The plan's exam work has the same Id, so its first theme gets 13. This needs the exam
        // work to stand after the plan's other work in Works; otherwise the lookup yields 0 and
        // the exam waits for nothing.
        for (const PlannerInstanceTheme &t : item.Themes) {
            TxpScedulePlannerInitialWorkTheme *theme = work->GetOrAddTheme(t.Id);
            theme->SetPairsPerLesson(std::uint8_t(item.PairsPerLesson));
            theme->SetPairs(std::uint16_t(t.Pairs));
            theme->SetTeachers(QString::number(item.TeacherId));
            theme->SetRooms(QString::number(item.RoomId));
            theme->PrevThemeId = previous;
            theme->OrgId = item.StreamId != 0 ? 1 : 0; // the stream's one organisation group
            // An unknown lesson kind gives a null pointer, and then the step is 0.
            theme->StepInDays = kind ? kind->StepInDays : 0;
            theme->IsExam = item.IsExam;
            // The -1 keeps a theme that is no exam distinct from an exam with a space of 0.
            theme->BeforeExamSpace = item.IsExam ? item.BeforeExamSpace : -1;
            previous = t.Id;
        }
        // Stream works stay out of the map, so no theme of a stream becomes the predecessor of an
        // exam.
        if (item.StreamId == 0)
            lastTheme[item.Id] = previous;
    }
    for (const PlannerInstanceRoom &room : Instance.Rooms) {
        // Rooms, teachers and groups go in whole, whatever Tasks says, and not only those used by
        // the works taken above.
        model->Repository().Rooms.Add(room.Id);
        for (const int alternative : room.Alternatives)
            model->RoomsAlternatives().Add(room.Id, alternative);
    }
    for (const PlannerInstanceTeacher &teacher : Instance.Teachers)
        model->Repository().Teachers.Add(teacher.Id);
    for (const PlannerInstanceGroup &group : Instance.Groups)
        model->Repository().Groups.Add(group.Id);
    // Both pointers are needed; with either one null the step is skipped. The loop first makes
    // sure that each scheduled group has a task, even when the group has no work of its own in the
    // instance.
    if (StreamSchedules && StreamGroupsModel) {
        for (const auto &entry : *StreamSchedules)
            model->GetOrAddGroupTask(entry.first, entry.first);
        model->ApplyStreamSchedules(*StreamSchedules, *StreamGroupsModel);
    }
    model->Repository().Complete();

    const TDateTime from(start);
    const TDateTime to(end);
    // A busy pair without dates covers the whole term: day 2, pair 3 then means the third pair of
    // each Tuesday from start to end. A dated one keeps its own limits.
    auto span = [&](const PlannerInstanceBusy &Busy) {
        return Busy.Dated() ? std::pair(TDateTime(xp::plannerDayOf(Busy.From)), TDateTime(xp::plannerDayOf(Busy.To)))
                            : std::pair(from, to);
    };
    for (const PlannerInstanceBusy &busy : Instance.TeacherBusy)
        model->TeachersBusy().AddBusy(busy.Id, span(busy).first, span(busy).second, busy.Slot.Day, busy.Slot.Pair);
    for (const PlannerInstanceBusy &busy : Instance.RoomBusy)
        model->RoomsBusy().AddBusy(busy.Id, span(busy).first, span(busy).second, busy.Slot.Day, busy.Slot.Pair);
    // A stream is busy when one of its groups is.
    for (const PlannerInstanceBusy &busy : Instance.GroupBusy) {
        model->GroupsBusy().AddBusy(busy.Id, span(busy).first, span(busy).second, busy.Slot.Day, busy.Slot.Pair);
        // Group 5 in streams 1 and 3 makes three entries, for 5, 1 and 3. Streams share the table
        // with the groups, so a stream id must not equal a group id.
        for (const PlannerInstanceStream &stream : Instance.Streams) {
            if (std::find(stream.GroupIds.begin(), stream.GroupIds.end(), busy.Id) != stream.GroupIds.end())
                model->GroupsBusy().AddBusy(stream.Id, span(busy).first, span(busy).second, busy.Slot.Day,
                                            busy.Slot.Pair);
        }
    }
    // The preset lessons of the groups' plans at their planted times.
    if (Tasks != PlannerModelTasks::Streams) {
        for (const PlannerInstanceWork &work : Instance.Works) {
            if (work.StreamId != 0)
                continue;
            // The count is limited by both numbers: 4 preset lessons with only 3 dated ones give
            // 3. Each is added with its date as both limits, so it holds for that one day and not
            // weekly.
            for (int k = 0; k < work.PresetLessons && k < int(work.Lessons.size()); ++k) {
                const PlannerDatedLesson &lesson = work.Lessons[std::size_t(k)];
                const TDateTime day(xp::plannerDayOf(lesson.Date));
                model->PresetWorkPairs().Add(work.Id, work.LessonKindId, day, day, lesson.Date.dayOfWeek(), lesson.Pair);
            }
        }
    }
    // Every task's periods: no period over a Sunday nor a holiday.
    const std::vector<PlannerInstancePeriod> periods = Instance.Periods();
    // This has to follow the stream schedules, because tasks created there need their periods too.
    for (const auto &task : model->Tasks()) {
        for (const PlannerInstancePeriod &period : periods)
            model->Calendar().AddPeriod(task->Id(), period.ProcessId, TDateTime(xp::plannerDayOf(period.From)),
                                        TDateTime(xp::plannerDayOf(period.To)));
    }
    // Comes last, when the preset lessons and the periods are all in place.
    model->BuildPresetBits();
    return model;
}

std::vector<TxpScedulePlannerWorkSchedule> plannedWeekGenes(const PlannerInstance &Instance,
                                                           const TxpSchedulePlannerInitial &Model,
                                                           PlannerModelTasks Tasks)
{
    std::vector<const PlannerInstanceWork *> works;
    for (const PlannerInstanceWork &work : Instance.Works)
        if (takes(Tasks, work))
            works.push_back(&work);
    // The equal count also keeps the index into Works() below within range.
    if (Model.Works().size() != works.size())
        throw std::logic_error("plannedWeekGenes: the model is not the instance's");
    std::vector<TxpScedulePlannerWorkSchedule> genes(works.size());
    for (std::size_t w = 0; w < works.size(); ++w) {
        const PlannerInstanceWork &work = *works[w];
        // Catches a model with the right number of works in another order, which would give a work
        // the days of another one.
        if (Model.Works()[w]->PlanId() != (work.StreamId != 0 ? work.StreamId : work.Id))
            throw std::logic_error("plannedWeekGenes: works out of order");
        for (const PlannerWeekSlot &slot : work.Planted)
            genes[w].Days.push_back({std::uint8_t(slot.Day), std::uint8_t(slot.Pair)});
        // The planted slots may stand in any order; sorting gives the same week the same genes. A
        // work without planted slots keeps its place with an empty list.
        Model.WorkDaysSorter().Sort(genes[w]);
    }
    return genes;
}

void addPlannerInstanceStreamGroups(const PlannerInstance &Instance, TxpSchedulePlannerGeneticAlgStreams &Streams)
{
    // Counts the stream works, not the entries of Streams, and moves on once per such work. The
    // third group (m = 2) of the second stream work (index 1) gets StreamCourseBase + 1 * 8 + 2 =
    // base + 10. plannerInstanceSql computes the same key, so the two formulas must change
    // together, and 8 groups per stream is the most that fits without overlap.
    int streamIndex = 0;
    for (const PlannerInstanceWork &work : Instance.Works) {
        if (work.StreamId == 0)
            continue;
        for (const PlannerInstanceStream &stream : Instance.Streams) {
            if (stream.Id != work.StreamId)
                continue;
            for (std::size_t m = 0; m < stream.GroupIds.size(); ++m)
                Streams.AddStreamGroup(stream.Id, stream.GroupIds[m],
                                       planner_instance_keys::StreamCourseBase + streamIndex * 8 + int(m),
                                       work.DisciplineId, 1, 0);
        }
        ++streamIndex;
    }
}
