#include "BaseClientConnection.h"
#include "ScriptedPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>


using namespace std::chrono_literals;
using xp::test::PacketImage;
using xp::test::PeerLink;
using xp::test::ScriptedPeer;

namespace {

// A reader that records every packet and accepts it, driven on the test's
// own thread through ReadSocket.
class RecordingReader : public TBaseClientConnection
{
public:
    struct Seen
    {
        TPacketStruct Header;
        QByteArray Payload;
        bool CRCValid = false;
        qint32 BufferSize = 0;
    };

    bool ProcessPacket(TPacket *packet) override
    {
        Packets.push_back({packet->Header, packet->Payload, packet->CRCValid, BufferSize});
        return true;
    }
    bool CheckTimeout() override { return true; }

    bool ConnectTo(quint16 port)
    {
        ResetReceiver();
        if (!Connection->Connect(QStringLiteral("127.0.0.1"), port))
            return false;
        for (int i = 0; i < 100 && Connection->Connecting(); ++i)
            Connection->CallAction();
        Connection->OnReceive = [this](xp::TcpSocket &) { DataEvent.SetEvent(); };
        return Connection->Connected();
    }

    qint32 CurrentBufferSize() const { return BufferSize; }
    qsizetype BufferBytes() const { return Buffer.size(); }
    qint32 FoundHeaders() const { return PacketCount; }

