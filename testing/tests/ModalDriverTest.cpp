/*
 * Checks how a ModalDriver treats busy windows, forms that run their Work inside a modal exec. One
 * test queues a press after passBusyWindows and shows the same box with no busy window, after one,
 * and from inside its Work; the press must reach the box each time, while the busy window is still
 * recorded in seen(). The other omits passBusyWindows and expects the busy window to use up the
 * one leaveOpen step. Both queue the driver's steps before anything modal opens, because exec
 * blocks the test until the window closes.
 */
#include "ModalDriver.h"
#include "xpFindIndicatorFormUnit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using xp::testing::ModalDriver;

// Lets events through for a while, as a busy window's work does.
void spin(int Ms)
{
    const QDeadlineTimer deadline(Ms);
    // The 10 ms cap bounds one pass, so the deadline is checked again soon even while events keep
    // arriving.
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A box with one button; the caption of the button pressed.
QString askBox()
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Сообщение"));
    box.setText(QStringLiteral("Продолжить?"));
    QPushButton *next = box.addButton(QStringLiteral("Дальше"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Стоп"), QMessageBox::RejectRole);
    box.exec();
    // Any outcome but the first button, a closed box included, comes back as "Стоп", so "Дальше"
    // proves the press itself.
    return box.clickedButton() == next ? QStringLiteral("Дальше") : QStringLiteral("Стоп");
}

TEST(ModalDriverBusyWindows, GoByWithoutTakingAStepWhetherTheyShowOrNot)
{
    TxpFindIndicatorForm::SetTimerIntervals(10, 1000);
    enum Busy { None, Before, AroundTheBox };
    const struct
    {
        const char *name;
        Busy busy;
    } cases[] = {{"no busy window", None}, {"a busy window before the box", Before},
                 {"the box from inside the busy window's work", AroundTheBox}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Дальше"));
        bool busyWasModal = false;
        QString pressed;
        if (c.busy != None) {
            TxpFindIndicatorForm busy;
            busy.setWindowTitle(QStringLiteral("Загрузка"));
            busy.Work = [&](TxpFindIndicatorForm *Form) {
                spin(100);
                // Read before askBox, which would put its own box in the active modal place.
                busyWasModal = QApplication::activeModalWidget() == Form;
                if (c.busy == AroundTheBox)
                    pressed = askBox();
                // Keeps the window up after an inner box has gone; the titles below still expect
                // it just once.
                spin(100);
            };
            busy.exec();
        }
        if (c.busy != AroundTheBox)
            pressed = askBox();
        EXPECT_EQ(busyWasModal, c.busy != None);
        EXPECT_EQ(pressed, QStringLiteral("Дальше"));
        EXPECT_EQ(driver.pending(), 0);
        QStringList titles;
        for (const auto &seen : driver.seen())
            titles << seen.title;
        const QStringList expected = c.busy == None
                                         ? QStringList{QStringLiteral("Сообщение")}
                                         : QStringList{QStringLiteral("Загрузка"), QStringLiteral("Сообщение")};
        EXPECT_EQ(titles, expected);
    }
}

TEST(ModalDriverBusyWindows, AreOrdinaryWindowsUntilTheDriverIsToldToPassThem)
{
    TxpFindIndicatorForm::SetTimerIntervals(10, 1000);
    ModalDriver driver;
    driver.leaveOpen();
    TxpFindIndicatorForm busy;
    busy.setWindowTitle(QStringLiteral("Загрузка"));
    busy.Work = [](TxpFindIndicatorForm *) { spin(100); };
    busy.exec();
    EXPECT_EQ(driver.pending(), 0);
    // Stops the test on an empty list, since first() needs an element.
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_TRUE(ModalDriver::isBusyWindow(driver.seen().first().widget));
}

} // namespace
