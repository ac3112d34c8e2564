/*
 * Explains why a timetable cannot be completed, once before a run and once after it. PreCheck only
 * compares demand with supply in the model and tests each work against the calendar. RunFindings
 * replays the expansion of a given plan with a sink that records refusals, reads the unplaced
 * pairs from the cursors, then merges the preset lessons and scans the grid slot by slot for
 * clashes. Both return findings that refer to tasks, works, teachers and rooms by index and to
 * themes by pointer, so they are meaningful only together with the same model.
 */
#include "xpSchedulePlannerDiagnosisUnit.h"

#include "xpBitArrayUnit.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

// A linear search, so the list need not be sorted.
bool holds(const std::vector<std::int32_t> &List, int Index)
{
    return std::find(List.begin(), List.end(), Index) != List.end();
}

// A slot's lesson of this run or of the preset grid; null for an empty or
// only blocked slot.
const TxpScedulePlannerInitialWorkTheme *lessonAt(const TxpSchedulePlannerInitial &Model,
                                                  const TxpScedulePlannerScheduleItem &Item)
{
    // The model's busy theme marks a blocked slot and is not a lesson. A theme without a work is
    // dropped too, so callers may use Work() of the result without a test.
    if (!Item.Theme || Item.Theme == Model.BusyTheme() || !Item.Theme->Work())
        return nullptr;
    return Item.Theme;
}

// Whether two lessons at one slot are the same stream lesson: a groups run
// holds a copy of the stream's work, and so of its theme, in each group's row.
bool sameLesson(const TxpScedulePlannerInitialWorkTheme *A, const TxpScedulePlannerInitialWorkTheme *B)
{
    // The same object is the same lesson. Otherwise the copies are compared by their ids, which
    // needs Work() to be non-null on both sides; lessonAt sees to that.
    if (A == B)
        return true;
    const TxpSchedulePlannerInitialWork *a = A->Work();
    const TxpSchedulePlannerInitialWork *b = B->Work();
    // Membership is tested by address: the work must be one of the objects in its own task's
    // StreamWorks. Equal ids alone are not enough, since two groups may have separate lessons with
    // the same ids.
    const auto ofStream = [](const TxpSchedulePlannerInitialWork *Work) {
        const auto &works = Work->Task()->StreamWorks();
        return std::any_of(works.begin(), works.end(), [Work](const auto &W) { return W.get() == Work; });
    };
    return A->Id == B->Id && a->PlanId() == b->PlanId() && a->CourseId() == b->CourseId()
           && a->EventToolId() == b->EventToolId() && ofStream(a) && ofStream(b);
}

} // namespace

// Counts the slots of the term in which at least one of the task's works could stand. It looks
// only at the calendar, the group's busy pairs and the preset grid, not at teachers or rooms. With
// 10 allowed days of 6 pairs and 8 of those slots busy or preset, the result is 52.
int TxpSchedulePlannerDiagnosis::taskSlots(int Row) const
{
    const TxpSchedulePlannerRepository &repo = m_model.Repository();
    const TxpSchedulePlannerInitialTask &task = *m_model.Tasks()[std::size_t(Row)];
    // Works often share a process; the set asks the calendar once for each. A task without works
    // has no process, so no day is allowed and the result is zero.
    std::set<int> processes;
    for (const auto &work : task.Works())
        processes.insert(work->ProcessIndex());
    int freeSlots = 0;
    for (TxpPlannerDay day = repo.StartDay(); day <= repo.EndDay(); ++day) {
        bool allowed = false;
        // One allowed process is enough to count the day, even if the task's other works may not
        // use it.
        for (int process : processes)
            allowed = allowed || m_model.Calendar().IsAllowed(task.Id(), process, day);
        if (!allowed)
            continue;
        // Pairs are numbered from 1. The busy table is asked by task id, day and pair, the preset
        // grid by row and slot, so both forms of the address are needed.
        for (int pair = 1; pair <= repo.PairsPerDay(); ++pair)
            if (!m_model.GroupsBusy().IsBusyById(task.Id(), day, pair) && !m_model.IsPresetSlot(Row, repo.Slot(day, pair)))
                ++freeSlots;
    }
    return freeSlots;
}

