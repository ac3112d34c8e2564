/*
 * Checks the weekly mapping of a generated instance to an XML timetable file. readBack parses the
 * written bytes into a ReadFile, and the first test compares that with the instance, using
 * plannerFetActivities to tie each activity id to its work. The other tests cover repeatable bytes
 * for one seed and the refusal of a realistic instance. The tests share no state: each generates
 * its instances anew from FetSeed.
 */
#include "PlannerInstance.h"
#include "PlannerInstanceFet.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t FetSeed = 73;

struct ReadActivity
{
    int Id = 0;
    QString Teacher;
    QString Subject;
    QStringList Students;
    int Duration = 0;
    int TotalDuration = 0;
    // Starts at -1 because the test expects 0, so a missing Activity_Group_Id cannot pass for a
    // written one.
    int GroupId = -1;
};

// What the read-back checks need of a written file, read without the writer.
struct ReadFile
{
    QStringList Days;
    QStringList Hours;
    std::set<QString> Years;
    std::set<QString> Teachers;
    std::set<QString> Rooms;
    std::vector<ReadActivity> Activities;
    std::map<int, QStringList> PreferredRooms; // activity id → rooms
    // Counted apart from PreferredRooms, where a second constraint for the same activity would
    // silently replace the first.
    int RoomConstraints = 0;
    std::set<QString> StudentsInConstraints;
    std::map<QString, int> Constraints; // element name → count
    QString Error;
};

// Keeps the open elements in path and sorts each text by the name of its parent. Activities and
// room constraints span several elements, so they are built up in activity and preferred and
// stored at their end tags.
ReadFile readBack(const QByteArray &Bytes)
{
    ReadFile file;
    QXmlStreamReader xml(Bytes);
    std::vector<QString> path;
    ReadActivity activity;
    int preferredFor = 0;
    QStringList preferred;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const QString parent = path.empty() ? QString() : path.back();
            // path holds only the ancestors at this point, so path[1] is the section around the
            // new element. After the push, depth 3 means a direct entry of that section, which is
            // how constraints are counted without counting their fields.
            const QString section = path.size() >= 2 ? path[1] : QString();
            path.push_back(name);
            if (path.size() == 3 && (section == u"Time_Constraints_List" || section == u"Space_Constraints_List"))
                ++file.Constraints[name];
            if (name == u"Activity" && parent == u"Activities_List")
                activity = ReadActivity();
            // Without this reset the rooms of the previous constraint would be carried over into
            // this one.
            if (name == u"ConstraintActivityPreferredRooms") {
                preferredFor = 0;
                preferred.clear();
            }
            // Only these names are read as text; other elements stay on the stack until their end
            // tag pops them. The same goes for an element that leaves through the continue below,
            // which is why that branch does not pop.
            if (name == u"Name" || name == u"Students" || name == u"Teacher" || name == u"Subject" || name == u"Id"
                || name == u"Duration" || name == u"Total_Duration" || name == u"Activity_Group_Id"
                || name == u"Activity_Id" || name == u"Preferred_Room") {
                // The lists' Teacher and Subject hold elements, not a name.
                if (parent == u"Teachers_List" || parent == u"Subjects_List")
                    continue;
                // Takes the end tag along, so the name is popped here and not by the loop. In its
                // default mode readElementText() raises an error on a child element, so an element
                // that holds others must not get this far.
                const QString text = xml.readElementText();
                path.pop_back();
                if (parent == u"Day")
                    file.Days << text;
                else if (parent == u"Hour")
                    file.Hours << text;
                else if (parent == u"Year")
                    file.Years.insert(text);
                else if (parent == u"Teacher" && name == u"Name")
                    file.Teachers.insert(text);
                else if (parent == u"Room" && name == u"Name")
                    file.Rooms.insert(text);
                else if (parent == u"Activity") {
                    if (name == u"Teacher")
                        activity.Teacher = text;
                    else if (name == u"Subject")
                        activity.Subject = text;
                    else if (name == u"Students")
                        activity.Students << text;
                    else if (name == u"Duration")
                        activity.Duration = text.toInt();
                    else if (name == u"Total_Duration")
                        activity.TotalDuration = text.toInt();
                    else if (name == u"Id")
                        activity.Id = text.toInt();
                    else if (name == u"Activity_Group_Id")
                        activity.GroupId = text.toInt();
                } else if (parent == u"ConstraintActivityPreferredRooms") {
                    if (name == u"Activity_Id")
                        preferredFor = text.toInt();
                    else if (name == u"Preferred_Room")
                        preferred << text;
                } else if (name == u"Students") {
                    // Names under Year and Activity were handled above, so what arrives here is a
                    // reference from a constraint, to be checked against the declared years.
                    file.StudentsInConstraints.insert(text);
                }
            }
        } else if (xml.isEndElement()) {
            const QString name = xml.name().toString();
            path.pop_back();
            if (name == u"Activity" && !path.empty() && path.back() == u"Activities_List")
                file.Activities.push_back(activity);
            if (name == u"ConstraintActivityPreferredRooms") {
                ++file.RoomConstraints;
                // Stored only now, so Activity_Id and the rooms may come in any order; the rooms
                // keep the order of the file. Without an Activity_Id the list lands under 0, which
                // matches no positive id.
                file.PreferredRooms[preferredFor] = preferred;
            }
        }
    }
    // A parse error ends the loop too, leaving the lists incomplete, so the test asserts on Error
    // before it uses them.
    if (xml.hasError())
        file.Error = xml.errorString();
    return file;
}

