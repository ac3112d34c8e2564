#pragma once

// The pieces the weekly and the term peer files write and read back alike.
// Internal to the bench library: its own sources include it, nothing else.

#include "PlannerInstance.h"
#include "PlannerFetImport.h"
#include "PlannerInstanceFet.h"

#include "Exception.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <map>
#include <set>
#include <vector>

namespace planner_fet {

inline QString groupName(int Id)
{
    return QStringLiteral("G%1").arg(Id);
}
inline QString teacherName(int Id)
{
    return QStringLiteral("T%1").arg(Id);
}
inline QString roomName(int Id)
{
    return QStringLiteral("R%1").arg(Id);
}
inline QString subjectName(int Id)
{
    return QStringLiteral("D%1").arg(Id);
}

inline void element(QXmlStreamWriter &W, const char *Name, const QString &Value)
{
    W.writeTextElement(QString::fromLatin1(Name), Value);
}
inline void element(QXmlStreamWriter &W, const char *Name, int Value)
{
    element(W, Name, QString::number(Value));
}
inline void tail(QXmlStreamWriter &W)
{
    element(W, "Active", QStringLiteral("true"));
    element(W, "Comments", QString());
}

// Our soft weights (last pair 20, Saturday 5, two lessons of a work on one
// day 1) as percentages below 100, in the same order.
constexpr int LastPairWeight = 95;
constexpr int SaturdayWeight = 80;
constexpr int SameDayWeight = 60;

// The document, its root and the institution's name.
inline void startFile(QXmlStreamWriter &W, const QString &Institution)
{
    W.setAutoFormatting(true);
    W.setAutoFormattingIndent(1);
    W.writeStartDocument();
    W.writeStartElement(QStringLiteral("fet"));
    W.writeAttribute(QStringLiteral("version"), QStringLiteral("6.8.5"));
    element(W, "Institution_Name", Institution);
    element(W, "Comments", QString());
}

inline void daysList(QXmlStreamWriter &W, const QStringList &Names)
{
    W.writeStartElement(QStringLiteral("Days_List"));
    element(W, "Number_of_Days", int(Names.size()));
    for (const QString &name : Names) {
        W.writeStartElement(QStringLiteral("Day"));
        element(W, "Name", name);
        W.writeEndElement();
    }
    W.writeEndElement();
}

inline void hoursList(QXmlStreamWriter &W, const PlannerInstance &In)
{
    W.writeStartElement(QStringLiteral("Hours_List"));
    element(W, "Number_of_Hours", In.PairsPerDay);
    for (int p = 1; p <= In.PairsPerDay; ++p) {
        W.writeStartElement(QStringLiteral("Hour"));
        element(W, "Name", plannerFetHourName(p));
        W.writeEndElement();
    }
    W.writeEndElement();
}

inline void subjectsList(QXmlStreamWriter &W, const PlannerInstance &In)
{
    W.writeStartElement(QStringLiteral("Subjects_List"));
    for (const PlannerInstanceDiscipline &d : In.Disciplines) {
        W.writeStartElement(QStringLiteral("Subject"));
        element(W, "Name", subjectName(d.Id));
        element(W, "Comments", QString());
        W.writeEndElement();
    }
    W.writeEndElement();
}

// Every group is a year of its own: each name an activity lists is declared.
inline void teachersAndStudentsLists(QXmlStreamWriter &W, const PlannerInstance &In)
{
    W.writeStartElement(QStringLiteral("Teachers_List"));
    for (const PlannerInstanceTeacher &t : In.Teachers) {
        W.writeStartElement(QStringLiteral("Teacher"));
        element(W, "Name", teacherName(t.Id));
        element(W, "Comments", QString());
        W.writeEndElement();
    }
    W.writeEndElement();
    W.writeStartElement(QStringLiteral("Students_List"));
    for (const PlannerInstanceGroup &g : In.Groups) {
        W.writeStartElement(QStringLiteral("Year"));
        element(W, "Name", groupName(g.Id));
        element(W, "Number_of_Students", 0);
        element(W, "Comments", QString());
        W.writeEndElement();
    }
    W.writeEndElement();
}

inline std::map<int, const PlannerInstanceStream *> streamsById(const PlannerInstance &In)
{
    std::map<int, const PlannerInstanceStream *> streams;
    for (const PlannerInstanceStream &s : In.Streams)
        streams[s.Id] = &s;
    return streams;
}

// A work's groups: its stream's, or its own.
inline void students(QXmlStreamWriter &W, const std::map<int, const PlannerInstanceStream *> &Streams,
                     const PlannerInstanceWork &Work)
{
    if (Work.StreamId != 0) {
        for (const int g : Streams.at(Work.StreamId)->GroupIds)
            element(W, "Students", groupName(g));
    } else {
        element(W, "Students", groupName(Work.GroupId));
    }
}

// The activity's fields after its students.
inline void activityTail(QXmlStreamWriter &W, const PlannerInstanceWork &Work, int Id)
{
    element(W, "Duration", Work.PairsPerLesson);
    element(W, "Total_Duration", Work.PairsPerLesson);
    element(W, "Id", Id);
    element(W, "Activity_Group_Id", 0);
    tail(W);
}

inline void roomsList(QXmlStreamWriter &W, const PlannerInstance &In)
{
    W.writeEmptyElement(QStringLiteral("Buildings_List"));
    W.writeStartElement(QStringLiteral("Rooms_List"));
    for (const PlannerInstanceRoom &r : In.Rooms) {
        W.writeStartElement(QStringLiteral("Room"));
        element(W, "Name", roomName(r.Id));
        element(W, "Building", QString());
        element(W, "Capacity", 1000);
        element(W, "Virtual", QStringLiteral("false"));
        element(W, "Comments", QString());
        W.writeEndElement();
    }
    W.writeEndElement();
}

// ConstraintBasicCompulsoryTime or ...Space.
inline void basicCompulsory(QXmlStreamWriter &W, const char *Constraint)
{
    W.writeStartElement(QString::fromLatin1(Constraint));
    element(W, "Weight_Percentage", 100);
    tail(W);
    W.writeEndElement();
}

// Each activity in its work's room or one of the room's alternatives.
template <class Activity>
void preferredRooms(QXmlStreamWriter &W, const PlannerInstance &In, const std::vector<Activity> &Activities)
{
    std::map<int, const PlannerInstanceRoom *> rooms;
    for (const PlannerInstanceRoom &r : In.Rooms)
        rooms[r.Id] = &r;
    for (const Activity &a : Activities) {
        const PlannerInstanceRoom &room = *rooms.at(In.Works[std::size_t(a.WorkIndex)].RoomId);
        W.writeStartElement(QStringLiteral("ConstraintActivityPreferredRooms"));
        element(W, "Weight_Percentage", 100);
        element(W, "Activity_Id", a.Id);
        element(W, "Number_of_Preferred_Rooms", 1 + int(room.Alternatives.size()));
        element(W, "Preferred_Room", roomName(room.Id));
        for (const int alternative : room.Alternatives)
            element(W, "Preferred_Room", roomName(alternative));
        tail(W);
        W.writeEndElement();
    }
}

// The busy times of one owner; a slot is a weekly or a dated time, DayName
// gives its day's name in the file and its pair.
template <class Slots, class DayOf>
void notAvailable(QXmlStreamWriter &W, const char *Constraint, const char *Who, const QString &Name,
                  const Slots &Times, DayOf DayName)
{
    W.writeStartElement(QString::fromLatin1(Constraint));
    element(W, "Weight_Percentage", 100);
    element(W, Who, Name);
    element(W, "Number_of_Not_Available_Times", int(Times.size()));
    for (const auto &slot : Times) {
        const auto [day, pair] = DayName(slot);
        W.writeStartElement(QStringLiteral("Not_Available_Time"));
        element(W, "Day", day);
        element(W, "Hour", plannerFetHourName(pair));
        W.writeEndElement();
    }
    tail(W);
    W.writeEndElement();
}

// The number of the slots and each slot a constraint prefers.
template <class Slots, class DayOf>
void preferredTimeSlots(QXmlStreamWriter &W, const Slots &Times, DayOf DayName)
{
    element(W, "Number_of_Preferred_Time_Slots", int(Times.size()));
    for (const auto &slot : Times) {
        const auto [day, pair] = DayName(slot);
        W.writeStartElement(QStringLiteral("Preferred_Time_Slot"));
        element(W, "Preferred_Day", day);
        element(W, "Preferred_Hour", plannerFetHourName(pair));
        W.writeEndElement();
    }
}

inline void writeFile(const QByteArray &Bytes, const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size())
        throw Exception(QStringLiteral("Не удалось записать файл %1").arg(FileName));
}

