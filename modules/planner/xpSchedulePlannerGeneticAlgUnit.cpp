/*
 * Breeds timetable plans and ranks them by penalty, the lowest first. A plan carries, per work, a
 * list of weekday and pair genes; scoring expands these into slots of the term and turns weighted
 * counts of its defects into one number. InitializePopulation builds the preset template and a
 * first set of random plans, OneGeneration fills the rest of the population with children of the
 * survivors, and SortPopulation scores what has no penalty yet and orders it, so the two
 * alternate. With two or more threads, plans pass through a bounded queue to workers, and large
 * ones are shared out part by part. The groups and streams classes differ in what they count and
 * in the weights.
 */
#include "xpSchedulePlannerGeneticAlgUnit.h"

#include "Exception.h"
#include "Format.h"
#include "cxlogger.h"

#include <QThread>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#if defined(__unix__)
#include <time.h>
#endif

namespace {

const QString geneticCategory = QStringLiteral("genetic");

// What the processors gave the whole process so far; none where the system
// does not say.
std::optional<std::chrono::nanoseconds> geneticProcessCpu()
{
#if defined(__unix__)
    timespec now{};
    // A failed call falls through to the empty result. SortPopulation then takes the summed wall
    // time of the scoring threads as the work done, without the bound by processor time.
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) == 0)
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
#endif
    return std::nullopt;
}

QString geneticHex8(std::int32_t Id)
{
    // The cast to unsigned keeps a negative id at its 32-bit pattern instead of a minus sign: −1
    // is written FFFFFFFF, 255 is written 000000FF.
    return QString::number(std::uint32_t(Id), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// A counter weighted in single precision, as every term of the penalties.
double geneticWeighted(float Weight, int Counter)
{
    // The product is formed in float and widened afterwards. Both the scoring by parts and the
    // scan of the whole grid end in penalties built with this function, so they round alike;
    // multiplying in double in one place could give the same plan two different penalties.
    return double(Weight * float(Counter));
}

// Counting shared by both fitness functions: placed filled per theme, the
// last slot of every theme, and the record built from them.
struct GeneticCounts
{
    // Keyed by the theme object, so two themes with the same id in different works are counted
    // apart.
    std::unordered_map<const TxpScedulePlannerInitialWorkTheme *, int> placed;
    // Keyed by id, unlike the counts above: themes of one id share an entry, since a theme that
    // waits for the id has to come after the last lesson of them all.
    std::unordered_map<int, int> lastSlot;
    int gaps = 0;
    double order = 0;
    // While a part is scored this holds just the hits of its teachers on the preset grid, and
    // recordPart stores it as PresetTeachers. Clashes between rows may cross parts, so
    // countSlotClashes adds them later.
    int sameTeachers = 0;
    int sameRooms = 0;
    // Lessons in the last pair of a day, index p − 1, whatever number of pairs the day has.
    int fourthPairs = 0;
    // Lessons on ISO weekdays 6 and 7. The random genes include Saturday, so such lessons are
    // possible but cost extra.
    int pairsOnWeekend = 0;
    double cost = 0;

    // Scoring a part: the counts by theme index of the parts instead of the
    // maps (the part's entries cleared by the caller).
    const TxpSchedulePlannerParts *parts = nullptr;
    std::vector<int> *partPlaced = nullptr;
    std::vector<int> *partLast = nullptr; // −1: not placed

    void place(const TxpScedulePlannerInitialWorkTheme &Theme)
    {
        // The pointer to the parts alone selects the flat arrays, so partPlaced and partLast must
        // be set together with it, as geneticFlatCounts does. One call counts one filled slot,
        // that is one pair.
        if (parts)
            ++(*partPlaced)[std::size_t(parts->ThemeIndex(&Theme))];
        else
            ++placed[&Theme];
    }
    int placedOf(const TxpScedulePlannerInitialWorkTheme &Theme) const
    {
        if (parts)
            return (*partPlaced)[std::size_t(parts->ThemeIndex(&Theme))];
        const auto found = placed.find(&Theme);
        return found == placed.end() ? 0 : found->second;
    }
    // The last slot of the themes of the id the theme waits for, or R.
    int lastOfPrevious(const TxpScedulePlannerInitialWorkTheme &Theme, int R) const
    {
        if (parts) {
            int last = -1;
            for (const int t : parts->ThemesOfId(parts->PrevIdNumber(parts->ThemeIndex(&Theme))))
                last = std::max(last, (*partLast)[std::size_t(t)]);
            // A predecessor without any slot counts as finishing at R, past the end of the term.
            // With R = 120, a lesson of the waiting theme in slot 30 is then charged (120 − 30) /
            // 120 = 0.75, so a missing predecessor is dearer the earlier the lesson comes.
            return last < 0 ? R : last;
        }
        const auto found = lastSlot.find(Theme.PrevThemeId);
        return found == lastSlot.end() ? R : found->second;
    }

    // Has to run over every row before the first order term is computed: the last lesson of a
    // predecessor may lie in a later slot, or in another row, than the lesson that waits for it.
    void collectLastSlots(const TxpScedulePlannerScheduleItem *Row, std::size_t Slots,
                          const TxpScedulePlannerInitialWorkTheme *Busy)
    {
        for (std::size_t s = 0; s < Slots; ++s) {
            const TxpScedulePlannerInitialWorkTheme *theme = Row[s].Theme;
            // Busy marks a slot as blocked without being a lesson. It must not enter the tables,
            // as it belongs to no work whose order could be checked.
            if (!theme || theme == Busy)
                continue;
            if (parts) {
                int &last = (*partLast)[std::size_t(parts->ThemeIndex(theme))];
                last = std::max(last, int(s));
                continue;
            }
            // The rows are read one after another, so a later row can bring a smaller slot for the
            // same id: after 40 from one row, 12 from the next must not replace it. Hence the
            // maximum and not a plain assignment.
            const auto [at, added] = lastSlot.try_emplace(theme->Id, int(s));
            if (!added)
                at->second = std::max(at->second, int(s));
        }
    }

    void collectLastSlots(const TxpSchedulePlannerFullSchedule &Grid, const TxpScedulePlannerInitialWorkTheme *Busy)
    {
        for (std::size_t k = 0; k < Grid.size(); ++k)
            collectLastSlots(Grid[k], Grid.SlotCount(), Busy);
    }

    // Scoring a part: the order summands are kept, to be added in the order
    // of the whole grid's scan.
    std::vector<TxpSchedulePlannerOrderTerm> *orderTerms = nullptr;

    // (m − s) / R when the slot comes before m.
    void orderTerm(int Slot, int Until, int R, int Row, int Kind)
    {
        // A lesson in the very slot of the predecessor's last one gives no term here; the
        // comparison is strict on purpose of the formula, whose value would be 0 there.
        if (Slot >= Until)
            return;
        // The share of the term by which the lesson comes too early. For slot 20, a predecessor
        // that ends in slot 50 and R = 200 this is 30 / 200 = 0.15, which the penalties multiply
        // by 10000 to 1500.
        const double value = double(Until - Slot) / double(R);
        if (orderTerms)
            orderTerms->push_back(TxpSchedulePlannerOrderTerm{Slot, Row, Kind, value});
        else
            order += value;
    }

    // A theme of 3 pairs given in lessons of 2 fills 4 filled: a work counts at
    // most its themes' pairs, so that an over-full theme hides no missing one.
    void workRecord(const TxpSchedulePlannerInitialWork &Work, int &Left, int &Placed, double &Percent) const
    {
        Left = 0;
        Placed = 0;
        for (const auto &theme : Work.Themes()) {
            const int filled = placedOf(*theme);
            const int pairs = theme->Pairs();
            // Taken theme by theme, not over the sum. Themes of 3 and 4 pairs with 4 and 2 slots
            // filled leave 0 + 2 = 2 pairs and place 3 + 2 = 5; for a work of 7 pairs that is
            // about 71.4 percent. Summing first would give 6 of 7 and hide a missing pair.
            Left += std::max(0, pairs - filled);
            Placed += std::min(pairs, filled);
        }
        // Nothing is missing of a work without pairs.
        Percent = Work.Pairs() > 0 ? double(Placed) / double(Work.Pairs()) * 100.0 : 100.0;
    }

    // Fills every field the penalty functions read from Fitness, so it must run before them. The
    // order sum is stored unweighted as StudySchemeViolations; gaps and cost have no field here
    // and are passed to the penalty separately.
    void record(TxpSchedulePlannerIndividFitness &Fitness, const TxpSchedulePlannerInitial &Model) const
    {
        Fitness.PlacedPercents.assign(Model.Works().size(), 0);
        Fitness.LeftPairs = 0;
        Fitness.PlacedPairs = 0;
        for (std::size_t w = 0; w < Model.Works().size(); ++w) {
            int left = 0;
            int workPlaced = 0;
            workRecord(*Model.Works()[w], left, workPlaced, Fitness.PlacedPercents[w]);
            Fitness.LeftPairs += left;
            Fitness.PlacedPairs += workPlaced;
        }
        Fitness.StudySchemeViolations = order;
        Fitness.SameTeachers = sameTeachers;
        Fitness.SameRooms = sameRooms;
        Fitness.FourthPairs = fourthPairs;
        Fitness.PairsOnWeekend = pairsOnWeekend;
    }

    // The row-local counts of a part's score; the clashes between rows are
    // counted over all parts.
    void recordPart(TxpSchedulePlannerPartScore &Score, const TxpSchedulePlannerInitial &Model,
                    const TxpSchedulePlannerPart &Part) const
    {
        Score.Gaps = gaps;
        Score.FourthPairs = fourthPairs;
        Score.PairsOnWeekend = pairsOnWeekend;
        Score.PresetTeachers = sameTeachers;
        // The three lists go by position within Part.Works, not by work index of the model.
        // recordParts maps them back through the same list, so the two loops must walk Part.Works
        // in the same order.
        Score.LeftPairs.resize(Part.Works.size());
        Score.PlacedPairs.resize(Part.Works.size());
        Score.PlacedPercents.resize(Part.Works.size());
        for (std::size_t k = 0; k < Part.Works.size(); ++k) {
            if (!parts) {
                workRecord(*Model.Works()[std::size_t(Part.Works[k])], Score.LeftPairs[k], Score.PlacedPairs[k],
                           Score.PlacedPercents[k]);
                continue;
            }
            // workRecord on the flat tables: a work's themes are numbered in a row.
            const TxpSchedulePlannerFlatWork &work = parts->FlatWork(std::size_t(Part.Works[k]));
            int left = 0;
            int placedPairs = 0;
            // The part's placement themes are near in memory, in the same order.
            const TxpSchedulePlannerPlaceTheme *placeThemes = parts->PlaceThemes() + work.PlaceThemeStart;
            for (int t = work.ThemeStart; t < work.ThemeStart + work.ThemeCount; ++t) {
                const int filled = (*partPlaced)[std::size_t(t)];
                // t numbers the themes over all parts, while placeThemes already points at the
                // first theme of this work; the subtraction turns the one index into the other.
                const int pairs = placeThemes[t - work.ThemeStart].Pairs;
                left += std::max(0, pairs - filled);
                placedPairs += std::min(pairs, filled);
            }
            Score.LeftPairs[k] = left;
            Score.PlacedPairs[k] = placedPairs;
            Score.PlacedPercents[k] = work.Pairs > 0 ? double(placedPairs) / double(work.Pairs) * 100.0 : 100.0;
        }
    }
};

// Points the counts of a part's score at the buffers' flat arrays, this
// part's themes cleared.
void geneticFlatCounts(GeneticCounts &Counts, TxpSchedulePlannerExpansionBuffers &Buffers,
                       const TxpSchedulePlannerPart &Part, const TxpSchedulePlannerParts &Parts)
{
    // The arrays span the themes of all parts, but just the entries of this part's works are
    // reset, which keeps the cost in proportion to the part. Entries of other parts may still hold
    // counts from an earlier scoring and must not be read while this part is scored.
    Buffers.PartPlaced.resize(Parts.ThemesCount());
    Buffers.PartLastSlots.resize(Parts.ThemesCount());
    for (const int w : Part.Works) {
        const TxpSchedulePlannerFlatWork &work = Parts.FlatWork(std::size_t(w));
        std::fill_n(Buffers.PartPlaced.begin() + work.ThemeStart, work.ThemeCount, 0);
        std::fill_n(Buffers.PartLastSlots.begin() + work.ThemeStart, work.ThemeCount, -1);
    }
    Counts.parts = &Parts;
    Counts.partPlaced = &Buffers.PartPlaced;
    Counts.partLast = &Buffers.PartLastSlots;
}

double groupsPenalty(const TxpSchedulePlannerIndividFitness &Fitness, double Cost, int SameDayGenes, int Gaps,
                     double Order)
{
    // The counters must already be in Fitness. The weights rank the defects: one missing pair
    // costs 100000, as much as 100 teacher clashes or an order sum of 10, so that a search gives
    // up comfort before it leaves lessons out. Gaps and repeated days, at 1 each, mostly decide
    // between plans that are otherwise equal.
    return 10.0 * Cost + geneticWeighted(1, SameDayGenes) + geneticWeighted(100, Fitness.SameRooms)
           + geneticWeighted(1, Gaps) + geneticWeighted(5, Fitness.PairsOnWeekend)
           + geneticWeighted(20, Fitness.FourthPairs) + geneticWeighted(1000, Fitness.SameTeachers)
           + geneticWeighted(100000, Fitness.LeftPairs) + 10000.0 * Order;
}

double streamsPenalty(const TxpSchedulePlannerIndividFitness &Fitness, double Cost, int SameDayLoad, int Shortfall,
                      int Gaps, double Order, int LinkedClashes)
{
    // A linked clash outweighs everything else, at the price of 100 missing pairs. Two linked
    // lessons in one slot are met from either row and so add 2 to the count, which makes 20000000.
    // Gaps, weekends and last pairs cost far more here than in the groups penalty.
    return 10.0 * Cost + double(50 * SameDayLoad) + geneticWeighted(50, Shortfall)
           + geneticWeighted(1000, Fitness.SameRooms) + geneticWeighted(50, Gaps)
           + geneticWeighted(500, Fitness.PairsOnWeekend) + geneticWeighted(500, Fitness.FourthPairs)
           + geneticWeighted(1000, Fitness.SameTeachers) + geneticWeighted(100000, Fitness.LeftPairs)
           + 10000.0 * Order + geneticWeighted(10000000, LinkedClashes);
}

int geneticSameDayGenes(const TxpSchedulePlannerIndividual &Individual)
{
    int count = 0;
    for (const TxpScedulePlannerWorkSchedule &genes : Individual.Genes) {
        // Neighbours are compared, which finds all repeated days because the gene lists are sorted
        // after each change. Days 1, 1, 1, 3 give 2. Starting at 1 also lets an empty list pass
        // without an access.
        for (std::size_t g = 1; g < genes.Days.size(); ++g) {
            if (genes.Days[g].Day == genes.Days[g - 1].Day)
                ++count;
        }
    }
    return count;
}

// The day load and the day shortfall of the streams fitness.
void geneticDayLoads(const TxpSchedulePlannerIndividual &Individual, const TxpSchedulePlannerInitial &Model, int P,
                     int &SameDayLoad, int &Shortfall)
{
    // Indexed by weekday 1 to 7; place 0 stays unused.
    int dayLoad[8] = {};
    SameDayLoad = 0;
    const auto &works = Model.Works();
    for (std::size_t w = 0; w < Individual.Genes.size(); ++w) {
        const TxpSchedulePlannerWorkDays &genes = Individual.Genes[w].Days;
        for (std::size_t g = 0; g < genes.size(); ++g) {
            if (genes[g].Day >= 1 && genes[g].Day <= 7)
                ++dayLoad[genes[g].Day];
            // Each repeated day adds all the pairs of the work, not 1: a work of 30 pairs with
            // genes on days 2, 2 and 5 adds 30, which streamsPenalty weighs with 50 to 1500.
            // Crowding a long work into one day is thus dearer than crowding a short one.
            if (g > 0 && genes[g].Day == genes[g - 1].Day && w < works.size())
                SameDayLoad += works[w]->Pairs();
        }
    }
    Shortfall = 0;
    for (int day = 1; day <= 7; ++day) {
        // A weekday without any gene is not short of anything; a day that is used should be used
        // for at least P genes. With P = 4 and loads of 6, 3 and 0 the shortfall is 0 + 1 + 0 = 1.
        if (dayLoad[day] > 0 && dayLoad[day] < P)
            Shortfall += P - dayLoad[day];
    }
}

} // namespace

// ---- queue

std::size_t TxpSchedulePlannerIndividualQueue::Length() const
{
    // The number is true at the moment of the lock. Other threads may push or pop before the
    // caller uses it, so it serves log lines, not decisions about the next push.
    const std::lock_guard lock(m_lock);
    return m_items.size();
}

void TxpSchedulePlannerIndividualQueue::Push(TxpSchedulePlannerIndividual *Item)
{
    {
        std::unique_lock lock(m_lock);
        // Waits without a time-out or a stop token, so a full queue lets it go on only when some
        // thread pops an item. TryPush is the way in where no consumer can be counted on.
        m_notFull.wait(lock, [this] { return m_items.size() < m_depth; });
        m_items.push_back(Item);
    }
    // Signalled after the lock is given up, so that the woken thread does not run straight into
    // it.
    m_notEmpty.notify_one();
}

void TxpSchedulePlannerIndividualQueue::PushAll(std::span<TxpSchedulePlannerIndividual *const> Items, unsigned Wake)
{
    std::size_t next = 0;
    while (next < Items.size()) {
        {
            std::unique_lock lock(m_lock);
            // Puts in as many items as fit under one lock, instead of taking the lock for each.
            // When the queue fills up in between, the outer loop comes round and waits here again.
            m_notFull.wait(lock, [this] { return m_items.size() < m_depth; });
            for (; next < Items.size() && m_items.size() < m_depth; ++next)
                m_items.push_back(Items[next]);
        }
        if (next < Items.size()) {
            // One consumer is enough at this point: its Pop makes room and signals m_notFull, on
            // which the loop above goes on with the rest.
            m_notEmpty.notify_one();
            continue;
        }
        // At least one consumer is called even for a Wake of 0, and even when the list was small.
        // Waking just the number asked for leaves the other sleepers undisturbed.
        for (unsigned i = 0; i < std::max(1u, Wake); ++i)
            m_notEmpty.notify_one();
    }
}

void TxpSchedulePlannerIndividualQueue::Wake(unsigned N)
{
    {
        const std::lock_guard lock(m_lock);
        // Wake-ups are kept as a count, so one given while no thread waits is not lost: the next
        // Pop on an empty queue takes it. The limit keeps unused ones from piling up, since each
        // costs a consumer an empty turn.
        m_wakeUps = std::min(m_depth, m_wakeUps + N);
    }
    for (unsigned i = 0; i < N; ++i)
        m_notEmpty.notify_one();
}

bool TxpSchedulePlannerIndividualQueue::TryPush(TxpSchedulePlannerIndividual *Item)
{
    {
        const std::lock_guard lock(m_lock);
        // Returns false instead of waiting when the queue is full, and the item is then not
        // queued.
        if (m_items.size() >= m_depth)
            return false;
        m_items.push_back(Item);
    }
    m_notEmpty.notify_one();
    return true;
}

bool TxpSchedulePlannerIndividualQueue::Pop(TxpSchedulePlannerIndividual *&Item, std::chrono::milliseconds Timeout,
                                            std::stop_token Stop)
{
    {
        std::unique_lock lock(m_lock);
        // Three outcomes: false when nothing came in time or a stop was asked for, true with an
        // item, and true with null for a wake-up. The wait returns the value of the condition, so
        // a stop that finds items still queued gives true, and the caller has to check its own
        // stop token between items.
        if (!m_notEmpty.wait_for(lock, Stop, Timeout, [this] { return !m_items.empty() || m_wakeUps > 0; }))
            return false;
        // Items go before wake-ups: a wake-up is used up just when there is nothing to take. It
        // frees no place, so m_notFull is not signalled on this way out.
        if (m_items.empty()) {
            --m_wakeUps;
            Item = nullptr;
            return true;
        }
        Item = m_items.front();
        m_items.pop_front();
    }
    m_notFull.notify_one();
    return true;
}

// ---- worker

TQThread::TQThread(TxpSchedulePlannerGeneticAlg &Algorithm, int Index)
    : m_algorithm(Algorithm), m_index(Index), m_name(QString::number(Index))
{
    Log(QStringLiteral("Created"));
    // Started in the body, after the initializer list, because Execute uses the algorithm, the
    // index and the name at once.
    m_thread = std::jthread([this](std::stop_token Stop) { Execute(std::move(Stop)); });
}

TQThread::~TQThread()
{
    // Asked and joined here, while the locks, the name and the buffers the thread works with still
    // exist. An idle worker sees the request at its next wait; a busy one finishes its individual
    // first.
    RequestStop();
    Join();
}

QString TQThread::LastMessage() const
{
    const std::lock_guard lock(m_lock);
    return m_lastMessage;
}

void TQThread::Log(const QString &Message)
{
    {
        const std::lock_guard lock(m_lock);
        // Kept whatever the log level, so that LastMessage can tell what the worker is doing while
        // nothing is written.
        m_lastMessage = Message;
    }
    if (m_algorithm.logs(3))
        m_algorithm.Logger()->Log(3, QStringLiteral("TQThread\t") + m_name + QLatin1Char('\t') + Message);
}

void TQThread::Join()
{
    // After the first join the thread is no longer joinable, which lets Stop and the destructors
    // call this one after the other.
    if (m_thread.joinable())
        m_thread.join();
}

bool TQThread::WaitFinished(std::chrono::milliseconds Timeout)
{
    std::unique_lock lock(m_lock);
    // Bounded wait for the flag that Execute sets last; false means the worker is still in its
    // loop after the time given. The thread must still be joined either way.
    return m_finishedChanged.wait_for(lock, Timeout, [this] { return m_finished; });
}

bool TQThread::Finished() const
{
    const std::lock_guard lock(m_lock);
    return m_finished;
}

void TQThread::Execute(std::stop_token Stop)
{
    Log(QStringLiteral("started"));
    // The reference holds for the life of the thread: the algorithm makes the queue before its
    // first worker and gives it up after the last one is joined.
    TxpSchedulePlannerIndividualQueue &queue = *m_algorithm.m_queue;
    while (!Stop.stop_requested()) {
        // Beyond the workers the work calls on, a worker waits to be called.
        if (!m_algorithm.engaged(*this, Stop))
            continue;
        // The parts of the last children go before waiting for more.
        if (m_algorithm.helpParts(Buffers))
            continue;
        // Read on every turn, so a changed pause takes effect with the next item and not with the
        // next run.
        const std::chrono::milliseconds delay = m_algorithm.WaitDelay();
        TxpSchedulePlannerIndividual *item = nullptr;
        // A stop request ends the wait at once; the time-out bounds it anyway.
        if (!queue.Pop(item, std::chrono::milliseconds(100), Stop)) {
            if (delay.count() > 0)
                std::this_thread::sleep_for(delay);
            continue;
        }
        // A null item is a wake-up. Going back to the top of the loop brings the worker to
        // helpParts, where the shared parts it was called for are waiting.
        if (!item)
            continue;
        if (m_algorithm.logs(3))
            Log(QStringLiteral("POP ") + geneticHex8(item->Id()) + QStringLiteral(" = ") + QString::number(queue.Length()));
        // Failures of the scoring are caught inside and handed to the caller of SortPopulation. An
        // exception that got out of this function would end the whole process.
        m_algorithm.workerScore(*this, *item);
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
    }
    Log(QStringLiteral("Finished"));
    {
        const std::lock_guard lock(m_lock);
        // Set under the lock that WaitFinished tests the flag with, so the signal cannot slip in
        // between its test and its sleep.
        m_finished = true;
    }
    m_finishedChanged.notify_all();
}

// ---- algorithm

TxpSchedulePlannerGeneticAlg::TxpSchedulePlannerGeneticAlg(const QString &ClassName, TxpSchedulePlannerInitial &Initial,
                                                           unsigned ThreadsCount)
    : m_className(ClassName),
      m_initial(Initial),
      m_logger(TLogSystem::GetLogger(geneticCategory)),
      m_random(std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()))
{
    Log(nullptr, QStringLiteral("Create"));
    m_generationLength = 20;
    // A count of 0 is read as 1. One thread means that the caller does everything itself.
    m_calculateThreadsCount = ThreadsCount == 0 ? 1 : ThreadsCount;
    Log(nullptr, xp::format(QStringLiteral("FCalculateThreadsCount=%d"), {int(m_calculateThreadsCount)}));
    // Below two threads neither the queue nor a worker is made. The other methods take a missing
    // queue as the sign to score in the calling thread.
    if (m_calculateThreadsCount < 2)
        return;
    Log(nullptr, xp::format(QStringLiteral("GenerationLength = %d, PopulationLengthMultiplier = %d"),
                            {m_generationLength, PopulationLengthMultiplier}));
    // Must exist before the threads below, whose loop takes a reference to it right away. It is as
    // deep as a whole population, which lets a generation be handed over at once.
    m_queue = std::make_unique<TxpSchedulePlannerIndividualQueue>(
        std::size_t(m_generationLength * PopulationLengthMultiplier));
    m_calculateThreads.reserve(m_calculateThreadsCount);
    // Stored before the workers start, since each of them compares its index with this number in
    // its first turn. At first all are called on.
    m_engaged.store(m_calculateThreadsCount);
    // The processors this process may run on, not the machine's.
    m_threadCap = TxpSchedulePlannerThreadCap(unsigned(std::max(1, QThread::idealThreadCount())));
    Log(nullptr, xp::format(QStringLiteral("FCalculateThreads length = %d"), {int(m_calculateThreadsCount)}));
    for (unsigned i = 0; i < m_calculateThreadsCount; ++i)
        m_calculateThreads.push_back(std::make_unique<TQThread>(*this, int(i)));
}

