#include "DateFormat.h"
#include "ModalDriver.h"
#include "xpDateChecks.h"

#include <QDateEdit>
#include <QLineEdit>

#include <gtest/gtest.h>

using xp::testing::ModalDriver;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

TEST(DateChecks, PeriodChecksInOrder)
{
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
}

TEST(DateChecks, DateEditWithoutADateGetsTheFocus)
{
    QWidget form;
    auto *other = new QLineEdit(&form);
    auto *edit = new QDateEdit(&form);
    edit->move(0, 40);
    edit->setMinimumDate(QDate(1800, 1, 1));
    form.show();
    form.activateWindow();
    edit->setDate(QDate(2026, 1, 5));
    other->setFocus();
    EXPECT_TRUE(CheckDateSet(edit));
    EXPECT_TRUE(CheckDateEditSet(edit));
    // Day 0 (1899-12-30) and earlier count as not entered.
    for (const QDate &empty : {QDate(1899, 12, 30), QDate(1850, 6, 1)}) {
        edit->setDate(empty);
        other->setFocus();
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        EXPECT_FALSE(CheckDateSet(edit));
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().first().text, QStringLiteral("Укажите дату."));
        EXPECT_TRUE(edit->hasFocus() || form.focusWidget() == edit);
    }
}

TEST(DateChecks, PeriodEditsLeaveTheFocus)
{
    QWidget form;
    auto *start = new QDateEdit(&form);
    auto *end = new QDateEdit(&form);
    form.show();
    start->setDate(QDate(2026, 5, 2));
    end->setDate(QDate(2026, 5, 1));
    end->setFocus();
    ModalDriver driver;
    driver.press(QStringLiteral("Ок"));
    EXPECT_FALSE(CheckPeriodEdits(start, end));
    EXPECT_EQ(driver.seen().first().text, QStringLiteral("Начальная дата не может быть больше конечной."));
    EXPECT_EQ(form.focusWidget(), end);
    end->setDate(QDate(2026, 5, 2));
    EXPECT_TRUE(CheckPeriodEdits(start, end));
}

} // namespace
