#pragma once

#include "ExportFilter.h"

namespace xp::report {

// One sheet per prepared page (see reportWorkbook), written by the
// workbook's own XLSX writer.
class XlsxExport : public ExportFilter
{
public:
    QString extension() const override { return QStringLiteral(".xlsx"); }
    QString formatName() const override { return QStringLiteral("XLSX"); }

protected:
    void write(Report &report, const QString &path) override;
};

} // namespace xp::report
