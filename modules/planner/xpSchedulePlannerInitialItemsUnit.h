#pragma once

#include "xpBitArrayUnit.h"
#include "xpSchedulePlannerRepositoryUnit.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// The planner's input: the restrictions (calendar, busy pairs, preset lesson
// times, alternative rooms, building distances) and the model that owns them
// with its tasks, works and themes. Days are whole day numbers and date-times
// integer hours (xpSchedulePlannerRepositoryUnit.h); the TDateTime arguments
// are where the loaded dates come in. Filled on one thread; afterwards only
// read, by several workers at once.

// Room lists of slots and the like: indices of a repository item.
using TXArray = std::vector<std::int32_t>;

// On which days a task may have lessons of a given process. Ids are raw
// (group or stream ids), −1 allowed.
class TxpSchedulePlannerScheduleCalendar
{
public:
    explicit TxpSchedulePlannerScheduleCalendar(const TxpSchedulePlannerRepository &Repository);

    // Raises "end date less than start date" when From > To. A process entry
    // needs the complete repository (Count of Processes).
    void AddPeriod(int Id, int ProcessId, TDateTime DateFrom, TDateTime DateTo);
    bool IsAllowed(int Id, int ProcessIndex, TxpPlannerDay Day) const;

    using TProcessDays = std::vector<std::unique_ptr<TXBitArray>>;
    const std::map<int, std::unique_ptr<TXBitArray>> &PeriodDays() const { return m_periodDays; }
    const std::map<int, TProcessDays> &ProcessDays() const { return m_processDays; }

private:
    bool answerFor(int Id, int ProcessIndex, int DayIndex) const;

    const TxpSchedulePlannerRepository &m_repository;
    std::map<int, std::unique_ptr<TXBitArray>> m_periodDays;
    std::map<int, TProcessDays> m_processDays;
};

// Weekday-and-pair restrictions over date ranges. Keyed by a repository item
// (one entry per index and a last one for all members) or, without an item, by
// raw id (−1 for all).
class TxpSchedulePlannerInitialBusyPairs
{
public:
    TxpSchedulePlannerInitialBusyPairs(const TxpSchedulePlannerRepository &Repository,
                                       const TxpSchedulePlannerRepositoryItem *Item);

    // DayOfWeek 1 = Monday … 7. Raises "end date less than start date" and
    // "invalid pair Nr"; an id the item does not hold marks nothing.
    void AddBusy(int Id, TDateTime BeginDate, TDateTime EndDate, int DayOfWeek, int Pair);
    // Item-keyed parts; index −1 asks only the all-members entry.
    bool IsBusy(int Index, TxpPlannerDay Day, int Pair) const;
    bool IsAnyBusy(const std::vector<std::int32_t> &Indices, TxpPlannerDay Day, int Pair) const;
    bool IsBusyById(int Id, TxpPlannerDay Day, int Pair) const;

private:
    bool outside(TxpPlannerDay Day, int Pair) const;
    static bool slotOf(const TXBitArray *Entry, int Slot) { return Entry && Entry->Bits(Slot); }

    const TxpSchedulePlannerRepository &m_repository;
    const TxpSchedulePlannerRepositoryItem *m_item;
    std::vector<std::unique_ptr<TXBitArray>> m_entries; // item-keyed; last = all members
    std::map<int, std::unique_ptr<TXBitArray>> m_byId;  // raw ids
};

// Lesson times fixed in advance: plan id → event tool id → date-times (hours),
// ascending, no repeats.
class TxpSchedulePlannerInitialPresetWorkPairs
{
public:
    // Raises "end date less than start date"; checks neither term nor pair.
    void Add(int PlanId, int EventToolId, TDateTime BeginDate, TDateTime EndDate, int DayOfWeek, int Pair);
    // Null when there is none.
    const std::vector<TxpPlannerHours> *Get(int PlanId, int EventToolId) const;

private:
    std::map<int, std::map<int, std::vector<TxpPlannerHours>>> m_pairs;
};

