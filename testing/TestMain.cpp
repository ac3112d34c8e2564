#include <gtest/gtest.h>

#include <cstdio>

#ifdef QOVA_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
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
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
