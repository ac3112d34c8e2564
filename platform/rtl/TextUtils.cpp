/*
 * Trims text and reads integers. tryStrToInt64 is the one parser: tryStrToInt narrows its result
 * to int, and the remaining functions differ in what they do on failure, raising EConvertError or
 * giving the caller's default. No state is kept between calls.
 */
#include "TextUtils.h"

#include "Exception.h"

#include <limits>

namespace xp {

namespace {

bool isTrimmed(QChar c)
{
    return c.unicode() <= u' ';
}

} // namespace

QString trim(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isTrimmed(s.at(b)))
        ++b;
    while (e > b && isTrimmed(s.at(e - 1)))
        --e;
    // Untouched text is returned as it is, without building a new string; an all-blank text ends
    // with b equal to e and gives an empty one.
    return b == 0 && e == s.size() ? s : s.mid(b, e - b);
}

QString trimLeft(const QString &s)
{
    qsizetype b = 0;
    while (b < s.size() && isTrimmed(s.at(b)))
        ++b;
    return s.mid(b);
}

QString trimRight(const QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && isTrimmed(s.at(e - 1)))
        --e;
    return s.left(e);
}

bool tryStrToInt64(const QString &s, qint64 &value)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && (s.at(i) == u' ' || s.at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (s.at(i) == u'-' || s.at(i) == u'+')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && s.at(i) == u'$') {
        base = 16;
        ++i;
    } else if (i < n && s.at(i) == u'&') {
        base = 8;
        ++i;
    } else if (i < n && s.at(i) == u'%') {
        base = 2;
        ++i;
    } else if (i + 1 < n && s.at(i) == u'0' && (s.at(i + 1) == u'x' || s.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    // Rejects text without digits, such as "", "-" or "$"; the loop below would otherwise run zero
    // times and report 0 as a success.
    if (i >= n)
        return false;
    // Accumulate as a magnitude so that the most negative value still fits.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 acc = 0;
    for (; i < n; ++i) {
        const char16_t c = s.at(i).unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        if (digit >= base)
            return false;
        // Tested before multiplying, so acc never passes limit. With acc at 922337203685477580, a
        // last digit 8 gives (limit - 8) / 10 = 922337203685477579 for a positive number, which
        // fails, but 922337203685477580 for a negative one, which fits.
        if (acc > (limit - quint64(digit)) / quint64(base))
            return false;
        acc = acc * quint64(base) + quint64(digit);
    }
    // Negated as unsigned, since a magnitude of 2^63 has no positive qint64. value is written only
    // here, so a failed call leaves it alone.
    value = negative ? qint64(0 - acc) : qint64(acc);
    return true;
}

bool tryStrToInt(const QString &s, int &value)
{
    qint64 v = 0;
    if (!tryStrToInt64(s, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = int(v);
    return true;
}

int strToInt(const QString &s)
{
    int v = 0;
    if (!tryStrToInt(s, v))
        throw EConvertError(QStringLiteral("\"%1\" is an invalid integer").arg(s));
    return v;
}

qint64 strToInt64(const QString &s)
{
    qint64 v = 0;
    if (!tryStrToInt64(s, v))
        throw EConvertError(QStringLiteral("\"%1\" is an invalid integer").arg(s));
    return v;
}

int strToIntDef(const QString &s, int defaultValue)
{
    int v = 0;
    return tryStrToInt(s, v) ? v : defaultValue;
}

} // namespace xp
