/*
 * Checks the planner's in-memory model: how tasks, works and themes are found or created, how id
 * lists pass through the repository, and how a finished streams result becomes preset slots of a
 * groups model. The repository turns ids into indices, so several tests add a stray id first; an
 * index taken for an id then shows up as a wrong value. The preset tests follow one order: group
 * tasks are made, ApplyStreamSchedules fills the grid, the repository lists are completed, and
 * only then are the preset bits built and read. Tests share no state, as each builds its own
 * objects.
 */
#include "xpSchedulePlannerInitialItemsUnit.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Monday 2 March to Sunday 22 March 2026, 4 pairs a day: 84 slots a row.
std::unique_ptr<TxpSchedulePlannerInitial> modelNew()
{
    // Both end dates belong to the range, so the slots run from 0 to 83. A slot is day * 4 + pair
    // - 1 with pairs counted from 1: slot 7 is the fourth pair of the second day.
    return std::make_unique<TxpSchedulePlannerInitial>(TDateTime(xp::plannerDayOf(QDate(2026, 3, 2))),
                                                       TDateTime(xp::plannerDayOf(QDate(2026, 3, 22))), 4);
}

std::vector<std::int32_t> modelIdsOf(const TxpSchedulePlannerRepositoryItem &Item, const std::vector<std::int32_t> &Indices)
{
    return Item.IdsOf(Indices);
}

// Runs Call and returns the class name and message of the Exception it throws; an empty result
// means that nothing was thrown. Exceptions of other types are not caught here.
template<typename F>
QString modelError(F Call)
{
    try {
        Call();
    } catch (const Exception &e) {
        return e.className() + QStringLiteral(": ") + e.message();
    }
    return QString();
}

} // namespace

// A task is identified by its id together with its groups as a set. Order and repeats do not
// matter, so {5, 3, 3} finds the task of {3, 5}, while a subset, a superset or another id gives a
// new task.
TEST(PlannerModel, GetOrAddTaskMatchesTheSetOfGroups)
{
    auto model = modelNew();
    TxpSchedulePlannerInitialTask *task = model->GetOrAddTask(7, {3, 5});
    EXPECT_EQ(model->GetOrAddTask(7, {5, 3, 3}), task);
    TxpSchedulePlannerInitialTask *single = model->GetOrAddTask(7, {3});
    EXPECT_NE(single, task);
    EXPECT_NE(model->GetOrAddTask(7, {3, 5, 9}), task);
    EXPECT_NE(model->GetOrAddTask(8, {3, 5}), task);
    EXPECT_EQ(model->GetOrAddTask(7, {3}), single);
    EXPECT_EQ(model->Tasks().size(), 4u);
    EXPECT_EQ(modelIdsOf(model->Repository().Groups, task->Groups()), (std::vector<std::int32_t>{3, 5}));
    // Repeats are interned once.
    TxpSchedulePlannerInitialTask *twice = model->GetOrAddTask(9, {4, 4});
    EXPECT_EQ(twice->Groups().size(), 1u);
    EXPECT_EQ(twice->Initial(), model.get());
    EXPECT_EQ(twice->Building(), 0);
    twice->SetBuilding(17);
    EXPECT_EQ(twice->Building(), 17);
}

