// OLE2 compound files, version 3 (512-byte sectors).
#include "CompoundFile.h"

#include "Workbook.h"

#include <QtEndian>

#include <vector>

namespace xp {

namespace {

// The markers sit at the top of the 32-bit range, above real sector numbers, so the range check in
// chain() also rejects a marker other than EndOfChain found inside a chain.
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
// Same bits as FreeSect but a different field: this one ends links between directory entries,
// FreeSect marks FAT and DIFAT slots.
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int SectorSize = 512;
constexpr int MiniSectorSize = 64;
constexpr quint32 MiniStreamCutoff = 4096;
const QByteArray Signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// These four do not check the offset: the caller must have made sure that the whole 2 or 4 bytes
// lie inside the array.
void put16(QByteArray &b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }
quint16 get16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 get32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    if (!name.isEmpty()) {
        // 31 UTF-16 units plus the terminator fill the 64-byte name field exactly. The length
        // stored at 64 is in bytes and counts the terminator: "Root Entry" gives (10 + 1) * 2 =
        // 22.
        const QString n = name.left(31);
        for (qsizetype i = 0; i < n.size(); ++i)
            put16(e, i * 2, n[i].unicode());
        put16(e, 64, quint16((n.size() + 1) * 2));
    }
    e[66] = char(type);
    e[67] = char(1); // black
    put32(e, 68, NoStream);
    put32(e, 72, NoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

[[noreturn]] void damaged()
{
    throw ESpreadsheetError(QStringLiteral("Файл XLS повреждён (контейнер OLE2)"));
}

} // namespace

// Sectors are laid out as stream, directory, FAT, DIFAT, after a header that takes one sector's
// room. The stream therefore starts at sector 0, which is the start written in its directory
// entry.
QByteArray buildCompoundFile(const QString &streamName, const QByteArray &data)
{
    // Streams below the cutoff would belong in the mini stream; padding keeps
    // them in regular sectors (readers stop at the workbook's EOF record).
    QByteArray stream = data;
    if (stream.size() < qsizetype(MiniStreamCutoff))
        stream.append(QByteArray(MiniStreamCutoff - stream.size(), '\0'));
    const quint32 streamSectors = quint32((stream.size() + SectorSize - 1) / SectorSize);
    const quint32 dirSectors = 1;
    // FAT sectors hold 128 entries; past 109 of them DIFAT sectors list the rest.
    quint32 fatSectors = 1, difatSectors = 0;
    // FAT and DIFAT sectors need FAT entries themselves, so the counts are raised until they cover
    // their own cost. With 127 stream sectors the first total is 129, which needs 2 FAT sectors;
    // the next total, 130, still needs 2 and the loop ends.
    for (;;) {
        const quint32 total = streamSectors + dirSectors + fatSectors + difatSectors;
        const quint32 needFat = (total + 127) / 128;
        // A DIFAT sector lists 127 FAT sectors, as its last slot links to the next one: 110 FAT
        // sectors give (1 + 126) / 127 = 1.
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat <= fatSectors && needDifat <= difatSectors)
            break;
        fatSectors = std::max(fatSectors, needFat);
        difatSectors = std::max(difatSectors, needDifat);
    }
    const quint32 dirStart = streamSectors;
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + fatSectors;
    const quint32 totalSectors = difatStart + difatSectors;

    std::vector<quint32> fat(size_t(fatSectors) * 128, FreeSect);
    // Each entry names the next sector of the stream: 8 sectors give 1, 2, ... 7, EndOfChain.
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[i] = i + 1 < streamSectors ? i + 1 : EndOfChain;
    fat[dirStart] = EndOfChain;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = FatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = DifSect;

