#include "SqlScript.h"

namespace xp::ds {

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The tag of a dollar quote starting at i ("$$" or "$name$"), or empty.
QString dollarTag(const QString &s, qsizetype i)
{
    if (s[i] != QLatin1Char('$'))
        return QString();
    // "$1" is a parameter, not a quote.
    if (i + 1 < s.size() && s[i + 1].isDigit())
        return QString();
    qsizetype j = i + 1;
    while (j < s.size() && s[j] != QLatin1Char('$')) {
        if (!isIdentChar(s[j]))
            return QString();
        ++j;
    }
    if (j >= s.size())
        return QString();
    return s.mid(i, j - i + 1);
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
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            // E'...' takes backslash escapes; '' is a quote in both forms.
            const bool escapes = i > 0 && (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e'))
                                 && (i < 2 || !isIdentChar(sql[i - 2]));
            ++i;
            while (i < n) {
                if (escapes && sql[i] == QLatin1Char('\\')) {
                    i += 2;
                    continue;
                }
                if (sql[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && sql[i + 1] == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
            continue;
        }
        if (c == QLatin1Char('"')) {
            ++i;
            while (i < n && sql[i] != QLatin1Char('"'))
                ++i;
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (sql[i] == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else if (sql[i] == QLatin1Char('*') && i + 1 < n && sql[i + 1] == QLatin1Char('/')) {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            continue;
        }
        if (c == QLatin1Char('$') && (i == 0 || !isIdentChar(sql[i - 1]))) {
            const QString tag = dollarTag(sql, i);
            if (!tag.isEmpty()) {
                const qsizetype close = sql.indexOf(tag, i + tag.size());
                i = close < 0 ? n : close + tag.size();
                continue;
            }
        }
        if (QStringView(sql).mid(i).startsWith(delimiter) && standsAlone(sql, i, delimiter)) {
            flush(start, i);
            i += delimiter.size();
            start = i;
            continue;
        }
        ++i;
    }
    flush(start, n);
    return pieces;
}

} // namespace xp::ds
