// The datasets' SQL literal helpers as texts; what PostgreSQL makes of them
// is checked in the datasets' tests against the server.
#include "qdmDataSet.h"

#include "Exception.h"
#include "FormatSettings.h"
#include "Streams.h"
#include "VarUtils.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Turns the text into UTF-8, so the Cyrillic literals below compare byte for byte and gtest prints
// them readably on a mismatch.
std::string s(const QString &q)
{
    return q.toStdString();
}

TEST(DataSetLiterals, DatesAreClampedAndTouchNoProgramSetting)
{
    const QString monthBefore = xp::formatSettings().shortMonthNames[0];
    // A separator that differs from the expected dash: a literal built from the program's own
    // setting would come out as '1900/01/01' and fail.
    xp::formatSettings().dateSeparator = u'/';
    // Day 0 is 1899-12-30, so 2.0 is 1900-01-01, the earliest date written; 0.0, -5.0 and 1.0 are
    // raised to it. The .75 of 45000.75 is 18:00 and is dropped.
    for (const auto &[value, text] : {std::pair{0.0, "'1900-01-01'"}, {-5.0, "'1900-01-01'"}, {1.0, "'1900-01-01'"},
                                      {2.0, "'1900-01-01'"}, {3.0, "'1900-01-02'"}, {45000.75, "'2023-03-15'"}})
        EXPECT_EQ(s(qdmDataSet::SqlDateLiteral(value)), text) << value;
    EXPECT_EQ(xp::formatSettings().shortMonthNames[0], monthBefore);
    EXPECT_EQ(xp::formatSettings().dateSeparator, u'/');
    xp::formatSettings().dateSeparator = u'.';
}

TEST(DataSetLiterals, BytesArraysAndNumbers)
{
    TMemoryStream empty;
    EXPECT_EQ(s(qdmDataSet::StreamToSqlBytea(empty)), "null");
    EXPECT_EQ(s(qdmDataSet::BytesToSqlBytea("x", 0)), "null");
    // The length is given because the first byte is zero and would otherwise end the text at once.
    TMemoryStream some(QByteArray("\x00\xAB\x10", 3));
    some.SetPosition(2); // written from the start whatever the position
    EXPECT_EQ(s(qdmDataSet::StreamToSqlBytea(some)), "E'\\\\x00AB10'");
    // PostgreSQL cannot tell the element type of an empty ARRAY[], so the cast has to be there
    // even without elements.
    EXPECT_EQ(s(qdmDataSet::IntArrayToSqlArray({})), "ARRAY[]::integer[]");
    EXPECT_EQ(s(qdmDataSet::IntArrayToSqlArray({7, -2})), "ARRAY[7,-2]::integer[]");
    EXPECT_EQ(s(qdmDataSet::CurrToSqlStr(xp::Currency::fromDouble(12.5))), "'12.5'");
    // Currency keeps four decimals, so -1.23456 is rounded to -1.2346.
    EXPECT_EQ(s(qdmDataSet::CurrToSqlStr(xp::Currency::fromDouble(-1.23456))), "'-1.2346'");
    EXPECT_EQ(s(qdmDataSet::BoolToSqlStr(false)), "false");
    EXPECT_EQ(s(qdmDataSet::FloatToSqlStr(3.0)), "3");
    // Only text that needs an escape gets the E prefix; the Cyrillic text on the next line stays a
    // plain literal.
    EXPECT_EQ(s(qdmDataSet::SqlStringLiteral(QStringLiteral("a\tb"))), "E'a\\tb'");
    EXPECT_EQ(s(qdmDataSet::SqlStringLiteral(QStringLiteral("Ёлка"))), "'Ёлка'");
}

TEST(DataSetLiterals, VariantsByTheirKind)
{
    struct Case
    {
        QVariant value;
        const char *text;
    };
    // The C++ type picks the form: a double is written bare but a float in quotes, and the largest
    // qulonglong would turn into -1 if it passed through a signed 64-bit value.
    const Case cases[] = {
        {QVariant(), "NULL"},
        {xp::varNull(), "NULL"},
        {QVariant::fromValue<qint16>(-7), "-7"},
        {QVariant::fromValue<quint8>(200), "200"},
        {QVariant::fromValue<qulonglong>(18446744073709551615ull), "18446744073709551615"},
        {2.5, "2.5"},
        {1.5f, "'1.5'"},
        {xp::varFromCurrency(3.25), "'3.25'"},
        {xp::varFromDateTime(45000.5), "'2023-03-15'"},
        {QByteArray("\x01\xFF", 2), "E'\\\\x01FF'"},
        {true, "true"},
        {QStringLiteral("it's"), "E'it\\'s'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s(qdmDataSet::VariantAsSQL(c.value)), c.text) << c.text;

    // A QUuid stands for the kinds without a literal form: the call must throw, and the message
    // must carry the value itself.
    const QVariant uuid = QVariant::fromValue(QUuid::createUuid());
    try {
        qdmDataSet::VariantAsSQL(uuid);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("VariantAsSQL: Неверный тип ") + xp::varToStr(uuid));
        EXPECT_TRUE(e.message().contains(uuid.toString())) << s(e.message());
    }
}

} // namespace
