/*
 * Splits a gtest program's suites into shares, holds back Qt messages until a case fails or
 * crashes, and logs what the run cost. prepareTestRun narrows gtest's filter to this process's
 * share, then installs the message handler, the crash handlers and the CaseOutput listener. These
 * three work through g_caseName and g_caseOutput: the listener sets and clears them around each
 * case, the message handler fills the output, and the crash handler prints both.
 */
#include "TestRun.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace xp::testing {

namespace {

// For a '*' the rest of the pattern is tried at each later position of the name, its end included.
// "a*c" against "abc" tries "c" on "bc", which fails, then on "c", which matches.
bool globMatches(const char *Pattern, const char *Name)
{
    for (;; ++Pattern, ++Name) {
        if (*Pattern == '*') {
            for (const char *n = Name;; ++n) {
                if (globMatches(Pattern + 1, n))
                    return true;
                if (!*n)
                    return false;
            }
        }
        if (!*Pattern)
            return !*Name;
        if (!*Name || (*Pattern != '?' && *Pattern != *Name))
            return false;
    }
}

bool anyMatches(const QStringList &Patterns, const QByteArray &Name)
{
    for (const QString &p : Patterns)
        if (globMatches(p.toUtf8().constData(), Name.constData()))
            return true;
    return false;
}

// Stays "-" in the cost line unless a valid shard is selected.
QString g_shard = QStringLiteral("-");

void selectShard()
{
    const QString spec = qEnvironmentVariable("QOVA_TEST_SHARD");
    const QStringList parts = spec.split(u'/');
    bool okIndex = false, okCount = false;
    const int index = parts.value(0).toInt(&okIndex);
    const int count = parts.value(1).toInt(&okCount);
    // Indexes count from 0: with four shares "0/4" to "3/4" are valid. Anything else, such as
    // "4/4", leaves the filter alone and the process runs all it was given.
    if (parts.size() != 2 || !okIndex || !okCount || count < 1 || index < 0 || index >= count)
        return;
    g_shard = spec;
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    QList<QStringList> suites;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite *s = unit.GetTestSuite(i);
        QStringList names;
        for (int j = 0; j < s->total_test_count(); ++j) {
            const ::testing::TestInfo *t = s->GetTestInfo(j);
            names << QString::fromUtf8(t->test_suite_name()) + u'.' + QString::fromUtf8(t->name());
        }
        suites << names;
    }
    const QStringList mine =
        casesOfShard(suites, QString::fromStdString(GTEST_FLAG_GET(filter)), index, count);
    // An empty share gets "-*", which excludes every case, so that the process runs none.
    GTEST_FLAG_SET(filter, mine.isEmpty() ? std::string("-*") : mine.join(u':').toStdString());
}

// The running case's name and Qt messages, also for the crash handler.
char g_caseName[512];
QByteArray g_caseOutput;
QtMessageHandler g_previousHandler = nullptr;

void keepMessage(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    // An empty name means that no case is running, as during a suite's own set-up; such messages
    // go straight to the earlier handler.
    if (!g_caseName[0]) {
        if (g_previousHandler)
            g_previousHandler(Type, Context, Text);
        return;
    }
    g_caseOutput += qFormatLogMessage(Type, Context, Text).toUtf8();
    g_caseOutput += '\n';
    if (Type == QtFatalMsg) {
        if (g_previousHandler)
            g_previousHandler(Type, Context, Text);
        // The abort raises SIGABRT, so onCrash prints the messages kept so far, this one included.
        std::abort();
    }
}

// Uses plain write(), which a signal handler may call, unlike stdio. It can take fewer bytes than
// asked, hence the loop; an error ends the output.
void writeAll(const char *Data, size_t Size)
{
    while (Size > 0) {
        const ssize_t n = ::write(STDERR_FILENO, Data, Size);
        if (n <= 0)
            return;
        Data += n;
        Size -= size_t(n);
    }
}

// Indexed by signal number, so a signal added to kCrashSignals must have a number below 32.
struct sigaction g_previousActions[32];
const int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void onCrash(int Signal)
{
    static const char head[] = "\n*** the test program crashed in ";
    writeAll(head, sizeof head - 1);
    writeAll(g_caseName, std::strlen(g_caseName));
    writeAll("\n", 1);
    writeAll(g_caseOutput.constData(), size_t(g_caseOutput.size()));
    // The earlier handler (the default one, or a sanitizer's) takes the
    // fault when it comes again on return, or abort() raises it again.
    sigaction(Signal, &g_previousActions[Signal], nullptr);
}

