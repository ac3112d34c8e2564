// Bad input from one client: the service answers or drops that client and
// keeps serving the others.
#include "ServerFixture.h"

#include <atomic>
#include <random>
#include <thread>

namespace xp::ds::testing {
namespace {

using Robustness = ServerTest;

// The service sends back both the sequence and the value, so a distinct pair for each frame shows
// which one was answered.
QByteArray testFrame(qint32 seq, qint64 when)
{
    return RawClient::frame(0, 1, seq, RawClient::encode({{QStringLiteral("when"), i64(when)}}));
}

bool echoes(RawClient &c, qint32 seq, qint64 when)
{
    // Takes the very next packet, so an unexpected answer ahead of the right one makes this false.
    std::optional<Reply> r = c.readPacket(5000);
    return r && r->header.Sequence == seq && r->var(QStringLiteral("when")).toLongLong() == when;
}

TEST_F(Robustness, FrameFaultsAreAnsweredWithTheirCodes)
{
    RawClient c = client(false);
    QByteArray badCrc = testFrame(1, 5);
    // XOR with 1 is sure to change the byte, whatever it held. The header stays intact, so the
    // frame is still recognised and gets an answer.
    badCrc[badCrc.size() - 3] = char(badCrc[badCrc.size() - 3] ^ 0x01); // payload byte changed after the CRC
    struct Case
    {
        const char *what;
        QByteArray frame;
        qint32 code;
    };
    // The literals contain zero bytes and so need explicit lengths. The second payload announces
    // 16 bytes but has 19; the third announces 12 and has 12, so its length is not what gets it
    // refused.
    const Case cases[] = {
        {"payload CRC", badCrc, 2},
        {"not BSON", RawClient::frame(2, 1, 2, QByteArray("\x10\x00\x00\x00garbage-garbage", 19)), 201},
        {"unknown element kind", RawClient::frame(2, 1, 3, QByteArray("\x0c\x00\x00\x00\x06x\x00\x00\x00\x00\x00\x00", 12)), 201},
        {"payload format", RawClient::frame(2, 1, 4, QByteArray(), 1, 1, 1), 200},
        {"version", RawClient::frame(2, 1, 5, QByteArray(), 1, 7), 1},
        {"message type", RawClient::frame(9, 1, 6, QByteArray()), 4},
    };
    // All the faults share one connection, so each answer also shows that the fault before it did
    // not end the session.
    for (const Case &k : cases) {
        ASSERT_TRUE(c.sendRaw(k.frame)) << k.what;
        std::optional<Reply> r = c.readPacket();
        ASSERT_TRUE(r) << k.what;
        EXPECT_EQ(r->code(), k.code) << k.what;
        EXPECT_FALSE(r->error().isEmpty()) << k.what;
    }
    EXPECT_EQ(c.call(1, {{QStringLiteral("when"), i64(9)}}, {}, 0).var(QStringLiteral("when")).toLongLong(), 9);
}

TEST_F(Robustness, GarbageAndDamagedHeadersAreSkippedUpToTheNextGoodFrame)
{
    RawClient c = client(false);
    QByteArray damaged = testFrame(1, 1);
    damaged[20] = char(damaged[20] ^ 0xff); // header CRC no longer matches: no packet starts there
    QByteArray stream = QByteArray("random bytes KRDB then KRDBSVCM and more") + damaged.left(48)
                        + QByteArray(300, '\x07') + testFrame(2, 22);
    ASSERT_TRUE(c.sendRaw(stream));
    // The first answer must already be number 2; a reply to the damaged frame 1 would be read here
    // and fail the check.
    EXPECT_TRUE(echoes(c, 2, 22));

    // A frame split in single bytes, and two in one write.
    const QByteArray f3 = testFrame(3, 33);
    // One send for each byte lets header and payload reach the service in pieces, which it has to
    // put together itself.
    for (char b : f3)
        ASSERT_TRUE(c.sendRaw(QByteArray(1, b)));
    EXPECT_TRUE(echoes(c, 3, 33));
    // Both frames may arrive in a single read: the bytes after the first one must be kept, and the
    // answers must come in the order sent.
    ASSERT_TRUE(c.sendRaw(testFrame(4, 44) + testFrame(5, 55)));
    EXPECT_TRUE(echoes(c, 4, 44));
    EXPECT_TRUE(echoes(c, 5, 55));
}

TEST_F(Robustness, AMagicInsideAPayloadIsNotTakenForAHeader)
{
    RawClient c = client();
    // The payload carries a whole valid frame image as a text value.
    const QByteArray inner = testFrame(99, 99);
    // Hex needs no quoting in SQL and takes two characters a byte, so the query returns twice the
    // frame's size if the text arrived whole.
    const QString sql = QStringLiteral("select length(%1) as n").arg(QStringLiteral("'") + QString::fromLatin1(inner.toHex()) + QStringLiteral("'"));
    QByteArray payload = RawClient::encode({{QStringLiteral("Query"), sql}, {QStringLiteral("Blob"), inner}});
    ASSERT_TRUE(c.sendRaw(RawClient::frame(2, 5, 7, payload)));
    std::optional<Reply> r = c.readPacket();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header.Sequence, 7);
    EXPECT_EQ(r->field(QStringLiteral("n")).toInt(), inner.size() * 2);
    EXPECT_FALSE(c.readPacket(300)); // nothing answered for the fake header
}

TEST_F(Robustness, AnOversizedFrameIsRefusedAndThatClientDropped)
{
    ServerConfig small = baseConfig();
    small.maxPayloadBytes = 1 << 20;
    restartWith(small);
    // Both clients connect after the restart, so the small limit applies to them; the second shows
    // that the refusal stays with the first.
    RawClient c = client(false), other = client(false);
    TPacketStruct h;
    h.Version = 1;
    h.Sequence = 3;
    h.MessageType = 2;
    h.CommandCode = 5;
    h.Variant = 1;
    // One byte over the limit of 1,048,576. Only the header is sent, so the service has to refuse
    // on the announced length without waiting for a payload.
    h.PayloadLength = (1 << 20) + 1;
    QByteArray head;
    BuildPacketHeader(head, h, true);
    ASSERT_TRUE(c.sendRaw(head));
    std::optional<Reply> r = c.readPacket();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code(), 303);
    EXPECT_EQ(r->header.Sequence, 3);
    EXPECT_TRUE(c.waitClosed());
    EXPECT_EQ(other.call(1, {{QStringLiteral("when"), i64(1)}}, {}, 0).code(), 0);
}

