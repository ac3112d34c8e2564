/*
 * Converts QVariants to text, integers, doubles and day counts. varKind first maps the Qt type to
 * a TVarKind, and each varTo function switches on that kind, so a new type has to be classified
 * there before the conversions can treat it specially. Currency and VarDate are value types of
 * their own, which keeps money and dates apart from plain doubles inside a variant. An Empty
 * variant converts to 0 or an empty text, whereas Null gives an empty text but makes the numeric
 * and date conversions raise.
 */
#include "VarUtils.h"

#include "DateFormat.h"
#include "Exception.h"
#include "FloatText.h"
#include "TextUtils.h"

#include <cmath>

namespace xp {

namespace {

// Type name for the cast error text. Kinds without a case here, numbers among them, show Qt's own
// type name, such as "int".
QString kindName(const QVariant &v)
{
    switch (varKind(v)) {
    case TVarKind::Empty: return QStringLiteral("Empty");
    case TVarKind::Null: return QStringLiteral("Null");
    case TVarKind::Boolean: return QStringLiteral("Boolean");
    case TVarKind::Date: return QStringLiteral("Date");
    case TVarKind::OleStr: return QStringLiteral("OleStr");
    case TVarKind::UString: return QStringLiteral("UnicodeString");
    default: return QString::fromLatin1(v.metaType().name());
    }
}

[[noreturn]] void castError(const QVariant &v, const char *target)
{
    throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                    .arg(kindName(v), QLatin1String(target)));
}

qint64 roundToInt64(double d, const QVariant &v)
{
    const double r = std::nearbyint(d);
    // The upper bound is 2^63 itself, excluded with >=, because the largest qint64 has no exact
    // double. NaN and infinities are caught by isfinite; converting any of these to qint64 would
    // be undefined.
    if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        castError(v, "Int64");
    return qint64(r);
}

QString textOf(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

} // namespace

Currency Currency::fromDouble(double value)
{
    // The amount is held as a whole number of ten-thousandths, so 1.25 becomes 12500 and further
    // decimals are rounded away here.
    const double r = std::nearbyint(value * 10000.0);
    if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        throw ERangeError(QStringLiteral("Currency value out of range"));
    return Currency{qint64(r)};
}

QString Currency::toText(QChar decimalSeparator) const
{
    const bool negative = scaled < 0;
    // The sign is split off first, since -5000 / 10000 is 0 and would lose it: -5000 gives "-0.5".
    // Subtracting as unsigned also covers the lowest qint64, whose magnitude doesn't fit the
    // signed type.
    const quint64 magnitude = negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString out = negative ? QStringLiteral("-") : QString();
    out += QString::number(magnitude / 10000);
    // Padding keeps the leading zeros of the fraction: 10500 leaves 500, padded to "0500" and cut
    // to "05", so the text is "1.05". A whole amount loses all four zeros and gets no separator.
    QString frac = QString::number(magnitude % 10000).rightJustified(4, u'0');
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (!frac.isEmpty())
        out += decimalSeparator + frac;
    return out;
}

QVariant varFromCurrency(double value)
{
    return QVariant::fromValue(Currency::fromDouble(value));
}

// Wrapped in VarDate so that varKind reports Date; a bare double would be taken as Double and
// printed as a number.
QVariant varFromDateTime(TDateTime value)
{
    return QVariant::fromValue(VarDate{value});
}

TVarKind varKind(const QVariant &v)
{
    if (!v.isValid())
        return TVarKind::Empty;
    // Tested ahead of the types, so whatever varIsNull accepts counts as Null whatever type it
    // carries.
    if (varIsNull(v))
        return TVarKind::Null;
    const QMetaType t = v.metaType();
    // The two custom types are compared here because their ids are assigned at run time and can't
    // be case labels.
    if (t == QMetaType::fromType<Currency>())
        return TVarKind::Currency;
    if (t == QMetaType::fromType<VarDate>())
        return TVarKind::Date;
    switch (t.id()) {
    case QMetaType::Short: return TVarKind::Smallint;
    case QMetaType::Int: return TVarKind::Integer;
    case QMetaType::Float: return TVarKind::Single;
    case QMetaType::Double: return TVarKind::Double;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return TVarKind::Date;
    case QMetaType::QByteArray: return TVarKind::OleStr;
    case QMetaType::Bool: return TVarKind::Boolean;
    case QMetaType::Char:
    case QMetaType::SChar: return TVarKind::ShortInt;
    case QMetaType::UChar: return TVarKind::Byte;
    case QMetaType::UShort: return TVarKind::Word;
    case QMetaType::UInt: return TVarKind::LongWord;
    case QMetaType::Long:
    case QMetaType::LongLong: return TVarKind::Int64;
    case QMetaType::ULong:
    case QMetaType::ULongLong: return TVarKind::QWord;
    case QMetaType::QString:
    case QMetaType::QChar: return TVarKind::UString;
    default: return TVarKind::Other;
    }
}

bool varKindIsInteger(TVarKind kind)
{
    switch (kind) {
    case TVarKind::Smallint:
    case TVarKind::Integer:
    case TVarKind::ShortInt:
    case TVarKind::Byte:
    case TVarKind::Word:
    case TVarKind::LongWord:
    case TVarKind::Int64:
    case TVarKind::QWord:
        return true;
    default:
        return false;
    }
}

bool varKindIsString(TVarKind kind)
{
    return kind == TVarKind::OleStr || kind == TVarKind::String || kind == TVarKind::UString;
}

QString varToStr(const QVariant &v, const FormatSettings &fs)
{
    const TVarKind kind = varKind(v);
    switch (kind) {
    case TVarKind::Empty:
    case TVarKind::Null:
        return QString();
    case TVarKind::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TVarKind::Single:
    case TVarKind::Double:
        return floatToStr(v.toDouble(), fs);
    case TVarKind::Currency:
        return v.value<Currency>().toText(fs.decimalSeparator);
    case TVarKind::Date:
        return dateTimeToStr(varToDateTime(v, fs), fs);
    // Kept apart from the other integers, which go through toLongLong: the largest unsigned value
    // would print as -1 there.
    case TVarKind::QWord:
        return QString::number(v.toULongLong());
    default:
        if (varKindIsInteger(kind))
            return QString::number(v.toLongLong());
        return textOf(v);
    }
}

qint64 varToInt64(const QVariant &v)
{
    const TVarKind kind = varKind(v);
    switch (kind) {
    case TVarKind::Empty:
        return 0;
    case TVarKind::Boolean:
        // True is -1 as a number, here and in varToDouble, not the 1 that Qt's own conversion
        // gives.
        return v.toBool() ? -1 : 0;
    case TVarKind::Single:
    case TVarKind::Double:
        return roundToInt64(v.toDouble(), v);
    case TVarKind::Currency:
        return roundToInt64(v.value<Currency>().toDouble(), v);
    case TVarKind::Date:
        return roundToInt64(varToDateTime(v), v);
    case TVarKind::QWord:
        return qint64(v.toULongLong());
    case TVarKind::OleStr:
    case TVarKind::UString: {
        qint64 r = 0;
        // Text has to be an integer in full: the text "2.5" raises, while a double 2.5 rounds to
        // 2. This failure is an EVariantError of its own, not the cast error used for unsuitable
        // kinds.
        if (!tryStrToInt64(textOf(v), r))
            throw EVariantError(QStringLiteral("Invalid variant type cast"));
        return r;
    }
    default:
        // Null also ends up in this branch and, being no integer kind, raises the cast error.
        if (varKindIsInteger(kind))
            return v.toLongLong();
        castError(v, "Int64");
    }
}

double varToDouble(const QVariant &v, const FormatSettings &fs)
{
    const TVarKind kind = varKind(v);
    switch (kind) {
    case TVarKind::Empty:
        return 0;
    case TVarKind::Boolean:
        return v.toBool() ? -1 : 0;
    case TVarKind::Single:
    case TVarKind::Double:
        return v.toDouble();
    case TVarKind::Currency:
        return v.value<Currency>().toDouble();
    case TVarKind::Date:
        return varToDateTime(v, fs);
    case TVarKind::QWord:
        return double(v.toULongLong());
    case TVarKind::OleStr:
    case TVarKind::UString: {
        double r = 0;
        if (!tryStrToFloat(textOf(v), r, fs))
            castError(v, "Double");
        return r;
    }
    default:
        if (varKindIsInteger(kind))
            return double(v.toLongLong());
        castError(v, "Double");
    }
}

// Numbers are taken as day counts with the time as fraction. Boolean has no case here and raises,
// unlike in the numeric conversions.
TDateTime varToDateTime(const QVariant &v, const FormatSettings &fs)
{
    const TVarKind kind = varKind(v);
    switch (kind) {
    case TVarKind::Empty:
        return 0;
    case TVarKind::Date:
        switch (v.metaType().id()) {
        case QMetaType::QDate:
            return dateToDays(v.toDate());
        case QMetaType::QDateTime:
            return dateTimeToDays(v.toDateTime());
        case QMetaType::QTime:
            // A time alone is its fraction of a day: 06:00 is 21600000 ms / 86400000 = 0.25. An
            // invalid time counts as 0.
            return v.toTime().isValid() ? v.toTime().msecsSinceStartOfDay() / 86400000.0 : 0.0;
        default:
            // VarDate is the one type left that varKind reports as Date, so a further date type
            // needs its own case above.
            return v.value<VarDate>().value;
        }
    case TVarKind::Single:
    case TVarKind::Double:
        return v.toDouble();
    case TVarKind::Currency:
        return v.value<Currency>().toDouble();
    case TVarKind::OleStr:
    case TVarKind::UString:
        return strToDateTime(textOf(v), fs);
    default:
        if (varKindIsInteger(kind))
            return double(v.toLongLong());
        castError(v, "Date");
    }
}

} // namespace xp
