/*
 * Turns the genes of an individual, a list of weekdays and pairs per work, into a timetable grid.
 * ExpandFullSchedule does it for the whole grid with expandWorks and TryPlace; ExpandPart does it
 * for one independent group of rows on flat bit tables, and both have to reach the same
 * placements. BuildPresetBase lays the lessons with preset times first, and its result is the
 * start state both expansions continue from. TxpSchedulePlannerParts::Build splits the rows into
 * parts and prepares their tables, and has to be given the same start state as the individuals.
 */
#include "xpSchedulePlannerVariableItemsUnit.h"

#include "Exception.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <tuple>
#include <type_traits>
#include <unordered_map>

namespace {

// A broken precondition of the expansion: stop rather than loop or write
// outside the grid.
[[noreturn]] void individualFault(const char *What)
{
    throw EAssertionFailed(QString::fromLatin1(What));
}

// The grid row of each work of the model's Works: its task's index in Tasks.
std::vector<int> individualWorkRows(const TxpSchedulePlannerInitial &Initial)
{
    // Maps each task to its index once instead of searching the tasks for every work. A work whose
    // task is not among Tasks makes at() below throw std::out_of_range.
    std::unordered_map<const TxpSchedulePlannerInitialTask *, int> taskRows;
    const auto &tasks = Initial.Tasks();
    taskRows.reserve(tasks.size());
    for (std::size_t k = 0; k < tasks.size(); ++k)
        taskRows.emplace(tasks[k].get(), int(k));
    std::vector<int> rows;
    rows.reserve(Initial.Works().size());
    for (const TxpSchedulePlannerInitialWork *work : Initial.Works())
        rows.push_back(taskRows.at(work->Task()));
    return rows;
}

} // namespace

// ---- genes

void TxpSchedulePlannerWorkDaysSorter::Sort(TxpScedulePlannerWorkSchedule &Schedule) const
{
    // Orders the genes by time within the week, which NextGeneSlot relies on when it takes the
    // first later gene it meets. The key is Day * pairs + Pair: with 6 pairs a day, Monday's pair
    // 3 gives 9 and Tuesday's pair 1 gives 13. Duplicates can be removed only after the sort,
    // because std::unique compares neighbours.
    TxpSchedulePlannerWorkDays &days = Schedule.Days;
    const int pairs = m_pairsPerDay;
    // Stable, so that the result depends on the genes alone: an insertion
    // sort, the lists being short (no buffer to allocate).
    const auto key = [pairs](const TxpSchedulePlannerWorkDay &Gene) { return Gene.Day * pairs + Gene.Pair; };
    for (std::size_t i = 1; i < days.size(); ++i) {
        const TxpSchedulePlannerWorkDay gene = days[i];
        const int k = key(gene);
        std::size_t j = i;
        for (; j > 0 && k < key(days[j - 1]); --j)
            days[j] = days[j - 1];
        days[j] = gene;
    }
    // The first gene of each run of equal genes stays.
    days.erase(std::unique(days.begin(), days.end()), days.end());
}

// ---- individual

TxpSchedulePlannerIndividual::TxpSchedulePlannerIndividual(const TxpSchedulePlannerInitial &Initial,
                                                           const TxpSchedulePlannerPresetState *Start,
                                                           std::int32_t Id)
    : Genes(Initial.Works().size()), m_initial(Initial), m_start(Start), m_id(Id)
{
}

// Makes a used individual ready for new genes without building a new one. What the last use left
// in PartResults, PlacedPercents and SlotClashes moves to the m_renewed members and stays there
// until ReleaseRenewed or the next Renew.
void TxpSchedulePlannerIndividual::Renew(std::int32_t Id)
{
    m_id = Id;
    Genes.resize(m_initial.Works().size());
    for (TxpScedulePlannerWorkSchedule &genes : Genes)
        genes.Days.clear();
    // The storage of the lists taken before stays for the next ones.
    ReleaseRenewed();
    m_renewedParts.swap(PartResults);
    // This has to come before Fitness is reset below, or the list of percents would be lost with
    // it.
    m_renewedPercents.swap(Fitness.PlacedPercents);
    m_renewedClashes = std::move(SlotClashes);
    Fitness = TxpSchedulePlannerIndividFitness();
    PartResults.clear();
    SameGenesFitness.reset();
    SlotClashes.reset();
    ClashBase.reset();
    // Swapping with a temporary gives the grid's memory back, so a renewed individual holds no
    // grid until its next expansion.
    TxpSchedulePlannerFullSchedule().swap(m_fullSchedule);
}

// Drops the results that Renew set aside. Renew calls it first, so that its swaps hand empty lists
// to PartResults and PlacedPercents and not entries from two uses ago.
void TxpSchedulePlannerIndividual::ReleaseRenewed()
{
    m_renewedParts.clear();
    m_renewedClashes.reset();
    m_renewedPercents.clear();
}

TxpSchedulePlannerIndividual::~TxpSchedulePlannerIndividual()
{
    // The start state belongs to the algorithm: only let go of it.
    Genes.clear();
    m_fullSchedule.clear();
    m_start = nullptr;
}

void TxpSchedulePlannerIndividual::sizeGrid(TxpSchedulePlannerFullSchedule &Grid) const
{
    // One row per task and one column per slot of the term, all empty.
    Grid.assign(m_initial.Tasks().size(), std::size_t(m_initial.Repository().SlotsCount()));
}

// Returns the first gene time strictly after X, in this week or the next. A time is a day number
// times 24 plus the pair. With genes Monday 2 and Thursday 1 and X at Thursday pair 1, no gene is
// later in the week, so the first one is taken: date + 1 - 4 + 7 is the coming Monday, pair 2. An
// X with pair 0 stands before the day's first pair, so a gene on that same day still counts as
// later.
TxpPlannerHours TxpSchedulePlannerIndividual::NextGeneSlot(const TxpScedulePlannerWorkSchedule &Genes,
                                                           TxpPlannerHours X)
{
    const TxpSchedulePlannerWorkDays &days = Genes.Days;
    if (days.empty())
        individualFault("NextGeneSlot: empty gene list");
    const TxpPlannerDay date = xp::plannerHoursDay(X);
    const int c = xp::plannerIsoWeekday(date);
    const int h = xp::plannerHoursPair(X);
    TxpPlannerHours result = 0;
    const auto later = std::find_if(days.begin(), days.end(), [c, h](const TxpSchedulePlannerWorkDay &gene) {
        return gene.Day > c || (gene.Day == c && gene.Pair > h);
    });
    if (later != days.end())
        result = xp::plannerHours(date + later->Day - c, later->Pair);
    else
        result = xp::plannerHours(date + days.front().Day - c + 7, days.front().Pair);
    // Only a gene outside 1..7 could fail this; the search would never end.
    if (result <= X)
        individualFault("NextGeneSlot: gene outside the week");
    return result;
}

// Moves Date on to the earliest time the theme may follow. A previous theme that has not ended yet
// refuses the theme; an unknown stream date does not, it merely sets no bound. Date is never moved
// back, and on a refusal it is left as it was.
bool TxpSchedulePlannerIndividual::CheckThemeOrder(const TxpScedulePlannerInitialWorkTheme &Theme,
                                                   const TxpSchedulePlannerThemeEndDates &ThemeEndDates,
                                                   TxpPlannerHours &Date, int Row) const
{
    TxpPlannerHours date = Date;
    if (Theme.PrevThemeId != 0) {
        const auto previous = ThemeEndDates.find(Theme.PrevThemeId);
        if (previous == ThemeEndDates.end())
            return false;
        date = std::max(date, previous->second);
    }
    if (Theme.AfterStreamThemeId != 0) {
        TxpPlannerHours streamDate = 0;
        // The stream's date in this very row goes before the general one in ThemeDates, which
        // serves only when the row has none or no row is given.
        if (Row >= 0 && m_initial.ThemeDateInRow(Row, Theme.AfterStreamThemeId, streamDate)) {
            date = std::max(date, streamDate);
        } else {
            const auto stream = m_initial.ThemeDates().find(Theme.AfterStreamThemeId);
            if (stream != m_initial.ThemeDates().end())
                date = std::max(date, stream->second);
        }
    }
    Date = date;
    return true;
}

