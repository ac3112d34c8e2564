/*
 * Checks conversions of HTML text, lookups in lists, tests on variants, number parsing and small
 * choice helpers by calling each function and comparing its result. Texts pass through htmlStd so
 * that they compare with narrow literals and are printed readably on failure. The tests share no
 * data apart from the application-wide format settings. The CommaSeparator fixture changes the
 * decimal separator there for the length of one test, and the number and range tests rely on it
 * for both parsing and printing.
 */
#include "xpUtilUnit.h"

#include "DateFormat.h"
#include "Exception.h"
#include "FormatSettings.h"
#include "VarUtils.h"

#include <gtest/gtest.h>

namespace {

// Gives UTF-8 bytes, so the Cyrillic narrow literals below match only if the compiler also stores
// them as UTF-8.
std::string htmlStd(const QString &q)
{
    return q.toStdString();
}

// The program's regional decimal separator is the comma.
class CommaSeparator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // formatSettings() hands out the shared object itself. The old separator has to be taken
        // before the comma is written, or later tests in the same process would run with the
        // comma.
        m_saved = xp::formatSettings().decimalSeparator;
        xp::formatSettings().decimalSeparator = u',';
    }
    void TearDown() override { xp::formatSettings().decimalSeparator = m_saved; }

private:
    QChar m_saved;
};

TEST(Html, Escaping)
{
    EXPECT_EQ(htmlStd(HtmlEscapeText(QStringLiteral("<&"))), "&lt;&amp;");
    // An entity already in the text is not recognised: the ampersand of "&amp;" is escaped again
    // and gives "&amp;amp;". Escaping a text twice therefore changes it twice.
    EXPECT_EQ(htmlStd(HtmlEscapeText(QStringLiteral("a \"b\" > c &amp;"))), "a &quot;b&quot; &gt; c &amp;amp;");
    EXPECT_EQ(htmlStd(EscapeAngleBrackets(QStringLiteral("<b>&"))), "&ltb&gt&");
    // The line feed, the tab and the control character 1 each turn into one space, hence the two
    // spaces before "z". The apostrophe is escaped here as well.
    EXPECT_EQ(htmlStd(XmlEscapeText(QStringLiteral("a\nb<'&\">\t\x01z"))), "a b&lt;&apos;&amp;&quot;&gt;  z");
}

TEST(Html, PlainTextKeepsQuotedBracketsInsideTags)
{
    // A ">" inside a quoted attribute must not end the tag, or b"> would leak into the text. Each
    // tag leaves one space, so "</p><br/>" puts two between x and y, and the space after y comes
    // from "&nbsp;".
    const QByteArray html = "<p title=\"a>b\">x</p><br/>y&nbsp;&lt;z&gt;&amp;&apos;&quot;<a href='q>r'>t</a>";
    EXPECT_EQ(htmlStd(HtmlToPlainText(html, QStringLiteral("UTF-8"))), " x  y <z>&amp;'\" t ");
    EXPECT_EQ(htmlStd(HtmlToPlainText(QByteArray("<b>Привет</b>"), QString())), " Привет ");
    // "Привет" in windows-1251.
    EXPECT_EQ(htmlStd(HtmlToPlainText(QByteArray("<i>\xCF\xF0\xE8\xE2\xE5\xF2</i>"), QStringLiteral("Windows-1251"))),
              " Привет ");
}

TEST(Html, DetectCharset)
{
    // A charset found in the page comes back in lower case, while the fallback is upper case
    // "UTF-8", so the two outcomes can be told apart. A meta tag after <body> is not considered,
    // one without a charset is passed over, and the value may stand in either kind of quotes or in
    // none.
    const std::pair<const char *, const char *> cases[] = {
        {"<html><head><META http-equiv=\"Content-Type\" content=\"text/html; charset=Windows-1251\"></head><body>",
         "windows-1251"},
        {"<meta charset=\"UTF-8\">", "utf-8"},
        {"<meta charset = 'KOI8-R' >", "koi8-r"},
        {"<meta name=\"a\"><meta\tcharset=cp866>", "cp866"},
        {"<html><body><meta charset=\"cp866\">", "UTF-8"},
        {"<html><p>no meta</p></html>", "UTF-8"},
        {"", "UTF-8"},
    };
    for (const auto &[page, charset] : cases)
        EXPECT_EQ(htmlStd(DetectHtmlCharset(QByteArray(page))), charset) << page;
}