// GetOrAddGroupTask looks for a task whose only group is the given one. A match by id alone, or by
// the group merely being among others, would hand out the stream task 20 in place of the task of
// group 20.
TEST(PlannerModel, GroupTaskMatchesOnlyOneGroupTasks)
{
    auto model = modelNew();
    // A stream task with the id of one of its groups.
    TxpSchedulePlannerInitialTask *stream = model->GetOrAddTask(20, {20, 21});
    TxpSchedulePlannerInitialTask *group = model->GetOrAddGroupTask(20, 20);
    EXPECT_NE(group, stream);
    EXPECT_EQ(model->GetOrAddGroupTask(20, 20), group);
    EXPECT_EQ(modelIdsOf(model->Repository().Groups, group->Groups()), (std::vector<std::int32_t>{20}));
    EXPECT_NE(model->GetOrAddGroupTask(20, 21), group);
    EXPECT_NE(model->GetOrAddGroupTask(22, 20), group);
    // A one-group task made by GetOrAddTask is such a task too, and back.
    TxpSchedulePlannerInitialTask *other = model->GetOrAddTask(30, {31});
    EXPECT_EQ(model->GetOrAddGroupTask(30, 31), other);
    EXPECT_EQ(model->GetOrAddTask(20, {20}), group);
    // The five are 20 with {20, 21}, 20 with {20}, 20 with {21}, 22 with {20} and 30 with {31}.
    // Both ways of asking search the same tasks, or the last two lookups would have added more.
    EXPECT_EQ(model->Tasks().size(), 5u);
}

// ParseIds splits at commas and blanks, skips empty pieces and fills the list from the last id to
// the first. What it stores are repository indices, which IdsOf turns back into ids.
TEST(PlannerModel, ParseIdsReversesTheTextOrder)
{
    TxpSchedulePlannerRepositoryItem item;
    item.Add(100); // indices are not ids
    struct Case { const char *text; std::vector<std::int32_t> ids; };
    const Case cases[] = {
        {"3,1,2", {2, 1, 3}},
        {"  12, , 7 ", {7, 12}},
        {"5 6,7", {7, 6, 5}},
        {"42", {42}},
        {"", {}},
        {"   ", {}},
        {",", {}},
    };
    std::vector<std::int32_t> list{99}; // cleared first
    for (const Case &c : cases) {
        ParseIds(QString::fromUtf8(c.text), list, item);
        EXPECT_EQ(item.IdsOf(list), c.ids) << c.text;
        EXPECT_EQ(JoinIds(item.IdsOf(list)), JoinIds(c.ids));
    }
    EXPECT_EQ(JoinIds({2, 1, 3}), QStringLiteral("2,1,3"));
    EXPECT_EQ(JoinIds({}), QString());
    // A piece that is no integer raises the conversion error, and the text names that piece, not
    // the whole list.
    EXPECT_EQ(modelError([&] { ParseIds(QStringLiteral("3,x"), list, item); }),
              QStringLiteral("EConvertError: \"x\" is an invalid integer"));
}

// Setting a text parses it in reverse, while getting it joins the list as it stands, so each pass
// through text turns the order around: "3,1,2" reads back as "2,1,3". Code that copies a theme by
// its text has to allow for this.
TEST(PlannerModel, ThemeTextsGoThroughTheRepository)
{
    auto model = modelNew();
    model->Repository().Rooms.Add(1); // room 12 is not index 12
    TxpSchedulePlannerInitialWork *work = model->GetOrAddGroupTask(5, 5)->GetOrAddWork(1, 2, 3, 0);
    TxpScedulePlannerInitialWorkTheme *theme = work->AddTheme();
    theme->SetRooms(QStringLiteral("  12, , 7 "));
    const TxpSchedulePlannerRepositoryItem &rooms = model->Repository().Rooms;
    EXPECT_EQ(theme->Rooms(), (std::vector<std::int32_t>{rooms.IndexOf(7), rooms.IndexOf(12)}));
    EXPECT_EQ(theme->GetRoomsText(), QStringLiteral("7,12"));
    theme->SetTeachers(QStringLiteral("3,1,2"));
    EXPECT_EQ(theme->GetTeachersText(), QStringLiteral("2,1,3"));
    // Every copy text → list reverses again.
    TxpScedulePlannerInitialWorkTheme *copy = work->AddTheme();
    copy->SetTeachers(theme->GetTeachersText());
    EXPECT_EQ(copy->GetTeachersText(), QStringLiteral("3,1,2"));
    copy->SetTeachers(QString());
    EXPECT_TRUE(copy->Teachers().empty());
    EXPECT_EQ(copy->GetTeachersText(), QString());
}

