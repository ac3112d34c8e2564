#pragma once

#include <QMap>
#include <QString>

namespace xp::testing {

// KEY=VALUE lines of a file the test fixtures write; empty when the file
// cannot be read.
QMap<QString, QString> readEnvFile(const QString &fileName);

} // namespace xp::testing
