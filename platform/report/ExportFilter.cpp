#include "ExportFilter.h"

#include "Report.h"
#include "ReportError.h"

#include <QDir>
#include <QScopeGuard>

namespace xp::report {

ExportFilter::~ExportFilter() = default;

QString ExportFilter::offeredPath(const Report &report) const
{
    QString name = !fileName.isEmpty() ? fileName : report.fileName;
    if (name.isEmpty())
        name = report.name;
    if (name.isEmpty())
        name = QStringLiteral("report");
    if (!name.endsWith(extension(), Qt::CaseInsensitive))
        name += extension();
    return QDir(defaultFolder).filePath(name);
}

bool ExportFilter::exportReport(Report &report, const QString &path)
{
    m_report = &report;
    const auto leave = qScopeGuard([this] { m_report = nullptr; });
    if (onBeforeExport)
        onBeforeExport(*this);
    if (onBeginExport)
        onBeginExport(*this);
    QString target = path;
    if (target.isEmpty()) {
        target = offeredPath(report);
        if (askFileName) {
            target = askFileName(target);
            if (target.isEmpty())
                return false;
        }
    }
    write(report, target);
    return true;
}

} // namespace xp::report
