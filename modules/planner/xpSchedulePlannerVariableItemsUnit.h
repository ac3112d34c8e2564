#pragma once

#include "xpBitArrayUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerRepositoryUnit.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

// One candidate timetable of the planner: a weekly pattern of genes per work,
// and its expansion over the term. An expansion writes only the individual's
// own grid, cursors, occupancy and end dates; the model and the start state
// are only read, so several individuals may be expanded at once.

// A gene: a weekday (1 = Monday … 7) and a pair (1..PairsPerDay).
struct TxpSchedulePlannerWorkDay
{
    std::uint8_t Day = 1;
    std::uint8_t Pair = 1;

    friend bool operator==(const TxpSchedulePlannerWorkDay &, const TxpSchedulePlannerWorkDay &) = default;
};
static_assert(sizeof(TxpSchedulePlannerWorkDay) == 2);

using TxpSchedulePlannerWorkDays = std::vector<TxpSchedulePlannerWorkDay>;

// The gene list of one work, copied by value.
struct TxpScedulePlannerWorkSchedule
{
    TxpSchedulePlannerWorkDays Days;
};

struct TxpSchedulePlannerIndividFitness
{
    double Penalty = -1; // −1: not computed yet
    int LeftPairs = 0;
    int PlacedPairs = 0;
    double StudySchemeViolations = 0;
    int SameTeachers = 0;
    int SameRooms = 0;
    int FourthPairs = 0;
    int PairsOnWeekend = 0;
    std::vector<double> PlacedPercents; // one per work, once scored
};

class TxpSchedulePlannerWorkDaysBaseSorter
{
public:
    virtual ~TxpSchedulePlannerWorkDaysBaseSorter() = default;
    virtual void Sort(TxpScedulePlannerWorkSchedule &Schedule) const = 0;
};

// Keeps a gene list canonical: ascending by Day × PairsPerDay + Pair, each
// gene once. A list that had a gene keeps one.
class TxpSchedulePlannerWorkDaysSorter final : public TxpSchedulePlannerWorkDaysBaseSorter
{
public:
    explicit TxpSchedulePlannerWorkDaysSorter(std::uint8_t PairsPerDay) : m_pairsPerDay(PairsPerDay) {}

    std::uint8_t PairsPerDay() const { return m_pairsPerDay; }
    void Sort(TxpScedulePlannerWorkSchedule &Schedule) const override;

private:
    std::uint8_t m_pairsPerDay;
};

// The cursor of one work during an expansion. Fresh: (−1, null, −1, 0, 0).
struct TxpSchedulePlannerWorkThemeLastState
{
    int ThemeIndex = -1;
    const TxpScedulePlannerInitialWorkTheme *Theme = nullptr;
    int ThemePairsLeft = -1;
    TxpPlannerHours Date = 0; // from which the next lesson is searched
    int WorkPairsLeft = 0;

    friend bool operator==(const TxpSchedulePlannerWorkThemeLastState &,
                           const TxpSchedulePlannerWorkThemeLastState &) = default;
};

// One bit array of D × P bits per group index: the slots where a lesson of a
// task holding the group is placed.
using TxpSchedulePlannerGroupsOccupancy = std::vector<TXBitArray>;
// Theme id → the date-time (hours) of the last pair of the theme's last lesson.
using TxpSchedulePlannerThemeEndDates = std::map<int, TxpPlannerHours>;

// The state after the preset lessons, made once by BuildPresetBase and copied
// by every individual that starts from it.
struct TxpSchedulePlannerPresetState
{
    TxpSchedulePlannerFullSchedule Schedule;
    std::vector<TxpSchedulePlannerWorkThemeLastState> Cursors;
    TxpSchedulePlannerThemeEndDates ThemeEndDates;
    TxpSchedulePlannerGroupsOccupancy Occupancy;
};

