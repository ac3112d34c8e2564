/*
 * Writes a whole term as timetabling input, reads the resulting placements back and scores them
 * with the planner's own fitness. The writer and the importer number lessons and name days through
 * the same two functions, so a result can be matched only while the instance and those functions
 * stay unchanged. On the way out the instance is expanded to dates, tagged activities and
 * constraints. On the way back placements become dated lessons per work in time order, and scoring
 * depends on that order when it hands the lessons to the themes.
 */
#include "PlannerFetTerm.h"

#include "PlannerFetCommon.h"
#include "PlannerInstanceFet.h"
#include "PlannerInstanceModel.h"

#include "Exception.h"
#include "xpBitArrayUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerRepositoryUnit.h"

#include <QBuffer>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <utility>

namespace {

// A time of the term: a date and a pair.
using TermSlot = std::pair<QDate, int>;

using namespace planner_fet;

// A realistic instance carries its dated lessons, so they are counted; otherwise the number
// follows from the themes: 32 pairs in lessons of 2 give 16.
int termLessonCount(const PlannerInstance &In, const PlannerInstanceWork &Work)
{
    return In.Realistic() ? int(Work.Lessons.size()) : Work.TotalPairs() / Work.PairsPerLesson;
}

// An instance that is not realistic studies the whole term, so the examination week computed from
// this value begins only after the term's last week.
int termStudyWeeks(const PlannerInstance &In)
{
    return In.Realistic() ? In.StudyWeeks : In.Weeks;
}

QString termStudyTag()
{
    return QStringLiteral("Study");
}
// Exams are tagged by their number of free days because the weekdays open to an exam depend on it.
// The activity and its constraint must build the same name, or the constraint would not reach the
// exam.
QString termExamTag(int Space)
{
    return QStringLiteral("Exam%1").arg(Space);
}
QString termRoomBusyTag(int RoomId)
{
    return QStringLiteral("RB%1").arg(RoomId);
}

// The term slots a weekly or dated busy pair covers.
void termExpand(const PlannerInstance &In, const PlannerInstanceBusy &Busy, std::set<TermSlot> &Slots)
{
    for (const QDate &day : plannerFetTermDays(In)) {
        if (day.dayOfWeek() != Busy.Slot.Day)
            continue;
        // Both end dates are busy themselves. An undated pair skips this test and is taken on its
        // weekday throughout the term.
        if (Busy.Dated() && (day < Busy.From || day > Busy.To))
            continue;
        Slots.insert({day, Busy.Slot.Pair});
    }
}

std::map<int, std::set<TermSlot>> termByOwner(const PlannerInstance &In, const std::vector<PlannerInstanceBusy> &Busy)
{
    // Overlapping entries of one owner merge in its set, and the ordered containers make the
    // written order independent of the order of the input.
    std::map<int, std::set<TermSlot>> owners;
    for (const PlannerInstanceBusy &b : Busy)
        termExpand(In, b, owners[b.Id]);
    return owners;
}

std::pair<QString, int> termTime(const TermSlot &Slot)
{
    return {plannerFetTermDayName(Slot.first), Slot.second};
}

void termNotAvailable(QXmlStreamWriter &W, const char *Constraint, const char *Who, const QString &Name,
                      const std::set<TermSlot> &Slots)
{
    notAvailable(W, Constraint, Who, Name, Slots, termTime);
}

// The activities of a tag (or all, with an empty tag) within the slots.
void termPreferredSlots(QXmlStreamWriter &W, int Weight, const QString &Tag, const std::vector<TermSlot> &Slots)
{
    // Time slots, unlike starting times, bind the full length of an activity: with 4 pairs a day,
    // a two-pair lesson starting at pair 3 also covers pair 4 and so falls outside a list without
    // the last pair.
    W.writeStartElement(QStringLiteral("ConstraintActivitiesPreferredTimeSlots"));
    element(W, "Weight_Percentage", Weight);
    element(W, "Teacher_Name", QString());
    element(W, "Students_Name", QString());
    element(W, "Subject_Name", QString());
    element(W, "Activity_Tag_Name", Tag);
    preferredTimeSlots(W, Slots, termTime);
    tail(W);
    W.writeEndElement();
}

void termMinDays(QXmlStreamWriter &W, int Weight, const std::vector<int> &Activities, int Days)
{
    W.writeStartElement(QStringLiteral("ConstraintMinDaysBetweenActivities"));
    element(W, "Weight_Percentage", Weight);
    // Where the weight lets two of the activities share a day after all, they are asked to be
    // adjacent.
    element(W, "Consecutive_If_Same_Day", QStringLiteral("true"));
    element(W, "Number_of_Activities", int(Activities.size()));
    for (const int id : Activities)
        element(W, "Activity_Id", id);
    element(W, "MinDays", Days);
    tail(W);
    W.writeEndElement();
}

} // namespace