TEST_F(Robustness, AnUnfinishedFrameTimesOutAndAFloodOfGarbageIsCutOff)
{
    ServerConfig quick = baseConfig();
    quick.frameTimeoutMs = 300;
    restartWith(quick);
    RawClient slow = client(false);
    // The rest of the frame never comes, so the 300 ms limit has to end the wait; the client
    // allows ten times that.
    ASSERT_TRUE(slow.sendRaw(testFrame(1, 1).left(60)));
    EXPECT_TRUE(slow.waitClosed(3000));

    RawClient flood = client(false);
    const QByteArray junk(64 * 1024, 'K');
    bool open = true;
    // Up to 40 blocks of 64 KiB, 2.5 MiB in all. A failed send means the connection is already
    // cut, which is the result wanted here, so it just ends the loop.
    for (int i = 0; i < 40 && open; ++i)
        open = flood.sendRaw(junk);
    EXPECT_TRUE(flood.waitClosed(3000));
}

TEST_F(Robustness, RandomAndTruncatedFramesFromOneClientDoNotDisturbAnother)
{
    RawClient good = client();
    // Set by the second thread and read by the loop below, hence atomic.
    std::atomic<bool> done{false};
    std::thread attacker([&] {
        std::mt19937 rng(20240611);
        const QByteArray valid = RawClient::frame(2, 5, 1, RawClient::encode({{QStringLiteral("Query"), QStringLiteral("select 1")}}));
        for (int round = 0; round < 60; ++round) {
            // Each round has its own connection, closed when the round ends, possibly in the
            // middle of a frame.
            RawClient bad;
            if (!bad.connectTo(server().port()))
                continue;
            for (int k = 0; k < 20; ++k) {
                QByteArray f = valid;
                switch (rng() % 5) {
                case 0: // random bytes
                    f = QByteArray(int(rng() % 300), Qt::Uninitialized);
                    for (char &b : f)
                        b = char(rng());
                    break;
                case 1: // flipped bytes
                    for (int n = 0; n < 3; ++n)
                        f[int(rng() % f.size())] = char(rng());
                    break;
                case 2: // truncated
                    // The remainder is below the size, so at least one byte is always missing and
                    // the next frame's bytes follow directly in the stream.
                    f.truncate(int(rng() % f.size()));
                    break;
                case 3: { // valid header, payload of random BSON-ish bytes
                    // Between 5 and 204 bytes. frame() computes correct CRCs for them, so the
                    // damage lies in the payload's content and not in its checksum.
                    QByteArray p(int(5 + rng() % 200), Qt::Uninitialized);
                    for (char &b : p)
                        b = char(rng() % 8);
                    f = RawClient::frame(2, int(rng() % 70), k, p);
                    break;
                }
                default: // a sound request now and then
                    break;
                }
                // A failed send means that the service has dropped this connection; the next round
                // opens another.
                if (!bad.sendRaw(f))
                    break;
            }
            // In about half the rounds the client leaves without reading its answers.
            if (rng() % 2)
                bad.readPacket(20);
        }
        done = true;
    });
    int answered = 0;
    // Runs for as long as the other thread sends, and for at least 20 calls if that ends early.
    // Each query asks for its own i, so an answer meant for another request would be noticed.
    for (int i = 0; !done || i < 20; ++i) {
        Reply r = good.call(5, {{QStringLiteral("Query"), QStringLiteral("select %1::int as n").arg(i)}});
        ASSERT_EQ(r.code(), 0);
        ASSERT_EQ(r.field(QStringLiteral("n")).toInt(), i);
        ++answered;
    }
    // Joining first means that the checks below see the service after all the bad input has been
    // sent.
    attacker.join();
    EXPECT_GE(answered, 20);
    EXPECT_TRUE(server().running());
    RawClient late = client();
    EXPECT_EQ(late.call(5, {{QStringLiteral("Query"), QStringLiteral("select 1")}}).code(), 0);
}

} // namespace
} // namespace xp::ds::testing