// The rows of a model fall into parts that never meet during an expansion:
// no two parts share a task, a group, or a theme id (a theme's own or the
// one it waits for). A part's lessons depend only on its own works' genes,
// so a part is expanded alone, and a child whose genes of a part equal a
// parent's keeps the parent's result for it.
struct TxpSchedulePlannerPart
{
    std::vector<int> Works;  // indices in the model's Works, ascending
    std::vector<int> Rows;   // task rows, ascending
    std::vector<int> Groups; // group indices of those tasks
    // The start state's end dates of the theme ids the part writes or reads.
    TxpSchedulePlannerThemeEndDates StartEndDates;
    // The same by theme id number (IdNumber of the parts), and every id
    // number the part writes or reads.
    std::vector<std::pair<int, TxpPlannerHours>> StartEnds;
    std::vector<int> IdNumbers;
    // StartEnds by the id numbers' places in IdNumbers.
    std::vector<std::pair<int, TxpPlannerHours>> LocalStartEnds;
    // Its works' placement themes and bit words (see PlaceTheme and
    // PlaceWords): one run each, read as the part is expanded.
    std::uint32_t PlaceThemeStart = 0;
    std::uint32_t PlaceThemeEnd = 0;
    std::uint32_t PlaceWordStart = 0;
    std::uint32_t PlaceWordEnd = 0;
};

// What a part's expansion reads of a theme and of a work, side by side in
// the parts' arrays rather than in the model's objects.
struct TxpSchedulePlannerFlatTheme
{
    const TxpScedulePlannerInitialWorkTheme *Theme = nullptr;
    int Index = 0; // its theme index
    bool AfterStream = false; // it follows a stream theme (placed or not)
    int Pairs = 0;
    int PerLesson = 1;
    int StepHours = 0;   // StepInDays × 24 when above 0
    int PrevNumber = -1; // the id number it waits for, −1: none
    int IdNumber = 0;
    // The same as places in its part's IdNumbers.
    int LocalPrev = -1;
    int LocalId = 0;
    bool HasStream = false;
    bool ExamBlock = false; // an exam with its free days before it
    int BeforeExamSpace = -1;
    TxpPlannerHours Stream = 0;
    std::uint32_t BusyWord = 0; // its busy slots in BitWords
};

// What placing a lesson reads of its theme, small and in the order of the
// parts, so that a part's expansion reads a few cache lines in a row.
struct TxpSchedulePlannerPlaceTheme
{
    std::uint32_t BusyWord = 0; // its busy slots in PlaceWords
    TxpPlannerHours Stream = 0;
    std::int32_t StepHours = 0;
    std::int32_t Cell = 0; // the cell of its lessons: theme index + 1
    std::int32_t LocalPrev = -1;
    std::int32_t LocalId = 0;
    std::uint16_t Pairs = 0;
    std::int16_t BeforeExamSpace = -1;
    std::uint8_t PerLesson = 1;
    bool HasStream = false;
    bool ExamBlock = false;
    // In PlaceWords, per slot: a lesson of the theme starting there passes
    // every check that does not depend on the lessons placed (the day, the
    // pairs of the day, the preset and the busy slots).
    std::uint32_t StaticWord = 0;
};
static_assert(sizeof(TxpSchedulePlannerPlaceTheme) <= 40);

// What scoring a lesson reads of its theme, by theme index: the themes of
// the id it waits for (PrevStart … PrevEnd − 1 in IdThemes, none when
// HasPrev is false) and whether it follows a stream theme.
struct TxpSchedulePlannerScoreTheme
{
    std::int32_t PrevStart = 0;
    std::int32_t PrevEnd = 0;
    bool HasPrev = false;
    bool AfterStream = false;
    // Its only teacher and its only room; NoPerson without one, Several
    // when the lists are to be read.
    std::int32_t Teacher = -1;
    std::int32_t Room = -1;
    static constexpr std::int32_t NoPerson = -1;
    static constexpr std::int32_t Several = -2;
};

struct TxpSchedulePlannerFlatWork
{
    int ThemeStart = 0; // theme indices ThemeStart … ThemeStart + ThemeCount − 1
    int ThemeCount = 0;
    int Row = 0;
    int LocalRow = 0; // its row's place in its part's Rows
    int Pairs = 0;
    int StepInWeeks = 0;
    TxpPlannerHours StartDate = 0;
    std::uint32_t GroupStart = 0; // its task's groups in FlatGroups
    std::uint32_t GroupCount = 0;
    std::uint32_t DaysWord = 0; // its days in BitWords
    // Its first theme in PlaceTheme, and its days and its row's preset
    // slots in PlaceWords.
    std::uint32_t PlaceThemeStart = 0;
    std::uint32_t PlaceDaysWord = 0;
    std::uint32_t PlacePresetWord = 0;
};

