/*
 * Turns doubles into text and back with the separators and currency patterns of the settings. For
 * output, a finite value is split into decimal digits and an exponent, rounded once on those
 * digits, and then laid out as general, exponent, fixed, grouped or currency text. For input, the
 * text is checked character by character and rewritten with a point before Qt converts it.
 * Infinities and NaN have to be handled before the split, because their text has no digits or
 * exponent to take apart.
 */
#include "FloatText.h"

#include "Exception.h"

#include <cmath>

namespace xp {

namespace {

// |value| = d1.d2d3... x 10^exp, with 40 significant digits to round from.
struct Decimal
{
    QByteArray digits;
    int exp = 0;
    // Survives rounding to zero, so code that writes a sign has to look at zero as well.
    bool negative = false;
    bool zero = true;
};

// Splits the text of the scientific form: 1234.5 prints as 1.2345...e+03, which gives the digits
// 12345000... and exp 3.
Decimal decompose(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0.0) {
        d.digits = "0";
        return d;
    }
    d.zero = false;
    const QByteArray text = QByteArray::number(std::fabs(value), 'e', 39);
    const qsizetype e = text.indexOf('e');
    for (qsizetype i = 0; i < e; ++i)
        if (text.at(i) != '.')
            d.digits += text.at(i);
    d.exp = text.mid(e + 1).toInt();
    return d;
}

// Keeps keep significant digits, rounding half away from zero. keep may be 0
// or negative when the value lies below the last kept decimal position.
void roundTo(Decimal &d, int keep)
{
    if (d.zero)
        return;
    // The value is then below a tenth of the last kept place and cannot round up: 0.004 with one
    // decimal has exp -3, so keep is -1 and the result is 0.
    if (keep < 0) {
        d = Decimal{QByteArray("0"), 0, d.negative, true};
        return;
    }
    if (keep >= d.digits.size()) {
        d.digits += QByteArray(keep - d.digits.size(), '0');
        return;
    }
    const bool up = d.digits.at(keep) >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits.at(i) == '9') {
            d.digits[i] = '0';
            --i;
        }
        // A carry stops at the first digit that is not 9. If it runs off the front, a new leading
        // 1 raises the exponent: 9.99 kept to two digits goes from 99 to 00 to 10 with exp 1. With
        // keep 0 the 1 is all that remains, so 0.05 to one decimal becomes 0.1.
        if (i >= 0) {
            d.digits[i] = char(d.digits.at(i) + 1);
        } else {
            d.digits.prepend('1');
            d.digits.truncate(qMax(keep, 1));
            ++d.exp;
        }
    }
    if (d.digits.isEmpty() || d.digits.count('0') == d.digits.size())
        d = Decimal{QByteArray("0"), 0, d.negative, true};
}

// The digit that stands for 10^power. Places outside the stored digits read as 0, which covers the
// zeros after the point in 0.05 and the place a carry adds on the left.
char digitAt(const Decimal &d, int power)
{
    const int index = d.exp - power;
    return index >= 0 && index < d.digits.size() ? d.digits.at(index) : '0';
}

QString groupThousands(const QString &integer, QChar separator)
{
    if (separator.isNull())
        return integer;
    QString out;
    const qsizetype n = integer.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes in wherever the digits left are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += integer.at(i);
    }
    return out;
}

// The unsigned fixed text with decimals places.
QString fixedDigits(double value, int decimals, QChar decimalSeparator, QChar thousandSeparator, bool &isZero)
{
    Decimal d = decompose(value);
    // Significant digits to keep are those before the point plus the decimals: 1234.5 with two
    // decimals keeps 3 + 1 + 2 = 6. Rounding may raise exp, so the integer part is read only
    // afterwards.
    roundTo(d, d.exp + 1 + decimals);
    // Tells the caller that nothing but zeros is left, so that -0.001 with two decimals shows as
    // 0.00 without a minus.
    isZero = d.zero;
    QString integer;
    for (int p = qMax(d.exp, 0); p >= 0; --p)
        integer += QLatin1Char(d.zero ? '0' : digitAt(d, p));
    QString out = groupThousands(integer, thousandSeparator);
    if (decimals > 0) {
        out += decimalSeparator;
        for (int p = -1; p >= -decimals; --p)
            out += QLatin1Char(d.zero ? '0' : digitAt(d, p));
    }
    return out;
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("Nan");
    return value > 0 ? QStringLiteral("+Inf") : QStringLiteral("-Inf");
}

