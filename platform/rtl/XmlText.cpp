#include "XmlText.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// 0x80..0xBF of windows-1251; 0xC0..0xFF are А..я in order. 0x98 has no
// character and reads as a blank.
constexpr std::array<char16_t, 64> XmlTextCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0020, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

QList<TXmlDecoderLookup> &xmlTextLookups()
{
    static QList<TXmlDecoderLookup> lookups;
    return lookups;
}

bool xmlTextDecodeWith(const TXmlDecoder &Decoder, const QByteArray &Bytes, QString &Text)
{
    Text.clear();
    const char *in = Bytes.constData();
    std::size_t inLeft = std::size_t(Bytes.size());
    std::array<char16_t, 4096> out{};
    bool ok = true;
    while (inLeft > 0) {
        std::size_t outLeft = out.size();
        const std::size_t before = inLeft;
        const int converted = Decoder.Decode(Decoder.Context, in, inLeft, out.data(), outLeft);
        if (converted <= 0 || inLeft >= before) {
            ok = false;
            break;
        }
        in += before - inLeft;
        Text.append(QStringView(out.data(), qsizetype(out.size() - outLeft)));
    }
    if (Decoder.Cleanup)
        Decoder.Cleanup(Decoder.Context);
    return ok;
}

} // namespace

bool Cp1251DecoderLookup(const QString &Encoding, TXmlDecoder &Decoder)
{
    static const char *const names[] = {"windows-1251", "cp1251", "1251", "win1251"};
    for (const char *name : names) {
        // ASCII case only: compare byte by byte after folding A..Z.
        if (Encoding.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
            continue;
        bool ascii = std::all_of(Encoding.cbegin(), Encoding.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii)
            continue;
        Decoder.Decode = &Cp1251Decode;
        Decoder.Context = nullptr;
        Decoder.Cleanup = nullptr;
        return true;
    }
    return false;
}

int Cp1251Decode(void *, const char *InBuf, std::size_t &InCnt, char16_t *OutBuf, std::size_t &OutCnt)
{
    const std::size_t n = std::min(InCnt, OutCnt);
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(InBuf[i]);
        if (b < 0x80)
            OutBuf[i] = char16_t(b);
        else if (b < 0xC0)
            OutBuf[i] = XmlTextCp1251High[b - 0x80];
        else
            OutBuf[i] = char16_t(0x0410 + (b - 0xC0));
    }
    InCnt -= n;
    OutCnt -= n;
    return int(n);
}

void RegisterXmlDecoder(TXmlDecoderLookup Lookup)
{
    if (Lookup && !xmlTextLookups().contains(Lookup))
        xmlTextLookups().append(Lookup);
}

void UnregisterXmlDecoder(TXmlDecoderLookup Lookup)
{
    xmlTextLookups().removeAll(Lookup);
}

QString XmlDeclaredEncoding(const QByteArray &Bytes)
{
    QByteArray head = Bytes.left(512);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    if (!head.startsWith("<?xml"))
        return QString();
    const qsizetype end = head.indexOf("?>");
    const QByteArray decl = end < 0 ? head : head.left(end);
    qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return QString();
    at += 8;
    while (at < decl.size() && (decl.at(at) == ' ' || decl.at(at) == '\t' || decl.at(at) == '\r' || decl.at(at) == '\n'))
        ++at;
    if (at >= decl.size() || decl.at(at) != '=')
        return QString();
    ++at;
    while (at < decl.size() && (decl.at(at) == ' ' || decl.at(at) == '\t' || decl.at(at) == '\r' || decl.at(at) == '\n'))
        ++at;
    if (at >= decl.size() || (decl.at(at) != '"' && decl.at(at) != '\''))
        return QString();
    const char quote = decl.at(at);
    const qsizetype close = decl.indexOf(quote, at + 1);
    if (close < 0)
        return QString();
    return QString::fromLatin1(decl.mid(at + 1, close - at - 1));
}

bool ReadXmlText(const QByteArray &Bytes, QString &Text, QString *Error)
{
    Text.clear();
    if (Error)
        Error->clear();
    // A byte-order mark names the encoding whatever the declaration says.
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        Text = utf16(Bytes);
        return !utf16.hasError();
    }
    const QString name = XmlDeclaredEncoding(Bytes);
    const QString lower = name.toLower();
    if (name.isEmpty() || lower == QLatin1String("utf-8") || lower == QLatin1String("utf8")) {
        QByteArray body = Bytes;
        if (body.startsWith("\xEF\xBB\xBF"))
            body.remove(0, 3);
        Text = QString::fromUtf8(body);
        return true;
    }
    if (lower == QLatin1String("iso-8859-1") || lower == QLatin1String("latin1")) {
        Text = QString::fromLatin1(Bytes);
        return true;
    }
    for (TXmlDecoderLookup lookup : xmlTextLookups()) {
        TXmlDecoder decoder;
        if (!lookup(name, decoder) || !decoder.Decode)
            continue;
        if (xmlTextDecodeWith(decoder, Bytes, Text))
            return true;
        Text.clear();
        break;
    }
    if (Error)
        *Error = QStringLiteral("Кодировка документа не поддерживается: %1").arg(name);
    return false;
}
