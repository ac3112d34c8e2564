// The text-key initialisation leaves no copy of the key in memory it gives
// back: while it runs, every freed block is kept and then searched for the
// key bytes. The sanitizers bring allocators of their own; there the case
// is skipped.
#include "DCPcrypt.h"
#include "IceCipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <malloc.h>

#if !defined(QOVA_SANITIZER_ADDRESS) && !defined(QOVA_SANITIZER_THREAD) && defined(__GLIBC__)
#define QOVA_KEEP_FREED_BLOCKS 1

extern "C" void __libc_free(void *);

namespace {

struct KeptBlock
{
    void *ptr;
    std::size_t size;
};

constexpr int MaxKept = 4096;
constinit KeptBlock g_kept[MaxKept] = {};
constinit std::atomic<int> g_keptCount{0};
constinit std::atomic<bool> g_keeping{false};

} // namespace

// Every free of the program passes here; outside a search it frees at once.
extern "C" void free(void *Ptr) noexcept
{
    if (Ptr && g_keeping.load(std::memory_order_relaxed)) {
        const int i = g_keptCount.fetch_add(1);
        if (i < MaxKept) {
            g_kept[i] = {Ptr, malloc_usable_size(Ptr)};
            return;
        }
    }
    __libc_free(Ptr);
}
#endif

namespace {

TEST(IceCipherKey, TheTextKeyLeavesNoCopyInFreedMemory)
{
#ifndef QOVA_KEEP_FREED_BLOCKS
    GTEST_SKIP() << "the allocator is the sanitizer's";
#else
    const QByteArray secret("Quantelo_7315");
    const QByteArray key = TDCP_sha1::Digest(secret).left(8);
    TDCP_ice ice;
    // The digest's first use looks its algorithm up: outside the search.
    ice.InitStr(secret);

    g_keptCount = 0;
    g_keeping = true;
    ice.InitStr(secret);
    g_keeping = false;

    const int kept = g_keptCount.load();
    ASSERT_LE(kept, MaxKept);
    int holding = 0;
    for (int i = 0; i < kept; ++i) {
        const auto *begin = static_cast<const char *>(g_kept[i].ptr);
        const char *end = begin + g_kept[i].size;
        if (std::search(begin, end, key.constBegin(), key.constEnd()) != end)
            ++holding;
        __libc_free(g_kept[i].ptr);
    }
    // The call gave memory back (its digest at least), and none of it holds the key.
    EXPECT_GT(kept, 0);
    EXPECT_EQ(holding, 0);

    // Keyed all the same: as from the raw key.
    TDCP_ice raw;
    raw.Init(key);
    EXPECT_EQ(ice.EncryptCBC("eight by"), raw.EncryptCBC("eight by"));
#endif
}

} // namespace
