#include "PlannerInstance.h"

#include <algorithm>
#include <array>
#include <map>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

int PlannerInstanceWork::TotalPairs() const
{
    int pairs = 0;
    for (const PlannerInstanceTheme &theme : Themes)
        pairs += theme.Pairs;
    return pairs;
}

int PlannerInstance::WeeklyLessons() const
{
    int lessons = 0;
    for (const PlannerInstanceWork &work : Works)
        lessons += work.LessonsPerWeek();
    return lessons;
}

int PlannerInstance::TermLessons() const
{
    if (!Realistic())
        return WeeklyLessons() * Weeks;
    int lessons = 0;
    for (const PlannerInstanceWork &work : Works)
        lessons += int(work.Lessons.size());
    return lessons;
}

std::vector<PlannerInstancePeriod> PlannerInstance::Periods() const
{
    std::vector<PlannerInstancePeriod> periods;
    const int study = Realistic() ? StudyWeeks : Weeks;
    for (int week = 0; week < study; ++week) {
        QDate from = TermStart.addDays(week * 7);
        const QDate saturday = from.addDays(5);
        // A holiday splits the week's period: no period covers it.
        for (QDate day = from; day <= saturday; day = day.addDays(1)) {
            if (std::find(Holidays.begin(), Holidays.end(), day) == Holidays.end())
                continue;
            if (from < day)
                periods.push_back({from, day.addDays(-1), StudyProcessId});
            from = day.addDays(1);
        }
        if (from <= saturday)
            periods.push_back({from, saturday, StudyProcessId});
    }
    if (Realistic()) {
        for (int week = StudyWeeks; week < Weeks; ++week)
            periods.push_back({TermStart.addDays(week * 7), TermStart.addDays(week * 7 + 5), ExamProcessId});
    }
    return periods;
}

const PlannerInstanceLessonKind *PlannerInstance::LessonKind(int Id) const
{
    for (const PlannerInstanceLessonKind &kind : LessonKinds)
        if (kind.Id == Id)
            return &kind;
    return nullptr;
}

std::vector<int> plannerDefaultSizes()
{
    return {8, 16, 32, 64, 128};
}

std::vector<int> plannerLargeSizes()
{
    return {256, 400};
}

