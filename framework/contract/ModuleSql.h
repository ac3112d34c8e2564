#pragma once

// The helpers a module's SQL code shares, so that no file writes its own
// copy: the data module, format texts ("%0:d", "%s") with every value
// through the SQL literal writers, and one value of a query.

#include "Format.h"
#include "SqlText.h"

#include <QString>
#include <QVariant>

class TxpDataModule;

// The program's data module; raises when start-up has not made it.
TxpDataModule &dataModule();

namespace xp {

// The first column of the query's first row; empty without a row.
QVariant sqlValue(const QString &SQL);
// The same as an integer; Default for no row or Null.
int sqlInt(const QString &SQL, int Default = 0);
// The same as the data module's text of it (GetStringFromSQL).
QString sqlText(const QString &SQL);

} // namespace xp
