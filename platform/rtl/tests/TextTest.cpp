/*
 * Checks the replaceable clock, text functions that count characters, number and date parsing,
 * date formatting and variant conversion against fixed texts and values. The clock is state shared
 * by the whole process: a test that replaces it has to put it back, or later tests would run at a
 * frozen time. Date parsing depends on it for missing parts of a date, so that test runs in a
 * fixture which fixes the moment. Day numbers link the date tests, since parsing yields them and
 * formatting takes them.
 */
#include "Clock.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "Exception.h"
#include "TextUtils.h"
#include "Utf8.h"
#include "VarUtils.h"

#include <gtest/gtest.h>

namespace {

QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 3, 5), QTime(10, 0));
}

// SetUp and TearDown bracket the test body, so the fixed moment is removed even when an
// expectation fails.
class FixedClock : public ::testing::Test
{
protected:
    void SetUp() override { xp::setClock(&fixedNow); }
    void TearDown() override { xp::setClock(nullptr); }
};

std::string s(const QString &q)
{
    return q.toStdString();
}

// Differs from the other fixed moment in both date and time, so a comparison shows which of the
// two clocks answered.
QDateTime baseNow()
{
    return QDateTime(QDate(2027, 1, 4), QTime(23, 59, 30));
}

TEST(Clock, SetClockNullReturnsToTheBaseClockAndANullBaseToTheSystemClock)
{
    // The previous base clock is kept and put back in the last line, so the test leaves the
    // process as it found it.
    const xp::Clock before = xp::setBaseClock(&baseNow);
    xp::setClock(&fixedNow);
    // The expected value goes through asNaive as well, because now() is compared in its naive form
    // and not as local time.
    EXPECT_EQ(xp::now(), xp::asNaive(fixedNow()));
    xp::setClock(nullptr);
    EXPECT_EQ(xp::now(), xp::asNaive(baseNow()));
    EXPECT_EQ(xp::today(), QDate(2027, 1, 4));
    EXPECT_EQ(xp::setBaseClock(nullptr), &baseNow);
    // The system clock: neither of the two fixed moments.
    EXPECT_NE(xp::now(), xp::asNaive(baseNow()));
    EXPECT_NE(xp::now(), xp::asNaive(fixedNow()));
    xp::setBaseClock(before);
}

TEST(Clock, TheServersDateIsAskedForUnlessATestSetItsOwnClock)
{
    // Counts the calls of the lambda, which shows whether the server was asked and not just which
    // date came back.
    int asked = 0;
    const auto server = [&asked] {
        ++asked;
        return QDate(2030, 6, 1);
    };
    EXPECT_EQ(xp::serverToday(server), QDate(2030, 6, 1));
    EXPECT_EQ(asked, 1);
    xp::setClock(&fixedNow);
    // With a test clock set, its date wins and the lambda is not run: the count stays at 1. Once
    // the clock is cleared, the next call asks again and the count becomes 2, so the earlier
    // answer was not reused.
    EXPECT_EQ(xp::serverToday(server), QDate(2026, 3, 5));
    EXPECT_EQ(asked, 1);
    xp::setClock(nullptr);
    EXPECT_EQ(xp::serverToday(server), QDate(2030, 6, 1));
    EXPECT_EQ(asked, 2);
}

