#pragma once

// The in-memory model of the demonstration-database generator: the
// organisation tree, the disciplines with the teachers and rooms that may
// serve them, the weekly plans per term and the lesson parts of the groups,
// with the random operations and the distribution algorithms. It knows
// nothing of the database. GUI thread, one run at a time.

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

class TSchedule;
class TFaculty;
class TCathedra;
class TProf;
class TDiscipline;
class TDisPlan;
class TGroupPlan;
class TGroupPart;
class TTeacher;
class TRoom;

struct TDemoShare
{
    int Quotient = 0;
    int Remainder = 0;
};

struct TDemoRange
{
    int Min = 0;
    int Max = 0;
};

// A name with its key: the string lists that carry the key as object.
struct TDemoNamedId
{
    QString Name;
    int Id = 0;
};
using TDemoNamedIds = std::vector<TDemoNamedId>;

// The generator's one random source: std::mt19937, reseeded by tests.
class TDemoRandom
{
public:
    void Seed(std::uint32_t Value) { m_engine.seed(Value); }
    // 0..N-1 for N > 0; 0 otherwise.
    int Random(int N);
    // Two words joined into a non-negative 63-bit number, taken modulo N
    // (modulo -N for a negative N); 0 for N = 0.
    std::int64_t Random64(std::int64_t N);

private:
    std::mt19937 m_engine;
};
TDemoRandom &DemoRandom();

using TDemoLogProc = std::function<void(const QString &Text)>;
// The run points it at the form's step log; empty at start.
TDemoLogProc &DemoLogProc();
void DemoLog(const QString &Text);

void ShuffleStrings(TDemoNamedIds &List);
template <typename T> void ShuffleList(std::vector<T> &List)
{
    for (int i = 1; i < int(List.size()); ++i)
        std::swap(List[size_t(i)], List[size_t(DemoRandom().Random(i))]);
}
int RandomBetween(int A, int B);
int PickFromRange(const TDemoRange &Range, bool Random);
// Raises with "Недостсточно " + Label when A div B is 0.
void SplitEvenly(const QString &Label, int A, int B, TDemoShare &Share);
int TakeShare(TDemoShare &Share);

class TIntList
{
public:
    void Add(int Value, bool AllowDuplicates);
    std::vector<int> Items;
};

using TTeachersList = std::vector<TTeacher *>;

class TTeacher
{
public:
    void AttachDiscipline(TDiscipline *Discipline);

    std::vector<TDiscipline *> Disciplines;
    std::vector<TGroupPart *> Parts;
    int Id = 0;
    QString Name;
    int Capacity = 18;
};

// Its items are the parts assigned to it.
class TRoom
{
public:
    std::vector<TGroupPart *> Items;
    int Id = 0;
    QString Name;
    int Capacity = 0;
};

class TGroupPart
{
public:
    TDiscipline *Discipline = nullptr;
    int KindId = 0;
    QString KindName;
    int Lessons = 0;
    // Index 1 and 2: the two halves; 0 is unused.
    std::array<TRoom *, 3> Rooms{};
    std::array<TTeacher *, 3> Teachers{};
    TGroupPlan *GroupPlan = nullptr;
};

class TTermDisPlan
{
public:
    int Term = 0;
    int KindId = 0;
    int Lessons = 0;
    QString KindName;
};

class TDisPlan
{
public:
    void SplitByKinds(int Term, TDemoNamedIds &Kinds);
    int TermLessons(int Term) const;
    int KindLessons(int Kind) const;
    void CollectKinds(TIntList &List) const;

    std::vector<std::unique_ptr<TTermDisPlan>> Items;
    TDiscipline *Discipline = nullptr;
    // Index 1..20.
    std::array<int, 21> Lessons{};
    int Total = 0;
};

class TGroupPlan
{
public:
    void Build(int Term);
    int TotalLessons() const;