// Tests a lesson at a day and pair, and writes it only after every check has passed, so a refusal
// leaves Grid and Occupancy untouched. Clashes of rooms or teachers with other lessons in the grid
// are not tested here; only their restrictions are. expandPart repeats these checks and writes on
// its own tables, so a change here has to be made there too.
bool TxpSchedulePlannerIndividual::TryPlace(const TxpScedulePlannerInitialWorkTheme &Theme, TxpPlannerDay Day,
                                            int Pair, int Row, TxpSchedulePlannerFullSchedule &Grid,
                                            TxpSchedulePlannerGroupsOccupancy &Occupancy,
                                            TxpSchedulePlannerPlaceRefusal *Refusal) const
{
    const auto refuse = [Refusal](TxpSchedulePlannerPlaceCheck Check, int Index = -1, int Slot = -1) {
        if (Refusal)
            *Refusal = TxpSchedulePlannerPlaceRefusal{Check, Index, Slot};
        return false;
    };
    const TxpSchedulePlannerInitialWork *work = Theme.Work();
    if (!work)
        individualFault("TryPlace: a theme without a work");
    const TxpSchedulePlannerInitialTask &task = *work->Task();
    const TxpSchedulePlannerRepository &repository = m_initial.Repository();
    const int p = repository.PairsPerDay();
    const int perLesson = Theme.PairsPerLesson();
    // With 0 pairs a lesson would write nothing and still count as placed.
    if (perLesson < 1)
        individualFault("TryPlace: PairsPerLesson < 1");

    // 1. An exam comes with its free days before it, from the day's first pair.
    const bool examBlock = Theme.IsExam && Theme.BeforeExamSpace >= 0;
    int first = Pair;
    int days = 1;
    int length = perLesson;
    TxpPlannerDay examDay = Day;
    // An exam with BeforeExamSpace 2 asked for on a Friday takes Friday and Saturday as free days
    // and falls on Sunday. The Sunday adds the following Monday to the check, so days is 4 and,
    // with 6 pairs a day, length is 24.
    if (examBlock) {
        first = 1;
        days = Theme.BeforeExamSpace + 1;
        examDay = Day + Theme.BeforeExamSpace;
        if (xp::plannerIsoWeekday(examDay) == 7)
            ++days;
        length = p * days;
    }

    // 2.
    if (Day + days - 1 > repository.EndDay())
        return refuse(TxpSchedulePlannerPlaceCheck::PastTermEnd);
    // A pair before the first would reach into the day before.
    if (p < perLesson + first - 1 || first < 1)
        return refuse(TxpSchedulePlannerPlaceCheck::LongerThanDay);

    // 3. Outside the term the calendar allows nothing: this keeps a preset
    // time before the term off the grid.
    for (int i = 0; i < days; ++i) {
        if (!m_initial.Calendar().IsAllowed(task.Id(), work->ProcessIndex(), Day + i))
            return refuse(TxpSchedulePlannerPlaceCheck::Calendar);
    }

    // 4.
    const int base = (Day - repository.StartDay()) * p + first - 1;
    // The checks above keep base inside the row: on the third day with 6 pairs, pair 4 gives 2 * 6
    // + 4 - 1 = 15. A row or slot outside the grid is therefore a broken model or a wrong call,
    // and it raises instead of counting as a refusal.
    if (Row < 0 || std::size_t(Row) >= Grid.size())
        individualFault("TryPlace: row outside the grid");
    TxpScedulePlannerScheduleItem *row = Grid[std::size_t(Row)];
    if (base < 0 || std::size_t(base + length - 1) >= Grid.SlotCount())
        individualFault("TryPlace: slot outside the row");
    const std::vector<std::int32_t> &groups = task.Groups();
    for (int s = base; s < base + length; ++s) {
        // A busy mark is a theme as well, so the free days around an exam refuse other lessons of
        // the row. The groups' bits catch what the row cannot show: a lesson of the same group in
        // another row.
        if (row[std::size_t(s)].Theme)
            return refuse(TxpSchedulePlannerPlaceCheck::SlotTaken, -1, s);
        if (m_initial.IsPresetSlot(Row, s))
            return refuse(TxpSchedulePlannerPlaceCheck::PresetSlot, -1, s);
        for (const std::int32_t group : groups) {
            if (Occupancy[std::size_t(group)].Bits(s))
                return refuse(TxpSchedulePlannerPlaceCheck::GroupOccupied, group, s);
        }
    }

    // 5. An exam block tests the exam day from its first pair.
    const TxpPlannerDay busyDay = examBlock ? examDay : Day;
    // Restrictions are asked only for the lesson's own pairs. The free days of an exam need empty
    // slots and an allowed calendar day, but may fall on restricted pairs.
    const int busyFirst = examBlock ? 1 : Pair;
    const auto firstBusy = [busyDay](const TxpSchedulePlannerInitialBusyPairs &Busy,
                                     const std::vector<std::int32_t> &Indices, int PairNr) {
        // Finds which room or teacher is the busy one. It repeats the search IsAnyBusy has just
        // made, so it runs only when the caller wants the refusal explained.
        for (const std::int32_t index : Indices) {
            if (Busy.IsBusy(index, busyDay, PairNr))
                return int(index);
        }
        return -1;
    };
    for (int q = 0; q < perLesson; ++q) {
        const int pair = busyFirst + q;
        if (m_initial.GroupsBusy().IsBusyById(task.Id(), busyDay, pair))
            return refuse(TxpSchedulePlannerPlaceCheck::GroupRestriction, -1,
                          repository.Slot(busyDay, pair));
        if (m_initial.RoomsBusy().IsAnyBusy(Theme.Rooms(), busyDay, pair))
            return refuse(TxpSchedulePlannerPlaceCheck::RoomRestriction,
                          Refusal ? firstBusy(m_initial.RoomsBusy(), Theme.Rooms(), pair) : -1,
                          repository.Slot(busyDay, pair));
        if (m_initial.TeachersBusy().IsAnyBusy(Theme.Teachers(), busyDay, pair))
            return refuse(TxpSchedulePlannerPlaceCheck::TeacherRestriction,
                          Refusal ? firstBusy(m_initial.TeachersBusy(), Theme.Teachers(), pair) : -1,
                          repository.Slot(busyDay, pair));
    }

    // 6.
    const TxpScedulePlannerInitialWorkTheme *busyTheme = m_initial.BusyTheme();
    const auto write = [&](int Slot, const TxpScedulePlannerInitialWorkTheme *Placed) {
        // Cell and occupancy are written together; a cell set without its groups' bits would let
        // another row of the same group use the slot. Busy marks carry no rooms, so they take none
        // from other lessons.
        if (Placed == busyTheme)
            Grid.Set(row[Slot], Placed, {}, 0);
        else
            Grid.Set(row[Slot], Placed, Theme.Rooms(), 0);
        for (const std::int32_t group : groups)
            Occupancy[std::size_t(group)].SetBits(Slot, true);
    };
    if (examBlock) {
        // Written up to the end of the exam day; a Monday checked for a
        // Sunday exam stays as it is.
        int s = base;
        const int before = base + Theme.BeforeExamSpace * p;
        // With BeforeExamSpace 2, 6 pairs a day and an exam of 2 pairs, slots base to base + 11
        // are marked busy, the exam takes base + 12 and base + 13, and base + 14 to base + 17 are
        // marked busy.
        const int examEnd = before + p;
        for (; s < before; ++s)
            write(s, busyTheme);
        for (int q = 0; q < perLesson; ++q, ++s)
            write(s, &Theme);
        for (; s < examEnd; ++s)
            write(s, busyTheme);
    } else {
        for (int s = base; s < base + perLesson; ++s)
            write(s, &Theme);
    }
    // A success clears the refusal, so a caller that reuses the variable does not read an earlier
    // reason.
    if (Refusal)
        *Refusal = TxpSchedulePlannerPlaceRefusal();
    return true;
}

// Records when a theme is over, for the themes that wait for its id in CheckThemeOrder. Several
// themes may hold the same id, and then the latest end counts.
void TxpSchedulePlannerIndividual::themeFinished(const TxpScedulePlannerInitialWorkTheme &Theme,
                                                 TxpPlannerHours Date,
                                                 TxpSchedulePlannerThemeEndDates &ThemeEndDates)
{
    // The end is the last pair of the last lesson: one of 2 pairs that starts at pair 3 ends at
    // pair 4.
    const TxpPlannerHours end = Date + Theme.PairsPerLesson() - 1;
    const auto [at, added] = ThemeEndDates.try_emplace(Theme.Id, end);
    if (!added)
        at->second = std::max(at->second, end);
}

// Books a placed lesson in the cursor. For a theme of 3 pairs by 2, ThemePairsLeft goes 3, 1, -1,
// which is why the callers test it with <= 0, while WorkPairsLeft falls by 2 and then by 1.
// WorkPairsLeft has to be lowered first, since it needs the theme's count from before this lesson.
void TxpSchedulePlannerIndividual::lessonPlaced(TxpSchedulePlannerWorkThemeLastState &Cursor)
{
    const int perLesson = Cursor.Theme->PairsPerLesson();
    // The last lesson of a theme of 3 pairs by 2 writes 2 slotCount but owes 1:
    // the work's budget keeps counting what its themes still owe.
    Cursor.WorkPairsLeft -= std::min(perLesson, Cursor.ThemePairsLeft);
    Cursor.ThemePairsLeft -= perLesson;
}

// Gives pair 0 of the Monday that many calendar weeks on, a time just before that day's first
// pair. After a lesson on a Thursday, one week means the coming Monday, not the next Thursday, so
// the search may take any gene of that week.
TxpPlannerHours TxpSchedulePlannerIndividual::mondayWeeksLater(TxpPlannerHours Date, int Weeks)
{
    const TxpPlannerDay day = xp::plannerHoursDay(Date);
    const TxpPlannerDay monday = day - (xp::plannerIsoWeekday(day) - 1);
    return xp::plannerHours(monday + 7 * Weeks, 0);
}

// Lays the lessons of works that have preset times and hands the outcome over as a start state:
// grid, cursors, end dates and occupancy. It uses the same TryPlace as the expansion, but takes
// its times from the preset list and not from the genes. The individual's own grid serves as
// workspace and is empty afterwards.
void TxpSchedulePlannerIndividual::BuildPresetBase(TxpSchedulePlannerFullSchedule &Schedule,
                                                   std::vector<TxpSchedulePlannerWorkThemeLastState> &Cursors,
                                                   TxpSchedulePlannerThemeEndDates &ThemeEndDates,
                                                   TxpSchedulePlannerGroupsOccupancy &Occupancy)
{
    const TxpSchedulePlannerRepository &repository = m_initial.Repository();
    const auto &works = m_initial.Works();
    const int slotCount = repository.SlotsCount();

    // 1.
    sizeGrid(m_fullSchedule);
    Occupancy.assign(std::size_t(repository.Groups.Count()), TXBitArray(slotCount));
    ThemeEndDates.clear();
    Cursors.assign(works.size(), TxpSchedulePlannerWorkThemeLastState());
    const std::vector<int> rows = individualWorkRows(m_initial);

    // 2. One lesson per work and pass, until a pass places nothing.
    for (bool placed = true; placed;) {
        placed = false;
        for (std::size_t w = 0; w < works.size(); ++w) {
            const TxpSchedulePlannerInitialWork &work = *works[w];
            // A work without preset times keeps a cursor without a theme, which the later
            // expansion takes as not started.
            const std::vector<TxpPlannerHours> *presets = m_initial.PresetWorkPairs().Get(work.PlanId(), work.EventToolId());
            if (!presets || presets->empty())
                continue;
            // Only a placed lesson saves the cursor.
            TxpSchedulePlannerWorkThemeLastState cursor = Cursors[w];
            if (cursor.Theme && cursor.WorkPairsLeft < 1)
                continue;
            // On the first visit no pairs are owed by a theme, so the loop below starts by taking
            // the next theme before it looks for a time.
            if (!cursor.Theme) {
                cursor.Date = xp::plannerHours(repository.StartDay(), 0);
                cursor.ThemePairsLeft = 0;
                cursor.WorkPairsLeft = work.Pairs();
            }
            const auto &themes = work.Themes();
            while (cursor.ThemeIndex < int(themes.size()) && cursor.WorkPairsLeft > 0) {
                if (xp::plannerHoursDay(cursor.Date) > repository.EndDay())
                    break;
                if (cursor.ThemePairsLeft <= 0) {
                    ++cursor.ThemeIndex;
                    if (cursor.ThemeIndex >= int(themes.size()))
                        break;
                    cursor.Theme = themes[std::size_t(cursor.ThemeIndex)].get();
                    // A theme with no pairs is passed over: the count is still 0 on the next turn,
                    // which takes the theme after it.
                    cursor.ThemePairsLeft = cursor.Theme->Pairs();
                    continue;
                }
                // A date that is no preset time counts as before the first.
                auto next = std::lower_bound(presets->begin(), presets->end(), cursor.Date);
                // If the cursor stands on a preset time, the one after it is next. Behind the last
                // preset time the work has nothing more to try in this pass.
                if (next != presets->end() && *next == cursor.Date)
                    ++next;
                else
                    next = presets->begin();
                if (next == presets->end())
                    break;
                cursor.Date = *next;
                // A refused time is not lost sight of: cursor.Date already stands on it, so the
                // next turn goes on to the following preset time.
                if (!TryPlace(*cursor.Theme, xp::plannerHoursDay(cursor.Date), xp::plannerHoursPair(cursor.Date),
                              rows[w], m_fullSchedule, Occupancy))
                    continue;
                lessonPlaced(cursor);
                if (cursor.ThemePairsLeft <= 0)
                    themeFinished(*cursor.Theme, cursor.Date, ThemeEndDates);
                if (work.StepInWeeks > 0)
                    cursor.Date = mondayWeeksLater(cursor.Date, work.StepInWeeks);
                // Saving and leaving after one lesson gives the other works their turn before this
                // one gets a second lesson.
                Cursors[w] = cursor;
                placed = true;
                break;
            }
        }
    }

    // 3.
    Schedule = std::move(m_fullSchedule);
    // The grid has moved to the caller; this resets what is left, so the individual does not count
    // as expanded.
    ReleaseFullSchedule();
}

