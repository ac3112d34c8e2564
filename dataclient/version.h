#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// A four-part version number (major.minor.release.build), as the updater
// compares them.
class TVersion
{
public:
    explicit TVersion(qint32 value = 0);
    TVersion(qint32 major, qint32 minor, qint32 release, qint32 build);

    // Reads a dotted text; returns how many parts were read (0 to 4). Parts not
    // given are 0; Tail gets what was left unread.
    qint32 Parse(const QString &text);
    // Negative when a is the older version, 0 when equal, positive when newer.
    static qint32 Compare(const QString &a, const QString &b);
    qint32 Compare(const TVersion &other) const;
    QString ToString() const;
    bool IsZero() const;
    // Copies the four parts; Tail stays.
    void Assign(const TVersion &source);

    qint32 Major = 0;
    qint32 Minor = 0;
    qint32 Release = 0;
    qint32 Build = 0;
    QString Tail;
};

namespace xp {

// Text to 32-bit integer (nullopt when it is none) as the class library converts it: optional sign, then
// decimal digits or hex digits after "$" or "0x"; no blanks. Hex may use all
// 32 bits ("$FFFFFFFF" is -1); decimal must lie within the qint32 range.
std::optional<qint32> strToIntOpt(const QString &text);

} // namespace xp
