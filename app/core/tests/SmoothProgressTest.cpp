/*
 * Checks that a worker thread moves a progress bar smoothly towards its target. Step() sets the
 * distance and the time, the thread waits between positions, and the bar changes in the GUI
 * thread, so a test has to run the event loop to see movement.
 */
#include "smooth.h"

#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SmoothProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar.setRange(0, 200);
        bar.setValue(0);
        // Records every change, so tests can check the path and not only the final value.
        QObject::connect(&bar, &QProgressBar::valueChanged, [this](int value) { values.push_back(value); });
        smooth = std::make_unique<TSmoothProgress>(QStringLiteral("Login"), &bar);
    }

    // Declared before smooth, so it is destroyed after the object that holds its address.
    QProgressBar bar;
    std::vector<int> values;
    std::unique_ptr<TSmoothProgress> smooth;
};

TEST_F(SmoothProgressTest, MovesOnePositionAtATime)
{
    smooth->start();
    smooth->Step(5, 0.01f);
    // 0.01 s over 5 positions is 2 ms each.
    EXPECT_EQ(smooth->Interval(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.value() == 5; }, 20000));
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(smooth->objectName(), QStringLiteral("SmoothBar_Login"));
}

TEST_F(SmoothProgressTest, IntervalIsTheShareOfOnePosition)
{
    struct Case
    {
        int count;
        float seconds;
        int interval;
    };
    // Not started: only the pace is computed.
    const Case cases[] = {{5, 1.0f, 200}, {70, 1.0f, 14}, {3, 1.0f, 333}, {3, 2.0f, 667}, {10, 0.0f, 0}};
    for (const Case &c : cases) {
        smooth->Step(c.count, c.seconds);
        // Rounded to the nearest millisecond: 1000 / 70 = 14.3 gives 14, and 2000 / 3 = 666.7
        // gives 667.
        EXPECT_EQ(smooth->Interval(), c.interval) << c.count << " in " << c.seconds;
    }
}

TEST_F(SmoothProgressTest, NewStepFinishesThePreviousAtOnce)
{
    smooth->start();
    // One position a minute, so reaching 10 can only come from the next Step().
    smooth->Step(10, 600.0f);
    smooth->Step(15, 0.015f);
    EXPECT_EQ(bar.value(), 10) << "the first target at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.value() == 25; }, 20000));
    // Leaves time for a surplus step to show up.
    QTest::qWait(20);
    EXPECT_EQ(bar.value(), 25);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "the bar never moves back";
    EXPECT_EQ(values.front(), 10);
}

TEST_F(SmoothProgressTest, PositionsNotShownYetAreNotLost)
{
    smooth->start();
    smooth->Step(5, 0.005f);
    // The GUI thread is busy meanwhile: the positions wait in the queue.
    QThread::msleep(200);
    smooth->Step(5, 0.005f);
    EXPECT_EQ(bar.value(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.value() == 10; }, 20000));
}

TEST_F(SmoothProgressTest, StopEndsTheWaitAtOnce)
{
    // Far longer than the 60 s allowed below, so only Stop() can end the thread in time.
    smooth->SetIdleWait(600000);
    smooth->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return smooth->isRunning(); }, 20000));
    smooth->Stop();
    EXPECT_TRUE(smooth->wait(60000));
}

TEST_F(SmoothProgressTest, StopEndsARunningAnimation)
{
    smooth->start();
    smooth->Step(100, 600.0f);
    smooth->Stop();
    EXPECT_TRUE(smooth->wait(60000));
    // Delivers positions still queued when the thread ended.
    QCoreApplication::sendPostedEvents();
    EXPECT_LT(bar.value(), 100);
}

} // namespace
