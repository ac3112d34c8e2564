/*
 * Computes the reflected CRC-32 (polynomial EDB88320) of memory, strings, streams and files.
 * Crc32Update advances a raw register, which callers start at all ones and invert at the end; the
 * Crc32Of functions wrap it that way and report through their return value whether the input could
 * be read. Inside it, blocks of 64 bytes and more go through carry-less multiplication where the
 * processor has it, and the rest goes through lookup tables. crc32Combine works on finished CRCs
 * instead and needs no data.
 */
#include "CRC32.h"

#include "Streams.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The folding code needs the target attribute and __builtin_cpu_supports as well as x86-64
// intrinsics; other builds use the tables alone, with the same results.
#define QOVA_CRC32_CLMUL 1
#include <immintrin.h>
#else
#define QOVA_CRC32_CLMUL 0
#endif

// Entry i is byte i after eight shift steps. For 0x80, seven shifts leave 1 and the eighth turns
// it into the polynomial, so entry 128 is 0xEDB88320.
const quint32 Crc32Table[256] = {
    0x00000000, 0x77073096, 0xEE0E612C, 0x990951BA, 0x076DC419, 0x706AF48F,
    0xE963A535, 0x9E6495A3, 0x0EDB8832, 0x79DCB8A4, 0xE0D5E91E, 0x97D2D988,
    0x09B64C2B, 0x7EB17CBD, 0xE7B82D07, 0x90BF1D91, 0x1DB71064, 0x6AB020F2,
    0xF3B97148, 0x84BE41DE, 0x1ADAD47D, 0x6DDDE4EB, 0xF4D4B551, 0x83D385C7,
    0x136C9856, 0x646BA8C0, 0xFD62F97A, 0x8A65C9EC, 0x14015C4F, 0x63066CD9,
    0xFA0F3D63, 0x8D080DF5, 0x3B6E20C8, 0x4C69105E, 0xD56041E4, 0xA2677172,
    0x3C03E4D1, 0x4B04D447, 0xD20D85FD, 0xA50AB56B, 0x35B5A8FA, 0x42B2986C,
    0xDBBBC9D6, 0xACBCF940, 0x32D86CE3, 0x45DF5C75, 0xDCD60DCF, 0xABD13D59,
    0x26D930AC, 0x51DE003A, 0xC8D75180, 0xBFD06116, 0x21B4F4B5, 0x56B3C423,
    0xCFBA9599, 0xB8BDA50F, 0x2802B89E, 0x5F058808, 0xC60CD9B2, 0xB10BE924,
    0x2F6F7C87, 0x58684C11, 0xC1611DAB, 0xB6662D3D, 0x76DC4190, 0x01DB7106,
    0x98D220BC, 0xEFD5102A, 0x71B18589, 0x06B6B51F, 0x9FBFE4A5, 0xE8B8D433,
    0x7807C9A2, 0x0F00F934, 0x9609A88E, 0xE10E9818, 0x7F6A0DBB, 0x086D3D2D,
    0x91646C97, 0xE6635C01, 0x6B6B51F4, 0x1C6C6162, 0x856530D8, 0xF262004E,
    0x6C0695ED, 0x1B01A57B, 0x8208F4C1, 0xF50FC457, 0x65B0D9C6, 0x12B7E950,
    0x8BBEB8EA, 0xFCB9887C, 0x62DD1DDF, 0x15DA2D49, 0x8CD37CF3, 0xFBD44C65,
    0x4DB26158, 0x3AB551CE, 0xA3BC0074, 0xD4BB30E2, 0x4ADFA541, 0x3DD895D7,
    0xA4D1C46D, 0xD3D6F4FB, 0x4369E96A, 0x346ED9FC, 0xAD678846, 0xDA60B8D0,
    0x44042D73, 0x33031DE5, 0xAA0A4C5F, 0xDD0D7CC9, 0x5005713C, 0x270241AA,
    0xBE0B1010, 0xC90C2086, 0x5768B525, 0x206F85B3, 0xB966D409, 0xCE61E49F,
    0x5EDEF90E, 0x29D9C998, 0xB0D09822, 0xC7D7A8B4, 0x59B33D17, 0x2EB40D81,
    0xB7BD5C3B, 0xC0BA6CAD, 0xEDB88320, 0x9ABFB3B6, 0x03B6E20C, 0x74B1D29A,
    0xEAD54739, 0x9DD277AF, 0x04DB2615, 0x73DC1683, 0xE3630B12, 0x94643B84,
    0x0D6D6A3E, 0x7A6A5AA8, 0xE40ECF0B, 0x9309FF9D, 0x0A00AE27, 0x7D079EB1,
    0xF00F9344, 0x8708A3D2, 0x1E01F268, 0x6906C2FE, 0xF762575D, 0x806567CB,
    0x196C3671, 0x6E6B06E7, 0xFED41B76, 0x89D32BE0, 0x10DA7A5A, 0x67DD4ACC,
    0xF9B9DF6F, 0x8EBEEFF9, 0x17B7BE43, 0x60B08ED5, 0xD6D6A3E8, 0xA1D1937E,
    0x38D8C2C4, 0x4FDFF252, 0xD1BB67F1, 0xA6BC5767, 0x3FB506DD, 0x48B2364B,
    0xD80D2BDA, 0xAF0A1B4C, 0x36034AF6, 0x41047A60, 0xDF60EFC3, 0xA867DF55,
    0x316E8EEF, 0x4669BE79, 0xCB61B38C, 0xBC66831A, 0x256FD2A0, 0x5268E236,
    0xCC0C7795, 0xBB0B4703, 0x220216B9, 0x5505262F, 0xC5BA3BBE, 0xB2BD0B28,
    0x2BB45A92, 0x5CB36A04, 0xC2D7FFA7, 0xB5D0CF31, 0x2CD99E8B, 0x5BDEAE1D,
    0x9B64C2B0, 0xEC63F226, 0x756AA39C, 0x026D930A, 0x9C0906A9, 0xEB0E363F,
    0x72076785, 0x05005713, 0x95BF4A82, 0xE2B87A14, 0x7BB12BAE, 0x0CB61B38,
    0x92D28E9B, 0xE5D5BE0D, 0x7CDCEFB7, 0x0BDBDF21, 0x86D3D2D4, 0xF1D4E242,
    0x68DDB3F8, 0x1FDA836E, 0x81BE16CD, 0xF6B9265B, 0x6FB077E1, 0x18B74777,
    0x88085AE6, 0xFF0F6A70, 0x66063BCA, 0x11010B5C, 0x8F659EFF, 0xF862AE69,
    0x616BFFD3, 0x166CCF45, 0xA00AE278, 0xD70DD2EE, 0x4E048354, 0x3903B3C2,
    0xA7672661, 0xD06016F7, 0x4969474D, 0x3E6E77DB, 0xAED16A4A, 0xD9D65ADC,
    0x40DF0B66, 0x37D83BF0, 0xA9BCAE53, 0xDEBB9EC5, 0x47B2CF7F, 0x30B5FFE9,
    0xBDBDF21C, 0xCABAC28A, 0x53B39330, 0x24B4A3A6, 0xBAD03605, 0xCDD70693,
    0x54DE5729, 0x23D967BF, 0xB3667A2E, 0xC4614AB8, 0x5D681B02, 0x2A6F2B94,
    0xB40BBE37, 0xC30C8EA1, 0x5A05DF1B, 0x2D02EF8D,
};

