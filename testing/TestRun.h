#pragma once

#include <QList>
#include <QStringList>

namespace xp::testing {

// How a test program runs under ctest, set up by the test main after
// InitGoogleTest:
// - QOVA_TEST_SHARD=i/n: this process runs the i-th of n shares of the test
//   suites (whole suites, shared out by their number of cases), within the
//   filter given (--gtest_filter or GTEST_FILTER), and gtest reports only
//   what fails;
// - each case's Qt messages are kept and shown with its failure or crash
//   only;
// - QOVA_TEST_COST_FILE=path: the program adds one line of what it cost
//   (see recordCost).
void prepareTestRun();
// Before InitGoogleTest: the flags that the shard's run starts from.
void prepareFlags();

// The cases of the Index-th of Count shards: of Suites (each a suite's case
// names "Suite.Case" in order), those that Filter (gtest's syntax) selects;
// whole suites, the largest first, each to the share with the fewest cases.
QStringList casesOfShard(const QList<QStringList> &Suites, const QString &Filter, int Index, int Count);

// Whether Name passes a gtest filter: positive patterns, then after '-'
// the negative ones, each with '*' and '?'.
bool filterMatches(const QString &Filter, const QString &Name);

// Appends "program shard cases wall-seconds user-seconds system-seconds" to
// QOVA_TEST_COST_FILE when it is set.
void recordCost(double WallSeconds);

} // namespace xp::testing
