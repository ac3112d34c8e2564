#pragma once

#include "xpBitArrayUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerVariableItemsUnit.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <thread>
#include <unordered_map>
#include <vector>

// The genetic algorithm of the planner: a population of individuals, bred on
// the caller's thread and scored on a pool of worker threads. Every random
// draw takes its place in the caller's sequence of draws (a child's crossover
// draws are stepped over there and drawn by the thread that makes the child
// from a copy of the generator at that place), so a seed and a model give the
// same run whatever the number of workers.

class TLogger;
class TxpSchedulePlannerGeneticAlg;

// The population is GenerationLength × this.
constexpr int PopulationLengthMultiplier = 3;

// The 32-bit Mersenne twister: the numbers of std::mt19937 seeded alike,
// from a state of 32-bit words whose refill the compiler can vectorise.
class TxpSchedulePlannerRandom
{
public:
    explicit TxpSchedulePlannerRandom(std::uint32_t Seed = 5489u) { seed(Seed); }

    void seed(std::uint32_t Seed)
    {
        m_state[0] = Seed;
        for (std::uint32_t i = 1; i < Size; ++i)
            m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + i;
        m_next = Size;
    }
    std::uint32_t operator()()
    {
        if (m_next >= Size)
            refill();
        std::uint32_t y = m_state[m_next++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }
    // Uniform below N: (32-bit draw × N) >> 32, 0 for N ≤ 0.
    int Below(int N) { return N <= 0 ? 0 : int((std::uint64_t((*this)()) * std::uint64_t(N)) >> 32); }
    // Uniform in [0, 1).
    double Real() { return double((*this)()) / 4294967296.0; }
    // As N draws thrown away, without their tempering.
    void Advance(std::uint64_t N)
    {
        while (N > 0) {
            if (m_next >= Size)
                refill();
            const std::uint32_t step = std::uint32_t(std::min<std::uint64_t>(N, Size - m_next));
            m_next += step;
            N -= step;
        }
    }

private:
    static constexpr std::uint32_t Size = 624;
    static constexpr std::uint32_t Shift = 397;
    static std::uint32_t mix(std::uint32_t Upper, std::uint32_t Lower, std::uint32_t Far)
    {
        const std::uint32_t y = (Upper & 0x80000000u) | (Lower & 0x7fffffffu);
        return Far ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
    }
    void refill()
    {
        std::uint32_t i = 0;
        for (; i < Size - Shift; ++i)
            m_state[i] = mix(m_state[i], m_state[i + 1], m_state[i + Shift]);
        for (; i < Size - 1; ++i)
            m_state[i] = mix(m_state[i], m_state[i + 1], m_state[i + Shift - Size]);
        m_state[Size - 1] = mix(m_state[Size - 1], m_state[0], m_state[Shift - 1]);
        m_next = 0;
    }

    std::uint32_t m_state[Size];
    std::uint32_t m_next = Size;
};

// How many threads the measured speed-ups let a generation call on (the
// caller among them): halved after a scoring on several threads that ran
// less than half as fast as they would together (threads waiting on one
// another, or on processors that other work holds), doubled while they keep
// three quarters of it, and one more tried after 64 scorings without a change.
struct TxpSchedulePlannerThreadCap
{
    explicit TxpSchedulePlannerThreadCap(unsigned Most) : Max(std::max(1u, Most)), Cap(Max) {}

    // A scoring on Threads threads whose making and scoring, summed over
    // them, took Work, and the scoring itself Wall.
    void Scored(unsigned Threads, std::chrono::nanoseconds Work, std::chrono::nanoseconds Wall);

    unsigned Max;
    unsigned Cap;
    int Unchanged = 0; // scorings since the last change
};

// Whether a generation with work enough for workers calls on them: the wall
// times of such generations with workers and without, taken by turns in
// blocks, decide, as threads beside other work may gain nothing. The choice
// holds for 256 generations, twice as many each time a trial confirms it (up
// to 4096), then is tried again; a run starts with workers.
struct TxpSchedulePlannerPoolTrial
{
    static constexpr int Block = 4;  // generations of one kind in turn
    static constexpr int Blocks = 4; // blocks of a trial, half of each kind