namespace {

// With a register of zero, leading zero bytes would leave it at zero and go unnoticed; all ones
// makes them count.
constexpr quint32 Crc32Start = 0xFFFFFFFFu;
constexpr qint64 StreamBlockSize = 65536;

// Tables for sixteen bytes a step: row k gives the CRC of a byte followed by
// k zero bytes. Row 0 is Crc32Table itself.
struct SliceTables
{
    quint32 t[16][256];
};

constexpr SliceTables makeSliceTables()
{
    SliceTables s{};
    for (int i = 0; i < 256; ++i) {
        // Eight shift steps without a branch: 0 - (c & 1) is all ones when the outgoing bit is set
        // and zero otherwise, so it switches the polynomial on or off.
        quint32 c = quint32(i);
        for (int b = 0; b < 8; ++b)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        s.t[0][i] = c;
    }
    // Each row pushes one more zero byte through the row before it, so rows must be filled in
    // rising order. t[1][1] comes from t[0][1] = 0x77073096: 0x00770730 ^ t[0][0x96] = 0x191B3141.
    for (int k = 1; k < 16; ++k)
        for (int i = 0; i < 256; ++i)
            s.t[k][i] = (s.t[k - 1][i] >> 8) ^ s.t[0][s.t[k - 1][i] & 0xFFu];
    return s;
}

constexpr SliceTables Slices = makeSliceTables();

inline quint32 load32(const uchar *p)
{
    // memcpy allows any alignment, and the conversion puts the first byte in the low bits on every
    // host, as the table lookups expect.
    quint32 v;
    std::memcpy(&v, p, 4);
    return qFromLittleEndian(v);
}

}

