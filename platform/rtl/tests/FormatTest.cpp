#include "Exception.h"
#include "FloatText.h"
#include "Format.h"
#include "VarUtils.h"

#include <gtest/gtest.h>

namespace {

// Settings with a full stop and comma grouping, so the expected texts read as
// the class library writes them under such settings.
xp::FormatSettings dotSettings()
{
    xp::FormatSettings fs;
    fs.decimalSeparator = u'.';
    fs.thousandSeparator = u',';
    fs.currencyString = QStringLiteral("$");
    fs.currencyFormat = 1;
    fs.negCurrFormat = 5;
    return fs;
}

struct FormatCase
{
    const char *fmt;
    QVariantList args;
    const char *expected;
};

} // namespace

TEST(Format, SpecifiersAsTheClassLibraryWritesThem)
{
    const xp::FormatSettings fs = dotSettings();
    const FormatCase cases[] = {
        {"%s|%d|%x|%f|%.2f|%0:s|%1:d|%%", {"a", 42, 255, 1.5, 2.345}, "a|42|FF|1.50|2.35|a|42|%"},
        {"%d %d %0:d %d", {10, 20}, "10 20 10 20"},
        {"%1:s%0:s%s", {"a", "b"}, "bab"},
        {"[%5s][%-5s][%.2s][%5d][%-5d][%.5d][%.5d][%8.3f][%-8.3f]",
         {"ab", "ab", "abcd", 42, 42, 42, -42, 3.14159, 3.14159},
         "[   ab][ab   ][ab][   42][42   ][00042][-00042][   3.142][3.142   ]"},
        {"%*d|%-*d|%.*f", {5, 42, 5, 42, 3, 2.0}, "   42|42   |2.000"},
        {"%*:s", {1, "a", "b"}, "a"},
        {"%-5.3d|%.0d|%05d", {7, 0, 3}, "007  |0|    3"},
        {"%x|%8x|%-8x|%.8x|%.3x", {26, 26, 26, 26, -1}, "1A|      1A|1A      |0000001A|FFFFFFFF"},
        {"%x|%x|%.20x|%.20x", {qlonglong(-1), qlonglong(255), 255, qlonglong(255)},
         "FFFFFFFFFFFFFFFF|FF|00000000000000FF|000000000000000000FF"},
        {"%u|%u|%d", {-5, qlonglong(-1), qulonglong(18446744073709551615ULL)}, "4294967291|18446744073709551615|-1"},
        {"%d", {qlonglong(12345678901234)}, "12345678901234"},
        {"%.0f|%.0f|%.2f|%.2f|%.2f|%f", {0.5, 2.5, 2.675, 0.125, 0.375, -0.001}, "1|3|2.67|0.13|0.38|0.00"},
        {"%.2f|%.17f|%.20f", {1e15 + 0.125, 1.0 / 3, 0.3},
         "1000000000000000.13|0.33333333333333331|0.299999999999999989"},
        {"%f", {1e20}, "100000000000000000000.00"},
        {"%n|%.0n|%.2n|%n", {1234567.891, 999.5, -1234.5, 12.0}, "1,234,567.89|1,000|-1,234.50|12.00"},
        {"%g|%g|%g|%.3g|%g", {1e20, 0.1 + 0.2, 1e-5, 1234.5, 0.0}, "1E20|0.3|0.00001|1.23E3|0"},
        {"%.3e|%8.2e|%e", {12345.678, 1.5, -12345.678}, "1.23E+004|1.5E+000|-1.23456780000000E+004"},
        {"%m|%.2m", {-1234.5, -0.0001}, "-1,234.50$|0.00$"},
        {"%f|%m", {xp::varFromCurrency(1.5), xp::varFromCurrency(2)}, "1.50|2.00$"},
        {"x%-%y|%5%|%0:%", {}, "x%y|    %|%"},
        {"a%qb|a%", {1}, "ab|a"},
        {"%s|%5.2s|%-6s|", {"абв", "абв", "аб"}, "абв|   аб|аб    |"},
        {"%s|%s", {QChar(u'x'), QByteArray("байт")}, "x|байт"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(xp::format(QString::fromUtf8(c.fmt), c.args, fs).toStdString(), c.expected) << c.fmt;
}

TEST(Format, WrongOrMissingArgumentsRaise)
{
    struct ErrorCase
    {
        const char *fmt;
        QVariantList args;
        const char *message;
    };
    const ErrorCase cases[] = {
        {"%d", {"a"}, "Invalid argument index in format \"%d\""},
        {"%f", {1}, "Invalid argument index in format \"%f\""},
        {"%s", {1}, "Invalid argument index in format \"%s\""},
        {"%s", {true}, "Invalid argument index in format \"%s\""},
        {"%d", {true}, "Invalid argument index in format \"%d\""},
        {"%s", {QVariant()}, "Invalid argument index in format \"%s\""},
        {"%d %d", {1}, "Invalid argument index in format \"%d %d\""},
        {"%2:d", {1}, "Invalid argument index in format \"%2:d\""},
        {"%1:s %s", {"a", "b"}, "Invalid argument index in format \"%1:s %s\""},
        {"%5", {1}, "Invalid format specifier : \"%5\""},
        {"%*d", {"x", 1}, "Invalid format specifier : \"%*d\""},
    };
    for (const ErrorCase &c : cases) {
        try {
            xp::format(QString::fromUtf8(c.fmt), c.args);
            ADD_FAILURE() << c.fmt << " did not raise";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
}

TEST(Format, UsesTheProgramWideDecimalSeparator)
{
    xp::FormatSettings &fs = xp::formatSettings();
    const QChar saved = fs.decimalSeparator;
    fs.decimalSeparator = u',';
    EXPECT_EQ(xp::format(QStringLiteral("%.1f"), {2.25}), QStringLiteral("2,3"));
    fs.decimalSeparator = u'.';
    EXPECT_EQ(xp::format(QStringLiteral("%.1f"), {2.25}), QStringLiteral("2.3"));
    fs.decimalSeparator = saved;
}

TEST(FloatText, GeneralFormWithFifteenDigits)
{
    const xp::FormatSettings fs = dotSettings();
    const std::pair<double, const char *> cases[] = {
        {2.5, "2.5"}, {3.0, "3"}, {1e20, "1E20"}, {1e15, "1E15"}, {123456789012345678.0, "1.23456789012346E17"},
        {1.5e-7, "1.5E-7"}, {0.0001, "0.0001"}, {0.00001, "0.00001"}, {0.000012345, "0.000012345"},
        {9.99999999999999e-6, "9.99999999999999E-6"}, {-1e-300, "-1E-300"}, {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"}, {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"}, {999999999999999.5, "1E15"}, {999999999999999.4, "999999999999999"},
{1.7976931348623157e308, "1.79769313486232E308"}, {0.0, "0"}, {-0.0, "0"},
        {-2.5, "-2.5"}, {double(0.1f), "0.100000001490116"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(xp::floatToStr(value, fs).toStdString(), text) << value;
}

TEST(FloatText, ReadsWithTheSettingsSeparatorOnly)
{
    xp::FormatSettings fs;
    fs.decimalSeparator = u',';
    double v = 0;
    const std::pair<const char *, double> good[] = {{"1,5", 1.5}, {"1e3", 1000}, {"1,5E-2", 0.015}, {"-,5", -0.5}, {"5,", 5}, {"+2", 2}};
    for (const auto &[text, value] : good) {
        ASSERT_TRUE(xp::tryStrToFloat(QString::fromUtf8(text), v, fs)) << text;
        EXPECT_DOUBLE_EQ(v, value) << text;
    }
    for (const char *bad : {" 1,5", "1,5 ", "1.5", "", "1 000,5", "$10", "1e", "abc"})
        EXPECT_FALSE(xp::tryStrToFloat(QString::fromUtf8(bad), v, fs)) << bad;
    EXPECT_THROW(xp::strToFloat(QStringLiteral("x"), fs), EConvertError);
}

TEST(Currency, RoundsToFourDecimalsHalvesToEven)
{
    EXPECT_EQ(xp::Currency::fromDouble(12.5).toText(), QStringLiteral("12.5"));
    EXPECT_EQ(xp::Currency::fromDouble(0.12345).toText(), QStringLiteral("0.1234"));
    EXPECT_EQ(xp::Currency::fromDouble(-0.5).toText(), QStringLiteral("-0.5"));
    EXPECT_EQ(xp::Currency::fromDouble(3).toText(u','), QStringLiteral("3"));
    EXPECT_EQ(xp::Currency::fromDouble(double(0.1f)).toText(u','), QStringLiteral("0,1"));
    EXPECT_THROW(xp::Currency::fromDouble(1e300), ERangeError);
}
