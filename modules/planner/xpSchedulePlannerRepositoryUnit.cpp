/*
 * Converts dates to whole planner days and back, and gives ids dense indices in order of first
 * appearance. An item is filled through Add while it is open; the repository's Complete then
 * closes all four together, after which Add raises and Count starts to answer.
 */
#include "xpSchedulePlannerRepositoryUnit.h"

#include "Exception.h"

#include <cmath>

namespace xp {

TxpPlannerDay plannerDayOf(TDateTime Date)
{
    // Rounding down matters before day zero: −1.25 gives −2, where a plain cast would give −1.
    return TxpPlannerDay(std::floor(Date));
}

TxpPlannerDay plannerDayOf(const QDate &Date)
{
    return TxpPlannerDay(dayZero().date().daysTo(Date));
}

TDateTime plannerHoursToDateTime(TxpPlannerHours Hours)
{
    // Hours 51 is day 2, pair 3, and so becomes 2.125.
    return TDateTime(plannerHoursDay(Hours)) + plannerHoursPair(Hours) / 24.0;
}

} // namespace xp

int TxpSchedulePlannerRepositoryItem::Add(std::int32_t Id)
{
    if (m_complete)
        throw EAssertionFailed(QStringLiteral("Invalid operation Add on complete repo"));
    // The size is read before the append, so it is the new id's position; a known id keeps its old
    // one. Adding 40, 7, 40 returns 0, 1, 0.
    const auto [it, added] = m_index.try_emplace(Id, int(m_ids.size()));
    if (added)
        m_ids.push_back(Id);
    return it->second;
}

int TxpSchedulePlannerRepositoryItem::IndexOf(std::int32_t Id) const
{
    const auto it = m_index.find(Id);
    return it == m_index.end() ? -1 : it->second;
}

std::vector<std::int32_t> TxpSchedulePlannerRepositoryItem::IdsOf(const std::vector<std::int32_t> &Indices) const
{
    std::vector<std::int32_t> ids;
    ids.reserve(Indices.size());
    for (const std::int32_t index : Indices)
        ids.push_back(Ids(index));
    return ids;
}

int TxpSchedulePlannerRepositoryItem::Count() const
{
    if (!m_complete)
        throw EAssertionFailed(QStringLiteral("Invalid operation Count on incomplete repo"));
    return int(m_ids.size());
}

TxpSchedulePlannerRepository::TxpSchedulePlannerRepository(TDateTime StartDate, TDateTime EndDate,
                                                           std::uint8_t PairsPerDay)
    : m_startDay(xp::plannerDayOf(StartDate)), m_endDay(xp::plannerDayOf(EndDate)), m_pairsPerDay(PairsPerDay)
{
}

void TxpSchedulePlannerRepository::Complete()
{
    Processes.SetComplete();
    Rooms.SetComplete();
    Teachers.SetComplete();
    Groups.SetComplete();
}