namespace {

constexpr int WeekDays = 6; // Monday to Saturday

// Draws from mt19937 with our own reductions: the standard distributions
// differ between libraries, and the same seed must give the same bytes.
class Draws
{
public:
    explicit Draws(std::uint32_t Seed) : m_engine(Seed) {}
    // Uniform in [0, N).
    int below(int N) { return N <= 0 ? 0 : int((std::uint64_t(m_engine()) * std::uint64_t(N)) >> 32); }
    // Uniform in [From, To].
    int between(int From, int To) { return From + below(To - From + 1); }
    bool chance(int Percent) { return below(100) < Percent; }
    template <class T> void shuffle(std::vector<T> &Items)
    {
        for (std::size_t i = Items.size(); i > 1; --i)
            std::swap(Items[i - 1], Items[std::size_t(below(int(i)))]);
    }

private:
    std::mt19937 m_engine;
};

const std::array<const char *, 24> LastNames = {
    "Иванов",  "Петров",   "Сидоров", "Кузнецов", "Смирнов", "Попов",    "Васильев", "Соколов",
    "Михайлов", "Новиков", "Фёдоров", "Морозов",  "Волков",  "Алексеев", "Лебедев",  "Семёнов",
    "Егоров",  "Павлов",   "Козлов",  "Степанов", "Николаев", "Орлов",   "Андреев",  "Макаров"};
const std::array<const char *, 12> FirstNames = {"Алексей", "Андрей", "Борис",  "Виктор", "Дмитрий", "Евгений",
                                                 "Игорь",   "Михаил", "Николай", "Олег",  "Сергей",  "Юрий"};
const std::array<const char *, 8> MiddleNames = {"Александрович", "Викторович", "Иванович",   "Петрович",
                                                 "Сергеевич",     "Николаевич", "Юрьевич",    "Олегович"};
const std::array<const char *, 16> DisciplineNames = {
    "Высшая математика", "Физика",         "Химия",          "Теоретическая механика", "Информатика",
    "Электротехника",   "Иностранный язык", "История",       "Философия",             "Тактика",
    "Топография",       "Инженерная графика", "Сопротивление материалов", "Радиотехника",
    "Физическая подготовка", "Экономика"};
const std::array<const char *, 6> RoomTypeNames = {"Лекционная аудитория", "Учебный класс", "Лаборатория",
                                                   "Компьютерный класс",  "Спортивный зал", "Специализированный класс"};
const std::array<const char *, 3> LessonKindNames = {"Лекция", "Семинар", "Практическое занятие"};
constexpr int StudyKinds = 3;   // the kinds of the study plans
constexpr int StepKind = 3;     // realistic: its lessons two days apart at least
constexpr int ExamKind = 4;     // realistic: an exam and a credit ending a plan
constexpr int CreditKind = 5;

// Who is taken at which weekly slot: one bit per (day, pair) of a week.
class WeekGrid
{
public:
    WeekGrid(int Count, int Pairs) : m_pairs(Pairs), m_bits(std::size_t(Count) * WeekDays * std::size_t(Pairs)) {}
    bool taken(int Index, int Day, int Pair) const { return m_bits[at(Index, Day, Pair)]; }
    void take(int Index, int Day, int Pair) { m_bits[at(Index, Day, Pair)] = true; }
    bool free(int Index, PlannerWeekSlot Slot, int Length) const
    {
        for (int i = 0; i < Length; ++i) {
            if (taken(Index, Slot.Day, Slot.Pair + i))
                return false;
        }
        return true;
    }
    void take(int Index, PlannerWeekSlot Slot, int Length)
    {
        for (int i = 0; i < Length; ++i)
            take(Index, Slot.Day, Slot.Pair + i);
    }

private:
    std::size_t at(int Index, int Day, int Pair) const
    {
        return (std::size_t(Index) * WeekDays + std::size_t(Day - 1)) * std::size_t(m_pairs) + std::size_t(Pair - 1);
    }
    int m_pairs;
    std::vector<bool> m_bits;
};

// Splits Lessons lessons of PerLesson pairs into 6–20 themes of 1–4 pairs.
std::vector<int> themeLessons(Draws &R, int Lessons, int PerLesson)
{
    const int most = 4 / PerLesson;
    const int fewest = std::max(6, (Lessons + most - 1) / most);
    const int count = R.between(fewest, std::max(fewest, std::min(20, Lessons)));
    std::vector<int> lessons(std::size_t(count), 1);
    int left = Lessons - count;
    while (left > 0) {
        int &theme = lessons[std::size_t(R.below(count))];
        if (theme < most) {
            ++theme;
            --left;
        }
    }
    return lessons;
}

struct Planter
{
    Planter(PlannerInstance &Instance, Draws &R)
        : instance(Instance), r(R), pairs(Instance.PairsPerDay),
          groups(int(Instance.Groups.size()), Instance.PairsPerDay),
          teachers(int(Instance.Teachers.size()), Instance.PairsPerDay),
          rooms(int(Instance.Rooms.size()), Instance.PairsPerDay), load(Instance.Teachers.size(), 0)
    {
    }

    // The week's options for a lesson of Length pairs in a random order, the
    // ones our soft terms dislike (Saturday, the last pair, a day the work
    // already has) last.
    std::vector<PlannerWeekSlot> candidates(int Length, const std::vector<PlannerWeekSlot> &Taken)
    {
        std::vector<PlannerWeekSlot> options;
        for (int d = 1; d <= WeekDays; ++d) {
            for (int p = 1; p + Length - 1 <= pairs; ++p)
                options.push_back({d, p});
        }
        r.shuffle(options);
        auto rank = [&](const PlannerWeekSlot &S) {
            int k = 0;
            if (S.Day == 6 || S.Pair + Length - 1 == pairs)
                k += 1;
            for (const PlannerWeekSlot &t : Taken) {
                if (t.Day == S.Day)
                    k += 2;
            }
            return k;
        };
        std::stable_sort(options.begin(), options.end(),
                         [&](const PlannerWeekSlot &A, const PlannerWeekSlot &B) { return rank(A) < rank(B); });
        return options;
    }