TEST(Utf8, CountsCharactersNotBytes)
{
    const QString text = QStringLiteral("аб😀в");
    // The emoji takes two UTF-16 units in a QString, so size() would be 5 where the character
    // count is 4. In UTF-8 it takes four bytes and the Cyrillic letters two each, ten in total.
    EXPECT_EQ(xp::utf8Length(text), 4);
    EXPECT_EQ(xp::utf8ByteLength(text), 2 + 2 + 4 + 2);
    // Positions start at 1. A count that runs past the end is cut to what is left, while a start
    // of 0 or one beyond the last character gives an empty string.
    EXPECT_EQ(s(xp::utf8Copy(text, 2, 2)), "б😀");
    EXPECT_EQ(s(xp::utf8Copy(text, 3, 100)), "😀в");
    EXPECT_EQ(s(xp::utf8Copy(text, 0, 2)), "");
    EXPECT_EQ(s(xp::utf8Copy(text, 5, 1)), "");
    EXPECT_EQ(s(xp::utf8Delete(text, 3, 1)), "абв");
    EXPECT_EQ(xp::utf8Pos(QStringLiteral("в"), text), 4);
    // 0 means not found, which cannot be confused with a position since those start at 1.
    EXPECT_EQ(xp::utf8Pos(QStringLiteral("г"), text), 0);
    EXPECT_EQ(s(xp::utf8UpperCase(QStringLiteral("ёж"))), "ЁЖ");
}

TEST(Utf8, TrimsUnicodeSpacesButPlainTrimOnlyControlsAndBlanks)
{
    const QString padded = QStringLiteral("\u00A0\t а б \u3000\n");
    EXPECT_EQ(s(xp::utf8Trim(padded)), "а б");
    // The plain trim stops at the no-break space on the left, so the tab behind it survives too.
    // On the right it takes the line feed and stops at the ideographic space.
    EXPECT_EQ(s(xp::trim(padded)), "\u00A0\t а б \u3000");
    EXPECT_EQ(s(xp::trim(QStringLiteral("\x01 a \t"))), "a");
    EXPECT_EQ(s(xp::trimLeft(QStringLiteral("  a "))), "a ");
    EXPECT_EQ(s(xp::trimRight(QStringLiteral("  a "))), "  a");
    EXPECT_EQ(s(xp::utf8Trim(QStringLiteral("\x7F"))), "\x7F");
}

// The fast decoder must give exactly what QString::fromUtf8 gives, for the
// texts it decodes itself and for those it hands on (bad bytes included).
TEST(Utf8, DecodesAsFromUtf8Does)
{
    // The text with a NUL inside needs its length given, or the constructor would stop at the NUL.
    // Some literals are split in two because a hex escape takes in the hex digits that follow:
    // "\x96abc" would be one escape.
    const std::string cases[] = {
        "",
        std::string("a\0b", 3),
        "plain ASCII text longer than eight bytes",
        "Иванов-12345",
        "примечание к записи номер 7 группы 3",
        "ИС-1",
        "é",
        "x\xd0\x96",                 // two-byte sequence at the very end
        "\xd0",                       // lead byte cut off
        "abcdefg\xd0",                // ... after an ASCII word
        "\xd0\x41",                  // lead byte without its continuation
        "\x96" "abc",                  // lone continuation byte
        "\xc0\x80",                  // overlong NUL
        "\xc1\xbf",                  // overlong ASCII
        "\xe2\x82\xac 5",           // three bytes: euro sign
        "\xef\xbb\xbf" "BOM first",  // a byte-order mark fromUtf8 drops
        "mid\xef\xbb\xbf BOM",
        "\xf0\x9f\x98\x80 emoji",  // four bytes
        "\xed\xa0\x80",             // encoded surrogate
        "\xff\xfe",
    };
    for (const std::string &c : cases) {
        const QString expected = QString::fromUtf8(c.data(), qsizetype(c.size()));
        const QString got = xp::utf8ToQString(c.data(), qsizetype(c.size()));
        EXPECT_EQ(got, expected) << c;
        EXPECT_EQ(got.size(), expected.size()) << c;
        // Null and empty strings compare equal in Qt, so the null state needs a check of its own.
        EXPECT_EQ(got.isNull(), expected.isNull()) << c;
    }
    EXPECT_EQ(xp::utf8ToQString(nullptr, 0).isNull(), QString::fromUtf8(nullptr, 0).isNull());
}

