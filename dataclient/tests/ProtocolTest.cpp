/*
 * Checks the CRC-32 routines and the packet format built on them: 48 header bytes, the last four
 * of them a CRC over the first 44, followed by the payload. The CRC tests compare the library's
 * fast paths with published check values, with a bitwise reference and with each other. The packet
 * tests follow the receiving order: ParsePacketHeader finds the magic and verifies the header, its
 * NextPos says where the payload begins, and AppendPacketData is then fed from there until
 * Complete is set. Damaged, cut-off and oversized input is made from valid packets, so that each
 * test changes one thing. Expected positions are absolute indexes into the buffer, not offsets
 * from the start of the searched range.
 */
#include "CRC32.h"
#include "Protocol.h"
#include "Streams.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

// An answer packet written out by hand: Version 1, Sequence 7, MessageType 3,
// CommandCode 258, Variant 1, ResultCode -5, PayloadFormat 0, PayloadLength 5,
// PayloadCRC = CRC-32("hello"), HeaderCRC over bytes 0..43, then "hello".
const QByteArray Fixture = QByteArray::fromHex(
    "4b5244425356434d" "01000000" "07000000" "03000000" "02010000"
    "01000000" "fbffffff" "00000000" "05000000" "86a61036" "5f7a46b8"
    "68656c6c6f");

// Builds a valid packet around any payload. An empty payload gets PayloadCRC 0 directly, without a
// call to PayloadCRCOf, and the header's own CRC comes from BuildPacketHeader, so the length and
// payload CRC must be set before that call.
QByteArray packetBytes(const QByteArray &payload, qint32 sequence = 1)
{
    TPacketStruct h;
    h.Version = 1;
    h.Sequence = sequence;
    h.MessageType = qint32(TMessageType::Answer);
    h.CommandCode = 10;
    h.Variant = 1;
    h.PayloadLength = qint32(payload.size());
    h.PayloadCRC = payload.isEmpty() ? 0 : TPacket::PayloadCRCOf(payload);
    QByteArray bytes;
    BuildPacketHeader(bytes, h, true);
    return bytes + payload;
}

// Repeatable test data whose 256-byte blocks differ. The factor 131 is odd, so i * 131 alone would
// repeat every 256 bytes; the i / 251 term shifts the pattern. For example b[0] is 0 but b[256] is
// 1, which lets a swapped or skipped block show up in a CRC.
QByteArray patterned(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 131 + i / 251) & 0xFF);
    return b;
}

} // namespace

TEST(Crc32, KnownValuesAndForms)
{
    const QByteArray check("123456789");
    quint32 crc = 0;
    EXPECT_TRUE(Crc32OfRange(check, crc, 0, check.size()));
    EXPECT_EQ(crc, 0xCBF43926u);
    EXPECT_TRUE(Crc32OfString(check, crc));
    EXPECT_EQ(crc, 0xCBF43926u);
    EXPECT_TRUE(Crc32OfUnicode(QStringLiteral("123456789"), crc));
    EXPECT_EQ(crc, 0xCBF43926u);
    TMemoryStream mem(check);
    EXPECT_TRUE(Crc32OfMemory(mem, crc));
    EXPECT_EQ(crc, 0xCBF43926u);

    // A range inside a larger array.
    EXPECT_TRUE(Crc32OfRange("xx123456789yyy", crc, 2, 9));
    EXPECT_EQ(crc, 0xCBF43926u);

    // UTF-8 bytes of a Cyrillic text (zlib gives 1A880EE4).
    EXPECT_TRUE(Crc32OfUnicode(QStringLiteral("Привет, мир"), crc));
    EXPECT_EQ(crc, 0x1A880EE4u);

    // Running register: two pieces give the whole; count 0 changes nothing.
    quint32 reg = 0xFFFFFFFFu;
    // Crc32Update works on the raw register: the caller starts it at all ones and inverts it at
    // the end, which is why the last check of this sequence compares ~reg. The Crc32Of... forms do
    // both steps themselves.
    Crc32Update("1234", 4, reg);
    const quint32 mid = reg;
    Crc32Update("x", 0, reg);
    EXPECT_EQ(reg, mid);
    Crc32Update("56789", 5, reg);
    EXPECT_EQ(~reg, 0xCBF43926u);

    // An empty range at the start of an empty array is valid and gives 0. A range that leaves the
    // array is refused instead of clipped: start 5 with count 5 would end at 10, one past the 9
    // bytes.
    EXPECT_TRUE(Crc32OfRange(QByteArray(), crc, 0, 0));
    EXPECT_EQ(crc, 0u);
    EXPECT_FALSE(Crc32OfRange(check, crc, 5, 5));
    EXPECT_FALSE(Crc32OfRange(check, crc, -1, 2));

    EXPECT_TRUE(Crc32SelfTest());
}