    bool UseWorkers() const { return Left > 0 ? Workers : (Tried / Block) % 2 == 0; }
    // The wall time of such a generation (breeding, making and scoring).
    void Generation(bool WithWorkers, std::chrono::nanoseconds Wall);

    bool Workers = true;
    int Hold = 256;  // generations the last choice holds
    int Left = 64;   // generations until the next trial
    int Tried = 0;   // generations of the trial under way
    std::chrono::nanoseconds With{0};
    std::chrono::nanoseconds Without{0};
};

// A bounded blocking queue of individuals to score, handed out one at a
// time. A null item, or a wake-up without an item, only wakes a worker.
class TxpSchedulePlannerIndividualQueue
{
public:
    explicit TxpSchedulePlannerIndividualQueue(std::size_t Depth) : m_depth(Depth) {}

    std::size_t Depth() const { return m_depth; }
    // The items queued; wake-ups are not counted.
    std::size_t Length() const;
    bool Empty() const { return Length() == 0; }

    // Waits while the queue is full.
    void Push(TxpSchedulePlannerIndividual *Item);
    // False when the queue is full; never waits.
    bool TryPush(TxpSchedulePlannerIndividual *Item);
    // Pushes the items in turn, waiting while the queue is full, and wakes
    // at most Wake workers (one per push when the queue fills up).
    void PushAll(std::span<TxpSchedulePlannerIndividual *const> Items, unsigned Wake);
    // Wakes up to N waiting workers without an item: each gets a null one.
    // Wake-ups nobody took are kept, at most Depth of them.
    void Wake(unsigned N);
    // False when nothing came within the time-out or a stop was requested.
    bool Pop(TxpSchedulePlannerIndividual *&Item, std::chrono::milliseconds Timeout, std::stop_token Stop = {});

private:
    const std::size_t m_depth;
    mutable std::mutex m_lock;
    std::condition_variable_any m_notEmpty; // also woken by a stop request
    std::condition_variable m_notFull;
    std::deque<TxpSchedulePlannerIndividual *> m_items;
    std::size_t m_wakeUps = 0;
};

// A worker: pops individuals and scores them until it is asked to stop.
class TQThread
{
public:
    // Starts at once; Index gives its name.
    TQThread(TxpSchedulePlannerGeneticAlg &Algorithm, int Index);
    // Asks the thread to stop and waits for it.
    ~TQThread();
    TQThread(const TQThread &) = delete;
    TQThread &operator=(const TQThread &) = delete;

    const QString &Name() const { return m_name; }
    int Index() const { return m_index; }
    TxpSchedulePlannerGeneticAlg &Algorithm() const { return m_algorithm; }
    QString LastMessage() const;
    // Stores the message as the last one and writes it at level 3.
    void Log(const QString &Message);

    void RequestStop() { m_thread.request_stop(); }
    // Waits for the end of the thread.
    void Join();
    // True when the thread ended within the time.
    bool WaitFinished(std::chrono::milliseconds Timeout);
    bool Finished() const;

    // Lent to each individual this worker expands.
    TxpSchedulePlannerExpansionBuffers Buffers;

private:
    void Execute(std::stop_token Stop);

    TxpSchedulePlannerGeneticAlg &m_algorithm;
    int m_index;
    QString m_name;
    mutable std::mutex m_lock; // the last message and the end
    std::condition_variable m_finishedChanged;
    QString m_lastMessage;
    bool m_finished = false;
    std::jthread m_thread; // last: started when everything else exists
};

class TxpSchedulePlannerGeneticAlg
{
public:
    virtual ~TxpSchedulePlannerGeneticAlg();
    TxpSchedulePlannerGeneticAlg(const TxpSchedulePlannerGeneticAlg &) = delete;
    TxpSchedulePlannerGeneticAlg &operator=(const TxpSchedulePlannerGeneticAlg &) = delete;

