/*
 * Tests the date edit with its drop-down calendar, and the function that computes where the popup
 * goes. The placement is checked as plain arithmetic on rectangles, without a window. The fixture
 * shows a real edit in a window, with the clock fixed so that "today" is known, and the tests
 * type, click and open the calendar to see which date passes between text and calendar.
 */
#include "cxRxDateEdit.h"
#include "cxeditors.h"

#include "Clock.h"
#include "ControlsTestSupport.h"
#include "TestLog.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(RxDatePopup, PlacementInsideTheWorkArea)
{
    const QRect work(0, 0, 1000, 800);
    const QSize popup(200, 150);
    struct Case
    {
        const char *what;
        QRect edit;
        // 0 tries to line up the right edges first, 1 the left edges.
        int align;
        QPoint expected;
    };
    // The popup is 200 x 150. In the first row the edit ends at 300 + 120 = 420, so x = 420 - 200
    // = 220 and y = 100 + 20 = 120. Near the bottom 720 + 150 = 870 exceeds 800, so it moves
    // above: 700 - 150 = 550; 650 + 150 = 800 still fits. In the row moved to the end, 950 + 200
    // and then 1050 both pass 1000, which leaves 1000 - 200 = 800.
    const Case cases[] = {
        {"below, right edges lined up", {300, 100, 120, 20}, 0, {220, 120}},
        {"near the bottom: above the edit", {300, 700, 120, 20}, 0, {220, 550}},
        {"bottom exactly fits: still below", {300, 630, 120, 20}, 0, {220, 650}},
        {"left edge off the screen: left edges lined up", {50, 100, 120, 20}, 0, {50, 120}},
        {"align 1: left edges lined up", {300, 100, 120, 20}, 1, {300, 120}},
        {"align 1 past the right edge: right edges lined up", {900, 100, 80, 20}, 1, {780, 120}},
        {"still past the right edge: moved to end there", {950, 100, 100, 20}, 1, {800, 120}},
        {"align 0 past the right edge too", {990, 100, 300, 20}, 0, {800, 120}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xp::rxDatePopupPosition(c.edit, popup, work, c.align), c.expected) << c.what;

    // A second monitor right of the first: its own right edge bounds the popup.
    EXPECT_EQ(xp::rxDatePopupPosition({1950, 10, 40, 20}, popup, QRect(1000, 0, 1000, 800), 1),
              QPoint(1790, 30));
}

class RxDateEditTest : public ::testing::Test
{
protected:
    // Static, so that its address can serve as the clock function.
    static QDateTime fixedNow() { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); }
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        xp::setClock(&fixedNow);
        window.resize(300, 100);
        // The window is the parent and frees the edit; the fixture keeps only a plain pointer.
        edit = new TcxRxDateEdit(&window);
        edit->setGeometry(10, 10, 120, 24);
        xp::testing::showAndWait(&window);
    }
    void TearDown() override
    {
        // The popup is closed while the edit still exists, and the clock, which is shared beyond
        // this fixture, is taken out so later tests do not run in March 2024.
        edit->ClosePopup();
        xp::setClock(nullptr);
    }
    QWidget window;
    TcxRxDateEdit *edit = nullptr;
};

TEST_F(RxDateEditTest, BlankTextIsTheEmptyMask)
{
    // The dots of the mask stay and blanks stand for the digits, so the displayed text is not
    // empty although IsEmpty() is true.
    EXPECT_EQ(edit->displayText(), QStringLiteral("  .  .    "));
    EXPECT_TRUE(edit->IsEmpty());
    EXPECT_FALSE(edit->Date().isValid());
    edit->setDate(QDate(2024, 9, 1));
    EXPECT_EQ(edit->text(), QStringLiteral("01.09.2024"));
    EXPECT_EQ(edit->Date(), QDate(2024, 9, 1));
}

// Clicked anywhere in the empty box, the typing starts at the first digit;
// in a filled one the click places the cursor where it was clicked.
TEST_F(RxDateEditTest, AClickIntoTheEmptyBoxTypesFromItsFirstDigit)
{
    for (const QPoint at : {QPoint(4, 12), edit->rect().center(), QPoint(edit->width() - 30, 12)}) {
        // Each round leaves a full date behind, so the box has to be emptied before the next
        // click.
        edit->clear();
        QTest::mouseClick(edit, Qt::LeftButton, {}, at);
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("05032004"));
        EXPECT_EQ(edit->text(), QStringLiteral("05.03.2004")) << at.x();
    }
    // The box still holds the date from the last round, which makes this the filled case: the
    // cursor must not jump to the start.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 30, 12));
    EXPECT_GT(edit->cursorPosition(), 0);
}

TEST_F(RxDateEditTest, CalendarOpensOnTheTypedDate)
{
    edit->setText(QStringLiteral("05.02.2023"));
    edit->ShowCalendarPopup();
    ASSERT_TRUE(edit->PopupVisible());
    EXPECT_EQ(edit->Calendar()->selectedDate(), QDate(2023, 2, 5));
    const QPoint below = edit->mapToGlobal(QPoint(0, edit->height()));
    // The offscreen platform puts its window frame around the popup too.
    const int frame = window.geometry().top() - window.frameGeometry().top();
    EXPECT_EQ(edit->Popup()->geometry().top() - frame, below.y()) << "right below the edit";
}

TEST_F(RxDateEditTest, TextThatIsNoDateOpensOnThePreviousDate)
{
    edit->setText(QStringLiteral("05.02.2023"));
    edit->ShowCalendarPopup();
    edit->ClosePopup();
    edit->setText(QStringLiteral("31.02.2023"));
    // The log may already hold such entries, so the test compares the count before and after and
    // expects exactly one more.
    const int before = xp::testing::logOccurrences(QStringLiteral("forms"), QStringLiteral("!!!ERROR!!!"));
    // Opened by the key a user presses: nothing may escape the handler.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->PopupVisible());
    EXPECT_EQ(edit->Calendar()->selectedDate(), QDate(2023, 2, 5));
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("forms"), QStringLiteral("!!!ERROR!!!")), before + 1);
}

TEST_F(RxDateEditTest, EmptyTextOpensOnTodayOnlyWhenAsked)
{
    edit->ShowCalendarPopup();
    edit->ClosePopup();
    // Moves the calendar away from today, so that an unwanted jump to today would show on the next
    // opening.
    edit->Calendar()->setSelectedDate(QDate(2020, 1, 1));
    edit->ShowCalendarPopup();
    EXPECT_EQ(edit->Calendar()->selectedDate(), QDate(2020, 1, 1)) << "left as it was";
    edit->ClosePopup();
    edit->setTodayWhenEmpty(true);
    edit->ShowCalendarPopup();
    EXPECT_EQ(edit->Calendar()->selectedDate(), QDate(2024, 3, 15));
}

TEST_F(RxDateEditTest, ReadOnlyEditOpensNothing)
{
    edit->setReadOnly(true);
    edit->ShowCalendarPopup();
    EXPECT_FALSE(edit->PopupVisible());
}

TEST_F(RxDateEditTest, ChoosingADayWritesTheText)
{
    edit->ShowCalendarPopup();
    ASSERT_TRUE(edit->PopupVisible());
    edit->Calendar()->setSelectedDate(QDate(2024, 5, 9));
    // Selecting a date from code does not emit activated, so the signal is sent by hand. It is
    // what makes the edit take the date and close the popup.
    emit edit->Calendar()->activated(QDate(2024, 5, 9));
    EXPECT_EQ(edit->text(), QStringLiteral("09.05.2024"));
    EXPECT_FALSE(edit->PopupVisible());
}

} // namespace
