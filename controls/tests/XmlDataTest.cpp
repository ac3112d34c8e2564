/*
 * Pins down how TXMLData turns values into XML text and how IsCyrillicLetter classifies a string.
 * The tests do not depend on one another, but the float test changes the shared decimal separator
 * and puts it back at its end. VariantsByKind runs one table of values and expected texts, and a
 * failure prints the type name of the variant.
 */
#include "xml_data_utils.h"

#include "DateFormat.h"
#include "FormatSettings.h"
#include "Streams.h"
#include "VarUtils.h"
#include "Variants.h"

#include <QPoint>

#include <gtest/gtest.h>

namespace {

TEST(CyrillicLetter, OneRussianLetterInEitherCase)
{
    for (const char *yes : {"Т", "т", "Ь", "ь", "Ё", "ё", "а", "Я", "й"})
        EXPECT_TRUE(IsCyrillicLetter(QString::fromUtf8(yes))) << yes;
    // Two letters, Latin look-alikes and Cyrillic letters outside the Russian alphabet (Ї, ў) must
    // all be refused.
    for (const char *no : {"A", "a", "7", "", "аб", "Ї", "ў", ".", " "})
        EXPECT_FALSE(IsCyrillicLetter(QString::fromUtf8(no))) << no;
    EXPECT_FALSE(IsCyrillicLetter(QStringLiteral("Тест")));
}

TEST(XmlData, EscapesTheFiveCharacters)
{
    EXPECT_EQ(TXMLData::XmlEscapeValue(QStringLiteral("a<b & \"c\" 'd'>ё")),
              QStringLiteral("a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;ё"));
    EXPECT_EQ(TXMLData::XmlEscapeValue(QString()), QString());
}

TEST(XmlData, StreamAsHex)
{
    TMemoryStream stream(QByteArray("\x00\xAB", 2));
    // With the position at the end, 0x00AB comes out only if the conversion starts from the
    // beginning; the zero byte checks that each byte gives two digits.
    stream.SetPosition(2);
    EXPECT_EQ(TXMLData::StreamToHexText(stream), QStringLiteral("0x00AB")) << "read from the start";
    TMemoryStream empty;
    EXPECT_EQ(TXMLData::StreamToHexText(empty), QStringLiteral("0x"));
}

TEST(XmlData, DatesFloatsAndBooleans)
{
    const TDateTime when = xp::dateTimeToDays(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)));
    EXPECT_EQ(TXMLData::DateToXmlText(when), QStringLiteral("2024-03-05"));
    EXPECT_EQ(TXMLData::DateTimeToXmlText(when), QStringLiteral("2024-03-05T07:08:09.045"));
    EXPECT_EQ(TXMLData::BoolToLowerText(true), QStringLiteral("true"));
    EXPECT_EQ(TXMLData::BoolToLowerText(false), QStringLiteral("false"));

    xp::FormatSettings &fs = xp::formatSettings();
    const QChar saved = fs.decimalSeparator;
    // A comma as the local separator must not reach the XML text, which keeps the dot.
    fs.decimalSeparator = u',';
    EXPECT_EQ(TXMLData::FloatToDotText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(TXMLData::VariantToXmlText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(TXMLData::FloatToDotText(0.1), QStringLiteral("0.1"));
    fs.decimalSeparator = saved;
}

TEST(XmlData, VariantsByKind)
{
    const QDateTime when(QDate(2023, 12, 31), QTime(23, 59, 58));
    struct Case
    {
        QVariant value;
        const char *expected;
    };
    // An invalid variant gives empty text but Null gives the word NULL; a date-time loses its time
    // here, and a type without a rule, such as QPoint, gives empty text.
    const Case cases[] = {
        {QVariant(), ""},
        {xp::varNull(), "NULL"},
        {QVariant(qint16(-12)), "-12"},
        {QVariant(qint32(123456)), "123456"},
        {QVariant(qint64(-9000000000LL)), "-9000000000"},
        {QVariant(quint8(200)), "200"},
        {QVariant(quint64(18000000000000000000ULL)), "18000000000000000000"},
        {QVariant(1.25f), "1.25"},
        {xp::varFromCurrency(3.5), "3.5"},
        {QVariant(when), "2023-12-31"},
        {xp::varFromDateTime(xp::dateTimeToDays(when)), "2023-12-31"},
        {QVariant(QByteArray("\x01\xFF", 2)), "0x01FF"},
        {QVariant(true), "true"},
        {QVariant(QStringLiteral("<ф>")), "&lt;ф&gt;"},
        {QVariant(QPoint(1, 2)), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TXMLData::VariantToXmlText(c.value), QString::fromUtf8(c.expected)) << c.value.typeName();
}

} // namespace
