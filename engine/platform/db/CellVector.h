#pragma once
#include <cstddef>
#include <vector>

namespace db {

class Value;

// Large blocks go on huge pages where the system allows it: a data set of a million rows then takes a few hundred
// page faults instead of tens of thousands.
void* AllocateCells(std::size_t bytes);
void FreeCells(void* cells, std::size_t bytes) noexcept;

template <class T> struct CellAllocator {
    using value_type = T;
    CellAllocator() = default;
    template <class U> CellAllocator(const CellAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateCells(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeCells(p, n * sizeof(T)); }
    template <class U> friend bool operator==(const CellAllocator&, const CellAllocator<U>&) noexcept { return true; }
};

template <class T> using CellVector = std::vector<T, CellAllocator<T>>;

}  // namespace db
