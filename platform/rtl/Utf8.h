#pragma once

#include <QString>

// Texts are QStrings in memory and UTF-8 on the wire. Rules that count
// "characters" count Unicode code points (a surrogate pair is one); rules that
// count "bytes" count the UTF-8 encoding. These helpers name which one they use.
namespace xp {

// Number of characters (code points).
qsizetype utf8Length(const QString &s);
// Number of bytes of the UTF-8 encoding.
qsizetype utf8ByteLength(const QString &s);

// count characters from the 1-based character position start; a start below
// 1 or beyond the end gives an empty text, a count past the end takes the rest.
QString utf8Copy(const QString &s, qsizetype start, qsizetype count);
// The text without count characters from the 1-based position start.
QString utf8Delete(const QString &s, qsizetype start, qsizetype count);
// 1-based character position of the first occurrence of needle, 0 when absent.
qsizetype utf8Pos(const QString &needle, const QString &s);

QString utf8LowerCase(const QString &s);
QString utf8UpperCase(const QString &s);

// The same text as QString::fromUtf8, made without its general decoder for
// texts of one- and two-byte sequences only (Latin and Cyrillic), which is
// what large query answers are made of; anything else goes to fromUtf8.
QString utf8ToQString(const char *data, qsizetype size);

// Trims control characters, blanks and the Unicode spaces (no-break space,
// ideographic space ...) at both ends.
QString utf8Trim(const QString &s);

} // namespace xp