    std::vector<Seen> Packets;
};

// Ends a read loop that waits for a packet that never comes, so that a broken
// reader fails the test instead of hanging it.
class Watchdog
{
public:
    explicit Watchdog(TBaseClientConnection &reader)
        : m_thread([this, &reader] {
              std::unique_lock lock(m_lock);
              if (!m_done.wait_for(lock, 60s, [this] { return m_finished; })) {
                  ADD_FAILURE() << "the read loop did not finish; stopped by the watchdog";
                  reader.Closing = true;
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_lock);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

TPacketStruct answer(qint32 sequence)
{
    TPacketStruct h;
    h.Version = 1;
    h.Sequence = sequence;
    h.MessageType = qint32(TMessageType::Answer);
    h.CommandCode = 5;
    h.Variant = 1;
    return h;
}

QByteArray packet(qint32 sequence, const QByteArray &payload)
{
    return PacketImage(answer(sequence), payload);
}

// A header image that checks out and announces a payload far larger than
// anything that follows.
QByteArray fakeHeader()
{
    TPacketStruct h = answer(999);
    h.PayloadLength = 100 * 1000 * 1000;
    h.PayloadCRC = 0x12345678;
    QByteArray bytes;
    BuildPacketHeader(bytes, h, true);
    return bytes;
}

// A payload as a downloaded program might hold one: the magic, a whole valid
// header image, and the magic cut short at the very end.
QByteArray payloadWithHeaders()
{
    return QByteArray("exe\x01") + QByteArray(PacketMagic) + QByteArray(20, 'x') + fakeHeader()
        + QByteArray(PacketMagic) + fakeHeader() + QByteArray("tail") + QByteArray(PacketMagic, 5);
}

class SocketReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(peer.Port(), 0);
        ASSERT_TRUE(reader.ConnectTo(peer.Port()));
        link = peer.Accept();
        ASSERT_TRUE(link);
    }

    ScriptedPeer peer;
    RecordingReader reader;
    std::unique_ptr<PeerLink> link;
};

TEST_F(SocketReader, SeveralPacketsInOneReadComeInOrderAndTheBufferShrinksBack)
{
    QByteArray corrupted = packet(4, QByteArray(300, 'c'));
    corrupted[corrupted.size() - 1] = 'X'; // payload damaged, header intact
    const QByteArray stream = packet(1, "first") + packet(2, QByteArray()) + packet(3, QByteArray(2000, 'b'))
        + corrupted + packet(5, "last");
    // All of it waits in the socket before the reader's first read.
    ASSERT_TRUE(link->Write(stream));
    link->Close();

    Watchdog watchdog(reader);
    reader.ReadSocket(false);

    EXPECT_EQ(reader.Status.load(), TBaseClientConnection::StatusDisconnected);
    ASSERT_EQ(reader.Packets.size(), 5u);
    for (qint32 i = 0; i < 5; ++i)
        EXPECT_EQ(reader.Packets[i].Header.Sequence, i + 1);
    EXPECT_EQ(reader.Packets[0].Payload, QByteArray("first"));
    EXPECT_TRUE(reader.Packets[1].Payload.isEmpty());
    EXPECT_TRUE(reader.Packets[1].CRCValid);
    EXPECT_EQ(reader.Packets[2].Payload, QByteArray(2000, 'b'));
    EXPECT_FALSE(reader.Packets[3].CRCValid);
    EXPECT_TRUE(reader.Packets[4].CRCValid);
    EXPECT_EQ(reader.Packets[4].Payload, QByteArray("last"));
    // One read took everything, so the buffer had grown by doubling; at rest
    // it is back to 1024 + 256 bytes.
    EXPECT_GE(reader.Packets[0].BufferSize, 4096);
    EXPECT_EQ(reader.CurrentBufferSize(), TBaseClientConnection::RestBufferSize);
    EXPECT_EQ(reader.BufferBytes(), 1280);
}

TEST_F(SocketReader, PacketCutAtEveryByteOfTheSecondPacketIsReassembled)
{
    const QByteArray first = packet(1, "A");
    const QByteArray second = packet(2, payloadWithHeaders());
    const QByteArray third = packet(3, "C");
    Watchdog watchdog(reader);
    qint32 headers = 0;
    for (qint32 cut = 1; cut < second.size(); ++cut) {
        SCOPED_TRACE(cut);
        reader.Packets.clear();
        // The first packet is whole in the first read, so the reader has taken
        // the cut-off start of the second before the rest is written.
        ASSERT_TRUE(link->Write(first + second.left(cut)));
        reader.ReadSocket(true);
        ASSERT_TRUE(link->Write(second.mid(cut) + third));
        reader.ReadSocket(true);
        reader.ReadSocket(true);
        ASSERT_EQ(reader.Packets.size(), 3u);
        EXPECT_EQ(reader.Packets[0].Payload, QByteArray("A"));
        EXPECT_EQ(reader.Packets[1].Header.Sequence, 2);
        EXPECT_EQ(reader.Packets[1].Payload, payloadWithHeaders());
        EXPECT_TRUE(reader.Packets[1].CRCValid);
        EXPECT_EQ(reader.Packets[2].Payload, QByteArray("C"));
        headers += 3;
    }
    // No header was taken from inside a payload.
    EXPECT_EQ(reader.FoundHeaders(), headers);
}

TEST_F(SocketReader, MagicInsidePayloadsNeverHidesTheNextPacket)
{
    // A payload that holds magic bytes and whole header images, the next
    // packet's header right behind it, then the same with a payload made of
    // nothing but a fake header.
    const QByteArray stream = packet(1, payloadWithHeaders()) + packet(2, "after") + packet(3, fakeHeader())
        + packet(4, "end");
    ASSERT_TRUE(link->Write(stream));
    link->Close();

    Watchdog watchdog(reader);
    reader.ReadSocket(false);

    ASSERT_EQ(reader.Packets.size(), 4u);
    EXPECT_EQ(reader.Packets[0].Payload, payloadWithHeaders());
    EXPECT_EQ(reader.Packets[1].Payload, QByteArray("after"));
    EXPECT_EQ(reader.Packets[2].Payload, fakeHeader());
    EXPECT_EQ(reader.Packets[3].Payload, QByteArray("end"));
}

TEST_F(SocketReader, DamagedHeaderIsSkippedAndTheSearchGoesOnBehindItsMagic)
{
    QByteArray damaged = packet(7, "lost");
    damaged[14] = char(damaged[14] ^ 0x01); // inside the sequence number
    // A damaged header, a magic with garbage, then a packet whose header
    // begins inside the 48 bytes of the damaged one.
    const QByteArray overlapping = QByteArray(PacketMagic) + QByteArray(10, 'g') + packet(8, "found");
    const QByteArray stream = damaged + overlapping + packet(9, "next");
    ASSERT_TRUE(link->Write(stream));
    link->Close();

    Watchdog watchdog(reader);
    reader.ReadSocket(false);

    ASSERT_EQ(reader.Packets.size(), 2u);
    EXPECT_EQ(reader.Packets[0].Header.Sequence, 8);
    EXPECT_EQ(reader.Packets[0].Payload, QByteArray("found"));
    EXPECT_EQ(reader.Packets[1].Header.Sequence, 9);
}

TEST_F(SocketReader, PayloadOf64MiBArrivesWhole)
{
    QByteArray big(64 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7 + i / 4099) & 0xFF);
    // Put header images inside too, at the start and across the middle.
    big.replace(0, 48, fakeHeader());
    big.replace(big.size() / 2 - 20, 48, fakeHeader());
    const QByteArray stream = packet(1, big) + packet(2, "small");
    PeerLink *peerSide = link.get();
    peer.Run([peerSide, stream](ScriptedPeer &) { EXPECT_TRUE(peerSide->Write(stream)); });

