/*
 * Splits each line at its first '=', so A=b=c gives A the value b=c; a repeated key keeps its last
 * value.
 */
#include "EnvFile.h"

#include <QFile>

namespace xp::testing {

QMap<QString, QString> readEnvFile(const QString &fileName)
{
    QMap<QString, QString> values;
    QFile f(fileName);
    if (fileName.isEmpty() || !f.open(QIODevice::ReadOnly))
        return values;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' or without a key are skipped.
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

} // namespace xp::testing
