#include "Utf8.h"

namespace xp {

namespace {

// Code-unit offset of the character with the 0-based index, or -1 when the
// text has fewer characters.
qsizetype unitOffset(const QString &s, qsizetype charIndex)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (charIndex > 0 && i < n) {
        if (s.at(i).isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate())
            i += 2;
        else
            ++i;
        --charIndex;
    }
    return charIndex == 0 ? i : -1;
}

bool isTrimmable(char32_t c)
{
    // DEL is no space: stored texts use it as a separator.
    return c <= 0x20 || (c > 0x7F && QChar::isSpace(c));
}

} // namespace

qsizetype utf8Length(const QString &s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

qsizetype utf8ByteLength(const QString &s)
{
    return s.toUtf8().size();
}

QString utf8Copy(const QString &s, qsizetype start, qsizetype count)
{
    if (start < 1 || count <= 0)
        return QString();
    const qsizetype from = unitOffset(s, start - 1);
    if (from < 0)
        return QString();
    const qsizetype to = unitOffset(s.mid(from), count);
    return to < 0 ? s.mid(from) : s.mid(from, to);
}

QString utf8Delete(const QString &s, qsizetype start, qsizetype count)
{
    if (start < 1 || count <= 0)
        return s;
    const qsizetype from = unitOffset(s, start - 1);
    if (from < 0)
        return s;
    const qsizetype len = unitOffset(s.mid(from), count);
    QString r = s;
    r.remove(from, len < 0 ? s.size() - from : len);
    return r;
}

qsizetype utf8Pos(const QString &needle, const QString &s)
{
    const qsizetype at = s.indexOf(needle);
    return at < 0 ? 0 : utf8Length(s.left(at)) + 1;
}

QString utf8LowerCase(const QString &s)
{
    return s.toLower();
}

QString utf8UpperCase(const QString &s)
{
    return s.toUpper();
}

QString utf8Trim(const QString &s)
{
    const QList<uint> u = s.toUcs4();
    qsizetype b = 0;
    qsizetype e = u.size();
    while (b < e && isTrimmable(u.at(b)))
        ++b;
    while (e > b && isTrimmable(u.at(e - 1)))
        --e;
    if (b == 0 && e == u.size())
        return s;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(u.constData()) + b, e - b);
}

} // namespace xp