// Which rooms may replace a room (indices of Rooms).
class TxpSchedulePlannerInitialRoomsAlternatives
{
public:
    explicit TxpSchedulePlannerInitialRoomsAlternatives(TxpSchedulePlannerRepositoryItem &Rooms);

    // Interns both ids: the repository must still be open.
    void Add(int RoomId, int AlternativeRoomId);
    // Null beyond the list or for a room without alternatives.
    const TXArray *Get(int RoomIndex) const;
    bool HasAny() const { return !m_alternatives.empty(); }

private:
    TxpSchedulePlannerRepositoryItem &m_rooms;
    std::vector<TXArray> m_alternatives; // an empty entry stands for none
};

// Distances between buildings and the building of each room (raw ids). Loaded
// but not read by the planner: no cost is made of them.
class TxpSchedulePlannerInitialRoomDistances
{
public:
    void AddDistance(int FromBuilding, int ToBuilding, int Distance);
    void SetRoomBuilding(int BuildingId, int RoomId);
    // Divides every distance by MaxMove + 1, or with MaxMove < 0 by the largest
    // distance rounded (halves to even) + 1.
    void Normalize(int MaxMove);

    const std::map<int, std::map<int, double>> &Distances() const { return m_distances; }
    const std::map<int, int> &RoomBuildings() const { return m_roomBuildings; }

private:
    std::map<int, std::map<int, double>> m_distances;
    std::map<int, int> m_roomBuildings;
};

class TxpSchedulePlannerInitial;
class TxpSchedulePlannerInitialTask;
class TxpSchedulePlannerInitialWork;
class TxpScedulePlannerInitialWorkTheme;
class TxpSchedulePlannerWorkDaysSorter;

// Fills Target with the indices (interned with Add of Item) of the ids of the
// text, split at "," and blanks, visited from the last part to the first: the
// list holds them in reverse text order. A non-numeric part raises
// EConvertError. Serves TXArray targets too (the same type).
void ParseIds(const QString &Text, std::vector<std::int32_t> &Target, TxpSchedulePlannerRepositoryItem &Item);
// The ids joined by "," in list order.
QString JoinIds(const std::vector<std::int32_t> &Ids);

// One slot of a grid row: a plain record, so that a grid copies as two
// blocks. The rooms the lesson actually uses are RoomsCount indices from
// RoomsOffset in the room pool of the grid holding the item; each item has
// its own run of the pool, so changing a room changes no other item.
struct TxpScedulePlannerScheduleItem
{
    const TxpScedulePlannerInitialWorkTheme *Theme = nullptr; // not owned; null for an empty slot
    double Cost = 0;
    std::uint32_t RoomsOffset = 0;
    std::uint32_t RoomsCount = 0;
};

// The rooms of the items of one grid. Runs are only appended (a new list for
// an item is a new run) until the grid is emptied.
class TxpSchedulePlannerRoomPool
{
public:
    std::span<const std::int32_t> Rooms(const TxpScedulePlannerScheduleItem &Item) const
    {
        return {m_rooms.data() + Item.RoomsOffset, Item.RoomsCount};
    }
    std::span<std::int32_t> Rooms(TxpScedulePlannerScheduleItem &Item)
    {
        return {m_rooms.data() + Item.RoomsOffset, Item.RoomsCount};
    }
    TXArray RoomList(const TxpScedulePlannerScheduleItem &Item) const
    {
        const std::span<const std::int32_t> rooms = Rooms(Item);
        return TXArray(rooms.begin(), rooms.end());
    }
    void SetRooms(TxpScedulePlannerScheduleItem &Item, std::span<const std::int32_t> Rooms);
    // Theme, rooms and cost of a slot in one go.
    void Set(TxpScedulePlannerScheduleItem &Item, const TxpScedulePlannerInitialWorkTheme *Theme,
             std::span<const std::int32_t> Rooms, double Cost = 0)
    {
        Item.Theme = Theme;
        Item.Cost = Cost;
        SetRooms(Item, Rooms);
    }

protected:
    void clearRooms() { m_rooms.clear(); }

private:
    std::vector<std::int32_t> m_rooms;
};

