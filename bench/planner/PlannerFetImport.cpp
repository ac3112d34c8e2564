/*
 * Turns the activity XML of a finished timetable into weekly genes and puts its rooms on an
 * expanded grid. The XML first becomes placements in text form; the import matches them with the
 * instance's activities and day names, and the room pass looks the result up again by work,
 * weekday and pair. Activity ids come from plannerFetActivities at each step, so the same instance
 * has to be passed throughout.
 */
#include "PlannerFetImport.h"

#include "PlannerFetCommon.h"
#include "PlannerInstanceFet.h"

#include "Exception.h"
#include "xpSchedulePlannerRepositoryUnit.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cstdint>
#include <span>
#include <utility>

std::vector<PlannerFetPlacement> readFetActivities(const QByteArray &Xml)
{
    std::vector<PlannerFetPlacement> placements;
    QXmlStreamReader xml(Xml);
    PlannerFetPlacement current;
    // Keeps elements outside an activity from being read as text: reading the root that way would
    // run to its end tag and swallow the activities inside.
    bool inActivity = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"Activity") {
                current = PlannerFetPlacement();
                inActivity = true;
            } else if (inActivity) {
                // Reading the text moves the reader on to the child's end tag, so the name is
                // copied first.
                const QString name = xml.name().toString();
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                if (name == u"Id")
                    current.Id = text.toInt();
                else if (name == u"Day")
                    current.Day = text;
                else if (name == u"Hour")
                    current.Hour = text;
                else if (name == u"Room")
                    current.Room = text;
            }
        } else if (xml.isEndElement() && xml.name() == u"Activity") {
            // A missing or non-numeric Id is 0 here, as toInt gives 0 on failure.
            if (current.Id <= 0)
                throw Exception(QStringLiteral("readFetActivities: an activity without an id"));
            placements.push_back(current);
            inActivity = false;
        }
    }
    // Malformed or cut-off XML also ends the loop; activities read before the error are dropped
    // with the exception.
    if (xml.hasError())
        throw Exception(QStringLiteral("readFetActivities: ") + xml.errorString());
    return placements;
}

std::vector<PlannerFetPlacement> readFetActivitiesFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Не удалось открыть файл %1").arg(FileName));
    return readFetActivities(file.readAll());
}

PlannerFetTimetable importFetTimetable(const PlannerInstance &Instance, const TxpSchedulePlannerInitial &Model,
                                       const std::vector<PlannerFetPlacement> &Placements)
{
    // Compares counts alone, yet the genes are addressed by the instance's work index, so the
    // order of works must agree too.
    if (Model.Works().size() != Instance.Works.size())
        throw Exception(QStringLiteral("importFetTimetable: the model is not the instance's"));
    std::map<QString, int> days;
    for (int d = 1; d <= 6; ++d)
        days[plannerFetDayName(d)] = d;

    PlannerFetTimetable timetable;
    timetable.Genes.resize(Instance.Works.size());
    timetable.Problems = planner_fet::placeActivities(
        Instance, plannerFetActivities(Instance), days, Placements,
        [&](const PlannerFetActivity &A, int Day, int Hour, int Room) {
            timetable.Genes[std::size_t(A.WorkIndex)].Days.push_back({std::uint8_t(Day), std::uint8_t(Hour)});
            timetable.ActivityTimes[A.Id] = {Day, Hour};
            timetable.ActivityRooms[A.Id] = Room;
        });
    // Days were appended in the order of placement, so they are sorted once the last one is in.
    for (TxpScedulePlannerWorkSchedule &genes : timetable.Genes)
        Model.WorkDaysSorter().Sort(genes);
    return timetable;
}

PlannerFetRooms::PlannerFetRooms(const PlannerInstance &Instance, const PlannerFetTimetable &Timetable)
{
    for (const PlannerFetActivity &a : plannerFetActivities(Instance)) {
        const auto time = Timetable.ActivityTimes.find(a.Id);
        if (time == Timetable.ActivityTimes.end())
            continue;
        const auto room = Timetable.ActivityRooms.find(a.Id);
        const int roomId = room == Timetable.ActivityRooms.end() ? 0 : room->second;
        const int length = Instance.Works[std::size_t(a.WorkIndex)].PairsPerLesson;
        // A lesson of 2 pairs starting at pair 3 is stored under pairs 3 and 4, so either slot
        // finds its room.
        for (int pair = time->second.Pair; pair < time->second.Pair + length; ++pair)
            m_rooms[{a.WorkIndex, time->second.Day, pair}] = roomId;
    }
}

int PlannerFetRooms::At(int WorkIndex, int Weekday, int Pair) const
{
    const auto found = m_rooms.find({WorkIndex, Weekday, Pair});
    return found == m_rooms.end() ? -1 : found->second;
}

void applyFetRooms(const PlannerInstance &Instance, const TxpSchedulePlannerInitial &Model,
                   const PlannerFetTimetable &Timetable, TxpSchedulePlannerFullSchedule &Grid, int FirstWork)
{
    const TxpSchedulePlannerRepository &r = Model.Repository();
    const int pairs = r.PairsPerDay();
    const PlannerFetRooms rooms(Instance, Timetable);
    std::map<const TxpSchedulePlannerInitialWork *, int> works; // → the instance's work index
    // With FirstWork 5, the model's work 2 is the instance's work 7.
    for (std::size_t k = 0; k < Model.Works().size(); ++k)
        works[Model.Works()[k]] = FirstWork + int(k);
    for (std::size_t row = 0; row < Grid.size(); ++row) {
        for (std::size_t slot = 0; slot < Grid.SlotCount(); ++slot) {
            TxpScedulePlannerScheduleItem &item = Grid[row][slot];
            if (!item.Theme || item.Theme == Model.BusyTheme() || !item.Theme->Work())
                continue;
            const auto work = works.find(item.Theme->Work());
            if (work == works.end())
                continue;
            // Slots run day by day: with 4 pairs a day, slot 9 is 2 days after the start (9 / 4)
            // and pair 2 (9 % 4 + 1).
            const int room = rooms.At(work->second, xp::plannerIsoWeekday(r.StartDay() + int(slot) / pairs),
                                      int(slot) % pairs + 1);
            // No placed activity covers this time, so the item keeps the rooms it had; room 0
            // clears them below.
            if (room < 0)
                continue;
            // A room the model does not know is none.
            const std::int32_t index = room > 0 ? r.Rooms.IndexOf(room) : -1;
            if (index >= 0)
                Grid.SetRooms(item, std::span<const std::int32_t>(&index, 1));
            else
                Grid.SetRooms(item, {});
        }
    }
}
