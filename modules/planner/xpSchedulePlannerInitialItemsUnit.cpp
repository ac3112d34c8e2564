/*
 * Collects the input of a planner run and answers questions about it: which days are allowed,
 * which slots are busy, and which pairs are preset. Outside ids become dense indices through the
 * repository, and days with pairs become slot numbers, so most answers come down to one bit in an
 * array. Tasks own works and works own themes, while the schedule grid only points to themes.
 * ApplyStreamSchedules fills that grid from another model and drops the preset bits;
 * BuildPresetBits must run after it, before TeacherPresetBusy or RoomPresetBusy is asked.
 */
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

#include "Exception.h"
#include "StringList.h"
#include "TextUtils.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Equal dates pass and mean a single day. The callers check first, so a reversed range throws
// before anything is stored.
void initialItemsCheckRange(TDateTime From, TDateTime To)
{
    if (From > To)
        throw Exception(QStringLiteral("end date less than start date"));
}

} // namespace

// ---- calendar

TxpSchedulePlannerScheduleCalendar::TxpSchedulePlannerScheduleCalendar(const TxpSchedulePlannerRepository &Repository)
    : m_repository(Repository)
{
}

// Marks the days of a period under its id, and also under a process when one is given. Bits are
// only ever set here, so repeated or overlapping periods of one id merge into their union.
void TxpSchedulePlannerScheduleCalendar::AddPeriod(int Id, int ProcessId, TDateTime DateFrom, TDateTime DateTo)
{
    initialItemsCheckRange(DateFrom, DateTo);
    const int days = m_repository.DaysCount();
    std::unique_ptr<TXBitArray> &period = m_periodDays[Id];
    if (!period)
        period = TXBitArray::Create(days);

    // A process gets its own entry only when both ids are at least 1 and the repository already
    // knows the process. It is looked up, not added, so an unknown process leaves just the mark on
    // the period itself.
    TXBitArray *process = nullptr;
    if (Id >= 1 && ProcessId >= 1) {
        const int k = m_repository.Processes.IndexOf(ProcessId);
        if (k >= 0) {
            auto found = m_processDays.find(Id);
            if (found == m_processDays.end()) {
                found = m_processDays.emplace(Id, TProcessDays()).first;
                found->second.resize(std::size_t(m_repository.Processes.Count()));
            }
            std::unique_ptr<TXBitArray> &entry = found->second[std::size_t(k)];
            if (!entry)
                entry = TXBitArray::Create(days);
            process = entry.get();
        }
    }

    // The period is cut to the term. One that lies wholly outside gives from > to, so the loop
    // sets nothing, but the id still counts as known afterwards.
    const TxpPlannerDay from = std::max(m_repository.StartDay(), xp::plannerDayOf(DateFrom));
    const TxpPlannerDay to = std::min(m_repository.EndDay(), xp::plannerDayOf(DateTo));
    for (TxpPlannerDay day = from; day <= to; ++day) {
        const int index = day - m_repository.StartDay();
        period->SetBits(index, true);
        if (process)
            process->SetBits(index, true);
    }
}

// The two kinds of entry are read in opposite ways: a day marked for the id is open, a day marked
// for a process is closed to that process. With days 0 to 9 marked for an id and days 3 to 4 for
// one of its processes, that process gets false on day 4 and true on day 2, while a process
// without an entry gets true on both.
bool TxpSchedulePlannerScheduleCalendar::answerFor(int Id, int ProcessIndex, int DayIndex) const
{
    const auto period = m_periodDays.find(Id);
    if (period == m_periodDays.end())
        return false;
    if (ProcessIndex >= 0) {
        const auto processes = m_processDays.find(Id);
        if (processes != m_processDays.end() && std::size_t(ProcessIndex) < processes->second.size()) {
            if (const TXBitArray *entry = processes->second[std::size_t(ProcessIndex)].get())
                return !entry->Bits(DayIndex);
        }
    }
    return period->second->Bits(DayIndex);
}

// Days outside the term are refused first, which also keeps the bit index in range. Without a
// single stored period nothing is allowed.
bool TxpSchedulePlannerScheduleCalendar::IsAllowed(int Id, int ProcessIndex, TxpPlannerDay Day) const
{
    if (!m_repository.InTerm(Day) || m_periodDays.empty())
        return false;
    const int index = Day - m_repository.StartDay();
    bool allowed = answerFor(Id, ProcessIndex, index);
    // A work without a process falls back on the periods of id −1.
    if (!allowed && ProcessIndex == -1)
        allowed = answerFor(-1, ProcessIndex, index);
    return allowed;
}