class TxpSchedulePlannerParts
{
public:
    // Null when the start state holds a slot whose rooms are not its theme's
    // or whose cost is not 0 (only a whole grid keeps such a slot), or when
    // it is of another model.
    static std::unique_ptr<TxpSchedulePlannerParts> Build(const TxpSchedulePlannerInitial &Initial,
                                                          const TxpSchedulePlannerPresetState *Start);

    const std::vector<TxpSchedulePlannerPart> &Parts() const { return m_parts; }
    int WorkRow(std::size_t Work) const { return m_workRows[Work]; }
    int RowPart(std::size_t Row) const { return m_rowParts[Row]; }
    // The row's place in its part's Rows.
    int RowInPart(std::size_t Row) const { return m_rowInPart[Row]; }
    const std::vector<int> &WorkRows() const { return m_workRows; }

    // A number of every theme of the model's works, −1 for any other; their
    // teachers and rooms side by side, so that counting clashes over many
    // lessons does not visit the themes themselves.
    int ThemeIndex(const TxpScedulePlannerInitialWorkTheme *Theme) const
    {
        const int number = Theme ? Theme->Number() : -1;
        return number >= 0 && std::size_t(number) < m_numberIndex.size() ? m_numberIndex[std::size_t(number)] : -1;
    }
    std::size_t ThemesCount() const { return m_themeWork.size(); }
    // Theme ids (and the ids themes wait for) numbered 0, 1, 2 …: the end
    // dates of an expansion as a flat array.
    std::size_t IdNumbersCount() const { return m_idThemeStarts.size() - 1; }
    // −1 for a theme that waits for none.
    int PrevIdNumber(int ThemeIndex) const { return m_themePrevNumber[std::size_t(ThemeIndex)]; }
    // The themes whose id has the number.
    std::span<const int> ThemesOfId(int IdNumber) const
    {
        return {m_idThemes.data() + m_idThemeStarts[std::size_t(IdNumber)],
                m_idThemeStarts[std::size_t(IdNumber) + 1] - m_idThemeStarts[std::size_t(IdNumber)]};
    }
    std::span<const std::int32_t> ThemeTeachers(int Index) const
    {
        return {m_teachers.data() + m_teacherStarts[std::size_t(Index)],
                m_teacherStarts[std::size_t(Index) + 1] - m_teacherStarts[std::size_t(Index)]};
    }
    std::span<const std::int32_t> ThemeRooms(int Index) const
    {
        return {m_rooms.data() + m_roomStarts[std::size_t(Index)],
                m_roomStarts[std::size_t(Index) + 1] - m_roomStarts[std::size_t(Index)]};
    }

    // The rooms that may replace a room (RoomsAlternatives), and whether a
    // room cannot take a lesson moved to it at the slot: busy in the preset
    // grid or busy then.
    std::span<const std::int32_t> RoomAlternatives(std::int32_t Room) const
    {
        if (Room < 0 || std::size_t(Room) + 1 >= m_alternativeStarts.size())
            return {};
        return {m_alternatives.data() + m_alternativeStarts[std::size_t(Room)],
                m_alternativeStarts[std::size_t(Room) + 1] - m_alternativeStarts[std::size_t(Room)]};
    }
    bool RoomBlocked(std::int32_t Room, int Slot) const
    {
        return (m_roomBlocked[std::size_t(Room) * m_slotWords + (unsigned(Slot) >> 5)] >> (unsigned(Slot) & 31u)) & 1u;
    }