namespace xp {

namespace {

// a * b modulo the polynomial, both in the bit-reflected form (bit 31 is x^0).
quint32 multiplyModP(quint32 a, quint32 b)
{
    quint32 product = 0;
    for (quint32 m = 1u << 31; m != 0; m >>= 1) {
        if (a & m)
            product ^= b;
        // Multiplies b by x. In reflected form that is a right shift, and an x^32 that falls out
        // is replaced by the polynomial: b = 1 (x^31) becomes 0xEDB88320.
        b = (b & 1u) ? (b >> 1) ^ 0xEDB88320u : b >> 1;
    }
    return product;
}

} // namespace

// Takes the finished CRCs of A and B and gives that of A followed by B; the initial and final
// inversions cancel out. An empty B has CRC 0 and leaves crcA unchanged.
quint32 crc32Combine(quint32 crcA, quint32 crcB, qint64 lengthB)
{
    // Appending n bytes multiplies A's CRC by x^(8n): the power is built from
    // the squares x^(2^k), one for each set bit of 8n.
    quint32 square = 1u << 30; // x^1
    quint32 power = 1u << 31;  // x^0
    // For lengthB = 1, bits is 8 (binary 1000): three squarings turn x^1 into x^8, and the single
    // set bit then multiplies it into power. A negative length counts as zero.
    for (quint64 bits = quint64(std::max<qint64>(lengthB, 0)) * 8; bits != 0; bits >>= 1) {
        if (bits & 1)
            power = multiplyModP(power, square);
        square = multiplyModP(square, square);
    }
    return multiplyModP(power, crcA) ^ crcB;
}

// Takes and returns the raw register, without inversion, so that a call can continue where another
// path stopped.
quint32 crc32Sliced(const void *data, qint64 count, quint32 c)
{
    const auto *p = static_cast<const uchar *>(data);
    const auto &t = Slices.t;
    for (; count >= 16; p += 16, count -= 16) {
        // The register overlaps only the first four bytes. The byte at offset i has 15 - i bytes
        // behind it in the step, hence row 15 for the first and row 0 for the last.
        const quint32 a = load32(p) ^ c, b = load32(p + 4), d = load32(p + 8), e = load32(p + 12);
        c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24]
            ^ t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24]
            ^ t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^ t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24]
            ^ t[3][e & 0xFF] ^ t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^ t[0][e >> 24];
    }
    for (; count > 0; ++p, --count)
        c = Crc32Table[(c ^ *p) & 0xFFu] ^ (c >> 8);
    return c;
}

} // namespace xp

