#pragma once

#include "FormatSettings.h"

#include <QString>
#include <QVariantList>

namespace xp {

// The class library's Format. A specifier is
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with index, width and precision as digits or "*" (taken from the next
// argument). A specifier without index takes the argument after the last one
// used, so "%d %d %0:d %d" of 10, 20 gives "10 20 10 20". Types:
//   d  integer (precision: at least that many digits)   u  unsigned
//   x  hexadecimal, upper case                           p  pointer
//   s  text (precision: at most that many characters)
//   f  fixed (precision decimals, 2 by default)          n  fixed with thousands
//   e  exponent form                                     g  general form
//   m  currency                                          %  a percent sign
// Widths and precisions count characters. Integer types take the integer
// QVariant kinds; f, e, g, n, m take float, double, xp::Currency and
// xp::VarDate; s takes QString, QChar and QByteArray (as UTF-8); p takes
// pointers. A missing argument or one of another kind raises EConvertError
// "Invalid argument index in format "<format>"", an incomplete specifier
// EConvertError "Invalid format specifier : "<format>"". An unknown type
// letter writes nothing; a "%" at the very end is dropped.
QString format(const QString &fmt, const QVariantList &args, const FormatSettings &fs);
QString format(const QString &fmt, const QVariantList &args);

} // namespace xp