// One grid row (a group's schedule), D × P items.
class TxpSchedulePlannerGroupSchedule : public TxpSchedulePlannerRoomPool
{
public:
    TxpSchedulePlannerGroupSchedule() = default;
    explicit TxpSchedulePlannerGroupSchedule(std::size_t Slots) : m_items(Slots) {}

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    // New slots are empty.
    void resize(std::size_t Slots) { m_items.resize(Slots); }
    TxpScedulePlannerScheduleItem &operator[](std::size_t Slot) { return m_items[Slot]; }
    const TxpScedulePlannerScheduleItem &operator[](std::size_t Slot) const { return m_items[Slot]; }
    using TxpSchedulePlannerRoomPool::Set;
    void Set(std::size_t Slot, const TxpScedulePlannerInitialWorkTheme *Theme, std::span<const std::int32_t> Rooms,
             double Cost = 0)
    {
        Set(m_items[Slot], Theme, Rooms, Cost);
    }

private:
    std::vector<TxpScedulePlannerScheduleItem> m_items;
};

// A grid: one row per task, every row of the same number of slots, the items
// row after row in one block and the rooms in one pool. grid[row] is the
// row's first item, so grid[row][slot] is the item of a slot.
class TxpSchedulePlannerFullSchedule : public TxpSchedulePlannerRoomPool
{
public:
    TxpSchedulePlannerFullSchedule() = default;
    TxpSchedulePlannerFullSchedule(std::size_t Rows, std::size_t Slots) { assign(Rows, Slots); }

    // Rows × Slots empty items and an empty pool; the memory stays for reuse.
    void assign(std::size_t Rows, std::size_t Slots)
    {
        m_rows = Rows;
        m_slots = Slots;
        m_items.assign(Rows * Slots, TxpScedulePlannerScheduleItem());
        clearRooms();
    }
    // Rows added at the end are empty.
    void resizeRows(std::size_t Rows)
    {
        m_rows = Rows;
        m_items.resize(Rows * m_slots);
    }
    void clear() { assign(0, 0); }
    // Empties the room pool and keeps the items: for a scratch grid whose
    // rooms are never read.
    void DropRooms() { clearRooms(); }
    void swap(TxpSchedulePlannerFullSchedule &Other) noexcept { std::swap(*this, Other); }

    // The number of rows.
    std::size_t size() const { return m_rows; }
    bool empty() const { return m_rows == 0; }
    // The slots of each row.
    std::size_t SlotCount() const { return m_slots; }
    TxpScedulePlannerScheduleItem *operator[](std::size_t Row) { return m_items.data() + Row * m_slots; }
    const TxpScedulePlannerScheduleItem *operator[](std::size_t Row) const { return m_items.data() + Row * m_slots; }

private:
    std::vector<TxpScedulePlannerScheduleItem> m_items;
    std::size_t m_rows = 0;
    std::size_t m_slots = 0;
};

class TxpScedulePlannerInitialWorkTheme
{
public:
    // Work is null for the model's BusyTheme.
    TxpScedulePlannerInitialWorkTheme(TxpSchedulePlannerInitialWork *Work, TxpSchedulePlannerRepository &Repository);

    TxpSchedulePlannerInitialWork *Work() const { return m_work; }
    // 0, 1, 2 … in the order the model's themes were made, −1 for the
    // BusyTheme: an index of tables about themes.
    int Number() const { return m_number; }

