/*
 * Tests the Triple DES wrapper and the digests through their public methods. The cipher is checked
 * by round trips, against one fixed vector for the format, and for the errors raised on bad data
 * or a missing key. The digests are compared with known values, then fed from a stream in parts
 * and compared with the one-call form.
 */
#include "DCPcrypt.h"

#include "Streams.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const QByteArray &b)
{
    return b.toHex().toUpper();
}

TEST(TripleDes, RoundTripsWithAFreshIvEachTime)
{
    TDCP_3des c;
    c.InitStr("a configured secret");
    // The literals are split after \x03 because a hex escape would otherwise swallow the digits
    // that follow. The text has 19 bytes, so the result below has 8 + 24 = 32.
    const QByteArray plain = QStringLiteral("srv.local\x03" "7079\x03" "qova").toUtf8();
    const QByteArray a = c.EncryptCBC(plain);
    const QByteArray b = c.EncryptCBC(plain);
    EXPECT_NE(a, b);
    // IV, then the text padded to whole blocks.
    EXPECT_EQ(a.size(), 8 + (plain.size() / 8 + 1) * 8);
    EXPECT_EQ(c.DecryptCBC(a), plain);
    EXPECT_EQ(c.DecryptCBC(b), plain);
    // Empty text still becomes one whole block of padding, so it passes the minimum length of 16
    // bytes.
    EXPECT_EQ(c.DecryptCBC(c.EncryptCBC(QByteArray())), QByteArray());
}

TEST(TripleDes, IsDesEde3CbcWithPkcs7)
{
    // printf Hello | openssl enc -des-ede3-cbc
    //   -K 0123456789ABCDEFFEDCBA987654321089ABCDEF01234567 -iv 1122334455667788
    TDCP_3des c;
    c.Init(QByteArray::fromHex("0123456789ABCDEFFEDCBA987654321089ABCDEF01234567"));
    EXPECT_EQ(c.DecryptCBC(QByteArray::fromHex("1122334455667788" "158DF29DFE5F6122")), QByteArray("Hello"));
    const QByteArray enc = c.EncryptCBC("Hello");
    // The IV is random, so only the length can be compared: 8 bytes of IV and one block.
    ASSERT_EQ(enc.size(), 16);
    EXPECT_THROW(c.Init(QByteArray(16, 'k')), ECipherError);
}

TEST(TripleDes, SameSecretSameKey)
{
    TDCP_3des one;
    one.InitStr("k");
    TDCP_3des two;
    two.InitStr("k");
    EXPECT_EQ(two.DecryptCBC(one.EncryptCBC("Hello")), QByteArray("Hello"));
}

TEST(TripleDes, WrongKeyOrDamagedDataRaises)
{
    TDCP_3des c;
    c.InitStr("right");
    const QByteArray enc = c.EncryptCBC("some settings text that spans blocks");
    TDCP_3des other;
    other.InitStr("wrong");
    // A wrong key almost always breaks the padding; when it does not, the
    // text is not the original.
    try {
        EXPECT_NE(other.DecryptCBC(enc), QByteArray("some settings text that spans blocks"));
    } catch (const ECipherError &) {
    }
    // The whole result has 48 bytes. These three calls try a length that is not a multiple of 8,
    // an IV without any block, and nothing at all.
    EXPECT_THROW(c.DecryptCBC(enc.left(enc.size() - 1)), ECipherError);
    EXPECT_THROW(c.DecryptCBC(enc.left(8)), ECipherError);
    EXPECT_THROW(c.DecryptCBC(QByteArray()), ECipherError);
}

TEST(TripleDes, NeedsAKey)
{
    TDCP_3des c;
    EXPECT_THROW(c.EncryptCBC("x"), ECipherError);
    EXPECT_THROW(c.InitStr(QByteArray()), ECipherError);
    c.InitStr("k");
    c.Burn();
    EXPECT_FALSE(c.Initialized());
    // Sixteen bytes would be an acceptable length, so the error comes from the missing key.
    EXPECT_THROW(c.DecryptCBC(QByteArray(16, 'a')), ECipherError);
}

TEST(Digests, KnownValues)
{
    EXPECT_EQ(hex(TDCP_md5::Digest("")), QByteArray("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(hex(TDCP_md5::Digest("abc")), QByteArray("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(hex(TDCP_sha1::Digest("abc")), QByteArray("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    // The stored password form: SHA-1 over the raw SHA-1 digest.
    EXPECT_EQ(hex(TDCP_sha1::Digest(TDCP_sha1::Digest("secret"))),
              QByteArray("14E65567ABDB5135D0CFD9A70B3032C179A49EE7"));
}

TEST(Digests, StreamInPartsWithALimit)
{
    QByteArray data(200000, 'x');
    // One differing byte near the start makes the digest depend on where reading began.
    data[5] = 'y';
    TBytesStream s(data);
    TDCP_md5 h;
    // The limit is larger than the 64 KB read buffer and no multiple of it, so the last read has
    // to be shortened.
    EXPECT_EQ(h.UpdateStream(s, 100001), 100001);
    EXPECT_EQ(h.Final(), TDCP_md5::Digest(data.left(100001)));
    s.Seek(0, TSeekOrigin::soBeginning);
    // Final gave up the context, so Init must come before the object is used again; the stream was
    // rewound because it stood at 100001.
    h.Init();
    EXPECT_EQ(h.UpdateStream(s, -1), 200000);
    EXPECT_EQ(h.Final(), TDCP_md5::Digest(data));
}

} // namespace
