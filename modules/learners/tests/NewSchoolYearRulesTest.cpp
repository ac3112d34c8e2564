// The rules of the new school year's group list: the template, the date of
// the movements and the two marks.
#include "xpNewSchoolYearUnit.h"

#include "QStringPrintTo.h"

#include <gtest/gtest.h>

namespace {

TEST(NewSchoolYearRules, TheTemplateReplacesTheFirstMatchingCourseDigit)
{
    struct Case {
        const char *name, *mask;
        int oldCourse, newCourse;
        const char *result;
    };
    const Case cases[] = {
        {"1231", "***#", 1, 2, "1232"},
        {"1234", "***#", 1, 2, "1234"},
        {"123456", "#23456", 1, 2, "223456"},
        {"123451", "12345#", 1, 2, "123452"},
        {"12", "***#", 1, 2, "12"},
        {"1211", "##*#", 1, 2, "2211"},
        {"3121", "#*##", 1, 2, "3122"},
        {"12345/01", "12345/0#", 1, 2, "12345/02"},
        // bytes: "Б" takes two, so the "#" at the third byte meets the first digit
        {"Б11", "**#", 1, 2, "Б21"},
        // a "#" over a letter's byte never splits it
        {"1Б1", "*##*", 1, 2, "1Б1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApplyGroupNameTemplate(QString::fromUtf8(c.name), QString::fromUtf8(c.mask), c.oldCourse, c.newCourse),
                  QString::fromUtf8(c.result))
            << c.name << " " << c.mask;
}

TEST(NewSchoolYearRules, TheMovementsTakeTheMondayAfterTheNextWeek)
{
    // 31.08.2025 is a Sunday, 01.09.2025 a Monday, 29.08.2025 a Friday
    EXPECT_EQ(xp::new_school_year::MovementDate(QDate(2025, 8, 31)), QDate(2025, 9, 8));
    EXPECT_EQ(xp::new_school_year::MovementDate(QDate(2025, 9, 1)), QDate(2025, 9, 15));
    EXPECT_EQ(xp::new_school_year::MovementDate(QDate(2025, 8, 29)), QDate(2025, 9, 8));
    EXPECT_FALSE(xp::new_school_year::MovementDate(QDate()).isValid());
}

TEST(NewSchoolYearRules, RepeatedNamesAndNamesThatHoldTheCourse)
{
    EXPECT_EQ(xp::new_school_year::RepeatedNames({QStringLiteral("211а"), QStringLiteral("212"), QStringLiteral("211А")}),
              (QList<bool>{true, false, true}));
    EXPECT_EQ(xp::new_school_year::RepeatedNames({QStringLiteral("1"), QStringLiteral("2")}), (QList<bool>{false, false}));
    struct Case {
        const char *name, *mask;
        int course;
        bool holds;
    };
    const Case cases[] = {{"1231", "***#", 1, true}, {"1234", "***#", 1, false}, {"123", "***#", 3, false},
                          {"1231", "1234", 1, false}, {"1А1", "#***", 1, true}};
    for (const Case &c : cases)
        EXPECT_EQ(xp::new_school_year::HoldsCourseDigit(QString::fromUtf8(c.name), QString::fromUtf8(c.mask), c.course), c.holds)
            << c.name;
}

} // namespace