    std::uint8_t PairsPerLesson() const { return m_pairsPerLesson; }
    std::uint16_t Pairs() const { return m_pairs; }
    std::uint16_t Lessons() const { return m_lessons; }
    // A lesson of 0 pairs would never be placed nor reduce the pairs left:
    // 0 is stored as 1.
    void SetPairsPerLesson(std::uint8_t Value);
    void SetPairs(std::uint16_t Value);

    const std::vector<std::int32_t> &Teachers() const { return m_teachers; }
    const std::vector<std::int32_t> &Rooms() const { return m_rooms; }
    void SetTeachers(const QString &Text);
    void SetRooms(const QString &Text);
    QString GetTeachersText() const;
    QString GetRoomsText() const;

    int StepInDays = 0;
    int Id = 0;
    int OrgId = 0;
    int PrevThemeId = 0;
    int AfterStreamThemeId = 0;
    bool IsExam = false;
    int BeforeExamSpace = -1;

private:
    void recountLessons();

    TxpSchedulePlannerInitialWork *m_work;
    TxpSchedulePlannerRepository &m_repository;
    int m_number = -1;
    std::uint8_t m_pairsPerLesson = 1;
    std::uint16_t m_pairs = 0;
    std::uint16_t m_lessons = 0;
    std::vector<std::int32_t> m_teachers;
    std::vector<std::int32_t> m_rooms;
};

class TxpSchedulePlannerInitialWork
{
public:
    TxpSchedulePlannerInitialWork(TxpSchedulePlannerInitialTask *Task, int PlanId, int CourseId, int EventToolId,
                                  int ProcessIndex, TxpPlannerHours StartDate);

    TxpSchedulePlannerInitialTask *Task() const { return m_task; }
    int PlanId() const { return m_planId; }
    int CourseId() const { return m_courseId; }
    int EventToolId() const { return m_eventToolId; }
    int ProcessIndex() const { return m_processIndex; }
    // Sums over the themes, kept by the themes' setters.
    int Pairs() const { return m_pairs; }
    int Lessons() const { return m_lessons; }
    const std::vector<std::unique_ptr<TxpScedulePlannerInitialWorkTheme>> &Themes() const { return m_themes; }

    TxpScedulePlannerInitialWorkTheme *AddTheme();
    TxpScedulePlannerInitialWorkTheme *GetOrAddTheme(int Id);

    TxpPlannerHours StartDate; // the first date the work may use
    int StepInWeeks = 0;

private:
    friend class TxpScedulePlannerInitialWorkTheme;

    TxpSchedulePlannerInitialTask *m_task;
    int m_planId;
    int m_courseId;
    int m_eventToolId;
    int m_processIndex;
    int m_pairs = 0;
    int m_lessons = 0;
    std::vector<std::unique_ptr<TxpScedulePlannerInitialWorkTheme>> m_themes;
};

class TxpSchedulePlannerInitialTask
{
public:
    TxpSchedulePlannerInitialTask(TxpSchedulePlannerInitial *Initial, int Id, std::vector<std::int32_t> Groups);

    TxpSchedulePlannerInitial *Initial() const { return m_initial; }
    int Id() const { return m_id; }
    const std::vector<std::int32_t> &Groups() const { return m_groups; }
    int Building() const { return m_building; }
    void SetBuilding(int Value) { m_building = Value; }
    const std::vector<std::unique_ptr<TxpSchedulePlannerInitialWork>> &Works() const { return m_works; }
    const std::vector<std::unique_ptr<TxpSchedulePlannerInitialWork>> &StreamWorks() const { return m_streamWorks; }

    // A work is identified within its task by (CourseId, EventToolId); a new
    // one also joins the model's Works.
    TxpSchedulePlannerInitialWork *GetOrAddWork(int PlanId, int CourseId, int EventToolId, int ProcessId);
    // The same over the works copied from a streams run: never planned, so
    // not in the model's Works.
    TxpSchedulePlannerInitialWork *GetOrAddStreamWork(int PlanId, int CourseId, int EventToolId, int ProcessId);

private:
    TxpSchedulePlannerInitialWork *getOrAdd(std::vector<std::unique_ptr<TxpSchedulePlannerInitialWork>> &List,
                                            int PlanId, int CourseId, int EventToolId, int ProcessId, bool Planned);

