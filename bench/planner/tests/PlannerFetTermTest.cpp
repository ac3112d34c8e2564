/*
 * Checks the term-long mapping in both directions: a generated instance written as a term file,
 * and a placed timetable turned back into dated lessons and a plan score. readTerm parses the
 * written XML into plain records, which the first test compares with the instance and with
 * plannerFetTermActivities. plantedTermXml goes the other way: it writes the instance's own
 * lessons as a timetable, which readFetActivities and scoreFetTermTimetable then take in. The last
 * test feeds a recorded timetable through the same import, so it holds only for the seed and size
 * that recording was made with.
 */
#include "PlannerFetImport.h"
#include "PlannerFetTerm.h"
#include "PlannerInstance.h"
#include "PlannerInstanceFet.h"
#include "PlannerInstanceModel.h"
#include "PlannerPlanScore.h"
#include "PlannerFetTestFiles.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <array>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// RecordedTimetableIntoLessons regenerates its instance from this seed, so a new value here also
// needs a newly recorded timetable; the name of the recorded file carries the same 73.
constexpr std::uint32_t TermSeed = 73;

struct TermActivity
{
    // Stays 0 when the file gives no Id, which the check for ids above 0 then rejects.
    int Id = 0;
    QStringList Students;
    QStringList Tags;
    int Duration = 0;
};

// What the read-back checks need of a written term file, read without the writer.
struct TermFile
{
    QStringList Days;
    std::set<QString> Years;
    std::set<QString> Tags;
    std::vector<TermActivity> Activities;
    std::set<int> WithRooms;
    // Pairs of (earlier, later) activity ids. The direction counts: {3, 4} does not satisfy a
    // lookup of {4, 3}.
    std::set<std::pair<int, int>> Ordered;
    std::map<int, std::pair<QString, QString>> Locked; // activity → day, hour
    // Students name to the (day name, hour name) slots it has off. Several constraints for one
    // name merge into one set.
    std::map<QString, std::set<std::pair<QString, QString>>> StudentsOff;
    std::set<QString> StudentsInConstraints;
    QString Error;
};

