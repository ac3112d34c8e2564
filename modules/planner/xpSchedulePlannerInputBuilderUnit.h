#pragma once

#include "Exception.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class TxpDataModule;

// Raised by a build's Step when the user broke the build off.
XP_DECLARE_EXCEPTION(EPlannerBuildBreak, Exception)
class TxpSchedulePlannerGeneticAlgGroups;
class TxpSchedulePlannerGeneticAlgStreams;
class TxpSchedulePlannerGroupSchedule;
class TxpSchedulePlannerInitial;

// Reads what the planner needs about one term from the database into a new
// input model and creates the algorithm over it with its first population.
// The caller owns both; the algorithm must go first (its destructor stops
// its workers), then the model. On a failure both are freed and the
// exception reaches the caller.
class TxpSchedulePlannerInputBuilder
{
public:
    TxpSchedulePlannerInputBuilder(TxpDataModule &DataModule, int TermId, const QDate &TermStart, const QDate &TermEnd,
                                   std::uint8_t PairsPerDay, int ThreadsCount);

    // Run first by each build; raises when there is no connection.
    std::function<void()> CheckConnection;
    // Run before each query of a build and before the first population; it
    // may raise to break the build off (what was made is freed).
    std::function<void()> Step;
    // The last streams run, applied by the groups build when present.
    const std::map<int, TxpSchedulePlannerGroupSchedule> *StreamGroupSchedules = nullptr;
    const TxpSchedulePlannerInitial *StreamGroupsModel = nullptr;

    template <class T> struct TBuilt
    {
        std::unique_ptr<TxpSchedulePlannerInitial> Model;
        std::unique_ptr<T> Planner;
    };
    TBuilt<TxpSchedulePlannerGeneticAlgGroups> BuildGroupsPlannerInput();
    TBuilt<TxpSchedulePlannerGeneticAlgStreams> BuildStreamsPlannerInput();

    // The restriction query of a table: one row per (weekday, pair) of each
    // stored row, the pairs numbered among the status-1 periods of the
    // term's school year (the ones lessons are planned into); a period of
    // the row outside them comes with a null pair.
    static QString RestrictionSql(const QString &Columns, const QString &From, const QString &Where, const QString &Order);

private:
    TxpDataModule &m_dm;
    int m_termId;
    QDate m_termStart;
    QDate m_termEnd;
    std::uint8_t m_pairsPerDay;
    int m_threadsCount;
};
