#pragma once

#include <QList>
#include <QString>

namespace xp {

// The integers of a comma text, in order; any other item is dropped, so the
// result is safe to paste into SQL.
inline QList<int> CsvInts(const QString &Csv)
{
    QList<int> ids;
    for (const QString &part : Csv.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

} // namespace xp