class CaseOutput : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &Info) override
    {
        std::snprintf(g_caseName, sizeof g_caseName, "%s.%s", Info.test_suite_name(), Info.name());
        g_caseOutput.clear();
    }
    void OnTestEnd(const ::testing::TestInfo &Info) override
    {
        if (Info.result()->Failed() && !g_caseOutput.isEmpty()) {
            std::fprintf(stdout, "---- messages of %s ----\n%s---- end of %s ----\n", g_caseName,
                         g_caseOutput.constData(), g_caseName);
            std::fflush(stdout);
        }
        // Cleared only after the report above has used the name; from here on messages are passed
        // through again.
        g_caseName[0] = '\0';
        g_caseOutput.clear();
    }
};

} // namespace

// Splits at the first '-': "A.*-A.Slow" takes A.Fast but not A.Slow. With no positive part, as in
// "-A.Slow", everything not excluded passes.
bool filterMatches(const QString &Filter, const QString &Name)
{
    const QByteArray name = Name.toUtf8();
    const int dash = Filter.indexOf(u'-');
    const QString positive = dash < 0 ? Filter : Filter.left(dash);
    const QString negative = dash < 0 ? QString() : Filter.mid(dash + 1);
    QStringList pos = positive.split(u':', Qt::SkipEmptyParts);
    if (pos.isEmpty())
        pos << QStringLiteral("*");
    return anyMatches(pos, name) && !anyMatches(negative.split(u':', Qt::SkipEmptyParts), name);
}

// Each process works out the whole split and keeps its own part, so all must be given the same
// suites, filter and Count for the shares to fit together. Suites of 5, 3 and 3 cases over two
// shares: the 5 go to share 0, both 3s to share 1, giving loads of 5 and 6.
QStringList casesOfShard(const QList<QStringList> &Suites, const QString &Filter, int Index, int Count)
{
    QList<QStringList> chosen;
    for (const QStringList &suite : Suites) {
        QStringList names;
        for (const QString &n : suite)
            if (filterMatches(Filter, n))
                names << n;
        if (!names.isEmpty())
            chosen << names;
    }
    // Stable, so that suites of equal size keep their given order.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const QStringList &a, const QStringList &b) { return a.size() > b.size(); });
    // At least one entry, as min_element's result is used as an index below.
    std::vector<qsizetype> load(size_t(std::max(Count, 1)), 0);
    QStringList mine;
    for (const QStringList &s : chosen) {
        // On equal loads the lowest index is taken.
        const auto least = size_t(std::min_element(load.begin(), load.end()) - load.begin());
        load[least] += s.size();
        if (int(least) == Index)
            mine << s;
    }
    return mine;
}

void prepareFlags()
{
    // Only what fails: the cases of a share run in one process. The result
    // printer is chosen when the flags are parsed.
    if (qEnvironmentVariableIsSet("QOVA_TEST_SHARD"))
        GTEST_FLAG_SET(brief, true);
}

// Must follow InitGoogleTest, which parses the filter and registers the parameterised cases that
// selectShard reads. The appended listener belongs to gtest, which deletes it.
void prepareTestRun()
{
    selectShard();
    g_previousHandler = qInstallMessageHandler(keepMessage);
    for (int s : kCrashSignals) {
        struct sigaction a {};
        a.sa_handler = onCrash;
        sigemptyset(&a.sa_mask);
        sigaction(s, &a, &g_previousActions[s]);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseOutput);
}

void recordCost(double WallSeconds)
{
    const QString path = qEnvironmentVariable("QOVA_TEST_COST_FILE");
    if (path.isEmpty())
        return;
    // CPU times cover the whole process so far, not just the cases; WallSeconds is the caller's
    // own measurement.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    QFile f(path);
    // Opened for appending, so that lines from earlier programs stay in the file.
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    f.write(QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), g_shard)
                .arg(unit.test_to_run_count())
                .arg(WallSeconds, 0, 'f', 3)
                .arg(seconds(usage.ru_utime), 0, 'f', 3)
                .arg(seconds(usage.ru_stime), 0, 'f', 3)
                .toUtf8());
}

} // namespace xp::testing
