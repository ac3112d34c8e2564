#pragma once

#include "ExportFilter.h"

#include <QString>

namespace xp::report {

class PreparedReport;

// PDF through Qt's PDF writer at 96 dpi, so that engine pixels are device
// pixels; one PDF page per prepared page, in its size. Qt always writes its
// own producer, so the information dictionary (title, creator, producer) is
// replaced by an incremental update appended to the file.
class PdfExport : public ExportFilter
{
public:
    QString creator;
    QString producer;
    QString title;
    // Qt's writer embeds the fonts it draws with (subsets) in any case; the
    // switch is kept for callers that set it.
    bool embedFonts = true;

    // Writes the pages to a file without running the callbacks.
    static void writePdf(const PreparedReport &pages, const QString &path, const QString &title,
                         const QString &creator, const QString &producer);

    QString extension() const override { return QStringLiteral(".pdf"); }
    QString formatName() const override { return QStringLiteral("PDF"); }

protected:
    void write(Report &report, const QString &path) override;
};

} // namespace xp::report
