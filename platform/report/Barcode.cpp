#include "Barcode.h"

#include "ObjectsEnum.h"
#include "ReportError.h"

#include <qrencode.h>

#include <memory>

namespace xp::report {

namespace {

// Bar and space widths of the 106 symbols and the stop pattern.
constexpr const char *kCode128Widths[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};
constexpr int kCode128StartB = 104;
constexpr int kCode128Stop = 106;
constexpr int kCode128Quiet = 10;

void barcodeAppendSymbol(std::vector<bool> &out, int symbol)
{
    bool bar = true;
    for (const char *w = kCode128Widths[symbol]; *w; ++w) {
        out.insert(out.end(), size_t(*w - '0'), bar);
        bar = !bar;
    }
}

constexpr ObjectsEnumName<BarcodeKind> kBarcodeKindNames[] = {
    {BarcodeKind::Code128, "Code128"}, {BarcodeKind::QR, "QR"}};

} // namespace

void Barcode::saveAttributes(AttributeList &out) const
{
    ReportObject::saveAttributes(out);
    putObjectsEnum(out, QStringLiteral("BarType"), kBarcodeKindNames, barcodeKind, BarcodeKind::Code128);
    out.putText(QStringLiteral("Text"), text);
    out.putBool(QStringLiteral("ShowText"), showText, true);
    out.putColor(QStringLiteral("Color"), color, QColor(Qt::black));
}

void Barcode::loadAttributes(AttributeList &in)
{
    ReportObject::loadAttributes(in);
    takeObjectsEnum(in, QStringLiteral("BarType"), kBarcodeKindNames, barcodeKind);
    in.take(QStringLiteral("Text"), text);
    in.takeBool(QStringLiteral("ShowText"), showText);
    in.takeColor(QStringLiteral("Color"), color);
}

std::vector<bool> Barcode::code128Modules(const QString &text)
{
    if (text.isEmpty())
        throw EReportError(QStringLiteral("Пустой текст штрихкода Code 128"));
    std::vector<int> symbols{kCode128StartB};
    int check = kCode128StartB;
    int weight = 1;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 32 || u > 126)
            throw EReportError(QStringLiteral("Символ \"%1\" нельзя закодировать в Code 128").arg(c));
        symbols.push_back(int(u) - 32);
        check += (int(u) - 32) * weight++;
    }
    symbols.push_back(check % 103);
    symbols.push_back(kCode128Stop);
    std::vector<bool> out(kCode128Quiet, false);
    for (int s : symbols)
        barcodeAppendSymbol(out, s);
    out.insert(out.end(), kCode128Quiet, false);
    return out;
}

std::vector<std::vector<bool>> Barcode::qrMatrix(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code)
        throw EReportError(QStringLiteral("Текст не помещается в QR-код (%1 байт)").arg(bytes.size()));
    std::vector<std::vector<bool>> rows(size_t(code->width), std::vector<bool>(size_t(code->width)));
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            rows[size_t(y)][size_t(x)] = (code->data[y * code->width + x] & 1) != 0;
    return rows;
}

} // namespace xp::report
