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

// Every test binary runs headless: ctest and the build-time discovery start
// these binaries without a display.
int main(int argc, char **argv)
{
    // Line by line into ctest's pipe, so that a test ended by the time-out
    // still shows the failures it reported before.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SuiteSetUpFailure);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