TEST(Arrays, LookUps)
{
    const QStringList names{"петров", "иванов"};
    // The last argument set to true ignores case, for Cyrillic letters too; with false the same
    // name is not found.
    EXPECT_EQ(IndexOfText(QStringLiteral("ИВАНОВ"), names, true), 1);
    EXPECT_EQ(IndexOfText(QStringLiteral("ИВАНОВ"), names, false), -1);
    EXPECT_TRUE(TextInArray(QStringLiteral("иванов"), names, false));
    EXPECT_FALSE(TextInArray(QStringLiteral("сидоров"), names, true));
    // With duplicates the first position wins.
    EXPECT_EQ(IndexOfInt(7, {1, 7, 7}), 1);
    EXPECT_EQ(IndexOfInt(8, {1, 7}), -1);
    EXPECT_TRUE(IntInArray(1, {1}));
    EXPECT_FALSE(IntInArray(1, {}));
    EXPECT_EQ(htmlStd(ArrayItemOrEmpty({"a", "b"}, 1)), "b");
    // An index past the end or below zero gives an empty text instead of failing.
    EXPECT_EQ(htmlStd(ArrayItemOrEmpty({"a", "b"}, 2)), "");
    EXPECT_EQ(htmlStd(ArrayItemOrEmpty({"a", "b"}, -1)), "");
    // One space already counts as non-empty; nothing is trimmed.
    EXPECT_EQ(htmlStd(FirstNonEmpty({"", " ", "x"})), " ");
    EXPECT_EQ(htmlStd(FirstNonEmpty({"", ""})), "");
    EXPECT_EQ(FirstPositive({-1, 0, 3, 5}), 3);
    // Zero is not positive, and it is also the answer when nothing fits.
    EXPECT_EQ(FirstPositive({-1, 0}), 0);
}

TEST(Arrays, ItemsWithIds)
{
    TStringList list;
    AddItemWithId(list, 10, QStringLiteral("десять"));
    AddItemWithId(list, 20, QStringLiteral("двадцать"));
    list.Add(QStringLiteral("без id"));
    EXPECT_EQ(IndexOfIntItem(list, 20), 1);
    EXPECT_EQ(IndexOfIntItem(list, 30), -1);
    // A Null variant gives way to the third argument, so 20 is looked up. Any other variant here
    // takes precedence over it: "10" and 10.4 both lead to id 10 at position 0.
    EXPECT_EQ(IndexOfVariantItem(list, xp::varNull(), 20), 1);
    EXPECT_EQ(IndexOfVariantItem(list, xp::varNull(), 30), -1);
    EXPECT_EQ(IndexOfVariantItem(list, QStringLiteral("10"), 20), 0);
    EXPECT_EQ(IndexOfVariantItem(list, 10.4, 20), 0);
    EXPECT_EQ(IndexOfVariantItem(list, QVariant(), 20), 2); // Empty is 0: the item without id
    // A fraction is accepted as a number but not as text: "1.5" throws, where 10.4 above was
    // brought to 10.
    EXPECT_THROW(IndexOfVariantItem(list, QStringLiteral("1.5"), 20), EVariantError);
    EXPECT_THROW(IndexOfVariantItem(list, QStringLiteral("десять"), 20), EVariantError);
}

TEST(Variants, TruthAndBlankness)
{
    EXPECT_TRUE(VariantIsTrue(true));
    EXPECT_FALSE(VariantIsTrue(false));
    // The variant must hold a boolean; the number 1 and the text "True" do not count as true.
    EXPECT_FALSE(VariantIsTrue(1));
    EXPECT_FALSE(VariantIsTrue(QStringLiteral("True")));
    EXPECT_FALSE(VariantIsTrue(xp::varNull()));

    // The second argument decides whether white space counts as blank. It works for byte arrays
    // too.
    EXPECT_TRUE(VarIsBlank(QStringLiteral("   "), true));
    EXPECT_FALSE(VarIsBlank(QStringLiteral("   "), false));
    EXPECT_TRUE(VarIsBlank(QString(), false));
    EXPECT_TRUE(VarIsBlank(QVariant(), false));
    EXPECT_TRUE(VarIsBlank(xp::varNull(), false));
    EXPECT_TRUE(VarIsBlank(QByteArray(" \t"), true));
    EXPECT_FALSE(VarIsBlank(0, true));
    // An invalid date still makes a variant with a type, so it is not blank.
    EXPECT_FALSE(VarIsBlank(QDate(), true));

    // Zero counts in the numeric types, in false and in missing values. Day 0 of TDateTime, which
    // is 30.12.1899, is a date and not a zero, and the text "0" is not one either.
    const std::pair<QVariant, bool> zeroes[] = {
        {0, true},
        {0.0, true},
        {false, true},
        {xp::varFromCurrency(0), true},
        {QVariant::fromValue(qulonglong(0)), true},
        {QVariant(), true},
        {xp::varNull(), true},
        {5, false},
        {0.5f, false},
        {true, false},
        {xp::varFromDateTime(0), false},
        {QDate(1899, 12, 30), false},
        {QStringLiteral("0"), false},
    };
    for (const auto &[value, expected] : zeroes)
        EXPECT_EQ(VarIsEmptyOrZero(value), expected) << value.typeName();
}

