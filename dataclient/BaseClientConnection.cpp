#include "BaseClientConnection.h"

#include "LogCategories.h"
#include "cxlogger.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

} // namespace

TBaseClientConnection::TBaseClientConnection()
    : Connection(std::make_unique<xp::TcpSocket>()),
      Buffer(RestBufferSize + CarryAreaSize, '\0')
{
    Connection->Timeout = 100;
    Connection->OnDisconnect = [this](xp::TcpSocket &) { ClearBuffer(); };
}

TBaseClientConnection::~TBaseClientConnection()
{
    try {
        TBaseClientConnection::Disconnect();
    } catch (...) {
        // Already logged by ClearBuffer; a destructor must not raise.
    }
}

bool TBaseClientConnection::IsConnected() const
{
    return Connection && !Closing.load() && Connection->Connected();
}

void TBaseClientConnection::SetHost(const QString &Text)
{
    if (!IsConnected())
        m_host = Text;
}

void TBaseClientConnection::SetPort(qint32 Value)
{
    if (!IsConnected())
        m_port = Value;
}

void TBaseClientConnection::ClearBuffer()
{
    try {
        std::fill(Buffer.begin(), Buffer.end(), '\0');
        PendingPacket.reset();
        Packet.reset();
        m_recycled = QByteArray();
        LastRead = 0;
        Carry = 0;
        HaveData = false;
    } catch (const std::exception &e) {
        krdbLog()->LogException(this, e, QStringLiteral("TBaseClientConnection.ClearBuffer()"));
        throw;
    }
}

void TBaseClientConnection::ResetReceiver()
{
    ClearBuffer();
    Packet = std::make_unique<TPacket>();
}

void TBaseClientConnection::ResetPacketCount()
{
    PacketCount = 0;
}

void TBaseClientConnection::Disconnect()
{
    ClearBuffer();
    Connection->Disconnect();
}

void TBaseClientConnection::OnSocketError()
{
    ++ErrorCount;
    ++IdleCount;
    if (!CheckTimeout()) {
        Status = StatusTimeout;
        Disconnect();
    }
}

void TBaseClientConnection::OnSocketClosed()
{
    Status = StatusDisconnected;
    Disconnect();
}

void TBaseClientConnection::ReadSocket(bool UntilHandled)
{
    if (!Connection->Connected()) {
        Status = StatusDisconnected;
        return;
    }
    if (Closing) {
        Status = StatusClosed;
        return;
    }
    Status = StatusRunning;
    ErrorCount = 0;
    IdleCount = 0;
    while (!Closing && Connection->Connected()) {
        try {
            if (ReadPass(UntilHandled))
                break;
        } catch (const SocketException &e) {
            if (e.Code == 0)
                OnSocketClosed();
            else
                OnSocketError();
        } catch (const std::exception &e) {
            krdbLog()->LogException(this, e, QStringLiteral("ReadSocket"));
        }
    }
    if (Status == StatusRunning) {
        if (Closing)
            Status = StatusClosed;
        else if (!Connection->Connected())
            Status = StatusDisconnected;
    }
}

bool TBaseClientConnection::ReadPass(bool UntilHandled)
{
    // Bytes left from a packet returned by ReadSocket(true) are parsed first,
    // without waiting for the socket.
    bool direct = false;
    if (!(UntilHandled && HaveData)) {
        // The event loop raises the receive handler, which sets DataEvent;
        // only this thread drives it, so the event needs no further wait.
        Connection->CallAction();
        if (DataEvent.WaitFor(0) != xp::SimpleEvent::WaitResult::Signaled)
            return false;
        DataEvent.ResetEvent();
        // A payload under way with the buffer used up: its bytes go straight
        // into the packet, without a copy through the buffer.
        if (PendingPacket && !PendingPacket->Complete && ScanPos >= DataEnd)
            direct = ReadIntoPacket();
        else
            ReadAvailable();
    }
    Progress = direct;
    Handled = false;
    ParseBuffer(UntilHandled);
    if (UntilHandled && Handled)
        return true;
    KeepCarry();
    if (BufferSize > RestBufferSize) {
        BufferSize = RestBufferSize;
        Buffer.resize(RestBufferSize + CarryAreaSize);
        Buffer.squeeze();
    }
    if (!Progress)
        ++IdleCount;
    return false;
}

bool TBaseClientConnection::ReadIntoPacket()
{
    const qint64 n = PendingPacket->ReadPayload(*Connection, MaxBufferSize);
    if (n < 0)
        throw SocketException(0, QString());
    if (n == MaxBufferSize)
        DataEvent.SetEvent(); // the rest is read in the next pass
    // Nothing new in the buffer: the parse step only finishes the packet.
    LastRead = 0;
    ErrorCount = 0;
    Carry = 0;
    DataEnd = CarryAreaSize;
    ReadPos = CarryAreaSize;
    ScanPos = CarryAreaSize;
    HaveData = true;
    return n > 0;
}

