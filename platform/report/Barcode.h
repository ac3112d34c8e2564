#pragma once

#include "ReportObjects.h"

#include <QString>

#include <vector>

namespace xp::report {

// A bar code drawn from the text of its expression ("[Orders.\"number\"]"
// parts as in a memo): Code 128 (set B, printable ASCII) or a QR code
// (UTF-8 bytes).
class Barcode : public ReportObject
{
public:
    QString kindName() const override { return QStringLiteral("Barcode"); }

    BarcodeKind barcodeKind = BarcodeKind::Code128;
    QString text;
    // Code 128 only: the text printed under the bars.
    bool showText = true;
    QColor color = QColor(Qt::black);

    void saveAttributes(AttributeList &out) const override;
    void loadAttributes(AttributeList &in) override;

    // Module widths: true for a bar module, false for a space, quiet zones of
    // ten modules included. Raises EReportError for a character outside
    // printable ASCII or an empty text.
    static std::vector<bool> code128Modules(const QString &text);
    // Rows of dark modules, without the quiet zone. Raises EReportError when
    // the text does not fit a QR code.
    static std::vector<std::vector<bool>> qrMatrix(const QString &text);
};

} // namespace xp::report