// ---- busy pairs

TxpSchedulePlannerInitialBusyPairs::TxpSchedulePlannerInitialBusyPairs(const TxpSchedulePlannerRepository &Repository,
                                                                       const TxpSchedulePlannerRepositoryItem *Item)
    : m_repository(Repository), m_item(Item)
{
}

// Marks one pair on one weekday through a date range. With a repository item the entries form a
// vector by index, with one more at the end for negative ids; without an item they are kept in a
// map by raw id, where −1 plays that shared role.
void TxpSchedulePlannerInitialBusyPairs::AddBusy(int Id, TDateTime BeginDate, TDateTime EndDate, int DayOfWeek,
                                                 int Pair)
{
    initialItemsCheckRange(BeginDate, EndDate);
    const int pairs = m_repository.PairsPerDay();
    if (Pair < 1 || Pair > pairs)
        throw Exception(QStringLiteral("invalid pair Nr"));

    TXBitArray *entry = nullptr;
    if (m_item) {
        if (m_entries.empty())
            m_entries.resize(std::size_t(m_item->Count()) + 1);
        // With three known teachers there are four entries, and id −1 addresses entry 3, which
        // IsBusy consults for every index. An id the item does not know is ignored and not added.
        const int index = Id < 0 ? int(m_entries.size()) - 1 : m_item->IndexOf(Id);
        if (index < 0)
            return;
        std::unique_ptr<TXBitArray> &slot = m_entries[std::size_t(index)];
        if (!slot)
            slot = TXBitArray::Create(m_repository.SlotsCount());
        entry = slot.get();
    } else {
        std::unique_ptr<TXBitArray> &slot = m_byId[Id];
        if (!slot)
            slot = TXBitArray::Create(m_repository.SlotsCount());
        entry = slot.get();
    }

    const TxpPlannerDay from = std::max(m_repository.StartDay(), xp::plannerDayOf(BeginDate));
    const TxpPlannerDay to = std::min(m_repository.EndDay(), xp::plannerDayOf(EndDate));
    // The given weekday of the week of From, a week later when before From
    // (a loop, so that a weekday outside 1..7 cannot reach before the term).
    TxpPlannerDay day = from - (xp::plannerIsoWeekday(from) - 1) + DayOfWeek - 1;
    // If from is a Wednesday and DayOfWeek is 1, the start computed above lies two days before
    // from, and one step of 7 moves it to the following Monday.
    while (day < from)
        day += 7;
    for (; day <= to; day += 7)
        entry->SetBits(m_repository.Slot(day, Pair), true);
}

// Callers treat a place outside the grid as busy, and they ask this before computing a slot
// number, which would otherwise point to a wrong bit.
bool TxpSchedulePlannerInitialBusyPairs::outside(TxpPlannerDay Day, int Pair) const
{
    return !m_repository.InTerm(Day) || Pair < 1 || Pair > m_repository.PairsPerDay();
}

// Busy means marked for this index or marked for all. A negative index has no entry of its own, so
// only the shared one is asked.
bool TxpSchedulePlannerInitialBusyPairs::IsBusy(int Index, TxpPlannerDay Day, int Pair) const
{
    if (outside(Day, Pair))
        return true;
    // No vector means AddBusy has stored nothing yet. The early return also keeps size() - 1 below
    // from wrapping around.
    if (m_entries.empty())
        return false;
    const int slot = m_repository.Slot(Day, Pair);
    const std::size_t all = m_entries.size() - 1;
    if (Index >= 0 && std::size_t(Index) < all && slotOf(m_entries[std::size_t(Index)].get(), slot))
        return true;
    return slotOf(m_entries[all].get(), slot);
}

// True as soon as one of the indices is busy. The shared entry is tested once before the loop, so
// an empty list still respects it.
bool TxpSchedulePlannerInitialBusyPairs::IsAnyBusy(const std::vector<std::int32_t> &Indices, TxpPlannerDay Day,
                                                   int Pair) const
{
    if (outside(Day, Pair))
        return true;
    if (m_entries.empty())
        return false;
    const int slot = m_repository.Slot(Day, Pair);
    const std::size_t all = m_entries.size() - 1;
    if (slotOf(m_entries[all].get(), slot))
        return true;
    for (const std::int32_t index : Indices) {
        if (index >= 0 && std::size_t(index) < all && slotOf(m_entries[std::size_t(index)].get(), slot))
            return true;
    }
    return false;
}

