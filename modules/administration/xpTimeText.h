#pragma once

#include <QString>
#include <QTime>

namespace xp::admin {

// A time typed by hand, with or without seconds; invalid when it is neither.
inline QTime timeFromText(const QString &Text)
{
    for (const QString &format : {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
        const QTime t = QTime::fromString(Text.trimmed(), format);
        if (t.isValid())
            return t;
    }
    return QTime();
}

} // namespace xp::admin
