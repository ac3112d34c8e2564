#pragma once

#include "Exception.h"

#include <QByteArray>

#include <memory>

class TStream;

// A cipher or digest failed (a text that does not decipher, a wrong key).
XP_DECLARE_EXCEPTION(ECipherError, Exception)

// Triple DES (des-ede3-cbc) through OpenSSL, the settings cipher of the
// programs. The key is derived from a secret with PBKDF2-HMAC-SHA256; every
// encipherment draws a fresh IV, which leads the result, and pads with PKCS#7.
class TDCP_3des
{
public:
    TDCP_3des();
    ~TDCP_3des();
    TDCP_3des(const TDCP_3des &) = delete;
    TDCP_3des &operator=(const TDCP_3des &) = delete;

    static constexpr int MaxKeySize = 192;
    static constexpr int BlockSize = 8;

    // Raises ECipherError for an empty secret.
    void InitStr(const QByteArray &secret);
    // A raw key of MaxKeySize bits; raises ECipherError for another size.
    void Init(const QByteArray &key);
    bool Initialized() const { return m_initialized; }
    // Overwrites the key.
    void Burn();

    // IV followed by the cipher text. Raises ECipherError without a key.
    QByteArray EncryptCBC(const QByteArray &plain);
    // Raises ECipherError for data that does not decipher under the key.
    QByteArray DecryptCBC(const QByteArray &data);

private:
    QByteArray m_key;
    bool m_initialized = false;
};

// Message digests through OpenSSL, fed in parts.
class TDCP_hash
{
public:
    ~TDCP_hash();
    TDCP_hash(const TDCP_hash &) = delete;
    TDCP_hash &operator=(const TDCP_hash &) = delete;

    void Init();
    void Update(const void *data, qint64 size);
    void Update(const QByteArray &data) { Update(data.constData(), data.size()); }
    // Reads the stream from its current position, at most limit bytes
    // (all when limit is negative); returns the bytes read.
    qint64 UpdateStream(TStream &stream, qint64 limit);
    // The digest; Init is needed before the next use.
    QByteArray Final();

protected:
    explicit TDCP_hash(const char *algorithm);

private:
    struct Context;
    const char *m_algorithm;
    std::unique_ptr<Context> m_context;
};

class TDCP_sha1 : public TDCP_hash
{
public:
    TDCP_sha1() : TDCP_hash("SHA1") {}
    static QByteArray Digest(const QByteArray &data);
};

class TDCP_md5 : public TDCP_hash
{
public:
    TDCP_md5() : TDCP_hash("MD5") {}
    static QByteArray Digest(const QByteArray &data);
};
