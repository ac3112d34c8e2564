/*
 * Faults in a large block by writing one byte per 4096-byte step, split over up to four threads.
 * The calling thread does the first slice, and the helpers are joined before the return, so none
 * of them touches the block afterwards.
 */
#include "Prefault.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace xp {

namespace {

constexpr std::size_t PageSize = 4096;
constexpr std::size_t MinBytes = std::size_t(4) << 20;
constexpr unsigned MaxThreads = 4;

void touch(unsigned char *from, std::size_t bytes)
{
    // Raw storage not yet holding objects: plain bytes may be written.
    volatile unsigned char *p = from;
    for (std::size_t i = 0; i < bytes; i += PageSize)
        p[i] = 0;
}

} // namespace

void prefaultPages(void *block, std::size_t bytes)
{
    if (!block || bytes < MinBytes)
        return;
    auto *base = static_cast<unsigned char *>(block);
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, MaxThreads);
    // Rounded up to whole pages so that slices start on page steps: 10 MiB over 4 threads gives
    // 2621440 bytes, or 640 steps, each.
    const std::size_t slice = (bytes / threads + PageSize - 1) / PageSize * PageSize;
    std::vector<std::thread> helpers;
    std::size_t at = slice;
    for (unsigned t = 1; t < threads && at < bytes; ++t, at += slice) {
        try {
            helpers.emplace_back(touch, base + at, std::min(slice, bytes - at));
        } catch (const std::system_error &) {
            touch(base + at, std::min(slice, bytes - at)); // no thread to be had
        }
    }
    touch(base, std::min(slice, bytes));
    for (std::thread &h : helpers)
        h.join();
}

} // namespace xp
