// How a test program's cases are shared out and reported under ctest.
#include "TestRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using xp::testing::casesOfShard;
using xp::testing::filterMatches;

// Colons separate patterns, and everything after the dash excludes, across colons too:
// "A.*-A.b:A.c" takes A.d but refuses A.c. A filter made only of exclusions starts from all cases,
// as an empty one does.
TEST(TestRunFilter, FollowsTheSyntaxOfGtest)
{
    struct Case
    {
        const char *filter;
        const char *name;
        bool matches;
    } cases[] = {
        {"", "A.b", true},
        {"*", "A.b", true},
        {"A.*", "A.b", true},
        {"A.*", "AB.b", false},
        {"A.?", "A.b", true},
        {"A.?", "A.bc", false},
        {"B.*:A.b", "A.b", true},
        {"-A.b", "A.b", false},
        {"-A.b", "A.c", true},
        {"A.*-A.b:A.c", "A.c", false},
        {"A.*-A.b:A.c", "A.d", true},
        {"*Journal*", "StreamJournal.NoTeacher", true},
        {"Inst/P.*", "Inst/P.Case/3", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(filterMatches(QString::fromLatin1(c.filter), QString::fromLatin1(c.name)), c.matches)
            << c.filter << " / " << c.name;
}

TEST(TestRunShards, WholeSuitesTheLargestFirstToTheLeastLoadedShare)
{
    const QList<QStringList> suites = {
        {"S1.a"},
        {"S2.a", "S2.b", "S2.c", "S2.d"},
        {"S3.a", "S3.b"},
        {"S4.a", "S4.b", "S4.c"},
    };
    // S2 (4) to share 0, S4 (3) to 1, S3 (2) to 1 (3 < 4), S1 (1) to 0 (4 < 5).
    EXPECT_EQ(casesOfShard(suites, QString(), 0, 2), QStringList({"S2.a", "S2.b", "S2.c", "S2.d", "S1.a"}));
    // A share lists its suites in the order they were dealt out, not in input order: S4 comes
    // before S3.
    EXPECT_EQ(casesOfShard(suites, QString(), 1, 2), QStringList({"S4.a", "S4.b", "S4.c", "S3.a", "S3.b"}));
    // Every case in exactly one share, whatever the count.
    for (int count = 1; count <= 6; ++count) {
        QStringList all;
        for (int i = 0; i < count; ++i)
            all << casesOfShard(suites, QString(), i, count);
        all.sort();
        // The suites hold 1 + 4 + 2 + 3 = 10 cases. A total of 10 with no duplicate dropped means
        // that no case is lost or run twice. Counts 5 and 6 exceed the four suites, so some shares
        // there stay empty.
        EXPECT_EQ(all.size(), 10) << count;
        EXPECT_EQ(all.removeDuplicates(), 0) << count;
    }
}

// Filtering before sharing changes the loads: "S1.b" leaves one suite with one case, which goes to
// share 0, so share 1 has nothing to run.
TEST(TestRunShards, TheFilterComesFirstAndAShareMayBeEmpty)
{
    const QList<QStringList> suites = {{"S1.a", "S1.b"}, {"S2.a", "S2.b", "S2.c"}};
    EXPECT_EQ(casesOfShard(suites, QStringLiteral("S1.b"), 0, 2), QStringList({"S1.b"}));
    EXPECT_TRUE(casesOfShard(suites, QStringLiteral("S1.b"), 1, 2).isEmpty());
    EXPECT_EQ(casesOfShard(suites, QStringLiteral("*-S2.b"), 0, 1), QStringList({"S1.a", "S1.b", "S2.a", "S2.c"}));
}

// The probes below run only when a test here starts this program again.
bool probing()
{
    // Only the variable's presence counts, not its value. runProbes sets it for the child; a probe
    // enabled by hand without it skips itself.
    return qEnvironmentVariableIsSet("QOVA_TEST_RUN_PROBE");
}

// Fails on purpose. The DISABLED_ prefix keeps it out of ordinary runs, and the warning comes
// first so that the parent can check it is printed with the failure.
TEST(TestRunProbe, DISABLED_FailsAfterAMessage)
{
    if (!probing())
        GTEST_SKIP();
    qWarning("the message before the failure");
    ADD_FAILURE() << "the probe fails";
}

// The counterpart that passes: its warning must not appear in the child's output.
TEST(TestRunProbe, DISABLED_PassesAfterAMessage)
{
    if (!probing())
        GTEST_SKIP();
    qWarning("the message of a passing case");
}

TEST(TestRunProbe, DISABLED_Crashes)
{
    if (!probing())
        GTEST_SKIP();
    qWarning("the message before the crash");
    // Ends the process in the middle of the case, so gtest never gets to report a result for it.
    std::abort();
}

struct ProbeRun
{
    int exitCode;
    bool crashed;
    QString output;
};

// Starts this same executable with Filter as its gtest filter, waits up to 60 seconds for it to
// end and returns what it printed.
ProbeRun runProbes(const QString &Filter)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOVA_TEST_RUN_PROBE"), QStringLiteral("1"));
    // Replaces the share this program may have been given itself, which the child would otherwise
    // inherit with the copied environment.
    env.insert(QStringLiteral("QOVA_TEST_SHARD"), QStringLiteral("0/1"));
    // With an inherited filter gone, the selection comes from the argument below alone.
    env.remove(QStringLiteral("GTEST_FILTER"));
    p.setProcessEnvironment(env);
    // Puts standard output and error into one text, so a heading and the message right under it
    // can be matched as a single string.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + Filter});
    p.waitForFinished(60000);
    // After a crash the exit code is not meaningful in QProcess, hence the separate flag.
    return {p.exitCode(), p.exitStatus() == QProcess::CrashExit, QString::fromUtf8(p.readAll())};
}

TEST(TestRunOutput, AFailingCaseShowsItsNameAndItsMessagesAPassingOneNothing)
{
    const ProbeRun run = runProbes(QStringLiteral("TestRunProbe.DISABLED_FailsAfterAMessage:"
                                                  "TestRunProbe.DISABLED_PassesAfterAMessage"));
    EXPECT_NE(run.exitCode, 0);
    // The source file's name is part of gtest's failure report, so this shows that the location of
    // the failure gets through.
    EXPECT_TRUE(run.output.contains(QStringLiteral("TestRunTest.cpp"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("the probe fails")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("[  FAILED  ] TestRunProbe.DISABLED_FailsAfterAMessage")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("---- messages of TestRunProbe.DISABLED_FailsAfterAMessage ----\n"
                                                   "the message before the failure")))
        << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("the message of a passing case"))) << run.output.toStdString();
    // gtest's usual line at the start of a case must be missing, for the failing case as well.
    EXPECT_FALSE(run.output.contains(QStringLiteral("[ RUN      ]"))) << run.output.toStdString();
}

TEST(TestRunOutput, ACrashNamesTheCaseWithItsMessages)
{
    const ProbeRun run = runProbes(QStringLiteral("TestRunProbe.DISABLED_Crashes"));
    // Either sign of an abnormal end will do: a crash status or a nonzero code.
    EXPECT_TRUE(run.crashed || run.exitCode != 0);
    // The message has to follow the heading directly, so what was logged before the abort must
    // survive it.
    EXPECT_TRUE(run.output.contains(QStringLiteral("*** the test program crashed in TestRunProbe.DISABLED_Crashes\n"
                                                   "the message before the crash")))
        << run.output.toStdString();
}

} // namespace