    const QString &ClassName() const { return m_className; }
    TxpSchedulePlannerInitial &Initial() const { return m_initial; }
    const TxpSchedulePlannerPresetState &PresetTemplate() const { return m_presetTemplate; }
    const std::vector<std::unique_ptr<TxpSchedulePlannerIndividual>> &Population() const { return m_population; }
    unsigned FCalculateThreadsCount() const { return m_calculateThreadsCount; }
    const std::vector<std::unique_ptr<TQThread>> &FCalculateThreads() const { return m_calculateThreads; }
    // Null with fewer than 2 threads.
    TxpSchedulePlannerIndividualQueue *Queue() const { return m_queue.get(); }
    int ProcessedCount() const { return m_processedCount.load(); }
    int GenerationLength() const { return m_generationLength; }

    // The generator is seeded from the clock; a fixed seed repeats a run.
    void SetSeed(std::uint32_t Seed) { m_random.seed(Seed); }
    // Pauses of a worker after an empty wait and after each individual, and
    // the caller's polling step while it waits; 0 waits on the count itself.
    void SetWaitDelay(std::chrono::milliseconds Delay) { m_waitDelay.store(Delay.count()); }
    std::chrono::milliseconds WaitDelay() const { return std::chrono::milliseconds(m_waitDelay.load()); }
    // A generation calls on as many threads as the last one's work (its
    // children's making and scoring, summed over the threads) holds grains,
    // the caller being one of them, and at most as many as there are
    // processors to run on and the measured speed-ups allow
    // (TxpSchedulePlannerThreadCap), if the measured generations gain by
    // them (TxpSchedulePlannerPoolTrial): a small plan's generation costs
    // less than waking the workers. The first scoring and paused workers
    // call on all of them; a grain of 0 always does. Who makes and scores a
    // child changes none of its values.
    static constexpr std::chrono::microseconds DefaultWorkerGrain{250};
    void SetWorkerGrain(std::chrono::microseconds Grain) { m_workerGrain.store(Grain.count()); }
    std::chrono::microseconds WorkerGrain() const { return std::chrono::microseconds(m_workerGrain.load()); }
    // The workers the last scoring called on.
    unsigned EngagedWorkers() const { return m_engaged.load(); }

    virtual void InitializePopulation(TQThread *Thread);
    void InitializeFirstGeneration(TQThread *Thread);
    TxpSchedulePlannerIndividual *InitializeIndividual(TQThread *Thread);
    void OneGeneration(TQThread *Thread, double MutationProbability);
    std::unique_ptr<TxpSchedulePlannerIndividual> Crossover(TQThread *Thread, int A, int B);
    void Mutation(TQThread *Thread, TxpSchedulePlannerIndividual &Child, double MutationProbability);
    // Scores the unscored individuals 0..ToIndex (−1: the last) and ranks
    // them. A failure while scoring is raised here, after the wait.
    void SortPopulation(TxpSchedulePlannerIndividFitness &Best, TQThread *Thread, int ToIndex);
    TxpSchedulePlannerIndividual *GetBestIndivid(TQThread *Thread);
    void CalcIndFitness(TQThread *Thread, TxpSchedulePlannerIndividual &Individual);
    // Scores the individual's expansion: its FullSchedule when it holds one,
    // else the parts CalcIndFitness expanded (the same values either way).
    virtual void CalcFitness(TxpSchedulePlannerIndividFitness &Fitness, TQThread *Thread,
                             const TxpSchedulePlannerIndividual &Individual) = 0;
    // Null until the first generation, and for a start state only a whole
    // grid can hold.
    const TxpSchedulePlannerParts *Parts() const { return m_parts.get(); }
    void Stop();
    void FreePopulation(TQThread *Thread);

