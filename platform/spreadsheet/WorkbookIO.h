#pragma once

#include "Workbook.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace xp {

// XmlSpreadsheet: the XML spreadsheet of Excel 2003 (.xml), written only.
enum class SpreadsheetFormat { Unknown, Xlsx, Xls, Ods, XmlSpreadsheet };

// The format the file name's extension names (ignoring case).
SpreadsheetFormat formatFromExtension(const QString &fileName);
// The format of an existing file: ZIP content with "mimetype" is ODS, with
// "[Content_Types].xml" XLSX; an OLE2 compound file is XLS. A file whose
// content says nothing falls back to its extension.
SpreadsheetFormat detectFormat(const QString &fileName);

// Writes by extension; overwrites an existing file. ESpreadsheetError for an
// unknown extension or content the format cannot hold, EFCreateError when
// the file cannot be created.
void writeWorkbook(const Workbook &workbook, const QString &fileName);
// EFOpenError for a missing or unreadable file, ESpreadsheetError for
// content that is not a workbook of a known format.
Workbook readWorkbook(const QString &fileName);
// Worksheet names in workbook order, without reading the cells.
QStringList readSheetNames(const QString &fileName);

// The formats one by one.
void writeXlsx(const Workbook &workbook, const QString &fileName);
void writeOds(const Workbook &workbook, const QString &fileName);
void writeXls(const Workbook &workbook, const QString &fileName);
// Cells, merges, column widths, row heights and formats; no pictures.
void writeXmlSpreadsheet(const Workbook &workbook, const QString &fileName);
Workbook readXlsx(const QString &fileName);
Workbook readOds(const QString &fileName);
Workbook readXls(const QString &fileName);
QStringList readXlsxSheetNames(const QString &fileName);
QStringList readOdsSheetNames(const QString &fileName);
QStringList readXlsSheetNames(const QString &fileName);

// Writes bytes to a file in one step (a temporary file renamed over the
// target), so a failed write leaves an existing file as it was.
void commitFile(const QString &fileName, const QByteArray &bytes);

} // namespace xp