QString groupName(int Id)
{
    return QStringLiteral("G%1").arg(Id);
}

// The file declares every students name it uses, gives every activity a room
// constraint (its room and the room's alternatives) and a unique positive id,
// a stream lesson all the stream's groups, and one activity per weekly lesson.
TEST(PlannerFetFile, ReadBack)
{
    // For each size the file is first checked against itself, for declared names and unique ids,
    // and then activity by activity against the work it stands for. The total of each constraint
    // type comes last.
    for (const int size : {8, 64}) {
        SCOPED_TRACE(size);
        const PlannerInstance in = generatePlannerInstance(FetSeed, size);
        const ReadFile file = readBack(plannerInstanceFet(in));
        ASSERT_TRUE(file.Error.isEmpty()) << file.Error.toStdString();

        EXPECT_EQ(file.Days, QStringList({"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
        ASSERT_EQ(file.Hours.size(), in.PairsPerDay);
        EXPECT_EQ(std::set<QString>(file.Hours.begin(), file.Hours.end()).size(), std::size_t(in.PairsPerDay));
        EXPECT_EQ(file.Years.size(), in.Groups.size());

        ASSERT_EQ(int(file.Activities.size()), in.WeeklyLessons());
        std::set<int> ids;
        for (const ReadActivity &a : file.Activities) {
            EXPECT_GT(a.Id, 0);
            EXPECT_TRUE(ids.insert(a.Id).second) << "id " << a.Id << " twice";
            EXPECT_EQ(a.GroupId, 0);
            EXPECT_EQ(a.Duration, a.TotalDuration);
            EXPECT_TRUE(file.Teachers.count(a.Teacher)) << a.Teacher.toStdString();
            ASSERT_FALSE(a.Students.isEmpty()) << a.Id;
            for (const QString &s : a.Students)
                EXPECT_TRUE(file.Years.count(s)) << s.toStdString() << " used, not declared";
            const auto rooms = file.PreferredRooms.find(a.Id);
            ASSERT_NE(rooms, file.PreferredRooms.end()) << "activity " << a.Id << " without a room";
            for (const QString &r : rooms->second)
                EXPECT_TRUE(file.Rooms.count(r)) << r.toStdString();
        }
        // Each activity was found to have a room constraint above, so an equal total leaves no
        // space for a second one.
        EXPECT_EQ(file.RoomConstraints, int(file.Activities.size()));
        for (const QString &s : file.StudentsInConstraints)
            EXPECT_TRUE(file.Years.count(s)) << s.toStdString() << " used, not declared";

        // Activity k stands for the k-th weekly lesson in work order.
        const std::vector<PlannerFetActivity> map = plannerFetActivities(in);
        ASSERT_EQ(map.size(), file.Activities.size());
        std::map<int, const ReadActivity *> byId;
        for (const ReadActivity &a : file.Activities)
            byId[a.Id] = &a;
        for (const PlannerFetActivity &m : map) {
            const PlannerInstanceWork &work = in.Works[std::size_t(m.WorkIndex)];
            const ReadActivity &a = *byId.at(m.Id);
            EXPECT_EQ(a.Duration, work.PairsPerLesson);
            EXPECT_EQ(a.Teacher, QStringLiteral("T%1").arg(work.TeacherId));
            QStringList expected;
            // A stream work lists the groups of its stream in the stream's order, and other works
            // only their own group. Groups 1, 2 and 3 give G1, G2, G3. If the stream id were not
            // found, expected would stay empty and fail the check for at least 3.
            if (work.StreamId != 0) {
                for (const PlannerInstanceStream &s : in.Streams)
                    if (s.Id == work.StreamId)
                        for (const int g : s.GroupIds)
                            expected << groupName(g);
                EXPECT_GE(expected.size(), 3);
            } else {
                expected << groupName(work.GroupId);
            }
            EXPECT_EQ(a.Students, expected) << m.Id;
            // The work's own room comes first, then its alternatives, and the list comparison
            // respects that order: room 4 with alternatives 5 and 9 gives R4, R5, R9.
            QStringList rooms{QStringLiteral("R%1").arg(work.RoomId)};
            for (const PlannerInstanceRoom &r : in.Rooms)
                if (r.Id == work.RoomId)
                    for (const int alt : r.Alternatives)
                        rooms << QStringLiteral("R%1").arg(alt);
            EXPECT_EQ(file.PreferredRooms.at(m.Id), rooms) << m.Id;
        }

        // The hard and soft constraints of the mapping, once each or per owner.
        std::set<int> teachersBusy, roomsBusy, groupsBusy;
        // Sets, because an owner can have several busy entries but is expected to get one
        // constraint: three entries for teacher 2 count once.
        for (const auto &b : in.TeacherBusy)
            teachersBusy.insert(b.Id);
        for (const auto &b : in.RoomBusy)
            roomsBusy.insert(b.Id);
        for (const auto &b : in.GroupBusy)
            groupsBusy.insert(b.Id);
        // Counts works, not lessons: a work with three lessons a week adds 1.
        int twoALessonWeek = 0;
        for (const auto &w : in.Works)
            twoALessonWeek += w.LessonsPerWeek() >= 2 ? 1 : 0;
        // An activity whose own room has busy pairs keeps out of them.
        int inBusyRooms = 0;
        // Counts activities, so a work with three weekly lessons in a room with busy pairs adds 3.
        // Only the work's own room matters here, not its alternatives.
        for (const PlannerFetActivity &m : map)
            inBusyRooms += roomsBusy.count(in.Works[std::size_t(m.WorkIndex)].RoomId) ? 1 : 0;
        const std::map<QString, int> expected = {
            {"ConstraintBasicCompulsoryTime", 1},
            {"ConstraintBasicCompulsorySpace", 1},
            {"ConstraintActivityPreferredRooms", int(map.size())},
            {"ConstraintTeacherNotAvailableTimes", int(teachersBusy.size())},
            {"ConstraintRoomNotAvailableTimes", int(roomsBusy.size())},
            {"ConstraintStudentsSetNotAvailableTimes", int(groupsBusy.size())},
            {"ConstraintActivitiesPreferredTimeSlots", 2},
            {"ConstraintActivityPreferredTimeSlots", inBusyRooms},
            // No gap constraints: the peer refuses them below 100 %.
            {"ConstraintMinDaysBetweenActivities", twoALessonWeek},
        };
        std::map<QString, int> seen = file.Constraints;
        for (auto it = seen.begin(); it != seen.end();)
            it = it->second == 0 ? seen.erase(it) : std::next(it);
        // The reader has no entry for an element that does not occur, so an expected count of 0,
        // such as for an instance without busy rooms, has to be removed before the maps are
        // compared. As whole maps are compared, a constraint type missing from the list above also
        // fails the test.
        std::map<QString, int> want = expected;
        for (auto it = want.begin(); it != want.end();)
            it = it->second == 0 ? want.erase(it) : std::next(it);
        EXPECT_EQ(seen, want);
    }
}

TEST(PlannerFetFile, SameSeedSameBytes)
{
    // Declared before the QFile objects, so it is destroyed after them and the files are closed by
    // the time the directory is removed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.fet"));
    const QString b = dir.filePath(QStringLiteral("b.fet"));
    writeFetFile(generatePlannerInstance(FetSeed, 32), a);
    writeFetFile(generatePlannerInstance(FetSeed, 32), b);
    // Opened without the Text flag, so no line-end translation can hide a difference between the
    // two files.
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fb.open(QIODevice::ReadOnly));
    const QByteArray bytes = fa.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml"));
    EXPECT_EQ(bytes, fb.readAll());
    EXPECT_NE(plannerInstanceFet(generatePlannerInstance(FetSeed + 1, 32)), bytes);
}

// The weekly mapping has no form for the realistic profile's dates.
TEST(PlannerFetFile, WeeklyMappingRefusesTheRealisticProfile)
{
    // The term tests generate an instance with these same arguments without an exception, so the
    // one expected here comes from the weekly mapping.
    EXPECT_THROW(plannerInstanceFet(generatePlannerInstance(FetSeed, 8, PlannerInstanceProfile::Realistic)), Exception);
}

} // namespace