QString exponentDigits(int exp, int minDigits)
{
    // The minimum width is held to 0 to 4, and a longer exponent is never cut: 120 with a width of
    // 2 stays 120.
    return QString::number(std::abs(exp)).rightJustified(qBound(0, minDigits, 4), u'0');
}

QString generalText(double value, int precision, QChar decimalSeparator)
{
    if (precision < 1 || precision > 15)
        precision = 15;
    Decimal d = decompose(value);
    if (d.zero)
        return QStringLiteral("0");
    // Judged on the value before rounding, while the upper limit below uses the rounded exponent:
    // 999.6 at precision 3 becomes 1 with exp 3 and so prints as 1E3.
    const bool tooSmall = std::fabs(value) < 0.00001;
    roundTo(d, precision);
    while (d.digits.size() > 1 && d.digits.endsWith('0'))
        d.digits.chop(1);
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    if (tooSmall || d.exp >= precision) {
        QString mantissa = QString::fromLatin1(d.digits.left(1));
        if (d.digits.size() > 1)
            mantissa += decimalSeparator + QString::fromLatin1(d.digits.mid(1));
        return sign + mantissa + u'E' + (d.exp < 0 ? QStringLiteral("-") : QString()) + QString::number(std::abs(d.exp));
    }
    QString out;
    if (d.exp >= 0) {
        out = QString::fromLatin1(d.digits.left(d.exp + 1));
        // Trailing zeros were chopped above, so those before the point are put back: 1200 has the
        // digits 12 and exp 3, and gets two zeros here.
        out += QString(qMax<qsizetype>(0, d.exp + 1 - d.digits.size()), u'0');
        if (d.digits.size() > d.exp + 1)
            out += decimalSeparator + QString::fromLatin1(d.digits.mid(d.exp + 1));
    } else {
        // Zeros between the point and the first digit number one less than the negated exponent:
        // 0.00012 has exp -4 and gets three.
        out = u'0' + QString(decimalSeparator) + QString(-d.exp - 1, u'0') + QString::fromLatin1(d.digits);
    }
    return sign + out;
}

QString exponentText(double value, int precision, int digits, QChar decimalSeparator)
{
    if (precision < 1 || precision > 15)
        precision = 15;
    Decimal d = decompose(value);
    roundTo(d, precision);
    if (d.zero)
        d.digits = QByteArray(precision, '0');
    QString out = d.negative && !d.zero ? QStringLiteral("-") : QString();
    out += QLatin1Char(d.digits.at(0));
    if (precision > 1)
        out += decimalSeparator + QString::fromLatin1(d.digits.mid(1, precision - 1));
    out += u'E';
    out += d.exp < 0 ? u'-' : u'+';
    out += exponentDigits(d.exp, digits);
    return out;
}

