#include "ExifOrientation.h"

namespace xp {
namespace {

// Reads within [0, size) only; every caller checks the range first.
class Bytes
{
public:
    explicit Bytes(const QByteArray &data)
        : m_p(reinterpret_cast<const unsigned char *>(data.constData())), m_size(qsizetype(data.size()))
    {
    }
    qsizetype size() const { return m_size; }
    bool has(qsizetype offset, qsizetype count) const
    {
        return offset >= 0 && count >= 0 && offset <= m_size && count <= m_size - offset;
    }
    unsigned at(qsizetype offset) const { return m_p[offset]; }
    unsigned u16(qsizetype offset, bool bigEndian) const
    {
        return bigEndian ? (at(offset) << 8) | at(offset + 1) : at(offset) | (at(offset + 1) << 8);
    }
    quint32 u32(qsizetype offset, bool bigEndian) const
    {
        return bigEndian ? (quint32(u16(offset, true)) << 16) | u16(offset + 2, true)
                         : u16(offset, false) | (quint32(u16(offset + 2, false)) << 16);
    }

private:
    const unsigned char *m_p;
    qsizetype m_size;
};

constexpr unsigned OrientationTag = 274;

// Offset of the TIFF header of the first Exif APP1 segment, -1 when none.
qsizetype findTiffHeader(const Bytes &b)
{
    qsizetype pos = 2;
    while (b.has(pos, 4)) {
        if (b.at(pos) != 0xFF)
            return -1;
        while (b.has(pos, 1) && b.at(pos) == 0xFF)
            ++pos;
        if (!b.has(pos, 3))
            return -1;
        const unsigned marker = b.at(pos);
        if (marker == 0xDA)
            return -1;
        const qsizetype segment = pos + 1; // the length field
        const unsigned length = b.u16(segment, true);
        if (length < 2)
            return -1;
        // Ten bytes from the segment's FF: FF E1, the length, "Exif" 0 0.
        if (marker == 0xE1 && b.has(pos - 1, 10) && b.at(segment + 2) == 'E' && b.at(segment + 3) == 'x'
            && b.at(segment + 4) == 'i' && b.at(segment + 5) == 'f' && b.at(segment + 6) == 0 && b.at(segment + 7) == 0)
            return segment + 8;
        pos = segment + qsizetype(length);
    }
    return -1;
}

} // namespace

int jpegExifOrientation(const QByteArray &data)
{
    const Bytes b(data);
    if (b.size() < 12 || b.at(0) != 0xFF || b.at(1) != 0xD8)
        return 1;
    const qsizetype tiff = findTiffHeader(b);
    if (tiff < 0 || !b.has(tiff, 8))
        return 1;
    bool bigEndian;
    if (b.at(tiff) == 'I' && b.at(tiff + 1) == 'I')
        bigEndian = false;
    else if (b.at(tiff) == 'M' && b.at(tiff + 1) == 'M')
        bigEndian = true;
    else
        return 1;
    const quint32 offset = b.u32(tiff + 4, bigEndian);
    if (qsizetype(offset) > b.size() - tiff)
        return 1;
    const qsizetype directory = tiff + qsizetype(offset);
    if (!b.has(directory, 2))
        return 1;
    const unsigned count = b.u16(directory, bigEndian);
    for (unsigned i = 0; i < count; ++i) {
        const qsizetype entry = directory + 2 + qsizetype(i) * 12;
        if (!b.has(entry, 12))
            break;
        if (b.u16(entry, bigEndian) == OrientationTag) {
            const unsigned value = b.u16(entry + 8, bigEndian);
            return value == 0 || value > 8 ? 1 : int(value);
        }
    }
    return 1;
}

} // namespace xp
