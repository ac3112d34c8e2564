// A test program that meets a modal box nobody expected: the case fails
// within seconds, the box is answered and the program goes on to its next
// case (qova_unexpected_modal_probe, run as ctest runs a test program).
#include "ModalDriver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(UnexpectedModals, FailTheCaseWithinSecondsAndTheProgramGoesOn)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QOVA_TEST_SHARD"));
    env.remove(QStringLiteral("GTEST_FILTER"));
    // Its windows are all unexpected: each fails its case as soon as a
    // driver's stuck window does, not after the hang guard of other programs.
    env.insert(QStringLiteral("QOVA_UNEXPECTED_MODAL_MS"), QString::number(xp::testing::ModalDriver::StuckMs));
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    probe.start(QStringLiteral(QOVA_UNEXPECTED_MODAL_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForStarted(10000));
    // Four boxes of StuckMs each and some start-up; a hang would take ctest's time-out.
    const bool finished = probe.waitForFinished(int(5 * xp::testing::ModalDriver::StuckMs + 30000));
    if (!finished) {
        probe.kill();
        probe.waitForFinished(5000);
    }
    const QString out = QString::fromUtf8(probe.readAll());
    ASSERT_TRUE(finished) << "the probe still waits:\n" << out.toStdString();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(probe.exitCode(), 1) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("crashed"))) << out.toStdString();

    // Each box failed its own case, was answered, and its case ended soon after.
    for (const char *c : {"AWarningWithoutADriver", "ABoxThatIgnoresClose", "AStepThatFailedBeforeItsClick"}) {
        SCOPED_TRACE(c);
        const QRegularExpression failed(QStringLiteral("\\[  FAILED  \\] UnexpectedModalProbe\\.%1 \\((\\d+) ms\\)")
                                            .arg(QLatin1String(c)));
        const QRegularExpressionMatch m = failed.match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        EXPECT_LT(m.captured(1).toLongLong(), xp::testing::ModalDriver::StuckMs + 5000) << out.toStdString();
    }
    EXPECT_EQ(out.count(QStringLiteral("unexpected modal window \"Внимание\": Укажите дату. (no modal driver)")), 2)
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("modal window \"Внимание\": Укажите дату. left open"))) << out.toStdString();
    // The boxes' modal loops ended: the code after them ran.
    EXPECT_EQ(out.count(QStringLiteral("probe: answered")), 3) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] UnexpectedModalProbe.TheNextCaseRuns"))) << out.toStdString();
    // A window the test answers itself is left to it, however long it takes.
    EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] UnexpectedModalProbe.AWindowTheTestAnswersItself"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("probe: the test answered Да"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("probe: the next case ran"))) << out.toStdString();
    EXPECT_LT(clock.elapsed(), 5 * xp::testing::ModalDriver::StuckMs + 20000);
}

} // namespace
