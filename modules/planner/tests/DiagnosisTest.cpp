// Which restrictions clash: the check of the input before a run and the
// findings of a plan, each kind from one small model.

#include "PlannerTestWorld.h"

#include "xpSchedulePlannerDiagnosisUnit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace planner_test;

namespace {

using Kind = TxpSchedulePlannerFindingKind;
using Check = TxpSchedulePlannerPlaceCheck;

const char *kindName(Kind K)
{
    switch (K) {
    case Kind::TaskShortfall: return "task";
    case Kind::TeacherShortfall: return "teacher";
    case Kind::RoomShortfall: return "room";
    case Kind::LessonLongerThanDay: return "longer";
    case Kind::ExamFitsNowhere: return "exam";
    case Kind::PredecessorMissing: return "predecessor";
    case Kind::NoCalendarDay: return "nocalendar";
    case Kind::PairsMissing: return "missing";
    case Kind::TeacherClash: return "teacherclash";
    case Kind::RoomClash: return "roomclash";
    case Kind::StreamClash: return "streamclash";
    }
    return "?";
}

const char *checkName(Check C)
{
    switch (C) {
    case Check::None: return "None";
    case Check::PastTermEnd: return "PastTermEnd";
    case Check::LongerThanDay: return "LongerThanDay";
    case Check::Calendar: return "Calendar";
    case Check::SlotTaken: return "SlotTaken";
    case Check::PresetSlot: return "PresetSlot";
    case Check::GroupOccupied: return "GroupOccupied";
    case Check::GroupRestriction: return "GroupRestriction";
    case Check::RoomRestriction: return "RoomRestriction";
    case Check::TeacherRestriction: return "TeacherRestriction";
    }
    return "?";
}

// One line per finding, in ids: task ids, teacher, room and group ids, theme ids.
std::vector<std::string> lines(const World &W, const std::vector<TxpSchedulePlannerFinding> &Found)
{
    const TxpSchedulePlannerRepository &r = W.model->Repository();
    std::vector<std::string> out;
    for (const TxpSchedulePlannerFinding &f : Found) {
        std::string line = kindName(f.Kind);
        const auto add = [&line](const char *Name, long long Value) { line += std::string(" ") + Name + "=" + std::to_string(Value); };
        if (f.Task >= 0)
            add("task", W.model->Tasks()[std::size_t(f.Task)]->Id());
        if (f.Work >= 0)
            add("plan", W.model->Works()[std::size_t(f.Work)]->PlanId());
        if (f.Teacher >= 0)
            add("teacher", r.Teachers.Ids(f.Teacher));
        if (f.Room >= 0)
            add("room", r.Rooms.Ids(f.Room));
        if (f.Group >= 0)
            add("group", r.Groups.Ids(f.Group));
        if (f.Needed || f.Available)
            line += " " + std::to_string(f.Needed) + "/" + std::to_string(f.Available);
        if (f.ThemeId)
            add("theme", f.ThemeId);
        if (f.Slot >= 0)
            add("slot", f.Slot);
        if (f.OtherTask >= 0)
            add("with", W.model->Tasks()[std::size_t(f.OtherTask)]->Id());
        for (const TxpSchedulePlannerRefusalCount &c : f.Refusals) {
            line += std::string(" ") + checkName(c.Check);
            if (c.Check == Check::TeacherRestriction)
                line += ":" + std::to_string(r.Teachers.Ids(c.Index));
            else if (c.Check == Check::RoomRestriction)
                line += ":" + std::to_string(r.Rooms.Ids(c.Index));
            else if (c.Index >= 0)
                line += ":" + std::to_string(c.Index);
            line += "x" + std::to_string(c.Count);
        }
        if (f.WaitingFor)
            add("waits", f.WaitingFor);
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST(PlannerDiagnosis, ThePreCheckFindsEachCertainShortfall)
{
    World world; // 14 days from a Monday, 4 pairs a day: 56 slots
    // 50 pairs, but the group may only use pairs 3 and 4.
    World::theme(world.work(10, 100), 1, 50);
    // Teacher 500: 40 pairs of two groups, free only at pair 4.
    World::theme(world.work(11, 110), 2, 20, 1, "", "500");
    World::theme(world.work(12, 120), 3, 20, 1, "", "500");
    // Room 300 has no alternative, room 301 has one: only 300 counts.
    World::theme(world.work(13, 130), 4, 20, 1, "300");
    World::theme(world.work(13, 131), 5, 20, 1, "301");
    world.model->RoomsAlternatives().Add(301, 302);
    // Five pairs in a day of four; an exam needing 20 free days before it;
    // a predecessor no plan holds.
    World::theme(world.work(14, 140), 6, 5, 5);
    TxpScedulePlannerInitialWorkTheme *exam = World::theme(world.work(14, 141), 7, 2, 2);
    exam->IsExam = true;
    exam->BeforeExamSpace = 20;
    World::theme(world.work(14, 142), 8, 1)->PrevThemeId = 99;
    // A group without any calendar period.
    World::theme(world.work(15, 150), 9, 1);
    // Enough room for everything else.
    World::theme(world.work(16, 160), 10, 4, 1, "303", "501");
    world.repo().Complete();
    for (const auto &t : world.model->Tasks())
        if (t->Id() != 15)
            world.model->Calendar().AddPeriod(t->Id(), 0, world.repo().StartDate(), world.repo().EndDate());
    for (int day = 1; day <= 7; ++day)
        for (int pair = 1; pair <= 3; ++pair) {
            if (pair <= 2)
                world.model->GroupsBusy().AddBusy(10, world.date(0), world.date(13), day, pair);
            world.model->TeachersBusy().AddBusy(500, world.date(0), world.date(13), day, pair);
            world.model->RoomsBusy().AddBusy(300, world.date(0), world.date(13), day, pair);
            world.model->RoomsBusy().AddBusy(301, world.date(0), world.date(13), day, pair);
        }

    const std::vector<std::string> expected{
        "task task=10 50/28",
        "task task=15 1/0",
        "teacher teacher=500 40/14",
        "room room=300 20/14",
        "longer task=14 plan=140 5/4",
        "exam task=14 plan=141 20/0",
        "predecessor task=14 plan=142 theme=99",
        "nocalendar task=15 plan=150",
    };
    EXPECT_EQ(lines(world, TxpSchedulePlannerDiagnosis(*world.model).PreCheck()), expected);
}

TEST(PlannerDiagnosis, AModelThatFitsHasNoPreCheckFinding)
{
    World world;
    World::theme(world.work(10, 100), 1, 10, 2, "300", "500");
    world.complete();
    EXPECT_TRUE(TxpSchedulePlannerDiagnosis(*world.model).PreCheck().empty());
}

TEST(PlannerDiagnosis, TheRunFindingsNameTheRefusingChecksAndTheClashes)
{
    World world;
    // Group 20: four pairs on Monday pair 1 only, where teacher 510 is busy.
    World::theme(world.work(20, 200), 1, 4, 1, "", "510");
    // Group 21: two works on Tuesday pair 1; the second finds it taken.
    World::theme(world.work(21, 210), 2, 2);
    World::theme(world.work(21, 211), 3, 2);
    // Group 22: the seminar waits for a lecture that its teacher's
    // restriction never lets finish.
    World::theme(world.work(22, 220), 4, 2, 1, "", "511");
    World::theme(world.work(22, 221, 2), 5, 2)->PrevThemeId = 4;
    // Groups 23 and 24: one teacher and one room at Wednesday pair 2.
    World::theme(world.work(23, 230), 6, 1, 1, "310", "512");
    World::theme(world.work(24, 240), 7, 1, 1, "310", "512");
    world.complete();
    for (int pair = 1; pair <= 4; ++pair)
        world.model->TeachersBusy().AddBusy(511, world.date(0), world.date(13), 4, pair);
    world.model->TeachersBusy().AddBusy(510, world.date(0), world.date(13), 1, 1);

    TxpSchedulePlannerIndividual best(*world.model, nullptr, 1);
    best.Genes = {genes({{Mon, 1}}), genes({{Tue, 1}}), genes({{Tue, 1}}), genes({{Thu, 1}, {Thu, 3}}),
                  genes({{Sat, 1}}), genes({{Wed, 2}}), genes({{Wed, 2}})};
    const std::vector<std::string> found = lines(world, TxpSchedulePlannerDiagnosis(*world.model).RunFindings(best));
    // The two works of group 21 take the two Tuesdays in turn.
    const std::vector<std::string> expected{
        "missing task=20 plan=200 4/0 TeacherRestriction:510x2 PastTermEndx1",
        "missing task=21 plan=210 1/0 PastTermEndx1 SlotTaken:211x1",
        "missing task=21 plan=211 1/0 PastTermEndx1 SlotTaken:210x1",
        "missing task=22 plan=220 2/0 TeacherRestriction:511x4 PastTermEndx1",
        "missing task=22 plan=221 2/0 waits=4",
        "teacherclash task=23 teacher=512 slot=9 with=24",
        "roomclash task=23 room=310 slot=9 with=24",
    };
    EXPECT_EQ(found, expected);
    // The replay leaves the individual as it found it: no grid.
    EXPECT_TRUE(best.FullSchedule().empty());
}

TEST(PlannerDiagnosis, AStreamsPlanReportsTwoLinkedStreamsAtOneSlot)
{
    // The run's own links count: here they join two streams whose group
    // lists the expansion does not see overlap.
    World world;
    TxpSchedulePlannerInitialTask *a = world.model->GetOrAddTask(30, {7301});
    TxpSchedulePlannerInitialTask *b = world.model->GetOrAddTask(31, {7303});
    World::theme(a->GetOrAddWork(300, 300, 1, 0), 1, 1);
    World::theme(b->GetOrAddWork(310, 310, 1, 0), 2, 1);
    world.complete();
    std::vector<TXBitArray> linked(2, TXBitArray(2));
    linked[0].SetBits(1, true);
    linked[1].SetBits(0, true);

    TxpSchedulePlannerIndividual best(*world.model, nullptr, 1);
    best.Genes = {genes({{Tue, 3}}), genes({{Tue, 3}})};
    EXPECT_EQ(lines(world, TxpSchedulePlannerDiagnosis(*world.model).RunFindings(best, linked)),
              (std::vector<std::string>{"streamclash task=30 slot=6 with=31"}));
    // The same plan of a groups run knows nothing of streams.
    EXPECT_TRUE(TxpSchedulePlannerDiagnosis(*world.model).RunFindings(best).empty());
}

TEST(PlannerDiagnosis, AStreamLessonInItsGroupsRowsIsNoClashWithItself)
{
    // The streams result: teacher 530 reads a lecture in room 320 to groups
    // 17 and 18 at Monday pair 1; each group's task of the streams run holds
    // its own copy of the stream's work.
    World streams;
    std::map<int, TxpScedulePlannerInitialWorkTheme *> lecture;
    for (const int group : {17, 18})
        lecture[group] = World::theme(streams.work(group, 900), 1, 1, 1, "320", "530");
    streams.complete();
    std::map<int, TxpSchedulePlannerGroupSchedule> rows;
    const std::size_t slotCount = std::size_t(streams.repo().SlotsCount());
    const std::size_t monday = std::size_t(streams.slot(0, 1));
    for (const int group : {17, 18}) {
        rows[group].resize(slotCount);
        rows[group].Set(monday, lecture[group], lecture[group]->Rooms());
    }

    // Group 17's own seminar is on Tuesday; group 19's, with the same
    // teacher and room, meets the lecture.
    World world;
    World::theme(world.work(17, 170), 2, 1, 1, "321", "531");
    world.model->GetOrAddGroupTask(18, 18);
    World::theme(world.work(19, 190), 3, 1, 1, "320", "530");
    world.model->ApplyStreamSchedules(rows, *streams.model);
    world.complete();
    ASSERT_EQ(world.model->Works().size(), 2u);

    TxpSchedulePlannerIndividual best(*world.model, nullptr, 1);
    best.Genes = {genes({{Tue, 1}}), genes({{Mon, 1}})};
    const std::vector<std::string> expected{
        "teacherclash task=17 teacher=530 slot=0 with=19",
        "roomclash task=17 room=320 slot=0 with=19",
    };
    EXPECT_EQ(lines(world, TxpSchedulePlannerDiagnosis(*world.model).RunFindings(best)), expected);
    // Apart from the lecture, nothing is found.
    best.Genes = {genes({{Tue, 1}}), genes({{Tue, 2}})};
    EXPECT_TRUE(TxpSchedulePlannerDiagnosis(*world.model).RunFindings(best).empty());
}

TEST(PlannerDiagnosis, ATeachersStreamLessonsCountOncePerSlotInThePreCheck)
{
    // The streams result: teacher 520 reads one lecture to groups 17 and 18
    // (one slot, both rows) and a second one to group 17.
    World streams;
    TxpScedulePlannerInitialWorkTheme *lecture = World::theme(streams.work(90, 900), 1, 2, 1, "", "520");
    streams.complete();
    std::map<int, TxpSchedulePlannerGroupSchedule> rows;
    const std::size_t slotCount = std::size_t(streams.repo().SlotsCount());
    rows[17].resize(slotCount);
    rows[18].resize(slotCount);
    rows[17].Set(std::size_t(streams.slot(0, 1)), lecture, {});
    rows[18].Set(std::size_t(streams.slot(0, 1)), lecture, {});
    rows[17].Set(std::size_t(streams.slot(1, 1)), lecture, {});

    // The groups' own seminar with him: 1 pair; he is free at two pairs only.
    World world;
    World::theme(world.work(17, 170), 2, 1, 1, "", "520");
    world.model->GetOrAddGroupTask(18, 18);
    world.model->ApplyStreamSchedules(rows, *streams.model);
    world.complete();
    for (int day = 1; day <= 7; ++day)
        for (int pair = 1; pair <= 4; ++pair)
            if (!(day == 1 && pair <= 2))
                world.model->TeachersBusy().AddBusy(520, world.date(0), world.date(13), day, pair);
    world.model->TeachersBusy().AddBusy(520, world.date(7), world.date(13), 1, 1);
    world.model->TeachersBusy().AddBusy(520, world.date(7), world.date(13), 1, 2);
    // Needed: the seminar and the two stream lessons; free: two pairs.
    EXPECT_EQ(lines(world, TxpSchedulePlannerDiagnosis(*world.model).PreCheck()),
              (std::vector<std::string>{"teacher teacher=520 3/2"}));
}
