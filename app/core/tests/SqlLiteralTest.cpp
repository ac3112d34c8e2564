/*
 * Pins the exact SQL text that the literal helpers produce for strings, numbers, dates, bytes,
 * lists and the divisions query. The expectations are plain strings and no database is involved.
 * Some helpers read or change program-wide state, namely the format settings, the default locale
 * and the institution name getter, so the tests that touch it put it back.
 */
#include "xpUtilUnit.h"

#include "DateFormat.h"
#include "Exception.h"
#include "FormatSettings.h"
#include "VarUtils.h"

#include <QLocale>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Converts to UTF-8 so that a failed comparison prints readable text.
std::string sqlStd(const QString &q)
{
    return q.toStdString();
}

// Restores the program-wide format settings a test changes.
class SettingsGuard
{
public:
    // Takes a full copy, and the destructor writes it back even if the test leaves early through
    // an ASSERT or an exception.
    SettingsGuard() : m_saved(xp::formatSettings()) {}
    ~SettingsGuard() { xp::formatSettings() = m_saved; }

private:
    xp::FormatSettings m_saved;
};

} // namespace

TEST(SqlStringLiteral, EscapesExactlyTheNineBytes)
{
    struct Case
    {
        QString text;
        const char *expected;
    };
    // The E prefix appears only when something had to be escaped: plain Cyrillic text stays '...',
    // while a single apostrophe turns the whole literal into E'...'. Other control bytes, % and _
    // pass through unchanged.
    const Case cases[] = {
        {QString(), "''"},
        {QStringLiteral("Иванов Иван Петрович"), "'Иванов Иван Петрович'"},
        {QStringLiteral("a\nb"), "E'a\\nb'"},
        {QStringLiteral("it's"), "E'it\\'s'"},
        {QStringLiteral("''"), "E'\\'\\''"},
        {QStringLiteral("say \"hi\""), "E'say \\\"hi\\\"'"},
        {QStringLiteral("C:\\dir\\"), "E'C:\\\\dir\\\\'"},
        {QStringLiteral("\b\t\r\n"), "E'\\b\\t\\r\\n'"},
        {QStringLiteral("a\x1A" "5"), "E'a\\x1A5'"},
        {QStringLiteral("\x01\x1F\x7F%_"), "'\x01\x1F\x7F%_'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sqlStd(SqlStringLiteral(c.text)), c.expected) << sqlStd(c.text);

    // The prefix appears for the escaped bytes and for no other byte.
    const QList<int> escaped = {8, 9, 10, 13, 26, '"', '\'', '\\'};
    // Starts at 1 because byte 0 is refused with an exception, as the next test shows.
    for (int b = 1; b < 128; ++b) {
        const QString lit = SqlStringLiteral(QStringLiteral("x") + QChar(b));
        EXPECT_EQ(lit.startsWith(u'E'), escaped.contains(b)) << b;
    }
}

TEST(SqlStringLiteral, RefusesNul)
{
    // PostgreSQL text cannot hold a zero byte, so the helper throws instead of cutting the text
    // short.
    EXPECT_THROW(SqlStringLiteral(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), EConvertError);
}

TEST(SqlScalars, FloatsAlwaysUseAFullStop)
{
    SettingsGuard guard;
    // The guard covers only the format settings, so the default locale is saved and restored by
    // hand.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian));
    xp::formatSettings().decimalSeparator = u',';
    // 0.1 + 0.2 is slightly more than 0.3 in binary, so the expected "0.3" shows that the last
    // digits are rounded away.
    const std::pair<double, const char *> cases[] = {
        {2.5, "2.5"}, {3.0, "3"}, {-0.25, "-0.25"}, {123456789.125, "123456789.125"}, {0.1 + 0.2, "0.3"},
        {1e20, "1E20"}, {1.5e-7, "1.5E-7"}, {1234567.0, "1234567"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(sqlStd(FloatToSqlStr(value)), text) << value;
    EXPECT_EQ(sqlStd(VariantAsSQL(2.5)), "2.5");
    // A float comes out quoted, while the double above is a bare number.
    EXPECT_EQ(sqlStd(VariantAsSQL(12.5f)), "'12.5'");
    QLocale::setDefault(saved);
    EXPECT_EQ(sqlStd(BoolToSqlStr(true)), "true");
    EXPECT_EQ(sqlStd(BoolToSqlStr(false)), "false");
}

TEST(SqlDates, ClampedToNineteenHundredAndWrittenIso)
{
    // Day 0 is 1899-12-30, so 2.0 is 1900-01-01 and anything earlier is raised to that date. The
    // time of day is dropped, not rounded: 45000.99 stays on 2023-03-15. There is no upper limit,
    // and a year may have five digits.
    const std::pair<TDateTime, const char *> cases[] = {
        {1.0, "'1900-01-01'"},      // 1899-12-31
        {0.0, "'1900-01-01'"},      {-5.0, "'1900-01-01'"}, {1.9999, "'1900-01-01'"},
        {3.0, "'1900-01-02'"},      {45000.0, "'2023-03-15'"}, {45000.99, "'2023-03-15'"},
        {2958465.0, "'9999-12-31'"}, {3000000.0, "'10113-09-19'"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(sqlStd(SqlDateLiteral(value)), text) << value;
    EXPECT_EQ(sqlStd(SqlDateLiteral(QDate(2024, 5, 9))), "'2024-05-09'");
    // An invalid QDate also becomes the lowest date and not NULL.
    EXPECT_EQ(sqlStd(SqlDateLiteral(QDate())), "'1900-01-01'");

    // Only the date part is raised: 0.5 is noon on day 0, and the noon survives.
    EXPECT_EQ(sqlStd(SqlDateTimeLiteral(0.5)), "'1900-01-01 12:00:00'");
    EXPECT_EQ(sqlStd(SqlDateTimeLiteral(45000.75)), "'2023-03-15 18:00:00'");
    // Milliseconds are cut off, so 3.999 s is written as 03.
    EXPECT_EQ(sqlStd(SqlDateTimeLiteral(QDateTime(QDate(2024, 5, 9), QTime(7, 5, 3, 999)))), "'2024-05-09 07:05:03'");

    EXPECT_EQ(sqlStd(SqlDateRangeCondition(0, 45000)), "BETWEEN '1900-01-01' AND '2023-03-15'");
    // An upper date before 1900 next to a real lower date is raised like any other, and the two
    // bounds are not swapped.
    EXPECT_EQ(sqlStd(SqlDateRangeCondition(45000, 0)), "BETWEEN '2023-03-15' AND '1900-01-01'");
    // When both dates fall on or before 1900-01-01 the upper limit disappears, leaving an open
    // range.
    EXPECT_EQ(sqlStd(SqlDateRangeCondition(0, 0)), ">='1900-01-01'");
    EXPECT_EQ(sqlStd(SqlDateRangeCondition(2.0, 1.5)), ">='1900-01-01'");
    // The day comes from the first two arguments and the time from the last two: 45000.9 with 0.25
    // gives 06:00 on that day. The extra 1.5 s is cut to 1 s.
    EXPECT_EQ(sqlStd(SqlDateTimeRange(45000.9, 45001, 0.25, 0.5 + 1.5 / 86400)),
              "between '2023-03-15 06:00:00' and '2023-03-16 12:00:01'");
}

TEST(SqlDates, FirstLiteralSwitchesShortMonthNamesAndLeavesTheSeparatorsAlone)
{
    SettingsGuard guard;
    xp::FormatSettings &fs = xp::formatSettings();
    fs.shortMonthNames[0] = QStringLiteral("янв");
    fs.shortMonthNames[2] = QStringLiteral("мар");
    fs.timeSeparator = u'.';
    fs.dateSeparator = u'/';
    // This call has a lasting side effect: it replaces the shared month names with English ones.
    // Its own output ignores the separators set above.
    EXPECT_EQ(sqlStd(SqlDateTimeLiteral(45000.5)), "'2023-03-15 12:00:00'");
    EXPECT_EQ(sqlStd(fs.shortMonthNames[0]), "JAN");
    EXPECT_EQ(sqlStd(fs.shortMonthNames[11]), "DEC");
    EXPECT_EQ(sqlStd(xp::formatDateTime(QStringLiteral("dd-mmm-yyyy"), 45000)), "15-MAR-2023");
}

TEST(VariantAsSQL, ByKind)
{
    struct Case
    {
        QVariant value;
        const char *expected;
    };
    // Integers and doubles are bare, while floats and currency values are quoted. A date with a
    // time keeps only the date, and an empty byte array becomes null.
    const Case cases[] = {
        {xp::varNull(), "NULL"},
        {QVariant(), "NULL"},
        {true, "true"},
        {false, "false"},
        {42, "42"},
        {QVariant::fromValue(short(-7)), "-7"},
        {QVariant::fromValue(uchar(200)), "200"},
        {QVariant(4000000000u), "4000000000"},
        {QVariant(qlonglong(-9223372036854775807LL - 1)), "-9223372036854775808"},
        {QVariant(qulonglong(18446744073709551615ULL)), "18446744073709551615"},
        {2.5, "2.5"},
        {12.5f, "'12.5'"},
        {0.1f, "'0.1'"},
        {1.23456f, "'1.2346'"},
        {xp::varFromCurrency(12.5), "'12.5'"},
        {xp::varFromCurrency(-3), "'-3'"},
        {QDate(2024, 5, 9), "'2024-05-09'"},
        {QDateTime(QDate(2024, 5, 9), QTime(23, 0)), "'2024-05-09'"},
        {xp::varFromDateTime(45000.5), "'2023-03-15'"},
        {QStringLiteral("it's"), "E'it\\'s'"},
        {QStringLiteral("Москва"), "'Москва'"},
        {QChar(u'q'), "'q'"},
        {QByteArray("AB\x01", 3), "E'\\\\x414201'"},
        {QByteArray(), "null"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sqlStd(VariantAsSQL(c.value)), c.expected) << c.value.typeName();

    try {
        VariantAsSQL(QUrl(QStringLiteral("http://x")));
        // Reached only when the unsupported type was accepted without an exception.
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.className(), QStringLiteral("Exception"));
        EXPECT_EQ(sqlStd(e.message()), "VariantAsSQL: Неверный тип http://x");
    }

    EXPECT_EQ(sqlStd(VariantAsSQLOrNull(xp::varNull())), "null");
    EXPECT_EQ(sqlStd(VariantAsSQLOrNull(QVariant())), "null");
    EXPECT_EQ(sqlStd(VariantAsSQLOrNull(5)), "5");
    EXPECT_EQ(sqlStd(VariantDateAsSQL(xp::varNull())), "NULL");
    // Unlike the null variant above, an empty QVariant gives the lowest date.
    EXPECT_EQ(sqlStd(VariantDateAsSQL(QVariant())), "'1900-01-01'");
    // Text is read day first: 05.03.2024 is 5 March.
    EXPECT_EQ(sqlStd(VariantDateAsSQL(QStringLiteral("05.03.2024"))), "'2024-03-05'");
    EXPECT_EQ(sqlStd(VariantDateAsSQL(45000.0)), "'2023-03-15'");
}

TEST(SqlBytes, HexFormsAndEmptyStreams)
{
    TMemoryStream empty;
    // The two helpers differ on an empty stream: one gives a bytea of length zero, the other null.
    EXPECT_EQ(sqlStd(StreamToSqlHex(empty)), "E'\\\\x'");
    EXPECT_EQ(sqlStd(StreamToSqlBytea(empty)), "null");

    TMemoryStream data(QByteArray("\x00\xAB\x7F\xFF", 4));
    data.SetPosition(2); // read from the start whatever the position
    EXPECT_EQ(sqlStd(StreamToHexText(data)), "00AB7FFF");
    // Reading leaves the position at the end and does not restore the earlier 2.
    EXPECT_EQ(data.Position(), 4);
    EXPECT_EQ(sqlStd(StreamToSqlBytea(data)), "E'\\\\x00AB7FFF'");

    EXPECT_EQ(sqlStd(BytesToSqlHexLiteral("\x01\xFF", 2)), "'01FF'");
    EXPECT_EQ(sqlStd(BytesToSqlHexLiteral(nullptr, 0)), "null");
    EXPECT_EQ(sqlStd(BytesToSqlHexLiteral(QByteArray())), "null");
}

TEST(SqlLists, IntegerArraysAndIdLists)
{
    const QList<int> none;
    const QList<int> some = {3, -1, 20};
    EXPECT_EQ(sqlStd(IntArrayToSqlArray(some)), "ARRAY[3,-1,20]::integer[]");
    EXPECT_EQ(sqlStd(IntArrayToSqlArray(none)), "ARRAY[]::integer[]");
    EXPECT_EQ(sqlStd(IntArrayToSqlArrayOrNull(some)), "ARRAY[3,-1,20]::integer[]");
    // Each helper treats an empty list in its own way: an empty array, a typed NULL, an empty text
    // or 0. The choice matters in SQL, where "in ()" is a syntax error but "in (0)" is valid.
    EXPECT_EQ(sqlStd(IntArrayToSqlArrayOrNull(none)), "NULL::integer[]");
    EXPECT_EQ(sqlStd(IntArrayToCsv(some)), "3,-1,20");
    EXPECT_EQ(sqlStd(IntArrayToCsv(none)), "");
    EXPECT_EQ(sqlStd(IntArrayToCsvOrZero(some)), "3,-1,20");
    EXPECT_EQ(sqlStd(IntArrayToCsvOrZero(none)), "0");

    TStringList list;
    // The result starts with one 0 and goes on with the positive ids only; the 0 and -3 given here
    // add nothing.
    for (int id : {5, 0, 7, -3})
        AddItemWithId(list, id, QStringLiteral("item %1").arg(id));
    list.Add(QStringLiteral("no id"));
    EXPECT_EQ(sqlStd(ListIdsToSqlIn(list)), "0,5,7");
    EXPECT_EQ(sqlStd(ListIdsToSqlIn(TStringList())), "0");
}

TEST(SqlLists, CommaListsSplitLikeCommaText)
{
    // Spaces separate items as commas do, so "2 3" holds two numbers. Quoted items count even with
    // spaces inside, and neither x nor the empty item is taken for 0.
    const QString csv = QStringLiteral("1, 2 3,\"4\",x,\" 7 \",,8");
    for (int v : {1, 2, 3, 4, 7, 8})
        EXPECT_TRUE(CsvContainsInt(v, csv)) << v;
    for (int v : {0, 5, 6})
        EXPECT_FALSE(CsvContainsInt(v, csv)) << v;
    EXPECT_FALSE(CsvContainsInt(0, QString()));

    EXPECT_EQ(sqlStd(CsvExcept(QStringLiteral("1,2 3, 4"), QStringLiteral("2,4"))), "1,3");
    EXPECT_EQ(sqlStd(CsvExcept(QStringLiteral("\" 5\",6"), QStringLiteral("6"))), " 5");
    EXPECT_EQ(sqlStd(CsvExcept(QStringLiteral("1,2"), QString())), "1,2");
    // Stricter than CsvContainsInt, which simply passes over an item that is not a number.
    EXPECT_THROW(CsvExcept(QStringLiteral("1,x"), QStringLiteral("1")), EConvertError);
}

TEST(SqlLists, TextArrays)
{
    // The first item keeps its outer spaces while the one after it is trimmed.
    EXPECT_EQ(sqlStd(StrArrayToSqlArray({QStringLiteral(" a "), QStringLiteral(" b\t")})),
              "array[' a ','b']::character varying[]");
    EXPECT_EQ(sqlStd(StrArrayToSqlArray({})), "null");
    EXPECT_EQ(sqlStd(StrArrayToSqlArray({QString(), QStringLiteral("it's")})), "array['',E'it\\'s']::character varying[]");
    TStringList list{" x ", " y "};
    EXPECT_EQ(sqlStd(StringsToSqlArray(list)), "array[' x ','y']::character varying[]");
    EXPECT_EQ(sqlStd(StringsToSqlArray(TStringList())), "null");

    // Here each piece is trimmed and empty pieces are dropped; if nothing remains, the result is
    // null.
    EXPECT_EQ(sqlStd(TextToSqlStrArray(QStringLiteral("a; b ;;c"), u';')), "array['a','b','c']::character varying[]");
    EXPECT_EQ(sqlStd(TextToSqlStrArray(QStringLiteral(" ; ; "), u';')), "null");
    EXPECT_EQ(sqlStd(TextToSqlStrArray(QString(), u';')), "null");
}

TEST(DivisionsTreeSql, WritesTheInstitutionNameAsALiteral)
{
    // The getter is shared by the whole program. It is cleared first to get the empty name, and
    // again at the end so that later tests do not inherit it.
    SetInstitutionNameGetter(nullptr);
    EXPECT_TRUE(DivisionsTreeSql().contains(QStringLiteral("0 as kind, '' as \"NAME\"")));
    SetInstitutionNameGetter([] { return QStringLiteral("Академия «Д'Артаньян»"); });
    const QString sql = DivisionsTreeSql();
    // The apostrophe in the name has to be escaped, which also brings in the E prefix.
    EXPECT_TRUE(sql.contains(QStringLiteral("E'Академия «Д\\'Артаньян»' as \"NAME\""))) << sqlStd(sql);
    EXPECT_TRUE(sql.endsWith(QStringLiteral("order by id")));
    SetInstitutionNameGetter(nullptr);
}