TEST(TextUtils, IntegersAsTheClassLibraryReadsThem)
{
    // $ and 0x mark hexadecimal, & octal and % binary: &17 is 8 + 7 = 15 and %101 is 5. The sign
    // stands before the prefix, so -$10 is -16. The lowest int is included to catch an overflow
    // while its digits are read.
    const std::pair<const char *, int> good[] = {{"12", 12},   {" 12", 12}, {"$1F", 31}, {"0x1F", 31}, {"-5", -5},
                                                 {"+5", 5},    {"&17", 15}, {"%101", 5}, {"-$10", -16},
                                                 {"-2147483648", -2147483648}};
    for (const auto &[text, value] : good) {
        int v = 0;
        EXPECT_TRUE(xp::tryStrToInt(QString::fromUtf8(text), v)) << text;
        EXPECT_EQ(v, value) << text;
    }
    // A leading blank is accepted above, but a trailing one is refused here. 2147483648 is one
    // more than an int holds, and a lone sign or prefix has no digits.
    for (const char *bad : {"12 ", "", "1.5", "0b11", "2147483648", "-", "1e3", "$", "12a"}) {
        int v = 0;
        EXPECT_FALSE(xp::tryStrToInt(QString::fromUtf8(bad), v)) << bad;
    }
    try {
        xp::strToInt(QStringLiteral("abc"));
        ADD_FAILURE();
    } catch (const EConvertError &e) {
        EXPECT_EQ(s(e.message()), "\"abc\" is an invalid integer");
    }
    EXPECT_EQ(xp::strToIntDef(QStringLiteral("x"), 7), 7);
}

TEST(DateFormat, TokensAsTheClassLibraryWritesThem)
{
    xp::FormatSettings fs;
    // Month and day names count from 0, with January and Sunday first, so index 2 is March and
    // Tuesday. 5 March 2024 is a Tuesday, and no other name is needed below.
    fs.longMonthNames[2] = QStringLiteral("March");
    fs.shortMonthNames[2] = QStringLiteral("Mar");
    fs.shortDayNames[2] = QStringLiteral("Tue");
    fs.longDayNames[2] = QStringLiteral("Tuesday");
    fs.longDateFormat = QStringLiteral("dd\" \"mmmm\" \"yyyy");
    const TDateTime d = xp::dateTimeToDays(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 10)));
    EXPECT_EQ(s(xp::formatDateTime(QStringLiteral("d dd ddd dddd ddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt "
                                                  "am/pm a/p c"),
                                   d, fs)),
              "5 05 Tue Tuesday 05.03.2024 3 03 Mar March 24 2024 7 07 8 08 9 09 10 010 07:08 07:08:09 am a "
              "05.03.2024 07:08:09");
    EXPECT_EQ(s(xp::formatDateTime(QStringLiteral("\"lit\" 'q' yyyy/mm/dd hh:nn"), d, fs)), "lit q 2024.03.05 07:08");
    // mm directly after the hours means minutes, hence 08 and not the month 03. In the date
    // pattern above, the same letters give the month.
    EXPECT_EQ(s(xp::formatDateTime(QStringLiteral("hh:mm"), d, fs)), "07:08");
    // Overlong runs fall back to a known form: yyy gives the full year, hhh, nnn and sss two
    // digits, and mmmmm the full month name.
    EXPECT_EQ(s(xp::formatDateTime(QStringLiteral("yyy y hhh nnn sss mmmmm"), d, fs)), "2024 24 07 08 09 March");
    EXPECT_EQ(s(xp::formatDateTime(QStringLiteral("dddddd"), d, fs)), "05 March 2024");
    // Adding 0.5 moves 07:08:09 to 19:08:09. The am/pm token switches the hour to the twelve-hour
    // count, so h writes 7.
    EXPECT_EQ(s(xp::formatDateTime(QStringLiteral("h:n:s am/pm"), d + 0.5, fs)), "7:8:9 pm");
    EXPECT_EQ(s(xp::dateTimeToStr(xp::encodeDate(2024, 3, 5), fs)), "05.03.2024");
    EXPECT_EQ(s(xp::formatDateTime(QStringLiteral("yyyy-mm-dd"), -5, fs)), "1899-12-25");
    // The whole part goes back one day from 1899-12-30, and the fraction 0.25 then counts forward
    // to 06:00.
    EXPECT_EQ(s(xp::formatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), -1.25, fs)), "1899-12-29 06:00");
}