// With an item the id is translated and an unknown one ends as a negative index, so that only the
// shared entry counts. Without an item the map is searched for the id itself and then for −1.
bool TxpSchedulePlannerInitialBusyPairs::IsBusyById(int Id, TxpPlannerDay Day, int Pair) const
{
    if (m_item)
        return IsBusy(m_item->IndexOf(Id), Day, Pair);
    if (outside(Day, Pair))
        return true;
    const int slot = m_repository.Slot(Day, Pair);
    const auto own = m_byId.find(Id);
    if (own != m_byId.end() && slotOf(own->second.get(), slot))
        return true;
    const auto all = m_byId.find(-1);
    return all != m_byId.end() && slotOf(all->second.get(), slot);
}

// ---- preset pairs

void TxpSchedulePlannerInitialPresetWorkPairs::Add(int PlanId, int EventToolId, TDateTime BeginDate,
                                                   TDateTime EndDate, int DayOfWeek, int Pair)
{
    initialItemsCheckRange(BeginDate, EndDate);
    // The list is created even if no day in the range falls on the weekday, so Get then returns an
    // empty list and not null. The dates are not cut to the term here.
    std::vector<TxpPlannerHours> &list = m_pairs[PlanId][EventToolId];
    const TxpPlannerDay last = xp::plannerDayOf(EndDate);
    for (TxpPlannerDay day = xp::plannerDayOf(BeginDate); day <= last; ++day) {
        if (xp::plannerIsoWeekday(day) != DayOfWeek)
            continue;
        const TxpPlannerHours value = xp::plannerHours(day, Pair);
        // Kept sorted as it grows, so "append unless present, then sort" is one insert.
        const auto at = std::lower_bound(list.begin(), list.end(), value);
        // lower_bound gives the first element not less than the value, so an equal one can only
        // stand right there. Overlapping ranges therefore add no duplicates.
        if (at == list.end() || *at != value)
            list.insert(at, value);
    }
}

// Null means that nothing was ever added for this plan and event tool. The pointer leads to the
// stored list itself, not to a copy.
const std::vector<TxpPlannerHours> *TxpSchedulePlannerInitialPresetWorkPairs::Get(int PlanId, int EventToolId) const
{
    const auto plan = m_pairs.find(PlanId);
    if (plan == m_pairs.end())
        return nullptr;
    const auto tool = plan->second.find(EventToolId);
    return tool == plan->second.end() ? nullptr : &tool->second;
}

// ---- rooms alternatives

TxpSchedulePlannerInitialRoomsAlternatives::TxpSchedulePlannerInitialRoomsAlternatives(
    TxpSchedulePlannerRepositoryItem &Rooms)
    : m_rooms(Rooms)
{
}

// Registers both rooms if they are new. The relation is one-way: the second room becomes an
// alternative of the first, and the reverse needs a call of its own. Repeated pairs are stored
// once.
void TxpSchedulePlannerInitialRoomsAlternatives::Add(int RoomId, int AlternativeRoomId)
{
    const int room = m_rooms.Add(RoomId);
    const std::int32_t alternative = m_rooms.Add(AlternativeRoomId);
    if (m_alternatives.size() <= std::size_t(room))
        m_alternatives.resize(std::size_t(room) + 1);
    TXArray &entry = m_alternatives[std::size_t(room)];
    if (std::find(entry.begin(), entry.end(), alternative) == entry.end())
        entry.push_back(alternative);
}

// The vector grows up to the highest room with an alternative, so rooms below it may have empty
// lists. These give null just like an index past the end, and callers need a single check.
const TXArray *TxpSchedulePlannerInitialRoomsAlternatives::Get(int RoomIndex) const
{
    if (RoomIndex < 0 || std::size_t(RoomIndex) >= m_alternatives.size())
        return nullptr;
    const TXArray &entry = m_alternatives[std::size_t(RoomIndex)];
    return entry.empty() ? nullptr : &entry;
}

// ---- room distances

