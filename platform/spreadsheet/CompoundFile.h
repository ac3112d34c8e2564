#pragma once

#include <QByteArray>
#include <QString>

namespace xp {

// The OLE2 compound file container of .xls workbooks: one stream inside a
// root storage (writing), any stream by name (reading).
QByteArray buildCompoundFile(const QString &streamName, const QByteArray &stream);
// The bytes of the named stream of the root storage; false when absent.
// ESpreadsheetError for a damaged container.
bool readCompoundStream(const QByteArray &file, const QString &streamName, QByteArray &stream);

} // namespace xp