// A theme's lessons are its pairs divided by the pairs per lesson, rounded up, and the work's
// totals must follow each setter. The steps run in order on the same two themes, so a row of the
// table depends on those before it.
TEST(PlannerModel, PairsAndLessonsStayTheSumsOfTheThemes)
{
    auto model = modelNew();
    TxpSchedulePlannerInitialWork *work = model->GetOrAddGroupTask(5, 5)->GetOrAddWork(1, 2, 3, 0);
    TxpScedulePlannerInitialWorkTheme *a = work->AddTheme();
    TxpScedulePlannerInitialWorkTheme *b = work->AddTheme();
    const auto sums = [&] {
        int pairs = 0, lessons = 0;
        for (const auto &t : work->Themes()) {
            pairs += t->Pairs();
            lessons += t->Lessons();
        }
        EXPECT_EQ(work->Pairs(), pairs);
        EXPECT_EQ(work->Lessons(), lessons);
    };
    struct Step { TxpScedulePlannerInitialWorkTheme *theme; bool perLesson; int value; int lessons; int workPairs; int workLessons; };
    // 9 pairs at 2 per lesson make 5 lessons, the last of a single pair. When b goes to 3 pairs
    // per lesson, its 3 lessons become 1, so the work falls from 7 lessons to 4 + 1 = 5 while its
    // pairs stay 11.
    const Step steps[] = {
        {a, true, 2, 0, 0, 0},
        {a, false, 9, 5, 9, 5},
        {a, false, 8, 4, 8, 4},   // one pair and one lesson fewer
        {b, false, 3, 3, 11, 7},  // a new theme's lesson is one pair
        {b, true, 3, 1, 11, 5},
        {b, true, 0, 3, 11, 7},   // 0 would divide by zero: a lesson of one pair
        {a, true, 4, 2, 11, 5},
        {a, false, 0, 0, 3, 3},
    };
    for (const Step &s : steps) {
        if (s.perLesson)
            s.theme->SetPairsPerLesson(std::uint8_t(s.value));
        else
            s.theme->SetPairs(std::uint16_t(s.value));
        EXPECT_EQ(s.theme->Lessons(), s.lessons) << s.value;
        EXPECT_EQ(work->Pairs(), s.workPairs) << s.value;
        EXPECT_EQ(work->Lessons(), s.workLessons) << s.value;
        sums();
    }
    // The 0 set in the sixth step was stored as 1, not just treated as 1 in the division.
    EXPECT_EQ(b->PairsPerLesson(), 1);
}

