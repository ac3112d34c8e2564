#pragma once

#include <QString>

// Text basics as the class library defines them.
namespace xp {

// Trims the characters at or below the blank (blanks and control characters);
// other spaces such as the no-break space stay (see utf8Trim).
QString trim(const QString &s);
QString trimLeft(const QString &s);
QString trimRight(const QString &s);

// Integer text as the class library reads it: leading blanks and tabs, an
// optional sign, then decimal digits or a prefixed number ("$" or "0x" hex,
// "&" octal, "%" binary). Nothing may follow; out-of-range values fail.
bool tryStrToInt64(const QString &s, qint64 &value);
bool tryStrToInt(const QString &s, int &value);
// Raises EConvertError "\"<text>\" is an invalid integer".
int strToInt(const QString &s);
qint64 strToInt64(const QString &s);
int strToIntDef(const QString &s, int defaultValue);

} // namespace xp
