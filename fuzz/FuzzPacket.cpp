// Feeds arbitrary bytes, cut into reads of fuzzer-chosen sizes, through the
// packet header search and payload assembly the way the receive loop does.
//
// Input layout: byte 0 holds flags, bytes 1..4 the read sizes (each + 1, used
// in turn), the rest is the received stream. Flag bit 0 repairs the header CRC
// of every magic in the stream so that headers get accepted; bit 1 also caps
// their payload length to the bytes that follow; bit 2 repairs their payload
// CRC as well. Repaired headers never announce between 1 MiB and the payload
// limit, which would only slow the runs down with allocations.

#include "CRC32.h"
#include "Protocol.h"

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

namespace {

constexpr qint32 HugeLength = 1 << 20;

void repairHeaders(QByteArray &stream, uint8_t flags)
{
    const qint32 size = qint32(stream.size());
    qint32 pos = 0;
    for (;;) {
        const qint32 p = FindPacketMagic(stream, pos, size - pos, PacketMagic, PacketMagicLength);
        if (p < 0 || size - p < PacketHeaderSize)
            return;
        char *h = stream.data() + p;
        const qint32 available = size - p - PacketHeaderSize;
        qint32 length = qFromLittleEndian<qint32>(h + 36);
        if (flags & 2) {
            length = available > 0 ? qint32(quint32(length) % quint32(available + 1)) : 0;
        } else if (length > HugeLength && length <= MaxPayloadLength) {
            // Accepted huge payloads only cost allocation time; refused ones stay.
            length %= HugeLength;
        }
        qToLittleEndian<qint32>(length, h + 36);
        if ((flags & 4) && length > 0 && length <= available) {
            quint32 crc = 0;
            Crc32OfRange(stream, crc, p + PacketHeaderSize, length);
            qToLittleEndian<quint32>(crc, h + 40);
        }
        qToLittleEndian<quint32>(HeaderCRCOf(stream, p), h + 44);
        pos = p + 1;
    }
}

// Checks a completed packet and forgets it.
void finishPacket(std::unique_ptr<TPacket> &packet)
{
    FUZZ_CHECK(packet->Complete);
    const bool expected = packet->Received <= 0 || TPacket::PayloadCRCOf(packet->Payload) == packet->Header.PayloadCRC;
    FUZZ_CHECK(packet->CRCValid == expected);
    packet.reset();
}

void checkFound(const TPacket &packet, const TPacketFindStruct &r, const QByteArray &buf, qint32 start, qint32 count)
{
    FUZZ_CHECK(packet.HeaderFound);
    FUZZ_CHECK(r.HeaderSize == PacketHeaderSize);
    FUZZ_CHECK(r.MagicPos >= start);
    FUZZ_CHECK(r.NextPos == r.MagicPos + PacketHeaderSize);
    FUZZ_CHECK(r.NextPos <= start + count);
    FUZZ_CHECK(std::memcmp(buf.constData() + r.MagicPos, PacketMagic, PacketMagicLength) == 0);
    FUZZ_CHECK(packet.Header.HeaderCRC == HeaderCRCOf(buf, r.MagicPos));
    FUZZ_CHECK(packet.Header.PayloadLength <= MaxPayloadLength);
    FUZZ_CHECK(packet.Received == 0);
    if (packet.Header.PayloadLength > 0) {
        FUZZ_CHECK(packet.Payload.size() == packet.Header.PayloadLength);
        FUZZ_CHECK(!packet.Complete);
    } else {
        FUZZ_CHECK(packet.Complete && packet.CRCValid);
    }
    // The accepted header rebuilds to the bytes it was read from.
    TPacketStruct copy = packet.Header;
    QByteArray rebuilt;
    BuildPacketHeader(rebuilt, copy, true);
    FUZZ_CHECK(rebuilt == buf.mid(r.MagicPos, PacketHeaderSize));
}

void append(TPacket &packet, const QByteArray &buf, qint32 &pos, qint32 count)
{
    const bool wasComplete = packet.Complete;
    const qint32 before = packet.Received;
    const qint32 n = packet.AppendPacketData(buf, pos, count);
    FUZZ_CHECK(n >= 0 && n <= count);
    FUZZ_CHECK(n <= packet.Header.PayloadLength - before);
    FUZZ_CHECK(packet.Received == before + n);
    FUZZ_CHECK(packet.Received <= packet.Header.PayloadLength);
    FUZZ_CHECK(packet.Complete == (packet.Received == packet.Header.PayloadLength));
    if (count == 0)
        FUZZ_CHECK(packet.Complete == wasComplete);
    FUZZ_CHECK(std::memcmp(packet.Payload.constData() + before, buf.constData() + pos, size_t(n)) == 0);
    pos += n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t flags = data[0];
    const uint8_t *sizes = data + 1;
    QByteArray stream(reinterpret_cast<const char *>(data + 5), qsizetype(size - 5));
    if (flags & 1)
        repairHeaders(stream, flags);

    QByteArray buf;                 // received bytes not yet dropped
    qint32 scan = 0;                // next header search
    qint32 read = 0;                // next payload byte
    std::unique_ptr<TPacket> pending;
    auto packet = std::make_unique<TPacket>();

    qsizetype offered = 0;
    for (int turn = 0; offered < stream.size(); ++turn) {
        const qsizetype chunk = std::min<qsizetype>(sizes[turn % 4] + 1, stream.size() - offered);
        buf.append(stream.constData() + offered, chunk);
        offered += chunk;

        for (;;) {
            const qint32 end = qint32(buf.size());
            const qint32 count = end - scan;
            const TPacketFindStruct r = packet->ParsePacketHeader(buf, scan, count);
            if (!r.Found) {
                FUZZ_CHECK(!packet->HeaderFound);
                FUZZ_CHECK(r.MagicPos == -1 || count < PacketHeaderSize || r.MagicPos >= scan);
            } else {
                checkFound(*packet, r, buf, scan, count);
            }

            // The pending payload runs up to the next header, or to the end.
            if (pending && !pending->Complete) {
                const qint32 limit = r.Found ? r.MagicPos : end;
                const qint32 n = std::max(0, limit - read);
                append(*pending, buf, read, n);
            }
            if (pending && pending->Complete)
                finishPacket(pending);

            if (r.Found) {
                // A new header replaces a pending packet that never completed.
                pending = std::move(packet);
                packet = std::make_unique<TPacket>();
                scan = r.NextPos;
                read = r.NextPos;
                if (pending->Complete)
                    finishPacket(pending);
                continue;
            }
            // Nothing found: a damaged header or a magic not yet complete. Step
            // past a damaged one, keep the tail that may hold a cut header.
            if (r.MagicPos >= 0 && count >= PacketHeaderSize && end - r.MagicPos >= PacketHeaderSize)
                scan = r.MagicPos + 1;
            else
                break;
        }
        scan = std::max(scan, qint32(buf.size()) - (PacketHeaderSize - 1));
        scan = std::max(scan, 0);

        // Drop bytes that neither the search nor the payload still needs.
        const qint32 keep = pending && !pending->Complete ? std::min(scan, read) : scan;
        if (keep > 4096) {
            buf.remove(0, keep);
            scan -= keep;
            read -= keep;
        }
    }
    // The last packet may stay incomplete; its invariants were checked on each append.
    if (pending)
        FUZZ_CHECK(pending->Received <= std::max(0, pending->Header.PayloadLength));
    return 0;
}
