/*
 * Builds and balances the in-memory timetable model in which TSchedule owns faculties, rooms,
 * teachers, professions and disciplines, linked to each other by plain pointers. Disciplines are
 * spread over term lists, TProf turns those lists into lesson counts per term, TDisPlan splits the
 * counts by lesson kind, and TGroupPlan turns the pieces into parts that receive teachers and
 * rooms. The steps depend on this order, since each reads what the previous one stored. For a new
 * assignment, ResetLoads comes first, then BuildGroupPlans, then AssignTeachersAndRooms, because
 * ResetLoads also empties the part lists that building fills. Random choices share one generator,
 * so adding or removing a draw shifts the ones after it.
 */
#include "demofilltypes.h"

#include "Exception.h"
#include "Format.h"

#include <algorithm>

namespace {

// Checks for a receiver before formatting, so a run without a log skips the cost of building the
// text.
void logf(const char *Format, const QVariantList &Args)
{
    if (DemoLogProc())
        DemoLog(xp::format(QString::fromUtf8(Format), Args));
}

} // namespace

// Returns 0..N-1. An N of zero or less returns 0 without drawing, because the distribution needs a
// lower bound no greater than its upper one. The standard leaves the distribution's algorithm
// open, so the same seed can give other values with another standard library.
int TDemoRandom::Random(int N)
{
    if (N <= 0)
        return 0;
    return int(std::uniform_int_distribution<int>(0, N - 1)(m_engine));
}

std::int64_t TDemoRandom::Random64(std::int64_t N)
{
    // Zero has to be caught here, as the remainder below would divide by it.
    if (N == 0)
        return 0;
    // Two separate statements fix which draw becomes the high half; swapping them would change the
    // results for a given seed. The mask keeps the high half from reaching the sign bit.
    const std::uint64_t high = m_engine() & 0x7fffffffu;
    const std::uint64_t low = m_engine();
    const auto joined = std::int64_t((high << 32) | low);
    // For a negative N the remainder is taken by -N: 0..-N-1.
    return joined % (N < 0 ? -N : N);
}

// Hands out a reference to the single shared generator. Copying it instead of keeping the
// reference would repeat the same draws in both copies.
TDemoRandom &DemoRandom()
{
    static TDemoRandom random;
    return random;
}

// Returns the receiver by reference, so assigning to the result installs it and assigning an empty
// function turns logging off.
TDemoLogProc &DemoLogProc()
{
    static TDemoLogProc proc;
    return proc;
}

void DemoLog(const QString &Text)
{
    if (DemoLogProc())
        DemoLogProc()(Text);
}

void ShuffleStrings(TDemoNamedIds &List)
{
    ShuffleList(List);
}

// Both ends are included: 3 and 7 give 3 + (0..4). The subtraction is done in 64 bits so that a
// wide range cannot overflow int. Reversed bounds do not fail: 5 and 2 give N = -2, hence 5 or 6,
// and B = A - 1 gives A.
int RandomBetween(int A, int B)
{
    return int(A + DemoRandom().Random64(std::int64_t(B) - A + 1));
}

// The fixed choice takes Min and leaves the shared generator untouched.
int PickFromRange(const TDemoRange &Range, bool Random)
{
    return Random ? RandomBetween(Range.Min, Range.Max) : Range.Min;
}

// Prepares the division of A items among B receivers, which TakeShare then hands out one receiver
// at a time. 17 among 5 gives quotient 3 and remainder 2. It throws when a receiver could not get
// even one item, with Label naming what is short; a zero B ends in the same exception.
void SplitEvenly(const QString &Label, int A, int B, TDemoShare &Share)
{
    // A zero divisor gives a zero quotient: the same message, no crash.
    Share.Quotient = B == 0 ? 0 : A / B;
    Share.Remainder = B == 0 ? 0 : A % B;
    if (Share.Quotient == 0)
        throw Exception(QStringLiteral("Недостсточно ") + Label);
}

// Uses up the remainder first, so the larger shares come at the start: 17 among 5 is taken as 4,
// 4, 3, 3, 3. Call it once per receiver, as each call changes Share.
int TakeShare(TDemoShare &Share)
{
    int result = Share.Quotient;
    if (Share.Remainder > 0) {
        ++result;
        --Share.Remainder;
    }
    return result;
}

