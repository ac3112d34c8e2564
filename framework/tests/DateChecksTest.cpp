/*
 * Checks the date checks for a period given as two values, for a period in two edits and for a
 * single date edit. A ModalDriver presses the button of an expected warning box and records the
 * boxes seen, which gives the tests the text and the number of warnings. The tests with edits also
 * watch the focus: the single-date checks move it to the empty edit, while the period check leaves
 * it where it was.
 */
#include "QStringPrintTo.h"
#include "DateFormat.h"
#include "ModalDriver.h"
#include "xpDateChecks.h"

#include "cxRxDateEdit.h"
#include "xpDateEdit.h"

#include <functional>
#include <QLineEdit>

#include <gtest/gtest.h>

using xp::testing::ModalDriver;

namespace {

// Shared by recordWarning and the test that reads it, so it is cleared before each use.
QStringList recordedWarnings;

void recordWarning(const QString &text)
{
    recordedWarnings << text;
}

// The start is checked first, then the end, then their order: with both missing, the warning is
// about the start.
TEST(DateChecks, PeriodChecksInOrder)
{
    // A TDateTime counts days with the time as fraction, so d + 0.5 is noon of the same day and d
    // + 1 the next day.
    const TDateTime d = xp::encodeDate(2026, 3, 10);
    struct Case
    {
        TDateTime start, end;
        const char *warning; // nullptr: valid
    };
    const Case cases[] = {
        {0, 0, "Укажите начало периода."},
        {-1, d, "Укажите начало периода."},
        {d, 0, "Укажите конец периода."},
        {d + 1, d, "Начальная дата не может быть больше конечной."},
        {d, d, nullptr},
        {d, d + 0.5, nullptr},
        {d - 30, d, nullptr},
    };
    for (const Case &c : cases) {
        {
            // Lives in its own block so that it is gone before the second driver below is made.
            ModalDriver driver;
            if (c.warning)
                driver.press(QStringLiteral("Ок"));
            EXPECT_EQ(CheckPeriod(c.start, c.end), c.warning == nullptr) << c.start << " " << c.end;
            if (c.warning) {
                ASSERT_EQ(driver.seen().size(), 1);
                EXPECT_EQ(driver.seen().first().title, QStringLiteral("Внимание"));
                EXPECT_EQ(driver.seen().first().text, QString::fromUtf8(c.warning));
            } else {
                EXPECT_TRUE(driver.seen().isEmpty());
            }
        }
        // The same check through a caller's warning: no box of its own.
        recordedWarnings.clear();
        // Presses nothing; it is there to show that no box came up.
        ModalDriver none;
        EXPECT_EQ(CheckPeriod(c.start, c.end, recordWarning), c.warning == nullptr);
        EXPECT_EQ(recordedWarnings, c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList());
        EXPECT_TRUE(none.seen().isEmpty());
    }
}

TEST(DateChecks, DateEditWithoutADateGetsTheFocus)
{
    QWidget form;
    auto *other = new QLineEdit(&form);
    auto *plain = new xp::DateEdit(&form);
    auto *rx = new TcxRxDateEdit(&form);
    plain->move(0, 40);
    rx->move(0, 80);
    form.show();
    form.activateWindow();
    // The checks take different edit types, and the wrappers let one loop run both. The casts hold
    // only while checks and edits stay in the same order.
    const std::function<bool(QWidget *)> checks[] = {
        [](QWidget *e) { return CheckDateSet(static_cast<xp::DateEdit *>(e)); },
        [](QWidget *e) { return CheckDateEditSet(static_cast<TcxRxDateEdit *>(e)); },
    };
    xp::DateEdit *edits[] = {plain, rx};
    for (int i = 0; i < 2; ++i) {
        xp::DateEdit *edit = edits[i];
        edit->setDate(QDate(2026, 1, 5));
        // Focus starts elsewhere, so that staying and moving can be told apart.
        other->setFocus();
        EXPECT_TRUE(checks[i](edit));
        EXPECT_EQ(form.focusWidget(), other);
        // An empty edit and the day 0 (1899-12-30) are no date.
        for (const QDate &empty : {QDate(), QDate(1899, 12, 30)}) {
            edit->setDate(empty);
            other->setFocus();
            // A new driver per round, so that one seen box means one box from this call.
            ModalDriver driver;
            driver.press(QStringLiteral("Ок"));
            EXPECT_FALSE(checks[i](edit));
            ASSERT_EQ(driver.seen().size(), 1);
            EXPECT_EQ(driver.seen().first().text, QStringLiteral("Укажите дату."));
            EXPECT_EQ(form.focusWidget(), edit);
        }
    }
}

TEST(DateChecks, PeriodEditsLeaveTheFocus)
{
    QWidget form;
    auto *start = new xp::DateEdit(&form);
    auto *end = new xp::DateEdit(&form);
    end->move(0, 40);
    form.show();
    start->setDate(QDate(2026, 5, 2));
    end->setDate(QDate(2026, 5, 1));
    end->setFocus();
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        EXPECT_FALSE(CheckPeriodEdits(start, end));
        EXPECT_EQ(driver.seen().first().text, QStringLiteral("Начальная дата не может быть больше конечной."));
        EXPECT_EQ(form.focusWidget(), end);
    }
    end->setDate(QDate(2026, 5, 2));
    EXPECT_TRUE(CheckPeriodEdits(start, end));
    // An empty start is reported as missing and is not compared with the end.
    start->setDate(QDate());
    ModalDriver second;
    second.press(QStringLiteral("Ок"));
    EXPECT_FALSE(CheckPeriodEdits(start, end));
    EXPECT_EQ(second.seen().first().text, QStringLiteral("Укажите начало периода."));
}

} // namespace
