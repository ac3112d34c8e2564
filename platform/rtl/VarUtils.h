#pragma once

#include "DateUtils.h"
#include "FormatSettings.h"
#include "Variants.h"

#include <QMetaType>
#include <QVariant>

// The variant kinds of the class library over QVariant, and the conversions a
// variant cast does.
namespace xp {

// A currency value: fixed point with four decimals.
struct Currency
{
    qint64 scaled = 0; // value x 10000

    // Rounds to four decimals, halves to even; ERangeError outside the range.
    static Currency fromDouble(double value);
    double toDouble() const { return double(scaled) / 10000.0; }
    // General form: "12.5", "-3", "0.1235"; no thousand separators.
    QString toText(QChar decimalSeparator = u'.') const;
    bool operator==(const Currency &other) const { return scaled == other.scaled; }
};

// A variant of kind date: the day number (see TDateTime).
struct VarDate
{
    TDateTime value = 0;
    bool operator==(const VarDate &other) const { return value == other.value; }
};

QVariant varFromCurrency(double value);
QVariant varFromDateTime(TDateTime value);

// The standard variant type codes, and Other for everything without one.
enum class TVarKind {
    Empty = 0,
    Null = 1,
    Smallint = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    OleStr = 8,
    Boolean = 11,
    ShortInt = 16,
    Byte = 17,
    Word = 18,
    LongWord = 19,
    Int64 = 20,
    QWord = 21,
    String = 256,
    UString = 258,
    Other = -1,
};

// QString is a Unicode string, QByteArray an OLE string; float single; double
// double; Currency currency; QDate, QDateTime, QTime and VarDate dates; the
// integer types by their width and sign.
TVarKind varKind(const QVariant &v);
bool varKindIsInteger(TVarKind kind);
bool varKindIsString(TVarKind kind);

// The variant's text as VarToStr gives it: empty for Empty and Null, "True" or
// "False", numbers in general form with the settings' decimal separator, dates
// as "c" (the short date, then the long time unless it is midnight).
QString varToStr(const QVariant &v, const FormatSettings &fs = formatSettings());

// Casts: Empty gives 0; Null and kinds without a number raise
// EVariantTypeCastError; a text that is no number raises EVariantError
// "Invalid variant type cast"; floats round halves to even; true is -1.
qint64 varToInt64(const QVariant &v);
double varToDouble(const QVariant &v, const FormatSettings &fs = formatSettings());
// Numbers are day numbers; texts are read with strToDateTime.
TDateTime varToDateTime(const QVariant &v, const FormatSettings &fs = formatSettings());

} // namespace xp

Q_DECLARE_METATYPE(xp::Currency)
Q_DECLARE_METATYPE(xp::VarDate)