TEST_F(FixedClock, StrToDateReadsInTheFormatsOrder)
{
    xp::FormatSettings fs;
    struct Case
    {
        const char *text, *format;
        char separator;
        const char *expected; // yyyy-mm-dd or the error message
    };
    // Missing parts come from the fixed clock: 5.3 takes the year 2026, and 5 takes March as well.
    // Two-digit years fall in the hundred years from 1976, fifty before the clock's year, so 76 is
    // 1976 and 75 is 2075. Text of the wrong shape is quoted in the error, while numbers that form
    // no date, such as 31.02, give "Invalid date". An empty part is accepted at the end but not at
    // the front or in the middle.
    const Case cases[] = {
        {"05.03.2024", "dd.mm.yyyy", '.', "2024-03-05"},
        {"5.3.24", "dd.mm.yyyy", '.', "2024-03-05"},
        {"5.3", "dd.mm.yyyy", '.', "2026-03-05"},
        {"5", "dd.mm.yyyy", '.', "2026-03-05"},
        {"2024-03-05", "yyyy-mm-dd", '-', "2024-03-05"},
        {"03/05/2024", "mm/dd/yyyy", '/', "2024-03-05"},
        {" 05.03.2024 ", "dd.mm.yyyy", '.', "2024-03-05"},
        {"5.3.50", "d.m.y", '.', "2050-03-05"},
        {"5.3.76", "d.m.y", '.', "1976-03-05"},
        {"5.3.75", "d.m.y", '.', "2075-03-05"},
        {"31.02.2024", "dd.mm.yyyy", '.', "Invalid date"},
        {"05032024", "ddmmyyyy", '.', "Invalid date"},
        {"abc", "dd.mm.yyyy", '.', "\"abc\" is not a valid date format"},
        {"", "dd.mm.yyyy", '.', "\"\" is not a valid date format"},
        {"05.03.2024 12:00", "dd.mm.yyyy", '.', "\"05.03.2024 12:00\" is not a valid date format"},
        {"05/03/2024", "dd.mm.yyyy", '.', "\"05/03/2024\" is not a valid date format"},
        {"05.03.", "dd.mm.yyyy", '.', "2026-03-05"},
        {"0 5.03.2024", "dd.mm.yyyy", '.', "2024-03-05"},
        {"05..2024", "dd.mm.yyyy", '.', "\"05..2024\" is not a valid date format"},
        {".05.03", "dd.mm.yyyy", '.', "\".05.03\" is not a valid date format"},
        {"1.2.3.4", "dd.mm.yyyy", '.', "\"1.2.3.4\" is not a valid date format"},
    };
    for (const Case &c : cases) {
        // Holds either the ISO date or the error message, so one comparison serves rows that
        // succeed and rows that throw.
        std::string got;
        try {
            got = s(xp::daysToDate(xp::strToDate(QString::fromUtf8(c.text), QString::fromUtf8(c.format),
                                                 QChar(c.separator), fs))
                        .toString(Qt::ISODate));
        } catch (const EConvertError &e) {
            got = s(e.message());
        }
        EXPECT_EQ(got, c.expected) << c.text << " " << c.format;
    }
}

