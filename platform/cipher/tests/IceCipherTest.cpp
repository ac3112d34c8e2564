// The ICE block cipher against its published test vectors, and the chaining
// of whole files built from the tested block function.
#include "IceCipher.h"

#include "Streams.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    // The ICE key, plaintext and cipher vectors are written as hex digits, two to a byte, so
    // sixteen digits make one 8-byte block.
    return QByteArray::fromHex(text);
}

TEST(IceCipher, PublishedVectorsAndTheirInverse)
{
    struct Case
    {
        int level;
        const char *key;
        const char *cipher;
    };
    // The key length follows the level: levels 0 and 1 take 8 bytes here, level 2 takes 16.
    const Case cases[] = {
        {1, "deadbeef01234567", "7d6ef1ef30d47a96"},
        {0, "deadbeef01234567", "de240d83a00a9cc0"},
        {2, "00112233445566778899aabbccddeeff", "f94840d86972f21c"},
    };
    const QByteArray plain = hex("fedcba9876543210");
    for (const Case &c : cases) {
        TDCP_ice ice(c.level);
        ice.Init(hex(c.key));
        QByteArray out(8, '\0');
        ice.EncryptBlock(reinterpret_cast<const quint8 *>(plain.constData()), reinterpret_cast<quint8 *>(out.data()));
        EXPECT_EQ(out.toHex(), QByteArray(c.cipher)) << "level " << c.level;
        QByteArray back(8, '\0');
        // Decryption starts from the block just produced, so a wrong cipher fails both checks
        // while a wrong inverse fails only the second.
        ice.DecryptBlock(reinterpret_cast<const quint8 *>(out.constData()), reinterpret_cast<quint8 *>(back.data()));
        EXPECT_EQ(back, plain) << "level " << c.level;
    }
}

TEST(IceCipher, KeySizesAndBurn)
{
    TDCP_ice ice;
    // Two bytes are too few for a key, and an empty passphrase is refused rather than hashed.
    EXPECT_THROW(ice.Init(hex("0011")), ECipherError);
    EXPECT_THROW(ice.InitStr(QByteArray()), ECipherError);
    ice.InitStr("Quantelo_7315");
    EXPECT_TRUE(ice.Initialized());
    ice.Burn();
    EXPECT_FALSE(ice.Initialized());
    // Burn drops the key, so chaining must throw until the next initialisation.
    EXPECT_THROW(ice.EncryptCBC("x"), ECipherError);
}

// The chaining written out from the block function: key from SHA-1, IV the
// encryption of zeros, CBC, a short tail XORed with E(last chaining value).
QByteArray chained(const QByteArray &passphrase, const QByteArray &plain)
{
    TDCP_ice block;
    // A SHA-1 digest has 20 bytes; the first 8 become the key.
    block.Init(TDCP_sha1::Digest(passphrase).left(8));
    auto enc = [&](const QByteArray &in) {
        QByteArray out(8, '\0');
        block.EncryptBlock(reinterpret_cast<const quint8 *>(in.constData()), reinterpret_cast<quint8 *>(out.data()));
        return out;
    };
    QByteArray cv = enc(QByteArray(8, '\0'));
    QByteArray out;
    qsizetype at = 0;
    for (; at + 8 <= plain.size(); at += 8) {
        QByteArray x = plain.mid(at, 8);
        for (int k = 0; k < 8; ++k)
            x[k] = char(x[k] ^ cv[k]);
        // The cipher block is both the output and the chaining value of the next block.
        cv = enc(x);
        out += cv;
    }
    // With 17 bytes the loop handles offsets 0 and 8, and the byte at 16 is XORed with pad[0].
    // Under 8 bytes no block runs, so cv is still the IV.
    const QByteArray pad = enc(cv);
    for (qsizetype k = 0; at + k < plain.size(); ++k)
        out += char(plain[at + k] ^ pad[k]);
    return out;
}

TEST(IceCipher, FilesChainAndRoundTripAtEverySize)
{
    const QByteArray passphrase = "Quantelo_7315";
    // The sizes fall on and beside the block limits: no data, tail only, whole blocks, and blocks
    // with a tail.
    for (int size : {0, 1, 7, 8, 9, 15, 16, 17}) {
        QByteArray plain;
        for (int i = 0; i < size; ++i)
            plain += char('a' + i % 26);
        TDCP_ice ice;
        ice.InitStr(passphrase);
        const QByteArray sealed = ice.EncryptCBC(plain);
        EXPECT_EQ(sealed, chained(passphrase, plain)) << size;
        EXPECT_EQ(sealed.size(), plain.size());
        // Every file starts afresh.
        ice.Reset();
        TMemoryStream in(sealed);
        TMemoryStream out;
        ice.DecryptStream(in, out, sealed.size());
        EXPECT_EQ(out.Bytes(), plain) << size;
        TDCP_ice other;
        other.InitStr("wrong");
        // Empty input decrypts to empty under every key, so it cannot tell the keys apart.
        if (size > 0)
            EXPECT_NE(other.DecryptCBC(sealed), plain) << size;
    }
}

} // namespace