// Walks the peer's placements of the activities (weekly or of the term):
// each known, first placement goes to Place(activity, day, hour, room id or
// 0); what the instance does not know, a second placement and an activity
// left unplaced become problems.
template <class Activity, class Day, class Placer>
std::vector<QString> placeActivities(const PlannerInstance &In, const std::vector<Activity> &All,
                                     const std::map<QString, Day> &Days,
                                     const std::vector<PlannerFetPlacement> &Placements, Placer Place)
{
    std::map<QString, int> hours, rooms;
    for (int p = 1; p <= In.PairsPerDay; ++p)
        hours[plannerFetHourName(p)] = p;
    for (const PlannerInstanceRoom &room : In.Rooms)
        rooms[roomName(room.Id)] = room.Id;
    std::map<int, const Activity *> activities;
    for (const Activity &a : All)
        activities[a.Id] = &a;

    std::vector<QString> problems;
    std::set<int> placed;
    for (const PlannerFetPlacement &p : Placements) {
        // A timetable stopped early lists its unplaced activities without a time.
        if (p.Day.isEmpty() && p.Hour.isEmpty())
            continue;
        const auto activity = activities.find(p.Id);
        const auto day = Days.find(p.Day);
        const auto hour = hours.find(p.Hour);
        if (activity == activities.end() || day == Days.end() || hour == hours.end()) {
            problems.push_back(QStringLiteral("activity %1 at '%2' '%3': unknown").arg(p.Id).arg(p.Day, p.Hour));
            continue;
        }
        if (!placed.insert(p.Id).second) {
            problems.push_back(QStringLiteral("activity %1 placed twice").arg(p.Id));
            continue;
        }
        int room = 0;
        if (!p.Room.isEmpty()) {
            const auto found = rooms.find(p.Room);
            if (found == rooms.end())
                problems.push_back(QStringLiteral("activity %1: unknown room '%2'").arg(p.Id).arg(p.Room));
            else
                room = found->second;
        }
        Place(*activity->second, day->second, hour->second, room);
    }
    for (const auto &[id, activity] : activities) {
        if (!placed.count(id))
            problems.push_back(QStringLiteral("activity %1 not placed").arg(id));
    }
    return problems;
}

} // namespace planner_fet