// The wide paths (sixteen bytes a step, carry-less folding from 64 bytes on)
// against the polynomial bit by bit: every length around their block sizes,
// every alignment, and a register carried across uneven pieces.
TEST(Crc32, WidePathsAgreeWithBitwiseReference)
{
    // One bit at a time with the reflected polynomial. 0u - (c & 1u) is all ones when the lowest
    // bit is set and 0 otherwise, so the polynomial is applied without a branch. There is no
    // initial or final inversion, so the result compares directly with a raw register.
    auto reference = [](const char *p, qint64 n, quint32 c) {
        for (qint64 i = 0; i < n; ++i) {
            c ^= uchar(p[i]);
            for (int b = 0; b < 8; ++b)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c;
    };
    const QByteArray data = patterned(70000);
    // Sixteen consecutive offsets meet every alignment modulo 16, wherever the array itself
    // happens to lie in memory. Lengths 0 to 300 go through the short tails as well as several
    // 64-byte blocks.
    for (qint64 offset = 0; offset < 16; ++offset) {
        for (qint64 n = 0; n <= 300; ++n) {
            quint32 reg = 0xFFFFFFFFu;
            Crc32Update(data.constData() + offset, n, reg);
            const quint32 expected = reference(data.constData() + offset, n, 0xFFFFFFFFu);
            ASSERT_EQ(reg, expected) << "offset " << offset << " length " << n;
            ASSERT_EQ(xp::crc32Sliced(data.constData() + offset, n, 0xFFFFFFFFu), expected) << "table path, length " << n;
        }
    }
    const quint32 whole = reference(data.constData(), data.size(), 0xFFFFFFFFu);
    quint32 reg = 0xFFFFFFFFu;
    Crc32Update(data.constData(), data.size(), reg);
    EXPECT_EQ(reg, whole);
    EXPECT_EQ(xp::crc32Sliced(data.constData(), data.size(), 0xFFFFFFFFu), whole);
    reg = 0xFFFFFFFFu;
    qint64 at = 0;
    // The pieces add up to 35338 bytes, and the call after the loop takes the remaining 34662.
    // Lengths just below, at and above 16 and 64 make the register pass from one path to another
    // at odd positions.
    for (qint64 piece : {1, 63, 64, 65, 1000, 4097, 15, 16, 17, 30000}) {
        Crc32Update(data.constData() + at, piece, reg);
        at += piece;
    }
    Crc32Update(data.constData() + at, data.size() - at, reg);
    EXPECT_EQ(reg, whole);
}

TEST(Crc32, TwoPiecesCombineIntoTheCRCOfTheWhole)
{
    const QByteArray data = patterned(70000);
    // Uses EXPECT_TRUE because a fatal ASSERT returns without a value and so can't stand in a
    // lambda that returns the CRC.
    auto crcOf = [&data](qint64 from, qint64 n) {
        quint32 crc = 0;
        EXPECT_TRUE(Crc32OfRange(data, crc, from, n));
        return crc;
    };
    const quint32 whole = crcOf(0, data.size());
    // crc32Combine needs the length of the second piece, not of the first. Splits 0 and 70000
    // leave one side empty; its CRC is 0 and must not alter the result.
    for (qint64 split : {0, 1, 7, 8, 15, 16, 17, 255, 4096, 33333, 69999, 70000})
        EXPECT_EQ(xp::crc32Combine(crcOf(0, split), crcOf(split, data.size() - split), data.size() - split), whole)
            << "split at " << split;
    // Three pieces, the middle one long.
    EXPECT_EQ(xp::crc32Combine(xp::crc32Combine(crcOf(0, 10), crcOf(10, 69980), 69980), crcOf(69990, 10), 10), whole);
    // Appending nothing keeps the first CRC as it is.
    EXPECT_EQ(xp::crc32Combine(0xCBF43926u, 0, 0), 0xCBF43926u);
}

TEST(Crc32, StreamsAndFilesReadInBlocksFromTheStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Starts at a value other than 0, so the check after the failed call proves that the function
    // resets the result.
    quint32 crc = 123;
    EXPECT_FALSE(Crc32OfFile(dir.filePath(QStringLiteral("missing.bin")), crc));
    EXPECT_EQ(crc, 0u);

    // One size below a block, a whole block (then an empty read ends it) and
    // several blocks with a short tail.
    for (qsizetype size : {qsizetype(65535), qsizetype(65536), qsizetype(65536 * 3 + 1234)}) {
        SCOPED_TRACE(size);
        const QByteArray data = patterned(size);
        quint32 expected = 0;
        ASSERT_TRUE(Crc32OfRange(data, expected, 0, data.size()));

        const QString path = dir.filePath(QStringLiteral("data.bin"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
        // Closing flushes QFile's write buffer. Without it Crc32OfFile, which opens the path
        // separately, could read a shorter file.
        f.close();
        EXPECT_TRUE(Crc32OfFile(path, crc));
        EXPECT_EQ(crc, expected);

        TMemoryStream stream(data);
        stream.Seek(0, TSeekOrigin::soEnd); // the stream form starts at 0 anyway
        EXPECT_TRUE(Crc32OfStream(stream, crc));
        EXPECT_EQ(crc, expected);
    }
}

TEST(PacketHeader, HandWrittenFixtureParsesAndRebuilds)
{
    TPacket packet;
    const TPacketFindStruct r = packet.ParsePacketHeader(Fixture, 0, qint32(Fixture.size()));
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(r.MagicPos, 0);
    EXPECT_EQ(r.HeaderSize, 48);
    EXPECT_EQ(r.NextPos, 48);
    EXPECT_TRUE(packet.HeaderFound);
    EXPECT_FALSE(packet.Complete);

    const TPacketStruct &h = packet.Header;
    EXPECT_EQ(h.Magic, xp::packetMagicValue());
    EXPECT_EQ(h.Version, 1);
    EXPECT_EQ(h.Sequence, 7);
    EXPECT_EQ(h.MessageType, qint32(TMessageType::Answer));
    EXPECT_EQ(h.CommandCode, 258);
    EXPECT_EQ(h.Variant, 1);
    EXPECT_EQ(h.ResultCode, -5);
    EXPECT_EQ(h.PayloadFormat, 0);
    EXPECT_EQ(h.PayloadLength, 5);
    EXPECT_EQ(h.PayloadCRC, 0x3610A686u);
    EXPECT_EQ(h.HeaderCRC, 0xB8467A5Fu);
    // The payload already has its full size of 5 here although no payload byte was taken yet; the
    // header alone decides it.
    EXPECT_EQ(packet.Payload.size(), 5);

    // Offering 100 bytes is allowed even though only 5 follow the header: the return value is the
    // number really taken.
    EXPECT_EQ(packet.AppendPacketData(Fixture, r.NextPos, 100), 5);
    EXPECT_TRUE(packet.Complete);
    EXPECT_TRUE(packet.CRCValid);
    EXPECT_EQ(packet.Payload, QByteArray("hello"));

    // Rebuilding from the fields alone: magic and CRC come from BuildPacketHeader.
    TPacketStruct fields = h;
    fields.Magic = 0;
    fields.HeaderCRC = 0;
    QByteArray built;
    BuildPacketHeader(built, fields, true);
    EXPECT_EQ(built.toHex(), Fixture.left(48).toHex());
    // BuildPacketHeader also writes the magic and the CRC back into the struct it is given.
    EXPECT_EQ(fields.HeaderCRC, 0xB8467A5Fu);
    EXPECT_EQ(HeaderCRCOf(Fixture, 0), 0xB8467A5Fu);

    // With false the image stops before HeaderCRC, at 44 bytes. The array still held 48 bytes from
    // the call before, so this also shows that the old content is replaced and not appended to.
    fields.HeaderCRC = 0;
    BuildPacketHeader(built, fields, false);
    EXPECT_EQ(built.toHex(), Fixture.left(44).toHex());
    EXPECT_EQ(fields.Magic, xp::packetMagicValue());

    EXPECT_EQ(QByteArray(PacketMagic, PacketMagicLength), QByteArray("KRDBSVCM"));
}

TEST(PacketHeader, FoundOnlyOnceAllBytesArrive)
{
    // The noise ends in the first half of the magic, so a search that gives up or skips ahead
    // after a partial match would miss the real one at 10.
    const QByteArray buf = QByteArray("noise-KRDB") + packetBytes("abc");
    const qint32 magicAt = 10;
    for (qint32 count = 0; count < buf.size(); ++count) {
        TPacket packet;
        const TPacketFindStruct r = packet.ParsePacketHeader(buf, 0, count);
        // The header ends at 10 + 48 = 58. Counts 48 to 57 therefore see the magic but not the
        // whole header, and 58 to 60 find the header while the three payload bytes are still
        // incomplete.
        if (count < magicAt + 48) {
            EXPECT_FALSE(r.Found) << count;
            EXPECT_FALSE(packet.HeaderFound) << count;
            if (count >= 48) {
                // Below 48 bytes nothing is searched; then the magic is reported
                // once it is wholly in view.
                EXPECT_EQ(r.MagicPos, count >= magicAt + 8 ? magicAt : -1) << count;
            }
        } else {
            ASSERT_TRUE(r.Found) << count;
            EXPECT_EQ(r.MagicPos, magicAt);
            EXPECT_EQ(r.NextPos, magicAt + 48);
        }
    }

    // The same bytes arriving as two reads, the first ending inside the header.
    TPacket packet;
    EXPECT_FALSE(packet.ParsePacketHeader(buf, 0, magicAt + 30).Found);
    // The same packet object can parse again after a miss. The search now starts at 4, yet
    // MagicPos must be 10 and not 6.
    const TPacketFindStruct r = packet.ParsePacketHeader(buf, 4, qint32(buf.size()) - 4);
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(r.MagicPos, magicAt);
}

TEST(PacketHeader, AnyDamagedHeaderByteRejects)
{
    const QByteArray good = packetBytes("payload");
    // Bytes 0 to 7 break the magic, 8 to 43 change what the CRC covers and 44 to 47 change the
    // stored CRC. The empty payload matters for the length field: flipping byte 39 turns 7 into
    // 16777223, and no buffer may be sized from that.
    for (int i = 0; i < 48; ++i) {
        QByteArray bad = good;
        bad[i] = char(bad[i] ^ 0x01);
        TPacket packet;
        const TPacketFindStruct r = packet.ParsePacketHeader(bad, 0, qint32(bad.size()));
        EXPECT_FALSE(r.Found) << "byte " << i;
        EXPECT_FALSE(packet.HeaderFound) << "byte " << i;
        EXPECT_TRUE(packet.Payload.isEmpty()) << "byte " << i;
    }
}

TEST(PacketPayload, DamagedByteGivesInvalidCRCButCompletes)
{
    QByteArray bytes = packetBytes("some payload");
    // Only the payload is touched, so the header still verifies. Complete depends on the number of
    // bytes alone, so a receiver has to look at CRCValid as well.
    bytes[48 + 3] = char(bytes[48 + 3] ^ 0x80);
    TPacket packet;
    const TPacketFindStruct r = packet.ParsePacketHeader(bytes, 0, qint32(bytes.size()));
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(packet.AppendPacketData(bytes, r.NextPos, qint32(bytes.size()) - r.NextPos), 12);
    EXPECT_TRUE(packet.Complete);
    EXPECT_FALSE(packet.CRCValid);
}

TEST(PacketPayload, AppendTakesOnlyWhatIsMissing)
{
    const QByteArray payload = patterned(1000);
    const QByteArray stream = packetBytes(payload, 1) + packetBytes("next", 2);
    TPacket packet;
    const TPacketFindStruct r = packet.ParsePacketHeader(stream, 0, qint32(stream.size()));
    ASSERT_TRUE(r.Found);

    qint32 pos = r.NextPos;
    EXPECT_EQ(packet.AppendPacketData(stream, pos, 0), 0);
    EXPECT_FALSE(packet.Complete);
    EXPECT_EQ(packet.Received, 0);

    // Pieces of uneven size, the last one offering everything that follows.
    for (qint32 piece : {1, 7, 300, 500}) {
        const qint32 taken = packet.AppendPacketData(stream, pos, piece);
        EXPECT_EQ(taken, piece);
        pos += taken;
        EXPECT_FALSE(packet.Complete);
    }
    EXPECT_EQ(packet.Received, 808);
    // 244 bytes are left: the missing 192 of this payload and the 52 of the second packet, which
    // must stay untouched.
    const qint32 rest = qint32(stream.size()) - pos;
    EXPECT_EQ(packet.AppendPacketData(stream, pos, rest), 192);
    pos += 192;
    EXPECT_TRUE(packet.Complete);
    EXPECT_TRUE(packet.CRCValid);
    EXPECT_EQ(packet.Received, 1000);
    EXPECT_EQ(packet.Payload, payload);

    // Complete stays set; nothing more is taken.
    EXPECT_EQ(packet.AppendPacketData(stream, pos, qint32(stream.size()) - pos), 0);
    EXPECT_EQ(packet.AppendPacketData(stream, pos, 0), 0);
    EXPECT_TRUE(packet.Complete);

    // The following packet starts exactly where the payload ended.
    TPacket next;
    const TPacketFindStruct r2 = next.ParsePacketHeader(stream, pos, qint32(stream.size()) - pos);
    ASSERT_TRUE(r2.Found);
    EXPECT_EQ(r2.MagicPos, pos);
    EXPECT_EQ(next.Header.Sequence, 2);
}

TEST(PacketPayload, EmptyOrNegativeLengthIsCompleteAtOnce)
{
    // A length below zero counts as no payload instead of an error. The smallest qint32 is
    // included because negating it would overflow.
    for (qint32 length : {0, -1, std::numeric_limits<qint32>::min()}) {
        TPacketStruct h;
        h.Version = 1;
        h.PayloadLength = length;
        QByteArray bytes;
        BuildPacketHeader(bytes, h, true);
        TPacket packet;
        ASSERT_TRUE(packet.ParsePacketHeader(bytes, 0, qint32(bytes.size())).Found) << length;
        EXPECT_TRUE(packet.Complete);
        EXPECT_TRUE(packet.CRCValid);
        EXPECT_TRUE(packet.Payload.isEmpty());
        EXPECT_EQ(packet.AppendPacketData(bytes + "xyz", 48, 3), 0);
        EXPECT_TRUE(packet.Complete);
        EXPECT_TRUE(packet.CRCValid);
    }
}

TEST(PacketPayload, OversizedLengthIsRefused)
{
    // The first length above the limit and the largest one possible. BuildPacketHeader is asked
    // for the header's CRC too, so the length is what the parser has to object to.
    for (qint32 length : {MaxPayloadLength + 1, std::numeric_limits<qint32>::max()}) {
        TPacketStruct h;
        h.PayloadLength = length;
        QByteArray bytes;
        BuildPacketHeader(bytes, h, true);
        bytes += "some bytes that follow";
        TPacket packet;
        const TPacketFindStruct r = packet.ParsePacketHeader(bytes, 0, qint32(bytes.size()));
        EXPECT_FALSE(r.Found) << length;
        EXPECT_FALSE(packet.HeaderFound) << length;
        EXPECT_TRUE(packet.Payload.isEmpty()) << length;
        // A packet whose header was refused takes no payload bytes.
        EXPECT_EQ(packet.AppendPacketData(bytes, 48, qint32(bytes.size()) - 48), 0);
        EXPECT_FALSE(packet.Complete);
    }
}

TEST(PacketMagic, Search)
{
    const QByteArray buf("..KRDBSVCM..KRDBSVCM");
    auto find = [&](qint32 start, qint32 count) { return FindPacketMagic(buf, start, count, PacketMagic, 8); };
    EXPECT_EQ(find(0, qint32(buf.size())), 2);
    // Starting one byte into the first magic must lead to the second one, whose last byte is also
    // the last of the buffer: 12 + 8 = 20.
    EXPECT_EQ(find(3, qint32(buf.size()) - 3), 12);
    EXPECT_EQ(find(2, 8), 2);
    EXPECT_EQ(find(2, 7), -1);  // range shorter than the pattern
    EXPECT_EQ(find(0, 9), -1);  // pattern runs past the range
    EXPECT_EQ(find(0, 0), -1);
    EXPECT_EQ(find(13, 100), -1); // range past the buffer is clipped
    EXPECT_EQ(FindPacketMagic(QByteArray("KRDBSVC"), 0, 7, PacketMagic, 8), -1);
    EXPECT_EQ(FindPacketMagic(QByteArray(), 0, 0, PacketMagic, 8), -1);
}

TEST(PacketHeader, MagicInsidePayloadIsNoHeaderWithoutItsCRC)
{
    // A payload that carries the magic followed by junk: the search from the
    // header's end finds the magic but no header.
    const QByteArray payload = QByteArray("KRDBSVCM") + QByteArray(60, 'z');
    const QByteArray bytes = packetBytes(payload);
    TPacket outer;
    ASSERT_TRUE(outer.ParsePacketHeader(bytes, 0, qint32(bytes.size())).Found);
    TPacket inner;
    const TPacketFindStruct r = inner.ParsePacketHeader(bytes, 48, qint32(bytes.size()) - 48);
    EXPECT_FALSE(r.Found);
    EXPECT_EQ(r.MagicPos, 48);
    EXPECT_FALSE(inner.HeaderFound);
}