// A work is found within its task by course and event tool. Plan and process come from the call
// that creates it: the later lookup with plan 12 and process 0 leaves plan 11 and process 9 in
// place. Stream works are kept in a list of their own, so the same course and kind can exist once
// in each list.
TEST(PlannerModel, WorksAndThemes)
{
    auto model = modelNew();
    TxpSchedulePlannerInitialTask *task = model->GetOrAddGroupTask(5, 5);
    TxpSchedulePlannerInitialTask *other = model->GetOrAddGroupTask(6, 6);
    TxpSchedulePlannerInitialWork *work = task->GetOrAddWork(11, 21, 3, 9);
    EXPECT_EQ(task->GetOrAddWork(12, 21, 3, 0), work); // (course, kind) identifies it
    TxpSchedulePlannerInitialWork *second = task->GetOrAddWork(11, 21, 4, 0);
    TxpSchedulePlannerInitialWork *third = other->GetOrAddWork(13, 23, 3, 9);
    TxpSchedulePlannerInitialWork *stream = task->GetOrAddStreamWork(11, 21, 3, 5);
    EXPECT_NE(stream, work);
    EXPECT_EQ(task->GetOrAddStreamWork(14, 21, 3, 5), stream);

    EXPECT_EQ(model->Works(), (std::vector<TxpSchedulePlannerInitialWork *>{work, second, third}));
    ASSERT_EQ(task->Works().size(), 2u);
    EXPECT_EQ(task->Works()[1].get(), second);
    ASSERT_EQ(task->StreamWorks().size(), 1u);
    EXPECT_EQ(task->StreamWorks()[0].get(), stream);

    const TxpSchedulePlannerRepositoryItem &processes = model->Repository().Processes;
    EXPECT_EQ(work->ProcessIndex(), processes.IndexOf(9));
    EXPECT_EQ(third->ProcessIndex(), work->ProcessIndex());
    // Process 0 means none and gives index -1 instead of a place in the repository.
    EXPECT_EQ(second->ProcessIndex(), -1);
    EXPECT_EQ(stream->ProcessIndex(), processes.IndexOf(5));
    EXPECT_EQ(work->PlanId(), 11);
    EXPECT_EQ(work->CourseId(), 21);
    EXPECT_EQ(work->EventToolId(), 3);
    EXPECT_EQ(work->Task(), task);
    EXPECT_EQ(work->StartDate, xp::plannerHours(model->Repository().StartDay(), 0));
    EXPECT_EQ(work->StepInWeeks, 0);

    TxpScedulePlannerInitialWorkTheme *theme = work->AddTheme();
    EXPECT_EQ(theme->Work(), work);
    EXPECT_EQ(theme->Pairs(), 0);
    EXPECT_EQ(theme->Lessons(), 0);
    EXPECT_EQ(theme->PrevThemeId, 0);
    EXPECT_EQ(theme->AfterStreamThemeId, 0);
    EXPECT_FALSE(theme->IsExam);
    EXPECT_EQ(theme->BeforeExamSpace, -1);
    EXPECT_TRUE(theme->Teachers().empty() && theme->Rooms().empty());
    TxpScedulePlannerInitialWorkTheme *byId = work->GetOrAddTheme(301);
    EXPECT_EQ(byId->Id, 301);
    EXPECT_EQ(work->GetOrAddTheme(301), byId);
    EXPECT_EQ(work->Themes().size(), 2u);
    // The busy theme belongs to no work, so code that goes from a slot's theme to its work has to
    // expect null here.
    EXPECT_EQ(model->BusyTheme()->Work(), nullptr);
}

// Until a streams result is applied the grid has no rows, even though tasks exist. IsPresetSlot
// must then answer false for their rows instead of reading a row that is not there.
TEST(PlannerModel, NoPresetSlotWhileTheScheduleIsEmpty)
{
    auto model = modelNew();
    model->GetOrAddGroupTask(5, 5);
    model->GetOrAddGroupTask(6, 6);
    EXPECT_TRUE(model->Schedule().empty());
    const int slotCount = model->Repository().SlotsCount();
    for (int row = 0; row < 2; ++row)
        for (int s = 0; s < slotCount; ++s)
            ASSERT_FALSE(model->IsPresetSlot(row, s)) << row << " " << s;
    // Completing the repository does not build the bits; that takes BuildPresetBits. Asking
    // earlier raises an assertion, since a plain false would look like a free teacher or room.
    model->Repository().Complete();
    EXPECT_FALSE(model->PresetBitsBuilt());
    EXPECT_EQ(modelError([&] { model->TeacherPresetBusy(0, 0); }),
              QStringLiteral("EAssertionFailed: TeachersPresetBits not built"));
    EXPECT_EQ(modelError([&] { model->RoomPresetBusy(0, 0); }),
              QStringLiteral("EAssertionFailed: RoomsPresetBits not built"));
}

