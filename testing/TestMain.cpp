#include "Clock.h"
#include "TestRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QDateTime>

#include <cstdio>
#include <cstdlib>

#ifdef QOVA_TEST_GUI
#include "ModalDriver.h"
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

// Every case starts on this moment, the same one the test cluster's clock
// starts on: by default a Wednesday of the autumn term of the school year it
// falls in, in the second pair of the demo's day, far from any day's, week's
// or year's end; QOVA_TEST_NOW moves both (scripts/clock-sweep.sh). A case
// that needs another moment sets its own and returns with setClock(nullptr).
QDateTime fixedTestNow()
{
    static const QDateTime at = [] {
        const QString text = qEnvironmentVariable("QOVA_TEST_NOW", QStringLiteral(QOVA_TEST_NOW));
        const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid()) {
            std::fprintf(stderr, "QOVA_TEST_NOW \"%s\" is not yyyy-MM-dd HH:mm:ss\n", qPrintable(text));
            std::exit(2);
        }
        return t;
    }();
    return at;
}

} // namespace

#ifdef QOVA_SANITIZER_THREAD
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
    // A test may ask for a platform of its own (QOVA_TEST_QPA: an offscreen
    // screen of a given size); a platform named by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("QOVA_TEST_QPA") ? QByteArray("offscreen")
                                                                                 : qgetenv("QOVA_TEST_QPA"));
    xp::testing::prepareFlags();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SuiteSetUpFailure);
    xp::testing::prepareTestRun();
    // A home of the program's own: the client's logs and settings under the
    // home are otherwise shared by the programs ctest runs side by side, and
    // a log made anew empties the file another program is writing.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qova-test-home-XXXXXX"));
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    TestApplication app(argc, argv);
#ifdef QOVA_TEST_GUI
    // A box no case expected fails that case and is answered: the program
    // goes on to its next case instead of waiting for ctest's time-out.
    xp::testing::watchUnexpectedModals();
#endif
    fixedTestNow();
    xp::setBaseClock(&fixedTestNow);
    xp::setClock(nullptr);
    QElapsedTimer clock;
    clock.start();
    const int result = RUN_ALL_TESTS();
    xp::testing::recordCost(double(clock.elapsed()) / 1000.0);
    return result;
}