std::vector<PlannerFetTermActivity> plannerFetTermActivities(const PlannerInstance &Instance)
{
    std::vector<PlannerFetTermActivity> activities;
    for (std::size_t w = 0; w < Instance.Works.size(); ++w) {
        const int lessons = termLessonCount(Instance, Instance.Works[w]);
        // Ids run on without gaps across works: a first work of 16 lessons takes ids 1 to 16 and
        // the next begins at 17. The importer repeats this numbering, so a change of order here
        // makes existing results unreadable.
        for (int lesson = 0; lesson < lessons; ++lesson)
            activities.push_back({int(activities.size()) + 1, int(w), lesson});
    }
    return activities;
}

std::vector<QDate> plannerFetTermDays(const PlannerInstance &Instance)
{
    std::vector<QDate> days;
    // Holidays stay in the list and are blocked through the groups' times instead. Dropping them
    // would shorten the weeks that contain one, and a step in weeks is written as 6 listed days a
    // week.
    for (QDate day = Instance.TermStart; day <= Instance.TermEnd(); day = day.addDays(1))
        if (day.dayOfWeek() != 7)
            days.push_back(day);
    return days;
}

QString plannerFetTermDayName(const QDate &Day)
{
    // The ISO form does not depend on the locale, and the importer uses the same text as its key
    // to get the date back.
    return Day.toString(Qt::ISODate);
}

