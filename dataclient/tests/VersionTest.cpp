#include "version.h"

#include <gtest/gtest.h>

TEST(TVersion, ParseTable)
{
    struct Case { const char *text; qint32 count; qint32 major, minor, release, build; const char *tail; };
    const Case cases[] = {
        {"1.2.3.4", 4, 1, 2, 3, 4, ""},
        {"1.2.3.4.5", 4, 1, 2, 3, 4, "5"},
        {"1.2.3.4.5.6", 4, 1, 2, 3, 4, "5.6"},
        {"1.0.4.44", 4, 1, 0, 4, 44, ""},
        {"1.2", 2, 1, 2, 0, 0, ""},
        {"1.2.beta", 2, 1, 2, 0, 0, ""},
        {"1.x.3", 1, 1, 0, 0, 0, "3"},
        {"1.2.", 2, 1, 2, 0, 0, ""},  // the empty third part does not convert
        {"1..3", 1, 1, 0, 0, 0, "3"},
        {"", 0, 0, 0, 0, 0, ""},
        {"beta.1", 0, 0, 0, 0, 0, "1"},
        {"7", 1, 7, 0, 0, 0, ""},
        {"$10.0x1F.-3.+4", 4, 16, 31, -3, 4, ""},
        {" 1.2", 0, 0, 0, 0, 0, "2"},  // blanks make a part no number
        {"1.2 ", 1, 1, 0, 0, 0, ""},
        {"2147483647.2147483648.1", 1, 2147483647, 0, 0, 0, "1"},
        {"-2147483648.$FFFFFFFF.$100000000", 2, -2147483647 - 1, -1, 0, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TVersion v(9); // Parse resets every part
        v.Tail = QStringLiteral("old");
        EXPECT_EQ(v.Parse(QString::fromUtf8(c.text)), c.count);
        EXPECT_EQ(v.Major, c.major);
        EXPECT_EQ(v.Minor, c.minor);
        EXPECT_EQ(v.Release, c.release);
        EXPECT_EQ(v.Build, c.build);
        EXPECT_EQ(v.Tail, QString::fromUtf8(c.tail));
    }
}

TEST(TVersion, CompareSigns)
{
    struct Case { const char *a; const char *b; int sign; };
    const Case cases[] = {
        {"1.2", "1.2.0.0", 0},
        {"1.10", "1.9", 1},
        {"2.0", "10.0", -1},
        {"1.0.4.44", "1.0.4.45", -1},
        {"1.0.5", "1.0.4.99", 1},
        {"", "0.0.0.0", 0},
        {"abc", "0.0.0.1", -1},
        {"1.2.3.4.9", "1.2.3.4.1", 0}, // the tail plays no part
        {"2147483647", "-2147483648", 1}, // no overflow of the difference
        {"-2147483648", "2147483647", -1},
    };
    auto sign = [](qint32 v) { return (v > 0) - (v < 0); };
    for (const auto &c : cases) {
        EXPECT_EQ(sign(TVersion::Compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(TVersion::Compare(QString::fromUtf8(c.b), QString::fromUtf8(c.a))), -c.sign) << c.b << " vs " << c.a;
    }
    // The difference itself is returned where it fits.
    EXPECT_EQ(TVersion::Compare(QStringLiteral("1.2.3.9"), QStringLiteral("1.2.3.4")), 5);
    EXPECT_EQ(TVersion(1, 5, 0, 0).Compare(TVersion(1, 2, 7, 7)), 3);
}

TEST(TVersion, ConstructorsToStringAssignIsZero)
{
    const TVersion all(3);
    EXPECT_EQ(all.ToString(), QStringLiteral("3.3.3.3"));
    EXPECT_TRUE(all.Tail.isEmpty());
    EXPECT_FALSE(all.IsZero());
    EXPECT_TRUE(TVersion(0).IsZero());
    EXPECT_FALSE(TVersion(0, 0, 0, 1).IsZero());

    TVersion v(1, -2, 3, 44);
    EXPECT_EQ(v.ToString(), QStringLiteral("1.-2.3.44"));

    TVersion parsed(0);
    parsed.Parse(QStringLiteral("5.6.7.8.rest"));
    EXPECT_EQ(parsed.ToString(), QStringLiteral("5.6.7.8")); // Tail is not written
    v.Tail = QStringLiteral("mine");
    v.Assign(parsed);
    EXPECT_EQ(v.ToString(), QStringLiteral("5.6.7.8"));
    EXPECT_EQ(v.Tail, QStringLiteral("mine"));
}

TEST(StrToInt, PascalConversionRules)
{
    struct Case { const char *text; std::optional<qint32> value; };
    const Case cases[] = {
        {"0", 0}, {"-0", 0}, {"+12", 12}, {"007", 7},
        {"$ff", 255}, {"0XfF", 255}, {"-$10", -16}, {"$FFFFFFFF", -1}, {"0x80000000", -2147483647 - 1},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"$100000000", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt},
        {"+", std::nullopt}, {"-", std::nullopt}, {"$", std::nullopt}, {"0x", std::nullopt},
        {"1e3", std::nullopt}, {"12a", std::nullopt}, {"$g", std::nullopt}, {"--1", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // a non-ASCII digit
        {"99999999999999999999", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xp::strToIntOpt(QString::fromUtf8(c.text)), c.value) << c.text;
}
