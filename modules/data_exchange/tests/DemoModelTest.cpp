// The demo generator's model: the random operations and the distribution
// algorithms, on a seeded generator. Ties of the sorts have no defined
// order, so no case depends on them.

#include "demo/demofilltypes.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <set>

namespace {

// Collects what the model logs while it lives.
struct LogCapture
{
    // The log hook is one global function, so two captures must not live at the same time: the
    // later one would replace the earlier, and whichever ended first would unhook both.
    LogCapture()
    {
        DemoLogProc() = [this](const QString &t) { Lines << t; };
    }
    // The hook holds a pointer to this object. Without the reset, the next logged line after the
    // capture's scope would write into a destroyed list.
    ~LogCapture() { DemoLogProc() = nullptr; }
    bool contains(const QString &t) const { return Lines.contains(t); }
    QStringList Lines;
};

// Ids start at 100, so kinds(2) gives the ids 100 and 101 that the split tests ask for by number.
TDemoNamedIds kinds(int n)
{
    TDemoNamedIds list;
    for (int i = 0; i < n; ++i)
        list.push_back({QStringLiteral("вид%1").arg(i + 1), 100 + i});
    return list;
}

TEST(DemoModel, RandomOperations)
{
    // The generator is shared between the tests, so a test that relies on its draws seeds it first
    // and does not depend on which tests ran before.
    DemoRandom().Seed(7);
    EXPECT_EQ(DemoRandom().Random(0), 0);
    EXPECT_EQ(RandomBetween(5, 5), 5);
    std::set<int> seen;
    // With 400 draws over five values, missing one is practically impossible, so the set shows
    // that both ends, 3 and 7, belong to the range.
    for (int i = 0; i < 400; ++i) {
        const int v = RandomBetween(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
    std::set<std::int64_t> negative;
    for (int i = 0; i < 200; ++i) {
        // A negative bound counts by its size: -4 gives the four values 0 to 3, never a negative
        // number.
        const std::int64_t v = DemoRandom().Random64(-4);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        negative.insert(v);
    }
    EXPECT_EQ(negative.size(), 4u);
    // With false the lower end comes back without a choice; with true the result is some value of
    // the range, both ends allowed.
    EXPECT_EQ(PickFromRange({4, 10}, false), 4);
    const int picked = PickFromRange({4, 10}, true);
    EXPECT_TRUE(picked >= 4 && picked <= 10);
}

TEST(DemoModel, ShuffleStringsAlwaysExchangesTwoItems)
{
    // Two items can only end up exchanged if the shuffle never picks an item as its own partner,
    // so the result has to be the same for each seed.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        DemoRandom().Seed(seed);
        TDemoNamedIds list{{QStringLiteral("а"), 1}, {QStringLiteral("б"), 2}};
        ShuffleStrings(list);
        EXPECT_EQ(list[0].Id, 2);
        EXPECT_EQ(list[1].Id, 1);
    }
    TDemoNamedIds one{{QStringLiteral("а"), 1}};
    // A single item has no partner to exchange with, so the call must return and leave the list as
    // it was.
    ShuffleStrings(one);
    EXPECT_EQ(one[0].Id, 1);
}

TEST(DemoModel, SharesAndTheirShortage)
{
    TDemoShare share;
    // 7 over 3 gives 2 each and a remainder of 1. The first takers get the remainder one by one,
    // hence 3, 2, 2, and Remainder ends at 0.
    SplitEvenly(QStringLiteral("x"), 7, 3, share);
    EXPECT_EQ(TakeShare(share), 3);
    EXPECT_EQ(TakeShare(share), 2);
    EXPECT_EQ(TakeShare(share), 2);
    EXPECT_EQ(share.Remainder, 0);
    try {
        // Two items cannot give three takers at least one each, so the split throws. The label
        // passed in becomes the tail of the message.
        SplitEvenly(QStringLiteral("кафедр (меньше чем факультетов)"), 2, 3, share);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Недостсточно кафедр (меньше чем факультетов)"));
        EXPECT_EQ(e.className(), QStringLiteral("Exception"));
    }
}

TEST(DemoModel, DistributeDisciplinesKeepsEachOneWithinItsWindow)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
        DemoRandom().Seed(seed);
        TSchedule schedule;
        for (int i = 1; i <= 25; ++i)
            schedule.GetDiscipline(i)->Name = QStringLiteral("Д%1").arg(i);
        LogCapture log;
        schedule.DistributeDisciplines(10);
        EXPECT_EQ(log.Lines.value(0), QStringLiteral("Распределение дисциплин по семестрам"));
        ASSERT_EQ(schedule.TermCount(0), 25);
        for (int k = 1; k <= 25; ++k) {
            const TDiscipline *d = schedule.TermDiscipline(0, k - 1);
            // Disciplines go round the ten terms in turn, which gives each a home term j: number
            // 10 has 10, number 11 starts again at 1 and number 25 has 5. The window must include
            // j.
            const int j = ((k - 1) % 10) + 1;
            std::vector<int> terms;
            // The scan goes on to term 20 although only ten are distributed, so that an entry
            // placed beyond term 10 is found and fails the check on the last term.
            for (int t = 1; t <= 20; ++t) {
                const auto &list = schedule.TermDisciplines[size_t(t)];
                if (std::find(list.begin(), list.end(), d) != list.end())
                    terms.push_back(t);
            }
            ASSERT_FALSE(terms.empty()) << k;
            EXPECT_GE(terms.front(), 1);
            EXPECT_LE(terms.front(), j) << k;
            EXPECT_GE(terms.back(), j) << k;
            EXPECT_LE(terms.back(), 10) << k;
            // Terms are collected in rising order and at most once each, so the count equals last
            // minus first plus one only without a gap: 3, 4, 5 gives 3, while 3, 5 gives 2 instead
            // of 3.
            EXPECT_EQ(int(terms.size()), terms.back() - terms.front() + 1) << "not contiguous " << k;
        }
        // The index is one past the end of the list, and the accessor answers it with null.
        EXPECT_EQ(schedule.TermDiscipline(1, schedule.TermCount(1)), nullptr);
    }
}

