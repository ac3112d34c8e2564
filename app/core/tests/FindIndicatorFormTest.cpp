/*
 * Drives a progress window in two ways: as a plain object, whose setters are checked against its
 * bar, labels and signal, and as a modal run, where exec() shows the window, runs the Work
 * callback and closes it. The static helpers build and free a form themselves, so QPointer watches
 * are used to see that it is gone. Timer intervals are a static setting that a form takes over
 * when it is constructed. The cases that change them therefore set 1000 again within the same
 * test, so that later forms start from the usual values.
 */
#include "xpFindIndicatorFormUnit.h"

#include "QStringPrintTo.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(FindIndicator, StartsAsTheFormSays)
{
    TxpFindIndicatorForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Поиск"));
    EXPECT_EQ(form.Title(), QStringLiteral("Подготовка данных"));
    // The bar's scale is fixed at 100, so it shows a percentage, while position and max are
    // counted separately.
    EXPECT_EQ(form.Progress->maximum(), 100);
    EXPECT_EQ(form.GetPosition(), 0);
    EXPECT_EQ(form.SwingDirection, 1);
    EXPECT_TRUE(form.doBreak->isHidden());
    EXPECT_EQ(form.doBreak->text(), QStringLiteral("Прервать"));
    EXPECT_FALSE(form.Timer->isActive());
    EXPECT_EQ(form.ShowDelay->interval(), 3000);
}

TEST(FindIndicator, BarShowsPositionOverMax)
{
    TxpFindIndicatorForm form;
    form.SetPosition(1);
    EXPECT_EQ(form.Progress->value(), 0); // Max 0 does not move the bar
    form.SetMax(0);
    EXPECT_EQ(form.Progress->value(), 0);
    form.SetMax(4);
    EXPECT_EQ(form.Progress->value(), 25);
    // Adds to the position set earlier: 1 + 2 = 3, and 3 of 4 gives 75.
    form.StepBy(2);
    EXPECT_EQ(form.Progress->value(), 75);
    form.SetMax(0);
    EXPECT_EQ(form.Progress->value(), 75); // left as it was
    form.IncMax(7);
    EXPECT_EQ(form.GetMax(), 7);
    // IncMax adds to the current max, 0 + 7 = 7. The position is still 3, and 3 * 100 / 7 = 42.86
    // is cut to 42, not rounded.
    EXPECT_EQ(form.Progress->value(), 42);
}

TEST(FindIndicator, SwingGoesBackAndForth)
{
    TxpFindIndicatorForm form;
    form.SetMax(3);
    QList<int> positions;
    for (int i = 0; i < 8; ++i) {
        form.Swing();
        positions.append(form.GetPosition());
    }
    // The call that turns the direction leaves the position where it is, so each end shows twice:
    // 3, 3 at the max and 1, 1 at the bottom. Zero is only the starting value; the swing does not
    // return to it.
    EXPECT_EQ(positions, (QList<int>{1, 2, 3, 3, 2, 1, 1, 2}));
}

// Each title reaches a watcher as it is set, the same one twice as well.
TEST(FindIndicator, EveryTitleIsReportedInTurn)
{
    TxpFindIndicatorForm form;
    QStringList seen;
    QObject::connect(&form, &TxpFindIndicatorForm::TitleChanged, [&seen](const QString &Text) { seen << Text; });
    for (const char *t : {"Обработка", "Неделя 1", "Неделя 1", "Сохранение"})
        form.SetTitle(QString::fromUtf8(t));
    // A detail change must not emit TitleChanged, so the list below stays at four entries.
    form.SetDetail(QStringLiteral("строка"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Обработка"), QStringLiteral("Неделя 1"), QStringLiteral("Неделя 1"),
                                 QStringLiteral("Сохранение")}));
}

TEST(FindIndicator, TitleClearsTheDetailLine)
{
    TxpFindIndicatorForm form;
    form.show();
    form.SetDetail(QStringLiteral("строка 5"));
    EXPECT_EQ(form.Detail(), QStringLiteral("строка 5"));
    // A new title starts a new stage, so the detail text of the previous one must not remain under
    // it.
    form.SetTitle(QStringLiteral("Удаление записей"));
    EXPECT_EQ(form.Title(), QStringLiteral("Удаление записей"));
    EXPECT_EQ(form.Detail(), QString());
    form.doBreak->show();
    form.doBreak->click();
    EXPECT_TRUE(form.BreakPressed);
}