    // The row of the theme's work, and the slot of the stream theme it follows
    // as seen from that row (the slot count when none).
    int ThemeRow(int ThemeIndex) const { return m_workRows[std::size_t(m_themeWork[std::size_t(ThemeIndex)])]; }
    int StreamSlot(int ThemeIndex) const { return m_themeStreamSlot[std::size_t(ThemeIndex)]; }
    const TxpSchedulePlannerFlatTheme &FlatTheme(int ThemeIndex) const { return m_flatThemes[std::size_t(ThemeIndex)]; }
    const TxpSchedulePlannerFlatWork &FlatWork(std::size_t Work) const { return m_flatWorks[Work]; }
    const TxpSchedulePlannerPlaceTheme &PlaceTheme(std::size_t Index) const { return m_placeThemes[Index]; }
    const TxpSchedulePlannerScoreTheme *ScoreThemes() const { return m_scoreThemes.data(); }
    const int *IdThemes() const { return m_idThemes.data(); }
    const TxpSchedulePlannerPlaceTheme *PlaceThemes() const { return m_placeThemes.data(); }
    // The bit words of BitWords again, those of each part in one run.
    const std::uint32_t *PlaceWords() const { return m_placeWords.data(); }
    // A slot's day index, its pair − 1 and whether its day is a Saturday or
    // a Sunday, without dividing.
    struct SlotPlace
    {
        std::uint16_t Day = 0;
        std::uint8_t Pair = 0;
        bool Weekend = false;
    };
    const SlotPlace *SlotPlaces() const { return m_slotPlaces.data(); }
    // The slots of a weekday (1 … 7) and pair (1 … PairsPerDay) over the
    // term, (SlotsCount + 31) / 32 words each.
    const std::uint32_t *WeekSlotWords(int Day, int Pair) const
    {
        return m_weekSlotWords.data() + (std::size_t(Day - 1) * std::size_t(m_pairs) + std::size_t(Pair - 1)) * m_slotWords;
    }
    const std::int32_t *FlatGroups() const { return m_flatGroups.data(); }
    // The same groups as places in their part's Groups.
    const std::int32_t *FlatLocalGroups() const { return m_flatLocalGroups.data(); }
    // A part's grid holds per slot a cell: 0 empty, BusyCell the model's
    // busy marker, else the lesson's theme index + 1.
    static constexpr std::int32_t BusyCell = -1;
    // The start state's row as cells; null when it is empty or there is
    // no start state.
    const std::int32_t *StartCells(std::size_t Row) const
    {
        return m_startCellRows.empty() || m_startCellRows[Row] < 0
                   ? nullptr
                   : m_startCells.data() + std::size_t(m_startCellRows[Row]);
    }
    // The work days, busy slots and preset slots as bits, word by word.
    const std::uint32_t *BitWords() const { return m_bitWords.data(); }
    // Where the row's slots taken by the preset grid begin in BitWords.
    std::uint32_t PresetWord(std::size_t Row) const { return m_presetWords[Row]; }
    // The start state the parts were built from; null without one.
    const TxpSchedulePlannerPresetState *Start() const { return m_start; }

private:
    std::vector<TxpSchedulePlannerFlatTheme> m_flatThemes;
    std::vector<TxpSchedulePlannerFlatWork> m_flatWorks;
    std::vector<std::int32_t> m_flatGroups;
    std::vector<std::int32_t> m_flatLocalGroups;
    std::vector<TxpSchedulePlannerPlaceTheme> m_placeThemes;
    std::vector<std::uint32_t> m_placeWords;
    std::vector<TxpSchedulePlannerScoreTheme> m_scoreThemes;
    std::vector<std::uint32_t> m_weekSlotWords;
    std::vector<SlotPlace> m_slotPlaces;
    int m_pairs = 0;
    std::size_t m_slotWords = 0;
    std::vector<std::int32_t> m_startCells;
    std::vector<std::ptrdiff_t> m_startCellRows; // −1: an empty row
    std::vector<std::uint32_t> m_bitWords;
    std::vector<std::uint32_t> m_presetWords;
    std::vector<int> m_themeStreamSlot;
    const TxpSchedulePlannerPresetState *m_start = nullptr;
    std::vector<TxpSchedulePlannerPart> m_parts;
    std::vector<int> m_numberIndex; // theme Number → index
    std::vector<int> m_themeWork;
    std::vector<int> m_themeIdNumber;
    std::vector<int> m_themePrevNumber;
    std::vector<std::uint8_t> m_themeHasStream;
    std::vector<TxpPlannerHours> m_themeStream;
    std::vector<std::uint32_t> m_idThemeStarts{0};
    std::vector<int> m_idThemes;
    std::vector<TXBitArray> m_workDays;
    std::vector<int> m_themeBusy;
    std::vector<TXBitArray> m_busy;
    std::vector<std::uint32_t> m_teacherStarts{0};
    std::vector<std::int32_t> m_teachers;
    std::vector<std::uint32_t> m_roomStarts{0};
    std::vector<std::int32_t> m_rooms;
    std::vector<std::uint32_t> m_alternativeStarts;
    std::vector<std::int32_t> m_alternatives;
    std::vector<std::uint32_t> m_roomBlocked; // per room, the slots' words
    std::vector<int> m_workRows;
    std::vector<int> m_rowParts;
    std::vector<int> m_rowInPart;
};

