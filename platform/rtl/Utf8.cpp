#include "Utf8.h"

#include <QList>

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

namespace {

// Decodes into out, which has room for size units; the number of units made,
// or -1 when a sequence is one the general decoder must take.
qsizetype decodeShortSequences(const uchar *p, qsizetype size, char16_t *out)
{
    const uchar *const end = p + size;
    char16_t *d = out;
    while (p < end) {
        if (*p < 0x80) {
            // A run of ASCII, eight bytes at a time where it can.
            while (end - p >= 8) {
                quint64 w;
                std::memcpy(&w, p, 8);
                if (w & 0x8080808080808080ULL)
                    break;
                for (int k = 0; k < 8; ++k)
                    d[k] = p[k];
                d += 8;
                p += 8;
            }
            while (p < end && *p < 0x80)
                *d++ = *p++;
            continue;
        }
        // A run of two-byte sequences.
        do {
            if (end - p < 2)
                return -1;
            const uchar c = p[0], c1 = p[1];
            if (uchar(c - 0xC2) > 0xDF - 0xC2 || (c1 & 0xC0) != 0x80)
                return -1;
            *d++ = char16_t(((c & 0x1F) << 6) | (c1 & 0x3F));
            p += 2;
        } while (p < end && *p >= 0x80);
    }
    return d - out;
}

} // namespace

QString utf8ToQString(const char *data, qsizetype size)
{
    // The empty text (null or not) as fromUtf8 makes it.
    if (size <= 0)
        return QString::fromUtf8(data, size);
    const auto *p = reinterpret_cast<const uchar *>(data);
    // Three- and four-byte sequences, a byte-order mark and bad bytes go to
    // the general decoder, with its own replacement rules.
    constexpr qsizetype Local = 256;
    if (size <= Local) {
        // Decoded on the stack, so that the text takes only the memory it needs.
        char16_t units[Local];
        const qsizetype n = decodeShortSequences(p, size, units);
        if (n < 0)
            return QString::fromUtf8(data, size);
        return QString(reinterpret_cast<const QChar *>(units), n);
    }
    QString out(size, Qt::Uninitialized);
    const qsizetype n = decodeShortSequences(p, size, reinterpret_cast<char16_t *>(out.data()));
    if (n < 0)
        return QString::fromUtf8(data, size);
    out.truncate(n);
    return out;
}

} // namespace xp