TEST(DemoModel, AddDisciplineLessonsByTerm)
{
    TSchedule schedule;
    TProf *prof = schedule.AddProf();
    TDiscipline *d = schedule.GetDiscipline(5);
    EXPECT_EQ(schedule.GetDiscipline(5), d);
    // Terms beyond 20 or below 0 are refused before anything changes: neither the discipline's
    // total nor the list of plans grows.
    EXPECT_EQ(prof->AddDisciplineLessons(d, 21, 4), nullptr);
    EXPECT_EQ(prof->AddDisciplineLessons(d, -1, 4), nullptr);
    EXPECT_EQ(d->Total, 0);
    EXPECT_TRUE(prof->Plans.empty());
    TDisPlan *plan = prof->AddDisciplineLessons(d, 3, 4);
    ASSERT_NE(plan, nullptr);
    // A second call for the same discipline adds to the existing plan, in this term or another: 4
    // + 2 in term 3 and 1 in term 4 make a total of 7.
    EXPECT_EQ(prof->AddDisciplineLessons(d, 3, 2), plan);
    EXPECT_EQ(prof->AddDisciplineLessons(d, 4, 1), plan);
    EXPECT_EQ(plan->Lessons[3], 6);
    EXPECT_EQ(plan->Lessons[4], 1);
    EXPECT_EQ(plan->Total, 7);
    // Term 0 always makes a new plan that carries only a total.
    TDisPlan *totals = prof->AddDisciplineLessons(d, 0, 30);
    EXPECT_NE(totals, plan);
    EXPECT_EQ(totals->Total, 30);
    // The discipline sums over both of its plans, 7 + 30. Its Profs list gets an entry per plan,
    // so the one speciality counts twice there.
    EXPECT_EQ(d->Total, 37);
    EXPECT_EQ(prof->Plans.size(), 2u);
    EXPECT_EQ(d->Profs.size(), 2u);
}

TEST(DemoModel, SplitByKindsSevenLessonsOverTwoKinds)
{
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        DemoRandom().Seed(seed);
        TSchedule schedule;
        TDisPlan plan;
        plan.Discipline = schedule.GetDiscipline(1);
        plan.Lessons[2] = 7;
        plan.Lessons[3] = 5;
        TDemoNamedIds list = kinds(2);
        // Term 0 splits the terms with lessons together. The next call splits term 2 again and
        // must replace its items, otherwise the term would hold 14 lessons instead of 7.
        plan.SplitByKinds(0, list);
        plan.SplitByKinds(2, list);
        EXPECT_EQ(plan.TermLessons(2), 7);
        EXPECT_EQ(plan.TermLessons(3), 5) << "the other term stays";
        // The start value fails the lower check below if term 2 has no item at all.
        int first = -1;
        for (const auto &item : plan.Items)
            if (item->Term == 2) {
                first = item->Lessons;
                break;
            }
        EXPECT_GE(first, 3);
        EXPECT_LE(first, 7);
        TIntList collected;
        plan.CollectKinds(collected);
        // The two terms may hold up to four items between them, but a kind used in both is
        // collected once.
        EXPECT_LE(collected.Items.size(), 2u);
        EXPECT_EQ(plan.KindLessons(100) + plan.KindLessons(101), 12);
    }
}

