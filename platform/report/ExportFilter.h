#pragma once

#include <QString>

#include <functional>

namespace xp::report {

class Report;

// Base of the export filters. The two callbacks run before anything is
// written, in this order: before export (a caller sets folder, creator ...),
// then begin export (a caller adjusts the report's objects).
class ExportFilter
{
public:
    using Callback = std::function<void(ExportFilter &filter)>;

    virtual ~ExportFilter();

    QString defaultFolder;
    QString fileName;
    Callback onBeforeExport;
    Callback onBeginExport;

    // The report being exported; null outside an export.
    Report *report() const { return m_report; }
    // Runs the callbacks, then writes the report's prepared pages to the path
    // (fileName in defaultFolder when the path is empty). Raises EReportError
    // when the file cannot be written.
    void exportReport(Report &report, const QString &path = QString());

protected:
    virtual QString extension() const = 0;
    virtual void write(Report &report, const QString &path) = 0;

private:
    Report *m_report = nullptr;
};

} // namespace xp::report
