#pragma once

#include <QString>

namespace xp::testing {

// Points the log system at a temporary folder of this test binary and
// switches it on (once per process).
void useTestLogFolder();
// How often text occurs in the named logger's file; -1 when it is not a file logger.
int logOccurrences(const QString &logger, const QString &text);
// Waits up to 20 s for at least count occurrences: background threads log
// after the step a test can see.
bool waitForLog(const QString &logger, const QString &text, int count);

} // namespace xp::testing