TEST(DemoModel, SplitByKindsHandsTheRestOneByOne)
{
    // Guards the test itself: if no seed left a rest, the handing out of extra lessons would go
    // unchecked.
    bool restSeen = false;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        DemoRandom().Seed(seed);
        TSchedule schedule;
        TDisPlan plan;
        plan.Discipline = schedule.GetDiscipline(1);
        plan.Discipline->Name = QStringLiteral("Физика");
        plan.Lessons[1] = 24;
        TDemoNamedIds list = kinds(2);
        LogCapture log;
        plan.SplitByKinds(1, list);
        // The draws as logged, then one more lesson per item while a rest is left.
        std::vector<int> draws;
        for (const QString &line : log.Lines)
            if (line.startsWith(QStringLiteral("\t  ")))
                draws.push_back(line.section(QStringLiteral(" - "), 1).section(' ', 0, 0).toInt());
        // A first draw of all 24 ends the split with one item.
        ASSERT_GE(draws.size(), 1u);
        ASSERT_LE(draws.size(), 2u);
        int rest = 24;
        for (int b : draws)
            rest -= b;
        ASSERT_GE(rest, 0);
        // An item gets at most one extra lesson. Draws of 13 and 9 leave 2 and end as 14 and 10;
        // draws of 12 and 9 leave 3, of which only two are handed out.
        const int extras = std::min(rest, int(draws.size()));
        restSeen = restSeen || rest > 0;
        ASSERT_EQ(plan.Items.size(), draws.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            const int extra = rest > 0 ? 1 : 0;
            EXPECT_EQ(plan.Items[i]->Lessons, draws[i] + extra);
            rest -= extra;
        }
        EXPECT_EQ(log.Lines.filter(QStringLiteral("\t+")).size(), extras);
        EXPECT_EQ(log.Lines.value(0), QStringLiteral("Физика - разбивка по видам занятий"));
    }
    EXPECT_TRUE(restSeen);
}

TEST(DemoModel, DistributeWeeklyLogsAndSpreadsTheRest)
{
    bool logged = false;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        DemoRandom().Seed(seed);
        TSchedule schedule;
        TProf *prof = schedule.AddProf();
        prof->Name = QStringLiteral("Связь");
        // A plan of another term comes first and gets nothing of term 1.
        TDiscipline *other = schedule.GetDiscipline(9);
        // This plan still counts as one of the speciality's four plans when the rest is divided,
        // which is why the sums below divide by 4 and not by 3.
        prof->AddDisciplineLessons(other, 2, 1);
        for (int id = 1; id <= 3; ++id)
            schedule.TermDisciplines[1].push_back(schedule.GetDiscipline(id));
        LogCapture log;
        prof->DistributeWeekly(&schedule, 1, 18, 10);
        std::vector<int> draws;
        for (const QString &line : log.Lines)
            if (line.startsWith(QStringLiteral("\t\tcid=")))
                draws.push_back(line.section(' ', 2, 2).toInt());
        ASSERT_EQ(draws.size(), 3u);
        int drawn = 0;
        // Each draw is at most 18 / 3 = 6, so three draws never exceed 18 and the rest d cannot be
        // negative.
        for (int b : draws) {
            EXPECT_GE(b, 1);
            EXPECT_LE(b, 6);
            drawn += b;
        }
        const int d = 18 - drawn;
        EXPECT_EQ(log.contains(QStringLiteral("!!! не распределено занятий ") + QString::number(d)), d > 0);
        logged = logged || d > 0;
        // Draws of 2, 3 and 2 leave d = 11, so q = 2 and r = 3. The three plans of term 1 get 2
        // each and one more each, 9 in all, and the term ends with 16 of its 18 lessons.
        const int q = d / 4, r = d % 4;
        const int spread = 3 * q + std::min(r, 3);
        int termSum = 0;
        for (const auto &plan : prof->Plans)
            termSum += plan->Lessons[1];
        EXPECT_EQ(termSum, drawn + spread);
        EXPECT_EQ(prof->FindPlan(other)->Lessons[1], 0);
        int totals = 0;
        for (int id = 1; id <= 3; ++id)
            totals += schedule.FindDiscipline(id)->Total;
        EXPECT_EQ(totals, drawn + spread);
    }
    EXPECT_TRUE(logged);
}

