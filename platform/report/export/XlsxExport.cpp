/*
 * Builds the workbook from the prepared pages and writes it to the path, passing report errors on
 * unchanged and turning other exceptions into one that names the file.
 */
#include "XlsxExport.h"

#include "Report.h"
#include "ReportError.h"
#include "SheetWorkbook.h"
#include "WorkbookIO.h"

namespace xp::report {

void XlsxExport::write(Report &report, const QString &path)
{
    try {
        xp::writeXlsx(reportWorkbook(report.prepared()), path);
    } catch (const EReportError &) {
        throw;
    } catch (const Exception &e) {
        throw EReportError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, e.message()));
    }
}

} // namespace xp::report
