#pragma once

#include "ExportFilter.h"

namespace xp::report {

// One sheet per prepared page (see reportWorkbook), written by the
// workbook's own ODS writer.
class OdsExport : public ExportFilter
{
public:
    QString extension() const override { return QStringLiteral(".ods"); }
    QString formatName() const override { return QStringLiteral("ODS"); }

protected:
    void write(Report &report, const QString &path) override;
};

} // namespace xp::report