// With duplicates disallowed, a repeated value is dropped silently and the first position is kept.
void TIntList::Add(int Value, bool AllowDuplicates)
{
    if (!AllowDuplicates && std::find(Items.begin(), Items.end(), Value) != Items.end())
        return;
    Items.push_back(Value);
}

// Records the link on both sides, without checking for an existing one. The teacher's own list
// serves as a tie-break in AssignTeachersAndRooms and decides who is idle in CollectIdleTeachers.
void TTeacher::AttachDiscipline(TDiscipline *Discipline)
{
    Disciplines.push_back(Discipline);
    Discipline->Teachers.push_back(this);
}

// --- TDisPlan

void TDisPlan::SplitByKinds(int Term, TDemoNamedIds &Kinds)
{
    // Old items of the affected terms go first, so a repeated split replaces them instead of
    // adding to them. A Term of zero or less means all terms, 1 to 20.
    std::erase_if(Items, [Term](const std::unique_ptr<TTermDisPlan> &i) { return Term <= 0 || i->Term == Term; });
    const int first = Term <= 0 ? 1 : Term;
    const int last = Term <= 0 ? 20 : Term;
    logf("%s - разбивка по видам занятий", {Discipline->Name});
    for (int t = first; t <= last; ++t) {
        if (Lessons[size_t(t)] <= 0)
            continue;
        // Shuffles the caller's list in place, so each term starts with a different kind and the
        // caller finds the order changed afterwards.
        ShuffleStrings(Kinds);
        int r = Lessons[size_t(t)];
        logf(" %d-й семестр %d занятий", {t, r});
        size_t k = 0;
        // A plan with lessons but no kinds to split them into keeps them unsplit.
        while (r > 0 && k < Kinds.size()) {
            auto item = std::make_unique<TTermDisPlan>();
            // Takes between half and all of what is left. With 5 lessons the first draw is 2..5;
            // if it gives 3, the next is 1..2. For r = 1 the lower bound is 0, and the max keeps
            // an empty item from being stored.
            item->Lessons = std::max(1, RandomBetween(r / 2, r));
            item->KindId = Kinds[k].Id;
            item->KindName = Kinds[k].Name;
            item->Term = t;
            logf("\t  %s - %d занятий", {item->KindName, item->Lessons});
            r -= item->Lessons;
            Items.push_back(std::move(item));
            ++k;
        }
        // Lessons left when the kinds run out go one each to this term's items. The term check is
        // needed because Items also holds the other terms.
        for (const auto &item : Items) {
            if (r <= 0)
                break;
            if (item->Term != t)
                continue;
            ++item->Lessons;
            logf("\t+%s", {item->KindName});
            --r;
        }
    }
}

int TDisPlan::TermLessons(int Term) const
{
    int sum = 0;
    for (const auto &item : Items)
        if (item->Term == Term)
            sum += item->Lessons;
    return sum;
}

int TDisPlan::KindLessons(int Kind) const
{
    int sum = 0;
    for (const auto &item : Items)
        if (item->KindId == Kind)
            sum += item->Lessons;
    return sum;
}

// Adds to whatever List already holds, so calling it for several plans gathers their distinct
// kinds.
void TDisPlan::CollectKinds(TIntList &List) const
{
    for (const auto &item : Items)
        List.Add(item->KindId, false);
}

// --- TGroupPlan

void TGroupPlan::Build(int Term)
{
    // The disciplines refer to the old parts: drop those references first.
    for (const auto &part : Parts)
        std::erase(part->Discipline->Parts, part.get());
    // Destroys the parts. Teachers and rooms also keep plain pointers to them from an earlier
    // assignment, which is why ResetLoads has to clear those lists before a rebuild.
    Parts.clear();
    logf("формирование плана по %s для %s группы %d курса на %d семестр", {Prof->Name, Name, Course, Term});
    // Tested after the clearing, so a term out of range leaves an empty plan and not the previous
    // one.
    if (Term < 1 || Term > 20)
        return;
    for (const auto &plan : Prof->Plans) {
        if (plan->Lessons[size_t(Term)] < 1)
            continue;
        // Parts come from the items made by SplitByKinds; a plan with lessons but no items for the
        // term yields none.
        for (const auto &item : plan->Items) {
            if (item->Term != Term)
                continue;
            auto part = std::make_unique<TGroupPart>();
            part->Discipline = plan->Discipline;
            part->KindId = item->KindId;
            part->KindName = item->KindName;
            part->Lessons = item->Lessons;
            part->GroupPlan = this;
            logf("\t   %s / %s - %d занятий", {plan->Discipline->Name, item->KindName, item->Lessons});
            // The discipline gets a plain pointer while this plan keeps ownership. The pointer
            // must be taken before the move, which empties the local variable.
            plan->Discipline->Parts.push_back(part.get());
            Parts.push_back(std::move(part));
        }
    }
}

