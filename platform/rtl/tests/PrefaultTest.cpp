#include "Prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Pages of [p, p + bytes) that are in memory.
std::size_t residentPages(const void *p, std::size_t bytes)
{
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = std::uintptr_t(p) / page * page;
    const std::uintptr_t to = (std::uintptr_t(p) + bytes + page - 1) / page * page;
    std::vector<unsigned char> state((to - from) / page);
    if (mincore(reinterpret_cast<void *>(from), to - from, state.data()) != 0)
        return 0;
    std::size_t n = 0;
    for (unsigned char s : state)
        n += s & 1;
    return n;
}

TEST(PrefaultTest, LargeBlocksArriveInMemoryAndSmallOnesUntouched)
{
    constexpr std::size_t big = std::size_t(16) << 20;
    const std::size_t pages = big / std::size_t(sysconf(_SC_PAGESIZE));
    // A fresh anonymous mapping has nothing in memory until touched.
    void *plain = mmap(nullptr, big, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(plain, MAP_FAILED);
    EXPECT_EQ(residentPages(plain, big), 0u);
    xp::prefaultPages(plain, big);
    EXPECT_EQ(residentPages(plain, big), pages);
    munmap(plain, big);

    void *small = mmap(nullptr, 1 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(small, MAP_FAILED);
    xp::prefaultPages(small, 1 << 20);
    EXPECT_EQ(residentPages(small, 1 << 20), 0u);
    munmap(small, 1 << 20);
}

TEST(PrefaultTest, VectorWithTheAllocatorKeepsItsValues)
{
    std::vector<std::vector<int>, xp::PrefaultAllocator<std::vector<int>>> rows;
    for (int i = 0; i < 300000; ++i)
        rows.push_back({i, -i});
    ASSERT_EQ(rows.size(), 300000u);
    for (int i = 0; i < 300000; i += 997)
        ASSERT_EQ(rows[size_t(i)], (std::vector<int>{i, -i}));
    EXPECT_EQ(xp::PrefaultAllocator<int>(), xp::PrefaultAllocator<int>(xp::PrefaultAllocator<char>()));
}

} // namespace
