#pragma once

// Small hand-built planner models and text pictures of their grids: one line
// per task row, the days separated by a blank, one character per slot ("."
// empty, "#" the busy mark, a theme's letter: id 1 is A, 2 is B and so on).

#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

#include <QDate>
#include <QString>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace planner_test {

// Days of genes.
constexpr std::uint8_t Mon = 1, Tue = 2, Wed = 3, Thu = 4, Sat = 6, Sun = 7;

// The term starts on Monday 2 March 2026; 4 pairs a day.
inline TxpPlannerDay worldStartDay()
{
    return xp::plannerDayOf(QDate(2026, 3, 2));
}

struct World
{
    explicit World(int Days = 14)
        : model(std::make_unique<TxpSchedulePlannerInitial>(TDateTime(worldStartDay()),
                                                            TDateTime(worldStartDay() + Days - 1), 4))
    {
    }

    TxpSchedulePlannerRepository &repo() { return model->Repository(); }
    TxpPlannerDay day(int Index) const { return worldStartDay() + Index; }
    TxpPlannerHours at(int DayIndex, int Pair) const { return xp::plannerHours(day(DayIndex), Pair); }
    TDateTime date(int DayIndex) const { return TDateTime(day(DayIndex)); }
    int slot(int DayIndex, int Pair) const { return DayIndex * 4 + Pair - 1; }

    TxpSchedulePlannerInitialTask *task(int Id) { return model->GetOrAddGroupTask(Id, Id); }
    TxpSchedulePlannerInitialWork *work(int TaskId, int PlanId, int EventToolId = 1)
    {
        return task(TaskId)->GetOrAddWork(PlanId, PlanId, EventToolId, 0);
    }
    static TxpScedulePlannerInitialWorkTheme *theme(TxpSchedulePlannerInitialWork *Work, int Id, int Pairs,
                                                    int PerLesson = 1, const char *Rooms = "",
                                                    const char *Teachers = "")
    {
        TxpScedulePlannerInitialWorkTheme *theme = Work->GetOrAddTheme(Id);
        theme->SetPairsPerLesson(std::uint8_t(PerLesson));
        theme->SetPairs(std::uint16_t(Pairs));
        theme->SetRooms(QString::fromLatin1(Rooms));
        theme->SetTeachers(QString::fromLatin1(Teachers));
        return theme;
    }
    // Closes the repository and lets every task have lessons on every day of
    // the term (restrictions come after this, as the wizard loads them).
    void complete()
    {
        repo().Complete();
        for (const auto &t : model->Tasks())
            model->Calendar().AddPeriod(t->Id(), 0, repo().StartDate(), repo().EndDate());
    }

    TxpSchedulePlannerFullSchedule emptyGrid() const
    {
        return TxpSchedulePlannerFullSchedule(model->Tasks().size(), std::size_t(model->Repository().SlotsCount()));
    }
    TxpSchedulePlannerGroupsOccupancy emptyOccupancy() const
    {
        return TxpSchedulePlannerGroupsOccupancy(std::size_t(model->Repository().Groups.Count()),
                                                 TXBitArray(model->Repository().SlotsCount()));
    }

    std::unique_ptr<TxpSchedulePlannerInitial> model;
};

inline TxpScedulePlannerWorkSchedule genes(std::initializer_list<TxpSchedulePlannerWorkDay> Days)
{
    return TxpScedulePlannerWorkSchedule{TxpSchedulePlannerWorkDays(Days)};
}

inline std::string picture(const TxpSchedulePlannerInitial &Model, const TxpSchedulePlannerFullSchedule &Grid)
{
    const int p = Model.Repository().PairsPerDay();
    std::string text;
    for (std::size_t k = 0; k < Grid.size(); ++k) {
        const TxpScedulePlannerScheduleItem *row = Grid[k];
        for (std::size_t s = 0; s < Grid.SlotCount(); ++s) {
            if (s > 0 && s % std::size_t(p) == 0)
                text += ' ';
            const TxpScedulePlannerInitialWorkTheme *theme = row[s].Theme;
            if (!theme)
                text += '.';
            else if (theme == Model.BusyTheme())
                text += '#';
            else if (theme->Id >= 1 && theme->Id <= 26)
                text += char('A' + theme->Id - 1);
            else
                text += '?';
        }
        text += '\n';
    }
    return text;
}

// The rooms (ids) of the slots of a row that hold a lesson: "slot:id,id ...".
inline std::string rooms(const TxpSchedulePlannerInitial &Model, const TxpSchedulePlannerFullSchedule &Grid,
                         std::size_t Row)
{
    std::string text;
    for (std::size_t s = 0; s < Grid.SlotCount(); ++s) {
        const TxpScedulePlannerScheduleItem &item = Grid[Row][s];
        if (!item.Theme || item.Theme == Model.BusyTheme())
            continue;
        if (!text.empty())
            text += ' ';
        text += std::to_string(s) + ':'
                + JoinIds(Model.Repository().Rooms.IdsOf(Grid.RoomList(item))).toStdString();
    }
    return text;
}

// The whole grid with the rooms of every row, for comparing two expansions.
inline std::string fullText(const TxpSchedulePlannerInitial &Model, const TxpSchedulePlannerFullSchedule &Grid)
{
    std::string text = picture(Model, Grid);
    for (std::size_t k = 0; k < Grid.size(); ++k)
        text += rooms(Model, Grid, k) + '\n';
    return text;
}

// The bits set in a bit array.
inline std::vector<int> setBits(const TXBitArray &Bits)
{
    std::vector<int> found;
    for (int i = 0; i < Bits.BitsCount(); ++i)
        if (Bits.Bits(i))
            found.push_back(i);
    return found;
}

// One row of a picture: Count days, the given days filled in.
inline std::string dayRow(std::initializer_list<std::pair<int, const char *>> Days, int Count = 14)
{
    std::vector<std::string> days(std::size_t(Count), "....");
    for (const auto &[index, text] : Days)
        days[std::size_t(index)] = text;
    std::string line;
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (i > 0)
            line += ' ';
        line += days[i];
    }
    return line + '\n';
}

} // namespace planner_test