namespace {

// A streams result as the streams run leaves it: one task per group, themes
// placed in the rows of the groups 500 and 501; its repository stays open.
struct ModelStreamsResult
{
    // Has to stay declared before rows: members are destroyed in reverse order, so the rows, which
    // point to themes of this model, go first.
    std::unique_ptr<TxpSchedulePlannerInitial> model = modelNew();
    std::map<int, TxpSchedulePlannerGroupSchedule> rows;
    TxpScedulePlannerInitialWorkTheme *lecture = nullptr;
    TxpScedulePlannerInitialWorkTheme *seminar = nullptr;

    ModelStreamsResult()
    {
        TxpSchedulePlannerRepository &repo = model->Repository();
        repo.Teachers.Add(90); // other indices than in the groups model
        repo.Rooms.Add(290);
        repo.Processes.Add(3);
        TxpSchedulePlannerInitialWork *work = model->GetOrAddGroupTask(500, 500)->GetOrAddWork(700, 700, 1, 5);
        lecture = work->GetOrAddTheme(9001);
        lecture->OrgId = 2;
        lecture->SetPairsPerLesson(2);
        lecture->SetPairs(6);
        lecture->SetTeachers(QStringLiteral("11,12"));
        lecture->SetRooms(QStringLiteral("201"));
        TxpSchedulePlannerInitialWork *other = model->GetOrAddGroupTask(501, 501)->GetOrAddWork(701, 701, 2, 0);
        seminar = other->GetOrAddTheme(9002);
        seminar->SetPairsPerLesson(1);
        seminar->SetPairs(2);
        seminar->SetTeachers(QStringLiteral("13"));

        const int slotCount = repo.SlotsCount();
        TxpSchedulePlannerGroupSchedule &a = rows[500];
        // A std::map keeps references to its values valid when a key is added, so a is still good
        // after this line.
        TxpSchedulePlannerGroupSchedule &b = rows[501];
        a.resize(std::size_t(slotCount));
        b.resize(std::size_t(slotCount));
        const auto room = [&](int Id) { return repo.Rooms.Add(Id); };
        // The slot's own rooms (not the theme's) travel.
        a.Set(3, lecture, TXArray{room(201), room(202)});
        a.Set(10, lecture, TXArray{room(203)});
        a.Set(5, model->BusyTheme(), {});
        b.Set(2, lecture, TXArray{room(201)}); // the same stream lesson in the other group's row
        b.Set(7, seminar, {});
        b.Set(83, model->BusyTheme(), {});
    }
};

} // namespace

