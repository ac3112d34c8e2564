#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

// A generated timetabling instance for the planner benchmark: a neutral
// description that is written out as our database rows and as the peer's
// input. Every instance is built around a clash-free weekly timetable (the
// planted week), so a plan without hard violations always exists.

enum class PlannerInstanceProfile {
    // Weekly-periodic: every work the same lessons each week over the whole
    // term, weekly restrictions only, Sundays the only days off.
    Comparable,
    // Our own scaling and behaviour: holidays, an examination week with exam
    // and credit kinds and their free days before, dated restrictions, a
    // few preset times, a lesson kind with a step in days and streams with a
    // step in weeks. Still built around a planted plan.
    Realistic,
};

// A lesson on a date of the term: its day and first pair.
struct PlannerDatedLesson
{
    QDate Date;
    int Pair = 1;

    friend bool operator==(const PlannerDatedLesson &, const PlannerDatedLesson &) = default;
};

// A weekly time: Day 1 = Monday … 6 = Saturday, Pair 1..PairsPerDay (the
// first pair of the lesson).
struct PlannerWeekSlot
{
    int Day = 1;
    int Pair = 1;

    friend bool operator==(const PlannerWeekSlot &, const PlannerWeekSlot &) = default;
};

struct PlannerInstanceTeacher
{
    int Id = 0;
    QString LastName;
    QString FirstName;
    QString MiddleName;
    int WeeklyPairsCap = 0;
    int CathedraId = 0;
};

struct PlannerInstanceRoom
{
    int Id = 0;
    QString Name;
    int TypeId = 0;
    std::vector<int> Alternatives; // other rooms of the same type
};

struct PlannerInstanceRoomType
{
    int Id = 0;
    QString Name;
};

struct PlannerInstanceGroup
{
    int Id = 0;
    QString Name;
};

struct PlannerInstanceDiscipline
{
    int Id = 0;
    QString Name;
};

struct PlannerInstanceTheme
{
    int Id = 0;
    int Number = 0; // 1.. within its work
    int Pairs = 0;  // a multiple of the work's pairs per lesson
};

// One work: a plan of a group or a stream's item. The comparable profile
// gives each plan one lesson kind; the realistic one may end a plan with an
// exam or a credit, a work of its own under the same plan id that follows
// the plan's work in Works (its theme waits for the plan's last theme).
struct PlannerInstanceWork
{
    int Id = 0;       // plan id (group) or stream item id (stream)
    int GroupId = 0;  // 0 for a stream work
    int StreamId = 0; // 0 for a group work
    int DisciplineId = 0;
    int LessonKindId = 0;
    int TeacherId = 0;
    int RoomId = 0;
    int PairsPerLesson = 1;
    std::vector<PlannerInstanceTheme> Themes;
    // The planted week: one slot per weekly lesson, ascending.
    std::vector<PlannerWeekSlot> Planted;
    // Realistic profile: the lessons the planted week gives over the term,
    // in order (an exam: its exam day), the first PresetLessons of them
    // preset at their times; a stream's step in weeks; an exam or credit
    // with its free days before (−1: none).
    std::vector<PlannerDatedLesson> Lessons;
    int PresetLessons = 0;
    int StepInWeeks = 0;
    bool IsExam = false;
    int BeforeExamSpace = -1;

    int LessonsPerWeek() const { return int(Planted.size()); }
    int TotalPairs() const;
};

struct PlannerInstanceStream
{
    int Id = 0;
    QString Name;
    std::vector<int> GroupIds;
};

// A weekly busy pair of a teacher, room or group for the whole term, or
// (realistic profile) from From to To only.
struct PlannerInstanceBusy
{
    int Id = 0; // the teacher, room or group
    PlannerWeekSlot Slot;
    QDate From; // null: the whole term
    QDate To;

    bool Dated() const { return From.isValid(); }
};

struct PlannerInstanceLessonKind
{
    int Id = 0;
    QString Name;
    int ExamType = 0;   // 9 an exam, 7 a credit, 0 neither (the kind's final-control type)
    int StepInDays = 0; // days from one lesson of the kind to the next, 0 none
};

// A period of the study calendar, the same for every group.
struct PlannerInstancePeriod
{
    QDate From;
    QDate To;
    int ProcessId = 0;
};

struct PlannerInstance
{
    std::uint32_t Seed = 0;
    int Size = 0; // study groups
    PlannerInstanceProfile Profile = PlannerInstanceProfile::Comparable;

    QDate TermStart; // a Monday
    int Weeks = 0;
    QDate TermEnd() const { return TermStart.addDays(Weeks * 7 - 1); }
    int PairsPerDay = 0;
    int TermId = 0;
    int StudyProcessId = 0; // the process of the groups' study periods
    // Realistic profile: the study weeks (the rest of the term is the
    // examination period, of its own process), holidays (in no period), the
    // free days before an exam and before a credit (the disciplines' own).
    int StudyWeeks = 0;
    int ExamProcessId = 0;
    std::vector<QDate> Holidays;
    int ExamSpace = -1;
    int CreditSpace = -1;

    std::vector<PlannerInstanceGroup> Groups;
    std::vector<PlannerInstanceTeacher> Teachers;
    std::vector<PlannerInstanceRoomType> RoomTypes;
    std::vector<PlannerInstanceRoom> Rooms;
    std::vector<PlannerInstanceDiscipline> Disciplines;
    std::vector<PlannerInstanceLessonKind> LessonKinds;
    std::vector<PlannerInstanceStream> Streams;
    // Stream works first, then the groups' plans, each in id order.
    std::vector<PlannerInstanceWork> Works;

    std::vector<PlannerInstanceBusy> TeacherBusy;
    std::vector<PlannerInstanceBusy> RoomBusy;
    std::vector<PlannerInstanceBusy> GroupBusy;

    // Lessons a week over all works (the peer's weekly activities) and in the term.
    int WeeklyLessons() const;
    int TermLessons() const;
    bool Realistic() const { return Profile == PlannerInstanceProfile::Realistic; }
    // The periods of every group's calendar: Monday to Saturday of each week;
    // in the realistic profile the study weeks without the holidays, then
    // the examination period.
    std::vector<PlannerInstancePeriod> Periods() const;
    const PlannerInstanceLessonKind *LessonKind(int Id) const;
};

// The default series of sizes (study groups) and the larger ones behind a switch.
std::vector<int> plannerDefaultSizes();
std::vector<int> plannerLargeSizes();

// The same seed, size and profile give the same instance on every run and
// every machine (the generator draws from its own fixed-width engine).
PlannerInstance generatePlannerInstance(std::uint32_t Seed, int Size,
                                        PlannerInstanceProfile Profile = PlannerInstanceProfile::Comparable);