    // Plants LessonsPerWeek lessons of the work for the groups (indices),
    // trying a few teachers and rooms of the type; false when none fits.
    bool plant(PlannerInstanceWork &Work, const std::vector<int> &GroupIndices, int LessonsPerWeek,
               const std::vector<int> &TypeRooms)
    {
        const int weekly = LessonsPerWeek * Work.PairsPerLesson;
        for (int attempt = 0; attempt < 24; ++attempt) {
            const int t = r.below(int(instance.Teachers.size()));
            if (load[std::size_t(t)] + weekly > instance.Teachers[std::size_t(t)].WeeklyPairsCap)
                continue;
            const int room = TypeRooms[std::size_t(r.below(int(TypeRooms.size())))];
            std::vector<PlannerWeekSlot> chosen;
            for (int lesson = 0; lesson < LessonsPerWeek; ++lesson) {
                for (const PlannerWeekSlot &slot : candidates(Work.PairsPerLesson, chosen)) {
                    bool ok = teachers.free(t, slot, Work.PairsPerLesson) && rooms.free(room, slot, Work.PairsPerLesson);
                    for (std::size_t g = 0; ok && g < GroupIndices.size(); ++g)
                        ok = groups.free(GroupIndices[g], slot, Work.PairsPerLesson);
                    // Two lessons of the work never overlap.
                    for (const PlannerWeekSlot &c : chosen) {
                        if (c.Day == slot.Day && std::abs(c.Pair - slot.Pair) < Work.PairsPerLesson)
                            ok = false;
                    }
                    if (ok) {
                        chosen.push_back(slot);
                        break;
                    }
                }
                if (int(chosen.size()) != lesson + 1)
                    break;
            }
            if (int(chosen.size()) != LessonsPerWeek)
                continue;
            for (const PlannerWeekSlot &slot : chosen) {
                teachers.take(t, slot, Work.PairsPerLesson);
                rooms.take(room, slot, Work.PairsPerLesson);
                for (const int g : GroupIndices)
                    groups.take(g, slot, Work.PairsPerLesson);
            }
            std::sort(chosen.begin(), chosen.end(), [](const PlannerWeekSlot &A, const PlannerWeekSlot &B) {
                return A.Day != B.Day ? A.Day < B.Day : A.Pair < B.Pair;
            });
            load[std::size_t(t)] += weekly;
            Work.TeacherId = instance.Teachers[std::size_t(t)].Id;
            Work.RoomId = instance.Rooms[std::size_t(room)].Id;
            Work.Planted = std::move(chosen);
            return true;
        }
        return false;
    }

    PlannerInstance &instance;
    Draws &r;
    int pairs;
    WeekGrid groups;
    WeekGrid teachers;
    WeekGrid rooms;
    std::vector<int> load;
};

// Busy pairs only on options the planted week leaves free.
// Exams: the exam pairs of the examination week, kept free too.
void addBusy(Draws &R, const WeekGrid &Grid, const WeekGrid &Exams, int Index, int Id, int Count, int Pairs,
             std::vector<PlannerInstanceBusy> &Target)
{
    std::vector<PlannerWeekSlot> free;
    for (int d = 1; d <= WeekDays; ++d) {
        for (int p = 1; p <= Pairs; ++p) {
            if (!Grid.taken(Index, d, p) && !Exams.taken(Index, d, p))
                free.push_back({d, p});
        }
    }
    R.shuffle(free);
    free.resize(std::min(free.size(), std::size_t(std::max(0, Count))));
    std::sort(free.begin(), free.end(), [](const PlannerWeekSlot &A, const PlannerWeekSlot &B) {
        return A.Day != B.Day ? A.Day < B.Day : A.Pair < B.Pair;
    });
    for (const PlannerWeekSlot &slot : free)
        Target.push_back({Id, slot, QDate(), QDate()});
}

// The first weekly slot of the genes after the time (day index × 24 + pair
// from the term's Monday), as our expansion steps through a work's genes.
int nextGeneTime(const std::vector<PlannerWeekSlot> &Genes, int Time)
{
    const int day = Time / 24;
    const int weekday = day % 7 + 1;
    const int pair = Time % 24;
    for (const PlannerWeekSlot &gene : Genes) {
        if (gene.Day > weekday || (gene.Day == weekday && gene.Pair > pair))
            return (day + gene.Day - weekday) * 24 + gene.Pair;
    }
    return (day + Genes.front().Day - weekday + 7) * 24 + Genes.front().Pair;
}

// The lessons the planted week of a work gives over the study weeks, as our
// expansion lays them out: each lesson at the next planted slot after the
// previous one (and its kind's step in days), a slot on a holiday skipped,
// a stream's step in weeks taken after each lesson. The plant is clash-free
// and every restriction keeps off it, so nothing else refuses a lesson.
std::vector<PlannerDatedLesson> plantedLessons(const PlannerInstance &In, const PlannerInstanceWork &Work)
{
    std::vector<bool> off(std::size_t(In.Weeks) * 7, false);
    for (const QDate &holiday : In.Holidays)
        off[std::size_t(In.TermStart.daysTo(holiday))] = true;
    const PlannerInstanceLessonKind *kind = In.LessonKind(Work.LessonKindId);
    const int step = kind ? kind->StepInDays : 0;
    const int studyDays = In.StudyWeeks * 7;
    std::vector<PlannerDatedLesson> lessons;
    for (int time = 0;;) {
        time = nextGeneTime(Work.Planted, time + step * 24);
        const int day = time / 24;
        if (day >= studyDays)
            break;
        if (day % 7 == 6 || off[std::size_t(day)])
            continue;
        lessons.push_back({In.TermStart.addDays(day), time % 24});
        if (Work.StepInWeeks > 0)
            time = (day - day % 7 + 7 * Work.StepInWeeks) * 24;
    }
    return lessons;
}

} // namespace