    TxpSchedulePlannerInitial *m_initial;
    int m_id;
    std::vector<std::int32_t> m_groups;
    int m_building = 0;
    std::vector<std::unique_ptr<TxpSchedulePlannerInitialWork>> m_works;
    std::vector<std::unique_ptr<TxpSchedulePlannerInitialWork>> m_streamWorks;
};

// Everything the planner knows before it starts. The filling order is forced
// by the repository: tasks, works, themes and room alternatives (open), then
// ApplyStreamSchedules, then Repository().Complete(), then busy pairs, preset
// pairs, calendar periods and distances, then BuildPresetBits before anything
// is scored.
class TxpSchedulePlannerInitial
{
public:
    TxpSchedulePlannerInitial(TDateTime StartDate, TDateTime EndDate, std::uint8_t PairsPerDay);
    ~TxpSchedulePlannerInitial();
    TxpSchedulePlannerInitial(const TxpSchedulePlannerInitial &) = delete;
    TxpSchedulePlannerInitial &operator=(const TxpSchedulePlannerInitial &) = delete;

    TxpSchedulePlannerRepository &Repository() { return *m_repository; }
    const TxpSchedulePlannerRepository &Repository() const { return *m_repository; }
    const std::vector<std::unique_ptr<TxpSchedulePlannerInitialTask>> &Tasks() const { return m_tasks; }
    // Every planned work in creation order over all tasks (not owned).
    const std::vector<TxpSchedulePlannerInitialWork *> &Works() const { return m_works; }

    TxpSchedulePlannerScheduleCalendar &Calendar() { return *m_calendar; }
    const TxpSchedulePlannerScheduleCalendar &Calendar() const { return *m_calendar; }
    TxpSchedulePlannerInitialBusyPairs &GroupsBusy() { return *m_groupsBusy; }
    const TxpSchedulePlannerInitialBusyPairs &GroupsBusy() const { return *m_groupsBusy; }
    TxpSchedulePlannerInitialPresetWorkPairs &PresetWorkPairs() { return *m_presetWorkPairs; }
    const TxpSchedulePlannerInitialPresetWorkPairs &PresetWorkPairs() const { return *m_presetWorkPairs; }
    TxpSchedulePlannerInitialBusyPairs &RoomsBusy() { return *m_roomsBusy; }
    const TxpSchedulePlannerInitialBusyPairs &RoomsBusy() const { return *m_roomsBusy; }
    TxpSchedulePlannerInitialBusyPairs &TeachersBusy() { return *m_teachersBusy; }
    const TxpSchedulePlannerInitialBusyPairs &TeachersBusy() const { return *m_teachersBusy; }
    TxpSchedulePlannerInitialRoomsAlternatives &RoomsAlternatives() { return *m_roomsAlternatives; }
    const TxpSchedulePlannerInitialRoomsAlternatives &RoomsAlternatives() const { return *m_roomsAlternatives; }
    TxpSchedulePlannerInitialRoomDistances &RoomDistances() { return *m_roomDistances; }
    const TxpSchedulePlannerInitialRoomDistances &RoomDistances() const { return *m_roomDistances; }