    // A message of the "genetic" log: level 1 without a thread, through the
    // worker at level 3 with one.
    void Log(TQThread *Thread, const QString &Message);
    // The same, the message made only when it would be written.
    void Log(TQThread *Thread, const std::function<QString()> &Message);
    TLogger *Logger() const { return m_logger; }

protected:
    // ClassName names the derived class in the log lines.
    TxpSchedulePlannerGeneticAlg(const QString &ClassName, TxpSchedulePlannerInitial &Initial, unsigned ThreadsCount);

    int Below(int N) { return m_random.Below(N); }
    double Real() { return m_random.Real(); }
    std::int32_t NewIndividualId() { return Below(268435455); }

    std::vector<std::unique_ptr<TxpSchedulePlannerIndividual>> m_population;

    // Whether CalcFitness can add up the parts' scores of scorePart.
    virtual bool scoresParts() const { return false; }
    // The score of one part from its expansion in the buffers' PartCells.
    virtual void scorePart(TxpSchedulePlannerExpansionBuffers &Buffers, std::size_t Part,
                           const TxpSchedulePlannerIndividual &Individual, TxpSchedulePlannerPartScore &Score) const;
    // The individual has its parts' results to be added up by CalcFitness.
    bool byParts(const TxpSchedulePlannerIndividual &Individual) const
    {
        return m_parts && Individual.FullSchedule().empty() && Individual.PartResults.size() == m_parts->Parts().size();
    }
    TxpSchedulePlannerExpansionBuffers &buffersOf(TQThread *Thread) { return Thread ? Thread->Buffers : m_callerBuffers; }
    // The rooms of every lesson settled as ResolveRoomConflicts settles them,
    // counted as the fitness counts room clashes (Preset: with the preset
    // grid's rooms); the lessons' teachers counted likewise. Each slot is
    // counted on its own, so only the slots where the lessons differ from
    // the individual's ClashBase are counted again; the counts are left in
    // the buffers' Clashes.
    void countSlotClashes(const TxpSchedulePlannerIndividual &Individual, TxpSchedulePlannerExpansionBuffers &Buffers,
                          bool Preset, int &SameTeachers, int &SameRooms) const;
    // The counts of the slots marked in RecountSlots, from the lessons of
    // all parts, into Clashes.
    void countSlots(const TxpSchedulePlannerIndividual &Individual, TxpSchedulePlannerExpansionBuffers &Buffers,
                    bool Preset, TxpSchedulePlannerSlotClashes &Clashes) const;
    // The parts' order terms added in the order of a scan of the grid.
    double addOrderTerms(const TxpSchedulePlannerIndividual &Individual, TxpSchedulePlannerExpansionBuffers &Buffers) const;
    // The placed pairs, pairs left and placed percents of every work.
    void recordParts(const TxpSchedulePlannerIndividual &Individual, TxpSchedulePlannerIndividFitness &Fitness) const;

private:
    friend class TQThread;
    bool logs(int Level) const;
    // A worker's scoring of one individual: a failure leaves it ranked last
    // and is kept for the caller.
    void workerScore(TQThread &Thread, TxpSchedulePlannerIndividual &Individual);
    // The same on the given thread's buffers (the caller's without one),
    // counted as a worker's.
    void score(TQThread *Thread, TxpSchedulePlannerIndividual &Individual);
    // Whether the scoring calls on the worker; else waits a while to be called.
    bool engaged(const TQThread &Thread, std::stop_token Stop);
    // The workers the next scoring calls on: those its work calls for
    // (sized), and those the trial of the pool lets it have.
    unsigned sizedWorkers(std::chrono::milliseconds Delay, bool CallerScores) const;
    unsigned workersFor(std::chrono::milliseconds Delay, bool CallerScores) const;