TxpSchedulePlannerGeneticAlg::~TxpSchedulePlannerGeneticAlg()
{
    Log(nullptr, QStringLiteral("Destroy"));
    if (m_queue) {
        // Only idle workers need waking and an ended one pops nothing more:
        // a full queue must not hold the destructor.
        for (std::size_t i = 0; i < m_calculateThreads.size(); ++i) {
            m_queue->TryPush(nullptr);
            Log(nullptr, QStringLiteral("PushItem(nil) ") + QString::number(m_queue->Length()));
        }
        // Changes just the number in the log lines and the test in SortPopulation; the loops here
        // go by the size of the thread list.
        m_calculateThreadsCount = 0;
        // Asked before the wait, so that idle workers end within it.
        for (auto &thread : m_calculateThreads)
            thread->RequestStop();
        Log(nullptr, QStringLiteral("WaitForThreadTerminate[0]"));
        if (!m_calculateThreads.empty())
            m_calculateThreads.front()->WaitFinished(std::chrono::milliseconds(250));
        for (auto &thread : m_calculateThreads) {
            thread->RequestStop();
            // Joined without a time limit: a worker that is still scoring refers to individuals,
            // parts and buffers that are freed after this loop.
            thread->Join();
            thread.reset();
        }
        m_calculateThreads.clear();
        // Last of the three, as the workers hold a reference to the queue until they are joined.
        m_queue.reset();
    }
    // Individuals refer to the template: they go first.
    m_population.clear();
    m_spare.clear();
}

std::unique_ptr<TxpSchedulePlannerIndividual> TxpSchedulePlannerGeneticAlg::newIndividual(std::int32_t Id)
{
    // Individuals of dropped generations are used again, with a new id, instead of allocating a
    // set of gene lists for every child. What genes such an individual still holds is replaced
    // work by work in makeWork.
    if (m_spare.empty())
        return std::make_unique<TxpSchedulePlannerIndividual>(m_initial, &m_presetTemplate, Id);
    std::unique_ptr<TxpSchedulePlannerIndividual> individual = std::move(m_spare.back());
    m_spare.pop_back();
    individual->Renew(Id);
    return individual;
}

bool TxpSchedulePlannerGeneticAlg::logs(int Level) const
{
    // The test to make before a message is built, since formatting costs time even when nothing is
    // written. A logger that has no owner counts as enabled.
    if (!m_logger || Level > m_logger->Level())
        return false;
    return !m_logger->Owner() || m_logger->Owner()->Enabled();
}

void TxpSchedulePlannerGeneticAlg::Log(TQThread *Thread, const QString &Message)
{
    if (!Thread) {
        // Messages of the caller go out at level 1, those of workers at level 3. SortPopulation
        // relies on this: it lets the caller score along when level 1 is off.
        if (logs(1))
            m_logger->Log(1, xp::format(QStringLiteral("%s.%s\tNTHREADS=%d"),
                                        {m_className, Message, int(m_calculateThreadsCount)}));
        return;
    }
    Thread->Log(xp::format(QStringLiteral("%s.%s"), {m_className, Message}));
}

void TxpSchedulePlannerGeneticAlg::Log(TQThread *Thread, const std::function<QString()> &Message)
{
    // With the level off the message is neither built nor kept as the LastMessage of the thread,
    // unlike in the overload that takes a finished string.
    if (logs(Thread ? 3 : 1))
        Log(Thread, Message());
}

void TxpSchedulePlannerGeneticAlg::InitializePopulation(TQThread *Thread)
{
    Log(Thread, QStringLiteral("InitializePopulation"));
    FreePopulation(Thread);
    const int length = m_generationLength * PopulationLengthMultiplier;
    Log(Thread, QStringLiteral("SET population length ") + QString::number(length));
    // All places are made at once but stay null; the first generation fills the leading
    // m_generationLength of them and OneGeneration the rest. Until then a sort must stop at the
    // last filled place.
    m_population.resize(std::size_t(length));
    InitializeFirstGeneration(Thread);
}

