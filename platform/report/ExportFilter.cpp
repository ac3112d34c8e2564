#include "ExportFilter.h"

#include "Report.h"
#include "ReportError.h"

#include <QDir>
#include <QScopeGuard>

namespace xp::report {

ExportFilter::~ExportFilter() = default;

void ExportFilter::exportReport(Report &report, const QString &path)
{
    m_report = &report;
    const auto leave = qScopeGuard([this] { m_report = nullptr; });
    if (onBeforeExport)
        onBeforeExport(*this);
    if (onBeginExport)
        onBeginExport(*this);
    QString target = path;
    if (target.isEmpty()) {
        QString name = !fileName.isEmpty() ? fileName : report.fileName;
        if (name.isEmpty())
            name = report.name;
        if (!name.endsWith(extension(), Qt::CaseInsensitive))
            name += extension();
        target = QDir(defaultFolder).filePath(name);
    }
    write(report, target);
}

} // namespace xp::report
