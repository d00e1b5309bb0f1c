#include "heaptuning.h"

#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kLargeBytes = 32 << 20; // the largest mapping threshold glibc takes
// Address space only: pages of it that are never touched cost no memory.
constexpr int kReservedBytes = 256 << 20;
constexpr std::uintptr_t kHugePageBytes = 2 << 20;

// One conversion grows and frees a few large buffers in turn. Kept in the heap instead of
// being mapped and unmapped for each, their pages are faulted in once, not on every reuse.
// The OBJ reader's parsing and welding threads allocate from the same heap, so that what
// they free is reused too.
void keepFreedMemoryForReuse()
{
    mallopt(M_MMAP_THRESHOLD, kLargeBytes);
    mallopt(M_TRIM_THRESHOLD, 2 * kReservedBytes);
    mallopt(M_ARENA_MAX, 1);
}

// A model's arrays and hash tables span tens of megabytes and are touched in no order: with
// 4 KiB pages, faulting them in and missing the TLB on them take a third of a conversion.
// The heap is grown at once by a reserve that the kernel may back with 2 MiB pages. Where
// that is not possible, the heap stays as it is.
void backHeapWithHugePages()
{
    mallopt(M_TOP_PAD, kReservedBytes);
    void* const grown = std::malloc(kLargeBytes - (1 << 16));
    const auto first = reinterpret_cast<std::uintptr_t>(grown);
    std::free(grown);
    mallopt(M_TOP_PAD, 0);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (!grown || end == static_cast<std::uintptr_t>(-1) || end < first)
        return;
    const std::uintptr_t begin = (first + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t last = end & ~(kHugePageBytes - 1);
    if (last > begin)
        madvise(reinterpret_cast<void*>(begin), last - begin, MADV_HUGEPAGE);
}

} // namespace
#endif

void tuneHeapForConversion()
{
#ifdef __GLIBC__
    keepFreedMemoryForReuse();
    backHeapWithHugePages();
#endif
}

void releaseFreedMemory()
{
#ifdef __GLIBC__
    // The reserve at the top stays: only the pages of freed blocks below it go.
    malloc_trim(kReservedBytes);
#endif
}