// Teachers, rooms and processes have to be translated from the result's indices to ids and then to
// this model's indices. The ids added first (13, 203 and 8) make the two repositories number
// differently, so an index copied as it is would show up as a wrong id.
TEST(PlannerModel, ApplyStreamSchedulesReinternsEveryId)
{
    auto model = modelNew();
    TxpSchedulePlannerRepository &repo = model->Repository();
    repo.Teachers.Add(13);
    repo.Rooms.Add(203);
    repo.Processes.Add(8);
    TxpSchedulePlannerInitialTask *t500 = model->GetOrAddGroupTask(500, 500);
    // Rows follow the order in which tasks are made, not their ids: 500 is row 0, 502 row 1 and
    // 501 row 2.
    TxpSchedulePlannerInitialTask *t502 = model->GetOrAddGroupTask(502, 502);
    TxpSchedulePlannerInitialTask *t501 = model->GetOrAddGroupTask(501, 501);
    TxpSchedulePlannerInitialWork *own = t500->GetOrAddWork(800, 800, 1, 0);
    {
        ModelStreamsResult streams;
        model->ApplyStreamSchedules(streams.rows, *streams.model);
        // The result model goes before the grid is read: nothing points into it.
    }
    ASSERT_EQ(model->Schedule().size(), 3u);
    ASSERT_EQ(model->Schedule().SlotCount(), 84u);
    EXPECT_EQ(model->Tasks().size(), 3u);
    EXPECT_EQ(model->Works(), (std::vector<TxpSchedulePlannerInitialWork *>{own}));

    ASSERT_EQ(t500->StreamWorks().size(), 1u);
    const TxpSchedulePlannerInitialWork *lectureWork = t500->StreamWorks()[0].get();
    EXPECT_EQ(lectureWork->PlanId(), 700);
    EXPECT_EQ(lectureWork->CourseId(), 700);
    EXPECT_EQ(lectureWork->EventToolId(), 1);
    EXPECT_EQ(lectureWork->ProcessIndex(), repo.Processes.IndexOf(5));
    // The lecture fills slots in two rows but is copied once, under its own task 500; the row of
    // 501 points to the same theme.
    ASSERT_EQ(lectureWork->Themes().size(), 1u);
    const TxpScedulePlannerInitialWorkTheme *lecture = lectureWork->Themes()[0].get();
    EXPECT_EQ(lecture->Id, 9001);
    EXPECT_EQ(lecture->OrgId, 2);
    EXPECT_EQ(lecture->PairsPerLesson(), 2);
    EXPECT_EQ(lecture->Pairs(), 6);
    EXPECT_EQ(lecture->Lessons(), 3);
    EXPECT_EQ(lectureWork->Pairs(), 6);
    // The texts reversed once more: teachers "11,12" there became 12, 11 in
    // its list, whose text "12,11" gives 11, 12 here.
    EXPECT_EQ(lecture->GetTeachersText(), QStringLiteral("11,12"));
    EXPECT_EQ(lecture->Teachers(), (std::vector<std::int32_t>{repo.Teachers.IndexOf(11), repo.Teachers.IndexOf(12)}));
    // Rooms from the last slot visited: the row of 501, slot 2, room 201.
    EXPECT_EQ(lecture->GetRoomsText(), QStringLiteral("201"));

    ASSERT_EQ(t501->StreamWorks().size(), 1u);
    const TxpScedulePlannerInitialWorkTheme *seminar = t501->StreamWorks()[0]->Themes()[0].get();
    EXPECT_EQ(t501->StreamWorks()[0]->ProcessIndex(), -1);
    EXPECT_EQ(seminar->Id, 9002);
    EXPECT_EQ(seminar->Teachers(), (std::vector<std::int32_t>{repo.Teachers.IndexOf(13)}));
    EXPECT_TRUE(t502->StreamWorks().empty());

    const TxpSchedulePlannerFullSchedule &grid = model->Schedule();
    const TxpScedulePlannerScheduleItem *a = grid[0];
    const TxpScedulePlannerScheduleItem *c = grid[1];
    const TxpScedulePlannerScheduleItem *b = grid[2];
    const TxpSchedulePlannerRepositoryItem &rooms = repo.Rooms;
    EXPECT_EQ(a[3].Theme, lecture);
    // The slot's rooms are the theme's list: 201, 202 reversed.
    EXPECT_EQ(grid.RoomList(a[3]), (TXArray{rooms.IndexOf(202), rooms.IndexOf(201)}));
    EXPECT_EQ(a[10].Theme, lecture);
    EXPECT_EQ(grid.RoomList(a[10]), (TXArray{rooms.IndexOf(203)}));
    EXPECT_EQ(a[5].Theme, model->BusyTheme());
    EXPECT_TRUE(grid.RoomList(a[5]).empty());
    EXPECT_EQ(b[2].Theme, lecture);
    EXPECT_EQ(b[7].Theme, seminar);
    EXPECT_EQ(b[83].Theme, model->BusyTheme());
    // Group 502 is not in the result, so its row exists but stays empty.
    for (int s = 0; s < 84; ++s)
        EXPECT_EQ(c[std::size_t(s)].Theme, nullptr);

    struct Slot { int row; int slot; bool preset; };
    for (const Slot p : {Slot{0, 3, true}, Slot{0, 5, true}, Slot{0, 4, false}, Slot{1, 3, false},
                         Slot{2, 2, true}, Slot{2, 83, true}, Slot{2, 3, false}})
        EXPECT_EQ(model->IsPresetSlot(p.row, p.slot), p.preset) << p.row << " " << p.slot;

    // The last visited slot wins: rows in task order (500, 502, 501), slots ascending.
    const TxpPlannerDay start = repo.StartDay();
    // Slot 2 wins over slot 10 because the row of 501 is visited last, though the slot is earlier
    // in the term.
    EXPECT_EQ(model->ThemeSlots().at(9001), 2);
    EXPECT_EQ(model->ThemeDates().at(9001), xp::plannerHours(start, 3));
    EXPECT_EQ(model->ThemeSlots().at(9002), 7);
    // With 4 pairs a day, slot 7 is day 7 / 4 = 1 and pair 7 % 4 + 1 = 4. The pair number takes
    // the place of the hour, which is why the date below ends in 4 / 24.
    EXPECT_EQ(model->ThemeDates().at(9002), xp::plannerHours(start + 1, 4));
    EXPECT_EQ(xp::plannerHoursToDateTime(model->ThemeDates().at(9002)), TDateTime(start + 1) + 4 / 24.0);
    // A busy mark is a visited slot too, under the busy theme's id 0 (which no theme refers to).
    EXPECT_EQ(model->ThemeSlots().at(0), 83);
    EXPECT_EQ(model->ThemeSlots().size(), 3u);
}