int TGroupPlan::TotalLessons() const
{
    int sum = 0;
    for (const auto &part : Parts)
        sum += part->Lessons;
    return sum;
}

// --- TProf

TGroupPlan *TProf::AddGroupPlan(int GroupId, const QString &Name, int Course)
{
    // The counter feeds WeeklyGroupLessons and covers courses 1 to 10, that is terms 1 to 20. A
    // group of another course still gets its plan but is not counted.
    if (Course >= 1 && Course <= 10)
        ++GroupsPerCourse[size_t(Course)];
    auto plan = std::make_unique<TGroupPlan>();
    plan->Prof = this;
    plan->GroupId = GroupId;
    plan->Name = Name;
    plan->Course = Course;
    GroupPlans.push_back(std::move(plan));
    return GroupPlans.back().get();
}

TDisPlan *TProf::FindPlan(const TDiscipline *Discipline) const
{
    for (const auto &plan : Plans)
        if (plan->Discipline == Discipline)
            return plan.get();
    return nullptr;
}

// Adds N lessons to the plan of the discipline, creating the plan when there is none. Term 0
// stands for lessons not yet tied to a term: it creates a new plan with only the total set. A term
// outside 0..20 changes nothing and returns null. The discipline's own Total grows as well and
// sums over the professions that use it.
TDisPlan *TProf::AddDisciplineLessons(TDiscipline *Discipline, int Term, int N)
{
    if (Term < 0 || Term > 20)
        return nullptr;
    logf("\t\tcid=%d %s %d занятий %d семестр", {Discipline->Id, Discipline->Name, N, Term});
    Discipline->Total += N;
    if (Term > 0) {
        if (TDisPlan *plan = FindPlan(Discipline)) {
            plan->Lessons[size_t(Term)] += N;
            plan->Total += N;
            return plan;
        }
    }
    auto plan = std::make_unique<TDisPlan>();
    plan->Discipline = Discipline;
    if (Term > 0)
        plan->Lessons[size_t(Term)] = N;
    plan->Total = N;
    Discipline->Profs.push_back(this);
    Plans.push_back(std::move(plan));
    return Plans.back().get();
}

void TProf::DistributeRandomly(int Terms, int PerTerm)
{
    logf("%s - дисциплины ", {Name});
    // Needed because the draw below would give index 0 into an empty list.
    if (Plans.empty())
        return;
    for (int term = 1; term <= Terms; ++term) {
        logf("\t%d - семестр ", {term});
        int rest = PerTerm;
        while (rest > 0) {
            TDisPlan *plan = Plans[size_t(DemoRandom().Random(int(Plans.size())))].get();
            // The +1 turns 0..n-1 into 1..n, so with a Total of 12 and 5 lessons left the step is
            // 1 to 5. It is at least 1 even for a Total of zero, so the loop always ends.
            const int n = DemoRandom().Random(std::min(plan->Total, rest)) + 1;
            AddDisciplineLessons(plan->Discipline, term, n);
            plan->Total -= n;
            rest -= n;
        }
    }
}