TEST(DateFormat, TimesAndEncodeErrors)
{
    xp::FormatSettings fs;
    // A time is a fraction of a day: noon is 12/24, 6 PM is 18/24, and 12 AM is midnight, hence 0.
    EXPECT_DOUBLE_EQ(xp::strToTime(QStringLiteral("12:00"), fs), 0.5);
    EXPECT_DOUBLE_EQ(xp::strToTime(QStringLiteral("6:00 PM"), fs), 0.75);
    EXPECT_DOUBLE_EQ(xp::strToTime(QStringLiteral("12:00:00 AM"), fs), 0.0);
    EXPECT_THROW(xp::strToTime(QStringLiteral("25:00"), fs), EConvertError);
    EXPECT_THROW(xp::strToTime(QStringLiteral("1:x"), fs), EConvertError);
    // Half past twelve has no exact binary fraction, so this exact comparison requires parsing and
    // dateTimeToDays to arrive at the same double.
    EXPECT_EQ(xp::dateTimeToDays(QDateTime(QDate(2024, 3, 5), QTime(12, 30))),
              xp::strToDateTime(QStringLiteral("05.03.2024 12:30"), fs));
    try {
        xp::encodeDate(2023, 2, 30);
        ADD_FAILURE();
    } catch (const EConvertError &e) {
        EXPECT_EQ(s(e.message()), "2023-2-30 is not a valid date specification");
    }
}

TEST(VarUtils, KindsTextsAndCasts)
{
    xp::FormatSettings fs;
    EXPECT_EQ(xp::varKind(QVariant()), xp::TVarKind::Empty);
    EXPECT_EQ(xp::varKind(xp::varNull()), xp::TVarKind::Null);
    // fromValue keeps the short type; passing the value to the QVariant constructor would promote
    // it to int and give another kind.
    EXPECT_EQ(xp::varKind(QVariant::fromValue(short(1))), xp::TVarKind::Smallint);
    EXPECT_EQ(xp::varKind(QVariant(1u)), xp::TVarKind::LongWord);
    EXPECT_EQ(xp::varKind(QVariant(1.5f)), xp::TVarKind::Single);
    EXPECT_EQ(xp::varKind(xp::varFromCurrency(1)), xp::TVarKind::Currency);
    EXPECT_EQ(xp::varKind(QVariant(QDate(2024, 1, 1))), xp::TVarKind::Date);
    EXPECT_EQ(xp::varKind(QVariant(QByteArray("x"))), xp::TVarKind::OleStr);
    EXPECT_EQ(xp::varKind(QVariant(QStringList())), xp::TVarKind::Other);

    EXPECT_EQ(s(xp::varToStr(true, fs)), "True");
    // The decimal comma comes from the default settings in fs, and reading "1,5" further down
    // relies on it too.
    EXPECT_EQ(s(xp::varToStr(2.5, fs)), "2,5");
    EXPECT_EQ(s(xp::varToStr(xp::varFromCurrency(12.5), fs)), "12,5");
    EXPECT_EQ(s(xp::varToStr(xp::varFromDateTime(xp::encodeDate(2024, 5, 9) + 0.5), fs)), "09.05.2024 12:00:00");
    EXPECT_EQ(s(xp::varToStr(xp::varNull(), fs)), "");

    EXPECT_EQ(xp::varToInt64(QVariant()), 0);
    // Halves round to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. True converts to -1, not
    // 1.
    EXPECT_EQ(xp::varToInt64(2.5), 2);
    EXPECT_EQ(xp::varToInt64(3.5), 4);
    EXPECT_EQ(xp::varToInt64(QStringLiteral(" 7")), 7);
    EXPECT_EQ(xp::varToInt64(true), -1);
    EXPECT_THROW(xp::varToInt64(QStringLiteral("1.5")), EVariantError);
    // Null throws where the empty variant above gives 0, so callers have to treat the two
    // differently.
    EXPECT_THROW(xp::varToInt64(xp::varNull()), EVariantTypeCastError);
    EXPECT_DOUBLE_EQ(xp::varToDouble(QStringLiteral("1,5"), fs), 1.5);
    // 1900-01-02 lies three days after day 0, 1899-12-30.
    EXPECT_DOUBLE_EQ(xp::varToDateTime(QStringLiteral("02.01.1900"), fs), 3.0);
}

} // namespace