QString currencyText(double value, int decimals, const FormatSettings &fs)
{
    bool isZero = false;
    const QString number = fixedDigits(value, decimals, fs.decimalSeparator, fs.thousandSeparator, isZero);
    const QString &cur = fs.currencyString;
    // The number carries no sign; the pattern supplies it. A negative amount that rounds to zero
    // takes the positive pattern.
    if (!(value < 0) || isZero) {
        switch (fs.currencyFormat) {
        case 0: return cur + number;
        case 1: return number + cur;
        case 2: return cur + u' ' + number;
        default: return number + u' ' + cur;
        }
    }
    // With "$" as the currency, -1234.5 at two decimals and a comma for thousands reads
    // ($1,234.50) in pattern 0, -$1,234.50 in 1 and -1,234.50 $ in 8. Values outside 0 to 14 share
    // the last pattern.
    switch (fs.negCurrFormat) {
    case 0: return u'(' + cur + number + u')';
    case 1: return u'-' + cur + number;
    case 2: return cur + u'-' + number;
    case 3: return cur + number + u'-';
    case 4: return u'(' + number + cur + u')';
    case 5: return u'-' + number + cur;
    case 6: return number + u'-' + cur;
    case 7: return number + cur + u'-';
    case 8: return u'-' + number + u' ' + cur;
    case 9: return u'-' + cur + u' ' + number;
    case 10: return number + u' ' + cur + u'-';
    case 11: return cur + u' ' + number + u'-';
    case 12: return cur + u' ' + u'-' + number;
    case 13: return number + u'-' + u' ' + cur;
    case 14: return u'(' + cur + u' ' + number + u')';
    default: return u'(' + number + u' ' + cur + u')';
    }
}

} // namespace

QString floatToStrF(double value, TFloatFormat format, int precision, int digits, const FormatSettings &fs)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    switch (format) {
    case TFloatFormat::ffGeneral:
        return generalText(value, precision, fs.decimalSeparator);
    case TFloatFormat::ffExponent:
        return exponentText(value, precision, digits, fs.decimalSeparator);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
        bool isZero = false;
        // A null separator turns grouping off, which is the whole difference between ffFixed and
        // ffNumber. Decimals outside 0 to 18 are clamped.
        const QString number = fixedDigits(value, qBound(0, digits, 18), fs.decimalSeparator,
                                           format == TFloatFormat::ffNumber ? fs.thousandSeparator : QChar(), isZero);
        return (value < 0 && !isZero ? QStringLiteral("-") : QString()) + number;
    }
    case TFloatFormat::ffCurrency:
        return currencyText(value, qBound(0, digits, 18), fs);
    }
    return QString();
}

QString floatToStr(double value, const FormatSettings &fs)
{
    // Fifteen digits hide binary noise, so 0.1 + 0.2 reads 0.3; the text may therefore not read
    // back as the identical double.
    return floatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

QString floatToStrDot(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    // The point is fixed whatever the settings say, so the text does not change with them.
    return generalText(value, 15, u'.');
}

bool tryStrToFloat(const QString &s, double &value, const FormatSettings &fs)
{
    QString c;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
        c += s.at(i++);
    bool anyDigit = false;
    // isDigit also accepts digits of other scripts, so the code check keeps to ASCII.
    while (i < n && s.at(i).isDigit() && s.at(i).unicode() < 128) {
        c += s.at(i++);
        anyDigit = true;
    }
    if (i < n && s.at(i) == fs.decimalSeparator) {
        c += u'.';
        ++i;
        while (i < n && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            c += s.at(i++);
            anyDigit = true;
        }
    }
    // Digits on either side of the separator count, so a lone sign or separator is refused.
    if (!anyDigit)
        return false;
    if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
        c += u'e';
        ++i;
        if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
            c += s.at(i++);
        bool expDigit = false;
        while (i < n && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            c += s.at(i++);
            expDigit = true;
        }
        if (!expDigit)
            return false;
    }
    // Anything left over fails, including blanks and thousand separators; with a comma as the
    // decimal separator "1,5" reads as 1.5 but "1.5" stops at the point.
    if (i != n)
        return false;
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    // Set only on success; after a failure the caller's value is unchanged. Text too large for a
    // double, such as 1e999, counts as a failure.
    value = v;
    return true;
}

double strToFloat(const QString &s, const FormatSettings &fs)
{
    double v = 0;
    if (!tryStrToFloat(s, v, fs))
        throw EConvertError(QStringLiteral("\"%1\" is an invalid float").arg(s));
    return v;
}

} // namespace xp
