// Not a test of the suite: a test program whose cases meet modal boxes that
// nobody answers. testing/tests/UnexpectedModalTest.cpp runs it and checks
// that each such case fails within seconds and the program goes on.
#include "ModalDriver.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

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

TEST(UnexpectedModalProbe, AWindowTheTestAnswersItself)
{
    xp::testing::ModalsAnsweredByTest own;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Вопрос"), QStringLiteral("Сохранить изменения?"), QMessageBox::NoButton);
    QPushButton *yes = box.addButton(QStringLiteral("Да"), QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton(QStringLiteral("Нет"), QMessageBox::RejectRole));
    // The test takes longer than the watch's bound to answer it.
    QElapsedTimer shown;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!box.isVisible())
            return;
        if (!shown.isValid())
            shown.start();
        else if (shown.elapsed() > xp::testing::ModalDriver::StuckMs + 2000)
            yes->click();
    });
    poll.start();
    box.exec();
    std::printf("probe: the test answered %s\n", box.clickedButton() == yes ? "Да" : "Нет");
}

TEST(UnexpectedModalProbe, TheNextCaseRuns)
{
    std::printf("probe: the next case ran\n");
    SUCCEED();
}

} // namespace