// Looks for contradictions that are visible without running the planner. Shortfalls of tasks come
// first, then of teachers and rooms, then the findings per work. Nothing in the model is changed.
std::vector<TxpSchedulePlannerFinding> TxpSchedulePlannerDiagnosis::PreCheck() const
{
    using Kind = TxpSchedulePlannerFindingKind;
    const TxpSchedulePlannerRepository &repo = m_model.Repository();
    const int pairs = repo.PairsPerDay();
    std::vector<TxpSchedulePlannerFinding> found;
    std::unordered_map<const TxpSchedulePlannerInitialTask *, int> rows;
    // A work knows its task only by pointer, while findings need the row, so the way back is
    // prepared once.
    for (std::size_t t = 0; t < m_model.Tasks().size(); ++t)
        rows.emplace(m_model.Tasks()[t].get(), int(t));

    // Per task: what its works need against what is left to it.
    for (std::size_t t = 0; t < m_model.Tasks().size(); ++t) {
        int needed = 0;
        for (const auto &work : m_model.Tasks()[t]->Works())
            needed += work->Pairs();
        if (needed == 0)
            continue;
        const int available = taskSlots(int(t));
        // Equality is enough: 40 pairs for 40 slots is no finding, 41 is.
        if (needed > available) {
            TxpSchedulePlannerFinding f;
            f.Kind = Kind::TaskShortfall;
            f.Task = int(t);
            f.Needed = needed;
            f.Available = available;
            found.push_back(f);
        }
    }

    // Per teacher and per room without alternatives: the pairs of the
    // themes naming them and their preset lessons against their free slots.
    const auto presetPairs = [this](const std::function<bool(const TxpScedulePlannerInitialWorkTheme &)> &Names) {
        // The set is keyed by slot and theme, so a theme object standing in several rows at one
        // slot counts once, while the same theme at two slots counts twice.
        std::set<std::pair<int, const TxpScedulePlannerInitialWorkTheme *>> lessons;
        const TxpSchedulePlannerFullSchedule &preset = m_model.Schedule();
        for (std::size_t r = 0; r < preset.size(); ++r)
            for (std::size_t s = 0; s < preset.SlotCount(); ++s)
                if (const TxpScedulePlannerInitialWorkTheme *theme = lessonAt(m_model, preset[r][s]); theme && Names(*theme))
                    lessons.emplace(int(s), theme);
        return int(lessons.size());
    };
    // One routine serves teachers and rooms: List picks the theme's list to search, Busy gives the
    // matching table, and Skip leaves out objects whose shortage proves nothing.
    const auto shortfall = [&](Kind K, int Count, const TxpSchedulePlannerInitialBusyPairs &Busy,
                               const std::function<const std::vector<std::int32_t> &(const TxpScedulePlannerInitialWorkTheme &)> &List,
                               const std::function<bool(int)> &Skip) {
        for (int i = 0; i < Count; ++i) {
            if (Skip(i))
                continue;
            // Demand has two parts, the pairs of the themes still to be planned and the preset
            // lessons already in the grid. An object that no lesson names is passed over.
            int needed = 0;
            for (const TxpSchedulePlannerInitialWork *work : m_model.Works())
                for (const auto &theme : work->Themes())
                    if (holds(List(*theme), i))
                        needed += theme->Pairs();
            needed += presetPairs([&](const TxpScedulePlannerInitialWorkTheme &T) { return holds(List(T), i); });
            if (needed == 0)
                continue;
            // Every pair of the term not marked busy counts, whatever the calendars say. With 30
            // pairs needed and 28 free the finding is raised; enough free pairs do not prove that
            // a plan exists.
            int available = 0;
            for (TxpPlannerDay day = repo.StartDay(); day <= repo.EndDay(); ++day)
                for (int pair = 1; pair <= pairs; ++pair)
                    if (!Busy.IsBusy(i, day, pair))
                        ++available;
            if (needed > available) {
                TxpSchedulePlannerFinding f;
                f.Kind = K;
                (K == Kind::TeacherShortfall ? f.Teacher : f.Room) = i;
                f.Needed = needed;
                f.Available = available;
                found.push_back(f);
            }
        }
    };
    shortfall(Kind::TeacherShortfall, repo.Teachers.Count(), m_model.TeachersBusy(),
              [](const TxpScedulePlannerInitialWorkTheme &T) -> const std::vector<std::int32_t> & { return T.Teachers(); },
              [](int) { return false; });
    // A room with alternatives is skipped, because its lessons may move elsewhere. A null list and
    // an empty one both mean that there is no way out.
    shortfall(Kind::RoomShortfall, repo.Rooms.Count(), m_model.RoomsBusy(),
              [](const TxpScedulePlannerInitialWorkTheme &T) -> const std::vector<std::int32_t> & { return T.Rooms(); },
              [this](int Room) {
                  const TXArray *alternatives = m_model.RoomsAlternatives().Get(Room);
                  return alternatives && !alternatives->empty();
              });

    // Per work: what no slot of the term can take.
    std::set<int> themeIds;
    // The ids of all works are gathered before the checks, since a predecessor may belong to
    // another work, even one later in the list.
    for (const TxpSchedulePlannerInitialWork *work : m_model.Works())
        for (const auto &theme : work->Themes())
            themeIds.insert(theme->Id);
    const auto &works = m_model.Works();
    for (std::size_t w = 0; w < works.size(); ++w) {
        const TxpSchedulePlannerInitialWork &work = *works[w];
        if (work.Pairs() == 0)
            continue;
        // at throws if the work's task is not among the model's tasks, so the two lists must
        // agree.
        const int row = rows.at(work.Task());
        const int taskId = work.Task()->Id();
        // The term is tested first, because the exam check below asks about days that may lie past
        // its end.
        const auto allowed = [&](TxpPlannerDay Day) {
            return repo.InTerm(Day) && m_model.Calendar().IsAllowed(taskId, work.ProcessIndex(), Day);
        };
        const auto finding = [&](Kind K) {
            TxpSchedulePlannerFinding f;
            f.Kind = K;
            f.Task = row;
            f.Work = int(w);
            return f;
        };
        bool anyDay = false;
        for (TxpPlannerDay day = repo.StartDay(); day <= repo.EndDay() && !anyDay; ++day)
            anyDay = allowed(day);
        if (!anyDay) {
            found.push_back(finding(Kind::NoCalendarDay));
            // Without a single allowed day the exam check would fail as well, so the themes are
            // left out and the cause is reported once.
            continue;
        }
        for (const auto &theme : work.Themes()) {
            if (theme->Pairs() == 0)
                continue;
            // There is no continue here: the same theme may also get an exam or a predecessor
            // finding.
            if (theme->PairsPerLesson() > pairs) {
                TxpSchedulePlannerFinding f = finding(Kind::LessonLongerThanDay);
                f.Theme = theme.get();
                f.Needed = theme->PairsPerLesson();
                f.Available = pairs;
                found.push_back(f);
            }
            // A negative BeforeExamSpace switches the check off; zero still requires one allowed
            // day for the exam itself.
            if (theme->IsExam && theme->BeforeExamSpace >= 0) {
                bool fits = false;
                for (TxpPlannerDay day = repo.StartDay(); day <= repo.EndDay() && !fits; ++day) {
                    // The window begins with the free days and ends with the exam. If the exam
                    // would fall on Sunday, one more day is taken. With a space of 2 and a Friday
                    // start, Friday plus 2 is Sunday, so the window has 4 days and the exam is on
                    // Monday.
                    int days = theme->BeforeExamSpace + 1;
                    if (xp::plannerIsoWeekday(day + theme->BeforeExamSpace) == 7)
                        ++days;
                    fits = true;
                    // Each day of the window must be in the term and allowed, the free days
                    // included. One bad day rejects this start, and the outer loop tries the next.
                    for (int i = 0; i < days && fits; ++i)
                        fits = allowed(day + i);
                }
                if (!fits) {
                    TxpSchedulePlannerFinding f = finding(Kind::ExamFitsNowhere);
                    f.Theme = theme.get();
                    f.Needed = theme->BeforeExamSpace;
                    found.push_back(f);
                }
            }
            // Zero means no predecessor. Only its presence among the planned themes is tested
            // here, not whether it can be finished in time.
            if (theme->PrevThemeId != 0 && !themeIds.count(theme->PrevThemeId)) {
                TxpSchedulePlannerFinding f = finding(Kind::PredecessorMissing);
                f.Theme = theme.get();
                f.ThemeId = theme->PrevThemeId;
                found.push_back(f);
            }
        }
    }
    return found;
}