TEST(DemoModel, DistributeRandomlyUsesUpEachTerm)
{
    DemoRandom().Seed(3);
    TSchedule schedule;
    TProf *prof = schedule.AddProf();
    // Term 0 gives each plan only a total of 100 and no lessons by term. The 4 * 9 = 36 lessons
    // asked for stay well below the 200 available, so each term can be filled.
    prof->AddDisciplineLessons(schedule.GetDiscipline(1), 0, 100);
    prof->AddDisciplineLessons(schedule.GetDiscipline(2), 0, 100);
    prof->DistributeRandomly(4, 9);
    for (int t = 1; t <= 4; ++t) {
        int sum = 0;
        for (const auto &plan : prof->Plans)
            sum += plan->Lessons[size_t(t)];
        EXPECT_EQ(sum, 9) << t;
    }
    // A speciality without plans distributes nothing and returns.
    TProf *empty = schedule.AddProf();
    empty->DistributeRandomly(4, 9);
    EXPECT_TRUE(empty->Plans.empty());
}

// Two groups of one speciality with one discipline split in two kinds.
struct GroupFixture
{
    GroupFixture()
    {
        prof = schedule.AddProf();
        prof->Name = QStringLiteral("Связь");
        discipline = schedule.GetDiscipline(1);
        discipline->Name = QStringLiteral("Физика");
        TDisPlan *plan = prof->AddDisciplineLessons(discipline, 3, 5);
        // The items are written by hand instead of drawn, so tests with this fixture need no seed.
        // Their 3 + 2 lessons must add up to the 5 of term 3.
        plan->Items.push_back(std::make_unique<TTermDisPlan>(TTermDisPlan{3, 100, 3, QStringLiteral("лекция")}));
        plan->Items.push_back(std::make_unique<TTermDisPlan>(TTermDisPlan{3, 101, 2, QStringLiteral("семинар")}));
        second = prof->AddGroupPlan(11, QStringLiteral("201"), 2);
        prof->AddGroupPlan(12, QStringLiteral("202"), 2);
        prof->AddGroupPlan(13, QStringLiteral("101"), 1);
    }
    TSchedule schedule;
    TProf *prof = nullptr;
    TDiscipline *discipline = nullptr;
    TGroupPlan *second = nullptr;
};

TEST(DemoModel, GroupPlansBuildTheirTermsParts)
{
    GroupFixture f;
    EXPECT_EQ(f.prof->GroupsPerCourse[2], 2);
    EXPECT_EQ(f.prof->GroupsPerCourse[1], 1);
    // Only course 2 studies term 3, so the 5 lessons count for its two groups and the first-year
    // group adds nothing.
    EXPECT_EQ(f.discipline->WeeklyGroupLessons(), 10);
    f.prof->BuildGroupPlans(1);
    // Course 2 studies term 3 in the autumn: two groups, two parts each.
    EXPECT_EQ(f.second->Parts.size(), 2u);
    EXPECT_EQ(f.second->TotalLessons(), 5);
    EXPECT_TRUE(f.prof->GroupPlans[2]->Parts.empty());
    EXPECT_EQ(f.discipline->Parts.size(), 4u);
    // A rebuild replaces the parts, also in the discipline.
    f.prof->BuildGroupPlans(1);
    EXPECT_EQ(f.discipline->Parts.size(), 4u);
    // In the second half-year course 2 is in term 4, which has no lessons, so the old parts must
    // go without new ones taking their place.
    f.prof->BuildGroupPlans(2);
    EXPECT_TRUE(f.discipline->Parts.empty());
}

TEST(DemoModel, AssignTeachersAndRoomsStopsAtTheFirstShortage)
{
    GroupFixture f;
    f.prof->BuildGroupPlans(1);
    TTeacher *teacher = f.schedule.AddTeacher(true);
    teacher->Name = QStringLiteral("Иванов");
    f.schedule.AddRoom(1, QStringLiteral("1-101"));
    // Sets each teacher to 18 lessons and each room to 100. It has to follow the adding of both
    // and come before the parts are set, because it also empties the part list.
    f.discipline->ResetLoads(18, 100);
    // Parts of 10 and 9 lessons.
    f.discipline->Parts.clear();
    TGroupPart ten, nine;
    ten.Lessons = 10;
    ten.GroupPlan = f.second;
    nine.Lessons = 9;
    nine.GroupPlan = f.second;
    // The smaller part stands first on purpose: ten still gets the teacher, so larger parts are
    // served first. That leaves 18 - 10 = 8, too few for the 9 or for another 10.
    f.discipline->Parts = {&nine, &ten};
    LogCapture log;
    EXPECT_FALSE(f.discipline->AssignTeachersAndRooms());
    EXPECT_EQ(ten.Teachers[1], teacher);
    EXPECT_NE(ten.Rooms[1], nullptr);
    EXPECT_EQ(nine.Teachers[1], nullptr);
    EXPECT_EQ(teacher->Capacity, 8);
    EXPECT_EQ(log.Lines.back(), QStringLiteral("!!! нет свободных преподавателей"));
    // The numbers in brackets are the capacities before this assignment is taken off.
    EXPECT_TRUE(log.contains(QStringLiteral("\t\tназначены Иванов (18) 1-101 (100)")));
}