    QString m_className;
    TxpSchedulePlannerInitial &m_initial;
    TxpSchedulePlannerPresetState m_presetTemplate;
    unsigned m_calculateThreadsCount = 0; // set in the constructor, after its first log line
    int m_generationLength = 20;
    TLogger *m_logger = nullptr;
    TxpSchedulePlannerRandom m_random;
    std::atomic<std::int64_t> m_waitDelay{0}; // milliseconds; the workers read it
    std::atomic<std::int64_t> m_workerGrain{DefaultWorkerGrain.count()}; // microseconds
    // The making and scoring of children, summed over the threads
    // (nanoseconds): of the scoring under way, of the last one (with the
    // children the caller made for it; −1 before the first), and the caller's
    // making of the children of the last generation bred.
    std::atomic<std::int64_t> m_scoringNs{0};
    std::int64_t m_lastScoringNs = -1;
    std::int64_t m_breedingNs = 0;
    std::atomic<unsigned> m_engaged{0}; // workers called on: those of a lower index
    TxpSchedulePlannerThreadCap m_threadCap{1}; // the processors, from the constructor
    TxpSchedulePlannerPoolTrial m_poolTrial;
    std::chrono::steady_clock::time_point m_generationStart; // of the last generation bred
    std::mutex m_poolLock;
    std::condition_variable_any m_poolChanged; // more workers called on; also woken by a stop request
    TxpSchedulePlannerExpansionBuffers m_callerBuffers;
    std::unique_ptr<TxpSchedulePlannerParts> m_parts;
    // The children a generation dropped, made again as the next ones: their
    // gene lists keep their memory.
    std::vector<std::unique_ptr<TxpSchedulePlannerIndividual>> m_spare;
    std::unique_ptr<TxpSchedulePlannerIndividual> newIndividual(std::int32_t Id);
    // A child keeps the result of every part whose genes equal a parent's.
    void inheritParts(TxpSchedulePlannerIndividual &Child, const TxpSchedulePlannerIndividual &A,
                      const TxpSchedulePlannerIndividual &B) const;

    // With workers the breeding thread only draws: what a child's draws
    // decided is kept here, and its gene lists are made from its parents by
    // the thread that scores it. The parents are survivors, left as they are
    // until the generation is scored.
    struct Breeding
    {
        const TxpSchedulePlannerIndividual *A = nullptr;
        const TxpSchedulePlannerIndividual *B = nullptr;
        // The generator at the crossover's first draw: the breeding thread
        // steps over the crossover's draws, the child's thread draws them.
        TxpSchedulePlannerRandom Draws;
        int Mutated = -1;  // the work made on the breeding thread
        bool Made = false; // written by the thread that made the child
    };
    std::vector<std::unique_ptr<Breeding>> m_breedings; // reused
    std::size_t m_bred = 0;                             // of m_breedings in use
    // Read by every scoring thread, changed only while no one scores.
    std::unordered_map<const TxpSchedulePlannerIndividual *, Breeding *> m_breedingOf;
    std::unique_ptr<TxpSchedulePlannerIndividual> crossover(TQThread *Thread, int A, int B, Breeding *Record);
    void mutation(TQThread *Thread, TxpSchedulePlannerIndividual &Child, double MutationProbability, Breeding *Record);
    // The child's gene list of work I from parents A and B and the next draws.
    void makeWork(const TxpSchedulePlannerIndividual &A, const TxpSchedulePlannerIndividual &B,
                  TxpSchedulePlannerIndividual &Child, std::size_t I, TxpSchedulePlannerRandom &Draws) const;
    // All its gene lists but the mutated one, and what it keeps of its parents.
    void makeChild(Breeding &Record, TxpSchedulePlannerIndividual &Child) const;
    // Makes every child of the records not made yet, and lets go of them.
    void settleChildren();

