#pragma once

#include <QByteArray>

class QIODevice;

namespace xp::report {

class Report;

// The template's text form: UTF-8 XML, one element per line with all its
// attributes on that line (a memo's font stands there as Font.Name="..."),
// only values that differ from the defaults, attributes in a fixed order, so
// that saving an unchanged template gives the same bytes. Attributes this
// version does not know are kept and written back; line breaks in texts stay
// on their line as character references.
class ReportXml
{
public:
    static QByteArray save(const Report &report);
    static void save(const Report &report, QIODevice &device);
    // Replaces the template (pages, styles, variables, script, name, file
    // name); datasets, settings and prepared pages stay. Raises
    // EReportXmlError with the line of the fault and leaves the report as it was.
    static void load(Report &report, const QByteArray &bytes);
    static void load(Report &report, QIODevice &device);
};

} // namespace xp::report