// Best is changed on the way: its full schedule is expanded, merged with the preset lessons and
// released at the end. Linked holds for each row the bits of the rows that must not have lessons
// at the same time. The unplaced pairs come first in the result, the clashes after them.
std::vector<TxpSchedulePlannerFinding> TxpSchedulePlannerDiagnosis::RunFindings(TxpSchedulePlannerIndividual &Best,
                                                                               const std::vector<TXBitArray> &Linked) const
{
    using Kind = TxpSchedulePlannerFindingKind;
    using Check = TxpSchedulePlannerPlaceCheck;
    const auto &works = m_model.Works();
    std::unordered_map<const TxpSchedulePlannerInitialTask *, int> rows;
    for (std::size_t t = 0; t < m_model.Tasks().size(); ++t)
        rows.emplace(m_model.Tasks()[t].get(), int(t));

    // The replay: the same expansion, every refusal counted per work.
    // Each candidate once per check, however many passes tried it again.
    std::vector<std::map<std::pair<Check, int>, std::set<TxpPlannerHours>>> counts(works.size());
    // Called back during the expansion for each refusal. The counts are sets of candidate times,
    // so 10 different times tried in 3 passes give 10, not 30.
    const TxpSchedulePlannerRefusalSink sink = [&](std::size_t W, const TxpScedulePlannerInitialWorkTheme &,
                                                   TxpPlannerHours Candidate, const TxpSchedulePlannerPlaceRefusal &R) {
        // For a taken slot the reported index is replaced by the course id of the lesson there.
        // This has to happen now, while the grid is in the state that caused the refusal. If no
        // lesson is found, -1 gathers such cases under one key.
        int index = R.Index;
        if (R.Check == Check::SlotTaken) {
            const int row = rows.at(works[W]->Task());
            const TxpScedulePlannerInitialWorkTheme *holder = lessonAt(m_model, Best.FullSchedule()[std::size_t(row)][R.Slot]);
            index = holder ? holder->Work()->CourseId() : -1;
        }
        counts[W][{R.Check, index}].insert(Candidate);
    };
    TxpSchedulePlannerExpansionBuffers buffers;
    // Fills both the counts, through the sink, and the buffers, whose cursors and end dates are
    // read below.
    Best.ExpandFullSchedule(&buffers, &sink);
    std::vector<TxpSchedulePlannerFinding> found;
    for (std::size_t w = 0; w < works.size(); ++w) {
        const TxpSchedulePlannerInitialWork &work = *works[w];
        const TxpSchedulePlannerWorkThemeLastState &cursor = buffers.Cursors[w];
        // A cursor with a theme stopped partway and knows how many pairs are left. Without one,
        // the pairs of the work itself decide, and a work of zero pairs yields no finding.
        const int missing = cursor.Theme ? cursor.WorkPairsLeft : work.Pairs();
        if (missing <= 0)
            continue;
        TxpSchedulePlannerFinding f;
        f.Kind = Kind::PairsMissing;
        f.Task = rows.at(work.Task());
        f.Work = int(w);
        f.Needed = missing;
        f.Theme = cursor.Theme;
        for (const auto &[key, candidates] : counts[w])
            f.Refusals.push_back({key.first, key.second, int(candidates.size())});
        // The stable sort keeps the order of check and index among equal counts, so the same plan
        // gives the same report: 3, 7, 3 becomes 7, 3, 3 with the two threes in their old order.
        std::stable_sort(f.Refusals.begin(), f.Refusals.end(),
                         [](const auto &A, const auto &B) { return A.Count > B.Count; });
        // A predecessor without an entry in ThemeEndDates has not been finished, so the work is
        // reported as waiting for it besides its refusals.
        if (cursor.Theme && cursor.Theme->PrevThemeId != 0
            && buffers.ThemeEndDates.find(cursor.Theme->PrevThemeId) == buffers.ThemeEndDates.end())
            f.WaitingFor = cursor.Theme->PrevThemeId;
        found.push_back(std::move(f));
    }

    // The clashes of the plan with the preset lessons over it.
    Best.MergePresetSchedule();
    // The merge comes after the replay, so the refusals above were resolved against the plan's own
    // grid, while the scan below sees plan and preset lessons together. grid refers to data inside
    // Best and must not be used after the release.
    const TxpSchedulePlannerFullSchedule &grid = Best.FullSchedule();
    for (std::size_t s = 0; s < grid.SlotCount(); ++s) {
        // Both maps are new for each slot and remember the first row and lesson met for a teacher
        // or a room.
        std::map<int, std::pair<int, const TxpScedulePlannerInitialWorkTheme *>> teachers, rooms;
        const auto clash = [&](Kind K, std::map<int, std::pair<int, const TxpScedulePlannerInitialWorkTheme *>> &Seen,
                               int Index, int Row, const TxpScedulePlannerInitialWorkTheme *Theme) {
            // emplace keeps the first holder, and later rows are compared with that one. If rows
            // 1, 4 and 6 have different lessons with one teacher, the findings are 1 with 4 and 1
            // with 6, but not 4 with 6.
            const auto [it, first] = Seen.emplace(Index, std::make_pair(Row, Theme));
            // One stream lesson held by several rows is no clash.
            if (first || sameLesson(it->second.second, Theme))
                return;
            TxpSchedulePlannerFinding f;
            f.Kind = K;
            (K == Kind::TeacherClash ? f.Teacher : f.Room) = Index;
            f.Slot = int(s);
            f.Task = it->second.first;
            f.Theme = it->second.second;
            f.OtherTask = Row;
            f.OtherTheme = Theme;
            found.push_back(f);
        };
        for (std::size_t r = 0; r < grid.size(); ++r) {
            const TxpScedulePlannerInitialWorkTheme *theme = lessonAt(m_model, grid[r][s]);
            if (!theme)
                continue;
            for (const std::int32_t teacher : theme->Teachers())
                clash(Kind::TeacherClash, teachers, teacher, int(r), theme);
            // The rooms are taken from the grid item, that is from this plan, whereas the teachers
            // come from the theme.
            for (const std::int32_t room : grid.Rooms(grid[r][s]))
                clash(Kind::RoomClash, rooms, room, int(r), theme);
            // Linked may be shorter than the grid; a row without a bit set has no links to test,
            // though its teachers and rooms were still compared.
            if (r >= Linked.size())
                continue;
            // Starting above r reports each pair of rows once and reads only the bits above the
            // row's own position.
            for (std::size_t o = r + 1; o < grid.size(); ++o) {
                // The size is tested before the bit is read, because the bit set itself checks the
                // index only in checked builds.
                if (!lessonAt(m_model, grid[o][s]) || int(o) >= Linked[r].BitsCount() || !Linked[r].Bits(int(o)))
                    continue;
                TxpSchedulePlannerFinding f;
                f.Kind = Kind::StreamClash;
                f.Slot = int(s);
                f.Task = int(r);
                f.OtherTask = int(o);
                f.Theme = theme;
                f.OtherTheme = grid[o][s].Theme;
                // The first common group is enough for the report. If there is none, the clash is
                // still recorded, without a group.
                for (const std::int32_t g : m_model.Tasks()[r]->Groups())
                    if (holds(m_model.Tasks()[o]->Groups(), g)) {
                        f.Group = g;
                        break;
                    }
                found.push_back(f);
            }
        }
    }
    // Comes last, after the final use of the grid, and gets the same buffers that the expansion
    // filled.
    Best.ReleaseFullSchedule(&buffers);
    return found;
}
