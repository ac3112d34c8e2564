/*
 * Wraps OpenSSL's EVP calls for Triple DES and for message digests, turning failures into
 * ECipherError. A cipher object first gets a key, derived from a secret or given raw, and then
 * passes it with an IV to one helper that serves both directions. A digest object is ready once
 * constructed, takes data in parts and gives up its context at the end, so it must be initialised
 * again before more data.
 */
#include "DCPcrypt.h"

#include "Streams.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr int KeyBytes = TDCP_3des::MaxKeySize / 8;
// A fixed salt: the secret itself is the setting; the salt only keeps the
// derived key apart from other uses of the same secret.
constexpr char KeySalt[] = "qova.settings.3des";
// Part of the stored format, like the salt: another count derives another key, and data enciphered
// before would no longer decipher.
constexpr int KeyIterations = 20000;

// Frees the OpenSSL context on each way out of runCipher, including the throws.
struct CipherContext
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

QByteArray runCipher(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &input)
{
    CipherContext c;
    if (!c.ctx)
        throw ECipherError(QStringLiteral("3DES: нет памяти для шифра"));
    if (EVP_CipherInit_ex(c.ctx, EVP_des_ede3_cbc(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                          reinterpret_cast<const unsigned char *>(iv.constData()), encrypt ? 1 : 0) != 1)
        throw ECipherError(QStringLiteral("3DES: шифр недоступен"));
    // Padding adds 1 to 8 bytes, so one extra block is enough: 5 bytes become 8, and 8 become 16.
    QByteArray out(input.size() + TDCP_3des::BlockSize, Qt::Uninitialized);
    int n = 0;
    int tail = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    // The final call writes behind the n bytes already produced. When deciphering it also checks
    // the padding, which is where a wrong key or damaged data usually shows.
    if (EVP_CipherUpdate(c.ctx, o, &n, reinterpret_cast<const unsigned char *>(input.constData()), int(input.size())) != 1
        || EVP_CipherFinal_ex(c.ctx, o + n, &tail) != 1)
        throw ECipherError(encrypt ? QStringLiteral("3DES: ошибка шифрования")
                                   : QStringLiteral("3DES: данные не расшифровываются"));
    out.resize(n + tail);
    return out;
}

} // namespace

TDCP_3des::TDCP_3des() = default;

TDCP_3des::~TDCP_3des()
{
    Burn();
}

void TDCP_3des::InitStr(const QByteArray &secret)
{
    if (secret.isEmpty())
        throw ECipherError(QStringLiteral("3DES: пустой ключ"));
    // The old key goes before the new one is derived, so a failed derivation leaves the object
    // without a key. An empty secret is refused earlier and leaves the old key in place.
    Burn();
    m_key.resize(KeyBytes);
    // The salt length leaves out the terminating zero of the literal.
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char *>(KeySalt),
                          int(sizeof(KeySalt) - 1), KeyIterations, EVP_sha256(), KeyBytes,
                          reinterpret_cast<unsigned char *>(m_key.data()))
        != 1)
        throw ECipherError(QStringLiteral("3DES: ключ не получен"));
    m_initialized = true;
}

void TDCP_3des::Init(const QByteArray &key)
{
    if (key.size() != KeyBytes)
        throw ECipherError(QStringLiteral("3DES: ключ должен быть %1 бит").arg(MaxKeySize));
    Burn();
    m_key = key;
    // QByteArray shares its buffer with the caller's copy. Detaching gives this object its own, so
    // that Burn overwrites the buffer really in use and leaves the caller's key alone.
    m_key.detach();
    m_initialized = true;
}

void TDCP_3des::Burn()
{
    // OPENSSL_cleanse is used because a plain fill just before the release could be optimised
    // away.
    if (!m_key.isEmpty())
        OPENSSL_cleanse(m_key.data(), size_t(m_key.size()));
    m_key.clear();
    m_initialized = false;
}

QByteArray TDCP_3des::EncryptCBC(const QByteArray &plain)
{
    if (!m_initialized)
        throw ECipherError(QStringLiteral("3DES: ключ не задан"));
    QByteArray iv(BlockSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), BlockSize) != 1)
        throw ECipherError(QStringLiteral("3DES: нет случайных данных"));
    return iv + runCipher(true, m_key, iv, plain);
}

QByteArray TDCP_3des::DecryptCBC(const QByteArray &data)
{
    if (!m_initialized)
        throw ECipherError(QStringLiteral("3DES: ключ не задан"));
    // The IV and at least one block.
    if (data.size() < 2 * BlockSize || data.size() % BlockSize != 0)
        throw ECipherError(QStringLiteral("3DES: данные не расшифровываются"));
    // The first 8 bytes are the IV that EncryptCBC put in front; the rest is cipher text.
    return runCipher(false, m_key, data.left(BlockSize), data.mid(BlockSize));
}

struct TDCP_hash::Context
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

TDCP_hash::TDCP_hash(const char *algorithm)
    : m_algorithm(algorithm)
{
    Init();
}

// Defined here because unique_ptr needs the complete Context to delete it, and the header only
// declares that type.
TDCP_hash::~TDCP_hash() = default;

void TDCP_hash::Init()
{
    // A new context also drops whatever was fed to an unfinished digest.
    m_context = std::make_unique<Context>();
    const EVP_MD *md = EVP_get_digestbyname(m_algorithm);
    if (!m_context->ctx || !md || EVP_DigestInit_ex(m_context->ctx, md, nullptr) != 1)
        throw ECipherError(QStringLiteral("Хеш %1 недоступен").arg(QLatin1String(m_algorithm)));
}

void TDCP_hash::Update(const void *data, qint64 size)
{
    if (!m_context)
        throw ECipherError(QStringLiteral("Хеш не инициализирован"));
    if (size > 0 && EVP_DigestUpdate(m_context->ctx, data, size_t(size)) != 1)
        throw ECipherError(QStringLiteral("Ошибка хеширования"));
}

// With a limit of 100001 the requests are 65536 and then 34465 bytes. A stream that ends early
// stops the loop without an error, so the caller must compare the result with the limit.
qint64 TDCP_hash::UpdateStream(TStream &stream, qint64 limit)
{
    char buffer[64 * 1024];
    qint64 total = 0;
    while (limit < 0 || total < limit) {
        qint64 want = qint64(sizeof(buffer));
        if (limit >= 0)
            want = std::min(want, limit - total);
        const qint64 got = stream.Read(buffer, want);
        if (got <= 0)
            break;
        Update(buffer, got);
        total += got;
    }
    return total;
}

QByteArray TDCP_hash::Final()
{
    if (!m_context)
        throw ECipherError(QStringLiteral("Хеш не инициализирован"));
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(m_context->ctx, reinterpret_cast<unsigned char *>(out.data()), &n) != 1)
        throw ECipherError(QStringLiteral("Ошибка хеширования"));
    // Without a context Update and Final raise until Init is called, so a finished digest cannot
    // be extended by mistake.
    m_context.reset();
    out.resize(int(n));
    return out;
}

QByteArray TDCP_sha1::Digest(const QByteArray &data)
{
    TDCP_sha1 h;
    h.Update(data);
    return h.Final();
}

QByteArray TDCP_md5::Digest(const QByteArray &data)
{
    TDCP_md5 h;
    h.Update(data);
    return h.Final();
}
