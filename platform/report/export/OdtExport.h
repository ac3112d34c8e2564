#pragma once

#include "ExportFilter.h"

namespace xp::report {

// An ODF text document: one page per prepared page, in its paper size, its
// margins where the page's objects begin; the objects as one table per page
// on the page's grid (see PageGrid).
class OdtExport : public ExportFilter
{
public:
    QString extension() const override { return QStringLiteral(".odt"); }
    QString formatName() const override { return QStringLiteral("ODT"); }

protected:
    void write(Report &report, const QString &path) override;
};

} // namespace xp::report