    // The preset grid: empty until ApplyStreamSchedules.
    const TxpSchedulePlannerFullSchedule &Schedule() const { return m_schedule; }
    // Theme id → date-time (hours) and slot of its last slot in the preset grid.
    const std::map<int, TxpPlannerHours> &ThemeDates() const { return m_themeDates; }
    const std::map<int, int> &ThemeSlots() const { return m_themeSlots; }
    // The same for the theme's last slot in one row: a stream theme id may
    // be placed at other times in the rows of other group sets. False when
    // the row does not hold the theme.
    bool ThemeSlotInRow(int Row, int ThemeId, int &Slot) const;
    bool ThemeDateInRow(int Row, int ThemeId, TxpPlannerHours &Date) const;
    // Marks a slot as taken by no lesson of this run.
    const TxpScedulePlannerInitialWorkTheme *BusyTheme() const { return m_busyTheme.get(); }
    // Repairs the gene lists of this model's individuals (PairsPerDay).
    const TxpSchedulePlannerWorkDaysSorter &WorkDaysSorter() const { return *m_workDaysSorter; }

    // The task with the id whose only group is the group id; created when absent.
    TxpSchedulePlannerInitialTask *GetOrAddGroupTask(int Id, int GroupId);
    // The task with the id and exactly that set of groups (order and repeats
    // do not matter); created when absent.
    TxpSchedulePlannerInitialTask *GetOrAddTask(int Id, const std::vector<std::int32_t> &GroupIds);

    // Takes the lessons of a streams run (group id → its row; the result
    // model those rows point into) into Schedule, re-interning every id here.
    void ApplyStreamSchedules(const std::map<int, TxpSchedulePlannerGroupSchedule> &GroupSchedules,
                              const TxpSchedulePlannerInitial &Streams);
    bool IsPresetSlot(int Row, int Slot) const;

    // Builds TeachersPresetBits and RoomsPresetBits from Schedule. Runs once
    // the repository is complete and before any worker scores: the workers
    // then only read them.
    void BuildPresetBits();
    bool TeacherPresetBusy(int TeacherIndex, int Slot) const;
    bool RoomPresetBusy(int RoomIndex, int Slot) const;
    bool PresetBitsBuilt() const { return m_teachersPresetBits != nullptr; }
    // The themes made so far (their Numbers are below it).
    int ThemesNumbered() const { return m_themesNumbered; }

private:
    friend class TxpSchedulePlannerInitialTask;
    friend class TxpScedulePlannerInitialWorkTheme;
    using TPresetBits = std::vector<std::unique_ptr<TXBitArray>>;

    // The repository is declared first so that it is freed last: every other
    // part refers to it.
    std::unique_ptr<TxpSchedulePlannerRepository> m_repository;
    std::vector<std::unique_ptr<TxpSchedulePlannerInitialTask>> m_tasks;
    std::vector<TxpSchedulePlannerInitialWork *> m_works;
    std::unique_ptr<TxpSchedulePlannerScheduleCalendar> m_calendar;
    std::unique_ptr<TxpSchedulePlannerInitialBusyPairs> m_groupsBusy;
    std::unique_ptr<TxpSchedulePlannerInitialPresetWorkPairs> m_presetWorkPairs;
    std::unique_ptr<TxpSchedulePlannerInitialBusyPairs> m_roomsBusy;
    std::unique_ptr<TxpSchedulePlannerInitialBusyPairs> m_teachersBusy;
    std::unique_ptr<TxpSchedulePlannerInitialRoomsAlternatives> m_roomsAlternatives;
    std::unique_ptr<TxpSchedulePlannerInitialRoomDistances> m_roomDistances;
    TxpSchedulePlannerFullSchedule m_schedule;
    std::map<int, TxpPlannerHours> m_themeDates;
    std::map<int, int> m_themeSlots;
    // (row, theme id) → last slot and its date-time in that row.
    std::map<std::pair<int, int>, std::pair<int, TxpPlannerHours>> m_rowThemes;
    std::unique_ptr<TPresetBits> m_teachersPresetBits;
    std::unique_ptr<TPresetBits> m_roomsPresetBits;
    std::unique_ptr<TxpSchedulePlannerWorkDaysSorter> m_workDaysSorter;
    std::unique_ptr<TxpScedulePlannerInitialWorkTheme> m_busyTheme;
    int m_themesNumbered = 0;
};