// A lesson of a part's row before the rooms are settled: it uses its theme's
// rooms, at cost 0. (The busy markers take no room and no teacher.)
struct TxpSchedulePlannerPartItem
{
    int Slot = 0; // the row instead, once sorted by slot
    // Bit k: room k of the theme is busy at the slot in the preset grid (for
    // the first 32 rooms; the rest are asked each time).
    std::uint32_t PresetRooms = 0;
    int Theme = 0; // ThemeIndex of the parts
    // Its theme's Teacher and Room of TxpSchedulePlannerScoreTheme, so that
    // counting clashes reads no table of the themes for them.
    std::int32_t Teacher = -1;
    std::int32_t Room = -1;
};

// One summand of the order coefficient; the fitness adds them in the order of
// slot, row and kind, as a scan of the whole grid meets them.
struct TxpSchedulePlannerOrderTerm
{
    int Slot = 0;
    int Row = 0;
    int Kind = 0;
    double Value = 0;
};

// What the fitness takes from one part alone.
struct TxpSchedulePlannerPartScore
{
    int Gaps = 0;
    int FourthPairs = 0;
    int PairsOnWeekend = 0;
    int PresetTeachers = 0; // teachers of the part's lessons busy in the preset grid
    int LinkedClashes = 0;
    std::vector<TxpSchedulePlannerOrderTerm> Order;
    // One entry per work of the part, in its order.
    std::vector<int> LeftPairs;
    std::vector<int> PlacedPairs;
    std::vector<double> PlacedPercents;

    // As a new one, the vectors' memory kept.
    void Clear();
};

// The expansion of one part and its score, shared read-only by an individual
// and the children that keep it. Its arrays lie in one block of its own, or,
// while the part is scored, in the scoring thread's buffers.
struct TxpSchedulePlannerPartResult
{
    std::span<const TxpSchedulePlannerPartItem> Items; // the part's rows' lessons one row after the other, slots ascending
    std::span<const std::uint32_t> RowEnds;            // per row of the part: the end of its items
    // TxpSchedulePlannerPartScore as kept.
    struct KeptScore
    {
        int Gaps = 0;
        int FourthPairs = 0;
        int PairsOnWeekend = 0;
        int PresetTeachers = 0;
        int LinkedClashes = 0;
        std::span<const TxpSchedulePlannerOrderTerm> Order;
        std::span<const int> LeftPairs;
        std::span<const int> PlacedPairs;
        std::span<const double> PlacedPercents;
    } Score;

    // The lessons and the score copied into one block.
    static std::shared_ptr<const TxpSchedulePlannerPartResult> Make(std::span<const TxpSchedulePlannerPartItem> Items,
                                                                    std::span<const std::uint32_t> RowEnds,
                                                                    const TxpSchedulePlannerPartScore &Score);

private:
    std::unique_ptr<std::byte[]> m_block;
};

// The clashes between rows counted slot by slot, and the parts they were
// counted from: a child recounts only the slots where its parts' lessons
// differ from these.
struct TxpSchedulePlannerSlotClashes
{
    std::vector<std::shared_ptr<const TxpSchedulePlannerPartResult>> Parts;
    std::vector<std::int32_t> Teachers; // per slot
    std::vector<std::int32_t> Rooms;    // per slot
};