namespace {

#if QOVA_CRC32_CLMUL
bool clmulAvailable()
{
    // Asked of the processor once, at run time, because the build itself does not require these
    // instructions. SSE4.1 is needed for the final _mm_extract_epi32.
    static const bool available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return available;
}

// Folding with carry-less multiplication (Gopal et al., "Fast CRC computation
// for generic polynomials using PCLMULQDQ"), in the bit-reflected domain of
// EDB88320. The constants are x^n mod P for the folding distances, and P and
// its Barrett quotient for the last reduction. count: at least 64, a
// multiple of 16.
#define QOVA_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

QOVA_CLMUL_TARGET inline __m128i load128(const uchar *q)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
}

// x times the folding constants, added to the next block.
QOVA_CLMUL_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    // The two 64-bit halves stand at different powers of x, so each is multiplied by its own
    // constant: low by low (0x00), high by high (0x11).
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

QOVA_CLMUL_TARGET quint32 crc32Clmul(const uchar *p, qint64 count, quint32 crc)
{
    const __m128i fold4 = _mm_set_epi64x(0x01c6e41596LL, 0x0154442bd4LL); // 4 x 128 bits
    const __m128i fold1 = _mm_set_epi64x(0x00ccaa009eLL, 0x01751997d0LL); // 128 bits
    const __m128i fold64 = _mm_set_epi64x(0, 0x0163cd6124LL);
    const __m128i barrett = _mm_set_epi64x(0x01f7011641LL, 0x01db710641LL);
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);

    // The incoming register is added to the first four bytes, just as in the table form, so a
    // running CRC can be continued.
    __m128i x1 = _mm_xor_si128(load128(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = load128(p + 16), x3 = load128(p + 32), x4 = load128(p + 48);
    p += 64;
    count -= 64;
    // Four independent lanes each jump 64 bytes ahead, so one multiplication need not wait for the
    // result of another lane.
    for (; count >= 64; p += 64, count -= 64) {
        x1 = fold(x1, fold4, load128(p));
        x2 = fold(x2, fold4, load128(p + 16));
        x3 = fold(x3, fold4, load128(p + 32));
        x4 = fold(x4, fold4, load128(p + 48));
    }
    // The lanes are joined in stream order: x1 holds the earliest bytes and is moved on by 16
    // bytes before each following lane is added.
    x1 = fold(x1, fold1, x2);
    x1 = fold(x1, fold1, x3);
    x1 = fold(x1, fold1, x4);
    for (; count >= 16; p += 16, count -= 16)
        x1 = fold(x1, fold1, load128(p));

    // 128 bits to 64, then Barrett reduction to 32.
    __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, fold1, 0x10));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), fold64, 0x00), _mm_srli_si128(x, 4));
    // The first product estimates the quotient, the second multiplies it by P. Adding that to x
    // leaves the remainder in bits 32 to 63, which is why element 1 is extracted.
    __m128i q = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
    q = _mm_clmulepi64_si128(_mm_and_si128(q, low32), barrett, 0x00);
    return quint32(_mm_extract_epi32(_mm_xor_si128(x, q), 1));
}
#endif

// Read-only stream over an open file, so that files go through the stream form.
class FileReadStream : public TStream
{
public:
    // Keeps a reference only: the file must be open already and outlive the stream.
    explicit FileReadStream(QFile &file) : m_file(file) {}

    qint64 Read(void *buffer, qint64 count) override { return m_file.read(static_cast<char *>(buffer), count); }
    qint64 Write(const void *, qint64) override { return 0; }
    qint64 Seek(qint64 offset, TSeekOrigin origin) override
    {
        const qint64 base = origin == TSeekOrigin::soBeginning ? 0
            : origin == TSeekOrigin::soCurrent                ? m_file.pos()
                                                              : m_file.size();
        m_file.seek(base + offset);
        // Read back from the file, so the caller learns where it really stands rather than where
        // it asked to go.
        return m_file.pos();
    }
    qint64 Size() const override { return m_file.size(); }
    void SetSize(qint64) override {}

private:
    QFile &m_file;
};

} // namespace

