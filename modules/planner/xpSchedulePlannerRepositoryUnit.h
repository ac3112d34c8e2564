#pragma once

#include "DateUtils.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// Whole days of the system's date numbers (days since 1899-12-30).
using TxpPlannerDay = std::int32_t;
// A date and a pair travelling as one value: day × 24 + pair, the integer form
// of "date plus the pair as hours". The planner never takes a pair back out of
// a fractional TDateTime: p/24 is not exact in binary, and (x − floor x) × 24
// truncated gives p − 1 for some pairs.
using TxpPlannerHours = std::int32_t;

namespace xp {

// The day of a date-time (its whole part, rounded down).
TxpPlannerDay plannerDayOf(TDateTime Date);
TxpPlannerDay plannerDayOf(const QDate &Date);
inline TxpPlannerHours plannerHours(TxpPlannerDay Day, int Pair)
{
    return Day * 24 + Pair;
}
inline TxpPlannerDay plannerHoursDay(TxpPlannerHours Hours)
{
    return Hours >= 0 ? Hours / 24 : -((-Hours + 23) / 24);
}
inline int plannerHoursPair(TxpPlannerHours Hours)
{
    return Hours - plannerHoursDay(Hours) * 24;
}
// The date-time value of the hours, for the edges that hand it on as a date.
TDateTime plannerHoursToDateTime(TxpPlannerHours Hours);
// ISO weekday of a day: 1 = Monday … 7 = Sunday. Day 2 (1900-01-01) was a
// Monday.
inline int plannerIsoWeekday(TxpPlannerDay Day)
{
    return ((Day - 2) % 7 + 7) % 7 + 1;
}

} // namespace xp

// Dense indices 0..n−1 for the ids of one kind; once complete it is only read,
// by the algorithm's thread and its workers at once.
class TxpSchedulePlannerRepositoryItem
{
public:
    // The position of the id, appended first when absent; refused once complete.
    int Add(std::int32_t Id);
    // The position, −1 when absent (allowed in both states).
    int IndexOf(std::int32_t Id) const;
    std::int32_t Ids(int Index) const { return m_ids[std::size_t(Index)]; }
    std::int32_t IdOrDefault(int Index, std::int32_t Default) const
    {
        return Index == -1 ? Default : Ids(Index);
    }
    std::vector<std::int32_t> IdsOf(const std::vector<std::int32_t> &Indices) const;
    // Refused while incomplete: indices may still be added.
    int Count() const;
    void SetComplete() { m_complete = true; }
    bool IsComplete() const { return m_complete; }

private:
    std::vector<std::int32_t> m_ids;
    std::unordered_map<std::int32_t, int> m_index;
    bool m_complete = false;
};

// The term, the pairs per day and the four id kinds of one planner input model.
class TxpSchedulePlannerRepository
{
public:
    // The term's dates are held without time.
    TxpSchedulePlannerRepository(TDateTime StartDate, TDateTime EndDate, std::uint8_t PairsPerDay);

    TDateTime StartDate() const { return TDateTime(m_startDay); }
    TDateTime EndDate() const { return TDateTime(m_endDay); }
    std::uint8_t PairsPerDay() const { return m_pairsPerDay; }

    TxpPlannerDay StartDay() const { return m_startDay; }
    TxpPlannerDay EndDay() const { return m_endDay; }
    // D: the days from StartDate to EndDate inclusive (0 for an empty term).
    int DaysCount() const { return m_endDay >= m_startDay ? m_endDay - m_startDay + 1 : 0; }
    // D × PairsPerDay: the slots of one grid row.
    int SlotsCount() const { return DaysCount() * m_pairsPerDay; }
    bool InTerm(TxpPlannerDay Day) const { return Day >= m_startDay && Day <= m_endDay; }
    // slot = day index × P + pair − 1.
    int Slot(TxpPlannerDay Day, int Pair) const
    {
        return (Day - m_startDay) * m_pairsPerDay + Pair - 1;
    }

    void Complete();

    TxpSchedulePlannerRepositoryItem Processes;
    TxpSchedulePlannerRepositoryItem Rooms;
    TxpSchedulePlannerRepositoryItem Teachers;
    TxpSchedulePlannerRepositoryItem Groups;

private:
    TxpPlannerDay m_startDay;
    TxpPlannerDay m_endDay;
    std::uint8_t m_pairsPerDay;
};
