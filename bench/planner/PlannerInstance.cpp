#include "PlannerInstance.h"

#include <algorithm>
#include <array>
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
void addBusy(Draws &R, const WeekGrid &Grid, int Index, int Id, int Count, int Pairs,
             std::vector<PlannerInstanceBusy> &Target)
{
    std::vector<PlannerWeekSlot> free;
    for (int d = 1; d <= WeekDays; ++d) {
        for (int p = 1; p <= Pairs; ++p) {
            if (!Grid.taken(Index, d, p))
                free.push_back({d, p});
        }
    }
    R.shuffle(free);
    free.resize(std::min(free.size(), std::size_t(std::max(0, Count))));
    std::sort(free.begin(), free.end(), [](const PlannerWeekSlot &A, const PlannerWeekSlot &B) {
        return A.Day != B.Day ? A.Day < B.Day : A.Pair < B.Pair;
    });
    for (const PlannerWeekSlot &slot : free)
        Target.push_back({Id, slot});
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
        const int perWeek = work.PairsPerLesson == 1 && r.chance(40) ? 2 : 1;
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
            work.LessonKindId = 1 + r.below(int(in.LessonKinds.size()));
            work.PairsPerLesson = r.chance(30) ? 2 : 1;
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
    in.Works = std::move(streamWorks);
    in.Works.insert(in.Works.end(), std::make_move_iterator(plans.begin()), std::make_move_iterator(plans.end()));

    // Restrictions on what the planted week leaves free: 5–15 % of each
    // teacher's week, a pair of every fourth room and group.
    for (std::size_t t = 0; t < in.Teachers.size(); ++t)
        addBusy(r, planter.teachers, int(t), in.Teachers[t].Id, weekSlots * r.between(5, 15) / 100, in.PairsPerDay,
                in.TeacherBusy);
    for (std::size_t k = 0; k < in.Rooms.size(); ++k) {
        if (r.chance(25))
            addBusy(r, planter.rooms, int(k), in.Rooms[k].Id, 1, in.PairsPerDay, in.RoomBusy);
    }
    for (std::size_t g = 0; g < in.Groups.size(); ++g) {
        if (r.chance(25))
            addBusy(r, planter.groups, int(g), in.Groups[g].Id, 1, in.PairsPerDay, in.GroupBusy);
    }
    return in;
}
