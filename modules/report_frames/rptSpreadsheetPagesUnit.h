#pragma once

#include <QByteArray>
#include <QString>

namespace xp {
class Workbook;
}
namespace xp::report {
class Report;
class Page;
} // namespace xp::report

// Turns the worksheets of a spreadsheet file into pages of a report, cell by
// cell: the first worksheet goes onto Page below its report-title band,
// each further one (at most 20 in all) onto a new page placed right after
// the previous, sized like Page. Page ends on the new empty page that
// follows the last worksheet. FormatName's extension tells the format; an
// unknown one, or a page without a report-title band, changes nothing. The
// reader's ESpreadsheetError (EFOpenError for a missing file) reaches the
// caller before anything is built.
void AddSpreadsheetPagesToReport(const QString &FormatName, const QString &FileName, xp::report::Report &Report,
                                 xp::report::Page *&Page);

// The same for a workbook at hand (no format, no title band: nothing).
void AddWorkbookPagesToReport(const xp::Workbook &Book, xp::report::Report &Report, xp::report::Page *&Page);

// The same for a file's bytes (a download of the file store): written to a
// temporary file of the same extension, which is removed afterwards.
void AddSpreadsheetBytesToReport(const QString &FileName, const QByteArray &Data, xp::report::Report &Report,
                                 xp::report::Page *&Page);
