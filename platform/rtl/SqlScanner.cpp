/*
 * Cuts SQL text into spans in one forward pass and works on the result. sqlSpanAt decides from the
 * character at a position and its neighbours what starts there, and sqlSpans repeats it from each
 * span's end, so the spans cover the text without gaps or overlaps. The later functions decode,
 * rewrite or search the text span by span. No state is kept between calls, and a span holds only
 * offsets, so it is good just for the text it was made from.
 */
#include "SqlScanner.h"

namespace xp {

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Starts at the opening quote and returns the position after the closing one. closed is only ever
// set to false here, so the caller must pass it in as true.
qsizetype literalEnd(QStringView s, qsizetype i, bool escapes, bool &closed)
{
    const qsizetype n = s.size();
    ++i;
    while (i < n) {
        if (escapes && s[i] == u'\\') {
            // Skipping two keeps an escaped quote from ending the literal. A backslash as the last
            // character moves i past n, which ends the loop and returns n.
            i += 2;
            continue;
        }
        if (s[i] == u'\'') {
            // In 'a''b' the quotes at 2 and 3 are a pair, so the scan goes on at 4 and returns 6.
            if (i + 1 < n && s[i + 1] == u'\'') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    closed = false;
    return n;
}

// The tag of a dollar quote starting at i ("$$" or "$name$"), or empty.
QStringView dollarTag(QStringView s, qsizetype i)
{
    // A dollar sign right after a word character belongs to that word, as in a$b$.
    if (i > 0 && isIdentChar(s[i - 1]))
        return {};
    // "$1" is a parameter, not a quote.
    if (i + 1 < s.size() && s[i + 1].isDigit())
        return {};
    qsizetype j = i + 1;
    while (j < s.size() && s[j] != u'$') {
        if (!isIdentChar(s[j]))
            return {};
        ++j;
    }
    if (j >= s.size())
        return {};
    // The tag keeps both dollar signs, so the caller can search for the same text as the closing
    // tag.
    return s.mid(i, j - i + 1);
}

qsizetype blockCommentEnd(QStringView s, qsizetype i, bool &closed)
{
    const qsizetype n = s.size();
    int depth = 1;
    // Both characters of the opening mark are skipped, so its star cannot also begin an end mark.
    // With one inner comment the depth goes 1, 2, 1, 0.
    i += 2;
    while (i < n) {
        if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') {
            ++depth;
            i += 2;
        } else if (s[i] == u'*' && i + 1 < n && s[i + 1] == u'/') {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    closed = false;
    return n;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

// i must lie inside the text, as s[i] is read unchecked, and not within a quote or comment, which
// would go unnoticed. The span starts as one Code character and stays so when no case fits, as for
// a lone minus.
TSqlSpan sqlSpanAt(QStringView s, qsizetype i)
{
    const qsizetype n = s.size();
    TSqlSpan span;
    span.begin = i;
    span.end = i + 1;
    const QChar c = s[i];
    const QChar next = i + 1 < n ? s[i + 1] : QChar();
    if (c == u'\'') {
        span.part = TSqlPart::Literal;
        span.escapes = i > 0 && (s[i - 1] == u'E' || s[i - 1] == u'e') && (i < 2 || !isIdentChar(s[i - 2]));
        span.end = literalEnd(s, i, span.escapes, span.closed);
    } else if (c == u'"') {
        span.part = TSqlPart::Identifier;
        const qsizetype close = s.indexOf(u'"', i + 1);
        span.closed = close >= 0;
        span.end = span.closed ? close + 1 : n;
    } else if (c == u'-' && next == u'-') {
        span.part = TSqlPart::LineComment;
        const qsizetype lineEnd = s.indexOf(u'\n', i + 2);
        // The line feed stays outside the comment and begins the next piece. A line comment that
        // runs to the end of the text still counts as closed.
        span.end = lineEnd < 0 ? n : lineEnd;
    } else if (c == u'/' && next == u'*') {
        span.part = TSqlPart::BlockComment;
        span.end = blockCommentEnd(s, i, span.closed);
    } else if (c == u'$') {
        const QStringView tag = dollarTag(s, i);
        if (!tag.isEmpty()) {
            span.part = TSqlPart::DollarQuoted;
            // The search starts behind the opening tag, which would otherwise match itself.
            const qsizetype close = s.indexOf(tag, i + tag.size());
            span.closed = close >= 0;
            span.end = span.closed ? close + tag.size() : n;
        }
    }
    return span;
}

QList<TSqlSpan> sqlSpans(QStringView sql)
{
    QList<TSqlSpan> spans;
    qsizetype i = 0;
    while (i < sql.size()) {
        const TSqlSpan span = sqlSpanAt(sql, i);
        if (span.part == TSqlPart::Code && !spans.isEmpty() && spans.last().part == TSqlPart::Code)
            spans.last().end = span.end;
        else
            spans.append(span);
        // A span is at least one character long, so the loop always moves on. Going on from its
        // end keeps quotes inside a comment or literal from opening a piece.
        i = span.end;
    }
    return spans;
}

QString sqlLiteralValue(QStringView sql, const TSqlSpan &span)
{
    // An open literal has no closing quote to leave out.
    const qsizetype end = span.closed ? span.end - 1 : span.end;
    QString out;
    out.reserve(end - span.begin);
    for (qsizetype i = span.begin + 1; i < end; ++i) {
        const QChar c = sql[i];
        if (c == u'\'') {
            out += c; // the first of two
            ++i;
            continue;
        }
        // The last test keeps a backslash that ends an open literal as plain text.
        if (!span.escapes || c != u'\\' || i + 1 >= end) {
            out += c;
            continue;
        }
        const QChar e = sql[++i];
        switch (e.unicode()) {
        case '0': out += QChar(0); break;
        case 'b': out += QChar(8); break;
        case 't': out += QChar(9); break;
        case 'n': out += QChar(10); break;
        case 'r': out += QChar(13); break;
        case 'Z': out += QChar(26); break;
        case 'x': {
            // What SqlStringLiteral writes for Ctrl-Z.
            int code = 0, digits = 0;
            // For \x1A the code is 1 * 16 + 10 = 26. With no digit after it, the x stands for
            // itself.
            while (digits < 2 && i + 1 < end && hexDigit(sql[i + 1]) >= 0) {
                code = code * 16 + hexDigit(sql[++i]);
                ++digits;
            }
            out += digits > 0 ? QChar(code) : e;
            break;
        }
        default: out += e; break;
        }
    }
    return out;
}

QString escapeSemicolonsInLiterals(QStringView sql)
{
    QString out;
    out.reserve(sql.size());
    for (const TSqlSpan &span : sqlSpans(sql)) {
        if (span.part != TSqlPart::Literal) {
            out += sql.mid(span.begin, span.end - span.begin);
            continue;
        }
        // The literal opened again must read its backslashes as before.
        const QLatin1String splice = span.escapes ? QLatin1String("'||CHR(59)||E'") : QLatin1String("'||CHR(59)||'");
        // The literal's own quotes are copied too: 'a;b' becomes 'a'||CHR(59)||'b'. The E of an
        // escaping literal is in the Code piece before it and already copied.
        for (qsizetype i = span.begin; i < span.end; ++i) {
            const QChar c = sql[i];
            if (span.escapes && c == u'\\' && i + 1 < span.end) {
                // "\;" is a semicolon too; any other escape stays whole.
                if (sql[i + 1] == u';')
                    out += splice;
                else
                    out += sql.mid(i, 2);
                ++i;
            } else if (c == u';') {
                out += splice;
            } else {
                out += c;
            }
        }
    }
    return out;
}

QString sqlUncutIdentifier(QStringView sql, const QString &name)
{
    // A UTF-8 character takes at most four bytes, so a cut name has 60 to 63 bytes; after 59 even
    // the longest would have fitted.
    constexpr qsizetype limit = 63;
    const QByteArray cut = name.toUtf8();
    // A name short of the limit by more than one character's bytes was not cut.
    if (cut.size() > limit || cut.size() < limit - 3)
        return name;
    // Two aliases alike up to the limit are both cut to the name: which one
    // the column is cannot be told, so the name stays.
    QString found;
    for (const TSqlSpan &span : sqlSpans(sql)) {
        if (span.part != TSqlPart::Identifier || !span.closed)
            continue;
        const QString alias = sql.mid(span.begin + 1, span.end - span.begin - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
        const QByteArray full = alias.toUtf8();
        if (full.size() <= limit || !full.startsWith(cut))
            continue;
        // The cut ends on a character boundary the next character would cross.
        const QByteArray next = QString(alias.mid(name.size(), 1)).toUtf8();
        // After 62 bytes a two-byte character would reach 64, so the cut fits this alias; a
        // one-byte character would have fitted in 63, so it does not.
        if (cut.size() + next.size() <= limit)
            continue;
        if (!found.isEmpty() && found != alias)
            return name;
        found = alias;
    }
    return found.isEmpty() ? name : found;
}

} // namespace xp
