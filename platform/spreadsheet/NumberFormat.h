#pragma once

#include "FormatSettings.h"

#include <QString>
#include <QVariant>

namespace xp {

// The text a spreadsheet shows for a number or a date-time value under an
// Excel-style number format code:
// - up to four sections "positive;negative;zero;text" (a negative number
//   shown through its own section loses its minus sign);
// - number placeholders 0 # ?, the decimal point, the thousands comma and
//   trailing commas (thousands scaling), %, the exponent E+ / E-;
// - date and time parts y yy yyyy, m mm mmm mmmm mmmmm (minutes after an
//   hour or before seconds), d dd ddd dddd, h hh, s ss with decimals,
//   AM/PM and A/P, elapsed [h] [m] [s];
// - literals in quotes, after a backslash, _x (a space), *x (nothing), and
//   bracketed colours and locales, which add nothing.
// An empty code and "General" give the general form. The separators and
// the month and day names come from Settings.
QString formatSpreadsheetNumber(double Value, const QString &Code, const FormatSettings &Settings);
QString formatSpreadsheetNumber(double Value, const QString &Code);

// The same for a cell value: numbers by the code, QDate, QTime and
// QDateTime as their day numbers by the code (defaultDateFormatCode when it
// is empty or general); any other value as its text.
QString formatSpreadsheetValue(const QVariant &Value, const QString &Code, const FormatSettings &Settings);
QString formatSpreadsheetValue(const QVariant &Value, const QString &Code);

} // namespace xp
