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
    // Given the offered path, gives the path to write; empty cancels.
    using FileQuestion = std::function<QString(const QString &offeredPath)>;

    virtual ~ExportFilter();

    QString defaultFolder;
    QString fileName;
    Callback onBeforeExport;
    Callback onBeginExport;
    // Asked after the callbacks when set; without it the offered path is written.
    FileQuestion askFileName;

    // The report being exported; null outside an export.
    Report *report() const { return m_report; }
    // Runs the callbacks, then writes the report's prepared pages to the path
    // (the offered path when the path is empty, through the file question
    // when there is one). False when the question was cancelled: nothing is
    // written. Raises EReportError when the file cannot be written.
    bool exportReport(Report &report, const QString &path = QString());

    // fileName (else the report's file name, else its name) with the
    // filter's extension, in defaultFolder.
    QString offeredPath(const Report &report) const;
    virtual QString extension() const = 0;
    // The menu caption of the format.
    virtual QString formatName() const = 0;

protected:
    virtual void write(Report &report, const QString &path) = 0;

private:
    Report *m_report = nullptr;
};

} // namespace xp::report