// Walks the XML once while path holds the names of the open elements, root first. Depth gives an
// element its meaning: path[1] is the section, path[2] an entry of that section, and anything
// deeper a field. Fields are gathered as they are met and become a record at the entry's end tag,
// so in a room, ordering or starting-time constraint they may come in any order.
TermFile readTerm(const QByteArray &Bytes)
{
    TermFile file;
    QXmlStreamReader xml(Bytes);
    std::vector<QString> path;
    std::map<QString, QString> fields; // of the current constraint or activity
    TermActivity activity;
    // Day of the slot being read. The slot is stored when its Hour arrives, so Day has to come
    // before Hour.
    QString offDay;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const QString parent = path.empty() ? QString() : path.back();
            path.push_back(name);
            // Depth 3 starts a new entry. Without the reset, a field this entry lacks would still
            // show the value left by the one before.
            if (path.size() == 3)
                fields.clear();
            if (name == u"Activity" && parent == u"Activities_List")
                activity = TermActivity();
            const bool container = name == u"Day" && parent == u"Days_List";
            // Fields are taken as text in one go. The two slot elements are left to the loop
            // instead, because their children have to be visited one by one and reading the slot
            // as text would skip them.
            if (path.size() >= 4 && !container && name != u"Not_Available_Time" && name != u"Preferred_Time_Slot"
                && !(parent == u"Teachers_List" || parent == u"Subjects_List" || parent == u"Activity_Tags_List")) {
                // readElementText() consumes the end tag as well, so the loop never sees it and
                // the name is popped by hand. After the pop, path describes the parent: reading a
                // day's Name leaves root, Days_List, Day, which is size 3, while a field of a
                // Not_Available_Time leaves size 4.
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                path.pop_back();
                if (path.size() == 3 && path[1] == u"Days_List")
                    file.Days << text;
                else if (path.size() == 3 && path[1] == u"Students_List" && name == u"Name")
                    file.Years.insert(text);
                else if (path.size() == 3 && path[1] == u"Activity_Tags_List" && name == u"Name")
                    file.Tags.insert(text);
                else if (path.size() == 3 && path[1] == u"Activities_List") {
                    if (name == u"Students")
                        activity.Students << text;
                    else if (name == u"Activity_Tag")
                        activity.Tags << text;
                    else if (name == u"Duration")
                        activity.Duration = text.toInt();
                    else if (name == u"Id")
                        activity.Id = text.toInt();
                } else if (path.size() == 4 && path.back() == u"Not_Available_Time") {
                    // The slot is filed under the Students field read so far, so within the
                    // constraint that field has to precede the slots; otherwise they would land
                    // under an empty name.
                    if (name == u"Day")
                        offDay = text;
                    else if (name == u"Hour" && path[2] == u"ConstraintStudentsSetNotAvailableTimes")
                        file.StudentsOff[fields[QStringLiteral("Students")]].insert({offDay, text});
                } else if (path.size() == 3) {
                    fields[name] = text;
                    if (name == u"Students")
                        file.StudentsInConstraints.insert(text);
                }
            }
        } else if (xml.isEndElement()) {
            const QString name = xml.name().toString();
            path.pop_back();
            if (path.size() == 2 && path[1] == u"Activities_List" && name == u"Activity")
                file.Activities.push_back(activity);
            // Back at depth 2 an entry has just closed and fields is complete. Looking up an
            // absent field yields an empty string, which toInt() turns into 0, so a constraint
            // without its id cannot vouch for an activity with a positive one.
            if (path.size() == 2) {
                if (name == u"ConstraintActivityPreferredRooms")
                    file.WithRooms.insert(fields[QStringLiteral("Activity_Id")].toInt());
                else if (name == u"ConstraintTwoActivitiesOrdered")
                    file.Ordered.insert({fields[QStringLiteral("First_Activity_Id")].toInt(),
                                         fields[QStringLiteral("Second_Activity_Id")].toInt()});
                else if (name == u"ConstraintActivityPreferredStartingTime"
                         && fields[QStringLiteral("Permanently_Locked")] == u"true")
                    file.Locked[fields[QStringLiteral("Activity_Id")].toInt()] = {fields[QStringLiteral("Preferred_Day")],
                                                                                 fields[QStringLiteral("Preferred_Hour")]};
            }
        }
    }
    // atEnd() also turns true on a parse error, so a malformed or truncated file ends the loop
    // early and leaves partial lists. Callers have to look at Error before they use the rest.
    if (xml.hasError())
        file.Error = xml.errorString();
    return file;
}