// A work's search in a part's expansion that wrote nothing, and the end
// dates it read (Ids by id number; Ends valid where Ended).
struct TxpSchedulePlannerFailedSearch
{
    static constexpr std::uint8_t MaxReads = 4;
    static constexpr std::uint8_t None = 0xFF; // no failed search to repeat
    std::uint8_t Reads = None;
    std::uint8_t Ended[MaxReads] = {};
    int Ids[MaxReads] = {};
    TxpPlannerHours Ends[MaxReads] = {};
};

// A work's cursor in a part's expansion: as its
// TxpSchedulePlannerWorkThemeLastState, Started for a theme set.
struct TxpSchedulePlannerPartCursor
{
    bool Started = false;
    int ThemeIndex = -1;
    int ThemePairsLeft = -1;
    TxpPlannerHours Date = 0;
    int WorkPairsLeft = 0;
};

// The storage one worker lends to the individuals it expands in turn, so that
// their grids, cursors and occupancy are written over instead of allocated
// again. Only the capacity carries over, never a result.
struct TxpSchedulePlannerExpansionBuffers
{
    TxpSchedulePlannerFullSchedule Schedule;
    std::vector<TxpSchedulePlannerWorkThemeLastState> Cursors;
    TxpSchedulePlannerGroupsOccupancy Occupancy;
    TxpSchedulePlannerThemeEndDates ThemeEndDates;
    // A part's expansion: its rows' cells one row after the other (see
    // TxpSchedulePlannerParts::BusyCell), its groups' busy slots as words,
    // and the cursors of its works.
    std::vector<std::int32_t> PartCells;
    std::vector<std::uint32_t> PartGroupWords;
    std::vector<TxpSchedulePlannerPartCursor> PartCursors;
    // Per row of the part its taken slots, and per work its genes' slots
    // over the term (with whether they were made: genes on days 1 … 7).
    std::vector<std::uint32_t> PartRowWords;
    std::vector<std::uint32_t> PartGeneWords;
    std::vector<std::uint8_t> PartGenesMade;
    // While a part is scored: its lessons as taken from its cells (in
    // PartItems and PartRowEnds), and its score as written.
    const TxpSchedulePlannerPartResult *ScoredPart = nullptr;
    std::vector<TxpSchedulePlannerPartItem> PartItems;
    std::vector<std::uint32_t> PartRowEnds;
    TxpSchedulePlannerPartScore PartScore;
    // By place in the part's IdNumbers: the end date, and whether there is one.
    std::vector<TxpPlannerHours> PartEnds;
    std::vector<std::uint8_t> PartEnded;
    // By place in the part's Works: its last search when it placed nothing.
    std::vector<TxpSchedulePlannerFailedSearch> PartFailed;
    std::vector<int> PartActive;
    // By theme index of the parts, while a part is scored: pairs placed and
    // the last slot (−1: none).
    std::vector<int> PartPlaced;
    std::vector<int> PartLastSlots;
    // The fitness over all parts: per teacher and per room the slots where
    // it was met, and per room those where the settling of rooms took it, as
    // bit words (the slot count's words each).
    std::vector<std::uint32_t> TeacherSlots;
    std::vector<std::uint32_t> RoomSlots;
    std::vector<std::uint32_t> TakenRoomSlots;
    // Per slot: whether its clashes are counted again; and the counts made.
    std::vector<std::uint8_t> RecountSlots;
    std::shared_ptr<TxpSchedulePlannerSlotClashes> Clashes;
    std::vector<TxpSchedulePlannerOrderTerm> Order;
};

// Which check of TryPlace refused a lesson, for telling the user why a lesson
// found no place. The expansion itself never asks.
enum class TxpSchedulePlannerPlaceCheck {
    None,
    PastTermEnd,        // the lesson (or exam block) ends after the term
    LongerThanDay,      // the pairs of the lesson do not fit into the day
    Calendar,           // a day the calendar does not allow
    SlotTaken,          // the task's row already holds a lesson there
    PresetSlot,         // the preset grid holds a lesson there
    GroupOccupied,      // a group of the task has a lesson there (Index: the group)
    GroupRestriction,   // the task is busy then
    RoomRestriction,    // Index: the room found busy
    TeacherRestriction, // Index: the teacher found busy
};

