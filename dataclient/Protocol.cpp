#include "Protocol.h"

#include "CRC32.h"
#include "Exception.h"
#include "Serializers.h"
#include "TcpSocket.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

namespace {

// Field offsets of the wire image.
enum : qint32 {
    OffMagic = 0,
    OffVersion = 8,
    OffSequence = 12,
    OffMessageType = 16,
    OffCommandCode = 20,
    OffVariant = 24,
    OffResultCode = 28,
    OffPayloadFormat = 32,
    OffPayloadLength = 36,
    OffPayloadCRC = 40,
    OffHeaderCRC = 44,
};

// The sender waits for room on the socket in steps of this length, so that a
// connection that went down is noticed within one step.
constexpr int SendWaitStep = 100;

[[noreturn]] void raiseSendError()
{
    throw Exception(QStringLiteral("socket send error"));
}

// Sends data[sent, sent + remaining) until it is all out (true) or the
// socket is full (false).
bool sendBurst(xp::TcpSocket &socket, const char *data, qint64 &sent, qint64 &remaining)
{
    while (remaining > 0) {
        const qint64 n = socket.Send(data + sent, remaining);
        if (n < 0)
            raiseSendError();
        if (n == 0)
            return false;
        sent += n;
        remaining -= n;
    }
    return true;
}

void waitForRoom(xp::TcpSocket &socket)
{
    if (!socket.Connected())
        raiseSendError();
    socket.WaitCanSend(SendWaitStep);
}

} // namespace

namespace xp {

quint64 packetMagicValue()
{
    return qFromLittleEndian<quint64>(PacketMagic);
}

void packetStructToBytes(const TPacketStruct &header, char *dest, qint32 size)
{
    char image[PacketHeaderSize];
    qToLittleEndian<quint64>(header.Magic, image + OffMagic);
    qToLittleEndian<qint32>(header.Version, image + OffVersion);
    qToLittleEndian<qint32>(header.Sequence, image + OffSequence);
    qToLittleEndian<qint32>(header.MessageType, image + OffMessageType);
    qToLittleEndian<qint32>(header.CommandCode, image + OffCommandCode);
    qToLittleEndian<qint32>(header.Variant, image + OffVariant);
    qToLittleEndian<qint32>(header.ResultCode, image + OffResultCode);
    qToLittleEndian<qint32>(header.PayloadFormat, image + OffPayloadFormat);
    qToLittleEndian<qint32>(header.PayloadLength, image + OffPayloadLength);
    qToLittleEndian<quint32>(header.PayloadCRC, image + OffPayloadCRC);
    qToLittleEndian<quint32>(header.HeaderCRC, image + OffHeaderCRC);
    std::memcpy(dest, image, size_t(std::clamp(size, 0, PacketHeaderSize)));
}

TPacketStruct packetStructFromBytes(const char *src)
{
    TPacketStruct h;
    h.Magic = qFromLittleEndian<quint64>(src + OffMagic);
    h.Version = qFromLittleEndian<qint32>(src + OffVersion);
    h.Sequence = qFromLittleEndian<qint32>(src + OffSequence);
    h.MessageType = qFromLittleEndian<qint32>(src + OffMessageType);
    h.CommandCode = qFromLittleEndian<qint32>(src + OffCommandCode);
    h.Variant = qFromLittleEndian<qint32>(src + OffVariant);
    h.ResultCode = qFromLittleEndian<qint32>(src + OffResultCode);
    h.PayloadFormat = qFromLittleEndian<qint32>(src + OffPayloadFormat);
    h.PayloadLength = qFromLittleEndian<qint32>(src + OffPayloadLength);
    h.PayloadCRC = qFromLittleEndian<quint32>(src + OffPayloadCRC);
    h.HeaderCRC = qFromLittleEndian<quint32>(src + OffHeaderCRC);
    return h;
}

} // namespace xp

qint32 FindPacketMagic(const QByteArray &buf, qint32 start, qint32 count, const char *pattern, qint32 patternLen)
{
    if (start < 0 || patternLen <= 0 || start >= buf.size())
        return -1;
    const qint64 end = std::min<qint64>(qint64(start) + std::max(count, 0), buf.size());
    const char *data = buf.constData();
    const qint64 last = end - patternLen; // last position where the pattern still fits
    for (qint64 p = start; p <= last;) {
        const void *hit = std::memchr(data + p, pattern[0], size_t(last - p + 1));
        if (!hit)
            break;
        p = static_cast<const char *>(hit) - data;
        if (std::memcmp(data + p, pattern, size_t(patternLen)) == 0)
            return qint32(p);
        ++p;
    }
    return -1;
}

bool CheckPacketHeader(TPacketStruct &header, const QByteArray &buf, qint32 pos)
{
    if (pos < 0 || buf.size() - pos < PacketHeaderSize)
        return false;
    header = xp::packetStructFromBytes(buf.constData() + pos);
    return header.HeaderCRC == HeaderCRCOf(buf, pos);
}

void BuildPacketHeader(QByteArray &bytes, TPacketStruct &header, bool withCRC)
{
    header.Magic = xp::packetMagicValue();
    const qint32 size = withCRC ? PacketHeaderSize : PacketHeaderCRCSize;
    bytes.resize(size);
    xp::packetStructToBytes(header, bytes.data(), size);
    if (withCRC) {
        header.HeaderCRC = HeaderCRCOf(bytes, 0);
        xp::packetStructToBytes(header, bytes.data(), size);
    }
}