void TProf::DistributeWeekly(TSchedule *Schedule, int Terms, int PerWeek, int Reserve)
{
    logf("%s расределение дисциплин по семестрам", {Name});
    for (int i = 1; i <= Terms; ++i) {
        DemoLog(QString::number(i) + QStringLiteral(" семестр "));
        int d = PerWeek;
        int v = Reserve;
        int j = 0;
        while (d > 0) {
            // Limits a step to 6 lessons and, while v is positive, leaves at least one for each of
            // the v disciplines still expected. With d = 10 and v = 8 the draw is 1..3; after a 3,
            // d and v are both 7 and the next draw can only be 1.
            const int b = int(1 + DemoRandom().Random64(std::min(d - v + 1, 6)));
            // The term list may be shorter than the load requires; what is left then goes to the
            // plans below.
            if (j < Schedule->TermCount(i)) {
                AddDisciplineLessons(Schedule->TermDiscipline(i, j), i, b);
                ++j;
                d -= b;
                --v;
            } else {
                DemoLog(QStringLiteral("!!! не распределено занятий ") + QString::number(d));
                break;
            }
        }
        // Raises plans that already have lessons in this term. With 7 lessons over and three such
        // plans, q is 2 and r is 1, so they get 3, 2 and 2. Both totals are adjusted here by hand
        // because AddDisciplineLessons is not used.
        if (d > 0 && !Plans.empty()) {
            const int q = d / int(Plans.size());
            int r = d % int(Plans.size());
            for (const auto &plan : Plans) {
                if (d <= 0)
                    break;
                if (plan->Lessons[size_t(i)] <= 0)
                    continue;
                int a = q;
                if (r > 0) {
                    ++a;
                    --r;
                }
                plan->Lessons[size_t(i)] += a;
                plan->Total += a;
                plan->Discipline->Total += a;
                logf("+%s %d занятий", {plan->Discipline->Name, q});
                d -= a;
            }
        }
    }
}

void TProf::BuildGroupPlans(int Half)
{
    // Converts course and half-year to a running term: course 3 with Half 1 gives term 5, with
    // Half 2 term 6.
    for (const auto &plan : GroupPlans)
        plan->Build(Half + 2 * plan->Course - 2);
}

// --- TDiscipline

int TDiscipline::WeeklyGroupLessons() const
{
    int sum = 0;
    for (const TProf *prof : Profs) {
        const TDisPlan *plan = prof->FindPlan(this);
        if (!plan)
            continue;
        // Two terms make a course, so (t + 1) / 2 maps terms 3 and 4 to course 2. Three groups
        // there with 4 and 2 lessons add 3 * 4 + 3 * 2 = 18.
        for (int t = 1; t <= 20; ++t)
            sum += prof->GroupsPerCourse[size_t((t + 1) / 2)] * plan->Lessons[size_t(t)];
    }
    return sum;
}

// Prepares the discipline for a new assignment. Teachers and rooms may be shared between
// disciplines, and each call restores their full capacity, so reset all disciplines before
// assigning the first one.
void TDiscipline::ResetLoads(int TeacherCapacity, int RoomCapacity)
{
    Parts.clear();
    for (TTeacher *teacher : Teachers) {
        teacher->Capacity = TeacherCapacity;
        teacher->Parts.clear();
    }
    for (TRoom *room : Rooms) {
        room->Capacity = RoomCapacity;
        room->Items.clear();
    }
}

namespace {

// Moves item i down while its capacity is below its successor's.
template <typename T> void sinkByCapacity(std::vector<T *> &List, size_t I)
{
    while (I + 1 < List.size() && List[I]->Capacity < List[I + 1]->Capacity) {
        std::swap(List[I], List[I + 1]);
        ++I;
    }
}

} // namespace

