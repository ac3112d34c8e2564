#pragma once

// The helpers a module's SQL code shares, so that no file writes its own
// copy: the data module, format texts ("%0:d", "%s") with every value
// through the SQL literal writers, one value of a query, and one field of a
// dataset's current row.

#include "Format.h"
#include "SqlText.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TBufDataset;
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

// The field of the current row by name; "" or 0 when the dataset has no such
// field or it is Null.
QString fieldText(TBufDataset &DataSet, const char *Name);
int fieldInt(TBufDataset &DataSet, const char *Name);
double fieldNumber(TBufDataset &DataSet, const char *Name);
// The same for a date or time field; an invalid value for none or Null.
QDate fieldDate(TBufDataset &DataSet, const char *Name);
QDateTime fieldDateTime(TBufDataset &DataSet, const char *Name);

} // namespace xp
