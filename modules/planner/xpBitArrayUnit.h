#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The index check of the bit array: on in debug builds and in the sanitizer
// tree (QOVA_PLANNER_CHECKED), off in release builds, where the occupancy maps
// are read once per slot and per group.
#if !defined(NDEBUG) || defined(QOVA_PLANNER_CHECKED)
#define XP_BIT_ARRAY_CHECKED 1
#else
#define XP_BIT_ARRAY_CHECKED 0
#endif

// Fixed-size bit set of the planner's occupancy and busy maps: bit i lives in
// word i div 32 at position i mod 32, least significant first. Callers stay
// below BitsCount; only checked builds stop on an index outside it (a write
// there would silently corrupt memory).
class TXBitArray
{
public:
    // Create: all bits clear.
    explicit TXBitArray(int Bits);
    // CreateCopy: the leading words come from Source, as many as both have.
    TXBitArray(int Bits, const TXBitArray &Source);

    static std::unique_ptr<TXBitArray> Create(int Bits);
    static std::unique_ptr<TXBitArray> CreateCopy(int Bits, const TXBitArray &Source);

    bool Bits(int Index) const
    {
        checkIndex(Index);
        return (m_words[unsigned(Index) >> 5] >> (unsigned(Index) & 31u)) & 1u;
    }
    void SetBits(int Index, bool Value)
    {
        checkIndex(Index);
        const std::uint32_t mask = std::uint32_t(1) << (unsigned(Index) & 31u);
        std::uint32_t &word = m_words[unsigned(Index) >> 5];
        word = Value ? (word | mask) : (word & ~mask);
    }
    void Clear();

    int BitsCount() const { return m_bitsCount; }
    const std::vector<std::uint32_t> &Words() const { return m_words; }

private:
    void checkIndex(int Index) const
    {
#if XP_BIT_ARRAY_CHECKED
        if (Index < 0 || Index >= m_bitsCount)
            indexFault(Index);
#else
        (void)Index;
#endif
    }
    [[noreturn]] void indexFault(int Index) const;

    std::vector<std::uint32_t> m_words;
    int m_bitsCount = 0;
};