    QByteArray out(qsizetype(SectorSize) * (1 + totalSectors), '\0');
    // Header
    out.replace(0, 8, Signature);
    put16(out, 24, 0x003E);
    put16(out, 26, 0x0003);
    put16(out, 28, 0xFFFE);
    // Sizes are stored as powers of two, 1 << 9 = 512 and 1 << 6 = 64, so these two must change
    // together with SectorSize and MiniSectorSize.
    put16(out, 30, 9);
    put16(out, 32, 6);
    put32(out, 44, fatSectors);
    put32(out, 48, dirStart);
    put32(out, 56, MiniStreamCutoff);
    put32(out, 60, EndOfChain);
    put32(out, 64, 0);
    put32(out, 68, difatSectors ? difatStart : EndOfChain);
    put32(out, 72, difatSectors);
    // The 109 slots end exactly at the header's end: 76 + 109 * 4 = 512.
    for (quint32 i = 0; i < 109; ++i)
        put32(out, 76 + i * 4, i < fatSectors ? fatStart + i : FreeSect);

    auto sectorAt = [](quint32 s) { return qsizetype(SectorSize) * (1 + s); };
    // The replaced and the inserted lengths are equal, so the bytes are overwritten in place; a
    // different length would shift the sectors behind.
    out.replace(sectorAt(0), stream.size(), stream);
    // Directory: root storage with the one stream as its child.
    QByteArray dir = directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0)
                     + directoryEntry(streamName, 2, NoStream, 0, quint32(stream.size()));
    QByteArray unused = directoryEntry(QString(), 0, NoStream, 0, 0);
    put32(unused, 116, 0);
    // Two unused entries bring the directory to 4 * 128 = 512 bytes, one full sector.
    dir += unused + unused;
    out.replace(sectorAt(dirStart), dir.size(), dir);
    for (quint32 i = 0; i < fat.size(); ++i)
        put32(out, sectorAt(fatStart) + qsizetype(i) * 4, fat[i]);
    for (quint32 d = 0; d < difatSectors; ++d) {
        const qsizetype at = sectorAt(difatStart + d);
        for (quint32 k = 0; k < 127; ++k) {
            // The list goes on where the header's slots stop: the first DIFAT sector begins with
            // FAT sector 109, the second with 236.
            const quint32 fatIndex = 109 + d * 127 + k;
            put32(out, at + k * 4, fatIndex < fatSectors ? fatStart + fatIndex : FreeSect);
        }
        put32(out, at + 127 * 4, d + 1 < difatSectors ? difatStart + d + 1 : EndOfChain);
    }
    return out;
}