// Lays the whole grid from the genes, on top of the start state when there is one. The start state
// is copied and never written, because it is shared with other individuals. The grid stays in
// m_fullSchedule until ReleaseFullSchedule; given the same Buffers there, its storage goes back
// for the next expansion.
void TxpSchedulePlannerIndividual::ExpandFullSchedule(TxpSchedulePlannerExpansionBuffers *Buffers,
                                                      const TxpSchedulePlannerRefusalSink *Refusals)
{
    const TxpSchedulePlannerRepository &repository = m_initial.Repository();
    const auto &works = m_initial.Works();
    const int slotCount = repository.SlotsCount();
    const std::size_t groups = std::size_t(repository.Groups.Count());
    // The gene list of a work is found by the work's index, so both lists need the same length,
    // also after genes were exchanged between individuals.
    if (Genes.size() != works.size())
        individualFault("ExpandFullSchedule: one gene list per work");
    if (m_start
        && (m_start->Schedule.size() != m_initial.Tasks().size()
            || m_start->Schedule.SlotCount() != std::size_t(slotCount) || m_start->Cursors.size() != works.size()))
        individualFault("ExpandFullSchedule: the start state is of another model");

    // 1. The working state: copies of the start state, or fresh; written over
    // the lent buffers when there are some.
    TxpSchedulePlannerExpansionBuffers own;
    TxpSchedulePlannerExpansionBuffers &state = Buffers ? *Buffers : own;
    if (Buffers)
        m_fullSchedule.swap(Buffers->Schedule);
    std::vector<TxpSchedulePlannerWorkThemeLastState> &cursors = state.Cursors;
    TxpSchedulePlannerGroupsOccupancy &occupancy = state.Occupancy;
    TxpSchedulePlannerThemeEndDates &endDates = state.ThemeEndDates;
    occupancy.reserve(groups);
    // Arrays of the right size are copied or cleared word by word.
    const auto setOccupancy = [&](std::size_t Group, const TXBitArray *From) {
        // Groups are set in ascending order, so an index past the end is always the next one to
        // append.
        if (Group >= occupancy.size()) {
            if (From)
                occupancy.emplace_back(slotCount, *From);
            else
                occupancy.emplace_back(slotCount);
        } else if (From && From->BitsCount() == slotCount) {
            occupancy[Group] = *From;
        } else if (From) {
            occupancy[Group] = TXBitArray(slotCount, *From);
        } else if (occupancy[Group].BitsCount() == slotCount) {
            occupancy[Group].Clear();
        } else {
            occupancy[Group] = TXBitArray(slotCount);
        }
    };
    if (occupancy.size() > groups)
        occupancy.erase(occupancy.begin() + std::ptrdiff_t(groups), occupancy.end());
    if (m_start) {
        m_fullSchedule = m_start->Schedule;
        cursors = m_start->Cursors;
        // A group the start state has no entry for begins with nothing occupied.
        for (std::size_t g = 0; g < groups; ++g)
            setOccupancy(g, g < m_start->Occupancy.size() ? &m_start->Occupancy[g] : nullptr);
        endDates = m_start->ThemeEndDates;
    } else {
        sizeGrid(m_fullSchedule);
        cursors.assign(works.size(), TxpSchedulePlannerWorkThemeLastState());
        for (std::size_t g = 0; g < groups; ++g)
            setOccupancy(g, nullptr);
        endDates.clear();
    }
    const std::vector<int> rows = individualWorkRows(m_initial);

    // 2.
    expandWorks(nullptr, rows, m_fullSchedule, occupancy, cursors, endDates, Refusals);

    // 3. The cursors, occupancy and end dates go with this scope, or stay in
    // the buffers for the next individual.
    ResolveRoomConflicts(m_fullSchedule);
}

// Places lessons for the works listed in Works, or for all works when it is null. A work's
// progress lives in Cursors between passes, and each pass continues from there. Works meet through
// the grid, the occupancy and EndDates, so the order of the works decides who gets a slot that two
// of them want. The loop ends because each placed lesson lowers a work's remaining pairs.
void TxpSchedulePlannerIndividual::expandWorks(const std::vector<int> *Works, const std::vector<int> &Rows,
                                               TxpSchedulePlannerFullSchedule &Grid,
                                               TxpSchedulePlannerGroupsOccupancy &Occupancy,
                                               std::vector<TxpSchedulePlannerWorkThemeLastState> &Cursors,
                                               TxpSchedulePlannerThemeEndDates &EndDates,
                                               const TxpSchedulePlannerRefusalSink *Refusals) const
{
    const TxpSchedulePlannerRepository &repository = m_initial.Repository();
    const auto &works = m_initial.Works();
    const std::size_t count = Works ? Works->size() : works.size();
    // Works take turns, one lesson each per pass, until a pass places nothing.
    for (bool placed = true; placed;) {
        placed = false;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t w = Works ? std::size_t((*Works)[k]) : k;
            const TxpSchedulePlannerInitialWork &work = *works[w];
            const auto &themes = work.Themes();
            TxpSchedulePlannerWorkThemeLastState cursor = Cursors[w];
            // A cursor with a theme has been started. The order is asked again on each visit,
            // because the theme it waits for may have ended, or ended later, through another work
            // since the last pass.
            if (cursor.Theme) {
                if (cursor.WorkPairsLeft < 1 || !CheckThemeOrder(*cursor.Theme, EndDates, cursor.Date, Rows[w]))
                    continue;
            } else {
                cursor.ThemeIndex = -1;
                cursor.ThemePairsLeft = 0;
                cursor.Date = work.StartDate;
                cursor.WorkPairsLeft = work.Pairs();
            }
            while (cursor.ThemeIndex < int(themes.size()) && cursor.WorkPairsLeft > 0
                   && xp::plannerHoursDay(cursor.Date) <= repository.EndDay()) {
                // Themes are taken in the work's order, the next one only when the current one
                // owes nothing more.
                if (cursor.ThemePairsLeft <= 0) {
                    ++cursor.ThemeIndex;
                    if (cursor.ThemeIndex >= int(themes.size()))
                        break;
                    cursor.Theme = themes[std::size_t(cursor.ThemeIndex)].get();
                    cursor.ThemePairsLeft = cursor.Theme->Pairs();
                    // A theme that still has to wait is saved although nothing was placed, so the
                    // next pass comes back to this theme directly and tests its order again. It
                    // keeps its full count of pairs.
                    if (!CheckThemeOrder(*cursor.Theme, EndDates, cursor.Date, Rows[w])) {
                        Cursors[w] = cursor;
                        break;
                    }
                    continue;
                }
                // The step is added to each try, also to one that follows a refusal. With
                // StepInDays 2, the search looks for a gene more than 48 hours after the last
                // lesson, and if that is refused, more than 48 hours after the refused time.
                TxpPlannerHours from = cursor.Date;
                if (cursor.Theme->StepInDays > 0)
                    from += cursor.Theme->StepInDays * 24;
                cursor.Date = NextGeneSlot(Genes[w], from);
                TxpSchedulePlannerPlaceRefusal refusal;
                if (!TryPlace(*cursor.Theme, xp::plannerHoursDay(cursor.Date), xp::plannerHoursPair(cursor.Date),
                              Rows[w], Grid, Occupancy, Refusals ? &refusal : nullptr)) {
                    // A refusal does not end the search: Date stands on the refused time and the
                    // next turn goes on from it, until the term is over.
                    if (Refusals)
                        (*Refusals)(w, *cursor.Theme, cursor.Date, refusal);
                    continue;
                }
                lessonPlaced(cursor);
                if (cursor.ThemePairsLeft <= 0)
                    themeFinished(*cursor.Theme, cursor.Date, EndDates);
                if (work.StepInWeeks > 0)
                    cursor.Date = mondayWeeksLater(cursor.Date, work.StepInWeeks);
                // The cursor is a copy until here. A search that runs past the term leaves the
                // saved one alone, so the work can try again from its last lesson when an end date
                // has changed.
                Cursors[w] = cursor;
                placed = true;
                break;
            }
        }
    }
}

// Moves lessons that share a room in the same slot to alternative rooms. The placement ignores
// such clashes, so this has to run after the whole grid is laid. Each slot is settled on its own,
// so two pairs of one lesson may end up in different rooms.
void TxpSchedulePlannerIndividual::ResolveRoomConflicts(TxpSchedulePlannerFullSchedule &Grid) const
{
    const TxpSchedulePlannerInitialRoomsAlternatives &alternatives = m_initial.RoomsAlternatives();
    if (!alternatives.HasAny())
        return;
    const TxpSchedulePlannerRepository &repository = m_initial.Repository();
    const bool preset = !m_initial.Schedule().empty();
    const int p = repository.PairsPerDay();
    const int slotCount = repository.SlotsCount();
    TXBitArray used(repository.Rooms.Count());
    for (int s = 0; s < slotCount; ++s) {
        // A room is taken only within one slot, so the marks start anew for each.
        used.Clear();
        // s div P is a day index: RoomsBusy takes the day itself.
        const TxpPlannerDay day = repository.StartDay() + s / p;
        const int pair = s % p + 1;
        // Rows are visited from the last to the first, and whoever comes first keeps the room. If
        // rows 2 and 5 both have room 7 in this slot, row 5 keeps it and row 2 looks for another.
        // Another direction would give other rooms for the same genes.
        for (std::size_t k = Grid.size(); k-- > 0;) {
            TxpScedulePlannerScheduleItem &item = Grid[k][s];
            if (!item.Theme)
                continue;
            // The item's own run of the pool: no other item sees the change.
            for (std::int32_t &room : Grid.Rooms(item)) {
                // With a preset schedule, a room it uses in this slot counts as taken even if no
                // planned lesson has it.
                if (!used.Bits(room) && !(preset && m_initial.RoomPresetBusy(room, s))) {
                    used.SetBits(room, true);
                    continue;
                }
                const TXArray *others = alternatives.Get(room);
                if (!others) {
                    used.SetBits(room, true);
                    continue;
                }
                // The first alternative wins that is free in this slot, unused by the preset
                // schedule and not restricted at this day and pair, so the order of the list is an
                // order of preference.
                for (const std::int32_t other : *others) {
                    if (used.Bits(other) || (preset && m_initial.RoomPresetBusy(other, s))
                        || m_initial.RoomsBusy().IsBusy(other, day, pair))
                        continue;
                    room = other;
                    item.Cost = 0;
                    used.SetBits(other, true);
                    break;
                }
                // No free alternative: the room stays and the clash is left
                // for the fitness to count.
            }
        }
    }
}

// With Buffers the grid's storage is handed over for the next expansion, and whatever the buffer
// held before comes here and is freed. Without them the grid itself is freed.
void TxpSchedulePlannerIndividual::ReleaseFullSchedule(TxpSchedulePlannerExpansionBuffers *Buffers)
{
    if (Buffers)
        Buffers->Schedule.swap(m_fullSchedule);
    // Its memory goes too: a scored individual may wait long in the population.
    TxpSchedulePlannerFullSchedule().swap(m_fullSchedule);
}

// Empties the cells that only keep slots free around exams. Until this has run, a cell with a
// theme need not be a lesson.
void TxpSchedulePlannerIndividual::ClearBusyMarkers()
{
    const TxpScedulePlannerInitialWorkTheme *busyTheme = m_initial.BusyTheme();
    for (std::size_t k = 0; k < m_fullSchedule.size(); ++k) {
        TxpScedulePlannerScheduleItem *row = m_fullSchedule[k];
        for (std::size_t s = 0; s < m_fullSchedule.SlotCount(); ++s) {
            if (row[s].Theme == busyTheme)
                row[s].Theme = nullptr;
        }
    }
}

// Copies the preset schedule over the expanded grid; where both have a cell, the preset one wins.
// Rooms are passed to Set as a list, because an item's rooms lie in the pool of its own grid. An
// empty preset schedule changes nothing.
void TxpSchedulePlannerIndividual::MergePresetSchedule()
{
    if (m_fullSchedule.empty())
        throw Exception(QStringLiteral("FullSchedule not expanded"));
    const TxpSchedulePlannerFullSchedule &preset = m_initial.Schedule();
    const std::size_t rows = std::min(preset.size(), m_fullSchedule.size());
    const std::size_t count = std::min(preset.SlotCount(), m_fullSchedule.SlotCount());
    for (std::size_t k = 0; k < rows; ++k) {
        const TxpScedulePlannerScheduleItem *from = preset[k];
        TxpScedulePlannerScheduleItem *to = m_fullSchedule[k];
        for (std::size_t s = 0; s < count; ++s) {
            if (from[s].Theme)
                m_fullSchedule.Set(to[s], from[s].Theme, preset.Rooms(from[s]), from[s].Cost);
        }
    }
}

