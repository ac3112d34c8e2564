#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

// Every packet is a 48-byte header followed by PayloadLength payload bytes.
constexpr qint32 PacketHeaderSize = 48;
// The header CRC covers the bytes in front of it.
constexpr qint32 PacketHeaderCRCSize = 44;
constexpr qint32 PacketMagicLength = 8;
// The 8 magic bytes, without the terminator.
inline constexpr char PacketMagic[PacketMagicLength + 1] = "KRDBSVCM";
// Largest payload a received header may announce; see TPacket::ParsePacketHeader.
constexpr qint32 MaxPayloadLength = 1 << 30;

namespace xp {
class IncomingPayload;
class TcpSocket;
}

enum class TMessageType : qint32 { Test = 0, Ack = 1, Query = 2, Answer = 3, Message = 4 };

// The packet header. On the wire every field is little-endian at a fixed
// offset; xp::packetStructToBytes/packetStructFromBytes do the conversion, the
// in-memory layout of this struct is never sent.
struct TPacketStruct
{
    // The magic's 8 bytes read as one little-endian integer.
    quint64 Magic = 0;
    qint32 Version = 0;
    qint32 Sequence = 0;
    qint32 MessageType = 0; // a TMessageType ordinal; received values are checked by the client
    qint32 CommandCode = 0;
    qint32 Variant = 0;
    qint32 ResultCode = 0;
    qint32 PayloadFormat = 0;
    qint32 PayloadLength = 0;
    quint32 PayloadCRC = 0;
    quint32 HeaderCRC = 0;

    friend bool operator==(const TPacketStruct &, const TPacketStruct &) = default;
};

namespace xp {

// Value of TPacketStruct::Magic for "KRDBSVCM".
quint64 packetMagicValue();
// Writes the first size bytes (at most 48) of the header's wire image to dest.
void packetStructToBytes(const TPacketStruct &header, char *dest, qint32 size = PacketHeaderSize);
// Reads a header from the 48 bytes at src.
TPacketStruct packetStructFromBytes(const char *src);

} // namespace xp

// First p >= start where the pattern lies wholly inside buf[start, start + count);
// -1 when there is none. The range is clipped to the buffer.
qint32 FindPacketMagic(const QByteArray &buf, qint32 start, qint32 count, const char *pattern, qint32 patternLen);
// False when fewer than 48 bytes lie at pos; otherwise reads them into header
// and tells whether its HeaderCRC matches.
bool CheckPacketHeader(TPacketStruct &header, const QByteArray &buf, qint32 pos);
// Sets the magic and writes 48 bytes (withCRC, after setting HeaderCRC) or 44.
void BuildPacketHeader(QByteArray &bytes, TPacketStruct &header, bool withCRC);
// CRC-32 of the 44 bytes at pos.
quint32 HeaderCRCOf(const QByteArray &buf, qint32 pos);

struct TPacketFindStruct
{
    bool Found = false;
    qint32 MagicPos = 0;
    qint32 HeaderSize = 0;
    qint32 NextPos = 0;
};

// One packet: reassembles a received one from the bytes the read loop offers.
// A received packet is never reused for a second one.
class TPacket
{
public:
    TPacket() = default;
    TPacket(const TPacket &) = delete;
    TPacket &operator=(const TPacket &) = delete;
    // Stops a decode of the payload still reading it.
    ~TPacket();

    // Searches buf[start, start + count) for one valid header and accepts it.
    TPacketFindStruct ParsePacketHeader(const QByteArray &buf, qint32 start, qint32 count);
    // Takes at most the payload bytes still missing from buf[pos, pos + count);
    // returns how many it took.
    qint32 AppendPacketData(const QByteArray &buf, qint32 pos, qint32 count);
    // Reads missing payload bytes straight from the socket into Payload, at
    // most limit of them: what is waiting, up to the end of the payload.
    // Returns how many it took (0: none waiting), -1 when the connection is
    // broken.
    qint64 ReadPayload(xp::TcpSocket &Socket, qint64 limit);
    static quint32 PayloadCRCOf(const QByteArray &bytes);

    // Sends the header and SendPayload (emptied afterwards) from the calling
    // thread, waiting for room on the socket in 100-ms steps. Raises Exception
    // "socket send error" when a send fails or the connection goes down first.
    void SendPacket(xp::TcpSocket &Connection);
    // One burst of the payload: sends until it is all out (true) or the socket
    // is full (false); raises like SendPacket on a failed send.
    bool DoCanSend(xp::TcpSocket &Socket);

    TPacketStruct Header;
    QByteArray Payload;
    QByteArray SendPayload;
    bool HeaderFound = false;
    bool Complete = false;
    bool CRCValid = false;
    qint32 Received = 0;

    // A decode of the payload while it arrives (large answers only); told of
    // every byte received. Whoever takes the completed payload takes it too.
    std::shared_ptr<xp::IncomingPayload> Incoming;

    // Send state, used only while SendPacket runs.
    qint64 SendRemaining = 0;
    qint64 SendSent = 0;

private:
    // Takes n bytes just written at Payload[Received].
    void received(qint64 n);

    // CRC register over the payload bytes received so far, so that the check
    // at the end does not read a long payload again.
    quint32 m_crc = 0xFFFFFFFFu;
};
