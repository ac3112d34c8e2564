#include "SqlScript.h"

#include "SqlScanner.h"

namespace xp::ds {

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A word-like delimiter ("GO") must not be part of a longer word.
bool standsAlone(const QString &s, qsizetype i, const QString &delimiter)
{
    if (isIdentChar(delimiter.front()) && i > 0 && isIdentChar(s[i - 1]))
        return false;
    const qsizetype after = i + delimiter.size();
    if (isIdentChar(delimiter.back()) && after < s.size() && isIdentChar(s[after]))
        return false;
    return true;
}

} // namespace

QStringList splitSqlScript(const QString &sql, const QString &delimiter)
{
    QStringList pieces;
    auto flush = [&](qsizetype from, qsizetype to) {
        const QString piece = sql.mid(from, to - from).trimmed();
        if (!piece.isEmpty())
            pieces << piece;
    };
    if (delimiter.isEmpty()) {
        flush(0, sql.size());
        return pieces;
    }
    const qsizetype n = sql.size();
    qsizetype start = 0, i = 0;
    while (i < n) {
        const TSqlSpan span = sqlSpanAt(sql, i);
        if (span.part == TSqlPart::Code && QStringView(sql).mid(i).startsWith(delimiter)
            && standsAlone(sql, i, delimiter)) {
            flush(start, i);
            i += delimiter.size();
            start = i;
            continue;
        }
        i = span.end;
    }
    flush(start, n);
    return pieces;
}

} // namespace xp::ds
