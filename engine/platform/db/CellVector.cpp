/*
 * Gives out raw memory for cells, from the ordinary heap below 4 MiB and aligned to huge pages
 * from there up.
 */
#include "engine/platform/db/CellVector.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace db {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kThreshold = 2 * kHugePage;

}  // namespace

void* AllocateCells(std::size_t bytes)
{
    if (bytes < kThreshold)
        return ::operator new(bytes);
    // Rounded up to whole huge pages: 5 MiB takes 6.
    const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* cells = std::aligned_alloc(kHugePage, size);
    if (cells == nullptr)
        throw std::bad_alloc();
    // Only advice: without huge pages the memory works the same.
    madvise(cells, size, MADV_HUGEPAGE);
    return cells;
}

void FreeCells(void* cells, std::size_t bytes) noexcept
{
    // The size chooses the matching release, so it must be the one allocated with.
    if (bytes < kThreshold)
        ::operator delete(cells);
    else
        std::free(cells);
}

}  // namespace db