// Greedy assignment: the largest parts come first, each going to the teacher and the room with the
// most free capacity. Returns true when there is nothing to place. On false, the parts placed so
// far keep their teachers and rooms and the capacities stay reduced; ResetLoads restores the
// capacities and empties the load lists.
bool TDiscipline::AssignTeachersAndRooms()
{
    if (Parts.empty())
        return true;
    logf("%s Назначение преподавателей и кабинетов %d", {Name, int(Parts.size())});
    if (Teachers.empty()) {
        DemoLog(QStringLiteral("!!! нет преподавателей "));
        return false;
    }
    if (Rooms.empty()) {
        DemoLog(QStringLiteral("!!! нет кабинетов "));
        return false;
    }
    // Each part is assigned twice, into slots 1 and 2, and capacities are not restored in between.
    // A part of 4 lessons therefore takes 8 from the capacities overall.
    for (size_t h = 1; h <= 2; ++h) {
        // Among equally free teachers the one with fewer disciplines comes first, which spares
        // those who are needed elsewhere.
        std::sort(Teachers.begin(), Teachers.end(), [](const TTeacher *a, const TTeacher *b) {
            if (a->Capacity != b->Capacity)
                return a->Capacity > b->Capacity;
            return a->Disciplines.size() < b->Disciplines.size();
        });
        std::sort(Rooms.begin(), Rooms.end(), [](const TRoom *a, const TRoom *b) { return a->Capacity > b->Capacity; });
        std::sort(Parts.begin(), Parts.end(), [](const TGroupPart *a, const TGroupPart *b) { return a->Lessons > b->Lessons; });
        for (TGroupPart *part : Parts) {
            TTeacher *teacher = Teachers.front();
            TRoom *room = Rooms.front();
            logf("\t%s группа %s(%s) %d занятий ",
                 {part->KindName, part->GroupPlan ? part->GroupPlan->Name : QString(),
                  part->GroupPlan && part->GroupPlan->Prof ? part->GroupPlan->Prof->Name : QString(), part->Lessons});
            // The front teacher has the largest free capacity, so if the part does not fit here it
            // fits nobody. The same holds for the room below.
            if (part->Lessons > teacher->Capacity) {
                DemoLog(QStringLiteral("!!! нет свободных преподавателей"));
                return false;
            }
            if (part->Lessons > room->Capacity) {
                DemoLog(QStringLiteral("!!! нет свободных кабинетов"));
                return false;
            }
            part->Teachers[h] = teacher;
            part->Rooms[h] = room;
            logf("\t\tназначены %s (%d) %s (%d)", {teacher->Name, teacher->Capacity, room->Name, room->Capacity});
            teacher->Capacity -= part->Lessons;
            room->Capacity -= part->Lessons;
            teacher->Parts.push_back(part);
            room->Items.push_back(part);
            // Only the front element lost capacity, so moving it down restores the order without a
            // full sort. Capacities 20, 18, 18 become 16, 18, 18 after a part of 4, and then 18,
            // 18, 16.
            sinkByCapacity(Teachers, 0);
            sinkByCapacity(Rooms, 0);
        }
    }
    return true;
}

// --- TCathedra, TFaculty

TProf *TCathedra::AddProf()
{
    TProf *prof = Faculty->Schedule->AddProf();
    prof->Cathedra = this;
    Profs.push_back(prof);
    return prof;
}

TDiscipline *TCathedra::AddDiscipline(int Id)
{
    // May return a discipline that already exists under this Id. Its Cathedra then points to the
    // latest caller, while earlier lists still contain it.
    TDiscipline *discipline = Faculty->Schedule->GetDiscipline(Id);
    discipline->Cathedra = this;
    Disciplines.push_back(discipline);
    return discipline;
}

TTeacher *TCathedra::AddTeacher()
{
    // False leaves the teacher without disciplines; AttachDiscipline makes the links one by one.
    TTeacher *teacher = Faculty->Schedule->AddTeacher(false);
    Teachers.push_back(teacher);
    return teacher;
}

TCathedra *TFaculty::AddCathedra()
{
    auto cathedra = std::make_unique<TCathedra>();
    cathedra->Faculty = this;
    Cathedras.push_back(std::move(cathedra));
    return Cathedras.back().get();
}

// --- TSchedule

TSchedule::TSchedule() = default;
TSchedule::~TSchedule() = default;

// Destroys the whole model, so pointers handed out earlier by the Add and Get methods become
// invalid. The term lists hold plain pointers into AllDisciplines and are emptied before their
// owner.
void TSchedule::Clear()
{
    for (auto &list : TermDisciplines)
        list.clear();
    Faculties.clear();
    Rooms.clear();
    Teachers.clear();
    Profs.clear();
    AllDisciplines.clear();
    LessonKinds.clear();
}

TFaculty *TSchedule::AddFaculty()
{
    auto faculty = std::make_unique<TFaculty>();
    faculty->Schedule = this;
    Faculties.push_back(std::move(faculty));
    return Faculties.back().get();
}

TRoom *TSchedule::AddRoom(int Id, const QString &Name)
{
    auto room = std::make_unique<TRoom>();
    room->Id = Id;
    room->Name = Name;
    // Links the room to the disciplines known at this moment. One created later does not get it,
    // so disciplines have to exist before the rooms are added.
    for (TDiscipline *discipline : TermDisciplines[0])
        discipline->Rooms.push_back(room.get());
    Rooms.push_back(std::move(room));
    return Rooms.back().get();
}

// AttachToAll fills only the disciplines' side, again for those that exist already; the teacher's
// own Disciplines list stays empty.
TTeacher *TSchedule::AddTeacher(bool AttachToAll)
{
    auto teacher = std::make_unique<TTeacher>();
    if (AttachToAll)
        for (TDiscipline *discipline : TermDisciplines[0])
            discipline->Teachers.push_back(teacher.get());
    Teachers.push_back(std::move(teacher));
    return Teachers.back().get();
}