TEST(FindIndicator, FileProgressShowsAndRemovesItsForm)
{
    QObject *indform = nullptr;
    // The last argument is passed by reference and carries the form between calls: null on entry,
    // it receives the form created here. The title keeps only what follows the last backslash, and
    // 0.5 becomes 50 on the bar.
    TxpFindIndicatorForm::IndicatorProgress(nullptr, QStringLiteral("docs\\plans\\report.docx"), 0.5f, indform);
    auto *form = qobject_cast<TxpFindIndicatorForm *>(indform);
    ASSERT_NE(form, nullptr);
    QPointer<TxpFindIndicatorForm> watch = form;
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Title(), QStringLiteral("report.docx"));
    EXPECT_EQ(form->Progress->value(), 50);
    TxpFindIndicatorForm::IndicatorProgress(nullptr, QStringLiteral("docs\\plans\\report.docx"), 1.0f, indform);
    // At 1.0 the helper both deletes the form and nulls the caller's pointer, so no dangling
    // pointer is left for a further call. The form is already gone when the call returns, with no
    // event processing in between.
    EXPECT_EQ(indform, nullptr);
    EXPECT_TRUE(watch.isNull());
}

TEST(FindIndicator, RunsWorkModallyAndCloses)
{
    TxpFindIndicatorForm form;
    // Short intervals spare the test the default wait of one second per tick.
    form.Timer->setInterval(0);
    form.secTimer->setInterval(1);
    int calls = 0;
    form.Work = [&](TxpFindIndicatorForm *f) {
        ++calls;
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->secTimer->isActive());
        f->SetDetail(QStringLiteral("готово"));
    };
    // Returns only because the form closes itself after the work; nothing in this test closes it.
    form.exec();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.secTimer->isActive());
    EXPECT_FALSE(form.Timer->isActive());
}

TEST(FindIndicator, RunWithIndicatorFreesItsFormAlsoOnError)
{
    QPointer<TxpFindIndicatorForm> seen;
    TxpFindIndicatorForm::RunWithIndicator(
        [&](TxpFindIndicatorForm *f) {
            seen = f;
            EXPECT_TRUE(f->isVisible());
            EXPECT_FALSE(f->doBreak->isHidden());
        },
        true);
    EXPECT_TRUE(seen.isNull());
    // The exception must reach the caller, but only after the form has been freed; the watch is
    // null again once it was caught.
    EXPECT_THROW(TxpFindIndicatorForm::RunWithIndicator(
                     [&](TxpFindIndicatorForm *f) {
                         seen = f;
                         throw std::runtime_error("work failed");
                     },
                     false),
                 std::runtime_error);
    EXPECT_TRUE(seen.isNull());
}

} // namespace