void TBaseClientConnection::ReadAvailable()
{
    // Everything the socket holds is read in one pass: a read that fills the
    // space offered doubles the buffer and reads on behind it, unless what
    // waits is mostly one long payload, which the next passes read straight
    // into its packet.
    qint32 offset = CarryAreaSize;
    qint64 total = 0;
    for (;;) {
        const qint32 space = BufferSize + CarryAreaSize - offset;
        const qint64 n = Connection->Read(Buffer.data() + offset, space);
        if (n < 0)
            throw SocketException(0, QString());
        total += n;
        if (n < space)
            break;
        if (BufferSize >= MaxBufferSize || LargePayloadAhead(offset + qint32(n))) {
            DataEvent.SetEvent(); // the rest is read in the next pass
            break;
        }
        BufferSize *= 2;
        Buffer.resize(BufferSize + CarryAreaSize);
        offset += qint32(n);
    }
    LastRead = qint32(total);
    ErrorCount = 0;
    DataEnd = CarryAreaSize + LastRead;
    ReadPos = CarryAreaSize;
    ScanPos = CarryAreaSize - Carry;
    HaveData = true;
}

bool TBaseClientConnection::LargePayloadAhead(qint32 end) const
{
    if (PendingPacket && !PendingPacket->Complete
        && qint64(PendingPacket->Header.PayloadLength) - PendingPacket->Received - (end - CarryAreaSize) > DirectPayloadSize)
        return true;
    // The same walk as the parse: payloads are skipped, not searched.
    qint32 from = CarryAreaSize - Carry;
    while (end - from >= PacketHeaderSize) {
        const qint32 p = FindPacketMagic(Buffer, from, end - from, PacketMagic, PacketMagicLength);
        if (p < 0 || end - p < PacketHeaderSize)
            return false;
        TPacketStruct h;
        if (!CheckPacketHeader(h, Buffer, p) || h.PayloadLength > MaxPayloadLength) {
            from = p + 1;
            continue;
        }
        const qint64 payloadEnd = qint64(p) + PacketHeaderSize + std::max(h.PayloadLength, 0);
        if (payloadEnd - end > DirectPayloadSize)
            return true;
        if (payloadEnd >= end)
            return false;
        from = qint32(payloadEnd);
    }
    return false;
}

void TBaseClientConnection::RecyclePayload(TPacket &packet)
{
    // The payload was handed on shared; once its taker lets go, this is the
    // only reference left and the memory can take the next answer.
    if (packet.Payload.size() > DirectPayloadSize && packet.Payload.size() <= MaxRecycledPayload)
        m_recycled = packet.Payload;
}

void TBaseClientConnection::ParseBuffer(bool UntilHandled)
{
    while (!Closing && HaveData && (!UntilHandled || !Handled)) {
        if (PendingPacket) {
            // A packet's payload is exactly the PayloadLength bytes after its
            // header; they are never searched for another header, so a payload
            // that happens to hold the magic cannot hide the packets after it.
            if (!PendingPacket->Complete) {
                const qint32 n = DataEnd - ReadPos;
                if (n > 0) {
                    ReadPos += PendingPacket->AppendPacketData(Buffer, ReadPos, n);
                    Progress = true;
                }
            }
            ScanPos = ReadPos;
            if (!PendingPacket->Complete) {
                HaveData = false; // the payload took all of this pass's data
                break;
            }
            const std::unique_ptr<TPacket> done = std::move(PendingPacket);
            Progress = true;
            try {
                Handled = ProcessPacket(done.get());
            } catch (const std::exception &e) {
                // The packet is dropped; the bytes after it are still parsed.
                krdbLog()->LogException(this, e, QStringLiteral("ReadSocket"));
            }
            RecyclePayload(*done);
            continue;
        }
        if (DataEnd - ScanPos < PacketHeaderSize) {
            HaveData = false;
            break;
        }
        if (!Packet)
            Packet = std::make_unique<TPacket>();
        const TPacketFindStruct r = Packet->ParsePacketHeader(Buffer, ScanPos, DataEnd - ScanPos);
        if (r.Found) {
            ++PacketCount;
            IdleCount = 0;
            const qint32 length = Packet->Header.PayloadLength;
            // Memory kept for a large answer takes one of at least half its size,
            // so that a small answer does not hold on to a large block.
            if (length > DirectPayloadSize && m_recycled.isDetached() && m_recycled.capacity() >= length
                && m_recycled.capacity() / 2 <= length) {
                // Sole owner: the taker's reads of it happened before its release.
                std::atomic_thread_fence(std::memory_order_acquire);
                Packet->Payload = std::move(m_recycled);
                Packet->Payload.resize(length);
                m_recycled = QByteArray();
            }
            PendingPacket = std::move(Packet);
            Packet = std::make_unique<TPacket>();
            PacketAhead(*PendingPacket);
            ReadPos = r.NextPos;
            ScanPos = r.NextPos;
            Progress = true;
            continue;
        }
        if (r.MagicPos >= 0 && r.MagicPos + PacketHeaderSize <= DataEnd) {
            // A magic whose header does not check out starts no packet: search
            // again one byte further on.
            ScanPos = r.MagicPos + 1;
            continue;
        }
        if (r.MagicPos >= 0)
            ScanPos = r.MagicPos; // the header has not wholly arrived yet
        else
            ScanPos = std::max(ScanPos, DataEnd - (PacketMagicLength - 1)); // only a cut magic can matter
        HaveData = false;
    }
}

void TBaseClientConnection::KeepCarry()
{
    // Only bytes not yet consumed are carried: the tail of a payload is never
    // scanned again.
    Carry = std::clamp(DataEnd - ScanPos, 0, MaxCarry);
    if (Carry > 0)
        std::memmove(Buffer.data() + CarryAreaSize - Carry, Buffer.constData() + DataEnd - Carry, size_t(Carry));
}
