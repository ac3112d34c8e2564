// Numbers and dates shown through their cells' format codes, and the error
// values of the model.
#include "NumberFormat.h"
#include "Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

namespace {

using namespace xp;

TEST(NumberFormat, NumbersByTheirCodes)
{
    // Results use a decimal comma and a no-break space between thousands. A trailing comma in the
    // code divides by 1000, so 1234567 gives 1234.567 and shows as 1 235. With "##0.0E+0" the
    // exponent moves in steps of three: 12345 becomes 12,3E+3. A negative that rounds to zero
    // loses its sign, and "_)" leaves a space.
    struct Case
    {
        double value;
        const char *code;
        const char16_t *shown;
    } cases[] = {
        {12, "", u"12"},
        {-3.5, "General", u"-3,5"},
        {1.0 / 3, "", u"0,3333333333"},
        {1234.567, "0", u"1235"},
        {1234.567, "0.00", u"1234,57"},
        {0.5, "#.##", u",5"},
        {2, "0.0#", u"2,0"},
        {1234567.891, "#,##0.00", u"1\u00A0234\u00A0567,89"},
        {-1234.5, "#,##0", u"-1\u00A0235"},
        {1234567, "#,##0,", u"1\u00A0235"},
        {0.256, "0%", u"26%"},
        {0.256, "0.0%", u"25,6%"},
        {12345, "0.00E+00", u"1,23E+04"},
        {0.00012, "0.0E+0", u"1,2E-4"},
        {12345, "##0.0E+0", u"12,3E+3"},
        {5, "000", u"005"},
        {1234, "00-00", u"12-34"},
        {7, "0 \"шт.\"", u"7 шт."},
        {7, "\\№0", u"№7"},
        {-7, "0;(0)", u"(7)"},
        {0, "0;(0);\"нет\"", u"нет"},
        {-0.001, "0.0", u"0,0"},
        {3, "[Red]0.0_)", u"3,0 "},
        {42, "[$-419]0", u"42"},
    };
    // Codes are decoded as UTF-8 because some contain Cyrillic letters or the № sign.
    for (const Case &c : cases)
        EXPECT_EQ(formatSpreadsheetNumber(c.value, QString::fromUtf8(c.code)), QString::fromUtf16(c.shown))
            << c.code << " " << c.value;
}

TEST(NumberFormat, DatesAndTimesByTheirCodes)
{
    // The 9.6 seconds test rounding: "hh:mm:ss" shows 10, while "mm:ss.0" keeps 09,6. In the
    // latter "mm" means minutes, because seconds follow it.
    const QVariant moment(QDateTime(QDate(2026, 11, 11), QTime(14, 5, 9, 600)));
    struct Case
    {
        // A plain double counts days, so 1.5 under "[h]:mm" gives 36 hours without wrapping at 24.
        // With an empty code the type of the value decides whether a date, a time or both are
        // shown, and text ignores a number code.
        QVariant value;
        const char *code;
        const char16_t *shown;
    } cases[] = {
        {moment, "dd.mm.yyyy", u"11.11.2026"},
        {moment, "d.m.yy", u"11.11.26"},
        {moment, "dd.mm.yyyy hh:mm", u"11.11.2026 14:05"},
        {moment, "hh:mm:ss", u"14:05:10"},
        {moment, "mm:ss.0", u"05:09,6"},
        {moment, "h:mm AM/PM", u"2:05 PM"},
        {moment, "dd mmm yyyy", u"11 ноя 2026"},
        {moment, "mmmm", u"Ноябрь"},
        {moment, "dddd", u"среда"},
        {moment, "", u"11.11.2026 14:05:10"},
        {QVariant(QDate(2026, 1, 2)), "", u"02.01.2026"},
        {QVariant(QTime(7, 30)), "", u"07:30:00"},
        {QVariant(1.5), "[h]:mm", u"36:00"},
        {QVariant(46337.0), "dd.mm.yyyy", u"11.11.2026"},
        {QVariant(QStringLiteral("текст")), "0.00", u"текст"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatSpreadsheetValue(c.value, QString::fromUtf8(c.code)), QString::fromUtf16(c.shown))
            << c.code;
}

TEST(CellErrors, CodesTextsAndValues)
{
    struct Case
    {
        CellErrorCode code;
        int number;
        const char *text;
    } cases[] = {
        {CellErrorCode::Null, 0x00, "#NULL!"},      {CellErrorCode::DivideByZero, 0x07, "#DIV/0!"},
        {CellErrorCode::Value, 0x0F, "#VALUE!"},    {CellErrorCode::Reference, 0x17, "#REF!"},
        {CellErrorCode::Name, 0x1D, "#NAME?"},      {CellErrorCode::Number, 0x24, "#NUM!"},
        {CellErrorCode::NotAvailable, 0x2A, "#N/A"},
    };
    // Each code is taken to its text and back, matched from its number, and wrapped in a variant
    // and unwrapped, so the mappings cannot drift apart unnoticed.
    for (const Case &c : cases) {
        EXPECT_EQ(cellErrorText(c.code), QLatin1String(c.text));
        EXPECT_EQ(cellErrorFromText(QLatin1String(c.text)), c.code);
        EXPECT_EQ(cellErrorFromCode(c.number), c.code);
        const QVariant v = errorValue(c.code);
        EXPECT_TRUE(isErrorValue(v));
        EXPECT_EQ(errorCodeOf(v), c.code);
    }
    EXPECT_FALSE(cellErrorFromText(QStringLiteral("#ОШИБКА")));
    // 0x08 lies between two valid codes, so the lookup has to match exactly and not pick the
    // nearest.
    EXPECT_FALSE(cellErrorFromCode(0x08));
    // 7 is also the number of #DIV/0!, yet a plain integer must not be taken for an error.
    EXPECT_FALSE(isErrorValue(QVariant(7)));
    // A sheet keeps an error value as any other.
    Workbook book;
    Worksheet &ws = book.addSheet(QStringLiteral("Лист1"));
    ws.setValue(0, 0, errorValue(CellErrorCode::DivideByZero));
    EXPECT_TRUE(isErrorValue(ws.value(0, 0)));
    EXPECT_EQ(errorCodeOf(ws.value(0, 0)), CellErrorCode::DivideByZero);
}

} // namespace
