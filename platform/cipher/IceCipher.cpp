/*
 * Implements the ICE block cipher and a CBC mode over it that keeps the length of the data. A key
 * is spread into one subkey per round, and each round mixes half a block through tables built once
 * on first use. Init also derives the starting chaining value by enciphering a zero block. The CBC
 * calls advance that value, so successive calls continue one chain until Reset returns to the
 * start. The stream methods read their whole range into memory and go through the same CBC code.
 */
#include "IceCipher.h"

#include "Streams.h"

#include <QScopeGuard>

#include <cstring>

namespace {

// The S-box moduli and XOR values and the P-box of the cipher's definition.
constexpr int IceSMod[4][4] = {{333, 313, 505, 369}, {379, 375, 319, 391}, {361, 445, 451, 397}, {397, 425, 395, 505}};
constexpr int IceSXor[4][4] = {{0x83, 0x85, 0x9b, 0xcd}, {0xcc, 0xa7, 0xad, 0x41}, {0x4b, 0x2e, 0xd4, 0x33},
                               {0xea, 0xcb, 0x2e, 0x04}};
constexpr std::uint32_t IcePBox[32] = {
    0x00000001, 0x00000080, 0x00000400, 0x00002000, 0x00080000, 0x00200000, 0x01000000, 0x40000000,
    0x00000008, 0x00000020, 0x00000100, 0x00004000, 0x00010000, 0x00800000, 0x04000000, 0x20000000,
    0x00000004, 0x00000010, 0x00000200, 0x00008000, 0x00020000, 0x00400000, 0x08000000, 0x10000000,
    0x00000002, 0x00000040, 0x00000800, 0x00001000, 0x00040000, 0x00100000, 0x02000000, 0x80000000};
constexpr int IceKeyRot[16] = {0, 1, 2, 3, 2, 1, 3, 0, 1, 3, 2, 0, 3, 1, 0, 2};

// Multiplies in GF(2^8) by shift and XOR. The modulus m includes the 256 bit, so the XOR brings a
// back below 256: for a = 0x80, b = 2, m = 333, a becomes 256, then 256 ^ 333 = 77, which is the
// result.
unsigned gfMult(unsigned a, unsigned b, unsigned m)
{
    unsigned res = 0;
    while (b) {
        if (b & 1)
            res ^= a;
        a <<= 1;
        b >>= 1;
        if (a >= 256)
            a ^= m;
    }
    return res;
}

// b to the seventh power in GF(2^8) modulo m.
std::uint32_t gfExp7(unsigned b, unsigned m)
{
    if (b == 0)
        return 0;
    // The steps give the powers 2, 3, 6 and 7 of b.
    unsigned x = gfMult(b, b, m);
    x = gfMult(b, x, m);
    x = gfMult(x, x, m);
    return gfMult(b, x, m);
}

// Each set bit i of x selects entry i of the P-box: x = 2 gives 0x80. The loop ends with the last
// set bit, so p never reads past the 32 entries.
std::uint32_t icePerm32(std::uint32_t x)
{
    std::uint32_t res = 0;
    const std::uint32_t *p = IcePBox;
    while (x) {
        if (x & 1)
            res |= *p;
        ++p;
        x >>= 1;
    }
    return res;
}

struct IceSBoxes
{
    std::uint32_t box[4][1024];
    IceSBoxes()
    {
        for (int i = 0; i < 1024; ++i) {
            const int col = (i >> 1) & 0xff;
            // The two outer bits of the 10-bit index choose the row and the eight between them the
            // column: i = 0x201 gives row 3, column 0.
            const int row = (i & 0x1) | ((i & 0x200) >> 8);
            // Each box fills its own byte, box 0 the highest, before the permutation. With the
            // permutation already in the tables, iceF only has to combine four lookups.
            for (int s = 0; s < 4; ++s)
                box[s][i] = icePerm32(gfExp7(unsigned(col ^ IceSXor[s][row]), unsigned(IceSMod[s][row])) << (24 - 8 * s));
        }
    }
};

const IceSBoxes &iceSBoxes()
{
    // A local static is initialised once, even when several threads arrive together.
    static const IceSBoxes boxes;
    return boxes;
}

std::uint32_t iceF(std::uint32_t p, const std::array<std::uint32_t, 3> &sk)
{
    // The 32 bits of p are expanded to two 20-bit values made of four overlapping groups of ten.
    // The upper group of tl takes bits 24 to 31 and wraps round to bits 0 and 1.
    const std::uint32_t tl = ((p >> 16) & 0x3ff) | (((p >> 14) | (p << 18)) & 0xffc00);
    const std::uint32_t tr = (p & 0x3ff) | ((p << 2) & 0xffc00);
    // A swap controlled by the key: where a bit of sk[2] is 1, tl and tr exchange that bit; where
    // it is 0, both keep theirs.
    std::uint32_t al = sk[2] & (tl ^ tr);
    std::uint32_t ar = al ^ tr;
    al ^= tl;
    al ^= sk[0];
    ar ^= sk[1];
    const auto &s = iceSBoxes().box;
    // The indexes stay below 1024 only because buildSchedule puts no more than 20 bits into each
    // subkey word.
    return s[0][al >> 10] | s[1][al & 0x3ff] | s[2][ar >> 10] | s[3][ar & 0x3ff];
}

// High byte first whatever the machine's own order, so the cipher text is the same on all
// platforms; store32 is the counterpart.
std::uint32_t load32(const quint8 *b)
{
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

void store32(std::uint32_t v, quint8 *b)
{
    b[0] = quint8(v >> 24);
    b[1] = quint8(v >> 16);
    b[2] = quint8(v >> 8);
    b[3] = quint8(v);
}

} // namespace

// Levels below 1 are all kept as 0 with 8 rounds; level 2 gives 32 rounds. The schedule holds one
// subkey per round and keeps this size, also after Burn.
TDCP_ice::TDCP_ice(int Level) : m_level(Level < 1 ? 0 : Level), m_rounds(Level < 1 ? 8 : 16 * Level)
{
    m_schedule.resize(std::size_t(m_rounds));
}

TDCP_ice::~TDCP_ice()
{
    Burn();
}

// Fills eight subkeys from First on. Each takes 15 * 4 = 60 key bits, dealt in groups of four to
// its three words, 20 bits apiece. Kb is changed on the way, and a following call goes on from
// that state.
void TDCP_ice::buildSchedule(std::array<std::uint16_t, 4> &Kb, int First, const int *Rotation)
{
    for (int i = 0; i < 8; ++i) {
        const int kr = Rotation[i];
        SubKey &isk = m_schedule[std::size_t(First + i)];
        isk = {0, 0, 0};
        for (int j = 0; j < 15; ++j) {
            std::uint32_t &curr = isk[std::size_t(j % 3)];
            for (int k = 0; k < 4; ++k) {
                std::uint16_t &kb = Kb[std::size_t((kr + k) & 3)];
                const int bit = kb & 1;
                curr = (curr << 1) | std::uint32_t(bit);
                // The register rotates right and the bit taken out returns inverted at the top: 1
                // becomes 0, and 0 becomes 0x8000.
                kb = std::uint16_t((kb >> 1) | ((bit ^ 1) << 15));
            }
        }
    }
}

void TDCP_ice::Init(const QByteArray &Key)
{
    if (Key.size() != KeyBytes())
        throw ECipherError(QStringLiteral("ICE: the key must have %1 bytes").arg(KeyBytes()));
    const auto *key = reinterpret_cast<const quint8 *>(Key.constData());
    std::array<std::uint16_t, 4> kb{};
    if (m_rounds == 8) {
        for (int i = 0; i < 4; ++i)
            kb[std::size_t(3 - i)] = std::uint16_t((key[i * 2] << 8) | key[i * 2 + 1]);
        buildSchedule(kb, 0, IceKeyRot);
    } else {
        // Each 8 key bytes fill eight subkeys from the front and eight from the back. At level 2
        // the first pass fills 0 to 7 and 24 to 31, the second 8 to 15 and 16 to 23. The front
        // call must come first, since the back call continues with its kb.
        for (int i = 0; i < m_level; ++i) {
            for (int j = 0; j < 4; ++j)
                kb[std::size_t(3 - j)] = std::uint16_t((key[i * 8 + j * 2] << 8) | key[i * 8 + j * 2 + 1]);
            buildSchedule(kb, i * 8, IceKeyRot);
            buildSchedule(kb, m_rounds - 8 - i * 8, &IceKeyRot[8]);
        }
        kb.fill(0);
    }
    // Set before the zero block is enciphered, because EncryptBlock raises without a key.
    m_initialized = true;
    const std::array<quint8, BlockSize> zero{};
    EncryptBlock(zero.data(), m_iv.data());
    m_cv = m_iv;
}

void TDCP_ice::InitStr(const QByteArray &Secret)
{
    if (Secret.isEmpty())
        throw ECipherError(QStringLiteral("ICE: the passphrase is empty"));
    // The digest has 20 bytes, enough for the 8 of levels 0 and 1 and the 16 of level 2; level 3
    // needs 24 and raises below.
    QByteArray digest = TDCP_sha1::Digest(Secret);
    QByteArray key = digest.left(KeyBytes());
    // Neither the digest nor the key copy outlives the schedule, also on a failure.
    const auto wipe = qScopeGuard([&] {
        digest.fill('\0');
        key.fill('\0');
    });
    if (key.size() < KeyBytes())
        throw ECipherError(QStringLiteral("ICE: the level's key is longer than a SHA-1 digest"));
    Init(key);
}

void TDCP_ice::Burn()
{
    for (SubKey &k : m_schedule)
        k.fill(0);
    m_iv.fill(0);
    m_cv.fill(0);
    m_initialized = false;
}

void TDCP_ice::Reset()
{
    m_cv = m_iv;
}

void TDCP_ice::requireKey() const
{
    if (!m_initialized)
        throw ECipherError(QStringLiteral("ICE: no key"));
}

void TDCP_ice::EncryptBlock(const quint8 *In, quint8 *Out) const
{
    requireKey();
    std::uint32_t l = load32(In);
    std::uint32_t r = load32(In + 4);
    // Two rounds a pass spare the exchange of the halves. The round count is a multiple of 8, so i
    // + 1 stays inside the schedule.
    for (int i = 0; i < m_rounds; i += 2) {
        l ^= iceF(r, m_schedule[std::size_t(i)]);
        r ^= iceF(l, m_schedule[std::size_t(i + 1)]);
    }
    // The halves are stored crossed, which lets DecryptBlock run the same steps with the subkeys
    // in reverse order.
    store32(r, Out);
    store32(l, Out + 4);
}

void TDCP_ice::DecryptBlock(const quint8 *In, quint8 *Out) const
{
    requireKey();
    std::uint32_t l = load32(In);
    std::uint32_t r = load32(In + 4);
    for (int i = m_rounds - 1; i > 0; i -= 2) {
        l ^= iceF(r, m_schedule[std::size_t(i)]);
        r ^= iceF(l, m_schedule[std::size_t(i - 1)]);
    }
    store32(r, Out);
    store32(l, Out + 4);
}

QByteArray TDCP_ice::EncryptCBC(const QByteArray &Plain)
{
    requireKey();
    QByteArray out(Plain.size(), Qt::Uninitialized);
    const auto *in = reinterpret_cast<const quint8 *>(Plain.constData());
    auto *o = reinterpret_cast<quint8 *>(out.data());
    const qsizetype full = Plain.size() / BlockSize * BlockSize;
    std::array<quint8, BlockSize> block{};
    for (qsizetype at = 0; at < full; at += BlockSize) {
        for (int k = 0; k < BlockSize; ++k)
            block[std::size_t(k)] = quint8(in[at + k] ^ m_cv[std::size_t(k)]);
        EncryptBlock(block.data(), m_cv.data());
        std::memcpy(o + at, m_cv.data(), BlockSize);
    }
    // The tail is not padded, so 20 bytes in give 20 bytes out: two blocks and 4 bytes. It leaves
    // m_cv as it was, so data split over several calls must be cut at multiples of 8 to match a
    // single call.
    if (full < Plain.size()) {
        EncryptBlock(m_cv.data(), block.data());
        for (qsizetype k = 0; full + k < Plain.size(); ++k)
            o[full + k] = quint8(in[full + k] ^ block[std::size_t(k)]);
    }
    return out;
}

QByteArray TDCP_ice::DecryptCBC(const QByteArray &Data)
{
    requireKey();
    QByteArray out(Data.size(), Qt::Uninitialized);
    const auto *in = reinterpret_cast<const quint8 *>(Data.constData());
    auto *o = reinterpret_cast<quint8 *>(out.data());
    const qsizetype full = Data.size() / BlockSize * BlockSize;
    std::array<quint8, BlockSize> block{};
    for (qsizetype at = 0; at < full; at += BlockSize) {
        DecryptBlock(in + at, block.data());
        for (int k = 0; k < BlockSize; ++k)
            o[at + k] = quint8(block[std::size_t(k)] ^ m_cv[std::size_t(k)]);
        // The cipher block becomes the next chaining value only after the XOR above has used the
        // previous one.
        std::memcpy(m_cv.data(), in + at, BlockSize);
    }
    if (full < Data.size()) {
        // The tail is enciphered here too: the same bytes are XORed in both directions, and the
        // second XOR cancels the first.
        EncryptBlock(m_cv.data(), block.data());
        for (qsizetype k = 0; full + k < Data.size(); ++k)
            o[full + k] = quint8(in[full + k] ^ block[std::size_t(k)]);
    }
    return out;
}

namespace {

QByteArray readCount(TStream &In, qint64 Count)
{
    QByteArray bytes(Count, Qt::Uninitialized);
    In.ReadBuffer(bytes.data(), Count);
    return bytes;
}

} // namespace

// The chain runs on between calls; a new file needs Reset first, on both the writing and the
// reading side.
void TDCP_ice::EncryptStream(TStream &In, TStream &Out, qint64 Count)
{
    const QByteArray out = EncryptCBC(readCount(In, Count));
    Out.WriteBuffer(out.constData(), out.size());
}

void TDCP_ice::DecryptStream(TStream &In, TStream &Out, qint64 Count)
{
    const QByteArray out = DecryptCBC(readCount(In, Count));
    Out.WriteBuffer(out.constData(), out.size());
}
