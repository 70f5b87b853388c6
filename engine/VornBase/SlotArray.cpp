#include "engine/VornBase/SlotArray.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace vornbase::detail {

SlotArray::~SlotArray()
{
    Free();
}

void** SlotArray::SlotAddress(int index) const noexcept
{
    return (slots_ != nullptr && index >= 0 && index < capacity_) ? slots_ + index : nullptr;
}

void SlotArray::Put(int index, void* item) noexcept
{
    if (InRange(index))
        slots_[index] = item;
}

bool SlotArray::Reallocate(int n) noexcept
{
    if (n < count_ || n < 1)
        return false;
    void** fresh = new (std::nothrow) void*[static_cast<std::size_t>(n)];
    if (fresh == nullptr)
        return false;
    if (count_ > 0)
        std::memcpy(fresh, slots_, static_cast<std::size_t>(count_) * sizeof(void*));
    std::fill(fresh + count_, fresh + n, nullptr);
    delete[] slots_;
    slots_ = fresh;
    capacity_ = n;
    return true;
}

bool SlotArray::Grow(int needed) noexcept
{
    if (needed <= capacity_)
        return true;
    const long long quarter = static_cast<long long>(capacity_) * 5 / 4 + 1;
    const long long target = std::min<long long>(std::max<long long>(quarter, needed), INT_MAX);
    return Reallocate(static_cast<int>(target));
}

void SlotArray::Free() noexcept
{
    delete[] slots_;
    slots_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

void SlotArray::SetCount(int n) noexcept
{
    n = std::clamp(n, 0, capacity_);
    if (n < count_)
        std::fill(slots_ + n, slots_ + count_, nullptr);
    count_ = n;
}

void SlotArray::Append(void* item) noexcept
{
    if (count_ < capacity_)
        slots_[count_++] = item;
}

void SlotArray::OpenGap(int position, int n) noexcept
{
    if (position < 0 || position > count_ || n <= 0 || n > capacity_ - count_)
        return;
    std::memmove(slots_ + position + n, slots_ + position,
                 static_cast<std::size_t>(count_ - position) * sizeof(void*));
    std::fill(slots_ + position, slots_ + position + n, nullptr);
    count_ += n;
}

void SlotArray::CloseGap(int position) noexcept
{
    if (!InRange(position))
        return;
    std::memmove(slots_ + position, slots_ + position + 1,
                 static_cast<std::size_t>(count_ - position - 1) * sizeof(void*));
    slots_[--count_] = nullptr;
}

void SlotArray::MoveSlot(int from, int to) noexcept
{
    if (!InRange(from) || !InRange(to) || from == to)
        return;
    if (from < to)
        std::rotate(slots_ + from, slots_ + from + 1, slots_ + to + 1);
    else
        std::rotate(slots_ + to, slots_ + from, slots_ + from + 1);
}

void SlotArray::SwapSlots(int a, int b) noexcept
{
    if (InRange(a) && InRange(b))
        std::swap(slots_[a], slots_[b]);
}

int SlotArray::Pack() noexcept
{
    if (slots_ == nullptr)
        return 0;
    void** end = std::remove(slots_, slots_ + count_, nullptr);
    SetCount(static_cast<int>(end - slots_));
    return count_;
}

void SlotArray::Sort(SlotCompare compare, const void* context)
{
    if (compare == nullptr || count_ < 2)
        return;
    // A merge sort only ever compares and copies inside the range, whatever the comparison answers.
    std::stable_sort(slots_, slots_ + count_, [compare, context](void* const& a, void* const& b) {
        return compare(context, &a, &b) < 0;
    });
}

} // namespace vornbase::detail
