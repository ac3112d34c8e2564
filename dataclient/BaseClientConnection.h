#pragma once

#include "Exceptions.h" // SocketException, the read loop's internal signal
#include "Protocol.h"
#include "SimpleEvent.h"
#include "TcpSocket.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

// Owns the TCP connection to the data service and its receive buffer, and runs
// the read loop that cuts the received bytes into packets. The protocol client
// derives from it, connects, and runs ReadSocket on its receive thread.
class TBaseClientConnection : public QObject
{
    Q_OBJECT
public:
    // Outcomes of the read loop; the same values as the codes of
    // DisconnectedException, TimeoutException and CancelledException.
    enum : qint32 { StatusRunning = 0, StatusDisconnected = -1, StatusTimeout = -2, StatusClosed = -3 };

    // Buffer size at rest; the receive buffer holds this plus the carry area.
    static constexpr qint32 RestBufferSize = 1024;
    static constexpr qint32 CarryAreaSize = 256;
    // Bytes of a header that can stand in front of a pass's data.
    static constexpr qint32 MaxCarry = PacketHeaderSize - 1;
    // A single read pass grows the buffer up to this; more waiting data is read
    // in the next pass.
    static constexpr qint32 MaxBufferSize = 16 * 1024 * 1024;
    // A payload with more than this still to come is read straight from the
    // socket into its packet instead of through the buffer.
    static constexpr qint32 DirectPayloadSize = 64 * 1024;
    // The payload of the last large answer is kept for the next one once its
    // command has let go of it, so that long answers do not each fault in
    // fresh memory; not above this size.
    static constexpr qint32 MaxRecycledPayload = 64 * 1024 * 1024;

    TBaseClientConnection();
    ~TBaseClientConnection() override;

    bool IsConnected() const;
    const QString &Host() const { return m_host; }
    qint32 Port() const { return m_port; }
    // Ignored while connected.
    void SetHost(const QString &Text);
    void SetPort(qint32 Value);

    // Zeroes the buffer and drops both packets; the reader needs
    // ResetReceiver before it reads again.
    virtual void ClearBuffer();
    virtual void ResetReceiver();
    virtual void ResetPacketCount();
    // ClearBuffer and a forced disconnect.
    virtual void Disconnect();
    // Called on the reading thread for every complete packet, its payload CRC
    // valid or not; the packet is freed after the call. Must not raise. True
    // marks it handled (what ReadSocket(true) waits for).
    virtual bool ProcessPacket(TPacket *Packet) = 0;
    // Called on the reading thread once a packet's header is accepted, before
    // its payload arrives.
    virtual void PacketAhead(TPacket &) {}
    // Whether the connection may go on after socket errors.
    virtual bool CheckTimeout() = 0;
    virtual void OnSocketError();
    virtual void OnSocketClosed();
    // The read loop. UntilHandled false: until the connection ends or Closing
    // is set. UntilHandled true: returns once ProcessPacket answered true,
    // keeping the unparsed rest for the next call.
    virtual void ReadSocket(bool UntilHandled);

    const std::unique_ptr<xp::TcpSocket> Connection;
    // Stop request to the read loop, from any thread.
    std::atomic<bool> Closing{false};
    std::atomic<qint32> Status{StatusRunning};
    // The derived client's command counter.
    qint32 Sequence = 0;

protected:
    qint32 BufferSize = RestBufferSize;
    // Offsets 0..255 are the carry area; a pass's data starts at 256.
    QByteArray Buffer;
    qint32 LastRead = 0;
    qint32 Carry = 0;
    qint32 ErrorCount = 0;
    qint32 IdleCount = 0;
    qint32 PacketCount = 0;
    std::unique_ptr<TPacket> PendingPacket;
    std::unique_ptr<TPacket> Packet;
    qint32 DataEnd = 0;
    qint32 ReadPos = 0;
    qint32 ScanPos = 0;
    bool HaveData = true;
    bool Progress = false;
    bool Handled = false;
    // Set by the receive handler when the socket has data.
    xp::SimpleEvent DataEvent;

private:
    // One turn of the loop; true when it returned a handled packet.
    bool ReadPass(bool UntilHandled);
    void ReadAvailable();
    // Reads the pending packet's payload straight from the socket; false when
    // nothing was waiting.
    bool ReadIntoPacket();
    // Whether Buffer[.., end) holds a header whose payload goes on more than
    // DirectPayloadSize bytes beyond end.
    bool LargePayloadAhead(qint32 end) const;
    void RecyclePayload(TPacket &packet);
    void ParseBuffer(bool UntilHandled);
    void KeepCarry();

    QString m_host;
    qint32 m_port = 0;
    // The last large payload handed on; reused once nobody else holds it.
    QByteArray m_recycled;
};