    std::vector<std::unique_ptr<TGroupPart>> Parts;
    TProf *Prof = nullptr;
    int GroupId = 0;
    int Course = 0;
    QString Name;
};

class TProf
{
public:
    TGroupPlan *AddGroupPlan(int GroupId, const QString &Name, int Course);
    TDisPlan *FindPlan(const TDiscipline *Discipline) const;
    TDisPlan *AddDisciplineLessons(TDiscipline *Discipline, int Term, int N);
    void DistributeRandomly(int Terms, int PerTerm);
    void DistributeWeekly(TSchedule *Schedule, int Terms, int PerWeek, int Reserve);
    void BuildGroupPlans(int Half);

    std::vector<std::unique_ptr<TDisPlan>> Plans;
    std::vector<std::unique_ptr<TGroupPlan>> GroupPlans;
    int Id = 0;
    QString Name;
    TCathedra *Cathedra = nullptr;
    // Index 1..10: groups per course year.
    std::array<int, 11> GroupsPerCourse{};
};

class TDiscipline
{
public:
    int WeeklyGroupLessons() const;
    void ResetLoads(int TeacherCapacity, int RoomCapacity);
    bool AssignTeachersAndRooms();

    std::vector<TProf *> Profs;
    std::vector<TGroupPart *> Parts;
    std::vector<TTeacher *> Teachers;
    std::vector<TRoom *> Rooms;
    int Id = 0;
    QString Name;
    TCathedra *Cathedra = nullptr;
    int Total = 0;
};

class TCathedra
{
public:
    TProf *AddProf();
    TDiscipline *AddDiscipline(int Id);
    TTeacher *AddTeacher();

    std::vector<TDiscipline *> Disciplines;
    std::vector<TProf *> Profs;
    std::vector<TTeacher *> Teachers;
    int Id = 0;
    TFaculty *Faculty = nullptr;
    QString Name;
    int LeadOrderId = 0;
    QDate LeadOrderDate;
    int StaffOrderId = 0;
    QDate StaffDate;
    QString ShortName;
    int GroupId = 0;
};

class TFaculty
{
public:
    TCathedra *AddCathedra();

    std::vector<std::unique_ptr<TCathedra>> Cathedras;
    TSchedule *Schedule = nullptr;
    int Id = 0;
    QString Name;
    QString ShortName;
    int CycleId = 0;
    TDemoNamedIds Orders;
};

class TSchedule
{
public:
    static constexpr int TermLists = 21;

    TSchedule();
    ~TSchedule();
    TSchedule(const TSchedule &) = delete;
    TSchedule &operator=(const TSchedule &) = delete;

    void Clear();
    TFaculty *AddFaculty();
    TRoom *AddRoom(int Id, const QString &Name);
    TTeacher *AddTeacher(bool AttachToAll);
    TProf *AddProf();
    TDiscipline *FindDiscipline(int Id) const;
    TDiscipline *GetDiscipline(int Id);
    int TermCount(int Term) const;
    TDiscipline *TermDiscipline(int Term, int I) const;
    void DistributeDisciplines(int Terms);
    void ShuffleTerms();
    void SortTerms();
    int CollectIdleTeachers(TTeachersList &List) const;

    std::vector<std::unique_ptr<TFaculty>> Faculties;
    std::vector<std::unique_ptr<TRoom>> Rooms;
    std::vector<std::unique_ptr<TTeacher>> Teachers;
    std::vector<std::unique_ptr<TProf>> Profs;
    // Index 0 owns every discipline; 1..20 refer to those taught in term t.
    std::vector<std::unique_ptr<TDiscipline>> AllDisciplines;
    std::array<std::vector<TDiscipline *>, TermLists> TermDisciplines;
    TDemoNamedIds LessonKinds;
};

// The load reports the timetable step logs after the assignment.
void LogRoomLoad(const TRoom &Room);
void LogTeacherLoad(const TTeacher &Teacher);
