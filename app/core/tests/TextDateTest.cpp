/*
 * Checks the helpers that put dates into Russian words, compute and parse dates, and split, join
 * and clean text, by comparing their results with literals. Single text results go through
 * dateStd() to be compared as UTF-8, and expected dates come from day(). Two global settings are
 * touched: the clock, which TodayIsFixed sets and clears around a test, and the decimal separator,
 * which the cleaning test changes and puts back. Where a helper writes to its arguments, they
 * often start with stale values to show whether they were replaced or left alone.
 */
#include "xpUtilUnit.h"

#include "Clock.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "Exception.h"
#include "FormatSettings.h"

#include <gtest/gtest.h>

namespace {

std::string dateStd(const QString &q)
{
    return q.toStdString();
}

// A whole number of days. Tests add a fraction for the time: day(2024, 12, 25) + 0.5 is noon on
// that day.
TDateTime day(int y, int m, int d)
{
    return xp::encodeDate(y, m, d);
}

QDateTime fixedNow()
{
    return xp::naiveDateTime(QDate(2026, 3, 5), QTime(10, 30));
}

// The clock is a global setting, so TearDown() passes nullptr to keep fixedNow() from staying
// installed for the tests that run afterwards.
class TodayIsFixed : public ::testing::Test
{
protected:
    void SetUp() override { xp::setClock(&fixedNow); }
    void TearDown() override { xp::setClock(nullptr); }
};

TEST(DatesInWords, MonthAndWeekdayTables)
{
    // Months count from 1, the flag asks for a capital first letter, and the last argument is the
    // grammatical case from 0 to 5: 1 is the genitive, 4 the instrumental.
    EXPECT_EQ(dateStd(MonthNameCase(3, false, 1)), "марта");
    EXPECT_EQ(dateStd(MonthNameCase(5, true, 4)), "Маем");
    EXPECT_EQ(dateStd(MonthNameCase(12, true, 5)), "Декабре");
    EXPECT_EQ(dateStd(MonthNameCase(13, true, 0)), "");
    EXPECT_EQ(dateStd(MonthNameCase(0, true, 0)), "");
    EXPECT_EQ(dateStd(MonthNameCase(1, true, 6)), "");
    EXPECT_EQ(dateStd(MonthNameGenitive(1)), "января");
    EXPECT_EQ(dateStd(MonthNameGenitive(11)), "ноября");
    // Unlike MonthNameCase(), this gives December for a month out of range, so the result does not
    // reveal a bad number.
    for (int other : {12, 0, 13, -1})
        EXPECT_EQ(dateStd(MonthNameGenitive(other)), "декабря") << other;

    // Weekdays count from 0 for Monday, and the flag picks the plural: (4, 1, true) is Friday in
    // the genitive plural.
    EXPECT_EQ(dateStd(WeekdayNameCase(6, 0, true)), "воскресения");
    EXPECT_EQ(dateStd(WeekdayNameCase(6, 0, false)), "воскресение");
    EXPECT_EQ(dateStd(WeekdayNameCase(2, 3, false)), "среду");
    EXPECT_EQ(dateStd(WeekdayNameCase(4, 1, true)), "пятниц");
    EXPECT_EQ(dateStd(WeekdayNameCase(0, 5, true)), "понедельниках");
    EXPECT_EQ(dateStd(WeekdayNameCase(7, 0, false)), "");
    EXPECT_EQ(dateStd(WeekdayNameCase(-1, 0, false)), "");
    EXPECT_EQ(dateStd(WeekdayNameCase(0, 6, false)), "");
}

TEST(DatesInWords, DocumentDates)
{
    EXPECT_EQ(dateStd(DocumentDateText(day(2024, 5, 9))), "« 9» мая 2024г.");
    EXPECT_EQ(dateStd(DocumentDateText(day(2024, 3, 5))), "« 5» марта 2024г.");
    EXPECT_EQ(dateStd(DocumentDateText(day(2024, 12, 25) + 0.5)), "«25» декабря 2024г.");
    EXPECT_EQ(dateStd(DocumentDateTextZero(day(2024, 3, 5))), "«05» марта 2024г.");
    EXPECT_EQ(dateStd(DocumentDateText(0)), "«__» _____________20___г.");
    EXPECT_EQ(dateStd(DocumentDateTextZero(0)), "«__» _____________20___г.");
}

// The list runs from twelve months before the date to twelve months after it, and the returned 12
// is the index of the given month. An entry's object slot holds a whole day number, cut to the end
// of a shorter month: 31 January becomes 28 February 2023 and 29 February 2024.
TEST(DatesInWords, FillMonthListClampsTheDay)
{
    TStringList list;
    list.Add(QStringLiteral("old"));
    EXPECT_EQ(FillMonthList(list, day(2024, 1, 31) + 0.5), 12);
    ASSERT_EQ(list.Count(), 25);
    EXPECT_EQ(dateStd(list[0]), "Январь 2023");
    EXPECT_EQ(dateStd(list[1]), "Февраль 2023");
    EXPECT_EQ(xp::objectToInt(list.Objects(1)), qint64(day(2023, 2, 28)));
    EXPECT_EQ(dateStd(list[12]), "Январь 2024");
    EXPECT_EQ(xp::objectToInt(list.Objects(12)), qint64(day(2024, 1, 31)));
    EXPECT_EQ(dateStd(list[13]), "Февраль 2024");
    EXPECT_EQ(xp::objectToInt(list.Objects(13)), qint64(day(2024, 2, 29)));
    EXPECT_EQ(dateStd(list[24]), "Январь 2025");
}

TEST(DateArithmetic, MonthBoundsTimePartAndFormats)
{
    const TDateTime d = xp::dateTimeToDays(xp::naiveDateTime(QDate(2024, 2, 15), QTime(10, 0)));
    EXPECT_EQ(xp::daysToDateTime(StartOfMonthDate(d)), xp::naiveDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_EQ(xp::daysToDateTime(EndOfMonthDate(d)), xp::naiveDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
    // 0.75 of a day is 18:00, and 0.5 / 86400 is half a second, which is dropped. The 10:00 in d
    // is replaced, not added to.
    EXPECT_EQ(xp::daysToDateTime(ReplaceTimePart(d, 0.75 + 0.5 / 86400)),
              xp::naiveDateTime(QDate(2024, 2, 15), QTime(18, 0, 0)));
    EXPECT_EQ(dateStd(DateToStrFormat(d, QStringLiteral("yyyy/mm/dd"))), "2024.02.15");
    EXPECT_EQ(dateStd(DateToStrFormat(d, QString())), "15.02.2024");
    EXPECT_EQ(StrToDateFormat(QStringLiteral("2024-02-15"), QStringLiteral("yyyy-mm-dd"), u'-'), day(2024, 2, 15));
    // An empty pattern means day, month, year with dots, whatever separator is passed: here it is
    // a hyphen.
    EXPECT_EQ(StrToDateFormat(QStringLiteral("15.02.2024"), QString(), u'-'), day(2024, 2, 15));
    EXPECT_THROW(StrToDateFormat(QStringLiteral("15.02.2024"), QStringLiteral("yyyy-mm-dd"), u'-'), EConvertError);
    EXPECT_EQ(dateStd(PadLeftChars(QStringLiteral("ab"), 5, u'0')), "000ab");
    // The width counts UTF-8 bytes, so 8 - 6 leaves two spaces; counting letters would give five.
    EXPECT_EQ(dateStd(PadLeftChars(QStringLiteral("абв"), 8, u' ')), "  абв"); // six bytes
    EXPECT_EQ(dateStd(PadLeftChars(QStringLiteral("abcdef"), 3, u' ')), "abcdef");
}

// Text that is not three numbers, or has a day, month or year out of range, gives today's date;
// 1899 and 3001 are just outside the range of years. A day that is in range but missing from its
// month throws, as 31 April does. 29 February is treated apart: in a year not divisible by 4 it
// becomes the 28th.
TEST_F(TodayIsFixed, ParseDayMonthYear)
{
    const TDateTime today = day(2026, 3, 5);
    const std::pair<const char *, TDateTime> cases[] = {
        {"29.02.2023", day(2023, 2, 28)}, {"29.02.2024", day(2024, 2, 29)}, {"15-04-2020", day(2020, 4, 15)},
        {" 5.03.2024", day(2024, 3, 5)},  {"15.04.1899", today},            {"15.04.3001", today},
        {"32.01.2020", today},            {"1.13.2020", today},             {"1.2", today},
        {"abc", today},                   {"", today},                      {"1.2.3.4", today},
        {"x.2.2020", today},              {"01.01.3000", day(3000, 1, 1)},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ParseDayMonthYear(QString::fromUtf8(text)), expected) << text;
    EXPECT_THROW(ParseDayMonthYear(QStringLiteral("31.04.2020")), EConvertError);
    // 1900 is divisible by 4, so it is not mended, and the calendar refuses it.
    EXPECT_THROW(ParseDayMonthYear(QStringLiteral("29.02.1900")), EConvertError);
}

TEST(Splitting, ByCharsAndPairs)
{
    // There is one part more than there are separators, so an empty text still gives one empty
    // part.
    EXPECT_EQ(SplitByChar(QStringLiteral("a,,b"), u','), QStringList({"a", "", "b"}));
    EXPECT_EQ(SplitByChar(QString(), u','), QStringList({""}));
    EXPECT_EQ(SplitByChar(QStringLiteral("a,"), u','), QStringList({"a", ""}));

    // Here a trailing delimiter opens no new part, and an empty text gives none. The stale entry
    // shows that the output is replaced.
    QStringList parts{"stale"};
    EXPECT_EQ(SplitByChars(QStringLiteral("a,b;;c;"), QStringLiteral(",;"), parts), 4);
    EXPECT_EQ(parts, QStringList({"a", "b", "", "c"}));
    EXPECT_EQ(SplitByChars(QStringLiteral(",a"), QStringLiteral(","), parts), 2);
    EXPECT_EQ(parts, QStringList({"", "a"}));
    EXPECT_EQ(SplitByChars(QString(), QStringLiteral(","), parts), 0);
    EXPECT_TRUE(parts.isEmpty());
    EXPECT_EQ(SplitByChars(QStringLiteral("ёлка—палка"), QStringLiteral("—"), parts), 2);
    EXPECT_EQ(parts, QStringList({"ёлка", "палка"}));

    // This variant does keep the empty part after a trailing delimiter, hence 3. An empty text, no
    // delimiters or a null list give 0.
    TStringList list{"stale"};
    EXPECT_EQ(SplitToStrings(QStringLiteral("a,b,"), QStringLiteral(","), &list), 3);
    EXPECT_EQ(list.toStringList(), QStringList({"a", "b", ""}));
    EXPECT_EQ(SplitToStrings(QString(), QStringLiteral(","), &list), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(SplitToStrings(QStringLiteral("a"), QString(), &list), 0);
    EXPECT_EQ(SplitToStrings(QStringLiteral("a,b"), QStringLiteral(","), nullptr), 0);

    // If no listed delimiter is found, the text is split at spaces. If one is found, spaces stay
    // inside the parts.
    EXPECT_EQ(SplitAtFirstDelimiter(QStringLiteral("a b;c"), QStringLiteral(",;")), QStringList({"a b", "c"}));
    EXPECT_EQ(SplitAtFirstDelimiter(QStringLiteral("a b c"), QStringLiteral(";")), QStringList({"a", "b", "c"}));
    EXPECT_EQ(SplitAtFirstDelimiter(QStringLiteral("x—y;z"), QStringLiteral("—;")), QStringList({"x—y", "z"}));

    QString left = QStringLiteral("?"), right;
    // The first separator splits and later ones stay in the right half. Without one, the whole
    // text goes right and left is emptied.
    EXPECT_TRUE(SplitPair(QStringLiteral("key=value=x"), u'=', left, right));
    EXPECT_EQ(dateStd(left) + "|" + dateStd(right), "key|value=x");
    EXPECT_FALSE(SplitPair(QStringLiteral("novalue"), u'=', left, right));
    EXPECT_EQ(dateStd(left) + "|" + dateStd(right), "|novalue");
}

// Three words are read as last, first and middle name, two full words as first and last name; a
// fourth word is dropped. A part with a dot after it becomes a prefix pattern for SQL LIKE, so
// "И." gives "И%". A bare letter gets the % only at the end of the text: "Иванов И П" gives "И"
// and "П%".
TEST(Splitting, FullNamesGiveLikePatternsForInitials)
{
    struct Case
    {
        const char *text, *last, *first, *middle;
    };
    const Case cases[] = {
        {"Иванов Иван Петрович", "Иванов", "Иван", "Петрович"},
        {"Иванов_Иван_Петрович", "Иванов", "Иван", "Петрович"},
        {"  Иванов   Иван Петрович Лишний", "Иванов", "Иван", "Петрович"},
        {"И. Иванов", "Иванов", "И%", ""},
        {"И.Иванов", "Иванов", "И%", ""},
        {"Иванов И", "Иванов", "И%", ""},
        {"Иван Иванов", "Иванов", "Иван", ""},
        {"И Иванов", "Иванов", "И", ""},
        {"Иванов", "Иванов", "", ""},
        {"", "", "", ""},
        {" . _ ", "", "", ""},
        {"И.П.Иванов", "Иванов", "И%", "П%"},
        {"Ив.Пет.Иванов", "Иванов", "Ив%", "Пет%"},
        {"Иванов И.П.", "Иванов", "И%", "П%"},
        {"Иванов И П", "Иванов", "И", "П%"},
        {"Иванов Иван П", "Иванов", "Иван", "П%"},
    };
    for (const Case &c : cases) {
        QString last = QStringLiteral("?"), first = QStringLiteral("?"), middle = QStringLiteral("?");
        SplitFullName(QString::fromUtf8(c.text), last, first, middle);
        EXPECT_EQ(dateStd(last) + "|" + dateStd(first) + "|" + dateStd(middle),
                  std::string(c.last) + "|" + c.first + "|" + c.middle)
            << c.text;
    }
}

TEST(Joining, SeparatorsAndTheDelCharacter)
{
    // The leading empty part adds no separator, but the inner one does.
    EXPECT_EQ(dateStd(JoinStrings({"", "a", "", "b"}, QStringLiteral(","))), "a,,b");
    EXPECT_EQ(dateStd(JoinNonEmpty(QStringLiteral(", "), {" a ", " ", "b", ""})), "a, b");
    EXPECT_EQ(dateStd(JoinNonEmptyDyn(QStringLiteral("-"), {"\tx", "y\n"})), "x-y");
    QString target;
    AppendDelimited(QString(), QStringLiteral(", "), target);
    AppendDelimited(QStringLiteral("a"), QStringLiteral(", "), target);
    AppendDelimited(QStringLiteral("b"), QStringLiteral(", "), target);
    EXPECT_EQ(dateStd(target), "a, b");

    // DEL separates two values stored in one string. The literal is in two pieces because \x7Fb
    // would be read as one longer hex escape.
    EXPECT_EQ(dateStd(JoinWithDel(QStringLiteral(" a "), QStringLiteral(" b "))), "a\x7F" "b");
    EXPECT_EQ(dateStd(JoinWithDel(QString(), QString())), "\x7F");
    QString stored = QStringLiteral("left\x7Fright\x7Fmore");
    // Cuts stored at the first DEL and returns the rest, later DELs included.
    EXPECT_EQ(dateStd(SplitAtDel(stored)), "right\x7Fmore");
    EXPECT_EQ(dateStd(stored), "left");
    EXPECT_EQ(dateStd(SplitAtDel(stored)), "");
    EXPECT_EQ(dateStd(stored), "left");
    EXPECT_TRUE(IsEmptyOrDel(QStringLiteral(" \x7F ")));
    EXPECT_TRUE(IsEmptyOrDel(QStringLiteral(" ")));
    EXPECT_FALSE(IsEmptyOrDel(QStringLiteral("a\x7F")));
    EXPECT_EQ(dateStd(DelToLineBreaks(QStringLiteral("a\x7F" "b\x7F"))), "a\r\nb");

    EXPECT_EQ(LineCount(QString()), 0);
    EXPECT_EQ(LineCount(QStringLiteral("a")), 1);
    EXPECT_EQ(LineCount(QStringLiteral("a\nb\n")), 3);
    EXPECT_EQ(CountOccurrences(QStringLiteral("aa"), QStringLiteral("aaa")), 1);
    EXPECT_EQ(CountOccurrences(QStringLiteral("ab"), QStringLiteral("ababab")), 3);
    EXPECT_EQ(CountOccurrences(QString(), QStringLiteral("x")), 0);
    EXPECT_EQ(dateStd(Utf8DropLeft(QStringLiteral("абвг"), 2)), "вг");
    EXPECT_EQ(dateStd(Utf8DropRight(QStringLiteral("абвг"), 2)), "аб");
    EXPECT_EQ(dateStd(Utf8DropRight(QStringLiteral("аб"), 5)), "");
    EXPECT_EQ(dateStd(Utf8DropLeft(QStringLiteral("аб"), 0)), "аб");
}

// Three outcomes are kept apart: true with the parts filled in, false with the outputs untouched
// for a text of the wrong shape, and EConvertError for a part that is no 16-bit number. A plain 5
// becomes 5 and 0/1, so the denominator is not zero.
TEST(Joining, MixedFractions)
{
    struct Case
    {
        const char *text;
        int whole, numerator, denominator;
    };
    const Case good[] = {{"3+1/2", 3, 1, 2}, {"1/2", 0, 1, 2}, {"5", 5, 0, 1}, {" 3 + 1 / 2 ", 3, 1, 2}, {"-2+3/4", -2, 3, 4}};
    for (const Case &c : good) {
        qint16 w = 99, n = 99, d = 99;
        ASSERT_TRUE(ParseMixedFraction(QString::fromUtf8(c.text), w, n, d)) << c.text;
        EXPECT_EQ(w, c.whole) << c.text;
        EXPECT_EQ(n, c.numerator) << c.text;
        EXPECT_EQ(d, c.denominator) << c.text;
    }
    for (const char *refused : {"1/2+3", "3+1"}) {
        qint16 w = 99, n = 99, d = 99;
        EXPECT_FALSE(ParseMixedFraction(QString::fromUtf8(refused), w, n, d)) << refused;
        EXPECT_EQ(w + n + d, 3 * 99) << refused;
    }
    // 70000 exceeds the qint16 maximum of 32767; "+1/2" and "1/" each lack a number.
    for (const char *bad : {"3+x/2", "+1/2", "70000", "1/"}) {
        qint16 w = 99, n = 99, d = 99;
        EXPECT_THROW(ParseMixedFraction(QString::fromUtf8(bad), w, n, d), EConvertError) << bad;
        EXPECT_EQ(w, 99) << bad;
    }
}

TEST(Cleaning, Table)
{
    // The separator is shared by the whole process, so the old one is saved and restored.
    xp::FormatSettings &fs = xp::formatSettings();
    const QChar saved = fs.decimalSeparator;
    fs.decimalSeparator = u',';
    // Blanks and the trailing unit go, and both points and commas become the separator. The result
    // need not be a number, as 1,2,3 shows.
    EXPECT_EQ(dateStd(NormalizeFloatText(QStringLiteral(" 1 234.5 руб"))), "1234,5");
    EXPECT_EQ(dateStd(NormalizeFloatText(QStringLiteral("1,2.3"))), "1,2,3");
    EXPECT_EQ(dateStd(NormalizeFloatText(QStringLiteral("-1.5e3x"))), "-1,5e3");
    fs.decimalSeparator = u'.';
    EXPECT_EQ(dateStd(NormalizeFloatText(QStringLiteral("2,5"))), "2.5");
    fs.decimalSeparator = saved;

    EXPECT_EQ(dateStd(RemoveBlanks(QStringLiteral(" a b\tc "))), "ab\tc");
    EXPECT_EQ(dateStd(ReplaceNbsp(QStringLiteral("\u00A0a\u00A0b\u00A0"))), "a b");
    EXPECT_EQ(dateStd(CollapseWhitespace(QStringLiteral(" a \t\r\n b\x01"))), "a b");
    EXPECT_EQ(dateStd(StripSpecialChars(QStringLiteral(" ..#a%b$!?*'\"c. \t"))), "abc.");
    EXPECT_EQ(dateStd(StripSpecialChars(QStringLiteral(". Отдел №1 !"))), "Отдел №1");
    // The flag stops after the first run of kept characters: ab12c3 gives 12, not 123.
    EXPECT_EQ(dateStd(KeepChars(QStringLiteral("a1b22c"), QStringLiteral("0123456789"), false)), "122");
    EXPECT_EQ(dateStd(KeepChars(QStringLiteral("ab12c3"), QStringLiteral("0123456789"), true)), "12");
    EXPECT_EQ(dateStd(KeepChars(QStringLiteral("№ 12"), QStringLiteral("№"), false)), "№");
    EXPECT_TRUE(SameTextIgnoringChars(QStringLiteral("Иванов-Петров"), QStringLiteral("иванов петров"), QStringLiteral("- ")));
    EXPECT_FALSE(SameTextIgnoringChars(QStringLiteral("a b"), QStringLiteral("AB"), QString()));
    EXPECT_TRUE(SameTextIgnoringChars(QStringLiteral("Ёж"), QStringLiteral("ёЖ"), QString()));
    EXPECT_FALSE(HasNonNumericChars(QStringLiteral("12.5")));
    EXPECT_TRUE(HasNonNumericChars(QStringLiteral("12,5")));
    EXPECT_FALSE(HasNonNumericChars(QString()));
    // An empty text passes, so a caller that needs a value must test for that itself.
    EXPECT_TRUE(IsTwelveDigits(QString()));
    EXPECT_TRUE(IsTwelveDigits(QStringLiteral("123456789012")));
    EXPECT_FALSE(IsTwelveDigits(QStringLiteral("12345678901")));
    EXPECT_FALSE(IsTwelveDigits(QStringLiteral("12345678901a")));
    // One word gives its first three letters, several words give their initials. Latin initials
    // are raised while Cyrillic ones keep their case, so the next line expects lower-case letters.
    EXPECT_EQ(dateStd(MakeAbbreviation(QStringLiteral("computer"))), "Com");
    EXPECT_EQ(dateStd(MakeAbbreviation(QStringLiteral("информационная система"))), "ис");
    EXPECT_EQ(dateStd(MakeAbbreviation(QStringLiteral("Учебный  отдел"))), "Уо");
    EXPECT_EQ(dateStd(MakeAbbreviation(QStringLiteral("a b c d e"))), "ABCDE");
    EXPECT_EQ(dateStd(MakeAbbreviation(QStringLiteral("ЭВМ"))), "ЭВМ");
    EXPECT_EQ(dateStd(AnsiToUtf8Text(QByteArray("Привет"))), "Привет");
}

} // namespace