void TxpSchedulePlannerGeneticAlg::InitializeFirstGeneration(TQThread *Thread)
{
    Log(Thread, QStringLiteral("InitializeFirstGeneration"));
    // Refused here so that later steps need no check: a mutation draws the index of a work, which
    // needs at least one.
    if (m_initial.Works().empty())
        throw Exception(QStringLiteral("Empty data!"));
    // Workers only read the preset bits: they are built before any scoring.
    if (!m_initial.Schedule().empty() && !m_initial.PresetBitsBuilt())
        m_initial.BuildPresetBits();
    {
        // A passing individual without a template lays out the preset rows once, and the result
        // becomes the common start of all others. It has to be ready before the parts and the
        // first plans are built, as both are given its address.
        TxpSchedulePlannerIndividual base(m_initial, nullptr, NewIndividualId());
        base.BuildPresetBase(m_presetTemplate.Schedule, m_presetTemplate.Cursors, m_presetTemplate.ThemeEndDates,
                             m_presetTemplate.Occupancy);
    }
    // Without parts every plan is expanded and scanned as a whole grid. The parts refer to the
    // model and the template of this run, so they are built anew each time.
    m_parts = scoresParts() ? TxpSchedulePlannerParts::Build(m_initial, &m_presetTemplate) : nullptr;
    // Random plans: the first scoring calls on every worker.
    m_lastScoringNs = -1;
    // Raw plans come back without an owner and are taken over by the place they are put in.
    for (int i = 0; i < m_generationLength; ++i) {
        Log(Thread, [&] { return xp::format(QStringLiteral("SET Population[%d]"), {i}); });
        m_population[std::size_t(i)].reset(InitializeIndividual(Thread));
    }
    TxpSchedulePlannerIndividFitness dropped;
    // Limited to the places just filled, since the others are still null and SortPopulation throws
    // on an empty place. The best fitness is not needed here and is dropped.
    SortPopulation(dropped, Thread, m_generationLength - 1);
}

TxpSchedulePlannerIndividual *TxpSchedulePlannerGeneticAlg::InitializeIndividual(TQThread *Thread)
{
    Log(Thread, QStringLiteral("InitializeIndividual"));
    auto individual = std::make_unique<TxpSchedulePlannerIndividual>(m_initial, &m_presetTemplate, NewIndividualId());
    const TxpSchedulePlannerRepository &repository = m_initial.Repository();
    // A term shorter than a week still has one week to spread lessons over.
    const int weeks = std::max(1, (repository.EndDay() - repository.StartDay()) / 7);
    const int pairs = repository.PairsPerDay();
    const auto &works = m_initial.Works();
    for (std::size_t w = 0; w < works.size(); ++w) {
        // Rounds (lessons + 1) / weeks up. In 15 weeks, 29 lessons give (29 + 1 + 14) / 15 = 2
        // genes and 30 lessons give 45 / 15 = 3: the added lesson leaves the weekly pattern some
        // room where a slot is refused. Even a work with no lessons gets one gene.
        const int count = (works[w]->Lessons() + 1 + weeks - 1) / weeks;
        TxpSchedulePlannerWorkDays &days = individual->Genes[w].Days;
        days.reserve(std::size_t(count));
        for (int g = 0; g < count; ++g) {
            TxpSchedulePlannerWorkDay gene;
            gene.Day = std::uint8_t(1 + Below(6));
            // The last pair of the day is never drawn here (with one pair: pair 1).
            gene.Pair = std::uint8_t(1 + Below(pairs - 1));
            days.push_back(gene);
        }
        // The lists are kept sorted from the start: repeated days are found by comparing
        // neighbours, and inheritParts compares whole lists.
        m_initial.WorkDaysSorter().Sort(individual->Genes[w]);
    }
    return individual.release();
}

void TxpSchedulePlannerGeneticAlg::OneGeneration(TQThread *Thread, double MutationProbability)
{
    Log(Thread, QStringLiteral("OneGeneration"));
    // The lower bound keeps some mutation going when the caller passes 0, so that breeding does
    // not end up mixing the same genes over and over.
    const double p = MutationProbability < 0.05 ? 0.05 : MutationProbability;
    const int survivors = m_generationLength;
    const int length = int(m_population.size());
    if (length < survivors)
        throw EAssertionFailed(QStringLiteral("OneGeneration: the population is not initialized"));
    const auto start = std::chrono::steady_clock::now();
    // Marks that the next scoring belongs to a bred generation. SortPopulation measures the trial
    // of the pool from here, so the breeding time counts too.
    m_generationStart = start;
    // Children of a generation not scored yet are made before they go.
    settleChildren();
    // The survivors stay in the leading places; everything behind them is put aside for
    // newIndividual. After this the places are null until a child is moved in, so a sort in
    // between would throw.
    for (int i = survivors; i < length; ++i) {
        if (m_population[std::size_t(i)])
            m_spare.push_back(std::move(m_population[std::size_t(i)]));
    }
    // With workers, the children are made by the threads that score them;
    // the caller scoring alone makes them here, as without workers.
    const bool defer = m_queue != nullptr && workersFor(WaitDelay(), !Thread && !logs(1)) > 0;
    int next = survivors;
    // The pairs are run through again until every place is filled, because the draw below turns
    // some of them down.
    while (next < length) {
        for (int a = 0; a < survivors && next < length; ++a) {
            // The first parent goes from the best down, its partner from the worst survivor up to
            // the one just after it. A pair is thus tried once per round, and no plan is paired
            // with itself.
            for (int j = survivors - 1; j >= a + 1 && next < length; --j) {
                const double r = Real();
                // The worse the partner, the rarer the pair. With 20 survivors, j = 19 stands at
                // 0.95 and needs a draw of at least 0.85, about 15 percent of the cases, while j =
                // 2 stands at 0.1 and passes with any draw.
                if (double(j) / double(survivors) > r + 0.1)
                    continue;
                Breeding *record = nullptr;
                if (defer) {
                    if (m_bred == m_breedings.size())
                        m_breedings.push_back(std::make_unique<Breeding>());
                    // Records are used again from one generation to the next, m_bred telling how
                    // many are in use. Each lies in its own allocation, so the pointers kept in
                    // m_breedingOf stay good while the list grows.
                    record = m_breedings[m_bred++].get();
                }
                std::unique_ptr<TxpSchedulePlannerIndividual> child = crossover(Thread, a, j, record);
                // Directly after the crossover of the same child, so the generator gives the same
                // sequence whether children are made here or later by workers.
                mutation(Thread, *child, p, record);
                // A deferred child has no complete genes yet, so its parts cannot be compared with
                // those of the parents; makeChild does that once it has filled them in.
                if (record)
                    m_breedingOf.emplace(child.get(), record);
                else
                    inheritParts(*child, *m_population[std::size_t(a)], *m_population[std::size_t(j)]);
                const std::int32_t id = child->Id();
                m_population[std::size_t(next)] = std::move(child);
                Log(Thread, [&] { return xp::format(QStringLiteral("Population[%d]=%x"), {next, id}); });
                ++next;
            }
        }
    }
    // Children made here are work the workers would have shared.
    m_breedingNs = defer ? 0 : (std::chrono::steady_clock::now() - start).count();
}

std::unique_ptr<TxpSchedulePlannerIndividual> TxpSchedulePlannerGeneticAlg::Crossover(TQThread *Thread, int A, int B)
{
    return crossover(Thread, A, B, nullptr);
}

namespace {

// The weight of parent A in the crossover of a work: a parent whose scoring
// failed has no percentages and counts as 0.
double geneticCrossoverWeight(const TxpSchedulePlannerIndividual &A, const TxpSchedulePlannerIndividual &B,
                              std::size_t Work)
{
    const auto percent = [](const TxpSchedulePlannerIndividual &Parent, std::size_t W) {
        // The length test covers the parent without percentages and keeps a work index from
        // running past a shorter list.
        return W < Parent.Fitness.PlacedPercents.size() ? Parent.Fitness.PlacedPercents[W] : 0.0;
    };
    const double pa = percent(A, Work);
    const double s = pa + percent(B, Work);
    // The share of A is squeezed into 0.1 to 0.9, so that either parent can pass on genes. With 90
    // and 30 percent placed it is 90 / 120 · 0.8 + 0.1 = 0.7. When neither has placed anything,
    // both are equal at 0.5, which also avoids a division by 0.
    return s > 0 ? pa / s * 0.8 + 0.1 : 0.5;
}

// One draw per gene place of the longer parent's list.
std::size_t geneticCrossoverDraws(const TxpSchedulePlannerIndividual &A, const TxpSchedulePlannerIndividual &B,
                                  std::size_t Work)
{
    // Must agree with the number of draws makeWork uses for the same work. If the two drift apart,
    // the deferred children start reading the random sequence at the wrong place and differ from
    // those made at once.
    return std::max(A.Genes[Work].Days.size(), B.Genes[Work].Days.size());
}

} // namespace

std::unique_ptr<TxpSchedulePlannerIndividual> TxpSchedulePlannerGeneticAlg::crossover(TQThread *Thread, int A, int B,
                                                                                      Breeding *Record)
{
    const TxpSchedulePlannerIndividual &a = *m_population[std::size_t(A)];
    const TxpSchedulePlannerIndividual &b = *m_population[std::size_t(B)];
    Log(Thread, [&] { return xp::format(QStringLiteral("Crossover(%x,%x)"), {a.Id(), b.Id()}); });
    std::unique_ptr<TxpSchedulePlannerIndividual> child = newIndividual(NewIndividualId());
    if (Record) {
        // Only the count of the draws here; they are drawn where the child is made.
        Record->A = &a;
        Record->B = &b;
        Record->Draws = m_random;
        // −1 says that no work has been made ahead; a mutation puts the index of its work here.
        Record->Mutated = -1;
        Record->Made = false;
        std::uint64_t draws = 0;
        for (std::size_t i = 0; i < child->Genes.size(); ++i)
            draws += geneticCrossoverDraws(a, b, i);
        // The main generator jumps over the draws that the worker will make from its copy. The
        // next child and the mutation of this one then get the same numbers as if the crossover
        // had been done here.
        m_random.Advance(draws);
        // The genes of the child are not valid yet. Until makeChild has run, nothing but the work
        // a mutation touched may be read.
        return child;
    }
    for (std::size_t i = 0; i < child->Genes.size(); ++i)
        makeWork(a, b, *child, i, m_random);
    return child;
}

void TxpSchedulePlannerGeneticAlg::makeWork(const TxpSchedulePlannerIndividual &A, const TxpSchedulePlannerIndividual &B,
                                            TxpSchedulePlannerIndividual &Child, std::size_t I,
                                            TxpSchedulePlannerRandom &Draws) const
{
    const double w = geneticCrossoverWeight(A, B, I);
    const TxpSchedulePlannerWorkDays &da = A.Genes[I].Days;
    const TxpSchedulePlannerWorkDays &db = B.Genes[I].Days;
    const std::size_t count = std::max(da.size(), db.size());
    TxpSchedulePlannerWorkDays &days = Child.Genes[I].Days;
    // The child may be one used before, with genes of its former plan still in the list.
    days.clear();
    days.reserve(count);
    for (std::size_t j = 0; j < count; ++j) {
        // A draw is made at each place, also where the chosen parent has no gene there and nothing
        // is added. Parents with 2 and 4 genes therefore give a child of 2 to 4, and the number of
        // draws depends on the lengths alone, which is what lets the caller skip them unseen.
        const TxpSchedulePlannerWorkDays &source = w > Draws.Real() ? da : db;
        if (j < source.size())
            days.push_back(source[j]);
    }
    m_initial.WorkDaysSorter().Sort(Child.Genes[I]);
}

void TxpSchedulePlannerGeneticAlg::makeChild(Breeding &Record, TxpSchedulePlannerIndividual &Child) const
{
    // A copy, so the record keeps its starting point and the shared generator of the algorithm is
    // not touched by the worker.
    TxpSchedulePlannerRandom draws = Record.Draws;
    for (std::size_t i = 0; i < Child.Genes.size(); ++i) {
        // This work was made by the mutation and may have been changed since, so it is left as it
        // is. Its draws are still skipped, or all the works after it would get the wrong ones.
        if (int(i) == Record.Mutated)
            draws.Advance(geneticCrossoverDraws(*Record.A, *Record.B, i));
        else
            makeWork(*Record.A, *Record.B, Child, i, draws);
    }
    // After the last work, as it compares finished gene lists of the child with those of the
    // parents.
    inheritParts(Child, *Record.A, *Record.B);
    Record.Made = true;
}

void TxpSchedulePlannerGeneticAlg::settleChildren()
{
    for (auto &[child, record] : m_breedingOf) {
        // The cast takes away no true constness: the map is keyed by a pointer to const, while the
        // individuals themselves belong to the population and may be changed.
        if (!record->Made)
            makeChild(*record, *const_cast<TxpSchedulePlannerIndividual *>(child));
    }
    // The entries go by address. Individuals are used again for other children, and one that met
    // an old entry would be overwritten with the genes of a former plan.
    m_breedingOf.clear();
    m_bred = 0;
}

void TxpSchedulePlannerGeneticAlg::Mutation(TQThread *Thread, TxpSchedulePlannerIndividual &Child,
                                            double MutationProbability)
{
    mutation(Thread, Child, MutationProbability, nullptr);
}

void TxpSchedulePlannerGeneticAlg::mutation(TQThread *Thread, TxpSchedulePlannerIndividual &Child,
                                            double MutationProbability, Breeding *Record)
{
    // The draw is made in any case, so the sequence of random numbers does not depend on the
    // probability unless a mutation really follows.
    if (!(MutationProbability >= Real()))
        return;
    const int k = Below(3);
    Log(Thread, [&] {
        return QStringLiteral("Mutation ") + QString::number(k) + QLatin1Char(' ') + geneticHex8(Child.Id());
    });
    const int i = Below(int(Child.Genes.size()));
    // The draws below read the list as the crossover left it.
    if (Record && std::size_t(i) < Child.Genes.size()) {
        // Makes just the work that is about to be mutated, ahead of the others. The draws for the
        // works before it are skipped: for lists of 2, 3 and 4 places and i = 2 that is 2 + 3 = 5
        // draws. The length and order of its genes are needed at once, because the next numbers
        // are drawn by them.
        TxpSchedulePlannerRandom draws = Record->Draws;
        std::uint64_t before = 0;
        for (std::size_t w = 0; w < std::size_t(i); ++w)
            before += geneticCrossoverDraws(*Record->A, *Record->B, w);
        draws.Advance(before);
        makeWork(*Record->A, *Record->B, Child, std::size_t(i), draws);
        Record->Mutated = i;
    }
    TxpScedulePlannerWorkSchedule &genes = Child.Genes[std::size_t(i)];
    TxpSchedulePlannerWorkDays &days = genes.Days;
    const int pairs = m_initial.Repository().PairsPerDay();
    switch (k) {
    case 0: {
        Log(Thread, QStringLiteral("mutation 0"));
        if (days.empty())
            break;
        TxpSchedulePlannerWorkDay &gene = days[std::size_t(Below(int(days.size())))];
        int day = gene.Day;
        // Another weekday, never Sunday.
        do {
            // Moves 1 to 6 days on, wrapping after day 7. From day 3 a draw of 0 gives 4 and a
            // draw of 5 gives 8 % 7 + 1 = 2; a draw of 3 gives 7, Sunday, and the loop draws again
            // from there.
            day = (day + Below(6)) % 7 + 1;
        } while (day > 6);
        gene.Day = std::uint8_t(day);
        m_initial.WorkDaysSorter().Sort(genes);
        break;
    }
    case 1: {
        Log(Thread, QStringLiteral("mutation 1"));
        TxpSchedulePlannerWorkDay gene;
        gene.Day = std::uint8_t(1 + Below(6));
        // Any pair of the day may come up here, the last one included, which the random plans of
        // the first generation leave out when a day has more than one pair.
        gene.Pair = std::uint8_t(1 + Below(pairs));
        days.push_back(gene);
        m_initial.WorkDaysSorter().Sort(genes);
        break;
    }
    default:
        Log(Thread, QStringLiteral("mutation 2"));
        // The last gene stays: a work without any could not be placed at all, and the crossover of
        // two empty lists would stay empty.
        if (days.size() > 1)
            days.erase(days.begin() + Below(int(days.size())));
        break;
    }
    Log(Thread, [&] { return QStringLiteral("Mutation end ") + geneticHex8(Child.Id()); });
}