TEST(DemoModel, AssignTeachersAndRoomsServesBothHalves)
{
    GroupFixture f;
    f.prof->BuildGroupPlans(1);
    TTeacher *a = f.schedule.AddTeacher(true);
    TTeacher *b = f.schedule.AddTeacher(true);
    f.schedule.AddRoom(1, QStringLiteral("1-101"));
    f.schedule.AddRoom(2, QStringLiteral("1-102"));
    f.discipline->ResetLoads(18, 18);
    ASSERT_EQ(f.discipline->Parts.size(), 0u) << "reset empties the parts";
    // The parts have to be built again after the reset, or there would be nothing to assign and
    // the loop below would check nothing.
    f.prof->BuildGroupPlans(1);
    EXPECT_TRUE(f.discipline->AssignTeachersAndRooms());
    for (const TGroupPart *part : f.discipline->Parts)
        for (size_t h = 1; h <= 2; ++h) {
            EXPECT_NE(part->Teachers[h], nullptr);
            EXPECT_NE(part->Rooms[h], nullptr);
        }
    // Four parts of 10 lessons in all per half: 20 over two teachers of 18.
    EXPECT_EQ(a->Capacity + b->Capacity, 36 - 20);
    LogCapture log;
    LogTeacherLoad(*a);
    EXPECT_TRUE(log.Lines.value(0).startsWith(QStringLiteral(" Загрузка преподавателя ")));
    TRoom idle;
    LogRoomLoad(idle);
    // The heading and one line per part account for all the lines, so a room without parts logs
    // nothing.
    EXPECT_EQ(log.Lines.size(), int(a->Parts.size()) + 1);
    // Without rooms the discipline reports it.
    TDiscipline bare;
    TGroupPart part;
    bare.Parts.push_back(&part);
    // With a teacher present, the missing rooms are the only shortage left to report.
    bare.Teachers.push_back(a);
    EXPECT_FALSE(bare.AssignTeachersAndRooms());
    EXPECT_EQ(log.Lines.back(), QStringLiteral("!!! нет кабинетов "));
}

TEST(DemoModel, ScheduleListsAndIdleTeachers)
{
    DemoRandom().Seed(5);
    TSchedule schedule;
    TFaculty *faculty = schedule.AddFaculty();
    TCathedra *cathedra = faculty->AddCathedra();
    TDiscipline *d = cathedra->AddDiscipline(4);
    EXPECT_EQ(d->Cathedra, cathedra);
    EXPECT_EQ(schedule.FindDiscipline(4), d);
    EXPECT_EQ(schedule.FindDiscipline(5), nullptr);
    TProf *prof = cathedra->AddProf();
    EXPECT_EQ(prof->Cathedra, cathedra);
    TTeacher *busy = cathedra->AddTeacher();
    busy->AttachDiscipline(d);
    cathedra->AddTeacher();
    TTeachersList idle;
    // Only the teacher without an attached discipline counts as idle.
    EXPECT_EQ(schedule.CollectIdleTeachers(idle), 1);
    EXPECT_NE(idle[0], busy);
    TIntList ints;
    ints.Add(3, false);
    ints.Add(3, false);
    // The flag asks for unique values: true skips the 3 that is already there, while false added
    // it twice.
    ints.Add(3, true);
    EXPECT_EQ(ints.Items, (std::vector<int>{3, 3}));
    for (int id = 10; id < 15; ++id) {
        TDiscipline *x = schedule.GetDiscipline(id);
        // Totals run from 10 down to 6, all different and opposite to the sorted order, so the
        // check needs a real sort and meets no ties.
        x->Total = 20 - id;
        schedule.TermDisciplines[2].push_back(x);
    }
    schedule.ShuffleTerms();
    schedule.SortTerms();
    for (int i = 1; i < schedule.TermCount(2); ++i)
        EXPECT_LE(schedule.TermDiscipline(2, i - 1)->Total, schedule.TermDiscipline(2, i)->Total);
    schedule.Clear();
    EXPECT_EQ(schedule.TermCount(0), 0);
    EXPECT_EQ(schedule.TermCount(2), 0);
    EXPECT_TRUE(schedule.Faculties.empty());
}

} // namespace
