/*
 * Turns a bench seed into generator seeds, condenses measured times into a spread or a power law,
 * and classifies the peer's run by searching its text output. The functions keep no changing state
 * between calls, so the result depends on the arguments alone. Absent data shows up in the return
 * value: an empty optional, a zero Count or the Failed status.
 */
#include "PlannerBenchStats.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Advances State on each call, so successive calls give successive numbers; the unsigned
// arithmetic wraps modulo 2^64.
std::uint64_t splitMix(std::uint64_t &State)
{
    std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t FirstMax = 4294967086u;
constexpr std::uint32_t SecondMax = 4294944442u;

} // namespace

std::array<std::uint32_t, 6> plannerFetSeeds(std::uint32_t BenchSeed)
{
    std::uint64_t state = BenchSeed;
    std::array<std::uint32_t, 6> seeds{};
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        // Widened before adding 1, so the remainder can reach the maximum itself and still fits 32
        // bits.
        const std::uint64_t range = std::uint64_t(k < 3 ? FirstMax : SecondMax) + 1;
        seeds[k] = std::uint32_t(splitMix(state) % range);
    }
    if (seeds[0] == 0 && seeds[1] == 0 && seeds[2] == 0)
        seeds[0] = 1;
    if (seeds[3] == 0 && seeds[4] == 0 && seeds[5] == 0)
        seeds[3] = 1;
    return seeds;
}

// Takes a copy because it sorts. Empty input returns all zeros.
PlannerSpread plannerSpread(std::vector<double> Values)
{
    PlannerSpread s;
    s.Count = int(Values.size());
    if (Values.empty())
        return s;
    std::sort(Values.begin(), Values.end());
    const std::size_t n = Values.size();
    // Sorted 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5; three values give the one at index 1.
    s.Median = n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
    s.Min = Values.front();
    s.Max = Values.back();
    return s;
}

std::optional<PlannerPowerFit> plannerPowerFit(const std::vector<std::pair<double, double>> &Points)
{
    if (Points.size() < 2)
        return std::nullopt;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto &[n, t] : Points) {
        // Written as negations so that NaN is rejected too.
        if (!(n > 0) || !(t > 0))
            return std::nullopt;
        const double x = std::log(n), y = std::log(t);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double m = double(Points.size());
    const double d = m * sxx - sx * sx;
    // d is zero when every n is equal, and the slope would divide by it.
    if (std::abs(d) < 1e-12)
        return std::nullopt;
    PlannerPowerFit fit;
    // Points (1, 2) and (2, 8) give B = 2 and A = 2, that is 2 · n^2.
    fit.B = (m * sxy - sx * sy) / d;
    fit.A = std::exp((sy - fit.B * sx) / m);
    fit.Points = int(Points.size());
    return fit;
}

QString plannerFetStatusName(PlannerFetStatus Status)
{
    switch (Status) {
    case PlannerFetStatus::Solved:
        return QStringLiteral("solved");
    case PlannerFetStatus::TimeExceeded:
        return QStringLiteral("time exceeded");
    case PlannerFetStatus::Refused:
        return QStringLiteral("refused");
    case PlannerFetStatus::Failed:
        break;
    }
    return QStringLiteral("failed");
}

PlannerFetStatus plannerFetStatus(const QString &ResultText, int ExitCode)
{
    // Tested before the exit code, so a refusal is recognised whatever the code; the success and
    // time-limit texts count only with exit code 0.
    if (ResultText.contains(QStringLiteral("Cannot precompute")))
        return PlannerFetStatus::Refused;
    if (ExitCode != 0)
        return PlannerFetStatus::Failed;
    if (ResultText.contains(QStringLiteral("Simulation successful")))
        return PlannerFetStatus::Solved;
    if (ResultText.contains(QStringLiteral("Time exceeded")))
        return PlannerFetStatus::TimeExceeded;
    return PlannerFetStatus::Failed;
}

std::optional<double> plannerFetSoftConflicts(const QString &Text)
{
    // Multiline mode lets ^ and $ match at any line of the text; the first matching line wins.
    static const QRegularExpression line(QStringLiteral("^Total soft conflicts:\\s*([0-9]+(?:\\.[0-9]+)?)\\s*$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(Text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

QStringList plannerFetMessages(const QString &Output)
{
    QStringList out;
    for (const QString &raw : Output.split(u'\n')) {
        const QString line = raw.trimmed();
        // "Message:" is 8 characters long, hence mid(8). Trimming first accepts indented lines and
        // drops a trailing carriage return.
        if (line.startsWith(QStringLiteral("Message:")))
            out << line.mid(8).trimmed();
    }
    return out;
}