// The bits gather all rows: the lecture is at 3 and 10 in one row and at 2 in the other, so both
// its teachers are busy at 2, 3 and 10. The repository is completed after the apply, which still
// adds ids, and before the bits are built.
TEST(PlannerModel, PresetBitsPerSlotAfterApply)
{
    auto model = modelNew();
    model->GetOrAddGroupTask(500, 500);
    model->GetOrAddGroupTask(501, 501);
    ModelStreamsResult streams;
    model->ApplyStreamSchedules(streams.rows, *streams.model);
    TxpSchedulePlannerRepository &repo = model->Repository();
    repo.Complete();
    model->BuildPresetBits();
    ASSERT_TRUE(model->PresetBitsBuilt());

    const int t11 = repo.Teachers.IndexOf(11), t12 = repo.Teachers.IndexOf(12), t13 = repo.Teachers.IndexOf(13);
    const int r201 = repo.Rooms.IndexOf(201), r202 = repo.Rooms.IndexOf(202), r203 = repo.Rooms.IndexOf(203);
    const auto teacherSlots = [&](int Teacher) {
        std::vector<int> found;
        for (int s = 0; s < repo.SlotsCount(); ++s)
            if (model->TeacherPresetBusy(Teacher, s))
                found.push_back(s);
        return found;
    };
    const auto roomSlots = [&](int Room) {
        std::vector<int> found;
        for (int s = 0; s < repo.SlotsCount(); ++s)
            if (model->RoomPresetBusy(Room, s))
                found.push_back(s);
        return found;
    };
    EXPECT_EQ(teacherSlots(t11), (std::vector<int>{2, 3, 10}));
    EXPECT_EQ(teacherSlots(t12), (std::vector<int>{2, 3, 10}));
    EXPECT_EQ(teacherSlots(t13), (std::vector<int>{7}));
    // The rooms are the slot's own list, not the theme's.
    EXPECT_EQ(roomSlots(r201), (std::vector<int>{2, 3}));
    EXPECT_EQ(roomSlots(r202), (std::vector<int>{3}));
    EXPECT_EQ(roomSlots(r203), (std::vector<int>{10}));
    // One list more than there are teachers and rooms, empty.
    EXPECT_TRUE(teacherSlots(repo.Teachers.Count()).empty());
    EXPECT_TRUE(roomSlots(repo.Rooms.Count()).empty());
}