namespace {

TEST(FindIndicator, ShownItKeepsTheOtherWindowsFromInput)
{
    QWidget other;
    other.show();
    TxpFindIndicatorForm form;
    form.show();
    EXPECT_EQ(form.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), &form);
    form.close();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(FindIndicator, StepByLetsEventsThrough)
{
    TxpFindIndicatorForm form;
    form.SetMax(10);
    bool ran = false;
    // A zero timer fires only when events are processed. The test runs no event loop of its own,
    // so the flag can be set only from inside StepBy.
    QTimer::singleShot(0, [&] { ran = true; });
    form.StepBy(1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(form.Progress->value(), 10);
}

TEST(FindIndicator, TimerIntervalsAreASetting)
{
    EXPECT_EQ(TxpFindIndicatorForm::TimerInterval(), 1000);
    EXPECT_EQ(TxpFindIndicatorForm::SecTimerInterval(), 1000);
    TxpFindIndicatorForm::SetTimerIntervals(0, 5);
    TxpFindIndicatorForm form;
    EXPECT_EQ(form.Timer->interval(), 0);
    EXPECT_EQ(form.secTimer->interval(), 5);
    EXPECT_EQ(form.ShowDelay->interval(), 3000);
    // The setting is static and would carry over into later tests.
    TxpFindIndicatorForm::SetTimerIntervals(1000, 1000);
    TxpFindIndicatorForm later;
    EXPECT_EQ(later.Timer->interval(), 1000);
}

TEST(FindIndicator, AFailingWorkStillClosesTheModalWindow)
{
    TxpFindIndicatorForm::SetTimerIntervals(0, 1);
    TxpFindIndicatorForm form;
    TxpFindIndicatorForm::SetTimerIntervals(1000, 1000);
    int calls = 0;
    form.Work = [&](TxpFindIndicatorForm *) {
        ++calls;
        throw std::runtime_error("work failed");
    };
    // Unlike RunWithIndicator, exec() lets no exception out: the throw from Work ends in a normal
    // close.
    form.exec();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.secTimer->isActive());
}

// The work does not wait for Timer: it starts once the window is on screen.
// Timer is set far off; were the start left to it, the guard would close
// the window with the work not run.
TEST(FindIndicator, TheWorkStartsOnceTheWindowIsOnScreen)
{
    // One day in milliseconds, 86400000, which still fits an int.
    TxpFindIndicatorForm::SetTimerIntervals(24 * 3600 * 1000, 1000);
    TxpFindIndicatorForm form;
    TxpFindIndicatorForm::SetTimerIntervals(1000, 1000);
    int calls = 0;
    bool exposed = false;
    form.Work = [&](TxpFindIndicatorForm *f) {
        ++calls;
        // isVisible() is true as soon as show() was called, whereas isExposed() needs the window
        // system to report the window on screen.
        exposed = f->isVisible() && f->windowHandle() && f->windowHandle()->isExposed();
    };
    // Only against a hang: the form closes itself once its work ran.
    QTimer::singleShot(120000, &form, [&form] { form.close(); });
    form.exec();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(exposed) << "a long work runs with the window shown";
    EXPECT_FALSE(form.Timer->isActive());
    EXPECT_FALSE(form.isVisible());
}

TEST(FindIndicator, BreakStopsAWorkThatAsksForIt)
{
    TxpFindIndicatorForm form;
    // The button starts hidden, so it has to be shown before it can be pressed.
    form.doBreak->show();
    int rounds = 0;
    bool sawBreak = false;
    form.Work = [&](TxpFindIndicatorForm *f) {
        // A press of the button, delivered while the work lets events through.
        QTimer::singleShot(0, f, [f] { QTest::mouseClick(f->doBreak, Qt::LeftButton); });
        // The bound turns an undelivered press into a failed check instead of an endless loop.
        for (rounds = 0; rounds < 100000; ++rounds) {
            if (f->BreakPressed) {
                sawBreak = true;
                break;
            }
            // SetDetail is the only form call in the loop, so the queued click is delivered from
            // within it. BreakPressed is just a flag, which the work has to poll.
            f->SetDetail(QStringLiteral("строка %1").arg(rounds));
        }
    };
    form.exec();
    EXPECT_TRUE(sawBreak);
    EXPECT_LT(rounds, 100000);
    EXPECT_FALSE(form.isVisible());
}

// Minimised and restored while its work runs, the window is as it was: the
// work goes on once and is not started again inside itself.
TEST(FindIndicator, ARestoreDuringTheWorkDoesNotStartItAgain)
{
    TxpFindIndicatorForm::SetTimerIntervals(0, 1);
    TxpFindIndicatorForm form;
    TxpFindIndicatorForm::SetTimerIntervals(1000, 1000);
    int calls = 0;
    bool restored = false;
    QString detailAfter;
    form.Work = [&](TxpFindIndicatorForm *f) {
        // A nested second call is only counted; going on would minimise and restore again inside
        // itself.
        if (++calls > 1)
            return;
        f->SetTitle(QStringLiteral("Загрузка списка"));
        // Set after the title, because SetTitle clears the detail line.
        f->SetDetail(QStringLiteral("строка 3"));
        restored = xp::testing::minimiseAndRestore(f);
        // The work lets events through as it goes on.
        f->StepBy(1);
        // Read after StepBy, so that events left over from the restore have had their chance to
        // clear the text.
        detailAfter = f->Detail();
    };
    form.exec();
    EXPECT_TRUE(restored);
    EXPECT_EQ(calls, 1) << "the restore ran the work again inside itself";
    EXPECT_EQ(detailAfter, QStringLiteral("строка 3")) << "the restore cleared the detail line";
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Timer->isActive());
}

} // namespace
