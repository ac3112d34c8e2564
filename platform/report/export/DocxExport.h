#pragma once

#include "ExportFilter.h"

namespace xp::report {

// An Office Open XML document: one section per prepared page, in its paper
// size, its margins where the page's objects begin; the objects as one table
// per page on the page's grid (see PageGrid).
class DocxExport : public ExportFilter
{
public:
    QString extension() const override { return QStringLiteral(".docx"); }
    QString formatName() const override { return QStringLiteral("DOCX"); }

protected:
    void write(Report &report, const QString &path) override;
};

} // namespace xp::report