// crc is the raw register, in and out. Data may be fed in pieces of any size with the same result,
// and a count of zero or less leaves it untouched.
void Crc32Update(const void *data, qint64 count, quint32 &crc)
{
    if (count <= 0)
        return;
    const auto *p = static_cast<const uchar *>(data);
#if QOVA_CRC32_CLMUL
    // Answers run to tens of megabytes: carry-less multiplication folds 64
    // bytes a step; the tail of under 16 bytes goes by table.
    if (count >= 64 && clmulAvailable()) {
        // Rounded down to the multiple of 16 that crc32Clmul requires. For 100 bytes, 96 are
        // folded (64, then two blocks of 16) and 4 are left for the tables.
        const qint64 n = count & ~qint64(15);
        crc = crc32Clmul(p, n, crc);
        p += n;
        count -= n;
    }
#endif
    crc = xp::crc32Sliced(p, count, crc);
}

bool Crc32OfRange(const QByteArray &bytes, quint32 &crc, qint64 start, qint64 count)
{
    quint32 reg = Crc32Start;
    // Comparing count with the room left avoids overflow in start + count. With 10 bytes and start
    // 8, a count of 3 fails against 2; start 10 with count 0 is a valid empty range.
    const bool ok = start >= 0 && count >= 0 && start <= bytes.size() && count <= bytes.size() - start;
    if (ok)
        Crc32Update(bytes.constData() + start, count, reg);
    // A refused range yields 0, which is also the CRC of empty input, so only the return value
    // tells them apart.
    crc = ~reg;
    return ok;
}

bool Crc32OfString(const QByteArray &text, quint32 &crc)
{
    return Crc32OfRange(text, crc, 0, text.size());
}

bool Crc32OfUnicode(const QString &text, quint32 &crc)
{
    // The CRC covers the UTF-8 bytes, not the UTF-16 units QString holds, so it equals
    // Crc32OfString on the same text in UTF-8.
    const QByteArray utf8 = text.toUtf8();
    return Crc32OfRange(utf8, crc, 0, utf8.size());
}

bool Crc32OfMemory(const TMemoryStream &stream, quint32 &crc)
{
    quint32 reg = Crc32Start;
    Crc32Update(stream.Memory(), stream.Size(), reg);
    crc = ~reg;
    return true;
}

bool Crc32OfStream(TStream &stream, quint32 &crc)
{
    quint32 reg = Crc32Start;
    bool ok = true;
    try {
        // Allocated inside the try block, so that running out of memory is reported as false like
        // a read error.
        std::vector<char> block(StreamBlockSize);
        // The whole stream is covered wherever it stood; its former position is not restored.
        stream.SetPosition(0);
        for (;;) {
            const qint64 n = stream.Read(block.data(), StreamBlockSize);
            if (n < 0) {
                ok = false;
                break;
            }
            Crc32Update(block.data(), n, reg);
            // A short block is taken as the end, so the stream must fill each block until its data
            // runs out. A stream of exactly 65536 bytes takes a second read, which returns 0.
            if (n < StreamBlockSize)
                break;
        }
    } catch (const std::exception &) {
        ok = false;
    }
    // Set after a failure too; it then covers only the blocks read before it.
    crc = ~reg;
    return ok;
}

bool Crc32OfFile(const QString &fileName, quint32 &crc)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        crc = 0;
        return false;
    }
    FileReadStream stream(file);
    return Crc32OfStream(stream, crc);
}

bool Crc32SelfTest()
{
    // The table is laid out as little-endian bytes, so the expected value holds on every host, and
    // a wrong table entry changes the input itself.
    uchar bytes[sizeof Crc32Table];
    for (int i = 0; i < 256; ++i) {
        const quint32 v = Crc32Table[i];
        bytes[i * 4] = uchar(v);
        bytes[i * 4 + 1] = uchar(v >> 8);
        bytes[i * 4 + 2] = uchar(v >> 16);
        bytes[i * 4 + 3] = uchar(v >> 24);
    }
    quint32 reg = Crc32Start;
    // These 1024 bytes are a multiple of 16: they go wholly through folding where that is
    // available, otherwise through the sixteen-byte table step.
    Crc32Update(bytes, sizeof bytes, reg);
    return ~reg == 0x6FCF9E13u;
}
