#pragma once

#include "DateUtils.h"
#include "VarUtils.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TStream;

// The SQL literal writers, one per kind of value, shared by the client
// program, its datasets and the data-service stand-in. Their output is pasted
// into SQL unchanged. None of them touches a program-wide setting. Where the
// empty value has a form of its own the writer's comment says so.
namespace qdmDataSet {

// Shortest general form, up to 15 significant digits, always a full stop.
QString FloatToSqlStr(double Value);
// 'yyyy-mm-dd'; values below 2.0 give '1900-01-01'.
QString SqlDateLiteral(TDateTime Value);
// 'yyyy-mm-dd hh:nn:ss': the date clamped as SqlDateLiteral does, the time of
// day of the value passed in.
QString SqlDateTimeLiteral(TDateTime Value);
// ">='1900-01-01'" when both are empty (at most 2.0), else
// "BETWEEN <from> AND <to>".
QString SqlDateRangeCondition(TDateTime From, TDateTime To);
// The PostgreSQL literal of a text: 'text', or E'text' with backslash
// escapes when it holds backspace, tab, line feed, carriage return, Ctrl-Z
// (written \x1A: PostgreSQL reads \Z as a plain Z), a double or single quote
// or a backslash. Quotes are never doubled. NUL cannot travel in a
// PostgreSQL text and raises EConvertError.
QString SqlStringLiteral(const QString &Text);
// The value with at most four decimals, as a quoted text.
QString CurrToSqlStr(const xp::Currency &Value);
QString BoolToSqlStr(bool Value);

// Byte strings: E'\\x<hex>', the bytea hex form inside an escape string.
// Empty is "null" here and in VariantAsSQL; StreamToSqlHex alone writes the
// prefix and the closing quote for it.
QString StreamToSqlBytea(TStream &Stream);
QString StreamToSqlBytea(const QByteArray &Bytes);
QString BytesToSqlBytea(const void *Buffer, qint64 Size);
QString StreamToSqlHex(TStream &Stream);
// Every byte from position 0 as two upper-case hex digits; leaves the stream
// at its end.
QString StreamToHexText(TStream &Stream);
// "null" for length 0, else the hex digits as a plain quoted text.
QString BytesToSqlHexLiteral(const void *Buffer, qint64 Length);
QString BytesToSqlHexLiteral(const QByteArray &Bytes);

// Integer arrays and lists, the numbers joined by "," without blanks.
// "ARRAY[1,2]::integer[]", "ARRAY[]::integer[]" for none.
QString IntArrayToSqlArray(const QList<int> &Values);
// The same, "NULL::integer[]" for none.
QString IntArrayToSqlArrayOrNull(const QList<int> &Values);
// "1,2"; empty for none.
QString IntArrayToCsv(const QList<int> &Values);
// "1,2"; "0" for none, so that an IN list is never empty.
QString IntArrayToCsvOrZero(const QList<int> &Values);

// By the variant's kind (xp::varKind): Empty and Null "NULL"; integers as
// digits; double FloatToSqlStr; float and currency CurrToSqlStr; dates
// SqlDateLiteral; byte arrays (OLE strings) StreamToSqlBytea; bool
// BoolToSqlStr; texts SqlStringLiteral. Other kinds raise Exception
// "VariantAsSQL: Неверный тип " and the variant's text.
QString VariantAsSQL(const QVariant &Value);

// Small text helpers the literal writers' callers share.
// The text without its last Count characters, counted as UTF-8 sequences.
QString Utf8DropRight(const QString &Text, int Count);
// Index of the first equal item, -1 when none.
int IndexOfText(const QString &Text, const QStringList &Array, bool IgnoreCase);
bool TextInArray(const QString &Text, const QStringList &Array, bool IgnoreCase);

} // namespace qdmDataSet

namespace xp {

// The SQL as it may be logged: when it holds a stored password form ("*"
// and 40 hex digits), every string literal's content ('...', E'...' and
// dollar-quoted bodies) is replaced by "***".
QString maskSecretLiterals(const QString &sql);

} // namespace xp