// result is written only just before returning true, so it keeps its old value when the stream is
// absent or damaged() throws.
bool readCompoundStream(const QByteArray &file, const QString &streamName, QByteArray &result)
{
    if (file.size() < SectorSize || !file.startsWith(Signature))
        damaged();
    const int shift = get16(file, 30);
    const int miniShift = get16(file, 32);
    if (shift != 9 && shift != 12)
        damaged();
    if (miniShift != 6)
        damaged();
    const qsizetype sectorSize = qsizetype(1) << shift;
    // A cut-off last sector counts too: 1100 bytes with 512-byte sectors give 1099 / 512 + 1 - 1 =
    // 2, and sectorData() fills up the second one with zeros.
    const quint32 sectorCount = quint32((file.size() - 1) / sectorSize + 1) - 1; // whole sectors after the header
    auto sectorOffset = [&](quint32 s) -> qsizetype {
        if (s >= sectorCount)
            damaged();
        return sectorSize * (qsizetype(s) + 1);
    };
    auto sectorData = [&](quint32 s) {
        const qsizetype at = sectorOffset(s);
        return file.mid(at, std::min(sectorSize, file.size() - at)).leftJustified(sectorSize, '\0');
    };

    // FAT sector list from the header's DIFAT and the DIFAT chain.
    const quint32 fatSectors = get32(file, 44);
    std::vector<quint32> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i)
        fatList.push_back(get32(file, 76 + i * 4));
    quint32 difat = get32(file, 68);
    // The guard ends a DIFAT chain that runs in a circle. A chain that stops early is accepted
    // here and just gives a shorter FAT; chain() then throws if a stream needs the part left out.
    for (quint32 guard = 0; difat != EndOfChain && difat != FreeSect && fatList.size() < fatSectors; ++guard) {
        if (guard > sectorCount)
            damaged();
        const QByteArray s = sectorData(difat);
        const int perSector = int(sectorSize / 4) - 1;
        for (int k = 0; k < perSector && fatList.size() < fatSectors; ++k)
            fatList.push_back(get32(s, k * 4));
        difat = get32(s, perSector * 4);
    }
    std::vector<quint32> fat;
    fat.reserve(fatList.size() * size_t(sectorSize / 4));
    for (quint32 s : fatList) {
        const QByteArray d = sectorData(s);
        for (qsizetype k = 0; k < sectorSize / 4; ++k)
            fat.push_back(get32(d, k * 4));
    }
    // The check in the body runs before the loop step reads table[s], so the lookup stays in
    // range. The limit stops a chain that loops back on itself. A start of EndOfChain gives an
    // empty list.
    auto chain = [&](quint32 start, const std::vector<quint32> &table, quint32 limit) {
        std::vector<quint32> out;
        for (quint32 s = start; s != EndOfChain; s = table[s]) {
            if (s >= table.size() || out.size() > limit)
                damaged();
            out.push_back(s);
        }
        return out;
    };
    // A size of -1 takes the whole chain, for tables whose byte length is not known. Otherwise the
    // chain must hold at least size bytes and the rest of its last sector is cut off.
    auto readChain = [&](quint32 start, qint64 size) {
        QByteArray data;
        for (quint32 s : chain(start, fat, sectorCount))
            data += sectorData(s);
        if (size >= 0) {
            if (data.size() < size)
                damaged();
            data.truncate(size);
        }
        return data;
    };

    const QByteArray dir = readChain(get32(file, 48), -1);
    const int entries = int(dir.size() / 128);
    int found = -1;
    // Entries are scanned in stored order without following the tree links, so the first stream
    // with a matching name wins.
    for (int i = 0; i < entries; ++i) {
        const qsizetype at = qsizetype(i) * 128;
        const int nameBytes = std::min<int>(get16(dir, at + 64), 64);
        if (dir[at + 66] != 2 || nameBytes < 2)
            continue;
        QString name;
        for (int k = 0; k < nameBytes / 2 - 1; ++k)
            name += QChar(get16(dir, at + k * 2));
        if (name.compare(streamName, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return false;
    const qsizetype at = qsizetype(found) * 128;
    const quint32 start = get32(dir, at + 116);
    const qint64 size = get32(dir, at + 120);
    if (size > file.size())
        damaged();
    // The cutoff comes from the file's own header, not from MiniStreamCutoff.
    if (size >= get32(file, 56)) {
        result = readChain(start, size);
        return true;
    }
    // Small streams live in the mini stream, whose sectors the root entry chains.
    const QByteArray ministream = readChain(get32(dir, 116), get32(dir, 120));
    std::vector<quint32> minifat;
    if (get32(file, 64) > 0) {
        const QByteArray mf = readChain(get32(file, 60), -1);
        for (qsizetype k = 0; k + 4 <= mf.size(); k += 4)
            minifat.push_back(get32(mf, k));
    }
    QByteArray data;
    // Here start counts 64-byte pieces of the mini stream, not file sectors: piece 3 lies at byte
    // 192. The links come from the mini FAT, while the mini stream itself was read through the
    // ordinary FAT.
    for (quint32 s : chain(start, minifat, quint32(minifat.size()))) {
        const qsizetype off = qsizetype(s) * MiniSectorSize;
        if (off + MiniSectorSize > ministream.size())
            damaged();
        data += ministream.mid(off, MiniSectorSize);
    }
    if (data.size() < size)
        damaged();
    data.truncate(size);
    result = data;
    return true;
}

} // namespace xp
