/*
 * Renders an instance of the comparable profile as one XML document in memory, and writeFetFile
 * passes those bytes on to a file. A single stream writer runs from start to end, so the order of
 * the calls in plannerInstanceFet is the order of the elements in the document. The activities are
 * numbered once, and the later constraints refer to them by that number. Weekly times reach the
 * shared helpers as slots together with weeklyTime, which turns each slot into a day name and a
 * pair.
 */
#include "PlannerInstanceFet.h"

#include "PlannerFetCommon.h"

#include "Exception.h"

#include <QBuffer>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace {

using namespace planner_fet;

// The callback the shared helpers use to name a slot: {3, 2} becomes "Wed" and 2. A day outside 1
// to 6 raises through plannerFetDayName.
std::pair<QString, int> weeklyTime(const PlannerWeekSlot &Slot)
{
    return {plannerFetDayName(Slot.Day), Slot.Pair};
}

void notAvailableWeekly(QXmlStreamWriter &W, const char *Constraint, const char *Who, const QString &Name,
                        const std::vector<PlannerWeekSlot> &Slots)
{
    notAvailable(W, Constraint, Who, Name, Slots, weeklyTime);
}

// Busy pairs grouped by their owner, in id order.
std::map<int, std::vector<PlannerWeekSlot>> byOwner(const std::vector<PlannerInstanceBusy> &Busy)
{
    // The ordered map makes the constraints come out by ascending id whatever the order of the
    // input, which keeps the bytes repeatable. An owner without busy pairs has no entry and so
    // gets no constraint.
    std::map<int, std::vector<PlannerWeekSlot>> owners;
    for (const PlannerInstanceBusy &b : Busy)
        owners[b.Id].push_back(b.Slot);
    return owners;
}

// Lists the times that are allowed, so the discouraged ones are those left out. With 5 pairs a
// day, leaving out the last pair lists 6 * 4 = 24 times and leaving out Saturday lists 5 * 5 = 25.
void preferredSlots(QXmlStreamWriter &W, const PlannerInstance &In, int Weight, bool WithoutSaturday,
                    bool WithoutLastPair)
{
    std::vector<PlannerWeekSlot> times;
    for (int d = 1; d <= 6; ++d) {
        for (int p = 1; p <= In.PairsPerDay; ++p) {
            if ((WithoutSaturday && d == 6) || (WithoutLastPair && p == In.PairsPerDay))
                continue;
            times.push_back({d, p});
        }
    }
    W.writeStartElement(QStringLiteral("ConstraintActivitiesPreferredTimeSlots"));
    element(W, "Weight_Percentage", Weight);
    element(W, "Teacher_Name", QString());
    element(W, "Students_Name", QString());
    element(W, "Subject_Name", QString());
    element(W, "Activity_Tag_Name", QString());
    preferredTimeSlots(W, times, weeklyTime);
    tail(W);
    W.writeEndElement();
}

} // namespace

// Ids run on across the works without gaps: works of 2 and 3 weekly lessons get ids 1, 2 and 3, 4,
// 5, and the last is {5, 1, 2}. The result depends on the instance alone, so a second call gives
// the same ids and can map an activity back to its work.
std::vector<PlannerFetActivity> plannerFetActivities(const PlannerInstance &Instance)
{
    std::vector<PlannerFetActivity> activities;
    for (std::size_t w = 0; w < Instance.Works.size(); ++w) {
        for (int lesson = 0; lesson < Instance.Works[w].LessonsPerWeek(); ++lesson)
            activities.push_back({int(activities.size()) + 1, int(w), lesson});
    }
    return activities;
}

QString plannerFetDayName(int Day)
{
    static const std::array<const char *, 6> Names = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // The check has to come before the array access, which is not range checked.
    if (Day < 1 || Day > 6)
        throw Exception(QStringLiteral("plannerFetDayName: day %1").arg(Day));
    return QString::fromLatin1(Names[std::size_t(Day - 1)]);
}

QString plannerFetHourName(int Pair)
{
    return QStringLiteral("P%1").arg(Pair);
}