// Lists come before the constraints that refer to them by name or id: days, hours, subjects, tags,
// people, activities and rooms, then time and space constraints. A name must be produced by the
// same helper in both places.
QByteArray plannerInstanceFetTerm(const PlannerInstance &In)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    startFile(w, QStringLiteral("qova planner bench seed %1 size %2 term").arg(In.Seed).arg(In.Size));

    const std::vector<QDate> days = plannerFetTermDays(In);
    // With 15 study weeks this is 105 days after the term's start; days before it are study days.
    const QDate examWeek = In.TermStart.addDays(termStudyWeeks(In) * 7);
    QStringList dayNames;
    for (const QDate &day : days)
        dayNames << plannerFetTermDayName(day);
    daysList(w, dayNames);
    hoursList(w, In);

    subjectsList(w, In);

    // Serves four places below: the tag list, the activities' second tag, the time slots open to
    // that tag, and the rooms' own busy times.
    const std::map<int, std::set<TermSlot>> roomsBusy = termByOwner(In, In.RoomBusy);
    std::set<int> examSpaces;
    for (const PlannerInstanceWork &work : In.Works)
        if (work.IsExam)
            examSpaces.insert(work.BeforeExamSpace);
    QStringList tags{termStudyTag()};
    for (const int space : examSpaces)
        tags << termExamTag(space);
    for (const auto &entry : roomsBusy)
        tags << termRoomBusyTag(entry.first);
    w.writeStartElement(QStringLiteral("Activity_Tags_List"));
    for (const QString &tag : tags) {
        w.writeStartElement(QStringLiteral("Activity_Tag"));
        element(w, "Name", tag);
        element(w, "Printable", QStringLiteral("true"));
        element(w, "Comments", QString());
        w.writeEndElement();
    }
    w.writeEndElement();

    teachersAndStudentsLists(w, In);

    const std::map<int, const PlannerInstanceStream *> streams = streamsById(In);
    const std::vector<PlannerFetTermActivity> activities = plannerFetTermActivities(In);
    w.writeStartElement(QStringLiteral("Activities_List"));
    for (const PlannerFetTermActivity &a : activities) {
        const PlannerInstanceWork &work = In.Works[std::size_t(a.WorkIndex)];
        w.writeStartElement(QStringLiteral("Activity"));
        element(w, "Teacher", teacherName(work.TeacherId));
        element(w, "Subject", subjectName(work.DisciplineId));
        element(w, "Activity_Tag", work.IsExam ? termExamTag(work.BeforeExamSpace) : termStudyTag());
        // The tag follows the work's own room, so lessons of different works that share a busy
        // room fall under one constraint.
        if (roomsBusy.count(work.RoomId))
            element(w, "Activity_Tag", termRoomBusyTag(work.RoomId));
        students(w, streams, work);
        activityTail(w, work, a.Id);
        w.writeEndElement();
    }
    w.writeEndElement();

    roomsList(w, In);

    w.writeStartElement(QStringLiteral("Time_Constraints_List"));
    basicCompulsory(w, "ConstraintBasicCompulsoryTime");
    for (const auto &[id, times] : termByOwner(In, In.TeacherBusy))
        termNotAvailable(w, "ConstraintTeacherNotAvailableTimes", "Teacher", teacherName(id), times);
    // The holidays are every group's days off, beside its own busy pairs.
    std::map<int, std::set<TermSlot>> groupsOff = termByOwner(In, In.GroupBusy);
    // Holiday pairs are merged into the group's set, so a pair that is already busy is not written
    // twice, and a group without busy pairs gets its entry here. Four holidays of 4 pairs add up
    // to 16 slots a group.
    for (const PlannerInstanceGroup &g : In.Groups)
        for (const QDate &holiday : In.Holidays)
            for (int p = 1; p <= In.PairsPerDay; ++p)
                groupsOff[g.Id].insert({holiday, p});
    for (const auto &[id, times] : groupsOff)
        termNotAvailable(w, "ConstraintStudentsSetNotAvailableTimes", "Students", groupName(id), times);

    // The day and pair loops fill these in time order. The study list holds the whole term when no
    // examination week lies within it.
    std::vector<TermSlot> all, study, lastPairFree, saturdayFree;
    for (const QDate &day : days) {
        for (int p = 1; p <= In.PairsPerDay; ++p) {
            all.push_back({day, p});
            if (day < examWeek)
                study.push_back({day, p});
            if (p != In.PairsPerDay)
                lastPairFree.push_back({day, p});
            if (day.dayOfWeek() != 6)
                saturdayFree.push_back({day, p});
        }
    }
    // Study lessons in the study weeks; an exam at the first pair of a day
    // of the examination week whose free days before are in that week too.
    // So a group has nothing but its exams in that week, and its exams
    // apart (below) keep their free days and the rest of their days free.
    termPreferredSlots(w, 100, termStudyTag(), study);
    // The weekday test keeps the free days inside the week: with one free day an exam may fall on
    // Tuesday to Saturday, with none on Monday too.
    for (const int space : examSpaces) {
        std::vector<TermSlot> examSlots;
        for (const TermSlot &slot : all)
            if (slot.first >= examWeek && slot.first.dayOfWeek() - space >= 1 && slot.second == 1)
                examSlots.push_back(slot);
        termPreferredSlots(w, 100, termExamTag(space), examSlots);
    }
    // Our planner keeps a lesson off its own room's busy pairs even when an
    // alternative is free then.
    for (const auto &[room, busy] : roomsBusy) {
        // The constraint names the permitted slots, so the busy set is turned into its complement
        // over the term.
        std::vector<TermSlot> free;
        for (const TermSlot &slot : all)
            if (!busy.count(slot))
                free.push_back(slot);
        termPreferredSlots(w, 100, termRoomBusyTag(room), free);
    }
    termPreferredSlots(w, LastPairWeight, QString(), lastPairFree);
    termPreferredSlots(w, SaturdayWeight, QString(), saturdayFree);

    // Activities come in lesson order, so within a work the front id is its first lesson and the
    // back id its last.
    std::vector<std::vector<int>> ofWork(In.Works.size());
    for (const PlannerFetTermActivity &a : activities)
        ofWork[std::size_t(a.WorkIndex)].push_back(a.Id);
    // An exam shares its plan's id and finds the plan here only if the plan stands earlier in
    // Works. Works without a group are not entered.
    std::map<int, int> lastOfPlan; // group plan id → its last study activity
    std::map<int, std::vector<int>> examsOfGroup;
    for (std::size_t k = 0; k < In.Works.size(); ++k) {
        const PlannerInstanceWork &work = In.Works[k];
        const std::vector<int> &ids = ofWork[k];
        if (ids.empty())
            continue;
        // The lessons of a work are alike: our lay-out gives them to the
        // themes in time order. So the chain orders the themes' boundaries
        // only: the last lesson of a theme before the first of the next.
        std::vector<std::pair<int, int>> ordered;
        if (!work.IsExam) {
            int lesson = 0;
            // Counts the lessons up to the end of each theme but the last. Themes of 4, 2 and 2
            // pairs in two-pair lessons with ids 10 to 13 give the boundaries 2 and 3, so 11 goes
            // before 12 and 12 before 13. The range test drops a boundary with no lesson on one of
            // its sides.
            for (std::size_t t = 0; t + 1 < work.Themes.size(); ++t) {
                lesson += work.Themes[t].Pairs / work.PairsPerLesson;
                if (lesson > 0 && lesson < int(ids.size()))
                    ordered.push_back({ids[std::size_t(lesson - 1)], ids[std::size_t(lesson)]});
            }
        }
        if (work.IsExam) {
            examsOfGroup[work.GroupId].push_back(ids.front());
            // An exam whose plan was not met is written without an order.
            const auto plan = lastOfPlan.find(work.Id);
            if (plan != lastOfPlan.end())
                ordered.insert(ordered.begin(), {plan->second, ids.front()});
        } else if (work.GroupId != 0) {
            lastOfPlan[work.Id] = ids.back();
        }
        for (const auto &[first, second] : ordered) {
            w.writeStartElement(QStringLiteral("ConstraintTwoActivitiesOrdered"));
            element(w, "Weight_Percentage", 100);
            element(w, "First_Activity_Id", first);
            element(w, "Second_Activity_Id", second);
            tail(w);
            w.writeEndElement();
        }
        // Steps between the lessons, over all of them pairwise and counted
        // in the peer's days (Sundays are none, so s of them are s days at
        // least): s weeks as 6 × s; else two lessons on one day avoided.
        const PlannerInstanceLessonKind *kind = In.LessonKind(work.LessonKindId);
        // A step in weeks takes precedence over the kind's step in days: 2 weeks give 12, while a
        // kind with 2 days and no step in weeks gives 2. An unknown kind counts as no step.
        const int step = work.StepInWeeks > 0 ? 6 * work.StepInWeeks : kind && kind->StepInDays > 0 ? kind->StepInDays : 0;
        // A real step is compulsory at weight 100; without one, a distance of 1 day is asked for
        // at the same-day weight. A single lesson has no partner to keep away from.
        if (ids.size() >= 2)
            termMinDays(w, step > 0 ? 100 : SameDayWeight, ids, step > 0 ? step : 1);
    }
    // A group's exams a day apart at least beyond the longest free days.
    for (const auto &[group, ids] : examsOfGroup) {
        if (ids.size() < 2)
            continue;
        // The order of the exams is not known yet, so the longest free time in the group applies
        // to any two of them. Exams with 1 and 0 free days get a distance of 2: one on Tuesday and
        // one on Thursday leave Wednesday free.
        int space = 0;
        for (const PlannerInstanceWork &work : In.Works)
            if (work.IsExam && work.GroupId == group)
                space = std::max(space, work.BeforeExamSpace);
        termMinDays(w, 100, ids, space + 1);
    }
    // Preset lessons at their times, locked.
    for (const PlannerFetTermActivity &a : activities) {
        // The lesson number doubles as the index into the dated lessons, so PresetLessons of 2
        // pins lessons 0 and 1. The size test covers works with fewer dated lessons than that, and
        // stream works are left to the solver.
        const PlannerInstanceWork &work = In.Works[std::size_t(a.WorkIndex)];
        if (work.StreamId != 0 || a.Lesson >= work.PresetLessons || a.Lesson >= int(work.Lessons.size()))
            continue;
        const PlannerDatedLesson &lesson = work.Lessons[std::size_t(a.Lesson)];
        w.writeStartElement(QStringLiteral("ConstraintActivityPreferredStartingTime"));
        element(w, "Weight_Percentage", 100);
        element(w, "Activity_Id", a.Id);
        element(w, "Preferred_Day", plannerFetTermDayName(lesson.Date));
        element(w, "Preferred_Hour", plannerFetHourName(lesson.Pair));
        element(w, "Permanently_Locked", QStringLiteral("true"));
        tail(w);
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Space_Constraints_List"));
    basicCompulsory(w, "ConstraintBasicCompulsorySpace");
    preferredRooms(w, In, activities);
    // The tag constraint above guards lessons whose own room is busy; this one also keeps out
    // lessons that would come here from another room.
    for (const auto &[id, times] : roomsBusy)
        termNotAvailable(w, "ConstraintRoomNotAvailableTimes", "Room", roomName(id), times);
    w.writeEndElement();

    // Closes the root element that startFile left open.
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

void writeFetTermFile(const PlannerInstance &Instance, const QString &FileName)
{
    writeFile(plannerInstanceFetTerm(Instance), FileName);
}

PlannerFetTermTimetable importFetTermTimetable(const PlannerInstance &Instance, const TxpSchedulePlannerInitial &Model,
                                               const std::vector<PlannerFetPlacement> &Placements)
{
    // Equal counts are all that is tested here; the indexing below also relies on the model's
    // works being in the instance's order.
    if (Model.Works().size() != Instance.Works.size())
        throw Exception(QStringLiteral("importFetTermTimetable: the model is not the instance's"));
    std::map<QString, QDate> days;
    for (const QDate &day : plannerFetTermDays(Instance))
        days[plannerFetTermDayName(day)] = day;

    PlannerFetTermTimetable timetable;
    timetable.Lessons.resize(Instance.Works.size());
    timetable.Genes.resize(Instance.Works.size());
    timetable.Problems = placeActivities(
        Instance, plannerFetTermActivities(Instance), days, Placements,
        [&](const PlannerFetTermActivity &A, const QDate &Day, int Hour, int Room) {
            timetable.Lessons[std::size_t(A.WorkIndex)].push_back({A.Id, Day, Hour, Room});
        });
    for (std::size_t w = 0; w < timetable.Lessons.size(); ++w) {
        std::vector<PlannerFetTermLesson> &lessons = timetable.Lessons[w];
        // Scoring fills the themes from the front of this list, so an unsorted one would give
        // early lessons to late themes.
        std::sort(lessons.begin(), lessons.end(), [](const PlannerFetTermLesson &A, const PlannerFetTermLesson &B) {
            return A.Date != B.Date ? A.Date < B.Date : A.Pair < B.Pair;
        });
        // The set folds repeats: lessons on ten Mondays at pair 1 become one weekly slot.
        std::set<std::pair<int, int>> weekly;
        for (const PlannerFetTermLesson &lesson : lessons)
            weekly.insert({lesson.Date.dayOfWeek(), lesson.Pair});
        for (const auto &[day, pair] : weekly)
            timetable.Genes[w].Days.push_back({std::uint8_t(day), std::uint8_t(pair)});
        // The set orders by weekday and pair, which need not be the model's canonical order, so
        // its sorter has the last word.
        Model.WorkDaysSorter().Sort(timetable.Genes[w]);
    }
    return timetable;
}

// Builds a fresh model, imports the placements, lays them lesson by lesson into an empty grid and
// lets the fitness count what is there. Problems, when given, is overwritten with the import's
// list; they do not stop the scoring.
PlannerPlanScore scoreFetTermTimetable(const PlannerInstance &In, const std::vector<PlannerFetPlacement> &Placements,
                                       std::vector<QString> *Problems)
{
    const std::unique_ptr<TxpSchedulePlannerInitial> model = buildPlannerInstanceModel(In);
    const PlannerFetTermTimetable timetable = importFetTermTimetable(In, *model, Placements);
    if (Problems)
        *Problems = timetable.Problems;
    const TxpSchedulePlannerRepository &r = model->Repository();
    // Grid rows follow the model's task order, and a work reaches its row through its task's
    // address. The lookup by at throws if the task is not among them.
    std::map<const TxpSchedulePlannerInitialTask *, int> rows;
    for (std::size_t t = 0; t < model->Tasks().size(); ++t)
        rows[model->Tasks()[t].get()] = int(t);

    TxpSchedulePlannerIndividual individual(*model, nullptr, 1);
    individual.Genes = timetable.Genes;
    TxpSchedulePlannerFullSchedule grid(model->Tasks().size(), std::size_t(r.SlotsCount()));
    // One bit array a group, one bit a slot. It is passed to each placement together with the
    // grid, so both have to live across the loop over works.
    TxpSchedulePlannerGroupsOccupancy occupancy(std::size_t(r.Groups.Count()), TXBitArray(r.SlotsCount()));
    for (std::size_t w = 0; w < model->Works().size(); ++w) {
        const TxpSchedulePlannerInitialWork &work = *model->Works()[w];
        const int row = rows.at(work.Task());
        const auto &themes = work.Themes();
        std::size_t theme = 0;
        int lessonsLeft = themes.empty() ? 0 : themes.front()->Lessons();
        for (const PlannerFetTermLesson &lesson : timetable.Lessons[w]) {
            // Moves on past themes without lessons: with 2, 0 and 3 lessons, the third placed
            // lesson goes to the third theme.
            while (lessonsLeft == 0 && theme + 1 < themes.size())
                lessonsLeft = themes[++theme]->Lessons();
            if (lessonsLeft == 0)
                break; // more lessons than the work has: the rest is not ours
            // Counted before the placement is tried, so a refused lesson still uses up its place
            // and the later ones keep their themes.
            --lessonsLeft;
            const TxpScedulePlannerInitialWorkTheme &t = *themes[theme];
            // An exam's block starts its free days before the exam day.
            const int space = t.IsExam && t.BeforeExamSpace >= 0 ? t.BeforeExamSpace : 0;
            // The date read back is that of the exam itself, so the block starts earlier by its
            // free days: an exam on Wednesday with one free day is tried from Tuesday.
            const TxpPlannerDay day = xp::plannerDayOf(lesson.Date);
            if (!individual.TryPlace(t, day - space, lesson.Pair, row, grid, occupancy))
                continue;
            const std::int32_t index = lesson.RoomId > 0 ? r.Rooms.IndexOf(lesson.RoomId) : -1;
            // The room goes on the exam day, not on the free days before it, and there on pair 1;
            // other lessons get it on each pair they cover, from their own first pair.
            const int first = t.IsExam && t.BeforeExamSpace >= 0 ? 1 : lesson.Pair;
            for (int q = 0; q < t.PairsPerLesson(); ++q) {
                TxpScedulePlannerScheduleItem &item = grid[std::size_t(row)][std::size_t(r.Slot(day, first + q))];
                if (index >= 0)
                    grid.SetRooms(item, std::span<const std::int32_t>(&index, 1));
                else
                    grid.SetRooms(item, {});
            }
        }
    }
    // The grid is moved away here, so rooms and lessons must be complete by now and the local grid
    // must not be used afterwards.
    individual.SetFullSchedule(std::move(grid));
    TxpSchedulePlannerGeneticAlgGroups algorithm(*model, 1);
    TxpSchedulePlannerIndividFitness fitness;
    algorithm.CalcFitness(fitness, nullptr, individual);
    PlannerPlanScore score;
    addPlannerHardCounts(score, fitness);
    score.Soft = plannerSoftValue(fitness);
    // Order violations are reported in their own field, beside the hard counts and the soft value.
    score.Order = fitness.StudySchemeViolations;
    return score;
}