// Prepares the buffers for one part and then runs expandPart on them. The buffers keep whatever an
// earlier part or individual left, so each table is filled completely here before it is read.
// Rows, works, groups and theme ids are addressed by their position within the part.
void TxpSchedulePlannerIndividual::ExpandPart(const TxpSchedulePlannerParts &Parts, std::size_t Part,
                                              TxpSchedulePlannerExpansionBuffers &Buffers) const
{
    const TxpSchedulePlannerRepository &repository = m_initial.Repository();
    const auto &works = m_initial.Works();
    const std::size_t slotCount = std::size_t(repository.SlotsCount());
    const TxpSchedulePlannerPart &part = Parts.Parts()[Part];
    if (Genes.size() != works.size())
        individualFault("ExpandFullSchedule: one gene list per work");
    // The cells of the start rows are those of the parts' own start state.
    if (m_start && m_start != Parts.Start())
        individualFault("ExpandPart: a start state the parts were not built from");

    // The part's tables are read all through its expansion: asked for at
    // once, they come in while the grid is laid.
    {
        const char *themes = reinterpret_cast<const char *>(Parts.PlaceThemes() + part.PlaceThemeStart);
        const char *themesEnd = reinterpret_cast<const char *>(Parts.PlaceThemes() + part.PlaceThemeEnd);
        for (const char *at = themes; at < themesEnd; at += 64)
            __builtin_prefetch(at);
        const char *bits = reinterpret_cast<const char *>(Parts.PlaceWords() + part.PlaceWordStart);
        const char *bitsEnd = reinterpret_cast<const char *>(Parts.PlaceWords() + part.PlaceWordEnd);
        for (const char *at = bits; at < bitsEnd; at += 64)
            __builtin_prefetch(at);
    }
    // Only the part's rows and groups, side by side: what one expansion
    // writes stays in the cache for the next part.
    std::vector<std::int32_t> &cells = Buffers.PartCells;
    // A cell is a single number: 0 for an empty slot, the theme's index plus one for a lesson, and
    // BusyCell for a busy mark.
    cells.resize(part.Rows.size() * slotCount);
    for (std::size_t r = 0; r < part.Rows.size(); ++r) {
        std::int32_t *to = cells.data() + r * slotCount;
        const std::int32_t *from = m_start ? Parts.StartCells(std::size_t(part.Rows[r])) : nullptr;
        if (from)
            std::copy_n(from, slotCount, to);
        else
            std::fill_n(to, slotCount, 0);
    }
    // One bit per slot, rounded up to whole words: 126 slots need (126 + 31) / 32 = 4 words.
    const std::size_t words = (slotCount + 31) / 32;
    std::vector<std::uint32_t> &rowWords = Buffers.PartRowWords;
    rowWords.assign(part.Rows.size() * words, 0u);
    // The taken bits have to agree with the cells at all times, since the fast search reads only
    // the bits. Rows without start cells are already right with all bits 0.
    for (std::size_t r = 0; r < part.Rows.size(); ++r) {
        if (!m_start || !Parts.StartCells(std::size_t(part.Rows[r])))
            continue;
        const std::int32_t *row = cells.data() + r * slotCount;
        for (std::size_t s = 0; s < slotCount; ++s)
            rowWords[r * words + (s >> 5)] |= row[s] != 0 ? std::uint32_t(1) << (s & 31u) : 0u;
    }
    // A work's gene slots over the term, when every gene is on a weekday and
    // within its day's hours; otherwise its search goes gene by gene (and
    // stops on a bad gene, or finds the next day through a pair of 24 or more).
    std::vector<std::uint32_t> &geneWords = Buffers.PartGeneWords;
    geneWords.assign(part.Works.size() * words, 0u);
    Buffers.PartGenesMade.assign(part.Works.size(), 0);
    const int p = repository.PairsPerDay();
    for (std::size_t k = 0; k < part.Works.size(); ++k) {
        const TxpSchedulePlannerWorkDays &days = Genes[std::size_t(part.Works[k])].Days;
        if (days.empty() || !std::all_of(days.begin(), days.end(), [](const TxpSchedulePlannerWorkDay &Gene) {
                return Gene.Day >= 1 && Gene.Day <= 7 && Gene.Pair < 24;
            }))
            continue;
        // From here on the work may use the fast search; a work left at 0 is searched gene by
        // gene.
        Buffers.PartGenesMade[k] = 1;
        std::uint32_t *to = geneWords.data() + k * words;
        for (const TxpSchedulePlannerWorkDay &gene : days) {
            // A gene outside the day's pairs never places a lesson.
            if (gene.Pair < 1 || gene.Pair > p)
                continue;
            // The words hold every slot of the term with this weekday and pair, so joining them
            // for all genes gives every time the genes allow.
            const std::uint32_t *from = Parts.WeekSlotWords(gene.Day, gene.Pair);
            for (std::size_t i = 0; i < words; ++i)
                to[i] |= from[i];
        }
    }
    std::vector<std::uint32_t> &occupancy = Buffers.PartGroupWords;
    occupancy.assign(part.Groups.size() * words, 0u);
    if (m_start) {
        for (std::size_t k = 0; k < part.Groups.size(); ++k) {
            const std::size_t g = std::size_t(part.Groups[k]);
            // A group the start state does not know keeps its cleared words.
            if (g >= m_start->Occupancy.size())
                continue;
            const std::vector<std::uint32_t> &from = m_start->Occupancy[g].Words();
            std::copy_n(from.begin(), std::min(words, from.size()), occupancy.begin() + std::ptrdiff_t(k * words));
        }
    }
    std::vector<TxpSchedulePlannerPartCursor> &cursors = Buffers.PartCursors;
    cursors.resize(part.Works.size());
    for (std::size_t k = 0; k < part.Works.size(); ++k) {
        TxpSchedulePlannerPartCursor &cursor = cursors[k];
        // Without a theme in the start cursor the work has not begun; expandPart then sets its
        // start date and pairs itself.
        if (!m_start || !m_start->Cursors[std::size_t(part.Works[k])].Theme) {
            cursor = TxpSchedulePlannerPartCursor();
            continue;
        }
        const TxpSchedulePlannerWorkThemeLastState &from = m_start->Cursors[std::size_t(part.Works[k])];
        cursor.Started = true;
        cursor.ThemeIndex = from.ThemeIndex;
        cursor.ThemePairsLeft = from.ThemePairsLeft;
        cursor.Date = from.Date;
        cursor.WorkPairsLeft = from.WorkPairsLeft;
    }
    // PartEnded tells whether an id has an end date at all; the date alone could not, because 0 is
    // also what an id without one holds.
    Buffers.PartEnds.assign(part.IdNumbers.size(), 0);
    Buffers.PartEnded.assign(part.IdNumbers.size(), 0);
    if (m_start) {
        for (const auto &[id, date] : part.LocalStartEnds) {
            Buffers.PartEnds[std::size_t(id)] = date;
            Buffers.PartEnded[std::size_t(id)] = 1;
        }
    }

    expandPart(Parts, part, Buffers);
}

namespace {

// Reads one bit of a table that starts at word Start. Index 70 is bit 6 of the third word, as 70 /
// 32 is 2 with 6 left over.
bool flatBit(const std::uint32_t *Words, std::uint32_t Start, int Index)
{
    return (Words[Start + (unsigned(Index) >> 5)] >> (unsigned(Index) & 31u)) & 1u;
}

} // namespace