void TxpSchedulePlannerGeneticAlg::SortPopulation(TxpSchedulePlannerIndividFitness &Best, TQThread *Thread, int ToIndex)
{
    const int last = int(m_population.size()) - 1;
    // A negative ToIndex means the whole population, and a larger one is cut to the last place.
    const int n = ToIndex < 0 ? last : std::min(ToIndex, last);
    Log(Thread, QStringLiteral("SortPopulation ") + QString::number(last));
    Log(Thread, QStringLiteral("SortPopulation ") + QString::number(n));
    Log(Thread, QStringLiteral("FCalculateThreadsCount ") + QString::number(m_calculateThreadsCount));
    for (int i = 0; i <= n; ++i) {
        if (!m_population[std::size_t(i)])
            throw EAssertionFailed(QStringLiteral("SortPopulation: an empty place in the population"));
    }
    const auto at = [this](int I) -> TxpSchedulePlannerIndividual & { return *m_population[std::size_t(I)]; };

    if (m_calculateThreadsCount < 2 || !m_queue) {
        for (int i = 0; i <= n; ++i) {
            // A penalty of −1 marks a plan that has not been scored. Survivors keep theirs from
            // the last round, so each plan is scored once.
            if (at(i).Fitness.Penalty == -1)
                CalcIndFitness(Thread, at(i));
        }
    } else {
        Log(Thread, QStringLiteral("InterlockedExchange"));
        {
            const std::lock_guard lock(m_doneLock);
            // A number no count reaches, so that scorings which end before the caller waits do not
            // signal. The true number is set under the same lock just before the wait.
            m_awaited = std::numeric_limits<int>::max();
        }
        m_processedCount.store(0);
        Log(Thread, QStringLiteral("for i := 0 to toIndex do begin"));
        // Gathered first and pushed together, so the number of workers can be settled before the
        // first of them wakes.
        std::vector<TxpSchedulePlannerIndividual *> pending;
        for (int i = 0; i <= n; ++i) {
            TxpSchedulePlannerIndividual &individual = at(i);
            Log(Thread, [&] { return xp::format(QStringLiteral("ind %f"), {individual.Fitness.Penalty}); });
            if (individual.Fitness.Penalty != -1)
                continue;
            Log(Thread, [&] {
                return xp::format(QStringLiteral("before Push (count=%d, size = %d)"),
                                  {int(m_queue->Length()), int(m_queue->Depth())});
            });
            pending.push_back(&individual);
            Log(Thread, [&] {
                return xp::format(QStringLiteral("Push %d %x = %d"), {i, individual.Id(), int(pending.size())});
            });
        }
        const int pushed = int(pending.size());
        const std::chrono::milliseconds delay = WaitDelay();
        // The caller scores too instead of only waiting, when that writes no
        // log line of its own: an individual's values are the same whoever
        // scores it. A thread given here has its buffers in use by it.
        const bool callerScores = !Thread && !logs(1);
        // Whether the trial of the pool decides this scoring.
        const bool tried = callerScores && delay.count() == 0 && m_workerGrain.load() > 0 && m_lastScoringNs >= 0
                           && sizedWorkers(delay, callerScores) > 0;
        const unsigned workers = workersFor(delay, callerScores);
        bool more = false;
        {
            // Changed under the lock that idle workers test the number with. Otherwise one could
            // read the old value, miss the signal and sleep out its full time-out.
            const std::lock_guard lock(m_poolLock);
            more = workers > m_engaged.load();
            m_engaged.store(workers);
        }
        // Only the workers called on now wake; the others sleep on.
        if (more)
            m_poolChanged.notify_all();
        m_scoringNs.store(0);
        const auto start = std::chrono::steady_clock::now();
        const auto cpuStart = workers > 0 ? geneticProcessCpu() : std::nullopt;
        // Chosen just when the caller itself scores: the work is too small to be worth waking
        // anyone, or the trial of the pool runs without it. It still goes through score, so
        // failures are kept to the end here too.
        if (workers == 0) {
            for (TxpSchedulePlannerIndividual *individual : pending)
                score(Thread, *individual);
        } else {
            // Paused workers keep to whole individuals.
            m_sharing.store(delay.count() == 0);
            m_queue->PushAll(pending, unsigned(std::min(pushed, int(workers))));
            if (callerScores) {
                TxpSchedulePlannerIndividual *item = nullptr;
                // A time-out of 0 takes what is there and ends when the queue is empty. Plans that
                // workers have taken but not finished are waited for below.
                while (m_queue->Pop(item, std::chrono::milliseconds(0))) {
                    if (item)
                        score(Thread, *item);
                }
            }
            // Every pushed individual is counted, scored or failed.
            const auto allCounted = [&] {
                int expected = pushed;
                return m_queue->Empty() && m_processedCount.compare_exchange_strong(expected, 0);
            };
            if (delay.count() > 0) {
                while (!allCounted())
                    std::this_thread::sleep_for(delay);
            } else {
                std::unique_lock lock(m_doneLock);
                // Woken by the last of them, and when a child's parts are shared.
                m_awaited = pushed;
                while (!allCounted()) {
                    if (callerScores && m_boardOpen.load() > 0) {
                        // Given up while helping: the parts take long, and every worker needs this
                        // lock to report a finished plan. Afterwards the count is tested anew
                        // before any wait.
                        lock.unlock();
                        helpParts(m_callerBuffers);
                        lock.lock();
                        continue;
                    }
                    // Woken without cause or for shared parts, the loop just tests again, so the
                    // wait needs no condition of its own.
                    m_done.wait(lock);
                }
            }
            m_sharing.store(false);
        }
        m_processedCount.store(0);
        if (delay.count() == 0) {
            // A thread that other work keeps off its processor counts as busy
            // in its own wall time, not in the process's processor time.
            std::chrono::nanoseconds work(m_scoringNs.load());
            // The smaller of the two is taken. If the threads add up to 80 ms of wall time but the
            // process was given 50 ms of processor time, the work counts as 50 ms, and the thread
            // cap sees the true speed-up.
            const auto cpuEnd = cpuStart ? geneticProcessCpu() : std::nullopt;
            if (cpuStart && cpuEnd)
                work = std::min(work, *cpuEnd - *cpuStart);
            m_threadCap.Scored(workers + (callerScores ? 1 : 0), work, std::chrono::steady_clock::now() - start);
        }
        // The size of this scoring sets the number of workers for the next. The breeding time done
        // by the caller is added because with workers it would be part of the scoring.
        m_lastScoringNs = m_scoringNs.load() + m_breedingNs;
        m_breedingNs = 0;
        // A generation bred for this scoring, that had work for workers.
        if (tried && m_generationStart != std::chrono::steady_clock::time_point()) {
            const auto end = std::chrono::steady_clock::now();
            m_poolTrial.Generation(workers > 0, end - m_generationStart);
        }
        // Cleared so that a further sort without a new generation is not entered in the trial with
        // a start long past.
        m_generationStart = std::chrono::steady_clock::time_point();
        // The children left out of the scoring get their genes all the same.
        settleChildren();
        std::exception_ptr failure;
        {
            const std::lock_guard lock(m_doneLock);
            // Swapped out under the lock, which leaves the next scoring without an old failure. It
            // is raised after the children and the counters are settled but before the exchange
            // below, so the order of the population is then the one before the call.
            std::swap(failure, m_scoreFailure);
        }
        if (failure)
            std::rethrow_exception(failure);
    }

    // The level is part of the loop condition: without it the messages would be formatted for each
    // plan and thrown away.
    for (int i = 0; i <= n && logs(Thread ? 3 : 1); ++i) {
        Log(Thread, xp::format(QStringLiteral("before sort POPULATION[%d]=%x PENALTY=%f"),
                               {i, at(i).Id(), at(i).Fitness.Penalty}));
    }
    // The exchange sort, not a library sort: ties keep the order it gives.
    for (int i = 0; i < n; ++i) {
        // The comparison is strict, so equal penalties are not exchanged with each other directly.
        // Failed plans carry an infinite penalty and sink to the end.
        for (int j = i + 1; j <= n; ++j) {
            if (at(j).Fitness.Penalty < at(i).Fitness.Penalty)
                std::swap(m_population[std::size_t(i)], m_population[std::size_t(j)]);
        }
    }
    for (int i = 0; i <= n && logs(Thread ? 3 : 1); ++i) {
        Log(Thread, xp::format(QStringLiteral("after sort POPULATION[%d]=%x PENALTY=%f"),
                               {i, at(i).Id(), at(i).Fitness.Penalty}));
    }
    if (n >= 0)
        Best = at(0).Fitness;
}

TxpSchedulePlannerIndividual *TxpSchedulePlannerGeneticAlg::GetBestIndivid(TQThread *Thread)
{
    // Gives null before a population exists. The front place holds the best plan just after
    // SortPopulation, and the pointer stays owned by the population, so it must not be kept past
    // the next generation.
    if (m_population.empty() || !m_population.front())
        return nullptr;
    TxpSchedulePlannerIndividual *best = m_population.front().get();
    Log(Thread, [&] { return xp::format(QStringLiteral("GetBestIndivid(%x)=%f"), {best->Id(), best->Fitness.Penalty}); });
    return best;
}

void TxpSchedulePlannerGeneticAlg::inheritParts(TxpSchedulePlannerIndividual &Child, const TxpSchedulePlannerIndividual &A,
                                                const TxpSchedulePlannerIndividual &B) const
{
    if (!m_parts)
        return;
    const auto &parts = m_parts->Parts();
    // Starts from nothing, together with the three resets below: a child that is used again could
    // still hold results of its former genes.
    Child.PartResults.assign(parts.size(), nullptr);
    Child.SameGenesFitness.reset();
    Child.SlotClashes.reset();
    Child.ClashBase.reset();
    bool allOfA = true;
    bool allOfB = true;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        bool ofA = false;
        bool ofB = false;
        for (const TxpSchedulePlannerIndividual *parent : {&A, &B}) {
            // A parent may lack results, for example because its scoring failed and cleared them.
            // It then gives nothing, which costs time but no correctness.
            if (parent->PartResults.size() != parts.size() || !parent->PartResults[p])
                continue;
            // A part's result depends on the genes of its own works, so equal lists in all of them
            // make the parent's result valid for the child. One differing gene rules the whole
            // part out.
            const bool same = std::all_of(parts[p].Works.begin(), parts[p].Works.end(), [&](int W) {
                return Child.Genes[std::size_t(W)].Days == parent->Genes[std::size_t(W)].Days;
            });
            if (same) {
                if (!Child.PartResults[p])
                    Child.PartResults[p] = parent->PartResults[p];
                (parent == &A ? ofA : ofB) = true;
            }
        }
        allOfA = allOfA && ofA;
        allOfB = allOfB && ofB;
    }
    // The clashes are counted again only where the child's parts differ
    // from those of the parent it keeps more of.
    const auto kept = [&](const TxpSchedulePlannerIndividual &Parent) {
        // −1 says the parent has no usable counts, which differs from 0, a parent with counts but
        // no part in common.
        if (!Parent.SlotClashes || Parent.SlotClashes->Parts.size() != parts.size())
            return -1;
        int count = 0;
        for (std::size_t p = 0; p < parts.size(); ++p)
            count += Child.PartResults[p] && Child.PartResults[p] == Parent.SlotClashes->Parts[p] ? 1 : 0;
        return count;
    };
    const int keptOfA = kept(A);
    const int keptOfB = kept(B);
    // If the child keeps 7 parts as counted for A and 5 as counted for B, the counts of A are the
    // start, since fewer slots have to be counted anew from them. A tie goes to A.
    if (keptOfA >= 0 || keptOfB >= 0)
        Child.ClashBase = keptOfA >= keptOfB ? A.SlotClashes : B.SlotClashes;
    // Every work is of a part: a child that keeps all parts of one parent has
    // its genes. Only the model's own fitness may take its record.
    const bool stock = typeid(*this) == typeid(TxpSchedulePlannerGeneticAlgGroups)
                       || typeid(*this) == typeid(TxpSchedulePlannerGeneticAlgStreams);
    if (stock && (allOfA || allOfB)) {
        const TxpSchedulePlannerIndividual &parent = allOfA ? A : B;
        // Not taken from a parent that has no score, nor from one whose scoring failed, which has
        // no percentages.
        if (parent.Fitness.Penalty != -1 && parent.Fitness.PlacedPercents.size() == m_initial.Works().size())
            Child.SameGenesFitness = std::make_shared<const TxpSchedulePlannerIndividFitness>(parent.Fitness);
    }
}

