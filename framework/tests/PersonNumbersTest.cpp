#include "xpPersonNumbers.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(PersonNumbers, TheTaxNumberNeedsItsLengthAndCheckDigits)
{
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {
        {"", true},
        {"7701234560", true},    // an organisation's
        {"7701234561", false},   // its check digit wrong
        {"770123456703", true},  // a person's
        {"770123456789", false}, // twelve digits, both check digits wrong
        {"770123456713", false}, // the first right, the second wrong
        {"77012345670", false},
        {"12345", false},
        {"7701234567ab", false},
        {" 770123456703", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xp::innValid(QString::fromLatin1(c.text)), c.valid) << c.text;
    EXPECT_EQ(xp::innWithCheckDigits(QStringLiteral("7701234567")), QStringLiteral("770123456703"));
    EXPECT_EQ(xp::innWithCheckDigits(QStringLiteral("6900000000")), QStringLiteral("690000000050"));
}

TEST(PersonNumbers, TheInsuranceNumberNeedsItsFormAndCheckNumber)
{
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {
        {"", true},
        {"123-456-789 64", true},
        {"123-456-789 01", false},
        {"112-233-445 95", true},
        {"001-001-998 00", true}, // the small numbers carry no check number
        {"123-456-789 6", false}, // one digit short
        {"123-456-78964", false},
        {"12345678964", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xp::snilsValid(QString::fromLatin1(c.text)), c.valid) << c.text;
    // A weighted sum of 100 or 101 gives 00.
    EXPECT_EQ(xp::snilsCheckNumber(QStringLiteral("001037898")), 0);
    EXPECT_EQ(xp::snilsCheckNumber(QStringLiteral("001029799")), 0);
    EXPECT_TRUE(xp::snilsValid(QStringLiteral("001-037-898 00")));
}

} // namespace