void TxpSchedulePlannerInitialRoomDistances::AddDistance(int FromBuilding, int ToBuilding, int Distance)
{
    // Distances are kept per direction, and a later call for the same two buildings replaces the
    // earlier value.
    m_distances[FromBuilding][ToBuilding] = double(Distance);
}

void TxpSchedulePlannerInitialRoomDistances::SetRoomBuilding(int BuildingId, int RoomId)
{
    m_roomBuildings[RoomId] = BuildingId;
}

// Scales the distances in place, so it belongs after the last AddDistance, and a second call would
// divide again. With MaxMove = 9 a distance of 4 becomes 0.4, and 10 or more reaches 1. With a
// negative MaxMove the largest distance sets the scale: if that is 4, the divisor is 5 and results
// stay below 1.
void TxpSchedulePlannerInitialRoomDistances::Normalize(int MaxMove)
{
    double divisor = 0;
    if (MaxMove >= 0) {
        divisor = double(MaxMove) + 1;
    } else {
        // With nothing stored the largest is 0 and the divisor 1.
        double largest = 0;
        for (const auto &from : m_distances)
            for (const auto &to : from.second)
                largest = std::max(largest, to.second);
        divisor = std::nearbyint(largest) + 1;
    }
    for (auto &from : m_distances)
        for (auto &to : from.second)
            to.second /= divisor;
}

// ---- ids as text

void ParseIds(const QString &Text, std::vector<std::int32_t> &Target, TxpSchedulePlannerRepositoryItem &Item)
{
    // Cleared before the text is looked at, so blank text leaves an empty list and not the old
    // one.
    Target.clear();
    const QString text = xp::trim(Text);
    if (text.isEmpty())
        return;
    const QStringList parts = xp::splitDelimited(text, QLatin1Char(','), QLatin1Char('"'), false);
    // The parts are taken from last to first: "3,7,9" stores the indices of 9, 7 and 3, and new
    // ids are registered in that order too. Empty parts are skipped, repeated ids are kept.
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        const QString id = xp::trim(*part);
        if (id.isEmpty())
            continue;
        Target.push_back(Item.Add(xp::strToInt(id)));
    }
}