// Follows expandWorks pass by pass, with three shortcuts that must not change the outcome:
// firstFree finds a slot by words instead of trying each gene, failed searches are skipped while
// nothing they read has changed, and works that cannot go on leave the list. The tables come from
// Build and the working state from ExpandPart.
void TxpSchedulePlannerIndividual::expandPart(const TxpSchedulePlannerParts &Parts, const TxpSchedulePlannerPart &Part,
                                              TxpSchedulePlannerExpansionBuffers &Flat) const
{
    // expandWorks and TryPlace as they go without refusals, on the flat
    // tables: every check and every write the same, in the same order.
    const TxpSchedulePlannerRepository &repository = m_initial.Repository();
    const int p = repository.PairsPerDay();
    const TxpPlannerDay startDay = repository.StartDay();
    const TxpPlannerDay endDay = repository.EndDay();
    const int daysCount = repository.DaysCount();
    const std::size_t slotCount = std::size_t(repository.SlotsCount());
    const std::size_t rowWordCount = (slotCount + 31) / 32;
    const std::uint32_t *words = Parts.PlaceWords();
    const std::int32_t *localGroups = Parts.FlatLocalGroups();
    std::int32_t *const cells = Flat.PartCells.data();
    std::uint32_t *const occupancy = Flat.PartGroupWords.data();
    std::uint32_t *const rowWords = Flat.PartRowWords.data();
    const TxpSchedulePlannerParts::SlotPlace *slotPlaces = Parts.SlotPlaces();
    std::vector<TxpPlannerHours> &ends = Flat.PartEnds;
    std::vector<std::uint8_t> &ended = Flat.PartEnded;
    // The counterpart of CheckThemeOrder. The row's or the general stream date was chosen when the
    // tables were built, so one value is enough here.
    const auto orderHolds = [&](const TxpSchedulePlannerPlaceTheme &Theme, TxpPlannerHours &Date) {
        TxpPlannerHours date = Date;
        if (Theme.LocalPrev >= 0) {
            if (!ended[std::size_t(Theme.LocalPrev)])
                return false;
            date = std::max(date, ends[std::size_t(Theme.LocalPrev)]);
        }
        if (Theme.HasStream)
            date = std::max(date, Theme.Stream);
        Date = date;
        return true;
    };
    // The counterpart of TryPlace for themes and genes the fast search does not take. It answers
    // only yes or no and writes nothing on a no.
    const auto place = [&](const TxpSchedulePlannerPlaceTheme &Theme, const TxpSchedulePlannerFlatWork &Work,
                           TxpPlannerDay Day, int Pair) {
        const int perLesson = Theme.PerLesson;
        if (perLesson < 1)
            individualFault("TryPlace: PairsPerLesson < 1");
        int first = Pair;
        int days = 1;
        int length = perLesson;
        TxpPlannerDay examDay = Day;
        if (Theme.ExamBlock) {
            first = 1;
            days = Theme.BeforeExamSpace + 1;
            examDay = Day + Theme.BeforeExamSpace;
            if (xp::plannerIsoWeekday(examDay) == 7)
                ++days;
            length = p * days;
        }
        if (Day + days - 1 > endDay)
            return false;
        if (p < perLesson + first - 1 || first < 1)
            return false;
        for (int i = 0; i < days; ++i) {
            // A day outside the term has no bit in the table, so it is refused by its index, as
            // the calendar refuses it in TryPlace.
            const int d = Day + i - startDay;
            if (d < 0 || d >= daysCount || !flatBit(words, Work.PlaceDaysWord, d))
                return false;
        }
        const int base = (Day - startDay) * p + first - 1;
        if (Work.LocalRow < 0 || std::size_t(Work.LocalRow) >= Part.Rows.size())
            individualFault("TryPlace: row outside the grid");
        std::int32_t *row = cells + std::size_t(Work.LocalRow) * slotCount;
        if (base < 0 || std::size_t(base + length - 1) >= slotCount)
            individualFault("TryPlace: slot outside the row");
        // These are positions in the part's own group list, which is also how the occupancy words
        // are laid out.
        const std::int32_t *groups = localGroups + Work.GroupStart;
        const std::uint32_t preset = Work.PlacePresetWord;
        for (int s = base; s < base + length; ++s) {
            if (row[s] != 0 || flatBit(words, preset, s))
                return false;
            for (std::uint32_t g = 0; g < Work.GroupCount; ++g) {
                if (flatBit(occupancy, std::uint32_t(std::size_t(groups[g]) * rowWordCount), s))
                    return false;
            }
        }
        const int d = (Theme.ExamBlock ? examDay : Day) - startDay;
        const int busyFirst = Theme.ExamBlock ? 1 : Pair;
        for (int q = 0; q < perLesson; ++q) {
            const int pair = busyFirst + q;
            // One table answers for the restrictions of groups, rooms and teachers together,
            // because Build merged them per day and pair.
            if (d < 0 || d >= daysCount || pair < 1 || pair > p || flatBit(words, Theme.BusyWord, d * p + pair - 1))
                return false;
        }
        std::uint32_t *taken = rowWords + std::size_t(Work.LocalRow) * rowWordCount;
        // Three places are written for each slot: the cell, the row's taken bit and the bit of
        // each group. firstFree sees only the last two, so leaving one out would let it offer an
        // occupied slot.
        const auto write = [&](int Slot, std::int32_t Cell) {
            row[Slot] = Cell;
            taken[unsigned(Slot) >> 5] |= std::uint32_t(1) << (unsigned(Slot) & 31u);
            for (std::uint32_t g = 0; g < Work.GroupCount; ++g)
                occupancy[std::size_t(groups[g]) * rowWordCount + (unsigned(Slot) >> 5)] |= std::uint32_t(1) << (unsigned(Slot) & 31u);
        };
        const std::int32_t lesson = Theme.Cell;
        if (Theme.ExamBlock) {
            int s = base;
            const int before = base + Theme.BeforeExamSpace * p;
            const int examEnd = before + p;
            for (; s < before; ++s)
                write(s, TxpSchedulePlannerParts::BusyCell);
            for (int q = 0; q < perLesson; ++q, ++s)
                write(s, lesson);
            for (; s < examEnd; ++s)
                write(s, TxpSchedulePlannerParts::BusyCell);
        } else {
            for (int s = base; s < base + perLesson; ++s)
                write(s, lesson);
        }
        return true;
    };
    // The first slot after X where a lesson of the theme passes every check
    // of place, −1 when there is none in the term. The tries go gene slot by
    // gene slot in time order, and what they check is held in the theme's
    // static words, the row's taken slots and the groups' occupancy, so the
    // first slot in all of them is where the tries would place. A theme with
    // a step (each try steps on from the one before), of an exam block or of
    // more than 32 pairs a lesson is tried gene by gene.
    const auto firstFree = [&](const TxpSchedulePlannerPlaceTheme &Theme, const TxpSchedulePlannerFlatWork &Work,
                               const std::uint32_t *GeneWords, TxpPlannerHours X) -> int {
        const TxpPlannerDay xd = xp::plannerHoursDay(X);
        const int h = X - xd * 24;
        // The first slot after X. With 6 pairs, pair 4 of day index 2 gives 2 * 6 + 4 = 16, the
        // slot of pair 5, and pair 0 gives the day's first slot. A pair beyond the day's last is
        // capped, which leads to the first slot of the next day.
        const std::int64_t start = std::int64_t(xd - startDay) * p + std::min(h, p);
        if (start >= std::int64_t(slotCount))
            return -1;
        const std::size_t from = start < 0 ? 0 : std::size_t(start);
        const std::uint32_t *statics = words + Theme.StaticWord;
        const std::uint32_t *taken = rowWords + std::size_t(Work.LocalRow) * rowWordCount;
        const std::int32_t *groups = localGroups + Work.GroupStart;
        const int length = Theme.PerLesson;
        const auto freeWord = [&](std::size_t I) -> std::uint32_t {
            // Past the last word everything counts as taken, so a lesson of several pairs cannot
            // run out of the row.
            if (I >= rowWordCount)
                return 0;
            std::uint32_t busy = taken[I];
            for (std::uint32_t g = 0; g < Work.GroupCount; ++g)
                busy |= occupancy[std::size_t(groups[g]) * rowWordCount + I];
            return ~busy;
        };
        for (std::size_t i = from >> 5; i < rowWordCount; ++i) {
            std::uint32_t candidates = GeneWords[i] & statics[i];
            // In the first word the slots before the start are masked out; later words are used
            // whole.
            if (i == (from >> 5))
                candidates &= ~std::uint32_t(0) << (from & 31u);
            if (!candidates)
                continue;
            std::uint32_t free = freeWord(i);
            if (length > 1) {
                // Keeps a bit only where the lesson's whole run of slots is free. For 2 pairs and
                // free bits 1 and 2, shifting by one gives bits 0 and 1, and only bit 1 remains as
                // a start. The next word is joined on top for runs that cross into it; 64 bits
                // suffice because a run has at most 32 slots. Runs over the end of a day are
                // already excluded by the static words.
                const std::uint64_t both = std::uint64_t(free) | (std::uint64_t(freeWord(i + 1)) << 32);
                std::uint64_t all = both;
                for (int q = 1; q < length; ++q)
                    all &= both >> q;
                free = std::uint32_t(all);
            }
            candidates &= free;
            // The lowest set bit is the earliest slot, the one the gene-by-gene search would reach
            // first.
            if (candidates)
                return int(i * 32 + std::size_t(__builtin_ctz(candidates)));
        }
        return -1;
    };
    // Writes a lesson without any check, so Slot has to come from firstFree with the tables
    // unchanged in between.
    const auto placeAt = [&](const TxpSchedulePlannerPlaceTheme &Theme, const TxpSchedulePlannerFlatWork &Work, int Slot) {
        std::int32_t *row = cells + std::size_t(Work.LocalRow) * slotCount;
        std::uint32_t *taken = rowWords + std::size_t(Work.LocalRow) * rowWordCount;
        const std::int32_t *groups = localGroups + Work.GroupStart;
        for (int s = Slot; s < Slot + Theme.PerLesson; ++s) {
            row[s] = Theme.Cell;
            const std::uint32_t bit = std::uint32_t(1) << (unsigned(s) & 31u);
            taken[unsigned(s) >> 5] |= bit;
            for (std::uint32_t g = 0; g < Work.GroupCount; ++g)
                occupancy[std::size_t(groups[g]) * rowWordCount + (unsigned(s) >> 5)] |= bit;
        }
    };
    // A work whose search placed nothing searches the same slots again on
    // the next round, and fails again: the grid and the occupancy only fill
    // up. Only the end dates it read may have moved; while they hold, the
    // search is skipped.
    std::vector<TxpSchedulePlannerFailedSearch> &failed = Flat.PartFailed;
    failed.resize(Part.Works.size());
    // The buffers may carry records of another part; None means that no failed search is known for
    // the work.
    for (TxpSchedulePlannerFailedSearch &search : failed)
        search.Reads = TxpSchedulePlannerFailedSearch::None;
    TxpSchedulePlannerFailedSearch reads;
    // Tells whether each end date the failed search read is still the same: whether the id has
    // ended, and if so, when.
    const auto readsHold = [&](const TxpSchedulePlannerFailedSearch &Search) {
        for (std::uint8_t k = 0; k < Search.Reads; ++k) {
            const std::size_t id = std::size_t(Search.Ids[k]);
            if (ended[id] != Search.Ended[k] || (Search.Ended[k] && ends[id] != Search.Ends[k]))
                return false;
        }
        return true;
    };
    // Only the ids are noted while the search goes: a search that writes
    // nothing changes no end date, so their values are taken at its end.
    const auto recordedHolds = [&](const TxpSchedulePlannerPlaceTheme &Theme, TxpPlannerHours &Date) {
        // A search that reads more ids than a record can hold is marked None, and stays so to its
        // end. It is then simply repeated on the next pass instead of being skipped.
        if (Theme.LocalPrev >= 0 && reads.Reads != TxpSchedulePlannerFailedSearch::None) {
            if (reads.Reads == TxpSchedulePlannerFailedSearch::MaxReads)
                reads.Reads = TxpSchedulePlannerFailedSearch::None;
            else
                reads.Ids[reads.Reads++] = Theme.LocalPrev;
        }
        return orderHolds(Theme, Date);
    };
    // Stores the search with the end dates as they are now. For an id that has not ended the date
    // is set to 0, and readsHold does not compare it.
    const auto keepReads = [&](TxpSchedulePlannerFailedSearch &Search) {
        if (reads.Reads != TxpSchedulePlannerFailedSearch::None) {
            for (std::uint8_t k = 0; k < reads.Reads; ++k) {
                const std::size_t id = std::size_t(reads.Ids[k]);
                reads.Ended[k] = ended[id];
                reads.Ends[k] = ended[id] ? ends[id] : 0;
            }
        }
        Search = reads;
    };
    // NextGeneSlot, and the day and pair of its result without dividing again.
    const auto nextGeneSlot = [](const TxpSchedulePlannerWorkDays &Days, TxpPlannerHours X, TxpPlannerDay &Day,
                                 int &Pair) {
        if (Days.empty())
            individualFault("NextGeneSlot: empty gene list");
        const TxpPlannerDay date = xp::plannerHoursDay(X);
        const int c = xp::plannerIsoWeekday(date);
        const int h = X - date * 24;
        // Starts from the answer for the case that no gene is later this week: the first gene,
        // seven days on. The loop replaces it when it finds one.
        const TxpSchedulePlannerWorkDay *gene = &Days.front();
        int week = 7;
        for (const TxpSchedulePlannerWorkDay &later : Days) {
            if (later.Day > c || (later.Day == c && later.Pair > h)) {
                gene = &later;
                week = 0;
                break;
            }
        }
        const TxpPlannerHours result = xp::plannerHours(date + gene->Day - c + week, gene->Pair);
        if (result <= X)
            individualFault("NextGeneSlot: gene outside the week");
        // A pair of 24 or more reaches into a later day, so day and pair then have to be worked
        // out from the resulting time.
        if (gene->Pair < 24) {
            Day = date + gene->Day - c + week;
            Pair = gene->Pair;
        } else {
            Day = xp::plannerHoursDay(result);
            Pair = xp::plannerHoursPair(result);
        }
        return result;
    };
    // The works still to visit (their places in the part), in their order:
    // one whose failed search read no end date fails for good and leaves.
    std::vector<int> &active = Flat.PartActive;
    active.resize(Part.Works.size());
    for (std::size_t k = 0; k < active.size(); ++k)
        active[k] = int(k);
    for (bool placed = true; placed;) {
        placed = false;
        // The list is compacted while it is read: kept never passes next, so no unread entry is
        // overwritten, and the works keep their order, on which the placements depend.
        std::size_t kept = 0;
        for (std::size_t next = 0; next < active.size(); ++next) {
            const int k = active[next];
            TxpSchedulePlannerFailedSearch &last = failed[std::size_t(k)];
            // A failed search that read no end date depends only on slots that never become free
            // again, so the work is dropped. This also removes works that have no pairs left.
            if (last.Reads != TxpSchedulePlannerFailedSearch::None) {
                if (last.Reads == 0)
                    continue;
                // A record that no longer holds can stay even if the new search places a lesson:
                // end dates only appear or move later, so its old values never come back and it
                // cannot cause a wrong skip.
                if (readsHold(last)) {
                    active[kept++] = k;
                    continue;
                }
            }
            active[kept++] = k;
            reads.Reads = 0;
            bool written = false;
            const std::size_t w = std::size_t(Part.Works[std::size_t(k)]);
            const TxpSchedulePlannerFlatWork &work = Parts.FlatWork(w);
            const TxpSchedulePlannerWorkDays &genes = Genes[w].Days;
            const TxpSchedulePlannerPlaceTheme *themes = Parts.PlaceThemes() + work.PlaceThemeStart;
            const bool made = Flat.PartGenesMade[std::size_t(k)] != 0;
            const std::uint32_t *geneWords = Flat.PartGeneWords.data() + std::size_t(k) * rowWordCount;
            TxpSchedulePlannerPartCursor &saved = Flat.PartCursors[std::size_t(k)];
            TxpSchedulePlannerPartCursor cursor = saved;
            if (cursor.Started) {
                // With no pairs left the order is not asked, so the record is kept with no reads
                // and the work leaves the list on the next pass.
                if (cursor.WorkPairsLeft < 1
                    || !recordedHolds(themes[cursor.ThemeIndex], cursor.Date)) {
                    keepReads(last);
                    continue;
                }
            } else {
                // The loop takes theme 0 on its first turn, because no pairs are owed yet.
                cursor.ThemeIndex = -1;
                cursor.ThemePairsLeft = 0;
                cursor.Date = work.StartDate;
                cursor.WorkPairsLeft = work.Pairs;
            }
            while (cursor.ThemeIndex < work.ThemeCount && cursor.WorkPairsLeft > 0
                   && xp::plannerHoursDay(cursor.Date) <= endDay) {
                if (cursor.ThemePairsLeft <= 0) {
                    ++cursor.ThemeIndex;
                    if (cursor.ThemeIndex >= work.ThemeCount)
                        break;
                    const TxpSchedulePlannerPlaceTheme &theme = themes[cursor.ThemeIndex];
                    cursor.Started = true;
                    cursor.ThemePairsLeft = theme.Pairs;
                    // Waiting for another theme changes the saved cursor without placing a lesson.
                    // written then keeps the search from being recorded as failed, as the next one
                    // starts from another state, while placed stays false, so waiting alone does
                    // not cause another pass.
                    if (!recordedHolds(theme, cursor.Date)) {
                        saved = cursor;
                        written = true;
                        break;
                    }
                    continue;
                }
                const TxpSchedulePlannerPlaceTheme &theme = themes[cursor.ThemeIndex];
                // The conditions under which firstFree gives the same slot as single tries.
                // StepHours is 0 in this branch, so adding it below does not move the start.
                if (made && theme.StepHours == 0 && !theme.ExamBlock && theme.PerLesson <= 32) {
                    if (work.LocalRow < 0 || std::size_t(work.LocalRow) >= Part.Rows.size())
                        individualFault("TryPlace: row outside the grid");
                    const int slot = firstFree(theme, work, geneWords, cursor.Date + theme.StepHours);
                    // The tries would run past the term.
                    if (slot < 0)
                        break;
                    const TxpSchedulePlannerParts::SlotPlace at = slotPlaces[slot];
                    // The slot's place counts days and pairs from 0; a time needs the day number
                    // of the calendar and a pair from 1.
                    cursor.Date = xp::plannerHours(startDay + at.Day, at.Pair + 1);
                    placeAt(theme, work, slot);
                } else {
                    TxpPlannerDay day = 0;
                    int pair = 0;
                    cursor.Date = nextGeneSlot(genes, cursor.Date + theme.StepHours, day, pair);
                    if (!place(theme, work, day, pair))
                        continue;
                }
                // lessonPlaced
                cursor.WorkPairsLeft -= std::min(int(theme.PerLesson), cursor.ThemePairsLeft);
                cursor.ThemePairsLeft -= theme.PerLesson;
                if (cursor.ThemePairsLeft <= 0) {
                    // The same as themeFinished, with the id's position in the part instead of a
                    // look-up by id. The later end wins when several themes share the id.
                    const std::size_t id = std::size_t(theme.LocalId);
                    const TxpPlannerHours end = cursor.Date + theme.PerLesson - 1;
                    ends[id] = ended[id] ? std::max(ends[id], end) : end;
                    ended[id] = 1;
                }
                // The next search starts at the Monday of a later week, but only the date moves;
                // the end date stored above remains that of the lesson.
                if (work.StepInWeeks > 0)
                    cursor.Date = mondayWeeksLater(cursor.Date, work.StepInWeeks);
                saved = cursor;
                placed = true;
                written = true;
                break;
            }
            // Nothing written: the same search would come again.
            if (!written)
                keepReads(last);
        }
        // Shortened after the pass, so the dropped works are not visited again.
        active.resize(kept);
    }
}