TProf *TSchedule::AddProf()
{
    Profs.push_back(std::make_unique<TProf>());
    return Profs.back().get();
}

TDiscipline *TSchedule::FindDiscipline(int Id) const
{
    for (TDiscipline *discipline : TermDisciplines[0])
        if (discipline->Id == Id)
            return discipline;
    return nullptr;
}

// List 0 is the master list of all disciplines and the one searched by Id. Keeping Ids unique
// relies on creating disciplines through this method.
TDiscipline *TSchedule::GetDiscipline(int Id)
{
    if (TDiscipline *found = FindDiscipline(Id))
        return found;
    auto discipline = std::make_unique<TDiscipline>();
    discipline->Id = Id;
    TermDisciplines[0].push_back(discipline.get());
    AllDisciplines.push_back(std::move(discipline));
    return AllDisciplines.back().get();
}

// An out-of-range term counts as empty, which lets callers loop over terms without checking the
// limit themselves.
int TSchedule::TermCount(int Term) const
{
    if (Term < 0 || Term >= TermLists)
        return 0;
    return int(TermDisciplines[size_t(Term)].size());
}

TDiscipline *TSchedule::TermDiscipline(int Term, int I) const
{
    if (I < 0 || I >= TermCount(Term))
        return nullptr;
    return TermDisciplines[size_t(Term)][size_t(I)];
}

// Gives each discipline a run of consecutive terms. It appends to the term lists without clearing
// them, so a second call adds to the first result.
void TSchedule::DistributeDisciplines(int Terms)
{
    DemoLog(QStringLiteral("Распределение дисциплин по семестрам"));
    ShuffleList(TermDisciplines[0]);
    int j = 0;
    for (TDiscipline *discipline : TermDisciplines[0]) {
        logf(" %s", {discipline->Name});
        ++j;
        // The run always contains term j: with 8 terms the third discipline starts in 1..3 and
        // ends in 3..8. As j cycles through the terms, having at least as many disciplines as
        // terms leaves no term empty.
        const int first = RandomBetween(1, j);
        const int last = RandomBetween(j, Terms);
        for (int t = first; t <= last && t < TermLists; ++t) {
            TermDisciplines[size_t(t)].push_back(discipline);
            logf("   %d семестр", {t});
        }
        if (j >= Terms)
            j = 0;
    }
}

void TSchedule::ShuffleTerms()
{
    for (auto &list : TermDisciplines)
        ShuffleList(list);
}

// Puts the disciplines with the fewest lessons so far first. DistributeWeekly reads the term lists
// from the front, so these are served first. List 0 keeps its order.
void TSchedule::SortTerms()
{
    for (int t = 1; t < TermLists; ++t)
        std::sort(TermDisciplines[size_t(t)].begin(), TermDisciplines[size_t(t)].end(),
                  [](const TDiscipline *a, const TDiscipline *b) { return a->Total < b->Total; });
}

// Appends to List and returns its full size, which includes entries that were there before the
// call.
int TSchedule::CollectIdleTeachers(TTeachersList &List) const
{
    for (const auto &teacher : Teachers)
        if (teacher->Disciplines.empty())
            List.push_back(teacher.get());
    return int(List.size());
}

// --- load reports

namespace {

// Head must take a string and then a number. An empty load prints nothing, so unused rooms and
// teachers do not appear in the log.
void logLoad(const char *Head, const QString &Name, const std::vector<TGroupPart *> &Parts)
{
    int sum = 0;
    for (const TGroupPart *part : Parts)
        sum += part->Lessons;
    if (sum <= 0)
        return;
    logf(Head, {Name, sum});
    for (const TGroupPart *part : Parts)
        logf("  группа %s дисциплина %s/%s - %d занятий",
             {part->GroupPlan ? part->GroupPlan->Name : QString(),
              part->Discipline ? part->Discipline->Name : QString(), part->KindName, part->Lessons});
}

} // namespace

void LogRoomLoad(const TRoom &Room)
{
    logLoad(" Загрузка кабинета %s - %d", Room.Name, Room.Items);
}

void LogTeacherLoad(const TTeacher &Teacher)
{
    logLoad(" Загрузка преподавателя %s - %d", Teacher.Name, Teacher.Parts);
}