void TxpSchedulePlannerGeneticAlg::CalcIndFitness(TQThread *Thread, TxpSchedulePlannerIndividual &Individual)
{
    TxpSchedulePlannerExpansionBuffers &buffers = buffersOf(Thread);
    Individual.ReleaseRenewed();
    if (m_parts && Individual.Start() == &m_presetTemplate) {
        // Only the parts a parent could not give are expanded.
        const auto &parts = m_parts->Parts();
        // A plan from the first generation has no parents and no list yet; the places added are
        // null and mean that the part has still to be expanded.
        Individual.PartResults.resize(parts.size());
        if (Individual.SameGenesFitness) {
            Individual.Fitness = *Individual.SameGenesFitness;
            Individual.SameGenesFitness.reset();
            // Counts of a parent's parts stay true for them.
            Individual.SlotClashes = std::move(Individual.ClashBase);
            Log(Thread, [&] {
                return xp::format(QStringLiteral("CalcIndFitness(%x)=%f "), {Individual.Id(), Individual.Fitness.Penalty});
            });
            return;
        }
        // Lives on this thread's stack while helpers work on it, which is why this function may
        // not leave before the last of them is gone, whether the expansion succeeds or throws.
        SharedParts shared;
        shared.Individual = &Individual;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            if (!Individual.PartResults[p])
                shared.Parts.push_back(p);
        }
        // Among the last children, threads without one of their own expand
        // parts of this one.
        const int workers = int(m_engaged.load());
        // Sharing pays just when there is more than one part to expand and no whole plan is left
        // in the queue, as a whole plan keeps a worker busy with far less coordination.
        if (shared.Parts.size() > 1 && m_sharing.load() && m_queue && m_queue->Empty()) {
            {
                const std::lock_guard lock(m_boardLock);
                m_board.push_back(&shared);
            }
            m_boardOpen.fetch_add(1);
            // One part is left for this thread, so at most one worker per further part is called:
            // 4 parts wake up to 3, and no more than are engaged.
            m_queue->Wake(unsigned(std::min<std::size_t>(shared.Parts.size() - 1, std::size_t(workers))));
            {
                // Through the lock the caller waits with: no wake-up is lost.
                const std::lock_guard lock(m_doneLock);
            }
            m_done.notify_all();
            try {
                expandShared(shared, buffers);
            } catch (...) {
                const std::lock_guard lock(m_boardLock);
                if (!shared.Failure)
                    shared.Failure = std::current_exception();
            }
            std::exception_ptr failure;
            {
                std::unique_lock lock(m_boardLock);
                // Taken off the board first, so no new helper can join, and then the ones already
                // in are awaited. The other order could let one in after the wait, with the entry
                // about to vanish.
                m_board.erase(std::find(m_board.begin(), m_board.end(), &shared));
                m_boardOpen.fetch_sub(1);
                m_boardChanged.wait(lock, [&] { return shared.Helpers == 0; });
                failure = shared.Failure;
            }
            if (failure)
                std::rethrow_exception(failure);
        } else {
            for (const std::size_t p : shared.Parts)
                Individual.PartResults[p] = expandScoredPart(Individual, p, buffers);
        }
        TxpSchedulePlannerIndividFitness fitness;
        // Emptied so that what is moved into the plan after the fitness is known stems from this
        // plan and not from the last one scored with the same buffers.
        buffers.Clashes.reset();
        CalcFitness(fitness, Thread, Individual);
        Individual.Fitness = std::move(fitness);
        Individual.SlotClashes = std::move(buffers.Clashes);
        // The base has served its purpose; keeping it would hold the counts and part results of a
        // whole line of ancestors in memory.
        Individual.ClashBase.reset();
        Log(Thread, [&] {
            return xp::format(QStringLiteral("CalcIndFitness(%x)=%f "), {Individual.Id(), Individual.Fitness.Penalty});
        });
        return;
    }
    // The expansion goes back to the buffers whatever happens, a failed
    // expansion included.
    struct Release
    {
        TxpSchedulePlannerIndividual &individual;
        TxpSchedulePlannerExpansionBuffers &buffers;
        ~Release() { individual.ReleaseFullSchedule(&buffers); }
    } release{Individual, buffers};
    Individual.ExpandFullSchedule(&buffers);
    TxpSchedulePlannerIndividFitness fitness;
    CalcFitness(fitness, Thread, Individual);
    Individual.Fitness = std::move(fitness);
    Log(Thread, [&] {
        return xp::format(QStringLiteral("CalcIndFitness(%x)=%f "), {Individual.Id(), Individual.Fitness.Penalty});
    });
}

std::shared_ptr<const TxpSchedulePlannerPartResult>
TxpSchedulePlannerGeneticAlg::expandScoredPart(const TxpSchedulePlannerIndividual &Individual, std::size_t p,
                                               TxpSchedulePlannerExpansionBuffers &buffers) const
{
    const auto &parts = m_parts->Parts();
    Individual.ExpandPart(*m_parts, p, buffers);
    const std::size_t slotCount = std::size_t(m_initial.Repository().SlotsCount());
    // Bits rounded up to whole words: 100 slots need (100 + 31) / 32 = 4 words per row.
    const std::size_t words = (slotCount + 31) / 32;
    const bool preset = !m_initial.Schedule().empty();
    const std::int32_t *cells = buffers.PartCells.data();
    const std::uint32_t *taken = buffers.PartRowWords.data();
    std::vector<TxpSchedulePlannerPartItem> &items = buffers.PartItems;
    std::vector<std::uint32_t> &rowEnds = buffers.PartRowEnds;
    items.clear();
    rowEnds.clear();
    const TxpSchedulePlannerScoreTheme *scoreThemes = m_parts->ScoreThemes();
    for (const int w : parts[p].Works) {
        const TxpSchedulePlannerFlatWork &work = m_parts->FlatWork(std::size_t(w));
        const char *at = reinterpret_cast<const char *>(scoreThemes + work.ThemeStart);
        const char *end = reinterpret_cast<const char *>(scoreThemes + work.ThemeStart + work.ThemeCount);
        for (; at < end; at += 64)
            __builtin_prefetch(at);
    }
    for (std::size_t r = 0; r < parts[p].Rows.size(); ++r) {
        const std::int32_t *row = cells + r * slotCount;
        // A lesson's slot is among the row's taken ones, in slot order.
        for (std::size_t i = 0; i < words; ++i) {
            // Visits the set bits from the lowest up, each step clearing the one just read, so
            // empty stretches of the term cost nothing. Bit 3 of word 1 is slot 35. The ascending
            // order is needed by markChangedSlots, which merges two such lists.
            for (std::uint32_t bits = taken[r * words + i]; bits != 0; bits &= bits - 1) {
                const std::size_t s = i * 32 + std::size_t(__builtin_ctz(bits));
                // Taken but not by a lesson: such a cell blocks the slot without a theme to score.
                if (row[s] <= 0)
                    continue;
                // Cells hold the theme index plus 1, which leaves 0 for an empty slot; 5 in a cell
                // means theme 4.
                const int index = row[s] - 1;
                if (std::size_t(index) >= m_parts->ThemesCount())
                    throw EAssertionFailed(QStringLiteral("CalcIndFitness: a theme of another model"));
                std::uint32_t busy = 0;
                if (preset) {
                    const std::span<const std::int32_t> rooms = m_parts->ThemeRooms(index);
                    // Bit k says that the theme's room number k is busy in the preset grid at this
                    // slot. One word holds 32 rooms; for rooms beyond that countSlots asks the
                    // model again.
                    for (std::size_t k = 0; k < rooms.size() && k < 32; ++k)
                        busy |= m_initial.RoomPresetBusy(rooms[k], int(s)) ? std::uint32_t(1) << k : 0;
                }
                const TxpSchedulePlannerScoreTheme &people = scoreThemes[index];
                items.push_back(TxpSchedulePlannerPartItem{int(s), busy, index, people.Teacher, people.Room});
            }
        }
        // Running totals, with an entry for empty rows too: 3, 0 and 2 lessons give 3, 3 and 5.
        // Row r then reaches from the end of row r − 1 to its own.
        rowEnds.push_back(std::uint32_t(items.size()));
    }
    // Scored from the buffers, then kept in a block of the exact size.
    TxpSchedulePlannerPartResult lessons;
    lessons.Items = items;
    lessons.RowEnds = rowEnds;
    TxpSchedulePlannerPartScore &score = buffers.PartScore;
    score.Clear();
    // Points at a local object, so it is taken back as soon as the scoring returns; scorePart must
    // not keep it.
    buffers.ScoredPart = &lessons;
    scorePart(buffers, p, Individual, score);
    buffers.ScoredPart = nullptr;
    return TxpSchedulePlannerPartResult::Make(items, rowEnds, score);
}

void TxpSchedulePlannerGeneticAlg::expandShared(SharedParts &Shared, TxpSchedulePlannerExpansionBuffers &Buffers)
{
    try {
        // The counter gives each place to one thread. With three parts and two threads, one may
        // take 0 and 2, the other 1; then both draw a number of 3 or more and stop.
        for (std::size_t k = Shared.Next.fetch_add(1); k < Shared.Parts.size(); k = Shared.Next.fetch_add(1)) {
            const std::size_t p = Shared.Parts[k];
            // Each part's place is written by one thread alone.
            Shared.Individual->PartResults[p] = expandScoredPart(*Shared.Individual, p, Buffers);
        }
    } catch (...) {
        // The others stop too; the child's thread raises it.
        Shared.Next.store(Shared.Parts.size());
        throw;
    }
}

bool TxpSchedulePlannerGeneticAlg::helpParts(TxpSchedulePlannerExpansionBuffers &Buffers)
{
    // A cheap look without the lock, as every worker passes here on each turn and the board is
    // mostly empty. Coming too late is harmless: the thread that posted the plan expands all parts
    // that nobody else takes.
    if (m_boardOpen.load() == 0)
        return false;
    SharedParts *shared = nullptr;
    {
        const std::lock_guard lock(m_boardLock);
        for (SharedParts *entry : m_board) {
            if (entry->Next.load() < entry->Parts.size()) {
                shared = entry;
                break;
            }
        }
        if (!shared)
            return false;
        // Counted under the lock with which the entry was found. The owner removes the entry under
        // the same lock and then waits for this number to fall to 0, so the entry cannot vanish in
        // between.
        ++shared->Helpers;
    }
    std::exception_ptr failure;
    const auto start = std::chrono::steady_clock::now();
    try {
        expandShared(*shared, Buffers);
    } catch (...) {
        failure = std::current_exception();
    }
    // Time spent on another thread's plan is work of this scoring as well; left out, the thread
    // cap would take shared scoring for idle threads.
    m_scoringNs.fetch_add((std::chrono::steady_clock::now() - start).count(), std::memory_order_relaxed);
    {
        const std::lock_guard lock(m_boardLock);
        if (failure && !shared->Failure)
            shared->Failure = failure;
        // The last access to the entry. Once the lock is given up the owner may return and destroy
        // it, so nothing after this line may use shared.
        --shared->Helpers;
    }
    m_boardChanged.notify_all();
    return true;
}

void TxpSchedulePlannerGeneticAlg::workerScore(TQThread &Thread, TxpSchedulePlannerIndividual &Individual)
{
    score(&Thread, Individual);
}

void TxpSchedulePlannerGeneticAlg::score(TQThread *Thread, TxpSchedulePlannerIndividual &Individual)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        // The map is read by several threads at once without a lock. That holds because entries
        // are added while breeding and cleared after all plans are counted, not in between.
        // Parents, too, are just read here.
        if (const auto found = m_breedingOf.find(&Individual); found != m_breedingOf.end())
            makeChild(*found->second, Individual);
        CalcIndFitness(Thread, Individual);
    } catch (...) {
        // Ranked last and, not being −1, never scored again; the caller raises
        // the first failure once the generation is counted.
        Individual.Fitness = TxpSchedulePlannerIndividFitness();
        // Infinity ranks below any finite penalty. The partial results are dropped as well, so
        // that no child can inherit parts of a plan that was not fully scored.
        Individual.Fitness.Penalty = std::numeric_limits<double>::infinity();
        Individual.PartResults.clear();
        Individual.SlotClashes.reset();
        Individual.ClashBase.reset();
        const std::lock_guard lock(m_doneLock);
        if (!m_scoreFailure)
            m_scoreFailure = std::current_exception();
    }
    // Added before the count: the caller reads the sum once all are counted.
    m_scoringNs.fetch_add((std::chrono::steady_clock::now() - start).count(), std::memory_order_relaxed);
    bool last = false;
    {
        // Counted under the lock the caller waits with: no wake-up is lost.
        const std::lock_guard lock(m_doneLock);
        // True for the scoring that reaches the awaited number. Signalling on each plan would wake
        // the caller many times for nothing.
        last = m_processedCount.fetch_add(1) + 1 >= m_awaited;
    }
    if (last)
        m_done.notify_all();
}

void TxpSchedulePlannerThreadCap::Scored(unsigned Threads, std::chrono::nanoseconds Work, std::chrono::nanoseconds Wall)
{
    if (Threads >= 2 && Wall.count() > 0) {
        // How many processors the scoring really kept busy: 24 ms of work in 8 ms is a speed-up of
        // 3.
        const double speedup = double(Work.count()) / double(Wall.count());
        // Less than half of the threads were of use: 8 threads with a speed-up of 3 bring the cap
        // down to 4. It does not fall below 1.
        if (speedup * 2 < double(Threads)) {
            Cap = std::max(1u, Threads / 2);
            Unchanged = 0;
            return;
        }
        // At least three quarters of use doubles the cap: 8 threads need a speed-up of 6 to allow
        // 16, within Max. A scoring with fewer threads than the cap says nothing about the cap and
        // does not raise it.
        if (Threads >= Cap && Cap < Max && speedup * 4 >= double(Threads) * 3) {
            Cap = std::min(Max, Cap * 2);
            Unchanged = 0;
            return;
        }
    }
    // After 64 scorings without a verdict the cap grows by one, as a probe. Without this a cap of
    // 1 would stay for good, since one thread alone gives no speed-up to judge by.
    if (Cap < Max && ++Unchanged >= 64) {
        ++Cap;
        Unchanged = 0;
    }
}

void TxpSchedulePlannerPoolTrial::Generation(bool WithWorkers, std::chrono::nanoseconds Wall)
{
    // While a decision holds, generations are just counted down and not measured.
    if (Left > 0) {
        --Left;
        return;
    }
    (WithWorkers ? With : Without) += Wall;
    if (++Tried < Block * Blocks)
        return;
    // Workers must gain a twentieth at least: their cost shows under load.
    const bool workers = With.count() * 20 < Without.count() * 19;
    // A decision that is confirmed holds twice as long as before, up to 4096 generations, so a
    // stable load is measured ever more rarely. A reversed one starts again at 256, as conditions
    // have evidently changed.
    Hold = workers == Workers ? std::min(Hold * 2, 4096) : 256;
    Workers = workers;
    Left = Hold;
    Tried = 0;
    With = Without = std::chrono::nanoseconds(0);
}

bool TxpSchedulePlannerGeneticAlg::engaged(const TQThread &Thread, std::stop_token Stop)
{
    // The workers with the lowest indexes are called first: with 3 engaged, 0, 1 and 2 go on and
    // the rest wait. Read without the lock at first, so a busy worker pays next to nothing.
    const auto called = [&] { return unsigned(Thread.Index()) < m_engaged.load(); };
    if (called())
        return true;
    std::unique_lock lock(m_poolLock);
    // False after 100 ms or on a stop request, upon which Execute goes back to its loop condition
    // and can end.
    return m_poolChanged.wait_for(lock, Stop, std::chrono::milliseconds(100), called);
}

unsigned TxpSchedulePlannerGeneticAlg::workersFor(std::chrono::milliseconds Delay, bool CallerScores) const
{
    const unsigned sized = sizedWorkers(Delay, CallerScores);
    // The trial has a say just where it can be measured: no pause, a grain set, a former scoring
    // known and a caller who can score alone.
    if (Delay.count() > 0 || m_workerGrain.load() <= 0 || m_lastScoringNs < 0 || !CallerScores)
        return sized;
    return m_poolTrial.UseWorkers() ? sized : 0;
}

unsigned TxpSchedulePlannerGeneticAlg::sizedWorkers(std::chrono::milliseconds Delay, bool CallerScores) const
{
    const unsigned all = unsigned(m_calculateThreads.size());
    // The grain is given in microseconds, the measured time in nanoseconds.
    const std::int64_t grainNs = m_workerGrain.load() * 1000;
    // With nothing measured yet, or with pauses, the size of the work says nothing useful, and all
    // workers are called.
    if (Delay.count() > 0 || grainNs <= 0 || m_lastScoringNs < 0)
        return all;
    // Each thread that scores gets a grain of the work at least, the caller
    // being one of them unless it writes log lines.
    const std::int64_t threads = std::min<std::int64_t>(m_lastScoringNs / grainNs, m_threadCap.Cap);
    // With a grain of 500 µs, a last scoring of 2 ms is worth 4 threads: 3 workers beside the
    // caller. At 0.4 ms it is 0, and the caller scores alone. If the caller does not score, at
    // least one worker must be called, or nobody would empty the queue.
    return unsigned(std::clamp<std::int64_t>(CallerScores ? threads - 1 : threads, CallerScores ? 0 : 1, all));
}