// The term file declares every students name and tag it uses, gives every
// activity a unique positive id and a room constraint, one activity per
// lesson of the term, the themes' boundaries ordered (an exam after its
// plan's last lesson), the preset lessons locked at their times and the
// holidays off for every group.
TEST(PlannerFetTermFile, ReadBack)
{
    for (const int size : {3, 8}) {
        SCOPED_TRACE(size);
        const PlannerInstance in = generatePlannerInstance(TermSeed, size, PlannerInstanceProfile::Realistic);
        const TermFile file = readTerm(plannerInstanceFetTerm(in));
        ASSERT_TRUE(file.Error.isEmpty()) << file.Error.toStdString();

        const std::vector<QDate> days = plannerFetTermDays(in);
        ASSERT_EQ(file.Days.size(), qsizetype(days.size()));
        // Six days a week: a term of 18 weeks needs 108 day names, and the set below shows that no
        // two are the same.
        EXPECT_EQ(int(days.size()), in.Weeks * 6);
        EXPECT_EQ(std::set<QString>(file.Days.begin(), file.Days.end()).size(), days.size());
        EXPECT_EQ(file.Years.size(), in.Groups.size());

        ASSERT_EQ(int(file.Activities.size()), in.TermLessons());
        // Gives the expected order: entry k has to describe activity k of the file, which ties
        // each id to its work and lesson. The sizes are asserted first because the loop indexes
        // both lists with the same k.
        const std::vector<PlannerFetTermActivity> map = plannerFetTermActivities(in);
        ASSERT_EQ(map.size(), file.Activities.size());
        std::set<int> ids;
        for (std::size_t k = 0; k < file.Activities.size(); ++k) {
            const TermActivity &a = file.Activities[k];
            EXPECT_GT(a.Id, 0);
            EXPECT_TRUE(ids.insert(a.Id).second) << "id " << a.Id << " twice";
            EXPECT_EQ(a.Id, map[k].Id);
            ASSERT_FALSE(a.Students.isEmpty()) << a.Id;
            for (const QString &s : a.Students)
                EXPECT_TRUE(file.Years.count(s)) << s.toStdString() << " used, not declared";
            for (const QString &t : a.Tags)
                EXPECT_TRUE(file.Tags.count(t)) << t.toStdString() << " used, not declared";
            EXPECT_TRUE(file.WithRooms.count(a.Id)) << "activity " << a.Id << " without a room";
            const PlannerInstanceWork &work = in.Works[std::size_t(map[k].WorkIndex)];
            EXPECT_EQ(a.Duration, work.PairsPerLesson) << a.Id;
        }
        for (const QString &s : file.StudentsInConstraints)
            EXPECT_TRUE(file.Years.count(s)) << s.toStdString() << " used, not declared";

        // The chains: consecutive lessons of a work, an exam after its plan.
        std::map<std::pair<int, int>, std::vector<int>> ofLesson; // (work, lesson) → id
        // Ids by work, in the order of the mapping. The checks below read ofWork[w][k] as lesson k
        // of work w, so they rely on the mapping listing a work's lessons in lesson order.
        std::vector<std::vector<int>> ofWork(in.Works.size());
        for (const PlannerFetTermActivity &a : map)
            ofWork[std::size_t(a.WorkIndex)].push_back(a.Id);
        int exams = 0, locked = 0;
        for (std::size_t w = 0; w < in.Works.size(); ++w) {
            // The last lesson of each theme before the first of the next.
            int lesson = 0;
            // After each step lesson is the zero-based index of the next theme's first lesson.
            // With themes of 4 and 6 pairs at 2 pairs a lesson it becomes 2, so the ids of lessons
            // 1 and 2 must be an ordered pair. The last theme has no successor, hence t + 1 in the
            // condition.
            for (std::size_t t = 0; t + 1 < in.Works[w].Themes.size(); ++t) {
                lesson += in.Works[w].Themes[t].Pairs / in.Works[w].PairsPerLesson;
                EXPECT_TRUE(file.Ordered.count({ofWork[w][std::size_t(lesson - 1)], ofWork[w][std::size_t(lesson)]}))
                    << in.Works[w].Id << " theme " << t;
            }
            if (in.Works[w].IsExam) {
                ++exams;
                // An exam follows the nearest earlier work that is not an exam, and several exams
                // in a row share that work. The walk back has no lower bound, so it needs such a
                // work ahead of the first exam.
                std::size_t plan = w - 1;
                while (in.Works[plan].IsExam)
                    --plan;
                EXPECT_TRUE(file.Ordered.count({ofWork[plan].back(), ofWork[w].front()})) << in.Works[w].Id;
            }
            // The preset lessons are the first ones of a work, so k serves both as lesson index
            // and as position in ofWork.
            for (int k = 0; k < in.Works[w].PresetLessons; ++k) {
                ++locked;
                const PlannerDatedLesson &lesson = in.Works[w].Lessons[std::size_t(k)];
                const auto found = file.Locked.find(ofWork[w][std::size_t(k)]);
                ASSERT_NE(found, file.Locked.end()) << in.Works[w].Id;
                EXPECT_EQ(found->second.first, plannerFetTermDayName(lesson.Date));
                EXPECT_EQ(found->second.second, plannerFetHourName(lesson.Pair));
            }
        }
        // With no exam or no preset lesson, the checks above would pass without having tested
        // anything. The equal count then shows that only preset lessons are locked.
        EXPECT_GT(exams, 0);
        EXPECT_GT(locked, 0);
        EXPECT_EQ(int(file.Locked.size()), locked);
        for (const PlannerInstanceGroup &g : in.Groups) {
            // Each pair of each holiday has to be in the group's set, counting pairs from 1.
            // Further slots off are allowed, since only presence is checked.
            const auto off = file.StudentsOff.find(QStringLiteral("G%1").arg(g.Id));
            ASSERT_NE(off, file.StudentsOff.end()) << g.Id;
            for (const QDate &holiday : in.Holidays)
                for (int p = 1; p <= in.PairsPerDay; ++p)
                    EXPECT_TRUE(off->second.count({plannerFetTermDayName(holiday), plannerFetHourName(p)}))
                        << g.Id << " " << holiday.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(PlannerFetTermFile, SameSeedSameBytes)
{
    // The instance is generated anew for each call, so generation and writing both have to be
    // repeatable. The last check shows that the seed really reaches the output.
    const QByteArray first = plannerInstanceFetTerm(generatePlannerInstance(TermSeed, 8, PlannerInstanceProfile::Realistic));
    EXPECT_TRUE(first.startsWith("<?xml"));
    EXPECT_EQ(plannerInstanceFetTerm(generatePlannerInstance(TermSeed, 8, PlannerInstanceProfile::Realistic)), first);
    EXPECT_NE(plannerInstanceFetTerm(generatePlannerInstance(TermSeed + 1, 8, PlannerInstanceProfile::Realistic)), first);
}

// The planted lessons written as the peer writes a term timetable; Change
// may move a lesson (work index, lesson) elsewhere.
using Move = std::function<void(int Work, int Lesson, QDate &Day, int &Pair)>;

// Makes one placement for each activity from the date and pair stored in the instance, lets Change
// alter these two in place, and passes the list to peerActivitiesXml(). Work and lesson indexes
// given to Change count from 0, and the room stays the work's own.
QByteArray plantedTermXml(const PlannerInstance &In, const Move &Change = {})
{
    std::vector<PlannerFetPlacement> placements;
    for (const PlannerFetTermActivity &a : plannerFetTermActivities(In)) {
        const PlannerInstanceWork &work = In.Works[std::size_t(a.WorkIndex)];
        QDate day = work.Lessons[std::size_t(a.Lesson)].Date;
        int pair = work.Lessons[std::size_t(a.Lesson)].Pair;
        // The default Change is empty, and calling an empty std::function would throw.
        if (Change)
            Change(a.WorkIndex, a.Lesson, day, pair);
        placements.push_back(
            {a.Id, plannerFetTermDayName(day), plannerFetHourName(pair), QStringLiteral("R%1").arg(work.RoomId)});
    }
    return peerActivitiesXml(placements);
}

// The planted plan, as the peer would hand it back over the term, scores no
// hard violation in our fitness; a lesson moved onto a holiday or onto a
// pair where its group already has a lesson does.
TEST(PlannerFetTermImport, PlantedTermRoundTrip)
{
    const PlannerInstance in = generatePlannerInstance(TermSeed, 8, PlannerInstanceProfile::Realistic);
    std::vector<QString> problems;
    const PlannerPlanScore planted = scoreFetTermTimetable(in, readFetActivities(plantedTermXml(in)), &problems);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front().toStdString();
    EXPECT_EQ(planted.Hard(), 0) << planted.LeftPairs << " " << planted.SameTeachers << " " << planted.SameRooms;
    EXPECT_EQ(planted.Order, 0);

    // A study work of one pair a lesson whose lesson 2 moves.
    int victim = -1;
    // Stops at the first match. A group id of 0 is ruled out because the search below looks for
    // another work with the same group id, and 0 would match works that merely lack one.
    for (std::size_t w = 0; w < in.Works.size() && victim < 0; ++w)
        if (in.Works[w].GroupId != 0 && !in.Works[w].IsExam && in.Works[w].PairsPerLesson == 1
            && in.Works[w].PresetLessons == 0)
            victim = int(w);
    ASSERT_GE(victim, 0);
    const PlannerInstanceWork &work = in.Works[std::size_t(victim)];
    // Another lesson of the same group; any holiday.
    PlannerDatedLesson taken{};
    // Takes the middle lesson of the first other study work of the group, index 4 of 9 for
    // example. A default PlannerDatedLesson has an invalid date, so isValid() ends the search
    // after the first find, and the assertion on the case's day catches a search that found none.
    for (const PlannerInstanceWork &other : in.Works)
        if (&other != &work && other.GroupId == work.GroupId && !other.IsExam && !taken.Date.isValid())
            taken = other.Lessons[other.Lessons.size() / 2];
    const QDate holiday = in.Holidays.front();
    struct Case
    {
        const char *Name;
        QDate Day;
        int Pair;
    };
    const std::vector<Case> cases = {{"onto a holiday", holiday, 1}, {"onto its group's lesson", taken.Date, taken.Pair}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Day.isValid());
        const PlannerPlanScore moved =
            scoreFetTermTimetable(in, readFetActivities(plantedTermXml(in, [&](int W, int L, QDate &Day, int &Pair) {
                                      // L counts from 0, so 1 is the work's second lesson. The
                                      // other lessons keep their planted times, which scored no
                                      // hard violation above, so any that appear now come from
                                      // this move.
                                      if (W == victim && L == 1) {
                                          Day = c.Day;
                                          Pair = c.Pair;
                                      }
                                  })));
        EXPECT_GT(moved.Hard(), 0);
    }
}

// The peer's own term timetable of a small realistic instance (size 2), as
// its command-line program wrote it for the instance's term input file.
const char *const RecordedTermFile = QOVA_BENCH_PLANNER_TEST_DATA "/recorded_term_s2_seed73_activities.xml";
// Has to fit the recorded file together with TermSeed and the Realistic profile; for another
// instance the recorded ids would stand for other lessons.
constexpr int RecordedTermSize = 2;

// It imports whole into each work's lessons (date, pair and room as the
// file says, read here by a reading of its own), the works' genes are the
// weekly slots of those lessons, the preset lessons stayed at their times,
// the exams are at the first pair of the examination week, and the plan
// scores no hard violation in our fitness.
TEST(PlannerFetTermImport, RecordedTimetableIntoLessons)
{
    // Activity id to day, hour and room name, kept as strings in that order for the comparison
    // with the imported lessons further down.
    const std::map<int, std::array<QString, 3>> recorded =
        recordedActivities(RecordedTermFile, QStringLiteral("[\\d-]+"));

    const PlannerInstance in = generatePlannerInstance(TermSeed, RecordedTermSize, PlannerInstanceProfile::Realistic);
    const std::vector<PlannerFetTermActivity> map = plannerFetTermActivities(in);
    ASSERT_EQ(recorded.size(), map.size());
    const std::vector<PlannerFetPlacement> placements = readFetActivitiesFile(QString::fromLatin1(RecordedTermFile));
    const std::unique_ptr<TxpSchedulePlannerInitial> model = buildPlannerInstanceModel(in);
    const PlannerFetTermTimetable timetable = importFetTermTimetable(in, *model, placements);
    EXPECT_TRUE(timetable.Problems.empty()) << timetable.Problems.front().toStdString();
    ASSERT_EQ(timetable.Lessons.size(), in.Works.size());

    // Points into timetable.Lessons, which is const and lives until the end of the test, so the
    // pointers stay valid.
    std::map<int, const PlannerFetTermLesson *> byActivity;
    for (std::size_t w = 0; w < in.Works.size(); ++w) {
        const PlannerInstanceWork &work = in.Works[w];
        const std::vector<PlannerFetTermLesson> &lessons = timetable.Lessons[w];
        EXPECT_EQ(lessons.size(), work.Lessons.size()) << work.Id;
        std::set<std::pair<int, int>> weekly;
        for (std::size_t k = 0; k < lessons.size(); ++k) {
            byActivity[lessons[k].ActivityId] = &lessons[k];
            // Lessons in different weeks at the same weekday and pair fall together here: two
            // Mondays at pair 2 and a Thursday at pair 1 leave {1, 2} and {4, 1}.
            weekly.insert({lessons[k].Date.dayOfWeek(), lessons[k].Pair});
            if (k > 0) {
                EXPECT_LE(lessons[k - 1].Date, lessons[k].Date) << work.Id;
            }
            const QDate examWeek = in.TermStart.addDays(in.StudyWeeks * 7);
            // Comparing the two booleans checks both directions: an exam is never before the
            // examination week, and a study lesson never in or after it. With 16 study weeks that
            // week begins 112 days after TermStart.
            EXPECT_EQ(lessons[k].Date >= examWeek, work.IsExam) << work.Id;
            if (work.IsExam) {
                EXPECT_EQ(lessons[k].Pair, 1);
            }
        }
        std::set<std::pair<int, int>> genes;
        for (const TxpSchedulePlannerWorkDay &g : timetable.Genes[w].Days)
            genes.insert({g.Day, g.Pair});
        EXPECT_EQ(genes, weekly) << work.Id;
        // The set comparison hides a gene that occurs twice, so the plain count is compared as
        // well.
        EXPECT_EQ(timetable.Genes[w].Days.size(), weekly.size()) << work.Id;
    }
    for (const PlannerFetTermActivity &a : map) {
        SCOPED_TRACE(a.Id);
        ASSERT_TRUE(byActivity.count(a.Id));
        const PlannerFetTermLesson &lesson = *byActivity.at(a.Id);
        EXPECT_EQ(plannerFetTermDayName(lesson.Date), recorded.at(a.Id)[0]);
        EXPECT_EQ(plannerFetHourName(lesson.Pair), recorded.at(a.Id)[1]);
        EXPECT_EQ(QStringLiteral("R%1").arg(lesson.RoomId), recorded.at(a.Id)[2]);
        const PlannerInstanceWork &work = in.Works[std::size_t(a.WorkIndex)];
        if (a.Lesson < work.PresetLessons) {
            EXPECT_EQ(lesson.Date, work.Lessons[std::size_t(a.Lesson)].Date);
            EXPECT_EQ(lesson.Pair, work.Lessons[std::size_t(a.Lesson)].Pair);
        }
    }

    std::vector<QString> problems;
    const PlannerPlanScore score = scoreFetTermTimetable(in, placements, &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(score.Hard(), 0) << score.LeftPairs << " " << score.SameTeachers << " " << score.SameRooms;
    EXPECT_GT(score.Soft, 0);

    // An activity missing from the file is a problem and its pairs are left.
    std::vector<PlannerFetPlacement> fewer = placements;
    // One dropped placement must give exactly one problem, so the others still have to import
    // without complaint. The assertion on the size also guards the front() call after it.
    fewer.erase(fewer.begin());
    const PlannerFetTermTimetable short_ = importFetTermTimetable(in, *model, fewer);
    ASSERT_EQ(short_.Problems.size(), 1u);
    EXPECT_TRUE(short_.Problems.front().contains(QStringLiteral("not placed")));
    EXPECT_GT(scoreFetTermTimetable(in, fewer).LeftPairs, 0);
}

} // namespace
