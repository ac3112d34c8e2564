#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Pure helpers of the side-by-side planner benchmark: the peer's seeds, the
// summary over seeds, the scaling fit and the reading of the peer's logs.

// The peer's six seed components from one bench seed: the first three in
// 0..4294967086, the last three in 0..4294944442, neither triple all zero.
// The same bench seed gives the same six.
std::array<std::uint32_t, 6> plannerFetSeeds(std::uint32_t BenchSeed);

// The median (the mean of the middle two for an even count) and the range.
struct PlannerSpread
{
    int Count = 0;
    double Median = 0;
    double Min = 0;
    double Max = 0;
};
PlannerSpread plannerSpread(std::vector<double> Values);

// time ≈ A · n^B fitted by least squares on log–log; empty with fewer than
// two points of distinct n or a point not above 0.
struct PlannerPowerFit
{
    double A = 0;
    double B = 0;
    int Points = 0;
};
std::optional<PlannerPowerFit> plannerPowerFit(const std::vector<std::pair<double, double>> &Points);

enum class PlannerFetStatus {
    Solved,       // "Simulation successful"
    TimeExceeded, // stopped by its time limit, the highest-stage timetable written
    Refused,      // "Cannot precompute": the input is impossible on its face
    Failed,       // anything else: a crash, a missing log
};
QString plannerFetStatusName(PlannerFetStatus Status);
// From logs/result.txt and the exit code.
PlannerFetStatus plannerFetStatus(const QString &ResultText, int ExitCode);
// "Total soft conflicts:" of <name>_soft_conflicts.txt.
std::optional<double> plannerFetSoftConflicts(const QString &Text);
// The warning messages the peer printed before it refused (its "Message:"
// lines), in order.
QStringList plannerFetMessages(const QString &Output);