void TxpSchedulePlannerGeneticAlg::Stop()
{
    Log(nullptr, QStringLiteral("STOP"));
    // Ends the workers for good, as they are started in the constructor and nowhere else here.
    // Each is asked and joined in turn.
    for (auto &thread : m_calculateThreads) {
        thread->RequestStop();
        thread->Join();
    }
}

void TxpSchedulePlannerGeneticAlg::FreePopulation(TQThread *Thread)
{
    Log(Thread, QStringLiteral("FreePopulation ") + QString::number(m_population.size()));
    // Children not made yet go with their parents.
    m_breedingOf.clear();
    m_bred = 0;
    for (auto &individual : m_population)
        individual.reset();
    m_population.clear();
    m_spare.clear();
}


// ---- scoring by parts

void TxpSchedulePlannerGeneticAlg::scorePart(TxpSchedulePlannerExpansionBuffers &, std::size_t,
                                             const TxpSchedulePlannerIndividual &, TxpSchedulePlannerPartScore &) const
{
}

namespace {

// Marks the slots where a part's lessons in New differ from those in Old,
// adding the newly marked ones to Marked. A row holds at most one lesson per
// slot, its items in slot order.
void markChangedSlots(const TxpSchedulePlannerPartResult &Old, const TxpSchedulePlannerPartResult &New,
                      std::vector<std::uint8_t> &Recount, std::size_t &Marked)
{
    const auto mark = [&](int Slot) {
        std::uint8_t &flag = Recount[std::size_t(Slot)];
        // Counts a slot on its first mark, so Marked can be compared with the number of slots to
        // see when all of them are marked.
        Marked += flag ? 0 : 1;
        flag = 1;
    };
    // Rows that cannot be matched one to one are not compared; every slot used on either side
    // counts as changed.
    if (Old.RowEnds.size() != New.RowEnds.size()) {
        for (const TxpSchedulePlannerPartItem &item : Old.Items)
            mark(item.Slot);
        for (const TxpSchedulePlannerPartItem &item : New.Items)
            mark(item.Slot);
        return;
    }
    // Both indexes run on through all rows, since the items of a part lie row after row in one
    // list.
    std::uint32_t i = 0;
    std::uint32_t j = 0;
    for (std::size_t r = 0; r < Old.RowEnds.size(); ++r) {
        const std::uint32_t oldEnd = Old.RowEnds[r];
        const std::uint32_t newEnd = New.RowEnds[r];
        while (i < oldEnd || j < newEnd) {
            // A merge of two sorted lists. Old slots 3 and 8 against new slots 3 and 9 mark 8 and
            // 9, and 3 as well if its theme or its preset rooms differ. A slot that lost a lesson
            // must be marked just like one that gained it.
            if (j == newEnd || (i < oldEnd && Old.Items[i].Slot < New.Items[j].Slot)) {
                mark(Old.Items[i++].Slot);
            } else if (i == oldEnd || New.Items[j].Slot < Old.Items[i].Slot) {
                mark(New.Items[j++].Slot);
            } else {
                if (Old.Items[i].Theme != New.Items[j].Theme || Old.Items[i].PresetRooms != New.Items[j].PresetRooms)
                    mark(New.Items[j].Slot);
                ++i;
                ++j;
            }
        }
    }
}

} // namespace

void TxpSchedulePlannerGeneticAlg::countSlotClashes(const TxpSchedulePlannerIndividual &Individual,
                                                    TxpSchedulePlannerExpansionBuffers &Buffers, bool Preset,
                                                    int &SameTeachers, int &SameRooms) const
{
    const std::size_t partCount = m_parts->Parts().size();
    const std::size_t slotCount = std::size_t(m_initial.Repository().SlotsCount());
    const TxpSchedulePlannerSlotClashes *base = Individual.ClashBase.get();
    // Counts of another shape cannot be patched and are ignored; every slot is then counted.
    if (base && (base->Parts.size() != partCount || base->Teachers.size() != slotCount || base->Rooms.size() != slotCount))
        base = nullptr;
    if (base) {
        // A child that differs in many parts has every slot to count again:
        // finding the slots that differ would cost more than it saves.
        std::size_t changed = 0;
        for (std::size_t p = 0; p < partCount; ++p)
            changed += Individual.PartResults[p] != base->Parts[p] ? 1 : 0;
        // With 20 parts, up to 5 changed ones use the base (5 · 4 is not more than 20); from 6 on
        // all slots are counted. Results are compared by address, which is enough as an inherited
        // part shares the very object.
        if (changed * 4 > partCount)
            base = nullptr;
    }
    std::vector<std::uint8_t> &recount = Buffers.RecountSlots;
    recount.assign(slotCount, base ? 0 : 1);
    if (base) {
        // Once every slot is marked, the other parts cannot add one.
        std::size_t marked = 0;
        for (std::size_t p = 0; p < partCount && marked < slotCount; ++p) {
            const TxpSchedulePlannerPartResult *now = Individual.PartResults[p].get();
            const TxpSchedulePlannerPartResult *then = base->Parts[p].get();
            if (now == then)
                continue;
            if (!now || !then) {
                recount.assign(slotCount, 1);
                break;
            }
            markChangedSlots(*then, *now, recount, marked);
        }
    }
    auto clashes = std::make_shared<TxpSchedulePlannerSlotClashes>();
    // The results the counts belong to are kept with them. A child can later compare its own parts
    // with these to learn what has changed.
    clashes->Parts = Individual.PartResults;
    if (base) {
        // Copied, as the base is shared with the parent and perhaps with siblings that are being
        // scored at the same moment.
        clashes->Teachers = base->Teachers;
        clashes->Rooms = base->Rooms;
    } else {
        clashes->Teachers.assign(slotCount, 0);
        clashes->Rooms.assign(slotCount, 0);
    }
    countSlots(Individual, Buffers, Preset, *clashes);
    for (std::size_t s = 0; s < slotCount; ++s) {
        // Added to what the caller passes in: the groups fitness comes with the hits of teachers
        // on the preset grid already in SameTeachers.
        SameTeachers += clashes->Teachers[s];
        SameRooms += clashes->Rooms[s];
    }
    // Left in the buffers because the plan is const here; CalcIndFitness moves them into it
    // afterwards.
    Buffers.Clashes = std::move(clashes);
}

void TxpSchedulePlannerGeneticAlg::countSlots(const TxpSchedulePlannerIndividual &Individual,
                                              TxpSchedulePlannerExpansionBuffers &Buffers, bool Preset,
                                              TxpSchedulePlannerSlotClashes &Clashes) const
{
    const TxpSchedulePlannerRepository &repository = m_initial.Repository();
    const bool resolve = m_initial.RoomsAlternatives().HasAny();
    // Not the same as Preset: a preset grid decides in either run which rooms are free when rooms
    // are settled, while Preset says whether a hit on it is also counted as a clash. The streams
    // fitness passes false.
    const bool presetGrid = !m_initial.Schedule().empty();
    const std::size_t slotCount = std::size_t(repository.SlotsCount());
    const std::size_t words = (slotCount + 31) / 32;
    const std::size_t rows = m_initial.Tasks().size();
    // One bit per slot and teacher, laid out as a row of words for each teacher, likewise for the
    // rooms. All start at 0 in each call, since just the lessons in marked slots are entered.
    Buffers.TeacherSlots.assign(std::size_t(repository.Teachers.Count()) * words, 0u);
    Buffers.RoomSlots.assign(std::size_t(repository.Rooms.Count()) * words, 0u);
    Buffers.TakenRoomSlots.assign(resolve ? std::size_t(repository.Rooms.Count()) * words : 0, 0u);
    std::uint32_t *const teacherSlots = Buffers.TeacherSlots.data();
    std::uint32_t *const roomSlots = Buffers.RoomSlots.data();
    std::uint32_t *const takenRoomSlots = Buffers.TakenRoomSlots.data();
    const std::uint8_t *recount = Buffers.RecountSlots.data();
    for (std::size_t s = 0; s < slotCount; ++s) {
        // Unmarked slots keep the numbers copied from the base; a marked one must start from 0, or
        // its old clashes would be counted on top.
        if (recount[s]) {
            Clashes.Teachers[s] = 0;
            Clashes.Rooms[s] = 0;
        }
    }
    // Row after row from the last, so that each slot meets its lessons later
    // rows first, as the settling of rooms goes (a row holds at most one
    // lesson per slot).
    for (std::size_t t = rows; t-- > 0;) {
        const TxpSchedulePlannerPartResult *result = Individual.PartResults[std::size_t(m_parts->RowPart(t))].get();
        if (!result)
            throw EAssertionFailed(QStringLiteral("CalcFitness: a part not expanded"));
        const std::size_t r = std::size_t(m_parts->RowInPart(t));
        const std::uint32_t first = r == 0 ? 0 : result->RowEnds[r - 1];
        for (const TxpSchedulePlannerPartItem &entry : result->Items.subspan(first, result->RowEnds[r] - first)) {
            const int s = entry.Slot;
            if (!recount[s])
                continue;
            // Slot 70 is bit 6 of word 2.
            const std::size_t word = unsigned(s) >> 5;
            const std::uint32_t bit = std::uint32_t(1) << (unsigned(s) & 31u);
            std::int32_t &teachers = Clashes.Teachers[std::size_t(s)];
            std::int32_t &rooms = Clashes.Rooms[std::size_t(s)];
            // A single teacher lies in the item itself and needs no look into the tables; a marker
            // stands for several, and anything else for none.
            const std::span<const std::int32_t> ownTeachers =
                entry.Teacher >= 0 ? std::span<const std::int32_t>(&entry.Teacher, 1)
                : entry.Teacher == TxpSchedulePlannerScoreTheme::Several ? m_parts->ThemeTeachers(entry.Theme)
                                                                          : std::span<const std::int32_t>();
            for (const std::int32_t teacher : ownTeachers) {
                std::uint32_t &met = teacherSlots[std::size_t(teacher) * words + word];
                // The first lesson of a teacher in a slot sets the bit, each further one counts:
                // three lessons at once are 2 clashes.
                teachers += (met & bit) != 0 ? 1 : 0;
                met |= bit;
            }
            const std::span<const std::int32_t> own =
                entry.Room >= 0 ? std::span<const std::int32_t>(&entry.Room, 1)
                : entry.Room == TxpSchedulePlannerScoreTheme::Several ? m_parts->ThemeRooms(entry.Theme)
                                                                       : std::span<const std::int32_t>();
            for (std::size_t q = 0; q < own.size(); ++q) {
                std::int32_t room = own[q];
                bool presetHit = presetGrid
                                 && (q < 32 ? ((entry.PresetRooms >> q) & 1u) != 0 : m_initial.RoomPresetBusy(room, s));
                if (resolve) {
                    std::uint32_t &taken = takenRoomSlots[std::size_t(room) * words + word];
                    // Alternatives are looked for just when the room is already taken in this slot
                    // or busy in the preset grid; otherwise the lesson keeps its own room.
                    const std::span<const std::int32_t> others = (taken & bit) == 0 && !presetHit
                                                                     ? std::span<const std::int32_t>()
                                                                     : m_parts->RoomAlternatives(room);
                    if (others.empty()) {
                        taken |= bit;
                    } else {
                        // The first alternative that is neither taken nor blocked wins, so their
                        // order matters. If none is free the lesson stays in its own room, and the
                        // clash is counted below.
                        for (const std::int32_t other : others) {
                            std::uint32_t &otherTaken = takenRoomSlots[std::size_t(other) * words + word];
                            if ((otherTaken & bit) != 0 || m_parts->RoomBlocked(other, s))
                                continue;
                            // Taken only when not busy in the preset grid.
                            room = other;
                            presetHit = false;
                            otherTaken |= bit;
                            break;
                        }
                    }
                }
                // The clashes of the settled rooms: a count, whatever the order.
                std::uint32_t &met = roomSlots[std::size_t(room) * words + word];
                rooms += (met & bit) != 0 ? 1 : 0;
                met |= bit;
                // A hit on the preset grid comes on top of a clash between rows: a room that is
                // met before and is preset as well adds 2.
                if (Preset && presetHit)
                    ++rooms;
            }
        }
    }
}

double TxpSchedulePlannerGeneticAlg::addOrderTerms(const TxpSchedulePlannerIndividual &Individual,
                                                   TxpSchedulePlannerExpansionBuffers &Buffers) const
{
    std::vector<TxpSchedulePlannerOrderTerm> &terms = Buffers.Order;
    terms.clear();
    for (const auto &result : Individual.PartResults)
        terms.insert(terms.end(), result->Score.Order.begin(), result->Score.Order.end());
    // Floating-point sums depend on the order of adding. Sorted by slot, then row, then kind, the
    // terms follow the scan of the whole grid, so both ways of scoring give the same last digit. A
    // row has one lesson per slot and each kind gives one term for it, so no two keys are equal.
    std::sort(terms.begin(), terms.end(), [](const TxpSchedulePlannerOrderTerm &A, const TxpSchedulePlannerOrderTerm &B) {
        return std::tie(A.Slot, A.Row, A.Kind) < std::tie(B.Slot, B.Row, B.Kind);
    });
    double order = 0;
    for (const TxpSchedulePlannerOrderTerm &term : terms)
        order += term.Value;
    return order;
}

void TxpSchedulePlannerGeneticAlg::recordParts(const TxpSchedulePlannerIndividual &Individual,
                                               TxpSchedulePlannerIndividFitness &Fitness) const
{
    Fitness.PlacedPercents.assign(m_initial.Works().size(), 0);
    Fitness.LeftPairs = 0;
    Fitness.PlacedPairs = 0;
    const auto &parts = m_parts->Parts();
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const TxpSchedulePlannerPartResult::KeptScore &score = Individual.PartResults[p]->Score;
        for (std::size_t k = 0; k < parts[p].Works.size(); ++k) {
            // The scores go by position in the part, the record by work index of the model. Each
            // part fills in its own works, in whatever order the parts come.
            Fitness.PlacedPercents[std::size_t(parts[p].Works[k])] = score.PlacedPercents[k];
            Fitness.LeftPairs += score.LeftPairs[k];
            Fitness.PlacedPairs += score.PlacedPairs[k];
        }
    }
}

// ---- groups

TxpSchedulePlannerGeneticAlgGroups::TxpSchedulePlannerGeneticAlgGroups(TxpSchedulePlannerInitial &Initial,
                                                                       unsigned ThreadsCount)
    : TxpSchedulePlannerGeneticAlg(QStringLiteral("TxpSchedulePlannerGeneticAlgGroups"), Initial, ThreadsCount)
{
}

