#include "Utf8.h"

#include <cstring>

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

QString utf8ToQString(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const uchar *>(data);
    const uchar *const end = p + size;
    // First pass: the number of characters, and whether every sequence is one
    // this decoder takes. Eight ASCII bytes at a time where it can.
    qsizetype chars = 0;
    const uchar *q = p;
    while (q < end) {
        if (end - q >= 8) {
            quint64 w;
            std::memcpy(&w, q, 8);
            if ((w & 0x8080808080808080ULL) == 0) {
                q += 8;
                chars += 8;
                continue;
            }
        }
        const uchar c = *q;
        if (c < 0x80) {
            ++q;
        } else if (c >= 0xC2 && c <= 0xDF && end - q >= 2 && (q[1] & 0xC0) == 0x80) {
            q += 2;
        } else {
            // Three- and four-byte sequences, a byte-order mark, bad bytes:
            // the general decoder, with its own replacement rules.
            return QString::fromUtf8(data, size);
        }
        ++chars;
    }
    if (chars == size) // ASCII (also the empty text, null or not, as fromUtf8 makes it)
        return size == 0 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
    QString out(chars, Qt::Uninitialized);
    auto *d = reinterpret_cast<char16_t *>(out.data());
    for (q = p; q < end;) {
        const uchar c = *q;
        if (c < 0x80) {
            *d++ = c;
            ++q;
        } else {
            *d++ = char16_t(((c & 0x1F) << 6) | (q[1] & 0x3F));
            q += 2;
        }
    }
    return out;
}

} // namespace xp