PlannerInstance generatePlannerInstance(std::uint32_t Seed, int Size, PlannerInstanceProfile Profile)
{
    if (Size < 1)
        throw std::invalid_argument("generatePlannerInstance: size below 1");
    Draws r(Seed ^ (std::uint32_t(Size) * 2654435761u));
    PlannerInstance in;
    in.Seed = Seed;
    in.Size = Size;
    in.Profile = Profile;
    in.TermStart = QDate(2027, 2, 8); // a Monday
    in.Weeks = 16;
    in.PairsPerDay = Size >= 128 ? 6 : 4;
    in.TermId = 9001;
    in.StudyProcessId = 1;

    for (int g = 0; g < Size; ++g)
        in.Groups.push_back({1001 + g, QStringLiteral("Б-%1").arg(101 + g)});
    for (std::size_t k = 0; k < LessonKindNames.size(); ++k)
        in.LessonKinds.push_back({int(k) + 1, QString::fromUtf8(LessonKindNames[k])});
    const bool realistic = Profile == PlannerInstanceProfile::Realistic;
    if (realistic) {
        // The last week is the examination period; holidays of the spring
        // term on study days.
        in.StudyWeeks = in.Weeks - 1;
        in.ExamProcessId = 3;
        in.Holidays = {QDate(2027, 2, 23), QDate(2027, 3, 8), QDate(2027, 5, 1), QDate(2027, 5, 10)};
        in.ExamSpace = 1;
        in.CreditSpace = 0;
        in.LessonKinds[std::size_t(StepKind - 1)].StepInDays = 2;
        in.LessonKinds.push_back({ExamKind, QStringLiteral("Экзамен"), 9, 0});
        in.LessonKinds.push_back({CreditKind, QStringLiteral("Зачёт"), 7, 0});
    }
    for (std::size_t k = 0; k < DisciplineNames.size(); ++k)
        in.Disciplines.push_back({4001 + int(k), QString::fromUtf8(DisciplineNames[k])});

    const int teacherCount = std::max(2, (Size * 16 + 5) / 10);
    const int weekSlots = WeekDays * in.PairsPerDay;
    for (int t = 0; t < teacherCount; ++t) {
        PlannerInstanceTeacher teacher;
        teacher.Id = 2001 + t;
        teacher.LastName = QString::fromUtf8(LastNames[std::size_t(r.below(int(LastNames.size())))]);
        teacher.FirstName = QString::fromUtf8(FirstNames[std::size_t(r.below(int(FirstNames.size())))]);
        teacher.MiddleName = QString::fromUtf8(MiddleNames[std::size_t(r.below(int(MiddleNames.size())))]);
        teacher.WeeklyPairsCap = weekSlots * r.between(55, 75) / 100;
        teacher.CathedraId = 301 + t % std::max(1, teacherCount / 8 + 1);
        in.Teachers.push_back(teacher);
    }

    const int typeCount = std::min(int(RoomTypeNames.size()), 3 + Size / 32);
    for (int k = 0; k < typeCount; ++k)
        in.RoomTypes.push_back({31 + k, QString::fromUtf8(RoomTypeNames[std::size_t(k)])});
    const int roomCount = std::max(typeCount * 2, (Size * 11 + 9) / 10);
    std::vector<std::vector<int>> typeRooms(static_cast<std::size_t>(typeCount));
    for (int k = 0; k < roomCount; ++k) {
        // Every type gets two rooms first, so that each has an alternative.
        const int type = k < typeCount * 2 ? k % typeCount : r.below(typeCount);
        typeRooms[std::size_t(type)].push_back(k);
        in.Rooms.push_back({3001 + k, QStringLiteral("%1").arg(101 + k), in.RoomTypes[std::size_t(type)].Id, {}});
    }
    for (const std::vector<int> &rooms : typeRooms) {
        for (const int k : rooms) {
            for (const int other : rooms) {
                if (other != k)
                    in.Rooms[std::size_t(k)].Alternatives.push_back(in.Rooms[std::size_t(other)].Id);
            }
        }
    }

    Planter planter(in, r);
    int themeId = 100001;
    auto addThemes = [&](PlannerInstanceWork &Work) {
        int number = 0;
        if (realistic) {
            Work.Lessons = plantedLessons(in, Work);
            const int count = int(Work.Lessons.size());
            // Fewer lessons than the fewest themes: a theme a lesson.
            const std::vector<int> split =
                count < 6 ? std::vector<int>(std::size_t(count), 1) : themeLessons(r, count, Work.PairsPerLesson);
            for (const int lessons : split)
                Work.Themes.push_back({themeId++, ++number, lessons * Work.PairsPerLesson});
            return;
        }
        for (const int lessons : themeLessons(r, Work.LessonsPerWeek() * in.Weeks, Work.PairsPerLesson))
            Work.Themes.push_back({themeId++, ++number, lessons * Work.PairsPerLesson});
    };

    // Lecture streams of 3–6 groups, about one per six groups, disjoint.
    std::vector<int> order(static_cast<std::size_t>(Size));
    for (int g = 0; g < Size; ++g)
        order[std::size_t(g)] = g;
    r.shuffle(order);
    const int streamCount = Size >= 3 ? std::max(1, Size / 6) : 0;
    std::size_t next = 0;
    std::vector<std::vector<int>> streamGroups;
    for (int s = 0; s < streamCount && next + 3 <= order.size(); ++s) {
        const std::size_t take = std::min(order.size() - next, std::size_t(r.between(3, 6)));
        std::vector<int> members(order.begin() + std::ptrdiff_t(next), order.begin() + std::ptrdiff_t(next + take));
        next += take;
        std::sort(members.begin(), members.end());
        PlannerInstanceStream stream;
        stream.Id = 5001 + s;
        stream.Name = QStringLiteral("Поток %1").arg(s + 1);
        for (const int g : members)
            stream.GroupIds.push_back(in.Groups[std::size_t(g)].Id);
        in.Streams.push_back(stream);
        streamGroups.push_back(members);
    }
    std::vector<int> groupPairs(std::size_t(Size), 0);
    std::vector<PlannerInstanceWork> streamWorks;
    int streamWorkId = 6001;
    for (std::size_t s = 0; s < in.Streams.size(); ++s) {
        // One work a stream: its items are the themes of one lecture course.
        PlannerInstanceWork work;
        work.Id = streamWorkId++;
        work.StreamId = in.Streams[s].Id;
        work.DisciplineId = in.Disciplines[s % in.Disciplines.size()].Id;
        work.LessonKindId = 1;
        work.PairsPerLesson = r.chance(50) ? 2 : 1;
        int perWeek = work.PairsPerLesson == 1 && r.chance(40) ? 2 : 1;
        if (realistic && r.chance(50)) {
            // Lectures every other week.
            work.StepInWeeks = 2;
            perWeek = 1;
        }
        if (!planter.plant(work, streamGroups[s], perWeek, typeRooms[0]))
            continue;
        for (const int g : streamGroups[s])
            groupPairs[std::size_t(g)] += perWeek * work.PairsPerLesson;
        addThemes(work);
        streamWorks.push_back(std::move(work));
    }

    // The groups' own plans, one lesson kind each; a group's week holds at
    // most three quarters of its Monday-to-Friday options.
    const int budget = 5 * in.PairsPerDay * 3 / 4;
    std::vector<PlannerInstanceWork> plans;
    int planId = 7001;
    for (int g = 0; g < Size; ++g) {
        const int wanted = r.between(8, 14);
        std::vector<int> disciplines(in.Disciplines.size());
        for (std::size_t d = 0; d < disciplines.size(); ++d)
            disciplines[d] = int(d);
        r.shuffle(disciplines);
        for (int p = 0, made = 0; p < int(disciplines.size()) && made < wanted; ++p) {
            PlannerInstanceWork work;
            work.GroupId = in.Groups[std::size_t(g)].Id;
            work.DisciplineId = in.Disciplines[std::size_t(disciplines[std::size_t(p)])].Id;
            work.LessonKindId = 1 + r.below(StudyKinds);
            work.PairsPerLesson = r.chance(30) ? 2 : 1;
            // The kind with a step in days has lessons of one pair.
            if (realistic && work.LessonKindId == StepKind)
                work.PairsPerLesson = 1;
            int perWeek = work.PairsPerLesson == 1 && r.chance(20) ? 2 : 1;
            // Keep room in the budget for one pair of each plan still wanted.
            if (budget - groupPairs[std::size_t(g)] - perWeek * work.PairsPerLesson < wanted - made - 1) {
                work.PairsPerLesson = 1;
                perWeek = 1;
            }
            if (groupPairs[std::size_t(g)] + perWeek * work.PairsPerLesson > budget)
                continue;
            const int type = r.below(typeCount);
            if (!planter.plant(work, {g}, perWeek, typeRooms[std::size_t(type)]))
                continue;
            work.Id = planId++;
            groupPairs[std::size_t(g)] += perWeek * work.PairsPerLesson;
            addThemes(work);
            plans.push_back(std::move(work));
            ++made;
        }
    }
    // Realistic: a plan whose last lesson falls in the last study week may
    // end with an exam or a credit in the examination week. Its block (the
    // free days before and the exam day) starts on a weekday no later than
    // that last lesson's, so the next such weekday after it is in the
    // examination week; the exam takes pair 1, its teacher and room free then.
    WeekGrid examGroups(Size, in.PairsPerDay);
    WeekGrid examTeachers(int(in.Teachers.size()), in.PairsPerDay);
    WeekGrid examRooms(int(in.Rooms.size()), in.PairsPerDay);
    std::vector<std::vector<PlannerInstanceWork>> examsOf(plans.size());
    if (realistic) {
        const QDate lastStudyWeek = in.TermStart.addDays((in.StudyWeeks - 1) * 7);
        const QDate examWeek = in.TermStart.addDays(in.StudyWeeks * 7);
        std::map<int, std::vector<std::size_t>> plansOfGroup;
        for (std::size_t k = 0; k < plans.size(); ++k)
            plansOfGroup[plans[k].GroupId].push_back(k);
        for (auto &[groupId, indices] : plansOfGroup) {
            const int g = groupId - in.Groups.front().Id;
            std::array<bool, 7> dayTaken{};
            r.shuffle(indices);
            const int wanted = r.between(1, 3);
            int made = 0;
            for (const std::size_t k : indices) {
                if (made >= wanted)
                    break;
                const PlannerInstanceWork &plan = plans[k];
                if (plan.Lessons.empty() || plan.Lessons.back().Date < lastStudyWeek)
                    continue;
                const int lastDay = plan.Lessons.back().Date.dayOfWeek();
                const bool exam = r.chance(50);
                const int space = exam ? in.ExamSpace : in.CreditSpace;
                const int t = plan.TeacherId - in.Teachers.front().Id;
                const int room = plan.RoomId - in.Rooms.front().Id;
                std::vector<int> starts;
                for (int b = 1; b <= lastDay && b + space <= WeekDays; ++b)
                    starts.push_back(b);
                r.shuffle(starts);
                for (const int b : starts) {
                    bool ok = true;
                    for (int d = b; d <= b + space; ++d)
                        ok = ok && !dayTaken[std::size_t(d)];
                    const int examDay = b + space;
                    if (!ok || examTeachers.taken(t, examDay, 1) || examRooms.taken(room, examDay, 1))
                        continue;
                    for (int d = b; d <= examDay; ++d)
                        dayTaken[std::size_t(d)] = true;
                    examTeachers.take(t, examDay, 1);
                    examRooms.take(room, examDay, 1);
                    examGroups.take(g, examDay, 1);
                    PlannerInstanceWork work;
                    work.Id = plan.Id;
                    work.GroupId = plan.GroupId;
                    work.DisciplineId = plan.DisciplineId;
                    work.LessonKindId = exam ? ExamKind : CreditKind;
                    work.TeacherId = plan.TeacherId;
                    work.RoomId = plan.RoomId;
                    work.PairsPerLesson = 1;
                    work.IsExam = true;
                    work.BeforeExamSpace = space;
                    work.Planted = {{b, 1}};
                    work.Lessons = {{examWeek.addDays(examDay - 1), 1}};
                    work.Themes.push_back({themeId++, 1, 1});
                    examsOf[k].push_back(std::move(work));
                    ++made;
                    break;
                }
            }
        }
        // A few lessons preset at their planted times: the first one or two
        // of some group plans.
        std::vector<std::size_t> candidates;
        for (std::size_t k = 0; k < plans.size(); ++k)
            if (plans[k].Lessons.size() >= 2)
                candidates.push_back(k);
        r.shuffle(candidates);
        candidates.resize(std::min(candidates.size(), std::size_t(std::max(1, Size / 4))));
        for (const std::size_t k : candidates)
            plans[k].PresetLessons = r.between(1, 2);
    }
    in.Works = std::move(streamWorks);
    for (std::size_t k = 0; k < plans.size(); ++k) {
        in.Works.push_back(std::move(plans[k]));
        for (PlannerInstanceWork &exam : examsOf[k])
            in.Works.push_back(std::move(exam));
    }

    // Restrictions on what the planted week leaves free: 5–15 % of each
    // teacher's week, a pair of every fourth room and group.
    for (std::size_t t = 0; t < in.Teachers.size(); ++t)
        addBusy(r, planter.teachers, examTeachers, int(t), in.Teachers[t].Id, weekSlots * r.between(5, 15) / 100,
                in.PairsPerDay, in.TeacherBusy);
    for (std::size_t k = 0; k < in.Rooms.size(); ++k) {
        if (r.chance(25))
            addBusy(r, planter.rooms, examRooms, int(k), in.Rooms[k].Id, 1, in.PairsPerDay, in.RoomBusy);
    }
    for (std::size_t g = 0; g < in.Groups.size(); ++g) {
        if (r.chance(25))
            addBusy(r, planter.groups, examGroups, int(g), in.Groups[g].Id, 1, in.PairsPerDay, in.GroupBusy);
    }
    if (realistic) {
        // Dated restrictions: a free pair of the plant for two to four weeks
        // of some teachers, rooms and groups (at least one teacher).
        auto dated = [&](const WeekGrid &Grid, const WeekGrid &Exams, int Index, int Id,
                         std::vector<PlannerInstanceBusy> &Target) {
            std::vector<PlannerInstanceBusy> one;
            addBusy(r, Grid, Exams, Index, Id, 1, in.PairsPerDay, one);
            if (one.empty())
                return;
            PlannerInstanceBusy busy = one.front();
            busy.From = in.TermStart.addDays(r.below((in.Weeks - 4) * 7));
            busy.To = std::min(in.TermEnd(), busy.From.addDays(r.between(2, 4) * 7 - 1));
            Target.push_back(busy);
        };
        const std::size_t before = in.TeacherBusy.size();
        for (std::size_t t = 0; t < in.Teachers.size(); ++t)
            if (r.chance(25) || (t + 1 == in.Teachers.size() && in.TeacherBusy.size() == before))
                dated(planter.teachers, examTeachers, int(t), in.Teachers[t].Id, in.TeacherBusy);
        for (std::size_t k = 0; k < in.Rooms.size(); ++k)
            if (r.chance(15))
                dated(planter.rooms, examRooms, int(k), in.Rooms[k].Id, in.RoomBusy);
        for (std::size_t g = 0; g < in.Groups.size(); ++g)
            if (r.chance(15))
                dated(planter.groups, examGroups, int(g), in.Groups[g].Id, in.GroupBusy);
    }
    return in;
}
