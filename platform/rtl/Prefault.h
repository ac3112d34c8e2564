#pragma once

#include <cstddef>
#include <memory>

namespace xp {

// Writes to every page of a fresh block of at least a few MiB from a few
// threads at once. Where touching new memory costs much (virtual machines),
// the page faults then run side by side instead of one after another in
// the loop that fills the block. Smaller blocks are left alone.
void prefaultPages(void *block, std::size_t bytes);

// std::allocator that prefaults what it hands out, for large arrays filled
// in one go (the record array of a loaded dataset).
template <class T>
struct PrefaultAllocator
{
    using value_type = T;

    PrefaultAllocator() noexcept = default;
    template <class U>
    PrefaultAllocator(const PrefaultAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        T *p = std::allocator<T>().allocate(n);
        prefaultPages(p, n * sizeof(T));
        return p;
    }
    void deallocate(T *p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }

    friend bool operator==(const PrefaultAllocator &, const PrefaultAllocator &) noexcept { return true; }
};

} // namespace xp