    Watchdog watchdog(reader);
    reader.ReadSocket(true);
    reader.ReadSocket(true);
    peer.Join();

    ASSERT_EQ(reader.Packets.size(), 2u);
    EXPECT_TRUE(reader.Packets[0].CRCValid);
    EXPECT_EQ(reader.Packets[0].Payload.size(), big.size());
    EXPECT_TRUE(reader.Packets[0].Payload == big);
    EXPECT_EQ(reader.Packets[1].Payload, QByteArray("small"));
    // Grown while a read filled it, never beyond the cap.
    EXPECT_LE(reader.Packets[0].BufferSize, TBaseClientConnection::MaxBufferSize);
}

// Large payloads are read straight into their packet, and the memory of one
// that nobody holds any longer takes the next; one that is still held is
// never written over.
TEST_F(SocketReader, LargePayloadMemoryIsReusedOnlyOnceReleased)
{
    auto filled = [](char seed) {
        QByteArray b(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (qsizetype i = 0; i < b.size(); ++i)
            b[i] = char(seed + ((i * 13 + i / 4093) & 0xFF));
        return b;
    };
    const QByteArray first = filled(1), second = filled(2), third = filled(3);
    PeerLink *peerSide = link.get();
    peer.Run([peerSide, first, second, third](ScriptedPeer &) {
        EXPECT_TRUE(peerSide->Write(packet(1, first) + packet(2, second) + packet(3, third)));
    });

    Watchdog watchdog(reader);
    reader.ReadSocket(true);
    ASSERT_EQ(reader.Packets.size(), 1u);
    const QByteArray held = reader.Packets[0].Payload; // still held: must stay intact
    const char *firstMemory = held.constData();
    reader.ReadSocket(true);
    ASSERT_EQ(reader.Packets.size(), 2u);
    EXPECT_TRUE(held == first);
    EXPECT_NE(reader.Packets[1].Payload.constData(), firstMemory);
    const char *secondMemory = reader.Packets[1].Payload.constData();
    EXPECT_TRUE(reader.Packets[1].Payload == second);
    reader.Packets.clear(); // the second payload is let go
    reader.ReadSocket(true);
    peer.Join();

    ASSERT_EQ(reader.Packets.size(), 1u);
    EXPECT_TRUE(reader.Packets[0].CRCValid);
    EXPECT_TRUE(reader.Packets[0].Payload == third);
    EXPECT_EQ(reader.Packets[0].Payload.constData(), secondMemory);
    EXPECT_TRUE(held == first);
}

TEST_F(SocketReader, ClosingEndsTheLoopWithStatusClosed)
{
    std::thread loop([this] { reader.ReadSocket(false); });
    // Let it wait for data for a while first.
    std::this_thread::sleep_for(300ms);
    const auto start = std::chrono::steady_clock::now();
    reader.Closing = true;
    loop.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(reader.Status.load(), TBaseClientConnection::StatusClosed);
}

TEST(SocketReaderState, NotConnectedReturnsAtOnceWithStatusDisconnected)
{
    RecordingReader reader;
    reader.ResetReceiver();
    reader.ReadSocket(false);
    EXPECT_EQ(reader.Status.load(), TBaseClientConnection::StatusDisconnected);
    reader.Closing = true;
    reader.ReadSocket(false);
    EXPECT_EQ(reader.Status.load(), TBaseClientConnection::StatusDisconnected);
}

// --- the socket itself

TEST(TcpSocket, RefusedConnectionEndsTheAttemptWithAnError)
{
    quint16 port = 0;
    {
        ScriptedPeer closed; // a port that was free a moment ago
        port = closed.Port();
    }
    xp::TcpSocket socket;
    bool connectedSignal = false;
    socket.OnConnect = [&](xp::TcpSocket &) { connectedSignal = true; };
    if (socket.Connect(QStringLiteral("127.0.0.1"), port)) {
        for (int i = 0; i < 100 && socket.Connecting(); ++i)
            socket.CallAction();
    }
    EXPECT_FALSE(socket.Connecting());
    EXPECT_FALSE(socket.Connected());
    EXPECT_FALSE(connectedSignal);
    EXPECT_FALSE(socket.LastError().isEmpty());
    EXPECT_EQ(socket.Read(nullptr, 0), -1);
    EXPECT_EQ(socket.Send("x", 1), -1);
}

TEST(TcpSocket, SendingToAClosedPeerFailsWithoutSignal)
{
    ScriptedPeer peer;
    xp::TcpSocket socket;
    ASSERT_TRUE(socket.Connect(QStringLiteral("localhost"), peer.Port()));
    for (int i = 0; i < 100 && socket.Connecting(); ++i)
        socket.CallAction();
    ASSERT_TRUE(socket.Connected());
    peer.Accept().reset(); // accepted and closed at once

    // The first sends may still be taken; the reset that answers them makes a
    // later one fail. SIGPIPE would end this test binary here.
    qint64 result = 0;
    for (int i = 0; i < 200 && result >= 0; ++i) {
        result = socket.Send("data", 4);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(socket.Connected());
}

TEST(TcpSocket, PeerClosingShowsAsReadFailureAndDisconnectEvent)
{
    ScriptedPeer peer;
    xp::TcpSocket socket;
    int received = 0;
    int disconnected = 0;
    socket.OnReceive = [&](xp::TcpSocket &) { ++received; };
    socket.OnDisconnect = [&](xp::TcpSocket &) { ++disconnected; };
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), peer.Port()));
    for (int i = 0; i < 100 && socket.Connecting(); ++i)
        socket.CallAction();
    auto link = peer.Accept();
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->Write("hello"));
    link->Close();

    char buf[64];
    qint64 got = 0;
    for (int i = 0; i < 100 && received == 0; ++i)
        socket.CallAction();
    EXPECT_GE(received, 1);
    got = socket.Read(buf, sizeof buf);
    EXPECT_EQ(got, 5);
    qint64 next = 0;
    for (int i = 0; i < 100 && next == 0; ++i) {
        socket.CallAction();
        next = socket.Read(buf, sizeof buf);
    }
    EXPECT_EQ(next, -1);
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(socket.Connected());
}

