#include "version.h"

#include <algorithm>
#include <limits>

namespace xp {

std::optional<qint32> strToIntOpt(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    // Hex may fill all 32 bits; decimal is limited by the sign.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    quint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        if (value > limit)
            return std::nullopt;
    }
    // Two's complement wrap gives -1 for $FFFFFFFF and -2147483648 for "-2147483648".
    quint32 bits = quint32(value);
    if (negative)
        bits = 0u - bits;
    return qint32(bits);
}

} // namespace xp

TVersion::TVersion(qint32 value)
    : Major(value), Minor(value), Release(value), Build(value)
{
}

TVersion::TVersion(qint32 major, qint32 minor, qint32 release, qint32 build)
    : Major(major), Minor(minor), Release(release), Build(build)
{
}

qint32 TVersion::Parse(const QString &text)
{
    qint32 count = 0;
    QString rest = text;
    Major = Minor = Release = Build = 0;
    Tail.clear();
    qint32 *const parts[] = {&Major, &Minor, &Release, &Build};
    for (qint32 *part : parts) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        QString piece;
        if (dot >= 0) {
            piece = rest.left(dot);
            rest.remove(0, dot + 1);
        } else {
            piece = rest;
            rest.clear();
        }
        const std::optional<qint32> value = xp::strToIntOpt(piece);
        if (!value)
            break;
        *part = *value;
        ++count;
        if (dot < 0)
            break;
    }
    Tail = rest;
    return count;
}

namespace {

// Only the sign matters to callers; keep it right even where the difference
// does not fit 32 bits.
qint32 saturatedDifference(qint32 a, qint32 b)
{
    const qint64 d = qint64(a) - qint64(b);
    return qint32(std::clamp<qint64>(d, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

} // namespace

qint32 TVersion::Compare(const QString &a, const QString &b)
{
    TVersion va(0);
    TVersion vb(0);
    va.Parse(a);
    vb.Parse(b);
    return va.Compare(vb);
}

qint32 TVersion::Compare(const TVersion &other) const
{
    if (Major != other.Major)
        return saturatedDifference(Major, other.Major);
    if (Minor != other.Minor)
        return saturatedDifference(Minor, other.Minor);
    if (Release != other.Release)
        return saturatedDifference(Release, other.Release);
    return saturatedDifference(Build, other.Build);
}

QString TVersion::ToString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(Major).arg(Minor).arg(Release).arg(Build);
}

bool TVersion::IsZero() const
{
    return Major == 0 && Minor == 0 && Release == 0 && Build == 0;
}

void TVersion::Assign(const TVersion &source)
{
    Major = source.Major;
    Minor = source.Minor;
    Release = source.Release;
    Build = source.Build;
}