// ---- parts

void TxpSchedulePlannerPartScore::Clear()
{
    // The counts return to 0 and the lists are emptied, so one score object can serve part after
    // part.
    Gaps = 0;
    FourthPairs = 0;
    PairsOnWeekend = 0;
    PresetTeachers = 0;
    LinkedClashes = 0;
    Order.clear();
    LeftPairs.clear();
    PlacedPairs.clear();
    PlacedPercents.clear();
}

// Copies a part's items, row ends and score lists into a single memory block and returns a result
// whose spans point into it. The spans live as long as the result does, and the arguments may be
// reused or changed right after the call.
std::shared_ptr<const TxpSchedulePlannerPartResult>
TxpSchedulePlannerPartResult::Make(std::span<const TxpSchedulePlannerPartItem> Items, std::span<const std::uint32_t> RowEnds,
                                   const TxpSchedulePlannerPartScore &Score)
{
    static_assert(std::is_trivially_copyable_v<TxpSchedulePlannerPartItem>);
    static_assert(std::is_trivially_copyable_v<TxpSchedulePlannerOrderTerm>);
    // The arrays of 8-byte alignment go first; new[] aligns the block for them.
    static_assert(alignof(TxpSchedulePlannerOrderTerm) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    static_assert(alignof(TxpSchedulePlannerPartItem) <= alignof(double) && alignof(int) <= alignof(double));
    // The sum has to cover exactly the arrays copied below; an array added there without its bytes
    // here would be written past the end of the block.
    const std::size_t bytes = Score.Order.size() * sizeof(TxpSchedulePlannerOrderTerm)
                              + Score.PlacedPercents.size() * sizeof(double)
                              + Items.size() * sizeof(TxpSchedulePlannerPartItem) + RowEnds.size() * sizeof(std::uint32_t)
                              + (Score.LeftPairs.size() + Score.PlacedPairs.size()) * sizeof(int);
    auto result = std::make_shared<TxpSchedulePlannerPartResult>();
    result->m_block = std::make_unique_for_overwrite<std::byte[]>(bytes);
    std::byte *at = result->m_block.get();
    // Copies one array to the current position, moves the position on and returns the span of the
    // copy. An empty array is not copied, since its data pointer may be null, which memcpy does
    // not allow even for 0 bytes.
    const auto put = [&at]<class T>(std::span<const T> From) {
        const T *to = reinterpret_cast<const T *>(at);
        if (!From.empty())
            std::memcpy(at, From.data(), From.size_bytes());
        at += From.size_bytes();
        return std::span<const T>(to, From.size());
    };
    // The order keeps each array aligned without padding: first the order terms and doubles, then
    // the items, and last the 4-byte numbers. An array with a stricter alignment must not be put
    // behind a weaker one.
    result->Score.Order = put(std::span<const TxpSchedulePlannerOrderTerm>(Score.Order));
    result->Score.PlacedPercents = put(std::span<const double>(Score.PlacedPercents));
    result->Items = put(Items);
    result->RowEnds = put(RowEnds);
    result->Score.LeftPairs = put(std::span<const int>(Score.LeftPairs));
    result->Score.PlacedPairs = put(std::span<const int>(Score.PlacedPairs));
    result->Score.Gaps = Score.Gaps;
    result->Score.FourthPairs = Score.FourthPairs;
    result->Score.PairsOnWeekend = Score.PairsOnWeekend;
    result->Score.PresetTeachers = Score.PresetTeachers;
    result->Score.LinkedClashes = Score.LinkedClashes;
    return result;
}

namespace {

// Finds the representative of a set of rows. On the way each visited row is linked to its
// grandparent, which shortens the path for later look-ups without changing the sets.
int partsFind(std::vector<int> &Parent, int X)
{
    while (Parent[std::size_t(X)] != X) {
        Parent[std::size_t(X)] = Parent[std::size_t(Parent[std::size_t(X)])];
        X = Parent[std::size_t(X)];
    }
    return X;
}

// Joins two sets under the smaller representative, so a set is always represented by its lowest
// row, whatever the order of the joins.
void partsJoin(std::vector<int> &Parent, int A, int B)
{
    A = partsFind(Parent, A);
    B = partsFind(Parent, B);
    if (A != B)
        Parent[std::size_t(std::max(A, B))] = std::min(A, B);
}

} // namespace

// Splits the rows into parts that can be expanded one by one and builds the tables for that. Rows
// in different parts share no group, no theme id and no order between themes. Shared rooms do not
// tie rows together, because the placement does not test rooms against other lessons. Null is
// returned when the model or the start state does not fit the tables, and the caller then has to
// do without parts.
std::unique_ptr<TxpSchedulePlannerParts> TxpSchedulePlannerParts::Build(const TxpSchedulePlannerInitial &Initial,
                                                                        const TxpSchedulePlannerPresetState *Start)
{
    const auto &tasks = Initial.Tasks();
    const auto &works = Initial.Works();
    const std::size_t rows = tasks.size();
    const std::size_t slotCount = std::size_t(Initial.Repository().SlotsCount());
    auto parts = std::unique_ptr<TxpSchedulePlannerParts>(new TxpSchedulePlannerParts());

    std::unordered_map<const TxpSchedulePlannerInitialTask *, int> taskRows;
    for (std::size_t k = 0; k < rows; ++k)
        taskRows.emplace(tasks[k].get(), int(k));
    for (const TxpSchedulePlannerInitialWork *work : works) {
        // A work of an unknown task ends the build with null instead of raising, unlike the
        // whole-grid expansion.
        const auto found = taskRows.find(work->Task());
        if (found == taskRows.end())
            return nullptr;
        parts->m_workRows.push_back(found->second);
    }
    // The tables of the themes.
    const TxpSchedulePlannerRepository &repository = Initial.Repository();
    const int days = repository.DaysCount();
    const int p = repository.PairsPerDay();
    // Leads from a theme's Number to its index in the tables; -1 marks a number not met yet.
    parts->m_numberIndex.assign(std::size_t(std::max(0, Initial.ThemesNumbered())), -1);
    std::unordered_map<int, int> idNumbers;
    // Gives the theme ids consecutive numbers in the order they are met: 50, 12, 50 become 0, 1,
    // 0. Later tables can then be plain arrays instead of maps.
    const auto idNumber = [&](int Id) { return idNumbers.try_emplace(Id, int(idNumbers.size())).first->second; };
    std::map<std::tuple<int, std::vector<std::int32_t>, std::vector<std::int32_t>>, int> busyKinds;
    for (std::size_t w = 0; w < works.size(); ++w) {
        const TxpSchedulePlannerInitialWork &work = *works[w];
        const int taskId = work.Task()->Id();
        TXBitArray allowed(days);
        for (int d = 0; d < days; ++d)
            allowed.SetBits(d, Initial.Calendar().IsAllowed(taskId, work.ProcessIndex(), repository.StartDay() + d));
        parts->m_workDays.push_back(std::move(allowed));
        for (const auto &theme : work.Themes()) {
            const int number = theme->Number();
            // Numbers have to be in range and unique, or two themes would share one entry.
            if (number < 0 || std::size_t(number) >= parts->m_numberIndex.size() || parts->m_numberIndex[std::size_t(number)] >= 0)
                return nullptr;
            parts->m_numberIndex[std::size_t(number)] = int(parts->m_themeWork.size());
            parts->m_themeWork.push_back(int(w));
            parts->m_themeIdNumber.push_back(idNumber(theme->Id));
            // The previous id gets a number even when no theme of the model has it; its list of
            // themes then stays empty.
            parts->m_themePrevNumber.push_back(theme->PrevThemeId != 0 ? idNumber(theme->PrevThemeId) : -1);
            TxpPlannerHours stream = 0;
            bool hasStream = false;
            // The same choice as in CheckThemeOrder, made once here: the date in the theme's own
            // row first, then the general one, otherwise none.
            if (theme->AfterStreamThemeId != 0) {
                hasStream = Initial.ThemeDateInRow(parts->m_workRows[w], theme->AfterStreamThemeId, stream);
                if (!hasStream) {
                    const auto found = Initial.ThemeDates().find(theme->AfterStreamThemeId);
                    hasStream = found != Initial.ThemeDates().end();
                    stream = hasStream ? found->second : 0;
                }
            }
            // The number of slots stands for an unknown stream slot, as it lies behind every real
            // one.
            int streamSlot = repository.SlotsCount();
            if (theme->AfterStreamThemeId != 0
                && !Initial.ThemeSlotInRow(parts->m_workRows[w], theme->AfterStreamThemeId, streamSlot)) {
                const auto found = Initial.ThemeSlots().find(theme->AfterStreamThemeId);
                streamSlot = found == Initial.ThemeSlots().end() ? repository.SlotsCount() : found->second;
            }
            parts->m_themeStreamSlot.push_back(streamSlot);
            parts->m_themeHasStream.push_back(hasStream ? 1 : 0);
            parts->m_themeStream.push_back(stream);
            // Themes with the same task, rooms and teachers have the same restrictions, so they
            // share one table, and the costly questions below are asked once per combination.
            const auto [kind, added] =
                busyKinds.try_emplace(std::make_tuple(taskId, theme->Rooms(), theme->Teachers()), int(parts->m_busy.size()));
            if (added) {
                TXBitArray busy(days * p);
                for (int d = 0; d < days; ++d) {
                    const TxpPlannerDay day = repository.StartDay() + d;
                    for (int pair = 1; pair <= p; ++pair) {
                        // The bit index equals the slot number of the row, so the table can later
                        // be combined with taken and occupied slots directly.
                        busy.SetBits(d * p + pair - 1, Initial.GroupsBusy().IsBusyById(taskId, day, pair)
                                                           || Initial.RoomsBusy().IsAnyBusy(theme->Rooms(), day, pair)
                                                           || Initial.TeachersBusy().IsAnyBusy(theme->Teachers(), day, pair));
                    }
                }
                parts->m_busy.push_back(std::move(busy));
            }
            parts->m_themeBusy.push_back(kind->second);
            parts->m_teachers.insert(parts->m_teachers.end(), theme->Teachers().begin(), theme->Teachers().end());
            // The end of each theme's run is stored, which is at the same time the start of the
            // next one; the same holds for the rooms.
            parts->m_teacherStarts.push_back(std::uint32_t(parts->m_teachers.size()));
            parts->m_rooms.insert(parts->m_rooms.end(), theme->Rooms().begin(), theme->Rooms().end());
            parts->m_roomStarts.push_back(std::uint32_t(parts->m_rooms.size()));
        }
    }
    // The themes of each id.
    {
        std::vector<std::vector<int>> byId(idNumbers.size());
        for (std::size_t t = 0; t < parts->m_themeIdNumber.size(); ++t)
            byId[std::size_t(parts->m_themeIdNumber[t])].push_back(int(t));
        for (const std::vector<int> &themes : byId) {
            parts->m_idThemes.insert(parts->m_idThemes.end(), themes.begin(), themes.end());
            parts->m_idThemeStarts.push_back(std::uint32_t(parts->m_idThemes.size()));
        }
    }
    // The flat tables of a part's expansion.
    {
        // Appends a bit array to the common word list and returns the index of its first word, by
        // which flat entries refer to it.
        const auto appendBits = [&](const TXBitArray &Bits) {
            const std::uint32_t at = std::uint32_t(parts->m_bitWords.size());
            parts->m_bitWords.insert(parts->m_bitWords.end(), Bits.Words().begin(), Bits.Words().end());
            return at;
        };
        std::vector<std::uint32_t> busyWords;
        for (const TXBitArray &busy : parts->m_busy)
            busyWords.push_back(appendBits(busy));
        parts->m_flatThemes.resize(parts->m_themeWork.size());
        parts->m_scoreThemes.resize(parts->m_themeWork.size());
        for (std::size_t w = 0; w < works.size(); ++w) {
            const TxpSchedulePlannerInitialWork &work = *works[w];
            TxpSchedulePlannerFlatWork flat;
            const auto &themes = work.Themes();
            // The indices of a work's themes follow each other, so the first index and the count
            // describe them all. The loop below verifies this.
            flat.ThemeStart = themes.empty() ? 0 : parts->ThemeIndex(themes.front().get());
            flat.ThemeCount = int(themes.size());
            for (std::size_t k = 0; k < themes.size(); ++k) {
                const TxpScedulePlannerInitialWorkTheme &theme = *themes[k];
                const int index = flat.ThemeStart + int(k);
                // The indices were given work by work above, whatever
                // order the themes were made in.
                if (parts->ThemeIndex(&theme) != index)
                    return nullptr;
                TxpSchedulePlannerFlatTheme &entry = parts->m_flatThemes[std::size_t(index)];
                entry.Theme = &theme;
                entry.Index = index;
                entry.AfterStream = theme.AfterStreamThemeId != 0;
                entry.Pairs = theme.Pairs();
                entry.PerLesson = theme.PairsPerLesson();
                entry.StepHours = theme.StepInDays > 0 ? theme.StepInDays * 24 : 0;
                entry.PrevNumber = parts->m_themePrevNumber[std::size_t(index)];
                entry.IdNumber = parts->m_themeIdNumber[std::size_t(index)];
                entry.HasStream = parts->m_themeHasStream[std::size_t(index)] != 0;
                entry.Stream = parts->m_themeStream[std::size_t(index)];
                entry.ExamBlock = theme.IsExam && theme.BeforeExamSpace >= 0;
                entry.BeforeExamSpace = theme.BeforeExamSpace;
                entry.BusyWord = busyWords[std::size_t(parts->m_themeBusy[std::size_t(index)])];
                TxpSchedulePlannerScoreTheme &score = parts->m_scoreThemes[std::size_t(index)];
                score.HasPrev = entry.PrevNumber >= 0;
                // The range of themes that carry the previous id, within the list of themes sorted
                // by id number. It is empty when the model has no such theme.
                score.PrevStart = score.HasPrev ? std::int32_t(parts->m_idThemeStarts[std::size_t(entry.PrevNumber)]) : 0;
                score.PrevEnd = score.HasPrev ? std::int32_t(parts->m_idThemeStarts[std::size_t(entry.PrevNumber) + 1]) : 0;
                score.AfterStream = entry.AfterStream;
                // Most useful when a list has one entry, which is then stored itself; the two
                // special values tell an empty list and one that has to be read in full.
                const auto single = [](const std::vector<std::int32_t> &List) {
                    return List.empty() ? TxpSchedulePlannerScoreTheme::NoPerson
                           : List.size() == 1 ? List.front()
                                              : TxpSchedulePlannerScoreTheme::Several;
                };
                score.Teacher = single(theme.Teachers());
                score.Room = single(theme.Rooms());
            }
            flat.Row = parts->m_workRows[w];
            flat.Pairs = work.Pairs();
            flat.StepInWeeks = work.StepInWeeks;
            flat.StartDate = work.StartDate;
            const std::vector<std::int32_t> &groups = work.Task()->Groups();
            flat.GroupStart = std::uint32_t(parts->m_flatGroups.size());
            flat.GroupCount = std::uint32_t(groups.size());
            parts->m_flatGroups.insert(parts->m_flatGroups.end(), groups.begin(), groups.end());
            flat.DaysWord = appendBits(parts->m_workDays[w]);
            parts->m_flatWorks.push_back(flat);
        }
        for (std::size_t k = 0; k < rows; ++k) {
            TXBitArray preset{int(slotCount)};
            for (std::size_t s = 0; s < slotCount; ++s)
                preset.SetBits(int(s), Initial.IsPresetSlot(int(k), int(s)));
            parts->m_presetWords.push_back(appendBits(preset));
        }
    }
    if (Start) {
        // A start state of another size belongs to another model, and its rows could not be
        // copied.
        if (Start->Schedule.size() != rows || Start->Schedule.SlotCount() != slotCount
            || Start->Cursors.size() != works.size())
            return nullptr;
        const TxpScedulePlannerInitialWorkTheme *busy = Initial.BusyTheme();
        for (std::size_t k = 0; k < rows; ++k) {
            const TxpScedulePlannerScheduleItem *row = Start->Schedule[k];
            for (std::size_t s = 0; s < slotCount; ++s) {
                const TxpScedulePlannerScheduleItem &item = row[s];
                if (!item.Theme)
                    continue;
                const std::span<const std::int32_t> rooms = Start->Schedule.Rooms(item);
                // A cell number carries no rooms and no cost. It can stand for the start cell only
                // if the rooms are the theme's own, or none for a busy mark, and the cost is 0.
                const bool plain = item.Theme == busy ? rooms.empty()
                                                      : std::equal(rooms.begin(), rooms.end(), item.Theme->Rooms().begin(),
                                                                   item.Theme->Rooms().end());
                if (!plain || item.Cost != 0 || (item.Theme != busy && parts->ThemeIndex(item.Theme) < 0))
                    return nullptr;
            }
        }
        parts->m_start = Start;
        // -1 marks a row that is empty in the start state. Its cells are not stored, and
        // ExpandPart fills the row with zeros.
        parts->m_startCellRows.assign(rows, -1);
        for (std::size_t k = 0; k < rows; ++k) {
            const TxpScedulePlannerScheduleItem *from = Start->Schedule[k];
            if (std::none_of(from, from + slotCount, [](const TxpScedulePlannerScheduleItem &Item) { return Item.Theme; }))
                continue;
            parts->m_startCellRows[k] = std::ptrdiff_t(parts->m_startCells.size());
            for (std::size_t s = 0; s < slotCount; ++s) {
                const TxpScedulePlannerInitialWorkTheme *theme = from[s].Theme;
                // The index is raised by one, because 0 means an empty slot.
                parts->m_startCells.push_back(!theme ? 0 : theme == busy ? BusyCell : parts->ThemeIndex(theme) + 1);
            }
        }
    }

    // Rows meet through a group, through a theme id two of their themes
    // hold, and through a theme waiting for another's id.
    std::vector<int> parent(rows);
    for (std::size_t k = 0; k < rows; ++k)
        parent[k] = int(k);
    std::unordered_map<int, int> groupRow;
    for (std::size_t k = 0; k < rows; ++k) {
        for (const std::int32_t g : tasks[k]->Groups()) {
            // Remembers the first row of each group; every later row with that group is joined to
            // it, which links them all.
            const auto [at, added] = groupRow.try_emplace(g, int(k));
            if (!added)
                partsJoin(parent, at->second, int(k));
        }
    }
    std::unordered_map<int, int> themeRow;
    for (std::size_t w = 0; w < works.size(); ++w) {
        for (const auto &theme : works[w]->Themes()) {
            // The same for theme ids: equal ids share one end date, so their rows have to be
            // expanded together.
            const auto [at, added] = themeRow.try_emplace(theme->Id, parts->m_workRows[w]);
            if (!added)
                partsJoin(parent, at->second, parts->m_workRows[w]);
        }
    }
    for (std::size_t w = 0; w < works.size(); ++w) {
        for (const auto &theme : works[w]->Themes()) {
            if (theme->PrevThemeId == 0)
                continue;
            // A previous id that no theme has ties nothing together; only the start state could
            // give it an end date.
            if (const auto found = themeRow.find(theme->PrevThemeId); found != themeRow.end())
                partsJoin(parent, found->second, parts->m_workRows[w]);
        }
    }

    parts->m_rowParts.assign(rows, -1);
    parts->m_rowInPart.assign(rows, -1);
    for (std::size_t k = 0; k < rows; ++k) {
        // The representative is the lowest row of its set, so the parts are numbered by their
        // first rows and the rows inside a part are ascending.
        const int root = partsFind(parent, int(k));
        if (parts->m_rowParts[std::size_t(root)] < 0) {
            parts->m_rowParts[std::size_t(root)] = int(parts->m_parts.size());
            parts->m_parts.emplace_back();
        }
        const int index = parts->m_rowParts[std::size_t(root)];
        parts->m_rowParts[k] = index;
        TxpSchedulePlannerPart &part = parts->m_parts[std::size_t(index)];
        parts->m_rowInPart[k] = int(part.Rows.size());
        part.Rows.push_back(int(k));
        for (const std::int32_t g : tasks[k]->Groups()) {
            if (std::find(part.Groups.begin(), part.Groups.end(), g) == part.Groups.end())
                part.Groups.push_back(g);
        }
    }
    for (std::size_t w = 0; w < works.size(); ++w) {
        TxpSchedulePlannerPart &part = parts->m_parts[std::size_t(parts->m_rowParts[std::size_t(parts->m_workRows[w])])];
        // The works stay in the model's order, which keeps the turns within a part the same as in
        // the whole grid.
        part.Works.push_back(int(w));
        if (!Start)
            continue;
        for (const auto &theme : works[w]->Themes()) {
            // An end date from the start state matters to a part when one of its themes has that
            // id or waits for it.
            for (const int id : {theme->Id, theme->PrevThemeId}) {
                if (const auto found = Start->ThemeEndDates.find(id); found != Start->ThemeEndDates.end())
                    part.StartEndDates.insert(*found);
            }
        }
    }
    parts->m_flatLocalGroups.assign(parts->m_flatGroups.size(), 0);
    // The slots of each weekday and pair over the term.
    parts->m_pairs = p;
    parts->m_slotWords = (slotCount + 31) / 32;
    parts->m_weekSlotWords.assign(std::size_t(7 * std::max(p, 0)) * parts->m_slotWords, 0u);
    // A day index beyond 16 bits would not fit the slots' places.
    if (days > 0xFFFF || p > 0xFF)
        return nullptr;
    parts->m_slotPlaces.resize(slotCount);
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        // Slots count through the days: with 6 pairs, slot 15 is day index 2 and pair index 3. The
        // last field of the place marks Saturdays and Sundays.
        const int day = xp::plannerIsoWeekday(repository.StartDay() + int(slot / std::size_t(p)));
        parts->m_slotPlaces[slot] = SlotPlace{std::uint16_t(slot / std::size_t(p)), std::uint8_t(slot % std::size_t(p)), day >= 6};
        const int pair = int(slot % std::size_t(p)) + 1;
        // The runs are ordered by weekday and then pair: with 6 pairs, Wednesday's pair 2 is run 2
        // * 6 + 1 = 13, counted from 0.
        std::uint32_t *words = parts->m_weekSlotWords.data()
                               + (std::size_t(day - 1) * std::size_t(p) + std::size_t(pair - 1)) * parts->m_slotWords;
        words[slot >> 5] |= std::uint32_t(1) << (slot & 31u);
    }
    for (TxpSchedulePlannerPart &part : parts->m_parts) {
        for (const int w : part.Works) {
            for (const auto &theme : works[std::size_t(w)]->Themes()) {
                const int index = parts->ThemeIndex(theme.get());
                part.IdNumbers.push_back(parts->m_themeIdNumber[std::size_t(index)]);
                // Previous ids are listed too, because orderHolds looks up their end dates by
                // local position.
                if (parts->m_themePrevNumber[std::size_t(index)] >= 0)
                    part.IdNumbers.push_back(parts->m_themePrevNumber[std::size_t(index)]);
            }
        }
        std::sort(part.IdNumbers.begin(), part.IdNumbers.end());
        part.IdNumbers.erase(std::unique(part.IdNumbers.begin(), part.IdNumbers.end()), part.IdNumbers.end());
        // Gives the position of an id number in the part's sorted list. The list has to be
        // complete before the first call, and the number has to be in it, since a missing one
        // would yield a neighbour's position.
        const auto local = [&part](int Number) {
            return int(std::lower_bound(part.IdNumbers.begin(), part.IdNumbers.end(), Number) - part.IdNumbers.begin());
        };
        for (const auto &[id, date] : part.StartEndDates) {
            if (const auto found = idNumbers.find(id); found != idNumbers.end()) {
                part.StartEnds.emplace_back(found->second, date);
                // Every id number a start end date is kept for is the part's.
                part.LocalStartEnds.emplace_back(local(found->second), date);
            }
        }
        // A part's expansion works on its own rows, groups and id numbers.
        for (const int w : part.Works) {
            TxpSchedulePlannerFlatWork &flat = parts->m_flatWorks[std::size_t(w)];
            flat.LocalRow = parts->m_rowInPart[std::size_t(flat.Row)];
            // Each group is replaced by its position in the part; it is always found, as the part
            // collected the groups of all its rows above.
            for (std::uint32_t g = flat.GroupStart; g < flat.GroupStart + flat.GroupCount; ++g) {
                const auto at = std::find(part.Groups.begin(), part.Groups.end(), parts->m_flatGroups[g]);
                parts->m_flatLocalGroups[g] = std::int32_t(at - part.Groups.begin());
            }
            for (int t = flat.ThemeStart; t < flat.ThemeStart + flat.ThemeCount; ++t) {
                TxpSchedulePlannerFlatTheme &theme = parts->m_flatThemes[std::size_t(t)];
                theme.LocalId = local(theme.IdNumber);
                theme.LocalPrev = theme.PrevNumber >= 0 ? local(theme.PrevNumber) : -1;
            }
        }
        // The placement tables of the part, one run each; a run of bit
        // words once however many themes or works read it.
        std::unordered_map<std::uint32_t, std::uint32_t> copied;
        part.PlaceWordStart = std::uint32_t(parts->m_placeWords.size());
        const std::size_t dayWords = (std::size_t(days) + 31) / 32;
        const std::size_t slotWords = (slotCount + 31) / 32;
        // Copies a run of words into the part's own stretch, or returns the copy made before. The
        // source index alone is the key, so a run has to be asked for with the same Count each
        // time.
        const auto copyWords = [&](std::uint32_t At, std::size_t Count) {
            const auto [found, added] = copied.try_emplace(At, std::uint32_t(parts->m_placeWords.size()));
            if (added)
                parts->m_placeWords.insert(parts->m_placeWords.end(), parts->m_bitWords.begin() + At,
                                           parts->m_bitWords.begin() + At + std::ptrdiff_t(Count));
            return found->second;
        };
        std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, int>, std::uint32_t> statics;
        const auto placeBit = [&](std::uint32_t At, std::size_t Index) {
            return ((parts->m_placeWords[At + (Index >> 5)] >> (Index & 31u)) & 1u) != 0;
        };
        // Marks the slots where a lesson of this length could start as far as the fixed data go:
        // enough pairs left in the day, the day allowed, and no slot of the run preset or
        // restricted. With 6 pairs a day and 2 per lesson, pair 6 fails because 6 + 2 - 1 is 7.
        // Only taken slots and group occupancy remain for firstFree to test.
        const auto staticWords = [&](std::uint32_t Busy, std::uint32_t Days, std::uint32_t Preset, int PerLesson) {
            const auto [found, added] =
                statics.try_emplace(std::make_tuple(Busy, Days, Preset, PerLesson), std::uint32_t(parts->m_placeWords.size()));
            if (!added)
                return found->second;
            std::vector<std::uint32_t> bits(slotWords, 0u);
            for (std::size_t slot = 0; slot < slotCount; ++slot) {
                const int pair = int(slot % std::size_t(p)) + 1;
                bool ok = pair + PerLesson - 1 <= p && placeBit(Days, slot / std::size_t(p));
                for (int q = 0; ok && q < PerLesson; ++q)
                    ok = !placeBit(Preset, slot + std::size_t(q)) && !placeBit(Busy, slot + std::size_t(q));
                if (ok)
                    bits[slot >> 5] |= std::uint32_t(1) << (slot & 31u);
            }
            parts->m_placeWords.insert(parts->m_placeWords.end(), bits.begin(), bits.end());
            return found->second;
        };
        part.PlaceThemeStart = std::uint32_t(parts->m_placeThemes.size());
        for (const int w : part.Works) {
            TxpSchedulePlannerFlatWork &flat = parts->m_flatWorks[std::size_t(w)];
            // The themes of a work are stored in one run, which expandPart reads by the cursor's
            // theme index.
            flat.PlaceThemeStart = std::uint32_t(parts->m_placeThemes.size());
            flat.PlaceDaysWord = copyWords(flat.DaysWord, dayWords);
            flat.PlacePresetWord = copyWords(parts->m_presetWords[std::size_t(flat.Row)], slotWords);
            for (int t = flat.ThemeStart; t < flat.ThemeStart + flat.ThemeCount; ++t) {
                const TxpSchedulePlannerFlatTheme &theme = parts->m_flatThemes[std::size_t(t)];
                // Only a whole grid takes a theme the small table cannot hold.
                if (theme.BeforeExamSpace < -1 || theme.BeforeExamSpace > 0x7FFF || theme.PerLesson > 0xFF)
                    return nullptr;
                TxpSchedulePlannerPlaceTheme place;
                place.BusyWord = copyWords(theme.BusyWord, slotWords);
                place.Stream = theme.HasStream ? theme.Stream : 0;
                place.StepHours = theme.StepHours;
                place.Cell = theme.Index + 1;
                place.LocalPrev = theme.LocalPrev;
                place.LocalId = theme.LocalId;
                place.Pairs = std::uint16_t(theme.Pairs);
                place.BeforeExamSpace = std::int16_t(theme.BeforeExamSpace);
                place.PerLesson = std::uint8_t(theme.PerLesson);
                place.HasStream = theme.HasStream;
                place.ExamBlock = theme.ExamBlock;
                // Exam blocks span days and are tried by place, so they get no static words and
                // the 0 is not read.
                place.StaticWord = theme.ExamBlock ? 0 : staticWords(place.BusyWord, flat.PlaceDaysWord, flat.PlacePresetWord,
                                                                     place.PerLesson);
                parts->m_placeThemes.push_back(place);
            }
        }
        part.PlaceThemeEnd = std::uint32_t(parts->m_placeThemes.size());
        // The ends let ExpandPart fetch exactly this part's tables ahead of use.
        part.PlaceWordEnd = std::uint32_t(parts->m_placeWords.size());
    }
    // The rooms' alternatives, and the slots where each room is no
    // alternative to move to, as counting the clashes asks them.
    const TxpSchedulePlannerInitialRoomsAlternatives &alternatives = Initial.RoomsAlternatives();
    if (alternatives.HasAny()) {
        const int roomCount = repository.Rooms.Count();
        const bool presetGrid = !Initial.Schedule().empty();
        // Room r's alternatives lie from entry r to entry r + 1 of the starts. The leading 0 makes
        // this hold for the first room, and a room without alternatives gets an empty range.
        parts->m_alternativeStarts.assign(1, 0);
        for (int room = 0; room < roomCount; ++room) {
            if (const TXArray *others = alternatives.Get(room)) {
                for (const std::int32_t other : *others) {
                    // The alternatives serve as indices into tables with one entry per room, so
                    // one outside the range cannot be accepted.
                    if (other < 0 || other >= roomCount)
                        return nullptr;
                    parts->m_alternatives.push_back(other);
                }
            }
            parts->m_alternativeStarts.push_back(std::uint32_t(parts->m_alternatives.size()));
        }
        // A set bit means that the preset schedule uses the room in that slot or a restriction
        // forbids it. These are the fixed conditions ResolveRoomConflicts tests for an
        // alternative; whether another lesson has taken the room depends on the individual and is
        // not in the table.
        parts->m_roomBlocked.assign(std::size_t(roomCount) * parts->m_slotWords, 0u);
        for (int room = 0; room < roomCount; ++room) {
            std::uint32_t *words = parts->m_roomBlocked.data() + std::size_t(room) * parts->m_slotWords;
            for (std::size_t slot = 0; slot < slotCount; ++slot) {
                const TxpPlannerDay day = repository.StartDay() + int(slot / std::size_t(p));
                const int pair = int(slot % std::size_t(p)) + 1;
                if ((presetGrid && Initial.RoomPresetBusy(room, int(slot))) || Initial.RoomsBusy().IsBusy(room, day, pair))
                    words[slot >> 5] |= std::uint32_t(1) << (slot & 31u);
            }
        }
    }
    return parts;
}