namespace {

// One slot of a groups row, all but the clashes between rows: the theme when
// the slot holds a lesson, else null.
const TxpScedulePlannerInitialWorkTheme *groupsSlot(GeneticCounts &Counts, const TxpSchedulePlannerInitial &Model,
                                                   const TxpScedulePlannerScheduleItem *Row, int T, int D, int Pair,
                                                   bool Weekend)
{
    const int p = Model.Repository().PairsPerDay();
    const int r = Model.Repository().SlotsCount();
    const int s = D * p + Pair;
    const TxpScedulePlannerScheduleItem &item = Row[s];
    // A blocked slot is neither a lesson nor a gap.
    if (item.Theme == Model.BusyTheme())
        return nullptr;
    if (!item.Theme) {
        // A lesson later the same day closes a gap; a stream lesson of the
        // preset grid does not.
        for (int q = Pair + 1; q < p; ++q) {
            const int later = D * p + q;
            if (Row[later].Theme && !Model.IsPresetSlot(T, later)) {
                ++Counts.gaps;
                break;
            }
        }
        return nullptr;
    }
    const TxpScedulePlannerInitialWorkTheme &theme = *item.Theme;
    Counts.place(theme);
    if (Weekend)
        ++Counts.pairsOnWeekend;
    if (Pair == p - 1)
        ++Counts.fourthPairs;
    if (theme.PrevThemeId != 0)
        Counts.orderTerm(s, Counts.lastOfPrevious(theme, r), r, T, 0);
    // The stream theme is looked up in this row first and then in the model as a whole. If neither
    // knows it, it counts as ending at R, like a predecessor that was never placed.
    if (theme.AfterStreamThemeId != 0) {
        int stream = r;
        if (!Model.ThemeSlotInRow(T, theme.AfterStreamThemeId, stream)) {
            const auto found = Model.ThemeSlots().find(theme.AfterStreamThemeId);
            stream = found == Model.ThemeSlots().end() ? r : found->second;
        }
        Counts.orderTerm(s, stream, r, T, 1);
    }
    if (!Model.Schedule().empty()) {
        for (const std::int32_t teacher : theme.Teachers()) {
            if (Model.TeacherPresetBusy(teacher, s))
                ++Counts.sameTeachers;
        }
    }
    Counts.cost += item.Cost;
    return item.Theme;
}

// The same for a streams row; Linked: the rows sharing a group with it.
const TxpScedulePlannerInitialWorkTheme *streamsSlot(GeneticCounts &Counts, const TxpSchedulePlannerInitial &Model,
                                                    const TxpSchedulePlannerFullSchedule &Grid, int T, int D, int Pair,
                                                    bool Weekend, const TXBitArray &Linked, int &LinkedClashes)
{
    const int p = Model.Repository().PairsPerDay();
    const int r = Model.Repository().SlotsCount();
    const int s = D * p + Pair;
    const TxpScedulePlannerScheduleItem *row = Grid[std::size_t(T)];
    const TxpScedulePlannerScheduleItem &item = row[s];
    if (item.Theme == Model.BusyTheme())
        return nullptr;
    if (!item.Theme) {
        for (int q = Pair + 1; q < p; ++q) {
            // Whatever stands later the same day closes the gap, blocked slots included; unlike in
            // the groups run, no preset slots are left out.
            if (row[D * p + q].Theme) {
                ++Counts.gaps;
                break;
            }
        }
        return nullptr;
    }
    const TxpScedulePlannerInitialWorkTheme &theme = *item.Theme;
    Counts.place(theme);
    // Linked rows share a group, so they are of the same part.
    const int rows = int(Grid.size());
    // Any entry of a linked row in this slot counts, a blocked one too, since the shared group
    // cannot be in two places. Two lessons are each counted from their own row, which makes 2 for
    // the pair.
    for (int u = 0; u < rows; ++u) {
        if (u != T && Linked.Bits(u) && Grid[std::size_t(u)][s].Theme)
            ++LinkedClashes;
    }
    if (Weekend)
        ++Counts.pairsOnWeekend;
    if (Pair == p - 1)
        ++Counts.fourthPairs;
    if (theme.PrevThemeId != 0)
        Counts.orderTerm(s, Counts.lastOfPrevious(theme, r), r, T, 0);
    Counts.cost += item.Cost;
    return item.Theme;
}

} // namespace

void TxpSchedulePlannerGeneticAlgGroups::CalcFitness(TxpSchedulePlannerIndividFitness &Fitness, TQThread *Thread,
                                                     const TxpSchedulePlannerIndividual &Individual)
{
    const TxpSchedulePlannerInitial &model = Initial();
    const TxpSchedulePlannerRepository &repository = model.Repository();
    const bool preset = !model.Schedule().empty();
    // 2.
    const int sameDayGenes = geneticSameDayGenes(Individual);
    if (byParts(Individual)) {
        TxpSchedulePlannerExpansionBuffers &buffers = buffersOf(Thread);
        int gaps = 0;
        int fourthPairs = 0;
        int pairsOnWeekend = 0;
        int sameTeachers = 0;
        int sameRooms = 0;
        for (const auto &result : Individual.PartResults) {
            gaps += result->Score.Gaps;
            fourthPairs += result->Score.FourthPairs;
            pairsOnWeekend += result->Score.PairsOnWeekend;
            // Just the preset hits. The call below adds the clashes between rows, which cannot be
            // known part by part.
            sameTeachers += result->Score.PresetTeachers;
        }
        countSlotClashes(Individual, buffers, preset, sameTeachers, sameRooms);
        recordParts(Individual, Fitness);
        Fitness.SameTeachers = sameTeachers;
        Fitness.SameRooms = sameRooms;
        Fitness.FourthPairs = fourthPairs;
        Fitness.PairsOnWeekend = pairsOnWeekend;
        Fitness.StudySchemeViolations = addOrderTerms(Individual, buffers);
        // Every settled slot costs 0.
        Fitness.Penalty = groupsPenalty(Fitness, 0.0, sameDayGenes, gaps, Fitness.StudySchemeViolations);
        return;
    }

    const TxpSchedulePlannerFullSchedule &grid = Individual.FullSchedule();
    const TxpScedulePlannerInitialWorkTheme *busy = model.BusyTheme();
    const int days = repository.DaysCount();
    const int p = repository.PairsPerDay();
    const int rows = int(grid.size());
    const int r = days * p;
    // The scan indexes the rows by task and the slots by day and pair, so a grid of any other
    // shape must not get past this point.
    if (rows != int(model.Tasks().size()) || int(grid.SlotCount()) != r)
        throw EAssertionFailed(QStringLiteral("CalcFitness: FullSchedule not expanded"));

    GeneticCounts counts;
    // 1.
    counts.collectLastSlots(grid, busy);
    // 3.
    TXBitArray teachers(repository.Teachers.Count());
    TXBitArray rooms(repository.Rooms.Count());
    // The slots outside, the rows inside: teachers and rooms clash within one slot, so one pair of
    // bit sets is enough. The order terms are added in this sequence, which addOrderTerms follows.
    for (int d = 0; d < days; ++d) {
        const bool weekend = xp::plannerIsoWeekday(repository.StartDay() + d) >= 6;
        for (int pair = 0; pair < p; ++pair) {
            // Emptied for each slot, since the same teacher in two different slots is no clash.
            teachers.Clear();
            rooms.Clear();
            const int s = d * p + pair;
            for (int t = 0; t < rows; ++t) {
                const TxpScedulePlannerScheduleItem *row = grid[std::size_t(t)];
                const TxpScedulePlannerInitialWorkTheme *theme = groupsSlot(counts, model, row, t, d, pair, weekend);
                if (!theme)
                    continue;
                for (const std::int32_t teacher : theme->Teachers()) {
                    if (teachers.Bits(teacher))
                        ++counts.sameTeachers;
                    teachers.SetBits(teacher, true);
                }
                // The rooms settled for this slot, not those the theme asks for: an alternative
                // may have been taken. The bit is set after the test, so the first lesson in a
                // room is free.
                for (const std::int32_t room : grid.Rooms(row[s])) {
                    if (rooms.Bits(room))
                        ++counts.sameRooms;
                    rooms.SetBits(room, true);
                    if (preset && model.RoomPresetBusy(room, s))
                        ++counts.sameRooms;
                }
            }
        }
    }
    // 4.
    counts.record(Fitness, model);
    // 5.
    Fitness.Penalty = groupsPenalty(Fitness, counts.cost, sameDayGenes, counts.gaps, counts.order);
}

void TxpSchedulePlannerGeneticAlgGroups::scorePart(TxpSchedulePlannerExpansionBuffers &Buffers, std::size_t Part,
                                                   const TxpSchedulePlannerIndividual &, TxpSchedulePlannerPartScore &Score) const
{
    const TxpSchedulePlannerInitial &model = Initial();
    const TxpSchedulePlannerRepository &repository = model.Repository();
    const TxpSchedulePlannerPart &part = Parts()->Parts()[Part];
    const int days = repository.DaysCount();
    const int p = repository.PairsPerDay();
    const TxpSchedulePlannerParts &parts = *Parts();
    const int r = repository.SlotsCount();
    const std::size_t slotCount = std::size_t(r);
    const std::int32_t *cells = Buffers.PartCells.data();
    const bool preset = !model.Schedule().empty();
    const std::uint32_t *words = parts.BitWords();
    // The part's lessons as CalcIndFitness took them from its cells: row
    // after row, slots ascending, as the scan of a row meets them.
    const TxpSchedulePlannerPartResult *lessons = Buffers.ScoredPart;
    // The lessons are handed over through the buffers, so this must be called from
    // expandScoredPart, which sets them for the same part.
    if (!lessons || lessons->RowEnds.size() != part.Rows.size())
        throw EAssertionFailed(QStringLiteral("CalcFitness: a part's lessons not taken"));
    // Its themes' entries are read lesson by lesson: asked for at once.
    const TxpSchedulePlannerScoreTheme *scoreThemes = parts.ScoreThemes();
    for (const int w : part.Works) {
        const TxpSchedulePlannerFlatWork &work = parts.FlatWork(std::size_t(w));
        const char *at = reinterpret_cast<const char *>(scoreThemes + work.ThemeStart);
        const char *end = reinterpret_cast<const char *>(scoreThemes + work.ThemeStart + work.ThemeCount);
        for (; at < end; at += 64)
            __builtin_prefetch(at);
    }
    GeneticCounts counts;
    counts.orderTerms = &Score.Order;
    geneticFlatCounts(counts, Buffers, part, parts);
    // A theme and the one it waits for are of one part.
    std::vector<int> &lastSlots = *counts.partLast;
    // A pass of its own before the scoring, as an order term needs the last slot of a predecessor
    // that may stand in a later row of the part.
    for (const TxpSchedulePlannerPartItem &item : lessons->Items) {
        int &last = lastSlots[std::size_t(item.Theme)];
        last = std::max(last, item.Slot);
    }
    std::vector<int> &placed = *counts.partPlaced;
    const int *idThemes = parts.IdThemes();
    // The last slot of the themes of the id the theme waits for, or R.
    const auto lastOfPrevious = [&](const TxpSchedulePlannerScoreTheme &Theme) {
        int last = -1;
        for (std::int32_t k = Theme.PrevStart; k < Theme.PrevEnd; ++k)
            last = std::max(last, lastSlots[std::size_t(idThemes[k])]);
        return last < 0 ? r : last;
    };
    // groupsSlot over the part's rows, its lookups made from the parts'
    // tables: the gaps day by day from the row's taken slots (its cells
    // that are not 0), the rest lesson by lesson.
    const TxpSchedulePlannerParts::SlotPlace *slotPlaces = parts.SlotPlaces();
    const std::size_t rowWordCount = (slotCount + 31) / 32;
    // The P bits from slot S on (P ≤ 32; the slots up to S + P − 1 exist).
    const auto dayBits = [p](const std::uint32_t *Words, int S) {
        // With 6 pairs a day and a day that starts at slot 30, the first word gives its bits 30
        // and 31 and the next one the other four, moved up by 32 − 30 = 2. The next word is read
        // just when the day reaches into it, since it need not exist. The 64-bit mask allows for a
        // day of 32 pairs.
        const unsigned at = unsigned(S) & 31u;
        std::uint64_t bits = Words[unsigned(S) >> 5] >> at;
        if (at + unsigned(p) > 32)
            bits |= std::uint64_t(Words[(unsigned(S) >> 5) + 1]) << (32 - at);
        return std::uint32_t(bits & ((std::uint64_t(1) << p) - 1));
    };
    std::uint32_t begin = 0;
    for (std::size_t u = 0; u < part.Rows.size(); ++u) {
        const int t = part.Rows[u];
        const std::int32_t *row = cells + u * slotCount;
        const std::uint32_t *taken = Buffers.PartRowWords.data() + u * rowWordCount;
        const std::uint32_t presetWord = parts.PresetWord(std::size_t(t));
        const auto presetSlot = [&](int S) { return ((words[presetWord + (unsigned(S) >> 5)] >> (unsigned(S) & 31u)) & 1u) != 0; };
        for (int d = 0; d < days; ++d) {
            // An empty slot is a gap when a lesson that is no preset stream
            // lesson comes later the same day.
            if (p <= 32) {
                const std::uint32_t lessonsOfDay = dayBits(taken, d * p);
                // Taken slots that can close a gap: preset stream lessons are left out here,
                // though they still count as filled in the number subtracted below.
                const std::uint32_t closing = lessonsOfDay & ~dayBits(words + presetWord, d * p);
                if (closing != 0) {
                    // The empty slots before the last: a few bits, counted
                    // one by one (no popcount instruction is assumed).
                    const int last = 31 - __builtin_clz(closing);
                    int before = 0;
                    // With pairs 1 and 4 taken, the last is 4 and one taken slot lies before it,
                    // so 4 − 1 = 3 gaps are added, for pairs 0, 2 and 3. That is what groupsSlot
                    // finds by looking ahead from each empty slot.
                    for (std::uint32_t bits = lessonsOfDay & ((std::uint32_t(1) << last) - 1); bits != 0; bits &= bits - 1)
                        ++before;
                    counts.gaps += last - before;
                }
                continue;
            }
            const std::int32_t *day = row + std::size_t(d) * std::size_t(p);
            // The same count for days too long for one word: find the last lesson that closes
            // gaps, then count the empty cells before it. A last of −1 adds nothing.
            int last = -1;
            for (int q = p - 1; q >= 0; --q) {
                if (day[q] != 0 && !presetSlot(d * p + q)) {
                    last = q;
                    break;
                }
            }
            for (int q = 0; q < last; ++q)
                counts.gaps += day[q] == 0 ? 1 : 0;
        }
        const std::uint32_t end = lessons->RowEnds[u];
        for (std::uint32_t k = begin; k < end; ++k) {
            const TxpSchedulePlannerPartItem &item = lessons->Items[k];
            const int s = item.Slot;
            const TxpSchedulePlannerParts::SlotPlace at = slotPlaces[s];
            const int index = item.Theme;
            const TxpSchedulePlannerScoreTheme &theme = scoreThemes[index];
            ++placed[std::size_t(index)];
            if (at.Weekend)
                ++counts.pairsOnWeekend;
            if (at.Pair == p - 1)
                ++counts.fourthPairs;
            if (theme.HasPrev)
                counts.orderTerm(s, lastOfPrevious(theme), r, t, 0);
            if (theme.AfterStream) {
                int stream = r;
                const int afterStream = parts.FlatTheme(index).Theme->AfterStreamThemeId;
                // For a theme of this very row the slot of its stream theme is ready in the
                // tables; for others the model is asked in the same order as in groupsSlot.
                if (parts.ThemeRow(index) == t) {
                    stream = parts.StreamSlot(index);
                } else if (!model.ThemeSlotInRow(t, afterStream, stream)) {
                    const auto found = model.ThemeSlots().find(afterStream);
                    stream = found == model.ThemeSlots().end() ? r : found->second;
                }
                counts.orderTerm(s, stream, r, t, 1);
            }
            if (preset) {
                for (const std::int32_t teacher : parts.ThemeTeachers(index)) {
                    if (model.TeacherPresetBusy(teacher, s))
                        ++counts.sameTeachers;
                }
            }
            // A part's lessons cost 0 (and so do those of its start rows).
        }
        // The end of this row is the start of the next; the items are read through once without
        // searching.
        begin = end;
    }
    counts.recordPart(Score, model, part);
}

