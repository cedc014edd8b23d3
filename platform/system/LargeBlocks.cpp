/*
 * Maps anonymous memory straight from the kernel at 2 MiB boundaries and keeps the running total
 * in g_mapped. resize() either trims a block in place or maps a larger one and moves the old pages
 * into it. The size it writes to *mapped must be passed to the next resize() or to release(),
 * because nothing here remembers it per block.
 */
#include "platform/system/LargeBlocks.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace LargeBlocks {
namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;
std::atomic<std::size_t> g_mapped{0};

std::size_t roundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

std::size_t pageSize()
{
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// `bytes` (a multiple of HugePage) at an address aligned to HugePage.
void* mapAligned(std::size_t bytes)
{
    // mmap only promises page alignment, so this much extra guarantees an aligned start inside.
    // With 4 KiB pages and a start 4 KiB past a boundary, the head cut off is 2 MiB - 4 KiB, the
    // whole slack, and no tail is left.
    const std::size_t slack = HugePage - pageSize();
    void* wide = ::mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (wide == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(wide);
    const std::uintptr_t aligned = roundUp(start, HugePage);
    if (aligned > start)
        ::munmap(wide, aligned - start);
    if (const std::size_t tail = start + bytes + slack - (aligned + bytes))
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
    ::madvise(block, bytes, MADV_HUGEPAGE);  // a kernel without them says no: plain pages
#endif
    g_mapped += bytes;
    return block;
}
} // namespace

void* resize(void* block, std::size_t* mapped, std::size_t bytes)
{
    if (block && bytes <= *mapped) {
        // With 4 KiB pages, 3000000 bytes in a 4 MiB block keep 733 pages (3002368 bytes) and give
        // back 1191936.
        const std::size_t kept = roundUp(bytes, pageSize());
        if (kept < *mapped) {
            ::munmap(static_cast<char*>(block) + kept, *mapped - kept);
            g_mapped -= *mapped - kept;
            *mapped = kept;
        }
        return block;
    }
    const std::size_t size = roundUp(bytes, HugePage);
    void* grown = mapAligned(size);
    if (!grown)
        return nullptr;
    if (block) {
#if defined(__linux__)
        // the old pages take the new block's first place, as they are
        const bool moved = ::mremap(block, *mapped, *mapped, MREMAP_MAYMOVE | MREMAP_FIXED, grown) != MAP_FAILED;
#else
        const bool moved = false;
#endif
        if (!moved) {
            std::memcpy(grown, block, *mapped);
            ::munmap(block, *mapped);
        }
        // mapAligned() has counted the whole new block, so the old size comes off whether its
        // pages were moved or copied.
        g_mapped -= *mapped;
    }
    *mapped = size;
    return grown;
}

void release(void* block, std::size_t mapped)
{
    if (!block)
        return;
    ::munmap(block, mapped);
    g_mapped -= mapped;
}

std::size_t mappedBytes()
{
    return g_mapped.load(std::memory_order_relaxed);
}

} // namespace LargeBlocks
