#pragma once

#include "DCPcrypt.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

class TStream;

// The ICE block cipher: 64-bit blocks; level 0 (Thin-ICE, 8 rounds, 64-bit
// key), level 1 (16 rounds, 64-bit key), level n (16n rounds, 64n-bit key).
// The update packages use level 1.
class TDCP_ice
{
public:
    explicit TDCP_ice(int Level = 1);
    ~TDCP_ice();
    TDCP_ice(const TDCP_ice &) = delete;
    TDCP_ice &operator=(const TDCP_ice &) = delete;

    static constexpr int BlockSize = 8;
    // Key bytes of the level.
    int KeyBytes() const { return m_level < 1 ? 8 : 8 * m_level; }

    // A raw key of KeyBytes(); raises ECipherError for another size. The
    // chaining value becomes the encryption of eight zero bytes.
    void Init(const QByteArray &Key);
    // The key is the SHA-1 digest of the secret's bytes cut to KeyBytes().
    void InitStr(const QByteArray &Secret);
    bool Initialized() const { return m_initialized; }
    // Overwrites the key schedule and the chaining value.
    void Burn();
    // The chaining value back to its start, for the next file.
    void Reset();

    void EncryptBlock(const quint8 *In, quint8 *Out) const;
    void DecryptBlock(const quint8 *In, quint8 *Out) const;

    // CBC from the current chaining value; a short last block of n bytes is
    // XORed with the first n bytes of the encryption of the chaining value.
    QByteArray EncryptCBC(const QByteArray &Plain);
    QByteArray DecryptCBC(const QByteArray &Data);
    // Count bytes of In from its position into Out.
    void EncryptStream(TStream &In, TStream &Out, qint64 Count);
    void DecryptStream(TStream &In, TStream &Out, qint64 Count);

private:
    using SubKey = std::array<std::uint32_t, 3>;
    void buildSchedule(std::array<std::uint16_t, 4> &Kb, int First, const int *Rotation);
    void requireKey() const;

    int m_level = 1;
    int m_rounds = 16;
    std::vector<SubKey> m_schedule;
    std::array<quint8, BlockSize> m_iv{};
    std::array<quint8, BlockSize> m_cv{};
    bool m_initialized = false;
};