// ---- streams

TxpSchedulePlannerGeneticAlgStreams::TxpSchedulePlannerGeneticAlgStreams(TxpSchedulePlannerInitial &Initial,
                                                                         unsigned ThreadsCount)
    : TxpSchedulePlannerGeneticAlg(QStringLiteral("TxpSchedulePlannerGeneticAlgStreams"), Initial, ThreadsCount)
{
}

void TxpSchedulePlannerGeneticAlgStreams::AddStreamGroup(int StreamId, int GroupId, int CurriculumCourseId,
                                                         int CourseId, int StreamGroupNumber, int OrgId)
{
    // A second call for the same stream and group replaces the first entry.
    StreamGroups[StreamId][GroupId] = TStreamCurrCourseInfo{CurriculumCourseId, CourseId};
    // The number of the group within its stream is the key with which BuildGroupSchedules later
    // looks up the organisation, using the OrgId of a stream's theme.
    StreamGroupOrgs[StreamId][CurriculumCourseId][StreamGroupNumber] = OrgId;
}

void TxpSchedulePlannerGeneticAlgStreams::InitializePopulation(TQThread *Thread)
{
    const auto &tasks = Initial().Tasks();
    const int count = int(tasks.size());
    // Built anew for each run and before the base class goes on, because that scores the first
    // generation, and the scoring reads these lists.
    LinkedTasks.clear();
    LinkedTasks.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        TXBitArray linked(count);
        for (const std::int32_t group : tasks[std::size_t(i)]->Groups()) {
            for (int j = 0; j < count; ++j) {
                // A task shares its groups with itself and would clash in each of its own slots.
                // All other links hold both ways.
                if (j == i)
                    continue;
                const std::vector<std::int32_t> &other = tasks[std::size_t(j)]->Groups();
                if (std::find(other.begin(), other.end(), group) != other.end())
                    linked.SetBits(j, true);
            }
        }
        LinkedTasks.push_back(std::move(linked));
    }
    TxpSchedulePlannerGeneticAlg::InitializePopulation(Thread);
}

void TxpSchedulePlannerGeneticAlgStreams::CalcFitness(TxpSchedulePlannerIndividFitness &Fitness, TQThread *Thread,
                                                      const TxpSchedulePlannerIndividual &Individual)
{
    const TxpSchedulePlannerInitial &model = Initial();
    const TxpSchedulePlannerRepository &repository = model.Repository();
    const int p = repository.PairsPerDay();
    // 1., 2.
    int sameDayLoad = 0;
    int shortfall = 0;
    // Day load and shortfall depend on the genes of all works together, so they are not kept in
    // the scores of the parts.
    geneticDayLoads(Individual, model, p, sameDayLoad, shortfall);
    if (byParts(Individual)) {
        TxpSchedulePlannerExpansionBuffers &buffers = buffersOf(Thread);
        if (int(LinkedTasks.size()) != int(model.Tasks().size()))
            throw EAssertionFailed(QStringLiteral("CalcFitness: LinkedTasks not built"));
        int gaps = 0;
        int linkedClashes = 0;
        int fourthPairs = 0;
        int pairsOnWeekend = 0;
        int sameTeachers = 0;
        int sameRooms = 0;
        for (const auto &result : Individual.PartResults) {
            gaps += result->Score.Gaps;
            linkedClashes += result->Score.LinkedClashes;
            fourthPairs += result->Score.FourthPairs;
            pairsOnWeekend += result->Score.PairsOnWeekend;
        }
        // Starts from 0 clashes and passes false: hits on a preset grid are not charged in a
        // streams run, for rooms as well as for teachers.
        countSlotClashes(Individual, buffers, false, sameTeachers, sameRooms);
        recordParts(Individual, Fitness);
        Fitness.SameTeachers = sameTeachers;
        Fitness.SameRooms = sameRooms;
        Fitness.FourthPairs = fourthPairs;
        Fitness.PairsOnWeekend = pairsOnWeekend;
        Fitness.StudySchemeViolations = addOrderTerms(Individual, buffers);
        Fitness.Penalty = streamsPenalty(Fitness, 0.0, sameDayLoad, shortfall, gaps, Fitness.StudySchemeViolations,
                                         linkedClashes);
        return;
    }

    const TxpSchedulePlannerFullSchedule &grid = Individual.FullSchedule();
    const TxpScedulePlannerInitialWorkTheme *busy = model.BusyTheme();
    const int days = repository.DaysCount();
    const int rows = int(grid.size());
    const int r = days * p;
    if (rows != int(model.Tasks().size()) || int(grid.SlotCount()) != r)
        throw EAssertionFailed(QStringLiteral("CalcFitness: FullSchedule not expanded"));
    // The lists are made in InitializePopulation; a plan scored without it, or after the tasks
    // have changed in number, is refused here instead of reading past their end.
    if (int(LinkedTasks.size()) != rows)
        throw EAssertionFailed(QStringLiteral("CalcFitness: LinkedTasks not built"));

    GeneticCounts counts;
    // 3.
    counts.collectLastSlots(grid, busy);
    // 4.
    int linkedClashes = 0;
    TXBitArray teachers(repository.Teachers.Count());
    TXBitArray rooms(repository.Rooms.Count());
    for (int d = 0; d < days; ++d) {
        const bool weekend = xp::plannerIsoWeekday(repository.StartDay() + d) >= 6;
        for (int pair = 0; pair < p; ++pair) {
            teachers.Clear();
            rooms.Clear();
            const int s = d * p + pair;
            for (int t = 0; t < rows; ++t) {
                const TxpScedulePlannerInitialWorkTheme *theme =
                    streamsSlot(counts, model, grid, t, d, pair, weekend, LinkedTasks[std::size_t(t)], linkedClashes);
                if (!theme)
                    continue;
                for (const std::int32_t teacher : theme->Teachers()) {
                    if (teachers.Bits(teacher))
                        ++counts.sameTeachers;
                    teachers.SetBits(teacher, true);
                }
                for (const std::int32_t room : grid.Rooms(grid[std::size_t(t)][s])) {
                    if (rooms.Bits(room))
                        ++counts.sameRooms;
                    rooms.SetBits(room, true);
                }
            }
        }
    }
    // 5.
    counts.record(Fitness, model);
    // 6.
    Fitness.Penalty = streamsPenalty(Fitness, counts.cost, sameDayLoad, shortfall, counts.gaps, counts.order,
                                     linkedClashes);
}

void TxpSchedulePlannerGeneticAlgStreams::scorePart(TxpSchedulePlannerExpansionBuffers &Buffers, std::size_t Part,
                                                    const TxpSchedulePlannerIndividual &, TxpSchedulePlannerPartScore &Score) const
{
    const TxpSchedulePlannerInitial &model = Initial();
    const TxpSchedulePlannerRepository &repository = model.Repository();
    const TxpSchedulePlannerPart &part = Parts()->Parts()[Part];
    const TxpSchedulePlannerParts &parts = *Parts();
    const int days = repository.DaysCount();
    const int p = repository.PairsPerDay();
    const int r = repository.SlotsCount();
    const std::size_t slotCount = std::size_t(r);
    const std::int32_t *cells = Buffers.PartCells.data();
    GeneticCounts counts;
    counts.orderTerms = &Score.Order;
    geneticFlatCounts(counts, Buffers, part, parts);
    std::vector<int> &lastSlots = *counts.partLast;
    // The last slots of all rows first, as in the groups scoring; the second pass below compares
    // lessons with them.
    for (std::size_t u = 0; u < part.Rows.size(); ++u) {
        const std::int32_t *row = cells + u * slotCount;
        for (std::size_t s = 0; s < slotCount; ++s) {
            if (row[s] > 0) {
                int &last = lastSlots[std::size_t(row[s] - 1)];
                last = std::max(last, int(s));
            }
        }
    }
    std::vector<int> &placed = *counts.partPlaced;
    // streamsSlot over the part's rows; the rows linked to one share a
    // group with it, so they are of its part.
    for (std::size_t u = 0; u < part.Rows.size(); ++u) {
        const int t = part.Rows[u];
        const std::int32_t *row = cells + u * slotCount;
        const TXBitArray &linked = LinkedTasks[std::size_t(t)];
        for (int d = 0; d < days; ++d) {
            const bool weekend = xp::plannerIsoWeekday(repository.StartDay() + d) >= 6;
            for (int pair = 0; pair < p; ++pair) {
                const int s = d * p + pair;
                const std::int32_t item = row[s];
                // Must be sorted out before the index is formed: the value stands for a blocked
                // slot and not for a theme.
                if (item == TxpSchedulePlannerParts::BusyCell)
                    continue;
                if (item == 0) {
                    for (int q = pair + 1; q < p; ++q) {
                        // Anything but 0 closes the gap, a blocked slot as well, in step with
                        // streamsSlot.
                        if (row[d * p + q] != 0) {
                            ++counts.gaps;
                            break;
                        }
                    }
                    continue;
                }
                const int index = item - 1;
                ++placed[std::size_t(index)];
                for (std::size_t v = 0; v < part.Rows.size(); ++v) {
                    // Both the positions and the task rows are needed: cells go by position in the
                    // part, the links by row of the model.
                    if (v != u && linked.Bits(part.Rows[v]) && cells[v * slotCount + std::size_t(s)] != 0)
                        ++Score.LinkedClashes;
                }
                if (weekend)
                    ++counts.pairsOnWeekend;
                if (pair == p - 1)
                    ++counts.fourthPairs;
                const TxpSchedulePlannerFlatTheme &theme = parts.FlatTheme(index);
                if (theme.PrevNumber >= 0) {
                    // The predecessor id may belong to several themes; the latest of their lessons
                    // counts. With none placed, last stays −1 and the term is measured against the
                    // end of the term.
                    int last = -1;
                    for (const int k : parts.ThemesOfId(theme.PrevNumber))
                        last = std::max(last, lastSlots[std::size_t(k)]);
                    counts.orderTerm(s, last < 0 ? r : last, r, t, 0);
                }
            }
        }
    }
    counts.recordPart(Score, model, part);
}

void TxpSchedulePlannerGeneticAlgStreams::BuildGroupSchedules(
    TQThread *Thread, std::map<int, TxpSchedulePlannerGroupSchedule> &GroupSchedules,
    std::unique_ptr<TxpSchedulePlannerInitial> &GroupsModel)
{
    // 1.
    GroupSchedules.clear();
    TxpSchedulePlannerIndividual *best = GetBestIndivid(Thread);
    const TxpSchedulePlannerInitial &model = Initial();
    const TxpSchedulePlannerRepository &repository = model.Repository();
    // Made before the test for a best plan, so the caller gets an empty model and not a null
    // pointer when there is none.
    GroupsModel = std::make_unique<TxpSchedulePlannerInitial>(repository.StartDate(), repository.EndDate(),
                                                              repository.PairsPerDay());
    if (!best)
        return;
    TxpSchedulePlannerInitial &out = *GroupsModel;
    best->ExpandFullSchedule();
    struct Release
    {
        // Gives the grid back on every way out, also when building the groups model throws.
        TxpSchedulePlannerIndividual &individual;
        ~Release() { individual.ReleaseFullSchedule(); }
    } release{*best};
    const TxpSchedulePlannerFullSchedule &grid = best->FullSchedule();
    const std::size_t filled = grid.SlotCount();

    // 2.
    for (std::size_t k = 0; k < grid.size(); ++k) {
        const TxpSchedulePlannerInitialTask &task = *model.Tasks()[k];
        const int stream = task.Id();
        const auto groupsOfStream = StreamGroups.find(stream);
        // A stream for which AddStreamGroup was not called has no groups to write to and is passed
        // over; the same goes for a single group below.
        if (groupsOfStream == StreamGroups.end())
            continue;
        const TxpScedulePlannerScheduleItem *row = grid[k];
        for (const std::int32_t groupIndex : task.Groups()) {
            // Task groups are indexes into the repository, while the stream tables and the result
            // go by id.
            const int g = repository.Groups.Ids(groupIndex);
            const auto info = groupsOfStream->second.find(g);
            if (info == groupsOfStream->second.end())
                continue;
            const TStreamCurrCourseInfo course = info->second;
            TxpSchedulePlannerGroupSchedule &schedule = GroupSchedules[g];
            // Sized once to all slots of the term. A group in several streams gets the lessons of
            // each of them into the same schedule.
            if (schedule.size() < filled)
                schedule.resize(filled);
            // 3.
            for (std::size_t j = 0; j < filled; ++j) {
                const TxpScedulePlannerInitialWorkTheme *t = row[j].Theme;
                if (!t)
                    continue;
                // The marker is recognised by its address, and each model has its own. The one of
                // the new model must be entered, or later comparisons there would take it for a
                // lesson.
                if (t == model.BusyTheme()) {
                    schedule.Set(j, out.BusyTheme(), {}, 0);
                    continue;
                }
                const TxpSchedulePlannerInitialWork &sourceWork = *t->Work();
                // Finds or creates, so the many slots of one theme end up in one work and one
                // theme of the group. The course is that of the group in the stream, not that of
                // the stream's own work.
                TxpSchedulePlannerInitialWork *work = out.GetOrAddGroupTask(g, g)->GetOrAddWork(
                    sourceWork.PlanId(), course.CourseId, sourceWork.EventToolId(),
                    repository.Processes.IdOrDefault(sourceWork.ProcessIndex(), 0));
                TxpScedulePlannerInitialWorkTheme *theme = work->GetOrAddTheme(t->Id);
                int org = 0;
                bool known = false;
                // Searched with find at each level, as the index operator would add empty entries
                // for what is not there. If a level is missing, the organisation stays 0 and the
                // case goes to the log; the lesson is entered all the same.
                if (const auto byStream = StreamGroupOrgs.find(stream); byStream != StreamGroupOrgs.end()) {
                    if (const auto byCourse = byStream->second.find(course.CurriculumCourseId);
                        byCourse != byStream->second.end()) {
                        if (const auto byNumber = byCourse->second.find(t->OrgId); byNumber != byCourse->second.end()) {
                            org = byNumber->second;
                            known = true;
                        }
                    }
                }
                if (!known) {
                    Log(Thread, xp::format(QStringLiteral("BuildGroupSchedules: no organisation of stream %d, "
                                                          "curriculum course %d, stream group %d"),
                                           {stream, course.CurriculumCourseId, t->OrgId}));
                }
                theme->OrgId = org;
                theme->SetPairsPerLesson(t->PairsPerLesson());
                theme->SetPairs(t->Pairs());
                theme->SetTeachers(t->GetTeachersText());
                theme->SetRooms(t->GetRoomsText());
                TXArray slotRooms;
                // Indexes of one repository mean nothing in another. Each settled room is carried
                // over by its id and gets the index it has in the new model.
                for (const std::int32_t room : grid.Rooms(row[j]))
                    slotRooms.push_back(out.Repository().Rooms.Add(repository.Rooms.Ids(room)));
                // The schedule refers to themes of the new model, so GroupsModel has to live as
                // long as the schedules do.
                schedule.Set(j, theme, slotRooms, row[j].Cost);
            }
        }
    }
    // 4. The expansion is released on the way out.
}