// A realistic instance is refused before any output. The elements are opened and closed by hand,
// so each start needs its end in the right place; the last writeEndElement closes the root that
// startFile leaves open.
QByteArray plannerInstanceFet(const PlannerInstance &In)
{
    // Dated restrictions, steps, exams and holidays have no weekly form.
    if (In.Realistic())
        throw Exception(QStringLiteral("plannerInstanceFet: the weekly mapping takes the comparable profile only"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    startFile(w, QStringLiteral("qova planner bench seed %1 size %2").arg(In.Seed).arg(In.Size));

    QStringList dayNames;
    for (int d = 1; d <= 6; ++d)
        dayNames << plannerFetDayName(d);
    daysList(w, dayNames);
    hoursList(w, In);

    subjectsList(w, In);
    w.writeEmptyElement(QStringLiteral("Activity_Tags_List"));
    teachersAndStudentsLists(w, In);

    const std::map<int, const PlannerInstanceStream *> streams = streamsById(In);
    const std::vector<PlannerFetActivity> activities = plannerFetActivities(In);
    w.writeStartElement(QStringLiteral("Activities_List"));
    for (const PlannerFetActivity &a : activities) {
        // The index fits because the activities were made from this same instance.
        const PlannerInstanceWork &work = In.Works[std::size_t(a.WorkIndex)];
        w.writeStartElement(QStringLiteral("Activity"));
        element(w, "Teacher", teacherName(work.TeacherId));
        element(w, "Subject", subjectName(work.DisciplineId));
        students(w, streams, work);
        activityTail(w, work, a.Id);
        w.writeEndElement();
    }
    w.writeEndElement();

    roomsList(w, In);

    w.writeStartElement(QStringLiteral("Time_Constraints_List"));
    basicCompulsory(w, "ConstraintBasicCompulsoryTime");
    for (const auto &[id, times] : byOwner(In.TeacherBusy))
        notAvailableWeekly(w, "ConstraintTeacherNotAvailableTimes", "Teacher", teacherName(id), times);
    for (const auto &[id, times] : byOwner(In.GroupBusy))
        notAvailableWeekly(w, "ConstraintStudentsSetNotAvailableTimes", "Students", groupName(id), times);
    // Our planner keeps a lesson off its own room's busy pairs even when an
    // alternative room is free then; the peer would move it to the
    // alternative. So each activity of a room with busy pairs keeps every
    // pair it takes out of them.
    {
        const std::map<int, std::vector<PlannerWeekSlot>> roomsBusy = byOwner(In.RoomBusy);
        for (const PlannerFetActivity &a : activities) {
            // The lookup goes by the work's own room only; busy pairs of its alternatives do not
            // narrow the activity here.
            const auto busy = roomsBusy.find(In.Works[std::size_t(a.WorkIndex)].RoomId);
            if (busy == roomsBusy.end())
                continue;
            // The whole week less the room's busy pairs: with 5 pairs a day and 3 different busy
            // pairs, 27 times remain. A busy pair listed twice changes nothing.
            std::vector<PlannerWeekSlot> free;
            for (int d = 1; d <= 6; ++d)
                for (int p = 1; p <= In.PairsPerDay; ++p)
                    if (std::find(busy->second.begin(), busy->second.end(), PlannerWeekSlot{d, p}) == busy->second.end())
                        free.push_back({d, p});
            w.writeStartElement(QStringLiteral("ConstraintActivityPreferredTimeSlots"));
            element(w, "Weight_Percentage", 100);
            element(w, "Activity_Id", a.Id);
            preferredTimeSlots(w, free, weeklyTime);
            tail(w);
            w.writeEndElement();
        }
    }
    // Two constraints rather than one, so that each term keeps its own weight and a last pair on
    // Saturday goes against both.
    preferredSlots(w, In, LastPairWeight, false, true);
    preferredSlots(w, In, SaturdayWeight, true, false);
    // No students' gaps: the peer takes its gap constraints only at 100 %
    // and refuses the file otherwise, and as hard constraints they would
    // rule out plans ours accepts. Gaps stay in our yardstick alone.
    for (std::size_t k = 0; k < In.Works.size(); ++k) {
        const PlannerInstanceWork &work = In.Works[k];
        // A single weekly lesson has no other lesson to be kept apart from.
        if (work.LessonsPerWeek() < 2)
            continue;
        w.writeStartElement(QStringLiteral("ConstraintMinDaysBetweenActivities"));
        element(w, "Weight_Percentage", SameDayWeight);
        element(w, "Consecutive_If_Same_Day", QStringLiteral("true"));
        // The count must equal the number of ids that follow. Both come from LessonsPerWeek, since
        // plannerFetActivities makes that many activities for work k.
        element(w, "Number_of_Activities", work.LessonsPerWeek());
        for (const PlannerFetActivity &a : activities) {
            if (a.WorkIndex == int(k))
                element(w, "Activity_Id", a.Id);
        }
        element(w, "MinDays", 1);
        tail(w);
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Space_Constraints_List"));
    basicCompulsory(w, "ConstraintBasicCompulsorySpace");
    preferredRooms(w, In, activities);
    // Still needed beside the activity constraints above: it also keeps out the lessons of other
    // works that have this room as an alternative.
    for (const auto &[id, times] : byOwner(In.RoomBusy))
        notAvailableWeekly(w, "ConstraintRoomNotAvailableTimes", "Room", roomName(id), times);
    w.writeEndElement();

    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

void writeFetFile(const PlannerInstance &Instance, const QString &FileName)
{
    // The document is built before writeFile is entered, so a refused instance raises without the
    // file being touched.
    writeFile(plannerInstanceFet(Instance), FileName);
}
