#include "TestRun.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdio>

#ifdef QOVA_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// gtest skips every test of a suite whose set-up failed, and ctest counts
// skips as passes: such a test fails here instead, so the run fails.
class SuiteSetUpFailure : public ::testing::EmptyTestEventListener
{
    const ::testing::TestSuite *m_suite = nullptr;

    void OnTestSuiteStart(const ::testing::TestSuite &Suite) override { m_suite = &Suite; }
    void OnTestSuiteEnd(const ::testing::TestSuite &) override { m_suite = nullptr; }
    void OnTestStart(const ::testing::TestInfo &) override
    {
        if (m_suite && m_suite->ad_hoc_test_result().Failed())
            ADD_FAILURE() << "the set-up of " << m_suite->name() << " failed (see above)";
    }
};

} // namespace

#ifdef __SANITIZE_THREAD__
// Qt is not built with ThreadSanitizer: the hand-over inside QThread's own
// end (its wait condition woken by the ending thread, then destroyed by the
// thread that waited for it) is invisible to it and reported as a race.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n";
}
#endif

// Every test binary runs headless: ctest and the build-time discovery start
// these binaries without a display.
int main(int argc, char **argv)
{
    // Line by line into ctest's pipe, so that a test ended by the time-out
    // still shows the failures it reported before.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    xp::testing::prepareFlags();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SuiteSetUpFailure);
    xp::testing::prepareTestRun();
    TestApplication app(argc, argv);
    QElapsedTimer clock;
    clock.start();
    const int result = RUN_ALL_TESTS();
    xp::testing::recordCost(double(clock.elapsed()) / 1000.0);
    return result;
}