    // One part expanded and scored on the given buffers.
    std::shared_ptr<const TxpSchedulePlannerPartResult>
    expandScoredPart(const TxpSchedulePlannerIndividual &Individual, std::size_t Part,
                     TxpSchedulePlannerExpansionBuffers &Buffers) const;
    // The parts of a child being scored, taken one at a time by its scoring
    // thread and by threads that have nothing else to do.
    struct SharedParts
    {
        TxpSchedulePlannerIndividual *Individual = nullptr;
        std::vector<std::size_t> Parts;
        std::atomic<std::size_t> Next{0};
        int Helpers = 0;            // under m_boardLock
        std::exception_ptr Failure; // under m_boardLock
    };
    void expandShared(SharedParts &Shared, TxpSchedulePlannerExpansionBuffers &Buffers);
    // Expands parts of a shared child, if one has parts left; false if none.
    bool helpParts(TxpSchedulePlannerExpansionBuffers &Buffers);
    std::atomic<bool> m_sharing{false}; // while a generation is scored by the pool
    std::atomic<int> m_boardOpen{0};    // shared children on the board
    std::mutex m_boardLock;
    std::condition_variable m_boardChanged; // a helper left
    std::vector<SharedParts *> m_board;     // under m_boardLock

    std::atomic<int> m_processedCount{0};
    std::mutex m_doneLock;
    std::condition_variable m_done;
    std::exception_ptr m_scoreFailure; // under m_doneLock
    int m_awaited = 0;                 // under m_doneLock: the count the caller waits for

    // The workers go before the queue they pop from.
    std::unique_ptr<TxpSchedulePlannerIndividualQueue> m_queue;
    std::vector<std::unique_ptr<TQThread>> m_calculateThreads;
};

// A groups run: one task per study group.
class TxpSchedulePlannerGeneticAlgGroups : public TxpSchedulePlannerGeneticAlg
{
public:
    TxpSchedulePlannerGeneticAlgGroups(TxpSchedulePlannerInitial &Initial, unsigned ThreadsCount);

    void CalcFitness(TxpSchedulePlannerIndividFitness &Fitness, TQThread *Thread,
                     const TxpSchedulePlannerIndividual &Individual) override;

protected:
    bool scoresParts() const override { return true; }
    void scorePart(TxpSchedulePlannerExpansionBuffers &Buffers, std::size_t Part,
                   const TxpSchedulePlannerIndividual &Individual, TxpSchedulePlannerPartScore &Score) const override;
};

struct TStreamCurrCourseInfo
{
    int CurriculumCourseId = 0;
    int CourseId = 0;
};

// A streams run: one task per lecture stream, its groups those of the stream.
class TxpSchedulePlannerGeneticAlgStreams : public TxpSchedulePlannerGeneticAlg
{
public:
    TxpSchedulePlannerGeneticAlgStreams(TxpSchedulePlannerInitial &Initial, unsigned ThreadsCount);

    // stream id → group id → its curriculum course and course
    std::map<int, std::map<int, TStreamCurrCourseInfo>> StreamGroups;
    // stream id → curriculum course id → stream group number → organisation id
    std::map<int, std::map<int, std::map<int, int>>> StreamGroupOrgs;
    // Per task: bit j set when task j shares a group with it.
    std::vector<TXBitArray> LinkedTasks;

    void AddStreamGroup(int StreamId, int GroupId, int CurriculumCourseId, int CourseId, int StreamGroupNumber,
                        int OrgId);
    void InitializePopulation(TQThread *Thread) override;
    void CalcFitness(TxpSchedulePlannerIndividFitness &Fitness, TQThread *Thread,
                     const TxpSchedulePlannerIndividual &Individual) override;
    // The best individual's lessons as one row per study group (ascending
    // group id), their themes in a new model GroupsModel.
    void BuildGroupSchedules(TQThread *Thread, std::map<int, TxpSchedulePlannerGroupSchedule> &GroupSchedules,
                             std::unique_ptr<TxpSchedulePlannerInitial> &GroupsModel);

protected:
    bool scoresParts() const override { return true; }
    void scorePart(TxpSchedulePlannerExpansionBuffers &Buffers, std::size_t Part,
                   const TxpSchedulePlannerIndividual &Individual, TxpSchedulePlannerPartScore &Score) const override;
};
