/*
 * Turns an option's secret text into a marked, authenticated ciphertext and back. Both directions
 * derive the same key anew on each call and wipe it before looking at the outcome. The stored
 * bytes are nonce, ciphertext and tag in that order, and reading relies on the fixed sizes of the
 * first and last. On failure the output text is left empty.
 */
#include "xpOptionSecret.h"

#include "xpSettingsCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>

#include <memory>

namespace {

constexpr int SecretNonceSize = 12;
constexpr int SecretTagSize = 16;

// The key: SHA-256 of a fixed label and the configured secret, so that the
// settings cipher and this one never share a key.
QByteArray optionSecretKey()
{
    const QByteArray secret = xp::settingsCipherSecret();
    if (secret.isEmpty())
        return QByteArray();
    QByteArray data = QByteArrayLiteral("QOVA options secret v1:") + secret;
    QByteArray key(32, '\0');
    unsigned int size = 0;
    const bool ok = EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char *>(key.data()), &size,
                               EVP_sha256(), nullptr)
                    == 1;
    // This buffer holds a copy of the secret, so it is overwritten before it is freed.
    data.fill('\0');
    // An empty array means no key, whether the secret is absent or the digest failed; both callers
    // then return false.
    return ok && size == 32 ? key : QByteArray();
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

namespace xp {

bool isProtectedOptionSecret(const QString &Stored)
{
    return Stored.startsWith(OptionSecretMarker);
}

bool protectOptionSecret(const QString &Plain, QString &Protected)
{
    Protected.clear();
    // Comes before the key is asked for, so an empty text succeeds even with no secret configured.
    if (Plain.isEmpty())
        return true;
    QByteArray key = optionSecretKey();
    if (key.isEmpty())
        return false;
    const QByteArray plain = Plain.toUtf8();
    QByteArray nonce(SecretNonceSize, '\0');
    QByteArray out(plain.size() + 16, '\0');
    QByteArray tag(SecretTagSize, '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0, total = 0;
    // The && chain stops at the first failing step, and its order matters: cipher first, then the
    // nonce length, then key and nonce, and the tag only after the final step.
    const bool ok =
        ctx && RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), SecretNonceSize) == 1
        && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, SecretNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData()))
               == 1
        && EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len,
                             reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()))
               == 1
        && (total = len, EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + total, &len) == 1)
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, SecretTagSize, tag.data()) == 1;
    key.fill('\0');
    if (!ok)
        return false;
    out.truncate(total + len);
    // A text of 5 bytes gives 12 + 5 + 16 = 33 bytes, thus 44 base64 characters, 49 with the
    // marker.
    Protected = OptionSecretMarker + QString::fromLatin1((nonce + out + tag).toBase64());
    return true;
}

bool unprotectOptionSecret(const QString &Stored, QString &Plain)
{
    Plain.clear();
    if (!isProtectedOptionSecret(Stored)) {
        Plain = Stored;
        return true;
    }
    // Decoding aborts on a bad character and yields an empty array, which the size check below
    // turns away.
    const QByteArray raw = QByteArray::fromBase64(Stored.mid(OptionSecretMarker.size()).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // At least 28 bytes are needed, or the three slices below would overlap.
    if (raw.size() < SecretNonceSize + SecretTagSize)
        return false;
    QByteArray key = optionSecretKey();
    if (key.isEmpty())
        return false;
    const QByteArray nonce = raw.left(SecretNonceSize);
    const QByteArray tag = raw.right(SecretTagSize);
    const QByteArray body = raw.mid(SecretNonceSize, raw.size() - SecretNonceSize - SecretTagSize);
    QByteArray out(body.size() + 16, '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0, total = 0;
    // The expected tag must be set before the final step, because that step compares it. Until
    // then the bytes in out are unverified, so Plain is filled only after the whole chain
    // succeeded. Another key or a changed byte fails here.
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, SecretNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData()))
               == 1
        && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len,
                             reinterpret_cast<const unsigned char *>(body.constData()), int(body.size()))
               == 1
        && (total = len,
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, SecretTagSize, const_cast<char *>(tag.constData())) == 1)
        && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + total, &len) == 1;
    key.fill('\0');
    if (!ok)
        return false;
    // GCM does not pad, so the length equals that of the ciphertext and the spare 16 bytes are cut
    // off.
    out.truncate(total + len);
    Plain = QString::fromUtf8(out);
    out.fill('\0');
    return true;
}

} // namespace xp
