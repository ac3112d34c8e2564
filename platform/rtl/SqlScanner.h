#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace xp {

// The pieces an SQL text is made of, as PostgreSQL reads them. Everything
// that looks into SQL text for quotes, statement ends or secrets reads it
// through these, so that every reader agrees where a literal ends.
enum class TSqlPart { Code, Literal, Identifier, DollarQuoted, LineComment, BlockComment };

struct TSqlSpan
{
    TSqlPart part = TSqlPart::Code;
    qsizetype begin = 0; // a literal's opening quote (after the E of E'...')
    qsizetype end = 0;   // one past the last character
    bool escapes = false; // E'...': a backslash escapes the next character
    bool closed = true;   // the quote or comment ends before the text does
};

// The piece that starts at position i: a literal ('...', with E or e just
// before the quote and no word character before that, E'...'), a quoted
// identifier ("..."), a dollar-quoted body ($$...$$, $tag$...$tag$; "$1" is a
// parameter), a comment (-- up to the line end, nested /* */), else the one
// code character there. '' is a quote inside both literal forms. An open
// piece runs to the end of the text.
TSqlSpan sqlSpanAt(QStringView sql, qsizetype i);

// The whole text as consecutive pieces; neighbouring code characters make one
// Code piece.
QList<TSqlSpan> sqlSpans(QStringView sql);

// The text a Literal piece stands for: '' is one quote; in E'...' \b \t \n
// \r \Z \0 stand for their control characters, \x with one or two hex digits
// for that character, and a backslash before any other character for the
// character itself.
QString sqlLiteralValue(QStringView sql, const TSqlSpan &span);

// Every ";" inside a literal replaced by the literal closed, "||CHR(59)||"
// and the literal opened again in its own form, so that a split at ";"
// cannot cut the literal. Everything else is copied.
QString escapeSemicolonsInLiterals(QStringView sql);

// PostgreSQL cuts names longer than 63 bytes (UTF-8) to whole characters
// within 63: a result column named Name may stand for a longer quoted alias
// of the text. That alias when Name is such a cut of one alias only (however
// often the text names it), else Name.
QString sqlUncutIdentifier(QStringView sql, const QString &name);

} // namespace xp