TEST_F(CommaSeparator, NumbersFromVariants)
{
    // The default of -1 marks a refused value. Text must be a whole number, so "12,5" is refused
    // even though the comma is the separator; 3.0 passes, but 2.5 is not rounded.
    const std::pair<QVariant, int> ints[] = {
        {QStringLiteral("12"), 12},  {QStringLiteral(" 12"), 12}, {QStringLiteral("12,5"), -1},
        {QStringLiteral("12.5"), -1}, {7, 7},                      {QVariant(qlonglong(9)), 9},
        {true, 1},                   {false, 0},                  {xp::varNull(), -1},
        {QVariant(), -1},            {3.0, 3},                    {2.5, -1},
        {QDate(2024, 1, 1), -1},
    };
    for (const auto &[value, expected] : ints)
        EXPECT_EQ(VarToIntDef(value, -1), expected) << value.typeName() << " " << htmlStd(value.toString());

    // With the comma in force "12,5" is read and "12.5" falls back to the default.
    const std::pair<QVariant, double> floats[] = {
        {QStringLiteral("12,5"), 12.5}, {QStringLiteral("12.5"), -1}, {3, 3.0},
        {true, 1.0},                    {2.5f, 2.5},                 {xp::varFromCurrency(1.25), 1.25},
        {QDate(2024, 1, 1), -1},        {xp::varNull(), -1},         {QVariant(), -1},
        {QStringLiteral("abc"), -1},
    };
    for (const auto &[value, expected] : floats)
        EXPECT_DOUBLE_EQ(VarToFloatDef(value, -1), expected) << value.typeName() << " " << htmlStd(value.toString());
}

TEST_F(CommaSeparator, RangeTexts)
{
    EXPECT_EQ(htmlStd(RangeText(xp::varNull(), 10)), "не более 10");
    EXPECT_EQ(htmlStd(RangeText(5, xp::varNull())), "не менее 5");
    EXPECT_EQ(htmlStd(RangeText(xp::varNull(), xp::varNull())), "");
    // Bounds are compared by value and not by type, so 5 and 5.0 collapse into one number.
    EXPECT_EQ(htmlStd(RangeText(5, 5.0)), "5");
    EXPECT_EQ(htmlStd(RangeText(QStringLiteral("a"), QStringLiteral("a"))), "a");
    EXPECT_EQ(htmlStd(RangeText(5, 10)), "5 - 10");
    EXPECT_EQ(htmlStd(RangeText(1.5, 2.5)), "1,5 - 2,5");
}

TEST(SmallChoices, Table)
{
    EXPECT_EQ(htmlStd(BoolToText(true)), "True");
    EXPECT_EQ(htmlStd(BoolToText(false)), "False");
    EXPECT_TRUE(ByteToBool(1));
    // Only the low byte counts: 257 leaves 1 and is true, 256 leaves 0 and is false.
    EXPECT_TRUE(ByteToBool(257));
    EXPECT_FALSE(ByteToBool(256));
    EXPECT_FALSE(ByteToBool(0));
    EXPECT_EQ(IfThenInt(true, 1, 2), 1);
    EXPECT_EQ(IfThenInt(false, 1, 2), 2);
    EXPECT_EQ(htmlStd(IfThenText(false, QStringLiteral("a"), QStringLiteral("b"))), "b");
    QString target;
    EXPECT_EQ(htmlStd(AssignAndReturn(QStringLiteral("x"), target)), "x");
    EXPECT_EQ(htmlStd(target), "x");
}

} // namespace