struct TxpSchedulePlannerPlaceRefusal
{
    TxpSchedulePlannerPlaceCheck Check = TxpSchedulePlannerPlaceCheck::None;
    int Index = -1; // repository index of the group, room or teacher; −1 otherwise
    int Slot = -1;  // the slot found taken, −1 when the check is not about a slot
};

// Told of every refusal of a replayed expansion: the work's index in the
// model's Works, the theme, the candidate date-time and the check that
// refused. A candidate may be tried again in a later pass.
using TxpSchedulePlannerRefusalSink = std::function<void(std::size_t, const TxpScedulePlannerInitialWorkTheme &,
                                                         TxpPlannerHours, const TxpSchedulePlannerPlaceRefusal &)>;

class TxpSchedulePlannerIndividual
{
public:
    // Id is drawn by the caller (the algorithm owns the generator and its
    // draw order). Start may be null: a temporary individual that builds the
    // start state has none. Neither the model nor Start is owned.
    TxpSchedulePlannerIndividual(const TxpSchedulePlannerInitial &Initial, const TxpSchedulePlannerPresetState *Start,
                                 std::int32_t Id);
    ~TxpSchedulePlannerIndividual();
    TxpSchedulePlannerIndividual(const TxpSchedulePlannerIndividual &) = delete;
    TxpSchedulePlannerIndividual &operator=(const TxpSchedulePlannerIndividual &) = delete;

    std::int32_t Id() const { return m_id; }
    // An individual made again with a new id and empty gene lists (their
    // memory kept): as newly constructed from the same model and start.
    // The results it held are only let go of by ReleaseRenewed, so that the
    // scoring thread frees them rather than the breeding one.
    void Renew(std::int32_t Id);
    void ReleaseRenewed();
    const TxpSchedulePlannerInitial &Initial() const { return m_initial; }
    const TxpSchedulePlannerPresetState *Start() const { return m_start; }

    // One list per work of the model's Works, in that order.
    std::vector<TxpScedulePlannerWorkSchedule> Genes;
    TxpSchedulePlannerIndividFitness Fitness;

    // Empty except between ExpandFullSchedule and ReleaseFullSchedule.
    const TxpSchedulePlannerFullSchedule &FullSchedule() const { return m_fullSchedule; }
    // Takes a grid made elsewhere in place of an expansion (scoring a grid
    // built by hand); ReleaseFullSchedule lets go of it as of any other.
    void SetFullSchedule(TxpSchedulePlannerFullSchedule Grid) { m_fullSchedule = std::move(Grid); }

    // Places the lessons at preset times and hands out the state after them.
    void BuildPresetBase(TxpSchedulePlannerFullSchedule &Schedule,
                         std::vector<TxpSchedulePlannerWorkThemeLastState> &Cursors,
                         TxpSchedulePlannerThemeEndDates &ThemeEndDates,
                         TxpSchedulePlannerGroupsOccupancy &Occupancy);
    // Expands the genes over the term from the start state. With Buffers the
    // working state and the grid are taken from them; ReleaseFullSchedule
    // with the same buffers hands the grid back. Refusals, when given, hears
    // why each try failed; the result is the same either way.
    void ExpandFullSchedule(TxpSchedulePlannerExpansionBuffers *Buffers = nullptr,
                            const TxpSchedulePlannerRefusalSink *Refusals = nullptr);
    void ReleaseFullSchedule(TxpSchedulePlannerExpansionBuffers *Buffers = nullptr);
    // Slots marked with the model's BusyTheme become empty.
    void ClearBusyMarkers();
    // Copies the model's preset lessons over FullSchedule; raises
    // "FullSchedule not expanded" before an expansion.
    void MergePresetSchedule();