// The bits and theme maps describe one applied result, so the next apply has to drop them;
// otherwise old lessons would go on blocking their teachers and rooms. The bits must then be built
// again before they are read. The second result is empty and brings no new ids for the completed
// lists.
TEST(PlannerModel, ApplyAgainFreesThePresetBits)
{
    auto model = modelNew();
    model->GetOrAddGroupTask(500, 500);
    model->GetOrAddGroupTask(501, 501);
    ModelStreamsResult streams;
    model->ApplyStreamSchedules(streams.rows, *streams.model);
    model->Repository().Teachers.SetComplete();
    model->Repository().Rooms.SetComplete();
    model->BuildPresetBits();
    EXPECT_TRUE(model->PresetBitsBuilt());
    // An empty result: the grid stays, rows without lessons; the bits and the theme maps go.
    model->ApplyStreamSchedules({}, *streams.model);
    EXPECT_FALSE(model->PresetBitsBuilt());
    EXPECT_TRUE(model->ThemeSlots().empty());
    EXPECT_TRUE(model->ThemeDates().empty());
    ASSERT_EQ(model->Schedule().size(), 2u);
    EXPECT_FALSE(model->IsPresetSlot(0, 3));
}

// A theme is copied under its own task, so the apply adds task 500 while it works on the row of
// 501, and the grid grows to match the tasks. The new row 1 does not take the lesson over: slot 2
// is preset in row 0 alone.
TEST(PlannerModel, StreamTaskWithoutAGroupTaskGetsARow)
{
    auto model = modelNew();
    model->GetOrAddGroupTask(501, 501);
    ModelStreamsResult streams;
    // 500 has no group task here: its lecture, placed in 501's row, makes one.
    model->ApplyStreamSchedules(streams.rows, *streams.model);
    ASSERT_EQ(model->Tasks().size(), 2u);
    EXPECT_EQ(model->Tasks()[1]->Id(), 500);
    ASSERT_EQ(model->Schedule().size(), 2u);
    EXPECT_EQ(model->Schedule().SlotCount(), 84u);
    EXPECT_FALSE(model->IsPresetSlot(1, 2));
    EXPECT_TRUE(model->IsPresetSlot(0, 2));
}

// The room lists of the slots share one pool, but each slot must have a run of its own: writing 9
// through one slot may not reach the slot its list was taken from. The repeated Set also checks
// that the source is still read correctly when the append moves the storage.
TEST(PlannerModel, GridItemsOwnTheirRoomRuns)
{
    TxpSchedulePlannerFullSchedule grid(2, 3);
    ASSERT_EQ(grid.size(), 2u);
    ASSERT_EQ(grid.SlotCount(), 3u);
    auto model = modelNew();
    const TxpScedulePlannerInitialWorkTheme *busy = model->BusyTheme();
    grid.Set(grid[0][1], busy, TXArray{4, 5});
    // A list taken from the same pool, whose append moves the pool.
    for (int i = 0; i < 64; ++i)
        grid.Set(grid[1][2], busy, grid.Rooms(grid[0][1]));
    grid.Rooms(grid[1][2])[0] = 9;
    EXPECT_EQ(grid.RoomList(grid[0][1]), (TXArray{4, 5}));
    EXPECT_EQ(grid.RoomList(grid[1][2]), (TXArray{9, 5}));
    EXPECT_TRUE(grid.RoomList(grid[0][0]).empty());

    // A copy is whole on its own; rows added later are empty.
    TxpSchedulePlannerFullSchedule copy = grid;
    copy.Rooms(copy[0][1])[1] = 7;
    EXPECT_EQ(grid.RoomList(grid[0][1]), (TXArray{4, 5}));
    EXPECT_EQ(copy.RoomList(copy[0][1]), (TXArray{4, 7}));
    copy.resizeRows(3);
    EXPECT_EQ(copy[2][0].Theme, nullptr);
    EXPECT_EQ(copy[1][2].Theme, busy);
    copy.clear();
    EXPECT_TRUE(copy.empty());
}
