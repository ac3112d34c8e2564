/*
 * Sizes, zeroes and copies the words behind a fixed-size bit set; the copying constructor first
 * delegates to the plain one, then lays the source's leading words over the zeroed storage.
 */
#include "xpBitArrayUnit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Rounds up to whole words: 32 bits need 1 word, 33 need 2, while zero or a negative count needs
// none.
std::size_t bitArrayWordsFor(int Bits)
{
    return Bits > 0 ? (std::size_t(Bits) + 31) / 32 : 0;
}

} // namespace

TXBitArray::TXBitArray(int Bits)
    : m_words(bitArrayWordsFor(Bits), 0u), m_bitsCount(std::max(Bits, 0))
{
}

TXBitArray::TXBitArray(int Bits, const TXBitArray &Source) : TXBitArray(Bits)
{
    // The shorter of the two limits the copy; words beyond it keep their zeroes.
    const std::size_t n = std::min(m_words.size(), Source.m_words.size());
    std::copy_n(Source.m_words.begin(), n, m_words.begin());
}

std::unique_ptr<TXBitArray> TXBitArray::Create(int Bits)
{
    return std::make_unique<TXBitArray>(Bits);
}

std::unique_ptr<TXBitArray> TXBitArray::CreateCopy(int Bits, const TXBitArray &Source)
{
    return std::make_unique<TXBitArray>(Bits, Source);
}

void TXBitArray::Clear()
{
    std::fill(m_words.begin(), m_words.end(), 0u);
}

void TXBitArray::indexFault(int Index) const
{
    // A programming error of the caller: stop here rather than write past the words.
    std::fprintf(stderr, "TXBitArray: index %d outside %d bits\n", Index, m_bitsCount);
    std::abort();
}