// Writes the ids in list order, without the reversal that ParseIds makes, so text that goes
// through both comes back with its ids in the opposite order.
QString JoinIds(const std::vector<std::int32_t> &Ids)
{
    QStringList parts;
    parts.reserve(qsizetype(Ids.size()));
    for (const std::int32_t id : Ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// ---- theme

TxpScedulePlannerInitialWorkTheme::TxpScedulePlannerInitialWorkTheme(TxpSchedulePlannerInitialWork *Work,
                                                                     TxpSchedulePlannerRepository &Repository)
    : m_work(Work), m_repository(Repository)
{
    // Themes take consecutive numbers from a counter in the model, in order of creation. A theme
    // without a work, such as the busy theme, takes none.
    if (Work && Work->Task() && Work->Task()->Initial())
        m_number = Work->Task()->Initial()->m_themesNumbered++;
}

void TxpScedulePlannerInitialWorkTheme::SetPairsPerLesson(std::uint8_t Value)
{
    // At least 1, because recountLessons divides by it.
    m_pairsPerLesson = std::max<std::uint8_t>(Value, 1);
    recountLessons();
}

void TxpScedulePlannerInitialWorkTheme::SetPairs(std::uint16_t Value)
{
    // The work keeps a running total, so only the difference is added: going from 4 to 6 pairs
    // adds 2. This has to happen before the old value is overwritten.
    if (m_work)
        m_work->m_pairs += int(Value) - int(m_pairs);
    m_pairs = Value;
    recountLessons();
}

// Rounds up, so a started lesson counts as a whole one: 5 pairs at 2 per lesson give (5 + 1) / 2 =
// 3. As with the pairs, the total of the work moves by the difference only.
void TxpScedulePlannerInitialWorkTheme::recountLessons()
{
    const auto lessons = std::uint16_t((m_pairs + m_pairsPerLesson - 1) / m_pairsPerLesson);
    if (m_work)
        m_work->m_lessons += int(lessons) - int(m_lessons);
    m_lessons = lessons;
}

void TxpScedulePlannerInitialWorkTheme::SetTeachers(const QString &Text)
{
    ParseIds(Text, m_teachers, m_repository.Teachers);
}

void TxpScedulePlannerInitialWorkTheme::SetRooms(const QString &Text)
{
    ParseIds(Text, m_rooms, m_repository.Rooms);
}

QString TxpScedulePlannerInitialWorkTheme::GetTeachersText() const
{
    return JoinIds(m_repository.Teachers.IdsOf(m_teachers));
}

QString TxpScedulePlannerInitialWorkTheme::GetRoomsText() const
{
    return JoinIds(m_repository.Rooms.IdsOf(m_rooms));
}

// ---- work

TxpSchedulePlannerInitialWork::TxpSchedulePlannerInitialWork(TxpSchedulePlannerInitialTask *Task, int PlanId,
                                                             int CourseId, int EventToolId, int ProcessIndex,
                                                             TxpPlannerHours StartDate)
    : StartDate(StartDate), m_task(Task), m_planId(PlanId), m_courseId(CourseId), m_eventToolId(EventToolId),
      m_processIndex(ProcessIndex)
{
}

// The theme is held by unique_ptr, so the returned pointer stays valid when the vector grows. No
// search for an existing theme is made here; GetOrAddTheme does that.
TxpScedulePlannerInitialWorkTheme *TxpSchedulePlannerInitialWork::AddTheme()
{
    m_themes.push_back(std::make_unique<TxpScedulePlannerInitialWorkTheme>(this, m_task->Initial()->Repository()));
    return m_themes.back().get();
}

TxpScedulePlannerInitialWorkTheme *TxpSchedulePlannerInitialWork::GetOrAddTheme(int Id)
{
    for (const auto &theme : m_themes) {
        if (theme->Id == Id)
            return theme.get();
    }
    TxpScedulePlannerInitialWorkTheme *theme = AddTheme();
    theme->Id = Id;
    return theme;
}

// ---- task

TxpSchedulePlannerInitialTask::TxpSchedulePlannerInitialTask(TxpSchedulePlannerInitial *Initial, int Id,
                                                             std::vector<std::int32_t> Groups)
    : m_initial(Initial), m_id(Id), m_groups(std::move(Groups))
{
}

// A work is recognised by course and event tool alone. When one is found it is returned as it is,
// and the plan and process passed in have no effect.
TxpSchedulePlannerInitialWork *TxpSchedulePlannerInitialTask::getOrAdd(
    std::vector<std::unique_ptr<TxpSchedulePlannerInitialWork>> &List, int PlanId, int CourseId, int EventToolId,
    int ProcessId, bool Planned)
{
    for (const auto &work : List) {
        if (work->CourseId() == CourseId && work->EventToolId() == EventToolId)
            return work.get();
    }
    TxpSchedulePlannerRepository &repository = m_initial->Repository();
    // Process ids below 1 become index −1, the value for which the calendar falls back on its
    // general periods.
    const int processIndex = ProcessId >= 1 ? repository.Processes.Add(ProcessId) : -1;
    List.push_back(std::make_unique<TxpSchedulePlannerInitialWork>(
        this, PlanId, CourseId, EventToolId, processIndex, xp::plannerHours(repository.StartDay(), 0)));
    TxpSchedulePlannerInitialWork *work = List.back().get();
    // The model keeps a flat list of planned works next to the tree. It does not own them, and
    // stream works stay out of it.
    if (Planned)
        m_initial->m_works.push_back(work);
    return work;
}

TxpSchedulePlannerInitialWork *TxpSchedulePlannerInitialTask::GetOrAddWork(int PlanId, int CourseId, int EventToolId,
                                                                           int ProcessId)
{
    return getOrAdd(m_works, PlanId, CourseId, EventToolId, ProcessId, true);
}

TxpSchedulePlannerInitialWork *TxpSchedulePlannerInitialTask::GetOrAddStreamWork(int PlanId, int CourseId,
                                                                                 int EventToolId, int ProcessId)
{
    return getOrAdd(m_streamWorks, PlanId, CourseId, EventToolId, ProcessId, false);
}

// ---- grids

void TxpSchedulePlannerRoomPool::SetRooms(TxpScedulePlannerScheduleItem &Item, std::span<const std::int32_t> Rooms)
{
    // Reset first, so an empty list leaves the item with a count of 0 and no leftover offset.
    Item.RoomsCount = 0;
    Item.RoomsOffset = 0;
    if (Rooms.empty())
        return;
    // A list from this very pool would move under the append.
    const std::less<const std::int32_t *> before;
    // std::less orders unrelated pointers reliably, which the plain operator does not promise. The
    // copy lies outside the pool, so the nested call goes straight to the append.
    if (!m_rooms.empty() && !before(Rooms.data(), m_rooms.data()) && before(Rooms.data(), m_rooms.data() + m_rooms.size())) {
        const TXArray copy(Rooms.begin(), Rooms.end());
        SetRooms(Item, copy);
        return;
    }
    // The item stores a position and not a pointer, so it survives reallocation of the pool: 3
    // rooms added to a pool of 10 give offset 10 and count 3. A former list of the item stays in
    // the pool unused.
    Item.RoomsOffset = std::uint32_t(m_rooms.size());
    Item.RoomsCount = std::uint32_t(Rooms.size());
    m_rooms.insert(m_rooms.end(), Rooms.begin(), Rooms.end());
}

// ---- model

TxpSchedulePlannerInitial::TxpSchedulePlannerInitial(TDateTime StartDate, TDateTime EndDate,
                                                     std::uint8_t PairsPerDay)
    : m_repository(std::make_unique<TxpSchedulePlannerRepository>(StartDate, EndDate, PairsPerDay))
{
    TxpSchedulePlannerRepository &repository = *m_repository;
    m_calendar = std::make_unique<TxpSchedulePlannerScheduleCalendar>(repository);
    // Without a repository item, group entries are kept by raw id; rooms and teachers below are
    // kept by index.
    m_groupsBusy = std::make_unique<TxpSchedulePlannerInitialBusyPairs>(repository, nullptr);
    m_presetWorkPairs = std::make_unique<TxpSchedulePlannerInitialPresetWorkPairs>();
    m_roomsBusy = std::make_unique<TxpSchedulePlannerInitialBusyPairs>(repository, &repository.Rooms);
    m_teachersBusy = std::make_unique<TxpSchedulePlannerInitialBusyPairs>(repository, &repository.Teachers);
    m_roomsAlternatives = std::make_unique<TxpSchedulePlannerInitialRoomsAlternatives>(repository.Rooms);
    m_roomDistances = std::make_unique<TxpSchedulePlannerInitialRoomDistances>();
    m_workDaysSorter = std::make_unique<TxpSchedulePlannerWorkDaysSorter>(repository.PairsPerDay());
    // A marker for occupied slots that belongs to no work. It is recognised by its address, so
    // each model needs its own.
    m_busyTheme = std::make_unique<TxpScedulePlannerInitialWorkTheme>(nullptr, repository);
}

TxpSchedulePlannerInitial::~TxpSchedulePlannerInitial()
{
    // The grid points into the themes: empty it before the tasks go; the
    // members then go in reverse order, the repository last.
    m_schedule.clear();
}

// Reuses a task only if it has this id and exactly this one group. A group that is still unknown
// gives index −1 and can match nothing, so it leads to a new task.
TxpSchedulePlannerInitialTask *TxpSchedulePlannerInitial::GetOrAddGroupTask(int Id, int GroupId)
{
    const int group = m_repository->Groups.IndexOf(GroupId);
    for (const auto &task : m_tasks) {
        if (task->Id() == Id && task->Groups().size() == 1 && group >= 0 && task->Groups().front() == group)
            return task.get();
    }
    m_tasks.push_back(std::make_unique<TxpSchedulePlannerInitialTask>(
        this, Id, std::vector<std::int32_t>{m_repository->Groups.Add(GroupId)}));
    return m_tasks.back().get();
}

TxpSchedulePlannerInitialTask *TxpSchedulePlannerInitial::GetOrAddTask(int Id, const std::vector<std::int32_t> &GroupIds)
{
    const TxpSchedulePlannerRepositoryItem &groups = m_repository->Groups;
    for (const auto &task : m_tasks) {
        if (task->Id() != Id)
            continue;
        // Compares the groups as sets, in both directions, so order and repetition do not matter:
        // {3, 3, 5} finds a task with {5, 3}, but not one with {3} or {3, 5, 8}.
        const std::vector<std::int32_t> &own = task->Groups();
        const bool givenInTask = std::all_of(GroupIds.begin(), GroupIds.end(), [&](std::int32_t id) {
            const int index = groups.IndexOf(id);
            return index >= 0 && std::find(own.begin(), own.end(), index) != own.end();
        });
        const bool taskInGiven = std::all_of(own.begin(), own.end(), [&](std::int32_t index) {
            return std::find(GroupIds.begin(), GroupIds.end(), groups.Ids(index)) != GroupIds.end();
        });
        if (givenInTask && taskInGiven)
            return task.get();
    }
    std::vector<std::int32_t> indices;
    for (const std::int32_t id : GroupIds) {
        const int index = m_repository->Groups.Add(id);
        // Repeated ids are dropped, so the new task holds each group index once.
        if (std::find(indices.begin(), indices.end(), index) == indices.end())
            indices.push_back(index);
    }
    m_tasks.push_back(std::make_unique<TxpSchedulePlannerInitialTask>(this, Id, std::move(indices)));
    return m_tasks.back().get();
}

// Takes the finished schedules of the stream model over as presets. Slot numbers are carried
// across unchanged, so both models must agree on the start day and the pairs per day. Indices
// belong to one repository only, and so everything else passes as ids and is registered anew here.
void TxpSchedulePlannerInitial::ApplyStreamSchedules(const std::map<int, TxpSchedulePlannerGroupSchedule> &GroupSchedules,
                                                     const TxpSchedulePlannerInitial &Streams)
{
    // The preset bits describe the old grid. Dropping them makes later queries throw until
    // BuildPresetBits has run again.
    m_teachersPresetBits.reset();
    m_roomsPresetBits.reset();
    m_themeDates.clear();
    m_themeSlots.clear();
    m_rowThemes.clear();

    const int slotCount = m_repository->SlotsCount();
    const int pairs = m_repository->PairsPerDay();
    m_schedule.assign(m_tasks.size(), std::size_t(slotCount));

    const TxpSchedulePlannerRepository &streams = Streams.Repository();
    // Rows in task order (GetOrAddTask may append tasks, which get no row).
    const std::size_t rows = m_schedule.size();
    for (std::size_t k = 0; k < rows; ++k) {
        const auto found = GroupSchedules.find(m_tasks[k]->Id());
        if (found == GroupSchedules.end())
            continue;
        const TxpSchedulePlannerGroupSchedule &source = found->second;
        const int count = std::min(slotCount, int(source.size()));
        for (int i = 0; i < count; ++i) {
            const TxpScedulePlannerScheduleItem &from = source[std::size_t(i)];
            const TxpScedulePlannerInitialWorkTheme *t = from.Theme;
            if (!t)
                continue;
            TxpScedulePlannerScheduleItem &to = m_schedule[k][std::size_t(i)];
            // The other model's marker is swapped for the own one, so that the grid holds no
            // pointer into Streams.
            if (t == Streams.BusyTheme()) {
                m_schedule.Set(to, m_busyTheme.get(), {}, 0);
            } else {
                const TxpSchedulePlannerInitialWork *sourceWork = t->Work();
                const TxpSchedulePlannerInitialTask *sourceTask = sourceWork->Task();
                TxpSchedulePlannerInitialTask *task =
                    GetOrAddTask(sourceTask->Id(), streams.Groups.IdsOf(sourceTask->Groups()));
                TxpSchedulePlannerInitialWork *work = task->GetOrAddStreamWork(
                    sourceWork->PlanId(), sourceWork->CourseId(), sourceWork->EventToolId(),
                    streams.Processes.IdOrDefault(sourceWork->ProcessIndex(), 0));
                // A theme that fills several slots comes by here once for each. It is found again
                // by its id, and because SetPairs passes on only differences, the totals of the
                // work do not pile up.
                TxpScedulePlannerInitialWorkTheme *theme = work->GetOrAddTheme(t->Id);
                theme->OrgId = t->OrgId;
                theme->SetPairsPerLesson(t->PairsPerLesson());
                theme->SetPairs(t->Pairs());
                // Text → list reverses the order each time (ParseIds).
                theme->SetTeachers(t->GetTeachersText());
                theme->SetRooms(JoinIds(streams.Rooms.IdsOf(source.RoomList(from))));
                // The slot gets its own room list in the pool. The theme's list is overwritten at
                // each of its slots and ends up with the rooms of the last one.
                m_schedule.Set(to, theme, theme->Rooms(), from.Cost);
            }
            // The last visited slot of a theme wins: rows in task order, slots ascending.
            const TxpPlannerHours date = xp::plannerHours(m_repository->StartDay() + i / pairs, i % pairs + 1);
            // With 6 pairs a day slot 14 is day 14 / 6 = 2 after the start and pair 14 % 6 + 1 =
            // 3. The first two maps hold one place per theme over all rows, the third one per row.
            m_themeSlots[t->Id] = i;
            m_themeDates[t->Id] = date;
            m_rowThemes[{int(k), t->Id}] = {i, date};
        }
    }
    // A stream task that had no group task here got one above: give it an
    // empty row too, so that every task has its row.
    m_schedule.resizeRows(m_tasks.size());
}

// Gives the last slot the theme takes in this row. On false Slot keeps its old value, so the
// result must be checked; ThemeDateInRow works the same way.
bool TxpSchedulePlannerInitial::ThemeSlotInRow(int Row, int ThemeId, int &Slot) const
{
    const auto found = m_rowThemes.find({Row, ThemeId});
    if (found == m_rowThemes.end())
        return false;
    Slot = found->second.first;
    return true;
}

bool TxpSchedulePlannerInitial::ThemeDateInRow(int Row, int ThemeId, TxpPlannerHours &Date) const
{
    const auto found = m_rowThemes.find({Row, ThemeId});
    if (found == m_rowThemes.end())
        return false;
    Date = found->second.second;
    return true;
}

// Before a grid exists nothing is preset. Otherwise Row and Slot must lie inside it, as they are
// not checked. Busy markers count as preset too.
bool TxpSchedulePlannerInitial::IsPresetSlot(int Row, int Slot) const
{
    return !m_schedule.empty() && m_schedule[std::size_t(Row)][std::size_t(Slot)].Theme != nullptr;
}

// Turns the grid into one bit array per teacher and per room, so that a query costs one bit test.
// The lists are sized by the current counts and must be built after the last teacher or room is
// registered. An empty grid gives arrays with no bit set.
void TxpSchedulePlannerInitial::BuildPresetBits()
{
    const int slotCount = m_repository->SlotsCount();
    auto teachers = std::make_unique<TPresetBits>();
    auto rooms = std::make_unique<TPresetBits>();
    teachers->resize(std::size_t(m_repository->Teachers.Count()) + 1);
    rooms->resize(std::size_t(m_repository->Rooms.Count()) + 1);
    for (auto &bits : *teachers)
        bits = TXBitArray::Create(slotCount);
    for (auto &bits : *rooms)
        bits = TXBitArray::Create(slotCount);
    for (std::size_t k = 0; k < m_schedule.size(); ++k) {
        const TxpScedulePlannerScheduleItem *row = m_schedule[k];
        for (int s = 0; s < int(m_schedule.SlotCount()); ++s) {
            const TxpScedulePlannerScheduleItem &item = row[s];
            if (!item.Theme)
                continue;
            // Teachers come from the theme but rooms from the grid item, since one theme may use
            // different rooms in different slots.
            for (const std::int32_t teacher : item.Theme->Teachers())
                (*teachers)[std::size_t(teacher)]->SetBits(s, true);
            for (const std::int32_t room : m_schedule.Rooms(item))
                (*rooms)[std::size_t(room)]->SetBits(s, true);
        }
    }
    // The members are replaced only when both lists are complete, so an exception on the way
    // leaves the previous ones in place.
    m_teachersPresetBits = std::move(teachers);
    m_roomsPresetBits = std::move(rooms);
}

bool TxpSchedulePlannerInitial::TeacherPresetBusy(int TeacherIndex, int Slot) const
{
    // Built before the workers start: here the lists are only read.
    if (!m_teachersPresetBits)
        throw EAssertionFailed(QStringLiteral("TeachersPresetBits not built"));
    return (*m_teachersPresetBits)[std::size_t(TeacherIndex)]->Bits(Slot);
}

// Follows the same rule as TeacherPresetBusy: it throws while the lists are missing, and the room
// index must be one that was registered when they were built.
bool TxpSchedulePlannerInitial::RoomPresetBusy(int RoomIndex, int Slot) const
{
    if (!m_roomsPresetBits)
        throw EAssertionFailed(QStringLiteral("RoomsPresetBits not built"));
    return (*m_roomsPresetBits)[std::size_t(RoomIndex)]->Bits(Slot);
}
