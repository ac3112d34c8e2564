#pragma once

#include "FormatSettings.h"

#include <QString>

// Floating-point text as the class library writes and reads it. Digits are
// the exact decimal value of the double, rounded half away from zero.
namespace xp {

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// ffGeneral: at most precision significant digits (1..15), trailing zeros
//   dropped; the exponent form ("1.5E-7", "1E20"; digits is not used) below
//   0.00001 or with more integer digits than the precision.
// ffExponent: precision significant digits, "E", the exponent's sign and at
//   least digits (at most 4) exponent digits: "1.50E+003".
// ffFixed: digits decimals (at most 18). ffNumber: the same with thousand
//   separators. ffCurrency: with the currency string, as the settings' currency
//   formats place it.
QString floatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const FormatSettings &fs = formatSettings());
// General form with 15 significant digits and the settings' decimal separator.
QString floatToStr(double value, const FormatSettings &fs = formatSettings());
// floatToStr with a full stop, whatever the settings say.
QString floatToStrDot(double value);

// Reads [sign] digits [decimal separator digits] [E [sign] digits] with the
// settings' decimal separator; no blanks, no thousand separators.
bool tryStrToFloat(const QString &s, double &value, const FormatSettings &fs = formatSettings());
// Raises EConvertError "\"<text>\" is an invalid float".
double strToFloat(const QString &s, const FormatSettings &fs = formatSettings());

} // namespace xp