    // The first gene slot strictly after X (the list is sorted and not empty).
    static TxpPlannerHours NextGeneSlot(const TxpScedulePlannerWorkSchedule &Genes, TxpPlannerHours X);
    // False while the theme's predecessor is not finished; otherwise moves
    // Date to the predecessor's end and the stream theme's date when later.
    // Row: the task's row, whose own time of the stream theme counts before
    // the model's last one; −1 takes the model's.
    bool CheckThemeOrder(const TxpScedulePlannerInitialWorkTheme &Theme,
                         const TxpSchedulePlannerThemeEndDates &ThemeEndDates, TxpPlannerHours &Date,
                         int Row = -1) const;
    // Places a lesson of the theme (or its exam block) on the day from the
    // pair into row Row of Grid when every check passes. Refusal, when given,
    // names the check that refused.
    bool TryPlace(const TxpScedulePlannerInitialWorkTheme &Theme, TxpPlannerDay Day, int Pair, int Row,
                  TxpSchedulePlannerFullSchedule &Grid, TxpSchedulePlannerGroupsOccupancy &Occupancy,
                  TxpSchedulePlannerPlaceRefusal *Refusal = nullptr) const;
    // Moves rooms used twice at a slot to free alternatives, later tasks first.
    void ResolveRoomConflicts(TxpSchedulePlannerFullSchedule &Grid) const;

    // Expands the works of one part alone into the buffers' PartCells (its
    // rows) as ExpandFullSchedule would, the rooms left unsettled.
    void ExpandPart(const TxpSchedulePlannerParts &Parts, std::size_t Part,
                    TxpSchedulePlannerExpansionBuffers &Buffers) const;
    // Per part of the algorithm's parts: its expansion and score, or null
    // while it is to be expanded. Empty when scored as a whole grid.
    std::vector<std::shared_ptr<const TxpSchedulePlannerPartResult>> PartResults;
    // The record of a parent whose every part it keeps: the same genes, so
    // the same score. Null otherwise.
    std::shared_ptr<const TxpSchedulePlannerIndividFitness> SameGenesFitness;
    // The clashes of its last scoring by parts; before that, a parent's to
    // recount from (null: every slot is counted).
    std::shared_ptr<const TxpSchedulePlannerSlotClashes> SlotClashes;
    std::shared_ptr<const TxpSchedulePlannerSlotClashes> ClashBase;

private:
    void sizeGrid(TxpSchedulePlannerFullSchedule &Grid) const;
    // The passes of the expansion over the given works (all when null).
    void expandWorks(const std::vector<int> *Works, const std::vector<int> &Rows, TxpSchedulePlannerFullSchedule &Grid,
                     TxpSchedulePlannerGroupsOccupancy &Occupancy,
                     std::vector<TxpSchedulePlannerWorkThemeLastState> &Cursors,
                     TxpSchedulePlannerThemeEndDates &EndDates, const TxpSchedulePlannerRefusalSink *Refusals) const;
    // The passes of ExpandPart on the parts' flat tables.
    void expandPart(const TxpSchedulePlannerParts &Parts, const TxpSchedulePlannerPart &Part,
                    TxpSchedulePlannerExpansionBuffers &Flat) const;
    // Finishing a theme: its end date, the later of the stored one and the
    // last pair of this lesson.
    static void themeFinished(const TxpScedulePlannerInitialWorkTheme &Theme, TxpPlannerHours Date,
                              TxpSchedulePlannerThemeEndDates &ThemeEndDates);
    // The pairs a lesson takes from its work's budget: never more than the
    // theme still owes.
    static void lessonPlaced(TxpSchedulePlannerWorkThemeLastState &Cursor);
    static TxpPlannerHours mondayWeeksLater(TxpPlannerHours Date, int Weeks);

    const TxpSchedulePlannerInitial &m_initial;
    const TxpSchedulePlannerPresetState *m_start;
    std::int32_t m_id;
    TxpSchedulePlannerFullSchedule m_fullSchedule;
    // What Renew took from it, until ReleaseRenewed.
    std::vector<std::shared_ptr<const TxpSchedulePlannerPartResult>> m_renewedParts;
    std::shared_ptr<const TxpSchedulePlannerSlotClashes> m_renewedClashes;
    std::vector<double> m_renewedPercents;
};