TEST(TcpSocket, DisconnectFromAnotherThreadWakesAPassThatWaits)
{
    ScriptedPeer peer;
    xp::TcpSocket socket;
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), peer.Port()));
    for (int i = 0; i < 100 && socket.Connecting(); ++i)
        socket.CallAction();
    ASSERT_TRUE(socket.Connected());
    auto link = peer.Accept();
    socket.Timeout = 60000; // far longer than the test may take
    std::atomic<bool> passDone{false};
    std::thread poller([&] {
        socket.CallAction();
        passDone = true;
    });
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    socket.Disconnect();
    poller.join();
    EXPECT_TRUE(passDone);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(socket.Connected());
    EXPECT_EQ(socket.Send("x", 1), -1);
}

TEST(TcpSocket, FullSocketReportsZeroAndCanSendOnceDrained)
{
    ScriptedPeer peer;
    xp::TcpSocket socket;
    int canSend = 0;
    socket.OnCanSend = [&](xp::TcpSocket &) { ++canSend; };
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), peer.Port()));
    for (int i = 0; i < 100 && socket.Connecting(); ++i)
        socket.CallAction();
    auto link = peer.Accept();
    ASSERT_TRUE(link);

    const QByteArray chunk(1 << 16, 'z');
    qint64 total = 0;
    qint64 n = 1;
    while (n > 0 && total < (qint64(1) << 31)) {
        n = socket.Send(chunk.constData(), chunk.size());
        total += std::max<qint64>(n, 0);
    }
    ASSERT_EQ(n, 0) << "the socket never filled";
    EXPECT_FALSE(socket.WaitCanSend(50));

    // The peer drains everything; then the socket takes data again.
    PeerLink *peerSide = link.get();
    peer.Run([peerSide, total](ScriptedPeer &) { EXPECT_EQ(peerSide->Drain(total), total); });
    for (int i = 0; i < 600 && canSend == 0; ++i)
        socket.CallAction();
    peer.Join();
    EXPECT_EQ(canSend, 1);
    EXPECT_GT(socket.Send("more", 4), 0);
}

} // namespace
