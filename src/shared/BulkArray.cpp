#include "shared/BulkArray.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace BulkMemory {

namespace {
#ifdef Q_OS_LINUX
constexpr size_t HugePage = size_t(2) << 20;
// A block past this size is growing into a large one: it gets a whole huge
// page at once rather than a row of small ones touched and copied on the way.
constexpr size_t SmallBlock = size_t(64) << 10;
#endif
} // namespace

void *allocate(size_t bytes, size_t &granted)
{
#ifdef Q_OS_LINUX
    if (bytes > SmallBlock) {
        // Whole huge pages, on a huge-page boundary: map one more and cut
        // off what lies before and after the aligned part.
        const size_t length = (bytes + HugePage - 1) & ~(HugePage - 1);
        void *mapped = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<uintptr_t>(mapped);
        const uintptr_t aligned = (start + HugePage - 1) & ~uintptr_t(HugePage - 1);
        if (aligned > start)
            munmap(mapped, aligned - start);
        const uintptr_t end = start + length + HugePage;
        if (end > aligned + length)
            munmap(reinterpret_cast<void *>(aligned + length), end - (aligned + length));
        // Advice only: without huge pages the block is ordinary memory.
        madvise(reinterpret_cast<void *>(aligned), length, MADV_HUGEPAGE);
        granted = length;
        return reinterpret_cast<void *>(aligned);
    }
#endif
    void *block = std::malloc(bytes > 0 ? bytes : 1);
    if (!block)
        throw std::bad_alloc();
    granted = bytes;
    return block;
}

void *reallocate(void *block, size_t granted, size_t used, size_t bytes, size_t &newGranted)
{
    if (!block)
        return allocate(bytes, newGranted);
#ifdef Q_OS_LINUX
    if (granted >= HugePage) {
        // The kernel moves the pages (or extends the mapping in place).
        const size_t length = (bytes + HugePage - 1) & ~(HugePage - 1);
        void *moved = mremap(block, granted, length, MREMAP_MAYMOVE);
        if (moved != MAP_FAILED) {
            madvise(moved, length, MADV_HUGEPAGE);
            newGranted = length;
            return moved;
        }
    }
#endif
    void *fresh = allocate(bytes, newGranted);
    if (used > 0)
        std::memcpy(fresh, block, used);
    release(block, granted);
    return fresh;
}

void release(void *block, size_t granted)
{
    if (!block)
        return;
#ifdef Q_OS_LINUX
    // Only mapped blocks are granted a huge page or more.
    if (granted >= HugePage) {
        munmap(block, granted);
        return;
    }
#else
    Q_UNUSED(granted);
#endif
    std::free(block);
}

} // namespace BulkMemory