quint32 HeaderCRCOf(const QByteArray &buf, qint32 pos)
{
    quint32 crc = 0;
    Crc32OfRange(buf, crc, pos, PacketHeaderCRCSize);
    return crc;
}

// TPacket

TPacketFindStruct TPacket::ParsePacketHeader(const QByteArray &buf, qint32 start, qint32 count)
{
    TPacketFindStruct r;
    if (count < PacketHeaderSize)
        return r;
    const qint32 p = FindPacketMagic(buf, start, count, PacketMagic, PacketMagicLength);
    r.MagicPos = p;
    if (p == -1)
        return r;
    if (qint64(p - start) + PacketHeaderSize > count)
        return r; // the rest of the header has not arrived yet
    if (!CheckPacketHeader(Header, buf, p))
        return r;
    // The header would accept any positive length; a header announcing more than
    // MaxPayloadLength, or whose payload space cannot be allocated, is treated as
    // not found, so a damaged or hostile length cannot exhaust memory.
    if (Header.PayloadLength > 0) {
        if (Header.PayloadLength > MaxPayloadLength)
            return r;
        try {
            Payload = QByteArray(Header.PayloadLength, Qt::Uninitialized);
        } catch (const std::bad_alloc &) {
            Payload = QByteArray();
            return r;
        }
    } else {
        Complete = true;
        CRCValid = true;
    }
    HeaderFound = true;
    r.Found = true;
    r.HeaderSize = PacketHeaderSize;
    r.NextPos = p + PacketHeaderSize;
    return r;
}

qint32 TPacket::AppendPacketData(const QByteArray &buf, qint32 pos, qint32 count)
{
    // Bounded by the allocated payload too, so a packet whose header was never
    // accepted cannot be written past its (empty) payload.
    qint64 n = std::min<qint64>(count, qint64(Header.PayloadLength) - Received);
    n = std::min<qint64>(n, qint64(Payload.size()) - Received);
    if (pos >= 0)
        n = std::min<qint64>(n, qint64(buf.size()) - pos);
    else
        n = 0;
    n = std::max<qint64>(n, 0);
    if (n > 0)
        std::memcpy(Payload.data() + Received, buf.constData() + pos, size_t(n));
    received(n);
    return qint32(n);
}

TPacket::~TPacket()
{
    if (Incoming)
        Incoming->stop();
}

qint64 TPacket::ReadPayload(xp::TcpSocket &Socket, qint64 limit)
{
    qint64 taken = 0;
    for (;;) {
        const qint64 missing = std::min(std::min<qint64>(qint64(Header.PayloadLength), Payload.size()) - Received,
                                        limit - taken);
        if (missing <= 0)
            break;
        const qint64 n = Socket.Read(Payload.data() + Received, missing);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        received(n);
        taken += n;
    }
    if (taken == 0)
        received(0); // a payload already whole still completes
    return taken;
}

void TPacket::received(qint64 n)
{
    if (n > 0) {
        // Checked while the bytes are still in the cache.
        Crc32Update(Payload.constData() + Received, n, m_crc);
        Received += qint32(n);
        if (Incoming)
            Incoming->arrived(Received);
    }
    // An empty or negative length counts as complete, as when the header was accepted.
    Complete = Received >= std::max(Header.PayloadLength, 0);
    if (Complete)
        CRCValid = Received <= 0 || ~m_crc == Header.PayloadCRC;
}

quint32 TPacket::PayloadCRCOf(const QByteArray &bytes)
{
    quint32 crc = 0;
    Crc32OfRange(bytes, crc, 0, bytes.size());
    return crc;
}

void TPacket::SendPacket(xp::TcpSocket &Connection)
{
    Payload.clear();
    if (SendPayload.size() > std::numeric_limits<qint32>::max())
        throw Exception(QStringLiteral("payload too large: %1 bytes").arg(SendPayload.size()));
    if (!SendPayload.isEmpty()) {
        Header.PayloadLength = qint32(SendPayload.size());
        Header.PayloadCRC = PayloadCRCOf(SendPayload);
    } else {
        Header.PayloadLength = 0;
        Header.PayloadCRC = 0;
    }
    QByteArray head;
    BuildPacketHeader(head, Header, true);
    std::this_thread::yield();

    // Everything is written from this thread; the socket is non-blocking, so
    // a full socket means waiting for room, never a failure.
    qint64 sent = 0;
    qint64 remaining = head.size();
    while (!sendBurst(Connection, head.constData(), sent, remaining))
        waitForRoom(Connection);

    SendRemaining = SendPayload.size();
    SendSent = 0;
    try {
        bool done = SendRemaining == 0 || DoCanSend(Connection);
        while (!done) {
            std::this_thread::yield();
            waitForRoom(Connection);
            done = DoCanSend(Connection);
        }
    } catch (...) {
        SendPayload.clear();
        SendRemaining = 0;
        throw;
    }
    SendPayload.clear();
    SendRemaining = 0;
}

bool TPacket::DoCanSend(xp::TcpSocket &Socket)
{
    return sendBurst(Socket, SendPayload.constData(), SendSent, SendRemaining);
}
