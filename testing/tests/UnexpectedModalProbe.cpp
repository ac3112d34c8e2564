// Not a test of the suite: a test program whose cases meet modal boxes that
// nobody answers. testing/tests/UnexpectedModalTest.cpp runs it and checks
// that each such case fails within seconds and the program goes on.
#include "ModalDriver.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A warning box as the program's plain dialogs show it; the button pressed.
QString warn(bool WithEscape)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Внимание"), QStringLiteral("Укажите дату."), QMessageBox::NoButton);
    QPushButton *ok = box.addButton(QStringLiteral("Ок"), WithEscape ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
    if (!WithEscape)
        // Two buttons and no escape button: the box ignores close.
        box.addButton(QStringLiteral("Повтор"), QMessageBox::ActionRole);
    box.exec();
    return box.clickedButton() == ok ? QStringLiteral("Ок") : QStringLiteral("другая");
}

TEST(UnexpectedModalProbe, AWarningWithoutADriver)
{
    std::printf("probe: answered %s\n", qPrintable(warn(true)));
}

TEST(UnexpectedModalProbe, ABoxThatIgnoresClose)
{
    std::printf("probe: answered %s\n", qPrintable(warn(false)));
}

TEST(UnexpectedModalProbe, AStepThatFailedBeforeItsClick)
{
    xp::testing::ModalDriver driver;
    driver.then([](QWidget *W) { ASSERT_EQ(xp::testing::ModalDriver::describe(W).text, QStringLiteral("другой текст")); });
    // The box the test meant to answer next never comes.
    driver.press(QStringLiteral("Ок"));
    std::printf("probe: answered %s\n", qPrintable(warn(true)));
}

TEST(UnexpectedModalProbe, TheNextCaseRuns)
{
    std::printf("probe: the next case ran\n");
    SUCCEED();
}

} // namespace
